/*
 * Fills the undo and auto-save controls from the settings and reads them back on Apply; each
 * number edit is enabled only while its check box is on.
 */
#include "app/shell/printing/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

void C_Settings::Init() {
    C<QComboBox>(1065)->addItem(QStringLiteral("milimetry"));
    C<QComboBox>(1065)->setCurrentIndex(0);
    C<QLineEdit>(1062)->setText(QString::number(m_settings.UndoRedoSteps));
    C<QLineEdit>(1064)->setText(QString::number(m_settings.AutoSaveMin));
    C<QCheckBox>(1025)->setChecked(m_settings.UndoRedo);
    C<QCheckBox>(1063)->setChecked(m_settings.AutoSave);
    // setChecked emits no clicked signal, so the first enabled state has to be set here.
    C(1062)->setEnabled(m_settings.UndoRedo);
    C(1064)->setEnabled(m_settings.AutoSave);
    QObject::connect(C<QCheckBox>(1025), &QCheckBox::clicked, m_page,
                     [this](bool on) { C(1062)->setEnabled(on); });
    QObject::connect(C<QCheckBox>(1063), &QCheckBox::clicked, m_page,
                     [this](bool on) { C(1064)->setEnabled(on); });
    Tip(1025, 61406);
    Tip(1063, 61407);
    Tip(1062, 61408);
    Tip(1064, 61409);
    Tip(1065, 61410);
}

void C_Settings::Apply() {
    m_settings.UndoRedo = C<QCheckBox>(1025)->isChecked();
    m_settings.AutoSave = C<QCheckBox>(1063)->isChecked();
    // The undo history and the auto-save timer keep these within their own limits.
    m_settings.UndoRedoSteps = ParseSigned(C<QLineEdit>(1062)->text());
    // Read even when the edit is disabled, so an interval typed before auto-save was switched off
    // is kept.
    m_settings.AutoSaveMin = ParseSigned(C<QLineEdit>(1064)->text());
}
