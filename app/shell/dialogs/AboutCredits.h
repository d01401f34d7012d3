#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// The credits of the about box: a list of lines that scroll up through an area one pixel per tick.
// Each line ends in one character that gives its look, and that character is not drawn:
//   '\b'  the text names a picture of the resource library, shown centred; no new line is taken
//         until it has scrolled in completely
//   '\t'  heading: sans serif, 15 pixels, bold, underlined, black
//   '\n'  title: serif, 21 pixels, bold, underlined, black
//   '\r'  group: sans serif, 19 pixels, bold, yellow
//   other normal text: sans serif, 15 pixels, thin, black
// An empty line is a blank spacer. A new line is taken every line-height ticks; after the last
// line the list starts again. The area is kept as an image, so painting only shows it.
class AboutCredits {
public:
    // The picture of a picture line by its name; a null image when there is none.
    using PictureLoader = std::function<QImage(const QString& name)>;

    explicit AboutCredits(QSize area, QStringList lines = defaultLines(), PictureLoader loader = {});

    // One tick of the scrolling timer. Answers false once the credits have stopped because a
    // picture could not be loaded (failedPicture() names it); a stopped list no longer changes.
    bool tick();

    const QImage& image() const { return m_image; }
    bool stopped() const { return m_stopped; }
    QString failedPicture() const { return m_failed; }
    QString currentLine() const { return m_current; }
    int nextLineIndex() const { return m_index; }
    int lineHeight() const { return m_lineHeight; }
    int scrolled() const { return m_scrolled; }
    bool pictureShowing() const { return m_pictureShowing; }

    // The program's 37 lines.
    static QStringList defaultLines();
    // The look of a text line by its last character: font, colour and line height.
    struct Look {
        QFont font;
        QColor color;
        int height;
    };
    static Look lookOf(QChar format);

private:
    void paint();

    QStringList m_lines;
    PictureLoader m_loader;
    QImage m_image;
    QColor m_face;
    QString m_current;
    QImage m_picture;
    QString m_failed;
    int m_index = 0;
    int m_counter = 1;
    int m_lineHeight = 15;
    int m_scrolled = 0;
    bool m_firstPaint = true;
    bool m_pictureShowing = false;
    bool m_stopped = false;
};
