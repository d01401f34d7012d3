#include "updater/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace pwupdate {

namespace {

MessageHook& hook() {
    static MessageHook current;
    return current;
}

} // namespace

void setMessageHook(MessageHook h) {
    hook() = std::move(h);
}

int messageBox(QWidget* parent, const QString& text) {
    const QString caption = QCoreApplication::applicationName();
    if (hook())
        return hook()(parent, caption, text);
    // The framework gave an OK box without an icon of its own the exclamation mark.
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box.exec();
    return 1;
}

} // namespace pwupdate
