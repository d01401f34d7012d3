#include "app/shell/printing/OptionsSheet.h"

#include "app/shell/printing/CalibrationEditor.h"
#include "platform/Dc.h"
#include "platform/NumText.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

std::function<int(C_SettingsSheet&)>& sheetRunner() {
    static std::function<int(C_SettingsSheet&)> runner;
    return runner;
}

int ParseSigned(const QString& text) {
    return pw::parseInt(QStringView(text));
}

} // namespace

// One page of the sheet: its template, read from the settings when first opened, written at OK.
class C_OptionsPage {
public:
    C_OptionsPage(int templateId, int help, C_SettingsInfo& settings, const C_OptionsHooks& hooks)
        : m_templateId(templateId), m_help(help), m_settings(settings), m_hooks(hooks) {
        m_page = pw::Resources::loadDialog(templateId);
        if (!m_page)
            throw pw::MissingControl(QString::number(templateId), 0);
    }
    virtual ~C_OptionsPage() = default;
    QWidget* Widget() const { return m_page; }
    int Help() const { return m_help; }
    bool Opened() const { return m_opened; }
    void Open() {
        if (m_opened)
            return;
        m_opened = true;
        Init();
    }
    // False keeps the sheet open on this page.
    virtual bool Validate() { return true; }
    virtual void Apply() = 0;

protected:
    virtual void Init() = 0;
    template <class T = QWidget>
    T* C(int id) const {
        return pw::control<T>(m_page, id);
    }
    void Tip(int id, int stringId) { C(id)->setToolTip(pw::Resources::string(stringId)); }

    int m_templateId;
    int m_help;
    C_SettingsInfo& m_settings;
    const C_OptionsHooks& m_hooks;
    QWidget* m_page = nullptr;
    bool m_opened = false;
};

namespace {

class GeneralPage : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    void Init() override {
        C<QComboBox>(1065)->addItem(QStringLiteral("milimetry"));
        C<QComboBox>(1065)->setCurrentIndex(0);
        C<QLineEdit>(1062)->setText(QString::number(m_settings.UndoRedoSteps));
        C<QLineEdit>(1064)->setText(QString::number(m_settings.AutoSaveMin));
        C<QCheckBox>(1025)->setChecked(m_settings.UndoRedo);
        C<QCheckBox>(1063)->setChecked(m_settings.AutoSave);
        C(1062)->setEnabled(m_settings.UndoRedo);
        C(1064)->setEnabled(m_settings.AutoSave);
        QObject::connect(C<QCheckBox>(1025), &QCheckBox::clicked, m_page,
                         [this](bool on) { C(1062)->setEnabled(on); });
        QObject::connect(C<QCheckBox>(1063), &QCheckBox::clicked, m_page,
                         [this](bool on) { C(1064)->setEnabled(on); });
        Tip(1025, 61406);
        Tip(1063, 61407);
        Tip(1062, 61408);
        Tip(1064, 61409);
        Tip(1065, 61410);
    }
    void Apply() override {
        m_settings.UndoRedo = C<QCheckBox>(1025)->isChecked();
        m_settings.AutoSave = C<QCheckBox>(1063)->isChecked();
        // The undo history and the auto-save timer keep these within their own limits.
        m_settings.UndoRedoSteps = ParseSigned(C<QLineEdit>(1062)->text());
        m_settings.AutoSaveMin = ParseSigned(C<QLineEdit>(1064)->text());
    }
};

class GridPage : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    void Init() override {
        C<QLineEdit>(1111)->setText(QString::number(m_settings.GridStep));
        auto* spin = C<QScrollBar>(1018);
        spin->setRange(0, 2);
        spin->setValue(1);
        QObject::connect(spin, &QScrollBar::actionTriggered, m_page, [this, spin](int action) {
            spin->setSliderPosition(1);
            int step = action == QAbstractSlider::SliderSingleStepSub   ? 1
                       : action == QAbstractSlider::SliderSingleStepAdd ? -1
                                                                        : 0;
            if (step)
                C<QLineEdit>(1111)->setText(
                    QString::number(std::clamp(ParseSigned(C<QLineEdit>(1111)->text()) + step, 1, 50)));
        });
        Tip(1111, 61411);
    }
    bool Validate() override {
        qsizetype used = 0;
        const QString text = C<QLineEdit>(1111)->text().trimmed();
        const int step = pw::parseInt(QStringView(text), &used);
        if (used == 0 || used != text.size() || step < 1 || step > 50) {
            pw::MessageBoxFromIds(pw::str::SettingsTitle, pw::str::GridStepRange, {}, pw::mb::IconWarning);
            C(1111)->setFocus();
            return false;
        }
        m_step = step;
        return true;
    }
    void Apply() override { m_settings.GridStep = m_step; }

