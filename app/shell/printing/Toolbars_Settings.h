#pragma once

#include "app/shell/printing/OptionsPage.h"

// The page "Nástrojové lišty": the flat look of the toolbars, changed at once at OK.
class C_Toolbars_Settings : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    void Apply() override;

protected:
    void Init() override;
};
