#pragma once

#include "updater/UpdateLogic.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace pwupdate {

// Dialog 102: shows the values of C_UpdateLogic and sends it the Install command. Modal use:
// exec() ends with Accepted after an installation (or an attempt), Rejected after Close.
class C_UpdateDlg : public QDialog {
    Q_OBJECT
public:
    explicit C_UpdateDlg(UpdateEnvironment environment, QWidget* parent = nullptr);

    C_UpdateLogic& logic() { return logic_; }
    QLabel* label(int id) const;
    QPushButton* button(int id) const;

public slots:
    void reject() override;

private:
    void OnInstall();
    void updateControls();

    C_UpdateLogic logic_;
    QLabel* target_ = nullptr;
    QLabel* installed_ = nullptr;
    QLabel* installDir_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* install_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace pwupdate