private:
    int m_step = 4;
};

class PrintPage : public C_OptionsPage {
public:
    PrintPage(int templateId, int help, C_SettingsInfo& settings, const C_OptionsHooks& hooks)
        : C_OptionsPage(templateId, help, settings, hooks), m_editor(settings) {}
    void Init() override {
        QString untitled = pw::Resources::string(pw::str::Untitled);
        if (untitled.isEmpty())
            untitled = QStringLiteral("nepojmenované");
        m_editor.Start(untitled);
        auto* printers = C<QComboBox>(1148);
        // The box lists the page's calibrations only: a name typed and entered is Add's or OK's to
        // take, never the box's own to insert (it would stand outside the page's list).
        C<QComboBox>(1000)->setInsertPolicy(QComboBox::NoInsert);
        for (const C_Printer& p : m_editor.Printers())
            printers->addItem(p.PrinterName);
        if (auto* preview = m_page->findChild<QLabel*>(QStringLiteral("preview")))
            preview->setPixmap(QPixmap::fromImage(pw::Resources::bitmap(pw::bmp::PrintCalibration)));
        Refresh();
        const bool any = m_editor.HasPrinters();
        for (int id : {1079, 1390, 1081, 1073, 1148, 1000, 1025, 1074, 1075, 1026, 1076})
            C(id)->setEnabled(any);
        C(1081)->setEnabled(any && m_editor.CanDelete());

        QObject::connect(printers, &QComboBox::activated, m_page, [this](int index) {
            ReadEdits();
            m_editor.ChangePrinter(index);
            Refresh();
        });
        QObject::connect(C<QComboBox>(1000), &QComboBox::activated, m_page, [this](int index) {
            ReadEdits();
            m_editor.ChangeCalibration(index);
            Refresh();
        });
        QObject::connect(C<QCheckBox>(1025), &QCheckBox::clicked, m_page,
                         [this](bool on) { m_editor.SetMoveToCenter(on); });
        QObject::connect(C<QPushButton>(1079), &QPushButton::clicked, m_page, [this] {
            ReadEdits();
            if (m_editor.Add(C<QComboBox>(1000)->currentText()))
                Refresh();
        });
        QObject::connect(C<QPushButton>(1390), &QPushButton::clicked, m_page, [this] {
            ReadEdits();
            if (m_editor.Rename(C<QComboBox>(1000)->currentText()))
                Refresh();
        });
        QObject::connect(C<QPushButton>(1081), &QPushButton::clicked, m_page, [this] {
            ReadEdits();
            if (m_editor.Delete())
                Refresh();
        });
        QObject::connect(C<QPushButton>(1073), &QPushButton::clicked, m_page,
                         [this] { RunTestPrint(C<QComboBox>(1148)->currentText(), m_hooks.testPrinter); });
        Tip(1148, 61412);
        Tip(1025, 61413);
        Tip(1000, 61414);
        Tip(1079, 61415);
        Tip(1390, 61416);
        Tip(1081, 61417);
        for (int id : {1074, 1075, 1026, 1076})
            Tip(id, 61418);
        Tip(1073, 61419);
    }
    void Apply() override {
        ReadEdits();
        m_editor.Ok(m_settings, C<QComboBox>(1000)->currentText());
    }
    C_CalibrationEditor& Editor() { return m_editor; }

private:
    void ReadEdits() {
        m_editor.SetEdits({ParseSigned(C<QLineEdit>(1074)->text()), ParseSigned(C<QLineEdit>(1075)->text()),
                           ParseSigned(C<QLineEdit>(1026)->text()), ParseSigned(C<QLineEdit>(1076)->text())});
        m_editor.SetMoveToCenter(C<QCheckBox>(1025)->isChecked());
    }
    void Refresh() {
        auto* printers = C<QComboBox>(1148);
        auto* box = C<QComboBox>(1000);
        QSignalBlocker b1(printers), b2(box);
        printers->setCurrentIndex(m_editor.ShownPrinter());
        box->clear();
        for (const C_PrinterSetting& s : m_editor.Box())
            box->addItem(s.SettingName);
        box->setCurrentIndex(m_editor.Current());
        C<QCheckBox>(1025)->setChecked(m_editor.MoveToCenter());
        const auto& e = m_editor.Edits();
        const int ids[] = {1074, 1075, 1026, 1076};
        for (int i = 0; i < 4; ++i)
            C<QLineEdit>(ids[i])->setText(QString::number(e[static_cast<size_t>(i)]));
        C(1081)->setEnabled(m_editor.HasPrinters() && m_editor.CanDelete());
    }

