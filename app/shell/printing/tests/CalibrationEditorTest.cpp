/*
 * Checks the calibration editor without any widgets. The first test is a table: each case has a
 * function of steps and a function of checks, run on fresh settings and an editor started on them.
 * Steps that call Ok write the editor's copy back into those settings; the others are judged by
 * the editor's own state. The second test checks that nothing reaches the settings without Ok, and
 * that an empty list of printers stays empty.
 */
#include "app/shell/printing/CalibrationEditor.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two names differ only in case and the third printer has no calibrations. The current calibration
// is the second of its printer, so a start that simply showed index 0 would fail the first case.
C_SettingsInfo TwoPrinters() {
    C_SettingsInfo s;
    s.printers = {{"Laser", false, {{"A4", 1, 2, 3, 4}, {"Obálky", 5, 6, 7, 8}}},
                  {"laser", true, {{"Štítky", -1, -2, -3, -4}}},
                  {"Bez kalibrace", false, {}}};
    s.ActualPrinter = "Laser";
    s.ActualPrinterSett = "Obálky";
    return s;
}

// Keeps order and repeats, so a comparison also notices entries that were moved or merged.
std::vector<QString> Names(const std::vector<C_PrinterSetting>& list) {
    std::vector<QString> out;
    for (const auto& s : list)
        out.push_back(s.SettingName);
    return out;
}

