/*
 * Shows a tip, steps to the next on request and stores the start-up option on OK. m_tips does its
 * file work in the initialiser list, so a text is ready when the constructor fills the label. The
 * area with the bulb and heading has no class of its own: an event filter paints it.
 */
#include "app/shell/dialogs/TipDlg.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

C_TipDlg::C_TipDlg(pw::Registry& profile, QWidget* parent, const QString& tipsPath)
    : pw::TemplateDialog(pw::dlg::Tip, parent), m_tips(profile, tipsPath), m_area(control<QWidget>(1000)),
      m_tip(control<QLabel>(1004)), m_startup(control<QCheckBox>(1001)), m_next(control<QPushButton>(1002)) {
    m_tip->setText(m_tips.tip());
    // Fixed colours let the label blend into the white area under any desktop theme.
    QPalette white = m_tip->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_tip->setPalette(white);
    m_tip->setAutoFillBackground(true);
    m_startup->setChecked(m_tips.showAtStartup());
    // Without an open file or a single tip line there is nothing to step to.
    m_next->setEnabled(m_tips.isOpen() && m_tips.hasTip());
    m_area->installEventFilter(this);
    connect(m_next, &QPushButton::clicked, this, [this] { OnNextTip(); });
}

void C_TipDlg::ShowAtStartup(pw::Registry& profile, QWidget* parent) {
    C_TipDlg dlg(profile, parent);
    // Modal to the main window only, as a Windows dialog disables just its owner: the splash,
    // which may still lie above it, takes its click.
    if (parent)
        dlg.setWindowModality(Qt::WindowModal);
    // The option is known only once the dialog, and with it the TipFile, has been constructed.
    if (dlg.tips().showAtStartup())
        dlg.DoModal();
}

void C_TipDlg::OnNextTip() {
    m_tips.nextTip();
    m_tip->setText(m_tips.tip());
}

void C_TipDlg::OnOK() {
    // The box's state has to reach m_tips first, because storeStartupOption writes what m_tips
    // holds.
    m_tips.setShowAtStartup(m_startup->isChecked());
    m_tips.storeStartupOption();
    accept();
}

bool C_TipDlg::eventFilter(QObject* watched, QEvent* event) {
    // The white area is painted before the frame draws its border over it.
    if (watched == m_area && event->type() == QEvent::Paint)
        paintTipArea(m_area);
    return pw::TemplateDialog::eventFilter(watched, event);
}

void C_TipDlg::paintTipArea(QWidget* area) {
    QPainter p(area);
    p.fillRect(area->rect(), Qt::white);
    const QImage bulb = pw::Resources::bitmap(pw::bmp::Tip);
    p.drawImage(0, 0, bulb);
    QFont heading = font();
    heading.setBold(true);
    // A font sized in pixels reports -1 here and keeps its size.
    if (heading.pointSizeF() > 0)
        heading.setPointSizeF(heading.pointSizeF() * 1.5);
    p.setFont(heading);
    p.setPen(Qt::black);
    // The heading starts one average character to the right of the bulb and is centred on the
    // bulb's height.
    const int x = bulb.width() + QFontMetrics(heading).averageCharWidth();
    p.drawText(QRect(x, 0, area->width() - x, qMax(bulb.height(), 1)),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               pw::Resources::string(pw::str::TipHeading));
}
