#pragma once

#include "app/shell/dialogs/AboutCredits.h"
#include "platform/ui/TemplateDialog.h"

#include <QBasicTimer>

#include <memory>

// "Informace o aplikaci Pagewright" (template 100): the program's name and version, picture 311,
// and the credits scrolling through control 1365 every 40 ms until OK.
class C_AboutDlg : public pw::TemplateDialog {
    Q_OBJECT
public:
    explicit C_AboutDlg(QWidget* parent = nullptr, QStringList credits = AboutCredits::defaultLines());
    ~C_AboutDlg() override;

    int DoModal() { return exec(); }

    const AboutCredits& credits() const { return *m_credits; }
    bool isScrolling() const { return m_timer.isActive(); }
    // One tick of the scrolling timer, as the timer gives it.
    void OnTimer();

protected:
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QWidget* m_area;
    std::unique_ptr<AboutCredits> m_credits;
    QBasicTimer m_timer;
};
