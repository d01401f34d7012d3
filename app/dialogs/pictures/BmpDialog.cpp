/*
 * Adds a picture preview to Qt's own file dialog. The constructor puts a template panel into the
 * dialog's layout; a newly highlighted file goes to OnSelectionChanged, which loads it into one
 * shared bitmap, fills the labels and asks for a repaint, and the event filter then draws the
 * bitmap inside the frame. The preview switch, its settings store and a replacement for exec() sit
 * in State() and outlast the single dialog. InstallPictureChooser makes this dialog the one that
 * picture items use to ask for a file.
 */
#include "app/dialogs/pictures/BmpDialog.h"

#include "app/model/objects/ItemPicture.h"

#include "imaging/Bitmap.h"
#include "platform/Registry.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TemplateDialog.h"
#include "platform/ui/UiLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kPanel = 5000;
constexpr int kPreview = 5001;
constexpr int kWidthText = 5002;
constexpr int kSwitch = 5006;
// Indexed by GetColorDepth(), 0 to 4. The ids do not run in ascending order, so the sequence here
// must be kept.
constexpr int kDepthNames[] = {61254, 61253, 61252, 61255, 61256};
const QString kSwitchValue = QStringLiteral("BmpPreview");

// Shared by every dialog of the run, as the switch is.
CKV_Bitmap& Picture() {
    static CKV_Bitmap picture;
    return picture;
}

struct PreviewState {
    bool enabled = true;
    // True once the stored switch was looked up, so the registry is read once after each
    // SetSettings.
    bool read = false;
    pw::Registry* settings = nullptr;
    C_BmpDialog::Runner runner;
};

PreviewState& State() {
    static PreviewState state;
    return state;
}

} // namespace

void C_BmpDialog::SetSettings(pw::Registry* settings) {
    State().settings = settings;
    State().read = false;
}

// Without settings, read stays false and the switch lives in memory only, on until OnSwitch
// changes it. A value missing from the registry also leaves enabled as it was.
bool C_BmpDialog::PreviewEnabled() {
    PreviewState& s = State();
    if (!s.read && s.settings) {
        if (const auto value = s.settings->readNumber(pw::Registry::kSettings, kSwitchValue))
            s.enabled = *value != 0;
        s.read = true;
    }
    return s.enabled;
}

// The former runner is handed back so that the caller can restore it.
C_BmpDialog::Runner C_BmpDialog::SetRunner(Runner runner) {
    Runner old = std::move(State().runner);
    State().runner = std::move(runner);
    return old;
}

int C_BmpDialog::DoModal() {
    if (State().runner)
        return State().runner(*this);
    return exec();
}

C_BmpDialog::C_BmpDialog(bool open, const QString& defaultExtension, const QString& fileName, QWidget* parent)
    : QFileDialog(parent) {
    // The preview lives in the dialog's own layout, which a native dialog does not have.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setDefaultSuffix(defaultExtension);
    setNameFilters({QStringLiteral("Windows bitmap (*.bmp)"), QStringLiteral("soubory PCX  (*.pcx)"),
                    QStringLiteral("Všechny soubory (*)")});
    selectNameFilter(nameFilters().first());
    if (!fileName.isEmpty())
        selectFile(fileName);

    m_pPanel = pw::Resources::loadDialog(kPanel, this);
    if (!m_pPanel)
        throw pw::MissingTemplate(kPanel);
    m_pPanel->setMinimumSize(m_pPanel->size());
    m_pPreview = pw::control<QFrame>(m_pPanel, kPreview);
    m_pSwitch = pw::control<QCheckBox>(m_pPanel, kSwitch);
    // The four labels have consecutive ids, 5002 to 5005, for width, height, colour depth and file
    // size in that order.
    for (int i = 0; i < 4; ++i)
        m_pInfo[i] = pw::control<QLabel>(m_pPanel, kWidthText + i);
    // rowCount() is the first row after those in use, so the panel goes below the dialog's own
    // widgets and spans its columns.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pPanel, grid->rowCount(), 0, 1, grid->columnCount());
    else if (layout())
        layout()->addWidget(m_pPanel);
    m_pPreview->installEventFilter(this);

    // A new dialog never shows the last dialog's picture.
    Picture().Clear();
    m_pSwitch->setChecked(PreviewEnabled());
    // Connected last: setChecked above must not write the setting back, and no handler may run
    // before the panel's controls are found.
    connect(m_pSwitch, &QCheckBox::toggled, this, [this](bool on) { OnSwitch(on); });
    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { OnSelectionChanged(path); });
}

C_BmpDialog::~C_BmpDialog() = default;

QString C_BmpDialog::GetPathName() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString C_BmpDialog::GetFileName() const {
    return QFileInfo(GetPathName()).fileName();
}

const CKV_Bitmap& C_BmpDialog::PreviewPicture() const {
    return Picture();
}

