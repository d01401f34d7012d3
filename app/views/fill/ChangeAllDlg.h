#pragma once

#include <QDialog>

class QCheckBox;
struct C_ChangeAll_Sett;

// "Změnit nastavení kolonek" (template 373): which text properties of the active field the text
// fields of the page take. Every box starts unticked; OK writes the ticks into the record, Cancel
// leaves it alone.
class C_ChangeAll_Dlg : public QDialog {
    Q_OBJECT
public:
    C_ChangeAll_Dlg(QWidget* parent, C_ChangeAll_Sett* settings);
    ~C_ChangeAll_Dlg() override;

    // In the order of the record's flags: face, size, bold, italic, underline, alignment, colour.
    QCheckBox* Box(int index) const { return m_boxes[index]; }
    void accept() override;

    static constexpr int kBoxIds[7] = {1082, 1026, 1177, 1145, 1179, 1495, 1387};

private:
    C_ChangeAll_Sett* m_pSett;
    QCheckBox* m_boxes[7] = {};
};
