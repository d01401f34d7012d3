/*
 * Scrolls a list of credit lines up through an off-screen image, one pixel per tick. Each tick
 * takes a new line when one is due, shifts the image up a row and has paint() draw the current
 * line again one row higher, so it grows out of the bottom edge. Lines that have gone by survive
 * only as pixels. A picture holds up the line count until it is fully in, and one that cannot be
 * loaded ends the scrolling for good.
 */
#include "app/shell/dialogs/AboutCredits.h"

#include "platform/Font.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <cstring>

namespace {

// A font whose character cell (ascent + descent) is the given number of pixels, as the credits
// give their sizes.
QFont cellFont(const char* face, int cellPixels, QFont::Weight weight, bool underline) {
    // The face is measured at 100 pixels and scaled from there: if its cell is 115, a wanted cell
    // of 15 gives 1500 / 115, rounded to 13. The result is at least 1, as Qt refuses a pixel size
    // of 0.
    QFont f(pw::Font::substitutedFace(QString::fromLatin1(face)));
    f.setPixelSize(100);
    const qreal cell = QFontMetricsF(f).ascent() + QFontMetricsF(f).descent();
    f.setPixelSize(qMax(1, int(std::lround(100.0 * cellPixels / (cell > 0 ? cell : 100.0)))));
    f.setWeight(weight);
    f.setUnderline(underline);
    return f;
}

QImage resourcePicture(const QString& name) {
    bool ok = false;
    const int id = name.toInt(&ok);
    // A name that is not a number gives a null image, which paint() takes as a failed load.
    return ok ? pw::Resources::bitmap(id) : QImage();
}

} // namespace

// The image is at least 1 by 1, since an empty size would make a null image that cannot be painted
// on.
AboutCredits::AboutCredits(QSize area, QStringList lines, PictureLoader loader)
    : m_lines(std::move(lines)), m_loader(loader ? std::move(loader) : PictureLoader(resourcePicture)),
      m_image(area.expandedTo(QSize(1, 1)), QImage::Format_RGB32),
      m_face(QApplication::palette().color(QPalette::Button)) {
    m_image.fill(m_face);
}

AboutCredits::Look AboutCredits::lookOf(QChar format) {
    switch (format.unicode()) {
    case '\t':
        return {cellFont("Arial CE", 15, QFont::Bold, true), Qt::black, 15};
    case '\n':
        return {cellFont("Times New Roman CE", 21, QFont::Bold, true), Qt::black, 21};
    case '\r':
        return {cellFont("Arial CE", 19, QFont::Bold, false), QColor(255, 255, 0), 19};
    default:
        return {cellFont("Arial CE", 15, QFont::Thin, false), Qt::black, 15};
    }
}

bool AboutCredits::tick() {
    if (m_stopped)
        return false;
    if (!m_pictureShowing && !m_lines.isEmpty()) {
        // The count runs from 1 up to the line height, so a 15-pixel line gives way on the 15th
        // tick after it was taken, when all its rows are in.
        const int remainder = m_counter % m_lineHeight;
        ++m_counter;
        if (remainder == 0) {
            m_counter = 1;
            m_current = m_lines.at(m_index);
            m_index = (m_index + 1) % int(m_lines.size());
            m_scrolled = 0;
        }
    }
    // Scroll the area up by one pixel; the new bottom row is filled by the paint below.
    const qsizetype rowBytes = m_image.bytesPerLine();
    uchar* bits = m_image.bits();
    // Source and target overlap, which memcpy does not allow. The bottom row keeps its old pixels
    // until paint() fills it.
    std::memmove(bits, bits + rowBytes, size_t(rowBytes * (m_image.height() - 1)));
    ++m_scrolled;
    paint();
    return !m_stopped;
}

void AboutCredits::paint() {
    const int w = m_image.width();
    const int h = m_image.height();
    QString text;
    const Look* look = nullptr;
    Look textLook;
    if (!m_current.isEmpty()) {
        const QChar format = m_current.back();
        text = m_current.chopped(1);
        if (format == QLatin1Char('\b')) {
            if (!m_pictureShowing) {
                m_picture = m_loader(text);
                if (m_picture.isNull()) {
                    m_stopped = true;
                    m_failed = text;
                    return;
                }
                m_pictureShowing = true;
            }
        } else {
            textLook = lookOf(format);
            // Blank lines and pictures leave this height alone, so a blank after a 21-pixel title
            // is also 21 rows high.
            m_lineHeight = textLook.height;
            look = &textLook;
        }
    }

    QPainter p(&m_image);
    if (m_firstPaint) {
        p.fillRect(0, 0, w, h, m_face);
        m_firstPaint = false;
    } else {
        p.fillRect(0, h - 1, w, 1, m_face);
    }
    const int top = h - m_scrolled;
    if (look) {
        p.setFont(look->font);
        p.setPen(look->color);
        p.drawText(QRect(0, top, w, look->height), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   text);
    } else if (m_pictureShowing) {
        const int rows = qMin(m_scrolled, m_picture.height());
        p.drawImage(QPoint((w - m_picture.width()) / 2, top), m_picture,
                    QRect(0, 0, m_picture.width(), rows));
        // A picture of 60 rows is dropped on its 61st tick. Emptying m_current keeps it from being
        // loaded again, and the restarted count leaves a gap of one line height before the next
        // line.
        if (m_scrolled > m_picture.height()) {
            m_picture = QImage();
            m_pictureShowing = false;
            m_scrolled = 0;
            m_current.clear();
            m_counter = 1;
        }
    }
}

// A line that is not empty needs its closing character, or its last letter is lost. The four
// blanks at the end keep the height of the text before them, 15, and so part the end from the
// restart by 60 rows.
QStringList AboutCredits::defaultLines() {
    // 37 lines; the last character of each gives its look (see the class comment).
    return {
        QStringLiteral("Pagewright\n"),
        QStringLiteral(""),
        QStringLiteral("Formuláře pro předtištěný papír\t"),
        QStringLiteral("verze 2.12*"),
        QStringLiteral(""),
        QStringLiteral("102\b"),
        QStringLiteral(""),
        QStringLiteral("Vývoj\r"),
        QStringLiteral("Návrh a vyplňování formulářů*"),
        QStringLiteral("Vzorce a funkce*"),
        QStringLiteral("Obrázky a čárové kódy*"),
        QStringLiteral("Tisk a kalibrace tiskáren*"),
        QStringLiteral("Projekty*"),
        QStringLiteral(""),
        QStringLiteral("Testování\r"),
        QStringLiteral("Zkušební formuláře*"),
        QStringLiteral("Tiskové zkoušky*"),
        QStringLiteral(""),
        QStringLiteral("Dokumentace\r"),
        QStringLiteral("Nápověda*"),
        QStringLiteral("Tipy dne*"),
        QStringLiteral(""),
        QStringLiteral("Poděkování\t"),
        QStringLiteral("Všem uživatelům,*"),
        QStringLiteral("kteří nám posílali své formuláře*"),
        QStringLiteral("a připomínky.*"),
        QStringLiteral(""),
        QStringLiteral("Vydává\r"),
        QStringLiteral("Korvalent*"),
        QStringLiteral(""),
        QStringLiteral("Copyright\t"),
        QStringLiteral("© Korvalent*"),
        QStringLiteral("Všechna práva vyhrazena.*"),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
    };
}
