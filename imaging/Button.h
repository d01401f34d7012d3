#pragma once

// CKV_Button: a push button that shows a colour instead of a caption. A dialog puts one in place
// of an ordinary button of its template (found by the control id, object name "c" + id); clicks
// on the colour button reach the covered button, so the dialog's handling of that id keeps
// working.

#include <QAbstractButton>
#include <QPointer>

#include <cstdint>

class CKV_Button : public QAbstractButton {
    Q_OBJECT
public:
    explicit CKV_Button(QWidget* parent = nullptr);
    ~CKV_Button() override;

    // Takes the place of the dialog item id of parent: the same geometry, above it; the covered
    // item stays with its painting switched off.
    void Replace(int id, QWidget* parent);
    // Colour values have red in the lowest byte.
    void SetColor(std::uint32_t colour);
    std::uint32_t GetColor() const { return m_colour; }
    // 1 or 2; any other style draws nothing.
    void SetStyle(int style) { m_style = style; }
    int GetStyle() const { return m_style; }
    int GetId() const { return m_id; }
    QWidget* CoveredControl() const { return m_covered; }
    // Draws the whole button at once (the drawing record of the original is not needed).
    void DrawItem(void* = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The button's picture for a state; enabled covers the button and the covered item.
    void DrawButton(QPainter& painter, bool enabled, bool pushed, bool focused) const;

private:
    QWidget* FindItem() const;

    std::uint32_t m_colour = 0;
    QPointer<QWidget> m_covered;
    QPointer<QWidget> m_parent;
    QRect m_placement;
    int m_id = -1;
    int m_width = 0;
    int m_height = 0;
    int m_style = 1;
};
