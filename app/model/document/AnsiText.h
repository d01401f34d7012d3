#pragma once

#include "platform/Cp1250.h"

#include <QByteArray>
#include <QString>

// The text in Windows-1250 for the exchange formats that keep single bytes (the symbol text of a
// two-dimensional barcode, version-1.x forms): a character that has no byte becomes '?' instead
// of losing the whole text, and lossy (when given) is set so that a writer can refuse the text.
inline QByteArray ToAnsiText(const QString& text, bool* lossy = nullptr) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = pw::cp1250FromChar(c);
        if (b < 0 && lossy)
            *lossy = true;
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}
