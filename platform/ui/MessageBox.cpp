/*
 * Shows modal message boxes described by a style word and answers with the numeric id of the
 * pressed button. Both entry points, by string id and by text, build a MessageBoxRequest and pass
 * it to showBox, which gives it to the installed handler or else builds a QMessageBox. The style's
 * button bits choose an ordered id list, and a button's position in that list ties it to its id,
 * for the default button as for the answer. Owner and handler are process-wide state.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace pw {

namespace {

// QPointer turns null when the widget is destroyed, so a box opened after that has no owner
// instead of a dangling one.
QPointer<QWidget>& owner() {
    static QPointer<QWidget> w;
    return w;
}

MessageBoxHandler& handler() {
    static MessageBoxHandler h;
    return h;
}

QMessageBox::Icon iconFor(unsigned style) {
    switch (style & mb::IconMask) {
    case mb::IconError:
        return QMessageBox::Critical;
    case mb::IconQuestion:
        return QMessageBox::Question;
    case mb::IconWarning:
        return QMessageBox::Warning;
    case mb::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The button's text from the string table, Qt's own when the table lacks it.
QString buttonText(int id) {
    // Indexed by button id, so the order must follow mb::IdOk (1) to mb::IdNo (7); slot 0 only
    // fills the gap. IdYes is 6 and picks str::ButtonYes.
    static const int strings[] = {0,
                                  str::ButtonOk,
                                  str::ButtonCancel,
                                  str::ButtonAbort,
                                  str::ButtonRetry,
                                  str::ButtonIgnore,
                                  str::ButtonYes,
                                  str::ButtonNo};
    return id > 0 && id <= mb::IdNo ? Resources::string(strings[id]) : QString();
}

QMessageBox::StandardButton standardFor(int id) {
    switch (id) {
    case mb::IdOk:
        return QMessageBox::Ok;
    case mb::IdCancel:
        return QMessageBox::Cancel;
    case mb::IdAbort:
        return QMessageBox::Abort;
    case mb::IdRetry:
        return QMessageBox::Retry;
    case mb::IdIgnore:
        return QMessageBox::Ignore;
    case mb::IdYes:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

int showBox(const MessageBoxRequest& request) {
    if (handler())
        return handler()(request);

    QMessageBox box(iconFor(request.style), request.caption, request.text, QMessageBox::NoButton,
                    owner().data());
    const QList<int> ids = messageBoxButtons(request.style);
    // Runs parallel to ids: buttons[i] answers ids[i].
    QList<QPushButton*> buttons;
    for (int id : ids) {
        QPushButton* b = box.addButton(standardFor(id));
        const QString text = buttonText(id);
        if (!text.isEmpty())
            b->setText(text);
        buttons << b;
    }
    // The default bits hold a position from 0: DefaultButton2 is 0x100, and shifted by 8 gives 1,
    // the second button. A position past the last button is ignored.
    const int def = static_cast<int>((request.style & mb::DefaultButtonMask) >> 8);
    if (def < buttons.size())
        box.setDefaultButton(buttons[def]);
    // Escape and the close box answer Cancel where the box has it, else the only button.
    if (ids.contains(mb::IdCancel))
        box.setEscapeButton(buttons[ids.indexOf(mb::IdCancel)]);
    else if (ids.size() == 1)
        box.setEscapeButton(buttons.front());
    box.exec();
    // The index is -1 when the clicked button is none of those added here, or there is none.
    const int pressed = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    if (pressed >= 0)
        return ids[pressed];
    return ids.contains(mb::IdCancel) ? mb::IdCancel : ids.front();
}

} // namespace

QList<int> messageBoxButtons(unsigned style) {
    switch (style & mb::ButtonMask) {
    case mb::OkCancel:
        return {mb::IdOk, mb::IdCancel};
    case mb::AbortRetryIgnore:
        return {mb::IdAbort, mb::IdRetry, mb::IdIgnore};
    case mb::YesNoCancel:
        return {mb::IdYes, mb::IdNo, mb::IdCancel};
    case mb::YesNo:
        return {mb::IdYes, mb::IdNo};
    case mb::RetryCancel:
        return {mb::IdRetry, mb::IdCancel};
    default:
        return {mb::IdOk};
    }
}

// The extra text is appended without a separator, so it must bring its own space or line break.
// YesNo (0x4) with IconQuestion (0x20) makes 0x24, which the masks split again.
int MessageBoxFromIds(unsigned captionId, unsigned textId, const QString& extra, unsigned style,
                      unsigned style2) {
    QString text = Resources::string(static_cast<int>(textId));
    if (!extra.isEmpty())
        text += extra;
    return showBox({Resources::string(static_cast<int>(captionId)), text, style | style2});
}

int MessageBoxFromText(const QString& caption, const QString& text, unsigned style) {
    return showBox({caption, text, style});
}

void setMessageBoxOwner(QWidget* w) {
    owner() = w;
}

QWidget* messageBoxOwner() {
    return owner().data();
}

// Handing back the previous handler lets a caller install one for a while and then restore the old
// one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler h) {
    MessageBoxHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

} // namespace pw
