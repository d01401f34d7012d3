/*
 * Shows a form's properties in a two-tab sheet and writes the edited texts back to the document.
 * RunFormProperties copies the document's data into a C_FormInfo on its stack, and both pages read
 * that record while they are built. On OK the sheet's accept has the second page put its three
 * texts back into the record before the dialog closes, and RunFormProperties then compares the
 * record with the document. Cancel leaves the record as it was filled, so the document stays
 * untouched.
 */
#include "app/dialogs/form/FormInfoDlg.h"

#include "app/dialogs/form/FormDialogs.h"
#include "app/model/document/FormDoc.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TemplateDialog.h"
#include "platform/ui/UiLoader.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kCommonTemplate = 315;
constexpr int kFileTemplate = 316;
constexpr int kTitle = 1111;
constexpr int kLocation = 1230;
constexpr int kSize = 1112;
constexpr int kCreated = 1371;
constexpr int kChanged = 1372;
constexpr int kOpened = 1373;
constexpr int kName = 61274;
constexpr int kAuthor = 1374;
constexpr int kDescription = 1026;

// Tab pictures of the sheet: 16-pixel images of bitmap 217.
constexpr int kTabBitmap = 217;
constexpr int kCommonImage = 13;
constexpr int kFileImage = 10;

// A missing template throws, so callers never get null. The parent has no layout, so its minimum
// size is what makes the tab widget leave room for the whole page.
QWidget* LoadPage(int templateId, QWidget* parent) {
    QWidget* page = pw::Resources::loadDialog(templateId, parent);
    if (!page)
        throw pw::MissingTemplate(templateId);
    page->move(0, 0);
    parent->setMinimumSize(page->size());
    return page;
}

QIcon TabIcon(int index) {
    const QImage strip = pw::Resources::bitmap(kTabBitmap);
    // Picture n covers columns n * 16 to n * 16 + 15: image 13 needs a strip at least 224 pixels
    // wide. A narrower strip gives an empty icon and the tab shows its text alone.
    if (strip.width() < (index + 1) * 16)
        return {};
    QPixmap pixmap = QPixmap::fromImage(strip.copy(index * 16, 0, 16, strip.height()));
    // Pure green is the background of the strip: the mask makes those pixels transparent.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(0, 255, 0)));
    return QIcon(pixmap);
}

} // namespace

QString C_FormCommonInfoPage::FormatTime(const QDateTime& time) {
    // Converted first, so that a time given in UTC reads as on the user's clock; the date can
    // shift with it.
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%2d.%2d.%2d%s%2d:%02d:%02d", d.day(), d.month(), d.year(), "  ", t.hour(),
                             t.minute(), t.second());
}

// Reads the record only here and keeps no pointer to it. The title is set before the file is
// looked at, so it appears for an unsaved form too.
C_FormCommonInfoPage::C_FormCommonInfoPage(C_FormInfo* info, QWidget* parent) : QWidget(parent) {
    m_pTemplate = LoadPage(kCommonTemplate, this);
    if (auto* picture = m_pTemplate->findChild<QLabel*>(QStringLiteral("picture")))
        picture->setPixmap(QPixmap::fromImage(pw::Resources::bitmap(102)));
    const auto show = [this](int id, const QString& text) {
        pw::control<QLabel>(m_pTemplate, id)->setText(text);
    };
    show(kTitle, info->title);
    const QString unknown = pw::Resources::string(pw::str::Unknown);
    const QFileInfo file(info->pathName);
    // A form never saved, or one whose file has gone, has nothing on the disk to show.
    if (info->pathName.isEmpty() || !file.isFile()) {
        for (int id : {kLocation, kCreated, kChanged, kOpened, kSize})
            show(id, unknown);
        return;
    }
    show(kLocation, QDir::toNativeSeparators(file.absolutePath() + QLatin1Char('/')));
    // Some file systems record no creation time; birthTime() is then invalid and its row reads as
    // unknown.
    const auto showTime = [&](int id, const QDateTime& time) {
        show(id, time.isValid() ? FormatTime(time) : unknown);
    };
    showTime(kCreated, file.birthTime());
    showTime(kChanged, file.lastModified());
    showTime(kOpened, file.lastRead());
    const qint64 size = file.size();
    // The division drops the remainder: 2560 bytes read as 2 Kb and 1000 bytes as 0 Kb.
    show(kSize, QStringLiteral("%1 bytes   ( %2 Kb )").arg(size).arg(size / 1024));
}

