#pragma once

#include "app/model/settings/ObjectSettingsPage.h"

#include <QString>
#include <QStringList>

// The page "Text": a text in one font with its turn and colour; for a field's caption also the
// caption's place around the box. A text object fills it with its text and font and keeps its
// alignment in m_nCaptionAlign; a field's caption part fills the caption and sets m_bCaption.
class C_LegendSettingsDlg : public C_ObjectSettingsPage {
public:
    C_LegendSettingsDlg() : C_ObjectSettingsPage(IDD_LEGEND_SETTINGS, 2) {}

    // A caption page offered by another object makes this one a caption page too; the values
    // stay those of the first object.
    void MergeWith(C_ObjectSettingsPage& other) override;

    // The turn index of the page and the rotation of a font (tenths of a degree): 0 is 0,
    // 1 is 1800, 2 is 900, 3 is 2700; anything else counts as 0.
    static int RotationFromIndex(int index);
    static int IndexFromRotation(int rotation);

    // The texts of the size list: 1, 1.5, 2, ... 9, 9.5, 10, 11 ... 40 (millimetres).
    static QStringList SizeListEntries();
    // The entry the list selects for a size in tenths of a millimetre, or -1 when it holds none.
    static int SizeListIndex(int size);
    // The size (tenths) that an entry of the list gives.
    static int SizeFromEntry(const QString& entry);

    QString m_strFace;
    int m_nSize = 0; // tenths of a millimetre
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    int m_nRotation = 0;
    int m_nCaptionSide = 0;  // 0 top, 1 left, 2 right, 3 bottom
    int m_nCaptionAlign = 0; // 0 start, 1 end, 2 centre, 3 no caption; a text's alignment
    COLORREF m_crColor = 0;
    QString m_strText;
    bool m_bCaption = false;

    bool m_bFontChanged = false;
    bool m_bPlaceChanged = false; // the turn or the caption's place
    // Which of the two the user changed; each is applied only where it means something (the
    // caption's place never to a text object). A page that sets only m_bPlaceChanged means both.
    bool m_bTurnChanged = false;
    bool m_bCaptionPlaceChanged = false;
    bool TurnChanged() const { return m_bTurnChanged || (m_bPlaceChanged && !m_bCaptionPlaceChanged); }
    bool CaptionPlaceChanged() const {
        return m_bCaptionPlaceChanged || (m_bPlaceChanged && !m_bTurnChanged);
    }
    bool m_bColorChanged = false;
    bool m_bTextChanged = false;
};
