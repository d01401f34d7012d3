/*
 * Moves the program's settings between the registry and the structures C_SettingsInfo and
 * C_AppFolders. Loading starts from defaults, reads the stored printers with their calibrations,
 * adds installed printers not yet known and then copies the current calibration's offsets into the
 * settings. Saving renumbers the printers from 0 and removes numbered keys left behind them. Both
 * directions spell out the same key and value names, so a change to one must be made in the other.
 */
#include "app/model/appsettings/SettingsInfo.h"

#include "platform/Registry.h"

#include <algorithm>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kPrintTests = QStringLiteral("Settings\\PrintTests");
const QString kPath = QStringLiteral("Path");
const QString kToolbox = QStringLiteral("Toolbox");

QString printerKey(int n) {
    return kPrintTests + QStringLiteral("\\Printer%1").arg(n);
}

// Calibrations are subkeys of their printer: (0, 2) gives Settings\PrintTests\Printer0\Setting2.
// Removing the printer's key is therefore meant to take them along.
QString settingKey(int n, int m) {
    return printerKey(n) + QStringLiteral("\\Setting%1").arg(m);
}

// The default replaces a missing or overlong text, but a stored empty text is returned as it is.
QString text(const pw::Registry& r, const QString& key, const QString& name, const QString& def) {
    const std::optional<QString> v = r.readString(key, name);
    if (!v || v->size() > kMaxSettingsText)
        return def;
    return *v;
}

// Does no range check; callers that need limits apply them to the result.
int number(const pw::Registry& r, const QString& key, const QString& name, int def) {
    const std::optional<qint32> v = r.readNumber(key, name);
    return v ? *v : def;
}

// Any number but 0 counts as true, so a stored -1 is true as well.
bool flag(const pw::Registry& r, const QString& key, const QString& name, bool def) {
    const std::optional<qint32> v = r.readNumber(key, name);
    return v ? *v != 0 : def;
}

// Every key named base + number, for numbers from first on, that the store holds.
void removeNumberedKeys(pw::Registry& r, const QString& parent, const QString& base, int first) {
    // Keys may have gaps (a key without its name value is skipped when reading, and older
    // versions left keys behind), so look well beyond the first missing number.
    int missing = 0;
    // Counts misses in a row, and each key found starts the count again. From 2 on, with keys 3
    // and 60 present, both are removed and the search ends after 124.
    for (int n = first; missing < 64; ++n) {
        const QString key = parent + QLatin1Char('\\') + base + QString::number(n);
        if (r.keyExists(key)) {
            r.removeKey(key);
            missing = 0;
        } else {
            ++missing;
        }
    }
}

} // namespace

// Limits the stored period to between minimum and 1440 minutes: 0 with a minimum of 5 gives 5, and
// 2000 gives 1440. The minimum must not exceed 1440, since std::clamp requires ordered bounds.
int C_SettingsInfo::AutoSavePeriodMinutes(int minimum) const {
    return std::clamp(AutoSaveMin, minimum, 1440);
}