    C_CalibrationEditor m_editor;
};

class ProjectsPage : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    void Init() override {
        C<QCheckBox>(1025)->setChecked(m_settings.OpenPrjOnStartUp);
        C<QRadioButton>(1391)->setChecked(m_settings.LastOpened);
        C<QRadioButton>(1392)->setChecked(!m_settings.LastOpened);
        C<QLineEdit>(1111)->setText(m_settings.PrjFileName);
        Enable();
        QObject::connect(C<QCheckBox>(1025), &QCheckBox::clicked, m_page, [this] { Enable(); });
        QObject::connect(C<QRadioButton>(1391), &QRadioButton::clicked, m_page, [this] {
            C<QRadioButton>(1391)->setChecked(true);
            C<QRadioButton>(1392)->setChecked(false);
            Enable();
        });
        QObject::connect(C<QRadioButton>(1392), &QRadioButton::clicked, m_page, [this] {
            C<QRadioButton>(1392)->setChecked(true);
            C<QRadioButton>(1391)->setChecked(false);
            Enable();
        });
        QObject::connect(C<QPushButton>(1393), &QPushButton::clicked, m_page, [this] {
            if (!m_hooks.chooseProject)
                return;
            const QString path = m_hooks.chooseProject(m_page, pw::Resources::string(pw::str::ChooseProject));
            if (!path.isEmpty())
                C<QLineEdit>(1111)->setText(path);
        });
        Tip(1025, 61420);
        Tip(1391, 61421);
        Tip(1392, 61422);
        Tip(1111, 61423);
        Tip(1393, 61424);
    }
    void Apply() override {
        m_settings.OpenPrjOnStartUp = C<QCheckBox>(1025)->isChecked();
        m_settings.LastOpened = C<QRadioButton>(1391)->isChecked();
        m_settings.PrjFileName = C<QLineEdit>(1111)->text();
    }

private:
    void Enable() {
        const bool on = C<QCheckBox>(1025)->isChecked();
        const bool path = on && !C<QRadioButton>(1391)->isChecked();
        C(1391)->setEnabled(on);
        C(1392)->setEnabled(on);
        C(1111)->setEnabled(path);
        C(1393)->setEnabled(path);
    }
};

class ToolbarsPage : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    void Init() override {
        C<QCheckBox>(1277)->setChecked(m_settings.FlatStyle);
        Tip(1277, 61425);
    }
    void Apply() override {
        m_settings.FlatStyle = C<QCheckBox>(1277)->isChecked();
        if (m_hooks.setFlatStyle)
            m_hooks.setFlatStyle(m_settings.FlatStyle);
    }
};

