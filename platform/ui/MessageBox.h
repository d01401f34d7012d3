#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace pw {

// Message-box styles and answers with the values the program's callers compare.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconWarning = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefaultButton2 = 0x100;
constexpr unsigned DefaultButton3 = 0x200;
constexpr unsigned DefaultButtonMask = 0xF00;

constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdAbort = 3;
constexpr int IdRetry = 4;
constexpr int IdIgnore = 5;
constexpr int IdYes = 6;
constexpr int IdNo = 7;
} // namespace mb

// What one message box shows: caption and text as they appear, and the combined style.
struct MessageBoxRequest {
    QString caption;
    QString text;
    unsigned style = 0;
};

// The program's message box: caption and text are string ids of the resource library, a
// non-empty extra text is appended to the text, the style is the two styles combined bit by bit.
// The box is owned by the main window (setMessageBoxOwner) while there is one. Answers the id of
// the button pressed; closing the box without a button answers Cancel where the box has one,
// else the only button's id.
int MessageBoxFromIds(unsigned captionId, unsigned textId, const QString& extra = {}, unsigned style = mb::Ok,
                      unsigned style2 = 0);
// The same box with texts given directly (texts that are not in the string table).
int MessageBoxFromText(const QString& caption, const QString& text, unsigned style = mb::Ok);

void setMessageBoxOwner(QWidget* owner);
QWidget* messageBoxOwner();

// Tests (and the program's non-interactive runs) answer boxes without showing them: while a
// handler is set, every box goes to it and its answer is returned. Returns the previous handler.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// The button ids a style offers, in the order they are shown.
QList<int> messageBoxButtons(unsigned style);

} // namespace pw
