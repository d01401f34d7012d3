#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>

class C_FormFillView;
class FONT_PARAMS;

// The font-face list of the fill toolbar (toolbar 113, in place of button 57696): sorted, no
// typing. Picking a face gives it to the active text field of the active fill view.
class C_FontComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit C_FontComboBox(QWidget* parent = nullptr);
};

// The font-size list (in place of button 32946): 1, 1.5, ... 9.5, 10, 11, ... 40 points.
class C_FontSizeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit C_FontSizeComboBox(QWidget* parent = nullptr);
    // The entry's text of a size in tenths of a point; empty for a size the list does not hold.
    static QString SizeText(int tenths);
    // The size an entry's text gives, in tenths of a point (the number times ten, truncated).
    static int TenthsFromText(const QString& text);
};

// The two lists of the fill toolbar and what they do. The shell puts the widgets into toolbar 113
// (200 and 60 pixels wide) and tells it which fill view is active; the fill view's activations
// update them through UpdateFromFontParams.
class C_FillToolbarCombos {
public:
    // fonts: the screen-font list of the program; activeView answers the active form window's fill
    // view, or null when the active view is of the other mode.
    // Without a parent the lists belong to this object; with one, to the parent (the toolbar), and
    // this object must then live as long as the parent.
    C_FillToolbarCombos(const QStringList& fonts, std::function<C_FormFillView*()> activeView,
                        QWidget* parent = nullptr);
    ~C_FillToolbarCombos();
    C_FillToolbarCombos(const C_FillToolbarCombos&) = delete;
    C_FillToolbarCombos& operator=(const C_FillToolbarCombos&) = delete;

    C_FontComboBox* FontCombo() const { return m_pFont; }
    C_FontSizeComboBox* SizeCombo() const { return m_pSize; }
    // The screen fonts; the face list holds them and the faces forms name, none selected.
    void SetFonts(const QStringList& fonts);
    // Selects the face (exact, any case) and the size of the active text field; a face the list
    // lacks is added to it, a size it lacks shows no selection. Null (no text field active)
    // leaves both lists without a selection.
    void UpdateFromFontParams(const FONT_PARAMS* params);
    // The enabled state of both lists (the fill view's update of 57696 and 32946).
    void Enable(bool enable);

private:
    bool m_bOwned;
    C_FontComboBox* m_pFont;
    C_FontSizeComboBox* m_pSize;
    QStringList m_installed;
    std::function<C_FormFillView*()> m_activeView;
};