class FoldersPage : public C_OptionsPage {
public:
    struct Group {
        int check, edit, browse;
        QString C_SettingsInfo::*setting;
    };
    static constexpr int kGroups = 4;
    using C_OptionsPage::C_OptionsPage;
    const Group* Groups() const {
        static const Group groups[kGroups] = {
            {1510, 1111, 1508, &C_SettingsInfo::FormsPath},
            {1511, 1112, 1509, &C_SettingsInfo::ProjectsPath},
            {1512, 1113, 1513, &C_SettingsInfo::DbsPath},
            {1514, 1114, 1515, &C_SettingsInfo::PicturesPath},
        };
        return groups;
    }
    void Init() override {
        for (int i = 0; i < kGroups; ++i) {
            const Group& g = Groups()[i];
            C<QCheckBox>(g.check)->setChecked((m_settings.*g.setting).isEmpty());
            CheckRule(g);
            QObject::connect(C<QCheckBox>(g.check), &QCheckBox::clicked, m_page, [this, g] { CheckRule(g); });
            QObject::connect(C<QPushButton>(g.browse), &QPushButton::clicked, m_page, [this, g, i] {
                if (!m_hooks.chooseFolder)
                    return;
                const QString folder =
                    m_hooks.chooseFolder(pw::Resources::string(pw::str::FolderPickerFirst + 2 * i),
                                         pw::Resources::string(pw::str::FolderPickerFirst + 2 * i + 1),
                                         C<QLineEdit>(g.edit)->text());
                if (!folder.isEmpty())
                    C<QLineEdit>(g.edit)->setText(folder);
            });
            Tip(g.check, 61586);
            Tip(g.edit, 61585);
            Tip(g.browse, 61584);
        }
    }
    void Apply() override {
        for (int i = 0; i < kGroups; ++i) {
            const Group& g = Groups()[i];
            m_settings.*g.setting =
                C<QCheckBox>(g.check)->isChecked() ? QString() : C<QLineEdit>(g.edit)->text();
        }
    }

private:
    void CheckRule(const Group& g) {
        const bool last = C<QCheckBox>(g.check)->isChecked();
        C<QLineEdit>(g.edit)->setText(last ? QString() : m_settings.*g.setting);
        C(g.edit)->setEnabled(!last);
        C(g.browse)->setEnabled(!last);
    }
};

} // namespace

C_SettingsSheet::C_SettingsSheet(QWidget* parent, int firstPage, C_SettingsInfo& settings,
                                 C_OptionsHooks hooks)
    : QDialog(parent), m_settings(settings), m_hooks(std::move(hooks)) {
    QString title = pw::Resources::string(pw::str::SettingsTitle);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Nastavení") : title);
    m_pages.push_back(std::make_unique<GeneralPage>(162, pw::help::OptionsGeneral, m_settings, m_hooks));
    m_pages.push_back(std::make_unique<GridPage>(163, pw::help::OptionsPage, m_settings, m_hooks));
    m_pages.push_back(std::make_unique<PrintPage>(166, pw::help::OptionsPrint, m_settings, m_hooks));
    m_pages.push_back(std::make_unique<ProjectsPage>(168, pw::help::OptionsProjects, m_settings, m_hooks));
    m_pages.push_back(std::make_unique<ToolbarsPage>(167, pw::help::OptionsToolbars, m_settings, m_hooks));
    m_pages.push_back(std::make_unique<FoldersPage>(379, 0, m_settings, m_hooks));

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // Every page's tab shows at once, as a sheet's tabs do; the sheet widens to hold them.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->tabBar()->setElideMode(Qt::ElideNone);
    // Tab images: the pieces of bitmap 365, 16 pixels each, green transparent.
    const QImage strip = pw::Resources::bitmap(pw::bmp::OptionsTabs);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QWidget* w = m_pages[i]->Widget();
        // Templates place their controls themselves; the tab keeps the template's size.
        w->setMinimumSize(w->size());
        QIcon icon;
        if (!strip.isNull() && strip.width() >= 16 * int(i + 1)) {
            QImage piece =
                strip.copy(16 * int(i), 0, 16, strip.height()).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < piece.height(); ++y)
                for (int x = 0; x < piece.width(); ++x)
                    if ((piece.pixel(x, y) & 0xFFFFFF) == 0x00FF00)
                        piece.setPixel(x, y, 0);
            icon = QIcon(QPixmap::fromImage(piece));
        }
        m_tabs->addTab(w, icon, w->windowTitle());
    }
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        buttons->addButton(pw::Resources::string(pw::str::ButtonOk), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(pw::Resources::string(pw::str::ButtonCancel), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Nápověda"), QDialogButtonBox::HelpRole);
    ok->setObjectName(QStringLiteral("c1"));
    cancel->setObjectName(QStringLiteral("c2"));
    help->setObjectName(QStringLiteral("c9"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (const int topic = m_pages[static_cast<size_t>(m_tabs->currentIndex())]->Help())
            pw::openHelpTopic(topic);
    });
    layout->addWidget(buttons);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OpenPage(index); });
    ShowPage(firstPage);
    OpenPage(m_tabs->currentIndex());
}

