#pragma once

#include "app/shell/printing/OptionsPage.h"

// The page "Stránka": the grid step in whole millimetres, 1 to 50, with its spin buttons.
class C_Page_Settings : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    // A step outside 1 to 50, or no number, is refused with the range message.
    bool Validate() override;
    void Apply() override;

protected:
    void Init() override;

private:
    int m_nGridStep = 4;
};
