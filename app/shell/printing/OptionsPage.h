#pragma once

#include "app/model/appsettings/SettingsInfo.h"

#include "platform/ui/UiLoader.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;

// What the options sheet needs of the program around it; a missing function does nothing, except
// the folder picker, which is then the platform's own.
struct C_OptionsHooks {
    // The toolbars' flat look, changed at once when the sheet closes with OK.
    std::function<void(bool flat)> setFlatStyle;
    // The project chooser of the projects page: the chosen path, or empty.
    std::function<QString(QWidget* parent, const QString& title)> chooseProject;
    // The folder picker of the folders page: the chosen folder, or empty.
    std::function<QString(const QString& caption, const QString& prompt, const QString& initial)>
        chooseFolder;
    // The printer a test page goes to (tests print to PDF); nullptr when it cannot be opened.
    std::function<std::unique_ptr<QPrinter>(const QString& name, bool landscape)> testPrinter;
};

// One page of the options sheet: its template (controls named by id), read from the settings when
// the user first opens it, checked when the user leaves it or presses OK, written at OK.
class C_OptionsPage {
public:
    C_OptionsPage(int templateId, int help, C_SettingsInfo& settings, const C_OptionsHooks& hooks);
    virtual ~C_OptionsPage() = default;
    C_OptionsPage(const C_OptionsPage&) = delete;
    C_OptionsPage& operator=(const C_OptionsPage&) = delete;

    QWidget* Widget() const { return m_page; }
    int Help() const { return m_help; }
    bool Opened() const { return m_opened; }
    void Open();
    // False keeps the user on this page (the page has said why).
    virtual bool Validate() { return true; }
    virtual void Apply() = 0;
    // Gives the focus back to the control that Validate refused.
    void FocusRefused();

protected:
    // Marks a control's value as refused and puts the focus there.
    void Refuse(int id);
    virtual void Init() = 0;
    template <class T = QWidget>
    T* C(int id) const {
        return pw::control<T>(m_page, id);
    }
    void Tip(int id, int stringId);

    int m_templateId;
    int m_help;
    C_SettingsInfo& m_settings;
    const C_OptionsHooks& m_hooks;
    QWidget* m_page = nullptr;
    QWidget* m_pRefused = nullptr;
    bool m_opened = false;
};

// An edit's text as a signed number; text that is no number gives 0.
int ParseSigned(const QString& text);
