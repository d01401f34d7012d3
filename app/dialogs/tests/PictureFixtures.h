#pragma once

// Small BMP files of known pixels for the picture dialogs' tests.

#include <QByteArray>
#include <QRgb>

#include <functional>

namespace picture_fixtures {

inline void Put32(QByteArray& a, quint32 v) {
    for (int i = 0; i < 4; ++i)
        a.append(char((v >> (8 * i)) & 0xFF));
}

// A 24-bit BMP whose pixel (x, y), y counted from the top, has the colour colour(x, y); bytes of
// padding make the file as long as padTo.
inline QByteArray Bmp(int w, int h, const std::function<QRgb(int x, int y)>& colour, int padTo = 0) {
    const int row = (w * 3 + 3) & ~3;
    QByteArray a("BM");
    Put32(a, quint32(54 + row * h));
    Put32(a, 0);
    Put32(a, 54);
    Put32(a, 40);
    Put32(a, quint32(w));
    Put32(a, quint32(h));
    a.append("\x01\x00\x18\x00", 4);
    Put32(a, 0);
    Put32(a, quint32(row * h));
    Put32(a, 2835);
    Put32(a, 2835);
    Put32(a, 0);
    Put32(a, 0);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray line;
        for (int x = 0; x < w; ++x) {
            const QRgb c = colour(x, y);
            line.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        }
        line.resize(row, '\0');
        a += line;
    }
    if (a.size() < padTo)
        a.resize(padTo, '\0');
    return a;
}

// A 24-bit BMP of one colour.
inline QByteArray SolidBmp(int w, int h, QRgb colour, int padTo = 0) {
    return Bmp(
        w, h, [colour](int, int) { return colour; }, padTo);
}

} // namespace picture_fixtures
