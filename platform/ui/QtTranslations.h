#pragma once

namespace pw {

// Qt's own texts (the file dialog's labels and buttons, the standard buttons of message boxes,
// context menus of edit boxes) in Czech, as the rest of the program. Installed once at start-up,
// before the first window; false when the translation is not installed on the machine, in which
// case Qt keeps its English texts.
bool installQtTranslations();

// The program's locale is Czech whatever the user's environment, so that what Qt formats for the
// user (the sizes, dates and file types of the file dialogs) reads as the rest of the program.
// Qt takes the system locale from the environment once, so the first half runs before the
// QApplication is made and the second half right after it.
void beginCzechLocale();
// The environment goes back to what it was (programs the program starts keep the user's
// locale), and the C library keeps the "C" number format: numbers the program writes or reads
// through it never take a decimal comma.
void endCzechLocale();

} // namespace pw
