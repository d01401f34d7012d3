#pragma once

#include "app/model/appsettings/SettingsInfo.h"

#include <QString>

#include <array>
#include <vector>

// The working state of the printer calibration page, without its window: a copy of the settings'
// printers, the printer shown, the calibrations in its box (copies) with the current one, the
// centring flag and the four offset boxes (portrait x, y, landscape x, y, whole millimetres). The
// settings change only in Ok(). Printers are addressed by their place in the list, so two printers
// whose names differ only in case never share their calibrations; names are selected exactly,
// else without regard to case, never by their beginning.
class C_CalibrationEditor {
public:
    using Offsets = std::array<int, 4>;

    explicit C_CalibrationEditor(const C_SettingsInfo& settings);

    // The page starts: the current printer (else the first) is shown with the current calibration
    // (else the first). A printer without calibrations gets the unnamed one first.
    void Start(const QString& untitledName);

    bool HasPrinters() const { return !m_printers.empty(); }
    const std::vector<C_Printer>& Printers() const { return m_printers; }
    int ShownPrinter() const { return m_nShownPrinter; }
    const std::vector<C_PrinterSetting>& Box() const { return m_box; }
    int Current() const { return m_nCurrent; }
    bool MoveToCenter() const { return m_bMoveToCenter; }
    void SetMoveToCenter(bool on) { m_bMoveToCenter = on; }
    // The offset boxes; the page sets them from what the user types.
    const Offsets& Edits() const { return m_edits; }
    void SetEdits(const Offsets& edits) { m_edits = edits; }
    bool CanDelete() const { return m_box.size() > 1; }

    // The operations of the page's controls.
    void ChangeCalibration(int index);
    void ChangePrinter(int index);
    bool Add(const QString& name);
    bool Rename(const QString& name);
    bool Delete();
    // OK: a typed name that names no calibration becomes a new one; the offsets go into the chosen
    // calibration, the box into the shown printer, the copy into the settings with the chosen
    // printer and calibration as the current names. Nothing happens without printers.
    void Ok(C_SettingsInfo& settings, const QString& typedName);

private:
    void SaveEdits();
    void ShowCurrent();
    void StoreBoxIntoPrinter();
    void FillBox(int printer);

    std::vector<C_Printer> m_printers;
    QString m_strActualPrinter;
    QString m_strActualPrinterSett;
    QString m_strUntitled;
    int m_nShownPrinter = -1;
    std::vector<C_PrinterSetting> m_box;
    int m_nCurrent = -1;
    bool m_bMoveToCenter = false;
    Offsets m_edits{0, 0, 0, 0};
};