void C_BmpDialog::ClearTexts() {
    for (QLabel* label : m_pInfo)
        label->clear();
}

void C_BmpDialog::OnSelectionChanged(const QString& path) {
    // Kept even while the preview is off, so that OnSwitch can load this file when it is turned
    // on.
    m_strCurrent = path;
    Picture().Clear();
    if (!m_pSwitch->isChecked()) {
        m_pPreview->update();
        return;
    }
    const QFileInfo file(path);
    // Only a regular file is read: a folder, a device or a pipe never is.
    if (path.isEmpty() || !file.isFile()) {
        ClearTexts();
        m_pPreview->update();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Picture().LoadImage(file.absoluteFilePath());
    QApplication::restoreOverrideCursor();
    CKV_Bitmap& picture = Picture();
    // Success is judged from the bitmap itself, not from the LoadImage call. A bitmap without a
    // positive width and height counts as a failure and is cleared.
    if (picture.IsValid() == 1 && picture.GetWidth() > 0 && picture.GetHeight() > 0) {
        m_pInfo[0]->setText(QStringLiteral("Šířka: %1 bodů").arg(picture.GetWidth()));
        m_pInfo[1]->setText(QStringLiteral("Výška: %1 bodů").arg(picture.GetHeight()));
        const int depth = picture.GetColorDepth();
        m_pInfo[2]->setText(depth >= 0 && depth < 5 ? pw::Resources::string(kDepthNames[depth]) : QString());
        // Whole kilobytes, rounded down: 2500 bytes show 2, and anything under 1024 shows 0.
        m_pInfo[3]->setText(QStringLiteral("Velikost: %1 Kb").arg(file.size() / 1024));
    } else {
        picture.Clear();
        ClearTexts();
    }
    m_pPreview->update();
}

void C_BmpDialog::OnSwitch(bool on) {
    State().enabled = on;
    if (State().settings)
        State().settings->writeNumber(pw::Registry::kSettings, kSwitchValue, on ? 1 : 0);
    if (on) {
        OnSelectionChanged(m_strCurrent);
    } else {
        Picture().Clear();
        ClearTexts();
        m_pPreview->update();
    }
}

void C_BmpDialog::accept() {
    // The shared bitmap outlives the dialog, so it is emptied here and not held until the next one
    // opens.
    Picture().Clear();
    QFileDialog::accept();
}

// Scales the picture to the item's full width if it is wider than high, else to the full height,
// and centres it the other way. In a 100 x 80 item, a 200 x 100 picture gets height 50 and moves
// down 15; a 100 x 200 one gets width 40 and moves right 30. The picture's shape alone decides, so
// in a wide, low item the result can be higher than the item; PaintPreview clips it to the frame's
// contents.
QRect C_BmpDialog::FitPreview(const QRect& item, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || item.isEmpty())
        return {};
    QRect r = item;
    if (pictureWidth > pictureHeight) {
        const int h = int(float(item.width()) * (float(pictureHeight) / float(pictureWidth)));
        r.setHeight(h);
        r.translate(0, (item.height() - h) / 2);
    } else {
        const int w = int(float(item.height()) * (float(pictureWidth) / float(pictureHeight)));
        r.setWidth(w);
        r.translate((item.width() - w) / 2, 0);
    }
    return r;
}

QRect C_BmpDialog::PreviewRect() const {
    const CKV_Bitmap& picture = Picture();
    if (picture.IsValid() != 1)
        return {};
    return FitPreview(m_pPreview->contentsRect(), picture.GetWidth(), picture.GetHeight());
}

void C_BmpDialog::PaintPreview() {
    const QRect target = PreviewRect();
    if (target.isEmpty())
        return;
    const QImage image = Picture().ToImage();
    if (image.isNull())
        return;
    QPainter painter(m_pPreview);
    painter.setClipRect(m_pPreview->contentsRect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

bool C_BmpDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pPreview && event->type() == QEvent::Paint) {
        // The frame first, then the picture inside it.
        m_pPreview->removeEventFilter(this);
        // With the filter still installed, sendEvent would come back here without end. Returning
        // true below keeps the frame from being painted a second time, over the picture.
        QApplication::sendEvent(m_pPreview, event);
        m_pPreview->installEventFilter(this);
        PaintPreview();
        return true;
    }
    return QFileDialog::eventFilter(watched, event);
}

// The parent is asked for at each choice, not at installation, so it may differ from one call to
// the next. An empty path tells the picture item that nothing was chosen.
void InstallPictureChooser(std::function<QWidget*()> parent) {
    C_ItemPicture::SetPictureChooser([parent = std::move(parent)]() -> QString {
        C_BmpDialog dialog(true, QStringLiteral("bmp"), {}, parent ? parent() : nullptr);
        if (dialog.DoModal() != QDialog::Accepted)
            return {};
        return dialog.GetPathName();
    });
}
