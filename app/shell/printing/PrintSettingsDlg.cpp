/*
 * Binds the controls of the calibration page to m_editor, which holds the working state until
 * Apply hands it to the settings. Each button or box action follows the same path: ReadEdits moves
 * the typed values into the editor, the editor changes, and Refresh shows its new state. Reading
 * first is essential, since Refresh overwrites the edits.
 */
#include "app/shell/printing/PrintSettingsDlg.h"

#include "app/shell/printing/OptionsSheet.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// The order is that of the editor's Offsets: ReadEdits and Refresh pair the two by index, so
// moving an id here would swap offsets.
constexpr int kOffsetEdits[] = {1074, 1075, 1026, 1076};
}

C_PrintSettingsDlg::C_PrintSettingsDlg(int templateId, int help, C_SettingsInfo& settings,
                                       const C_OptionsHooks& hooks)
    : C_OptionsPage(templateId, help, settings, hooks), m_editor(settings) {}

void C_PrintSettingsDlg::Init() {
    QString untitled = pw::Resources::string(pw::str::Untitled);
    if (untitled.isEmpty())
        untitled = QStringLiteral("nepojmenované");
    // Comes first, as the lists and values shown below are read from the editor.
    m_editor.Start(untitled);
    auto* printers = C<QComboBox>(1148);
    auto* box = C<QComboBox>(1000);
    // The box lists the page's calibrations only: a name typed and entered is Add's or OK's to
    // take, never the box's own to insert (it would stand outside the page's list). Nor does the
    // box complete what is typed: "Dop" must not become "Dopisy", whose offsets OK would change.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    for (const C_Printer& p : m_editor.Printers())
        printers->addItem(p.PrinterName);
    if (auto* preview = m_page->findChild<QLabel*>(QStringLiteral("preview"))) {
        // The picture keeps inside its group's frame and below its title, whatever size the
        // dialog units and the font come to.
        if (auto* group = m_page->findChild<QGroupBox*>(QStringLiteral("g_preview")))
            preview->setGeometry(
                preview->geometry().intersected(group->contentsRect().translated(group->pos())));
        const QPixmap picture = QPixmap::fromImage(pw::Resources::bitmap(pw::bmp::PrintCalibration));
        preview->setAlignment(Qt::AlignCenter);
        // The picture is only ever made smaller: 400 by 200 in a label of 200 by 200 becomes 200
        // by 100, while a smaller one keeps its size and is centred.
        if (!picture.isNull())
            preview->setPixmap(
                picture.width() > preview->width() || picture.height() > preview->height()
                    ? picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    : picture);
    }
    Refresh();
    const bool any = m_editor.HasPrinters();
    for (int id : {1079, 1390, 1081, 1073, 1148, 1000, 1025, 1074, 1075, 1026, 1076})
        C(id)->setEnabled(any);
    // Must follow the loop, which has just enabled 1081 along with the others whenever there is a
    // printer.
    C(1081)->setEnabled(any && m_editor.CanDelete());

    QObject::connect(printers, &QComboBox::activated, m_page, [this](int index) {
        // The offsets on screen belong to the calibration still current, so they are stored before
        // the editor moves to another printer.
        ReadEdits();
        m_editor.ChangePrinter(index);
        Refresh();
    });
    QObject::connect(box, &QComboBox::activated, m_page, [this](int index) {
        ReadEdits();
        m_editor.ChangeCalibration(index);
        Refresh();
    });
    QObject::connect(C<QCheckBox>(1025), &QCheckBox::clicked, m_page,
                     [this](bool on) { m_editor.SetMoveToCenter(on); });
    QObject::connect(C<QPushButton>(1079), &QPushButton::clicked, m_page, [this] {
        ReadEdits();
        // When the editor declines the name, there is no Refresh, and the typed name stays in the
        // box to be corrected. Rename works the same way.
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
    // The test page depends on the printer's name alone, so the edits need not be read first.
    QObject::connect(C<QPushButton>(1073), &QPushButton::clicked, m_page,
                     [this] { RunTestPrint(C<QComboBox>(1148)->currentText(), m_hooks.testPrinter); });
    Tip(1148, 61412);
    Tip(1025, 61413);
    Tip(1000, 61414);
    Tip(1079, 61415);
    Tip(1390, 61416);
    Tip(1081, 61417);
    for (int id : kOffsetEdits)
        Tip(id, 61418);
    Tip(1073, 61419);
}

// The box's text goes along because it may be a typed name that no button has taken yet; the
// editor decides what becomes of it.
void C_PrintSettingsDlg::Apply() {
    ReadEdits();
    m_editor.Ok(m_settings, C<QComboBox>(1000)->currentText());
}

// Takes all four offsets and the check box together, so the editor gets one consistent set.
void C_PrintSettingsDlg::ReadEdits() {
    C_CalibrationEditor::Offsets offsets{};
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = ParseSigned(C<QLineEdit>(kOffsetEdits[i])->text());
    m_editor.SetEdits(offsets);
    m_editor.SetMoveToCenter(C<QCheckBox>(1025)->isChecked());
}

void C_PrintSettingsDlg::Refresh() {
    auto* printers = C<QComboBox>(1148);
    auto* box = C<QComboBox>(1000);
    // Filling the boxes moves their current index; with signals blocked, no listener takes that
    // for a change. The blocks last until the function returns.
    QSignalBlocker b1(printers), b2(box);
    printers->setCurrentIndex(m_editor.ShownPrinter());
    box->clear();
    for (const C_PrinterSetting& s : m_editor.Box())
        box->addItem(s.SettingName);
    // Set after the items are in, because clear() dropped the old index and adding to an empty box
    // may select its first line.
    box->setCurrentIndex(m_editor.Current());
    C<QCheckBox>(1025)->setChecked(m_editor.MoveToCenter());
    const auto& e = m_editor.Edits();
    for (size_t i = 0; i < e.size(); ++i)
        C<QLineEdit>(kOffsetEdits[i])->setText(QString::number(e[i]));
    // Decided anew on each refresh, since the answer can differ after an addition, a deletion or a
    // change of calibration.
    C(1081)->setEnabled(m_editor.HasPrinters() && m_editor.CanDelete());
}
