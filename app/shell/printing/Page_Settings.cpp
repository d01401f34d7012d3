/*
 * Edits a single number, the grid step, in three stages: Init shows the stored value, Validate
 * parses the text into m_nGridStep, and Apply copies that member to the settings. Apply does not
 * read the edit, so it needs a Validate that returned true before it.
 */
#include "app/shell/printing/Page_Settings.h"

#include "platform/NumText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

void C_Page_Settings::Init() {
    C<QLineEdit>(1111)->setText(QString::number(m_settings.GridStep));
    auto* spin = C<QScrollBar>(1018);
    spin->setRange(0, 2);
    spin->setValue(1);
    QObject::connect(spin, &QScrollBar::actionTriggered, m_page, [this, spin](int action) {
        // Back to the middle of 0 to 2, so that both arrows have room for the next click.
        spin->setSliderPosition(1);
        const int step = action == QAbstractSlider::SliderSingleStepSub   ? 1
                         : action == QAbstractSlider::SliderSingleStepAdd ? -1
                                                                          : 0;
        if (step)
            C<QLineEdit>(1111)->setText(
                QString::number(std::clamp(ParseSigned(C<QLineEdit>(1111)->text()) + step, 1, 50)));
    });
    Tip(1111, 61411);
}

bool C_Page_Settings::Validate() {
    qsizetype used = 0;
    const QString text = C<QLineEdit>(1111)->text().trimmed();
    const int step = pw::parseInt(QStringView(text), &used);
    // The whole text must be the number: "12x" stops the parse early, so used differs from the
    // size and the page refuses it.
    if (used == 0 || used != text.size() || step < 1 || step > 50) {
        pw::MessageBoxFromIds(pw::str::SettingsTitle, pw::str::GridStepRange, {}, pw::mb::IconWarning);
        Refuse(1111);
        return false;
    }
    m_nGridStep = step;
    return true;
}

void C_Page_Settings::Apply() {
    m_settings.GridStep = m_nGridStep;
}
