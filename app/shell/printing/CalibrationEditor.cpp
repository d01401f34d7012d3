/*
 * Edits printer calibrations on copies, which reach the settings only in Ok. Values move in two
 * stages: SaveEdits puts the four offsets into the current entry of the box, and
 * StoreBoxIntoPrinter puts the box into the shown printer. Whatever changes the current entry or
 * printer must run the stages it needs first, or typed values are lost. Start has to come before
 * the other operations, since it chooses the printer and fills the box.
 */
#include "app/shell/printing/CalibrationEditor.h"

namespace {

// The exact name first, else the first without regard to case; -1 when none.
int FindName(const std::vector<C_PrinterSetting>& list, const QString& name) {
    // With "Draft" and "draft" in the list, "draft" finds the second entry, while "DRAFT" finds
    // the first.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].SettingName == name)
            return static_cast<int>(i);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].SettingName.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

C_CalibrationEditor::C_CalibrationEditor(const C_SettingsInfo& settings)
    : m_printers(settings.printers), m_strActualPrinter(settings.ActualPrinter),
      m_strActualPrinterSett(settings.ActualPrinterSett) {}

void C_CalibrationEditor::Start(const QString& untitledName) {
    m_strUntitled = untitledName;
    if (m_printers.empty())
        return;
    // FindPrinter searches a settings record, so the copied list is wrapped in a temporary one.
    C_SettingsInfo names;
    names.printers = m_printers;
    int printer = FindPrinter(names, m_strActualPrinter);
    if (printer < 0)
        printer = 0;
    FillBox(printer);
    m_nCurrent = std::max(0, FindName(m_box, m_strActualPrinterSett));
    ShowCurrent();
}

void C_CalibrationEditor::FillBox(int printer) {
    m_nShownPrinter = printer;
    C_Printer& p = m_printers[static_cast<size_t>(printer)];
    // The unnamed calibration goes into the printer itself, not just the box, so a printer that
    // was only looked at also has one after Ok.
    if (p.settings.empty())
        p.settings.push_back(C_PrinterSetting{m_strUntitled});
    m_box = p.settings;
    m_bMoveToCenter = p.MoveToCenter;
}

void C_CalibrationEditor::SaveEdits() {
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_box.size()))
        return;
    C_PrinterSetting& s = m_box[static_cast<size_t>(m_nCurrent)];
    s.PXoffset = m_edits[0];
    s.PYoffset = m_edits[1];
    s.LXoffset = m_edits[2];
    s.LYoffset = m_edits[3];
}

void C_CalibrationEditor::ShowCurrent() {
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_box.size())) {
        m_edits = {0, 0, 0, 0};
        return;
    }
    const C_PrinterSetting& s = m_box[static_cast<size_t>(m_nCurrent)];
    m_edits = {s.PXoffset, s.PYoffset, s.LXoffset, s.LYoffset};
}

void C_CalibrationEditor::StoreBoxIntoPrinter() {
    if (m_nShownPrinter < 0 || m_nShownPrinter >= static_cast<int>(m_printers.size()))
        return;
    C_Printer& p = m_printers[static_cast<size_t>(m_nShownPrinter)];
    p.MoveToCenter = m_bMoveToCenter;
    p.settings = m_box;
}

void C_CalibrationEditor::ChangeCalibration(int index) {
    if (index < 0 || index >= static_cast<int>(m_box.size()))
        return;
    SaveEdits();
    m_nCurrent = index;
    ShowCurrent();
}

void C_CalibrationEditor::ChangePrinter(int index) {
    if (index < 0 || index >= static_cast<int>(m_printers.size()))
        return;
    // Both stages rely on the old indexes: the edits go to the current entry of the old box, and
    // that box to the old printer. FillBox replaces them, so it comes after.
    SaveEdits();
    StoreBoxIntoPrinter();
    FillBox(index);
    m_nCurrent = 0;
    ShowCurrent();
}

bool C_CalibrationEditor::Add(const QString& name) {
    if (name.isEmpty() || m_printers.empty())
        return false;
    SaveEdits();
    m_box.push_back(C_PrinterSetting{name});
    m_nCurrent = static_cast<int>(m_box.size()) - 1;
    m_edits = {0, 0, 0, 0};
    return true;
}

bool C_CalibrationEditor::Rename(const QString& name) {
    if (name.isEmpty() || m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_box.size()))
        return false;
    m_box[static_cast<size_t>(m_nCurrent)].SettingName = name;
    return true;
}

bool C_CalibrationEditor::Delete() {
    if (m_nCurrent < 0 || m_box.size() < 2)
        return false;
    // The offsets on show are dropped with their entry, so there is no SaveEdits here. Deleting
    // entry 2 of 0 to 2 makes entry 1 current; deleting entry 0 keeps index 0, now the former
    // second entry.
    m_box.erase(m_box.begin() + m_nCurrent);
    m_nCurrent = std::max(0, m_nCurrent - 1);
    ShowCurrent();
    return true;
}

void C_CalibrationEditor::Ok(C_SettingsInfo& settings, const QString& typedName) {
    if (m_printers.empty())
        return;
    // An empty name keeps the current calibration. When the name finds another entry, the one
    // shown until now keeps its last saved offsets, because the typed ones go to the entry found.
    if (!typedName.isEmpty()) {
        const int found = FindName(m_box, typedName);
        if (found >= 0) {
            // The offsets typed belong to the calibration named.
            m_nCurrent = found;
        } else {
            // As with Add: what was typed stays with the calibration shown, the new one starts at 0.
            SaveEdits();
            m_box.push_back(C_PrinterSetting{typedName});
            m_nCurrent = static_cast<int>(m_box.size()) - 1;
            m_edits = {0, 0, 0, 0};
        }
    }
    SaveEdits();
    StoreBoxIntoPrinter();
    settings.printers = m_printers;
    // The shown printer is an index that Start sets; before that it is -1.
    settings.ActualPrinter = m_printers[static_cast<size_t>(m_nShownPrinter)].PrinterName;
    if (m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_box.size()))
        settings.ActualPrinterSett = m_box[static_cast<size_t>(m_nCurrent)].SettingName;
}
