#pragma once

#include "app/dialogs/settings/SettingsPageWidget.h"

class C_FColumnSettingsDlg;
class QLineEdit;
class QPainter;
class QScrollBar;

// "Formátovaná": the comb of a formatted field. The preview shows ten cells at a time with their
// numbers, the separators at their boundaries and the fixed characters; a click picks the
// current boundary (marked by a green triangle), a double click opens a one-character editor over
// a cell, and the scroll bar moves the window over longer combs.
class FColumnPageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 10;

    FColumnPageWidget(C_FColumnSettingsDlg& page, QWidget* parent);
    void OnOK() override;

    // The current boundary, counted from the comb's left edge (0) to its right edge (cells).
    int CurrentBoundary() const { return m_nCurrent + m_nFirst; }
    int FirstShown() const { return m_nFirst; }
    bool IsEditOpen() const { return m_bEditOpen; }
    // The strip of cells in the preview frame's pixels, and one cell's width.
    QRect StripRect() const;
    int CellWidth() const;
    // Picks the boundary nearest to a point of the preview frame, or opens the editor over the
    // cell under it; what a click and a double click do.
    void ChooseBoundaryAt(QPoint framePoint);
    void EditCellAt(QPoint framePoint);

    void UpdateControls();
    void DrawPreview(QPainter& p, const QRect& area) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCellCountEdited(const QString& text);
    void SetKind(int kind);
    void FormatAll();
    void CloseEditor();
    void Scroll(int position);
    void SetScrollRange();

    C_FColumnSettingsDlg& m_data;
    QLineEdit* m_pCount = nullptr;
    QLineEdit* m_pEditor = nullptr;
    QScrollBar* m_pScroll = nullptr;
    QWidget* m_pFrame = nullptr;
    int m_nFirst = 0;
    int m_nCurrent = 1;
    bool m_bEditOpen = false;
};
