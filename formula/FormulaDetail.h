#pragma once

// Internals shared by the engine's source files.

#include <QDateTime>

namespace kvp::detail {

// The clock that TODAY, TIME and the random seeding read (kvp::setClock).
QDateTime currentDateTime();

} // namespace kvp::detail
