/*
 * Moves the start-up project choice between the settings and the page's controls: Init fills them
 * and wires the clicks, Apply reads them back. Enable works out which controls are live from the
 * check box and the first radio button, so it runs once after filling and again after each click
 * on them.
 */
#include "app/shell/printing/Projects_Settings.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

void C_Projects_Settings::Init() {
    C<QCheckBox>(1025)->setChecked(m_settings.OpenPrjOnStartUp);
    C<QRadioButton>(1391)->setChecked(m_settings.LastOpened);
    C<QRadioButton>(1392)->setChecked(!m_settings.LastOpened);
    C<QLineEdit>(1111)->setText(m_settings.PrjFileName);
    Enable();
    QObject::connect(C<QCheckBox>(1025), &QCheckBox::clicked, m_page, [this] { Enable(); });
    // Both buttons are set by hand, so the pair stays exclusive whatever the template groups.
    // setChecked emits no clicked signal, so the two handlers do not call each other.
    QObject::connect(C<QRadioButton>(1391), &QRadioButton::clicked, m_page, [this] {
        C<QRadioButton>(1391)->setChecked(true);
        C<QRadioButton>(1392)->setChecked(false);
        Enable();
    });
    QObject::connect(C<QRadioButton>(1392), &QRadioButton::clicked, m_page, [this] {
        C<QRadioButton>(1392)->setChecked(true);
        C<QRadioButton>(1391)->setChecked(false);
        Enable();
    });
    QObject::connect(C<QPushButton>(1393), &QPushButton::clicked, m_page, [this] {
        if (!m_hooks.chooseProject)
            return;
        const QString path = m_hooks.chooseProject(m_page, pw::Resources::string(pw::str::ChooseProject));
        // An empty answer keeps the name already in the edit.
        if (!path.isEmpty())
            C<QLineEdit>(1111)->setText(path);
    });
    Tip(1025, 61420);
    Tip(1391, 61421);
    Tip(1392, 61422);
    Tip(1111, 61423);
    Tip(1393, 61424);
}

void C_Projects_Settings::Apply() {
    m_settings.OpenPrjOnStartUp = C<QCheckBox>(1025)->isChecked();
    m_settings.LastOpened = C<QRadioButton>(1391)->isChecked();
    m_settings.PrjFileName = C<QLineEdit>(1111)->text();
}

void C_Projects_Settings::Enable() {
    const bool on = C<QCheckBox>(1025)->isChecked();
    // With the check box on and 1391 checked, the radio buttons are live but 1111 and 1393 are
    // not.
    const bool path = on && !C<QRadioButton>(1391)->isChecked();
    C(1391)->setEnabled(on);
    C(1392)->setEnabled(on);
    C(1111)->setEnabled(path);
    C(1393)->setEnabled(path);
}
