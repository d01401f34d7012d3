#pragma once

#include "app/dialogs/toolbox/Toolbox.h"

#include <QString>

class QAbstractButton;
class QComboBox;
class QPlainTextEdit;

// "Písmo": font, turn, alignment, caption place and a text, for one of three targets among the
// selected objects: text objects; with "Popisek" the captions of fields; with "Předdefinovaný
// text" the fill-mode text of text fields. Texts are written only while a single object is
// selected.
class C_ToolboxText : public C_Toolbox {
    Q_OBJECT
public:
    C_ToolboxText(QRect* place, QWidget* parent);

    QString m_strFace = QStringLiteral("Arial");
    int m_nSize = 5; // tenths of a millimetre of character cell, as the objects keep it
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    int m_nCaptionAlong = 0; // 0-2, 3 for no caption
    int m_nCaptionSide = 0;  // 0-3
    int m_nRotation = 0;     // degrees: 0, 90, 180 or 270
    QString m_strText;       // line breaks as CR, as stored
    int m_nAlign = 0;        // text-align flags: 0 left, 6 centre, 2 right

    bool IsCaptionTarget() const;
    // The radio of a caption place (side, along); 1446 for "no caption".
    static int CaptionRadio(int side, int along);

    void ApplyToSelection(int mergeKey = 0);

protected:
    void UpdateFromSelection() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Group { FontGroup, AlignGroup, CaptionGroup, RotationGroup, TargetGroup };
    void EnableGroup(Group group, bool enable);
    void ShowValues();
    void CheckOnly(std::initializer_list<int> ids, int checked);

    QComboBox* m_pFace = nullptr;
    QComboBox* m_pSize = nullptr;
    QPlainTextEdit* m_pText = nullptr;
    // Caption places are written only when they were read from the selection or chosen.
    bool m_bCaptionKnown = false;
};
