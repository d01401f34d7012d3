#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace pw {
class Registry;
}

// One named print-offset calibration of a printer, in whole millimetres.
struct C_PrinterSetting {
    QString SettingName;
    int PXoffset = 0; // portrait, horizontal and vertical
    int PYoffset = 0;
    int LXoffset = 0; // landscape
    int LYoffset = 0;
    bool operator==(const C_PrinterSetting&) const = default;
};

// A printer the program knows, with its calibrations. Printers stay in the list (with their
// calibrations) after they are no longer installed.
struct C_Printer {
    QString PrinterName;
    bool MoveToCenter = false;
    std::vector<C_PrinterSetting> settings;
    bool operator==(const C_Printer&) const = default;
};

// The toolbox and wizard windows whose places the settings keep.
enum TOOLBOX_WINDOW { TB_TEXT = 0, TB_POSITION = 1, TB_COLOR = 2, TB_LINES = 3, TB_FORMULA_WIZ = 4 };

// The program's settings, read from the settings store at start-up and written back after the
// options sheet's OK and at the end. Plain data: the views and dialogs read and change it in place.
struct C_SettingsInfo {
    std::vector<C_Printer> printers;
    QString ActualPrinter;
    QString ActualPrinterSett;
    // The current calibration, copied from the printer and calibration the two names select.
    int PXoffset = 0;
    int PYoffset = 0;
    int LXoffset = 0;
    int LYoffset = 0;
    bool MoveToCenter = false;

    bool UndoRedo = false; // true: every page keeps UndoRedoSteps steps, else 20
    bool AutoSave = false; // the auto-save timer runs
    int UndoRedoSteps = 0; // 0 to 100
    int AutoSaveMin = 0;   // as stored; the timer clamps the period it uses
    int GridStep = 4;      // millimetres, 1 to 50
    bool FlatStyle = true; // flat toolbars
    bool OpenPrjOnStartUp = false;
    bool LastOpened = false; // loading or saving a project stores its path in PrjFileName
    QString PrjFileName;

    // Screen pixels; only left and top are kept in the store.
    std::array<QRect, 5> toolboxRects{QRect(200, 100, 0, 0), QRect(140, 100, 0, 0), QRect(180, 100, 0, 0),
                                      QRect(160, 100, 0, 0), QRect(100, 100, 0, 0)};

    // Default folders of the file dialogs; empty: none, the last-used folder serves.
    QString FormsPath;
    QString ProjectsPath;
    QString DbsPath;
    QString PicturesPath;

    // The undo depth every page gets from these settings.
    int UndoDepth() const { return UndoRedo ? UndoRedoSteps : 20; }
    // The auto-save period in minutes, at least minimum and at most a day.
    int AutoSavePeriodMinutes(int minimum) const;
};

// The last-used folders the application keeps beside the settings (key Path). A folder made from
// a chosen file keeps its trailing separator.
struct C_AppFolders {
    QString MainAppPath;
    QString FormsPath;
    QString DatabasePath;
    QString PicturePath;
    QString ProjectPath;
};

// The longest text value taken from the store; a longer one reads as the value's default.
constexpr int kMaxSettingsText = 32 * 1024;

// Reads the settings, the stored printers and the folders. Installed printers missing from the
// list are added (each with one calibration named untitledName, and made current); then the
// stored current printer and calibration names, when present, select the current calibration.
// defaultFolder stands in for every missing folder of the key Path.
void LoadSettingsInfo(const pw::Registry& registry, C_SettingsInfo& settings, C_AppFolders& folders,
                      const QStringList& installedPrinters, const QString& untitledName,
                      const QString& defaultFolder);

// Writes everything LoadSettingsInfo reads. Printer keys beyond the list and calibration keys
// beyond a printer's calibrations are removed, so nothing stale is read back. Answers whether the
// store could be written.
bool SaveSettingsInfo(pw::Registry& registry, const C_SettingsInfo& settings, const C_AppFolders& folders);

// Adds a printer of that exact name (case counts) when the list has none: one calibration named
// untitledName with offsets 0; it becomes the current printer and calibration. True when added.
bool AddPrinterIfMissing(C_SettingsInfo& settings, const QString& name, const QString& untitledName);

// The printer and calibration that ActualPrinter and ActualPrinterSett name: the exact name
// first, else the first match without regard to case. -1 when there is none.
int FindPrinter(const C_SettingsInfo& settings, const QString& name);
int FindCalibration(const C_Printer& printer, const QString& name);

// Copies the named calibration's offsets and its printer's MoveToCenter into the current
// calibration. False, and nothing changed, when the names select none.
bool SelectCurrentCalibration(C_SettingsInfo& settings);