void LoadSettingsInfo(const pw::Registry& r, C_SettingsInfo& s, C_AppFolders& folders,
                      const QStringList& installedPrinters, const QString& untitledName,
                      const QString& defaultFolder) {
    // The reset keeps a second load from appending the printers again, and its values serve as
    // defaults for the current printer and the toolbox places below.
    s = C_SettingsInfo();

    // Stored printers: the list ends at the first number without a key; a key without a name is
    // no printer.
    for (int n = 0; r.keyExists(printerKey(n)); ++n) {
        const std::optional<QString> name = r.readString(printerKey(n), QStringLiteral("PrinterName"));
        // Skipping closes the gap in memory: if Printer1 has no name, Printer2 becomes the entry
        // at index 1, and the next save stores it as Printer1.
        if (!name || name->size() > kMaxSettingsText)
            continue;
        C_Printer printer;
        printer.PrinterName = *name;
        printer.MoveToCenter = flag(r, printerKey(n), QStringLiteral("MoveToCenter"), false);
        // Ends at the first missing number too. A printer without any calibration key is kept with
        // an empty list.
        for (int m = 0; r.keyExists(settingKey(n, m)); ++m) {
            const QString key = settingKey(n, m);
            C_PrinterSetting setting;
            // A calibration without a name is kept under an empty name, unlike a printer, which is
            // skipped.
            setting.SettingName = text(r, key, QStringLiteral("SettingName"), {});
            setting.LXoffset = number(r, key, QStringLiteral("LXoffset"), 0);
            setting.LYoffset = number(r, key, QStringLiteral("LYoffset"), 0);
            setting.PXoffset = number(r, key, QStringLiteral("PXoffset"), 0);
            setting.PYoffset = number(r, key, QStringLiteral("PYoffset"), 0);
            printer.settings.push_back(setting);
        }
        s.printers.push_back(std::move(printer));
    }

    // Each printer added here makes itself the current one, so this must come before the stored
    // choice is read. With no stored choice, the last one added stays current.
    for (const QString& name : installedPrinters)
        AddPrinterIfMissing(s, name, untitledName);

    s.ActualPrinter = text(r, kPrintTests, QStringLiteral("ActualPrinter"), s.ActualPrinter);
    s.ActualPrinterSett = text(r, kPrintTests, QStringLiteral("ActualPrinterSett"), s.ActualPrinterSett);
    // Cleared first because SelectCurrentCalibration leaves these fields untouched when it finds
    // no match.
    s.PXoffset = s.PYoffset = s.LXoffset = s.LYoffset = 0;
    s.MoveToCenter = false;
    SelectCurrentCalibration(s);

    s.UndoRedo = flag(r, kSettings, QStringLiteral("UndoRedo"), false);
    s.AutoSave = flag(r, kSettings, QStringLiteral("AutoSave"), false);
    // Out-of-range step counts move to the nearest limit: 250 becomes 100 and -1 becomes 0.
    s.UndoRedoSteps = std::clamp(number(r, kSettings, QStringLiteral("UndoRedoSteps"), 0), 0, 100);
    // Kept as stored, so that saving returns the same number; AutoSavePeriodMinutes applies the
    // limits on use.
    s.AutoSaveMin = number(r, kSettings, QStringLiteral("AutoSaveMin"), 0);
    s.GridStep = number(r, kSettings, QStringLiteral("GridStep"), 4);
    // A step outside 1 to 50 falls back to 4 rather than to the nearest limit: 60 gives 4, not 50.
    if (s.GridStep < 1 || s.GridStep > 50)
        s.GridStep = 4;
    s.FlatStyle = flag(r, kSettings, QStringLiteral("FlatStyle"), true);
    s.OpenPrjOnStartUp = flag(r, kSettings, QStringLiteral("OpenPrjOnStartUp"), false);
    s.LastOpened = flag(r, kSettings, QStringLiteral("LastOpened"), false);
    s.PrjFileName = text(r, kSettings, QStringLiteral("PrjFileName"), {});
    s.FormsPath = text(r, kSettings, QStringLiteral("FormsPath"), {});
    s.ProjectsPath = text(r, kSettings, QStringLiteral("ProjectsPath"), {});
    s.DbsPath = text(r, kSettings, QStringLiteral("DbsPath"), {});
    s.PicturesPath = text(r, kSettings, QStringLiteral("PicturesPath"), {});

    // These folders are separate from the paths above even where the names agree: they live under
    // Path and fall back to defaultFolder, while those under Settings fall back to an empty text.
    folders.MainAppPath = text(r, kPath, QStringLiteral("MainAppPath"), defaultFolder);
    folders.FormsPath = text(r, kPath, QStringLiteral("FormsPath"), defaultFolder);
    folders.DatabasePath = text(r, kPath, QStringLiteral("DatabasePath"), defaultFolder);
    folders.ProjectPath = text(r, kPath, QStringLiteral("ProjectPath"), defaultFolder);
    folders.PicturePath = text(r, kPath, QStringLiteral("PicturePath"), defaultFolder);

    // The position in this array is the index into toolboxRects, so its order must match the array
    // in SaveSettingsInfo.
    static const char* const names[5] = {"TextToolBox", "PositionToolBox", "ColorToolBox", "LinesToolBox",
                                         "FormulaWiz"};
    for (int i = 0; i < 5; ++i) {
        QRect& rect = s.toolboxRects[static_cast<size_t>(i)];
        // X and Y fall back separately to the rectangle's default corner, so one missing value
        // does not discard the other.
        const int x = number(r, kToolbox, QLatin1String(names[i]) + QLatin1Char('X'), rect.left());
        const int y = number(r, kToolbox, QLatin1String(names[i]) + QLatin1Char('Y'), rect.top());
        // Moves the corner only; the default width and height stay, as no size is stored.
        rect.moveTo(x, y);
    }
}

