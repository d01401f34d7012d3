#pragma once

#include "app/dialogs/toolbox/Toolbox.h"

#include <QSize>
#include <QString>

class C_LineListBox;
class C_SizeListBox;
class QCheckBox;
class QLineEdit;
class QScrollBar;

// "Ohraničení": pen style and line width of the selected shapes and the rounded corners of the
// selected boxes and fields. Every change writes all four values into every fitting object.
class C_ToolboxLines : public C_Toolbox {
    Q_OBJECT
public:
    C_ToolboxLines(QRect* place, QWidget* parent);

    QSize m_sizeRadius{0, 0};
    int m_nStyle = 0;
    int m_nWidth = 0; // as the object stores it: negative for a hidden line
    bool m_bRounded = false;
    bool m_bSameRadius = false; // the two radius edits are coupled; never read from an object

    void ApplyToSelection(int mergeKey = 0);

protected:
    void UpdateFromSelection() override;

private:
    void ShowValues();
    void EnableRadius();
    void OnRadiusTyped(bool horizontal, const QString& text);
    void SetRadius(bool horizontal, int value, int mergeKey);

    C_LineListBox* m_pStyle = nullptr;
    C_SizeListBox* m_pWidth = nullptr;
    QCheckBox* m_pRounded = nullptr;
    QCheckBox* m_pSame = nullptr;
    QLineEdit* m_pRadiusX = nullptr;
    QLineEdit* m_pRadiusY = nullptr;
    QScrollBar* m_pSpinX = nullptr;
    QScrollBar* m_pSpinY = nullptr;
};