C_SettingsSheet::~C_SettingsSheet() {
    // The tab widget owns the page widgets; the page objects only refer to them.
}

QWidget* C_SettingsSheet::PageTemplate(int page) const {
    return page >= 0 && page < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(page)]->Widget()
                                                                : nullptr;
}

bool C_SettingsSheet::WasOpened(int page) const {
    return page >= 0 && page < static_cast<int>(m_pages.size()) &&
           m_pages[static_cast<size_t>(page)]->Opened();
}

void C_SettingsSheet::ShowPage(int page) {
    if (page >= 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

void C_SettingsSheet::OpenPage(int page) {
    if (page >= 0 && page < static_cast<int>(m_pages.size()))
        m_pages[static_cast<size_t>(page)]->Open();
}

void C_SettingsSheet::OnOK() {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->Opened() && !m_pages[i]->Validate()) {
            m_tabs->setCurrentIndex(static_cast<int>(i));
            return;
        }
    for (const auto& page : m_pages)
        if (page->Opened())
            page->Apply();
    accept();
}

bool RunOptionsSheet(QWidget* parent, C_SettingsInfo& settings, int page, const C_OptionsHooks& hooks) {
    C_SettingsSheet sheet(parent, page, settings, hooks);
    const int result = sheetRunner() ? sheetRunner()(sheet) : sheet.exec();
    return result == QDialog::Accepted;
}

void SetOptionsSheetRunner(std::function<int(C_SettingsSheet& sheet)> runner) {
    sheetRunner() = std::move(runner);
}

bool PrintTestPage(QPrinter& printer, const QString& printerName, bool landscape) {
    pw::Dc dc(&printer);
    if (!dc.isActive())
        return false;
    // Tenths of a millimetre with y up, from the top left corner of the printable area.
    dc.setMapMode(pw::MapMode::LoMetric);
    dc.setPen(pw::Pen{pw::PenStyle::Solid, 0, 0});
    dc.setBrush(pw::Brush{pw::Brush::Hollow, 0, 0});
    dc.drawRectangle(pw::rectFromEdges(0, 0, 1000, -1000));
    dc.setFont(pw::Font(QStringLiteral("Arial"), 40));
    const QString name = landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
    dc.setTextAlign(pw::TextAlign::Left | pw::TextAlign::Top);
    dc.drawText({20, -50}, name);
    dc.drawText({20, -950}, name);
    dc.setTextAlign(pw::TextAlign::Right | pw::TextAlign::Top);
    dc.drawText({980, -50}, name);
    dc.drawText({980, -950}, name);
    dc.setTextAlign(pw::TextAlign::Center | pw::TextAlign::Top);
    dc.drawText({500, -400}, QStringLiteral("Printed on ") + printerName);
    dc.drawText({500, -450}, QStringLiteral("Čtverec měří 100 x 100 mm"));
    return true;
}

bool RunTestPrint(
    const QString& printerName,
    const std::function<std::unique_ptr<QPrinter>(const QString& name, bool landscape)>& factory) {
    const auto make = [&](bool landscape) -> std::unique_ptr<QPrinter> {
        if (factory)
            return factory(printerName, landscape);
        if (QPrinterInfo::printerInfo(printerName).isNull())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(printerName);
        printer->setFullPage(false);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return printer;
    };
    bool printed = false;
    for (bool landscape : {false, true}) {
        std::unique_ptr<QPrinter> printer = make(landscape);
        if (printer) {
            printer->setDocName(landscape ? QStringLiteral("Print Test - landscape")
                                          : QStringLiteral("Print Test - portrait"));
            if (PrintTestPage(*printer, printerName, landscape)) {
                printed = true;
                continue;
            }
        }
        pw::MessageBoxFromIds(pw::str::Error, pw::str::PrinterInitFailed,
                              printerName.isEmpty() ? QString() : QStringLiteral("\n\n") + printerName,
                              pw::mb::IconError);
        return printed;
    }
    return printed;
}