TEST(CalibrationEditor, OperationsOfThePage) {
    using Offsets = C_CalibrationEditor::Offsets;
    struct Case {
        const char* what;
        std::function<void(C_CalibrationEditor&, C_SettingsInfo&)> steps;
        std::function<void(const C_CalibrationEditor&, const C_SettingsInfo&)> check;
    };
    const Case cases[] = {
        {"start shows the current printer and calibration", [](C_CalibrationEditor&, C_SettingsInfo&) {},
         [](const C_CalibrationEditor& e, const C_SettingsInfo&) {
             EXPECT_EQ(e.ShownPrinter(), 0);
             EXPECT_EQ(e.Current(), 1);
             EXPECT_EQ(e.Edits(), (Offsets{5, 6, 7, 8}));
             EXPECT_TRUE(e.CanDelete());
         }},
        {"a changed calibration keeps what was typed",
         [](C_CalibrationEditor& e, C_SettingsInfo&) {
             // The nines are typed while entry 1 is shown. ChangeCalibration(0) has to store them
             // there before it loads 1, 2, 3, 4 from entry 0.
             e.SetEdits({9, 9, 9, 9});
             e.ChangeCalibration(0);
         },
         [](const C_CalibrationEditor& e, const C_SettingsInfo&) {
             EXPECT_EQ(e.Edits(), (Offsets{1, 2, 3, 4}));
             EXPECT_EQ(e.Box()[1].PXoffset, 9);
         }},
        {"switching printers back and forth keeps the edits",
         [](C_CalibrationEditor& e, C_SettingsInfo&) {
             e.SetEdits({-5, 0, 0, 0});
             e.SetMoveToCenter(true);
             // Leaving a printer stores the offsets and the centring flag. Coming back shows its
             // first calibration, index 0, although entry 1 was shown before.
             e.ChangePrinter(1);
             e.ChangePrinter(0);
         },
         [](const C_CalibrationEditor& e, const C_SettingsInfo&) {
             EXPECT_EQ(Names(e.Box()), (std::vector<QString>{"A4", "Obálky"}));
             EXPECT_EQ(e.Box()[1].PXoffset, -5);
             EXPECT_TRUE(e.MoveToCenter());
             EXPECT_EQ(e.Current(), 0);
         }},
        {"printers differing in case keep their own calibrations",
         [](C_CalibrationEditor& e, C_SettingsInfo& s) {
             // Index 1 is "laser". Finding the printer by a name compared without case could put
             // the sevens under "Laser" instead.
             e.ChangePrinter(1);
             e.SetEdits({7, 7, 7, 7});
             e.Ok(s, "Štítky");
         },
         [](const C_CalibrationEditor&, const C_SettingsInfo& s) {
             EXPECT_EQ(Names(s.printers[1].settings), (std::vector<QString>{"Štítky"}));
             EXPECT_EQ(s.printers[1].settings[0].PXoffset, 7);
             EXPECT_EQ(Names(s.printers[0].settings), (std::vector<QString>{"A4", "Obálky"}));
             EXPECT_EQ(s.ActualPrinter, "laser");
             EXPECT_EQ(s.ActualPrinterSett, "Štítky");
         }},
        {"a printer without calibrations gets the unnamed one",
         [](C_CalibrationEditor& e, C_SettingsInfo& s) {
             // Index 2 has an empty list, so the box gets one entry with the name given to Start,
             // and Ok writes that entry back.
             e.ChangePrinter(2);
             e.Ok(s, "nepojmenované");
         },
         [](const C_CalibrationEditor& e, const C_SettingsInfo& s) {
             EXPECT_EQ(Names(e.Box()), (std::vector<QString>{"nepojmenované"}));
             EXPECT_FALSE(e.CanDelete());
             EXPECT_EQ(Names(s.printers[2].settings), (std::vector<QString>{"nepojmenované"}));
         }},
        {"add saves the shown offsets and starts at zero; a name may repeat; empty is refused",
         [](C_CalibrationEditor& e, C_SettingsInfo&) {
             // The threes belong to entry 1, shown at the time. The second "A4" becomes entry 2
             // with zeros, so entries are told apart by index, not by name.
             e.SetEdits({3, 3, 3, 3});
             EXPECT_FALSE(e.Add(""));
             EXPECT_TRUE(e.Add("A4"));
         },
         [](const C_CalibrationEditor& e, const C_SettingsInfo&) {
             EXPECT_EQ(Names(e.Box()), (std::vector<QString>{"A4", "Obálky", "A4"}));
             EXPECT_EQ(e.Box()[1].PXoffset, 3);
             EXPECT_EQ(e.Current(), 2);
             EXPECT_EQ(e.Edits(), (Offsets{0, 0, 0, 0}));
         }},
        {"rename keeps the offsets of the box, not what was typed",
         [](C_CalibrationEditor& e, C_SettingsInfo&) {
             // Unlike Add, Rename does not store the edits first: the box still holds 5 after 4
             // was typed.
             e.SetEdits({4, 4, 4, 4});
             EXPECT_FALSE(e.Rename(""));
             EXPECT_TRUE(e.Rename("Dopisy"));
         },
         [](const C_CalibrationEditor& e, const C_SettingsInfo&) {
             EXPECT_EQ(Names(e.Box()), (std::vector<QString>{"A4", "Dopisy"}));
             EXPECT_EQ(e.Box()[1].PXoffset, 5);
         }},
        {"delete shows the one before; the last cannot go",
         [](C_CalibrationEditor& e, C_SettingsInfo&) {
             // Deleting entry 1 shows entry 0 with its own offsets. With one entry left Delete
             // answers false and keeps it.
             EXPECT_TRUE(e.Delete());
             EXPECT_FALSE(e.Delete());
         },
         [](const C_CalibrationEditor& e, const C_SettingsInfo&) {
             EXPECT_EQ(Names(e.Box()), (std::vector<QString>{"A4"}));
             EXPECT_EQ(e.Current(), 0);
             EXPECT_EQ(e.Edits(), (Offsets{1, 2, 3, 4}));
             EXPECT_FALSE(e.CanDelete());
         }},
        {"a new name typed at OK becomes a calibration at zero, the typed offsets stay with the old one",
         [](C_CalibrationEditor& e, C_SettingsInfo& s) {
             // No calibration is called "Nová", so -15 is stored in "Obálky", the one shown, and
             // the new entry gets four zeros.
             e.SetEdits({-15, 0, 0, 2});
             e.Ok(s, "Nová");
         },
         [](const C_CalibrationEditor&, const C_SettingsInfo& s) {
             EXPECT_EQ(Names(s.printers[0].settings), (std::vector<QString>{"A4", "Obálky", "Nová"}));
             EXPECT_EQ(s.printers[0].settings[1].PXoffset, -15);
             EXPECT_EQ(s.printers[0].settings[2], (C_PrinterSetting{"Nová", 0, 0, 0, 0}));
             EXPECT_EQ(s.ActualPrinterSett, "Nová");
         }},
        {"a name typed in another case selects that calibration; its beginning does not",
         [](C_CalibrationEditor& e, C_SettingsInfo& s) {
             // "a4" matches "A4", so no third entry appears. The eights go to the matched entry 0,
             // although "Obálky" was shown when they were typed.
             e.SetEdits({8, 8, 8, 8});
             e.Ok(s, "a4");
         },
         [](const C_CalibrationEditor&, const C_SettingsInfo& s) {
             EXPECT_EQ(s.printers[0].settings.size(), 2u);
             EXPECT_EQ(s.printers[0].settings[0].PXoffset, 8);
             EXPECT_EQ(s.ActualPrinterSett, "A4");
         }},
        {"a beginning of a name is a new calibration",
         [](C_CalibrationEditor& e, C_SettingsInfo& s) { e.Ok(s, "Ob"); },
         [](const C_CalibrationEditor&, const C_SettingsInfo& s) {
             // "Ob" is not equal to any name in the list, so it is appended.
             EXPECT_EQ(Names(s.printers[0].settings), (std::vector<QString>{"A4", "Obálky", "Ob"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, as Ok changes the settings.
        C_SettingsInfo settings = TwoPrinters();
        C_CalibrationEditor editor(settings);
        editor.Start("nepojmenované");
        c.steps(editor, settings);
        c.check(editor, settings);
    }
}

TEST(CalibrationEditor, NothingChangesWithoutOkOrWithoutPrinters) {
    C_SettingsInfo settings = TwoPrinters();
    const auto before = settings.printers;
    {
        // The inner block destroys the editor before the comparison, so a write made on
        // destruction would be noticed too.
        C_CalibrationEditor editor(settings);
        editor.Start("nepojmenované");
        editor.Add("X");
        editor.Delete();
        editor.Rename("Y");
        editor.ChangePrinter(2);
    }
    EXPECT_EQ(settings.printers, before);
    EXPECT_EQ(settings.ActualPrinterSett, "Obálky");

    C_SettingsInfo empty;
    C_CalibrationEditor editor(empty);
    editor.Start("nepojmenované");
    EXPECT_FALSE(editor.HasPrinters());
    EXPECT_FALSE(editor.Add("X"));
    // With no printer to hold it, the name "X" must create nothing and leave no current printer.
    editor.Ok(empty, "X");
    EXPECT_TRUE(empty.printers.empty());
    EXPECT_TRUE(empty.ActualPrinter.isEmpty());
}

} // namespace
