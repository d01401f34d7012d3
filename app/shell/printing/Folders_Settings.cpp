/*
 * Fills, checks and stores four groups of controls, each a check box, an edit and a browse button
 * tied to one folder setting. One table drives Init, CheckRule and Apply, so the groups behave
 * alike. An empty setting stands for the checked box, both when read and when written. The picker
 * at the end wraps Qt's file dialog in a dialog of its own and hands the folder over as a
 * property.
 */
#include "app/shell/printing/Folders_Settings.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Each row gives the ids of the check box, edit and browse button, then the setting. The row's
// place also picks the picker's texts: row 2 takes the strings at FolderPickerFirst + 4 and + 5,
// so the rows can't be reordered alone.
const C_Folders_Settings::Group C_Folders_Settings::kGroups[4] = {
    {1510, 1111, 1508, &C_SettingsInfo::FormsPath},
    {1511, 1112, 1509, &C_SettingsInfo::ProjectsPath},
    {1512, 1113, 1513, &C_SettingsInfo::DbsPath},
    {1514, 1114, 1515, &C_SettingsInfo::PicturesPath},
};

void C_Folders_Settings::Init() {
    for (int i = 0; i < 4; ++i) {
        const Group& g = kGroups[i];
        C<QCheckBox>(g.check)->setChecked((m_settings.*g.setting).isEmpty());
        // Setting the box from code does not send clicked, so the rule is applied by hand once.
        // The handlers may keep a reference to the row because the table is static.
        CheckRule(g);
        QObject::connect(C<QCheckBox>(g.check), &QCheckBox::clicked, m_page, [this, &g] { CheckRule(g); });
        QObject::connect(C<QPushButton>(g.browse), &QPushButton::clicked, m_page, [this, &g, i] {
            // Each group has its caption and its prompt, in that order, from the first pair on.
            const QString caption = pw::Resources::string(pw::str::FolderPickerFirst + 2 * i);
            const QString prompt = pw::Resources::string(pw::str::FolderPickerFirst + 2 * i + 1);
            const QString initial = C<QLineEdit>(g.edit)->text();
            const QString folder = m_hooks.chooseFolder ? m_hooks.chooseFolder(caption, prompt, initial)
                                                        : ChooseFolder(caption, prompt, initial);
            if (!folder.isEmpty())
                C<QLineEdit>(g.edit)->setText(folder);
        });
        Tip(g.check, 61586);
        Tip(g.edit, 61585);
        Tip(g.browse, 61584);
    }
}

void C_Folders_Settings::Apply() {
    for (const Group& g : kGroups)
        m_settings.*g.setting = C<QCheckBox>(g.check)->isChecked() ? QString() : C<QLineEdit>(g.edit)->text();
}

void C_Folders_Settings::CheckRule(const Group& g) {
    const bool last = C<QCheckBox>(g.check)->isChecked();
    // Unchecking brings back the stored setting, not what was typed before the box was checked;
    // the settings themselves change only in Apply.
    C<QLineEdit>(g.edit)->setText(last ? QString() : m_settings.*g.setting);
    C(g.edit)->setEnabled(!last);
    C(g.browse)->setEnabled(!last);
}

std::unique_ptr<QDialog> MakeFolderPicker(const QString& caption, const QString& prompt,
                                          const QString& initial, QWidget* parent) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* label = new QLabel(prompt, dialog.get());
    label->setObjectName(QStringLiteral("prompt"));
    label->setWordWrap(true);
    layout->addWidget(label);
    // The platform's folder browser, held inside the picker so that the prompt stands above it.
    auto* browser = new QFileDialog(dialog.get());
    // Makes the file dialog a plain child widget instead of a window. That needs Qt's own dialog,
    // as a native one can't be placed in a layout.
    browser->setWindowFlags(Qt::Widget);
    browser->setOption(QFileDialog::DontUseNativeDialog);
    browser->setOption(QFileDialog::ShowDirsOnly);
    browser->setFileMode(QFileDialog::Directory);
    if (!initial.isEmpty())
        browser->setDirectory(initial);
    layout->addWidget(browser);
    QDialog* outer = dialog.get();
    // The picker has no buttons of its own: the browser's accept or cancel ends it. The property
    // is set before done, so it is ready when exec returns.
    QObject::connect(browser, &QFileDialog::finished, outer, [outer, browser](int result) {
        outer->setProperty("selectedFolder",
                           result == QDialog::Accepted ? browser->selectedFiles().value(0) : QString());
        outer->done(result);
    });
    return dialog;
}

QString ChooseFolder(const QString& caption, const QString& prompt, const QString& initial, QWidget* parent) {
    std::unique_ptr<QDialog> picker = MakeFolderPicker(caption, prompt, initial, parent);
    if (picker->exec() != QDialog::Accepted)
        return {};
    return picker->property("selectedFolder").toString();
}
