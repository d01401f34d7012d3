#pragma once

#include "app/shell/printing/OptionsPage.h"

#include <QDialog>

#include <memory>

// The page "Adresáře": the start folders of the open dialogs for forms, projects, databases and
// pictures; a checked box means the folder used last.
class C_Folders_Settings : public C_OptionsPage {
public:
    using C_OptionsPage::C_OptionsPage;
    void Apply() override;

protected:
    void Init() override;

private:
    struct Group {
        int check, edit, browse;
        QString C_SettingsInfo::*setting;
    };
    static const Group kGroups[4];
    void CheckRule(const Group& g);
};

// The folder picker of the page: the caption as its title, the prompt above the folders, starting
// in the initial folder. The chosen folder is its result's selectedFolder property.
std::unique_ptr<QDialog> MakeFolderPicker(const QString& caption, const QString& prompt,
                                          const QString& initial, QWidget* parent = nullptr);
// Runs the picker; the chosen folder, or empty when cancelled.
QString ChooseFolder(const QString& caption, const QString& prompt, const QString& initial,
                     QWidget* parent = nullptr);
