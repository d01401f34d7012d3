#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

#include <array>
#include <cstdint>

// The page "Formátovaná": the comb of a formatted field. The page offers 1 to 250 cells; entry i
// of the character table is cell i's fixed character (0: an input cell), entry i of the separator
// table the kind of line at that cell's boundary (1 full, 2 upper quarter, 3 middle, 4 lower
// quarter, 9 none; never 0, so the table reads as a string of count + 1 kinds).
class C_FColumnSettingsDlg : public C_ObjectSettingsPage {
public:
    static constexpr int kMaxCells = 250;
    static constexpr int kTableSize = kMaxCells + 1;

    C_FColumnSettingsDlg() : C_ObjectSettingsPage(IDD_FCOLUMN_SETTINGS, 4) {
        m_cellChars.fill(0);
        m_sepTypes.fill(1);
    }

    // The count as the page takes a typed number: its low 16 bits unsigned, then 1 to 250 (so a
    // negative number becomes 250).
    static std::uint16_t ClampCellCount(int typed) {
        const std::uint16_t n = std::uint16_t(typed);
        return n < 1 ? 1 : n > kMaxCells ? kMaxCells : n;
    }

    std::uint32_t m_nStyle = 1;
    std::uint16_t m_nCells = 10;
    std::array<std::uint8_t, kTableSize> m_cellChars;
    std::array<std::uint8_t, kTableSize> m_sepTypes;
    bool m_bChanged = false;
};
