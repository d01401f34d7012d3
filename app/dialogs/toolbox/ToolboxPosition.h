#pragma once

#include "app/dialogs/toolbox/Toolbox.h"

#include <QString>

class QLineEdit;

// "Umístění objektu": the left edge, bottom edge, width and height of the selection in
// millimetres. A value applies when its edit is finished (Enter or leaving the edit): the
// selected objects are moved and scaled together so that the selection takes the new rectangle.
class C_ToolboxPosition : public C_Toolbox {
    Q_OBJECT
public:
    C_ToolboxPosition(QRect* place, QWidget* parent);

    // Tenths of a millimetre shown as millimetres with up to five significant digits and a
    // trailing 0: 120 is "12.0", 125 is "12.50".
    static QString FormatValue(int tenths);
    // Six significant digits, then the integer part.
    static int RoundScaled(double value);

    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nLeft = 0;
    int m_nBottom = 0;

    void ApplyToSelection();

protected:
    void UpdateFromSelection() override;

private:
    void ShowValues();
    void OnEditFinished(int id);
    int* Member(int id);

    QLineEdit* m_pLeft = nullptr;
    QLineEdit* m_pBottom = nullptr;
    QLineEdit* m_pWidth = nullptr;
    QLineEdit* m_pHeight = nullptr;
    bool m_bWarning = false;
};
