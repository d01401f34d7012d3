#pragma once

#include "app/shell/printing/OptionsPage.h"

// The page "Obecné": undo depth and auto-save interval, each with the check box that turns it on.
class C_Settings : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    void Apply() override;

protected:
    void Init() override;
};
