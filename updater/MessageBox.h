#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace pwupdate {

// The updater's message boxes: an OK box with the program's name as its caption. Tests set a
// hook that sees each message instead of a box; it answers the button (1 for OK).
using MessageHook = std::function<int(QWidget* parent, const QString& caption, const QString& text)>;

// An empty hook brings the real box back.
void setMessageHook(MessageHook hook);

// Shows text and answers 1 (OK) when the box is closed.
int messageBox(QWidget* parent, const QString& text);

} // namespace pwupdate
