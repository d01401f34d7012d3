/*
 * Builds the update dialog from a bundled form and keeps its widgets in step with a logic object
 * that takes the decisions. The constructor wraps the environment so that messages and status
 * changes come back to this window, then loads the form, binds the controls and lets the logic
 * fill in its values. A click on Install runs the whole update inside its handler, and
 * updateControls copies texts and enable states from the logic to the widgets.
 */
#include "updater/UpdateDlg.h"

#include "updater/MessageBox.h"
#include "updater/UpdaterIds.h"
#include "updater/UpdaterStrings.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QUiLoader>
#include <QVBoxLayout>

namespace pwupdate {

namespace {

// A control that is missing, or of another class than T, ends the program here, so callers use the
// result without a null test.
template <class T>
T* bind(QWidget* root, const QString& name) {
    T* control = root->findChild<T*>(name);
    if (!control)
        qFatal("update dialog: control %s missing from its template", qPrintable(name));
    return control;
}

QWidget* loadTemplate(QWidget* parent) {
    QFile file(QStringLiteral(":/pwupdate/%1.ui").arg(IDD_UPDATE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("update dialog: template %d missing", IDD_UPDATE);
    QUiLoader loader;
    QWidget* form = loader.load(&file, parent);
    if (!form)
        qFatal("update dialog: template %d does not load: %s", IDD_UPDATE, qPrintable(loader.errorString()));
    return form;
}

} // namespace

C_UpdateDlg::C_UpdateDlg(UpdateEnvironment environment, QWidget* parent)
    : QDialog(parent), logic_([&] {
          UpdateEnvironment env = std::move(environment);
          if (!env.message)
              env.message = [this](const QString& text) { messageBox(this, text); };
          // The logic calls this while the click handler is still running, so repaint draws now
          // where a queued paint would wait. It needs the bound labels: the logic must not call it
          // before the constructor has bound them, and OnInitDialog does not.
          env.showStatus = [this] {
              updateControls();
              repaint();
          };
          return env;
      }()) {
    QWidget* form = loadTemplate(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(form);

    target_ = bind<QLabel>(form, QStringLiteral("c%1").arg(IDC_TARGET));
    installed_ = bind<QLabel>(form, QStringLiteral("c%1").arg(IDC_INSTALLED));
    installDir_ = bind<QLabel>(form, QStringLiteral("c%1").arg(IDC_INSTALL_DIR));
    status_ = bind<QLabel>(form, QStringLiteral("c%1").arg(IDC_STATUS));
    install_ = bind<QPushButton>(form, QStringLiteral("c%1").arg(IDC_INSTALL));
    close_ = bind<QPushButton>(form, QStringLiteral("c%1").arg(IDC_CLOSE));
    const int iconSize = 32;
    bind<QLabel>(form, QStringLiteral("i%1").arg(IDI_SERVICE_PACK))
        ->setPixmap(icon(IDI_SERVICE_PACK).pixmap(iconSize, iconSize));
    bind<QLabel>(form, QStringLiteral("i%1").arg(IDI_PROGRAM))
        ->setPixmap(icon(IDI_PROGRAM).pixmap(iconSize, iconSize));
    // The version and the folder come from the settings; as plain text, characters in them that
    // look like markup are shown as they are.
    for (QLabel* value : {target_, installed_, installDir_, status_})
        value->setTextFormat(Qt::PlainText);
    installDir_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    setWindowIcon(icon(IDI_PROGRAM));
    connect(install_, &QPushButton::clicked, this, &C_UpdateDlg::OnInstall);
    connect(close_, &QPushButton::clicked, this, &C_UpdateDlg::reject);

    logic_.OnInitDialog();
    setWindowTitle(logic_.m_strTitle);
    updateControls();
}

QLabel* C_UpdateDlg::label(int id) const {
    return findChild<QLabel*>(QStringLiteral("c%1").arg(id));
}

QPushButton* C_UpdateDlg::button(int id) const {
    return findChild<QPushButton*>(QStringLiteral("c%1").arg(id));
}

void C_UpdateDlg::updateControls() {
    target_->setText(logic_.m_strTarget);
    installed_->setText(logic_.m_strInstalled);
    // A long folder is shortened in the middle; the whole of it is in the tool tip.
    const QString dir = QDir::toNativeSeparators(logic_.m_strInstallDir);
    // The limit is the maximum width, since the current width is not settled yet when the
    // constructor calls this.
    installDir_->setText(
        installDir_->fontMetrics().elidedText(dir, Qt::ElideMiddle, installDir_->maximumWidth()));
    installDir_->setToolTip(dir);
    status_->setText(logic_.m_strStatus);
    install_->setEnabled(logic_.installEnabled());
    close_->setEnabled(logic_.closeEnabled());
}

void C_UpdateDlg::OnInstall() {
    logic_.OnInstall();
    updateControls();
    // A refused update counts as finished too, so the dialog closes after either outcome.
    if (logic_.finished())
        accept();
}

// Escape, the window's close button and Close: never while the files are being installed.
void C_UpdateDlg::reject() {
    // Escape and the window frame reach this slot without the Close button, so disabling that
    // button would not be enough.
    if (logic_.installing())
        return;
    QDialog::reject();
}

} // namespace pwupdate