bool SaveSettingsInfo(pw::Registry& r, const C_SettingsInfo& s, const C_AppFolders& folders) {
    // An empty name is not written, so a choice stored earlier remains and is read again at the
    // next load.
    if (!s.ActualPrinter.isEmpty())
        r.writeString(kPrintTests, QStringLiteral("ActualPrinter"), s.ActualPrinter);
    if (!s.ActualPrinterSett.isEmpty())
        r.writeString(kPrintTests, QStringLiteral("ActualPrinterSett"), s.ActualPrinterSett);

    const int count = static_cast<int>(s.printers.size());
    for (int n = 0; n < count; ++n) {
        const C_Printer& printer = s.printers[static_cast<size_t>(n)];
        // The printer's key is written anew, so no calibration of an earlier save survives.
        r.removeKey(printerKey(n));
        r.writeString(printerKey(n), QStringLiteral("PrinterName"), printer.PrinterName);
        r.writeNumber(printerKey(n), QStringLiteral("MoveToCenter"), printer.MoveToCenter ? 1 : 0);
        for (int m = 0; m < static_cast<int>(printer.settings.size()); ++m) {
            const C_PrinterSetting& setting = printer.settings[static_cast<size_t>(m)];
            const QString key = settingKey(n, m);
            r.writeString(key, QStringLiteral("SettingName"), setting.SettingName);
            r.writeNumber(key, QStringLiteral("PXoffset"), setting.PXoffset);
            r.writeNumber(key, QStringLiteral("PYoffset"), setting.PYoffset);
            r.writeNumber(key, QStringLiteral("LXoffset"), setting.LXoffset);
            r.writeNumber(key, QStringLiteral("LYoffset"), setting.LYoffset);
        }
    }
    // With three printers, 0 to 2 have just been written and removal starts at 3. A leftover
    // Printer3 would directly follow them and be loaded as a fourth printer.
    removeNumberedKeys(r, kPrintTests, QStringLiteral("Printer"), count);

    r.writeNumber(kSettings, QStringLiteral("UndoRedo"), s.UndoRedo ? 1 : 0);
    r.writeNumber(kSettings, QStringLiteral("AutoSave"), s.AutoSave ? 1 : 0);
    r.writeNumber(kSettings, QStringLiteral("UndoRedoSteps"), s.UndoRedoSteps);
    r.writeNumber(kSettings, QStringLiteral("AutoSaveMin"), s.AutoSaveMin);
    r.writeNumber(kSettings, QStringLiteral("GridStep"), s.GridStep);
    r.writeNumber(kSettings, QStringLiteral("FlatStyle"), s.FlatStyle ? 1 : 0);
    r.writeString(kSettings, QStringLiteral("PrjFileName"), s.PrjFileName);
    r.writeNumber(kSettings, QStringLiteral("OpenPrjOnStartUp"), s.OpenPrjOnStartUp ? 1 : 0);
    r.writeNumber(kSettings, QStringLiteral("LastOpened"), s.LastOpened ? 1 : 0);
    r.writeString(kSettings, QStringLiteral("FormsPath"), s.FormsPath);
    r.writeString(kSettings, QStringLiteral("ProjectsPath"), s.ProjectsPath);
    r.writeString(kSettings, QStringLiteral("DbsPath"), s.DbsPath);
    r.writeString(kSettings, QStringLiteral("PicturesPath"), s.PicturesPath);

    r.writeString(kPath, QStringLiteral("MainAppPath"), folders.MainAppPath);
    r.writeString(kPath, QStringLiteral("FormsPath"), folders.FormsPath);
    r.writeString(kPath, QStringLiteral("DatabasePath"), folders.DatabasePath);
    r.writeString(kPath, QStringLiteral("PicturePath"), folders.PicturePath);
    r.writeString(kPath, QStringLiteral("ProjectPath"), folders.ProjectPath);

    static const char* const names[5] = {"TextToolBox", "PositionToolBox", "ColorToolBox", "LinesToolBox",
                                         "FormulaWiz"};
    for (int i = 0; i < 5; ++i) {
        const QRect& rect = s.toolboxRects[static_cast<size_t>(i)];
        // Only the corner is stored, as the X and Y values that LoadSettingsInfo reads.
        r.writeNumber(kToolbox, QLatin1String(names[i]) + QLatin1Char('X'), rect.left());
        r.writeNumber(kToolbox, QLatin1String(names[i]) + QLatin1Char('Y'), rect.top());
    }
    // The answer is that of sync, called once after all values are written.
    return r.sync();
}

