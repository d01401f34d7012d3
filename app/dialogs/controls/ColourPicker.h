#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class CColourPopup;

// Colour values keep red in the lowest byte, as the model stores them. The popup's default entry
// "Automatická" stands for kAutomaticColour; callers turn it into black or white before it
// reaches an object.
using ColourRef = std::uint32_t;
constexpr ColourRef kAutomaticColour = 0xFF000000;

// A small push button of a dialog that drops down a palette of 40 named colours with
// "Automatická" above and "Další barvy..." below. The picker keeps the chosen colour; dialogs act
// on colourChosen and read GetColour.
class CColourPicker : public QPushButton {
    Q_OBJECT
public:
    explicit CColourPicker(QWidget* parent = nullptr);
    ~CColourPicker() override;

    ColourRef GetColour() const { return m_crColour; }
    // Stores the colour; the button keeps its own look.
    void SetColour(ColourRef colour) { m_crColour = colour; }
    bool IsActive() const { return m_bActive; }
    // Empty text removes the entry from the popup.
    void SetDefaultText(const QString& text) { m_strDefaultText = text; }
    void SetCustomText(const QString& text) { m_strCustomText = text; }
    // The open popup, nullptr while none is open.
    CColourPopup* Popup() const { return m_pPopup; }

    // "Další barvy...": the common colour dialog, replaceable in tests. It answers the chosen
    // colour, or nothing when the user cancels.
    using ColourDialog = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;
    static ColourDialog SetColourDialog(ColourDialog dialog);
    static std::optional<QColor> RunColourDialog(const QColor& initial, QWidget* parent);

    static QColor ToQColor(ColourRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
    static ColourRef FromQColor(const QColor& c) {
        return ColourRef(c.red()) | (ColourRef(c.green()) << 8) | (ColourRef(c.blue()) << 16);
    }

signals:
    void droppedDown(ColourRef colour);
    void hotChanged(ColourRef colour);
    void closed(ColourRef colour);
    void colourChosen(ColourRef colour);
    void colourCancelled(ColourRef colour);

private:
    friend class CColourPopup;
    void OpenPopup();
    void OnPopupHot(ColourRef colour);
    void OnPopupEnded(bool chosen, ColourRef colour);

    bool m_bActive = false;
    ColourRef m_crColour;
    QString m_strDefaultText;
    QString m_strCustomText;
    QPointer<CColourPopup> m_pPopup;
};

// The palette window of a picker. Cells 0 to 39 are colours (8 columns, 5 rows), -3 the default
// entry, -2 the custom entry, -1 none.
class CColourPopup : public QWidget {
    Q_OBJECT
public:
    enum : int { kNone = -1, kCustom = -2, kDefault = -3, kColours = 40, kColumns = 8, kRows = 5 };

    CColourPopup(QPoint pos, ColourRef colour, CColourPicker* picker, const QString& defaultText,
                 const QString& customText, int pickerHeight);
    ~CColourPopup() override;

    static ColourRef ColourAt(int index);
    static QString NameAt(int index);

    int CurrentSel() const { return m_nCurrentSel; }
    int ChosenSel() const { return m_nChosenColourSel; }
    ColourRef CurrentColour() const { return m_crColour; }
    bool HasDefault() const { return !m_strDefaultText.isEmpty(); }
    bool HasCustom() const { return !m_strCustomText.isEmpty(); }
    // The client rectangle of a cell (empty for kNone or a missing entry).
    QRect CellRect(int index) const;
    // The cell under a client point, kNone when there is none.
    int CellAt(QPoint point) const;
    void ChangeSelection(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Layout(QPoint pos, int pickerHeight);
    int FindCell(ColourRef colour) const;
    void DrawCell(QPainter& p, int index);
    void EndSelection(bool chosen);

    int m_nBoxSize = 18;
    int m_nMargin = 2;
    int m_nCurrentSel = kNone;
    int m_nChosenColourSel = kNone;
    QString m_strDefaultText;
    QString m_strCustomText;
    QRect m_rcDefaultText;
    QRect m_rcCustomText;
    ColourRef m_crInitialColour;
    ColourRef m_crColour;
    QPointer<CColourPicker> m_pParent;
    bool m_bEnded = false;
};
