#pragma once

#include "app/shell/printing/OptionsPage.h"

// The page "Projekty": whether a project opens at start-up, the last one or the one named.
class C_Projects_Settings : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    void Apply() override;

protected:
    void Init() override;

private:
    void Enable();
};