// Keeps the pointer for OnOK, so the record must outlive the page.
C_FormFileInfoPage::C_FormFileInfoPage(C_FormInfo* info, QWidget* parent) : QWidget(parent), m_pInfo(info) {
    m_pTemplate = LoadPage(kFileTemplate, this);
    m_pName = pw::control<QLineEdit>(m_pTemplate, kName);
    m_pAuthor = pw::control<QLineEdit>(m_pTemplate, kAuthor);
    m_pDescription = pw::control<QPlainTextEdit>(m_pTemplate, kDescription);
    m_pName->setText(info->name);
    m_pAuthor->setText(info->author);
    m_pDescription->setPlainText(info->description);
    m_pName->setToolTip(pw::Resources::string(pw::str::FormNameTip));
    m_pAuthor->setToolTip(pw::Resources::string(pw::str::FormNameTip + 1));
    m_pDescription->setToolTip(pw::Resources::string(pw::str::FormNameTip + 2));
}

void C_FormFileInfoPage::OnOK() {
    m_pInfo->name = m_pName->text();
    m_pInfo->author = m_pAuthor->text();
    m_pInfo->description = m_pDescription->toPlainText();
}

C_FormInfoDlg::C_FormInfoDlg(const QString& caption, QWidget* parent, int firstPage, C_FormInfo* info)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    m_pCommon = new C_FormCommonInfoPage(info, m_pTabs);
    m_pFile = new C_FormFileInfoPage(info, m_pTabs);
    m_pTabs->addTab(m_pCommon, TabIcon(kCommonImage), m_pCommon->Template()->windowTitle());
    m_pTabs->addTab(m_pFile, TabIcon(kFileImage), m_pFile->Template()->windowTitle());
    // An index outside the tabs falls back to the first one; the check needs both tabs added
    // already.
    m_pTabs->setCurrentIndex(firstPage >= 0 && firstPage < m_pTabs->count() ? firstPage : 0);
    layout->addWidget(m_pTabs);
    auto* buttons = new QDialogButtonBox(this);
    m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pCancel =
        buttons->addButton(pw::Resources::string(pw::str::ButtonCancel), QDialogButtonBox::RejectRole);
    m_pHelp = buttons->addButton(pw::Resources::string(pw::str::ButtonHelp), QDialogButtonBox::HelpRole);
    m_pOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OnHelp(); });
    layout->addWidget(buttons);
}

void C_FormInfoDlg::accept() {
    // Fills the record before the dialog ends, because RunFormProperties reads it as soon as the
    // run returns.
    m_pFile->OnOK();
    QDialog::accept();
}

// Tab 0 gives offset 1 and tab 1 offset 2 from the first topic; C_PageDlg uses offset 0 and
// C_FormPageSizeSheet offset 3.
void C_FormInfoDlg::OnHelp() {
    // "Obecné" 18005, "Informace" 18006.
    pw::openHelpTopic(pw::help::FormPropertiesFirst + 1 + m_pTabs->currentIndex());
}

bool RunFormProperties(C_FormDoc& doc, QWidget* parent) {
    C_FormInfo info;
    info.pathName = doc.GetPathName();
    info.title = doc.GetTitle();
    C_DocInfo& docInfo = doc.GetDocInfo();
    info.name = docInfo.m_strName;
    info.author = docInfo.m_strAuthor;
    info.description = docInfo.m_strDescription;
    C_FormInfoDlg sheet(QStringLiteral("Vlastnosti"), parent, 0, &info);
    if (FormDialogs::Run(sheet) != QDialog::Accepted)
        return false;
    C_DocInfo edited{info.name, info.author, info.description};
    // OK with unchanged texts counts as no change: the form is not marked modified and the caller
    // gets false.
    if (edited == docInfo)
        return false;
    docInfo = edited;
    doc.SetModifiedFlag(true);
    return true;
}
