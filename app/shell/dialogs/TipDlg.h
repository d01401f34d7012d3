#pragma once

#include "app/shell/dialogs/TipFile.h"
#include "platform/ui/TemplateDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

// "Tip dne" (template 103): one tip of the tips file, the next one on "&Další tip", and the option
// to show a tip at start-up, stored only when the dialog is closed with "&Zavřít". The file work
// happens when the dialog is constructed (see TipFile), so each construction moves on by one tip.
class C_TipDlg : public pw::TemplateDialog {
    Q_OBJECT
public:
    C_TipDlg(pw::Registry& profile, QWidget* parent = nullptr, const QString& tipsPath = QString());

    TipFile& tips() { return m_tips; }
    int DoModal() { return exec(); }

    // Start-up: constructs the dialog (which moves on by one tip) and runs it when its start-up
    // option is on. The caller decides whether start-up may show anything at all.
    static void ShowAtStartup(pw::Registry& profile, QWidget* parent = nullptr);

    QPushButton* nextButton() const { return m_next; }
    QCheckBox* startupCheck() const { return m_startup; }
    QLabel* tipLabel() const { return m_tip; }

protected:
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnNextTip();
    void paintTipArea(class QWidget* area);

    TipFile m_tips;
    QWidget* m_area;
    QLabel* m_tip;
    QCheckBox* m_startup;
    QPushButton* m_next;
};
