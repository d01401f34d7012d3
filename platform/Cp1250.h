#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace pw {

// Windows-1250, the code page of every byte string the program reads or writes (form files,
// version-1.x files, project files, binary settings). The five bytes that the code page leaves
// unassigned (0x81, 0x83, 0x88, 0x90, 0x98) decode to the C1 control of the same value, so that
// every byte string survives a decode and encode unchanged.

// The character of one byte.
QChar cp1250ToChar(uchar byte);

// The byte of one character, or -1 when Windows-1250 cannot hold it.
int cp1250FromChar(QChar c);

QString fromCp1250(QByteArrayView bytes);

// True when every character of the text has a byte in Windows-1250.
bool canEncodeCp1250(const QString& text);

// The text's bytes. Characters that have no byte are never replaced silently: the result is empty
// and ok is false, and the positions (UTF-16 indexes) of those characters go to unencodable.
QByteArray toCp1250(const QString& text, bool* ok = nullptr, QList<qsizetype>* unencodable = nullptr);

// The byte value of a character as the original program compared and counted characters:
// its Windows-1250 byte, or -1 when it has none.
inline int cp1250Value(QChar c) {
    return cp1250FromChar(c);
}

} // namespace pw
