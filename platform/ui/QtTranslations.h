#pragma once

namespace pw {

// Qt's own texts (the file dialog's labels and buttons, the standard buttons of message boxes,
// context menus of edit boxes) in Czech, as the rest of the program. Installed once at start-up,
// before the first window; false when the translation is not installed on the machine, in which
// case Qt keeps its English texts.
bool installQtTranslations();

} // namespace pw
