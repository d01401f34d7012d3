#pragma once

#include <QIcon>
#include <QString>

namespace pwupdate {

// The updater's string table, read once from its bundled strings.txt. An id the table lacks
// answers an empty text.
QString string(int id);
bool hasString(int id);

// One of the updater's bundled icons by id; a null icon when it has none.
QIcon icon(int id);

} // namespace pwupdate
