/*
 * Runs the scrolling credits inside a dialog: a timer advances the AboutCredits image and asks for
 * a repaint, and the event filter on the area copies that image to the screen.
 */
#include "app/shell/dialogs/AboutDlg.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

namespace {
constexpr int kPictureControl = 1366;
// This makes 25 pixels a second, so a 15-pixel line takes 0.6 seconds to come in.
constexpr int kTickMs = 40;
} // namespace

C_AboutDlg::C_AboutDlg(QWidget* parent, QStringList credits)
    : pw::TemplateDialog(pw::dlg::About, parent), m_area(control<QWidget>(1365)) {
    control<QLabel>(kPictureControl)->setPixmap(QPixmap::fromImage(pw::Resources::bitmap(pw::bmp::About)));
    m_credits = std::make_unique<AboutCredits>(m_area->contentsRect().size(), std::move(credits));
    m_area->installEventFilter(this);
    m_timer.start(kTickMs, this);
}

C_AboutDlg::~C_AboutDlg() = default;

void C_AboutDlg::OnTimer() {
    if (!m_credits->tick()) {
        // Stopped before the box opens, because every further tick would answer false again and
        // open another one.
        m_timer.stop();
        QString text = pw::Resources::string(pw::str::CreditsNoBitmap);
        text.replace(QStringLiteral("%s"), m_credits->failedPicture());
        pw::MessageBoxFromText(QString(), text);
        return;
    }
    m_area->update();
}

void C_AboutDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        OnTimer();
    else
        pw::TemplateDialog::timerEvent(event);
}

void C_AboutDlg::OnOK() {
    m_timer.stop();
    accept();
}

bool C_AboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Paint) {
        // The painter must be gone before the event goes on to the area, as a widget takes one
        // active painter at a time.
        QPainter p(m_area);
        p.drawImage(m_area->contentsRect().topLeft(), m_credits->image());
        // The frame draws its border over the credits.
    }
    return pw::TemplateDialog::eventFilter(watched, event);
}
