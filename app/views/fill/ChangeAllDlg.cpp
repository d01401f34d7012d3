/*
 * Builds a dialog from template 373, finds its seven check boxes and two buttons by id, and copies
 * the ticks into the caller's record when the dialog is accepted. The record is borrowed, so it
 * must outlive the dialog.
 */
#include "app/views/fill/ChangeAllDlg.h"

#include "app/model/objects/FontParams.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QCheckBox>
#include <QPushButton>

C_ChangeAll_Dlg::C_ChangeAll_Dlg(QWidget* parent, C_ChangeAll_Sett* settings)
    : QDialog(parent), m_pSett(settings) {
    QWidget* t = pw::Resources::loadDialog(373, this);
    if (!t)
        throw pw::MissingControl(QStringLiteral("373"), 0);
    setWindowTitle(t->windowTitle());
    setFixedSize(t->size());
    for (int i = 0; i < 7; ++i) {
        m_boxes[i] = pw::control<QCheckBox>(t, kBoxIds[i]);
        m_boxes[i]->setChecked(false);
    }
    auto* ok = pw::control<QPushButton>(t, 1);
    ok->setDefault(true);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(pw::control<QPushButton>(t, 2), &QAbstractButton::clicked, this, &QDialog::reject);
}

C_ChangeAll_Dlg::~C_ChangeAll_Dlg() = default;

void C_ChangeAll_Dlg::accept() {
    // Box indexes follow kBoxIds, so reordering that table changes which flag each tick sets:
    // index 5 is alignment and 6 is colour. With a null record the dialog simply closes.
    if (m_pSett) {
        m_pSett->m_bFace = m_boxes[0]->isChecked();
        m_pSett->m_bSize = m_boxes[1]->isChecked();
        m_pSett->m_bBold = m_boxes[2]->isChecked();
        m_pSett->m_bItalic = m_boxes[3]->isChecked();
        m_pSett->m_bUnderline = m_boxes[4]->isChecked();
        m_pSett->m_bAlignment = m_boxes[5]->isChecked();
        m_pSett->m_bColor = m_boxes[6]->isChecked();
    }
    QDialog::accept();
}