// Adds a printer with one calibration named untitledName and makes both current; answers false and
// changes nothing when the name is present. The comparison is exact, so "Laser" is added beside
// "laser".
bool AddPrinterIfMissing(C_SettingsInfo& s, const QString& name, const QString& untitledName) {
    const bool present = std::any_of(s.printers.begin(), s.printers.end(),
                                     [&](const C_Printer& p) { return p.PrinterName == name; });
    if (present)
        return false;
    C_Printer printer;
    printer.PrinterName = name;
    C_PrinterSetting setting;
    setting.SettingName = untitledName;
    printer.settings.push_back(setting);
    s.printers.push_back(std::move(printer));
    s.ActualPrinter = name;
    s.ActualPrinterSett = untitledName;
    return true;
}

namespace {

// Searches twice so that an exact match anywhere beats an earlier one differing in case: in
// "laser", "Laser" the name "Laser" gives 1, while "LASER" gives 0. Without a match the answer is
// -1.
template <class List, class NameOf>
int findByName(const List& list, const QString& name, NameOf nameOf) {
    for (size_t i = 0; i < list.size(); ++i)
        if (nameOf(list[i]) == name)
            return static_cast<int>(i);
    for (size_t i = 0; i < list.size(); ++i)
        if (nameOf(list[i]).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int FindPrinter(const C_SettingsInfo& s, const QString& name) {
    // The explicit reference return type keeps the lambda from copying the name for each
    // comparison.
    return findByName(s.printers, name, [](const C_Printer& p) -> const QString& { return p.PrinterName; });
}

int FindCalibration(const C_Printer& printer, const QString& name) {
    return findByName(printer.settings, name,
                      [](const C_PrinterSetting& c) -> const QString& { return c.SettingName; });
}

// Copies the values of the calibration named by ActualPrinter and ActualPrinterSett into the
// settings. It must be called again after either name or the calibration changes, because the
// fields are copies. When either name is not found it answers false and the previous values stay.
bool SelectCurrentCalibration(C_SettingsInfo& s) {
    const int p = FindPrinter(s, s.ActualPrinter);
    if (p < 0)
        return false;
    const C_Printer& printer = s.printers[static_cast<size_t>(p)];
    const int c = FindCalibration(printer, s.ActualPrinterSett);
    if (c < 0)
        return false;
    const C_PrinterSetting& setting = printer.settings[static_cast<size_t>(c)];
    s.PXoffset = setting.PXoffset;
    s.PYoffset = setting.PYoffset;
    s.LXoffset = setting.LXoffset;
    s.LYoffset = setting.LYoffset;
    // Centring belongs to the printer and is shared by its calibrations, while the four offsets
    // come from the chosen calibration.
    s.MoveToCenter = printer.MoveToCenter;
    return true;
}
