/*
 * Implements a dialog that asks for a folder name and a tabbed sheet that shows the facts of a
 * project item, both filled from program resources. What the user types is taken over only on OK:
 * the name goes into m_strFolderName, the comment straight into the item, which must therefore
 * outlive the sheet. m_comment stays null unless the summary page was built, and both OK and help
 * depend on that.
 */
#include "app/shell/projects/ProjectDialogs.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/Resources.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using pw::projects::C_ProjectItem;

C_AddProjectFolder::C_AddProjectFolder(QWidget* parent) : pw::TemplateDialog(218, parent) {
    auto* edit = control<QLineEdit>(1111);
    edit->setText(pw::Resources::string(61498));
    // With the proposed name selected, the first key typed replaces it.
    edit->selectAll();
    edit->setFocus();
}

void C_AddProjectFolder::OnOK() {
    m_strFolderName = control<QLineEdit>(1111)->text();
    accept();
}

namespace {

// Cuts one 16 by 16 image out of a horizontal strip; index 13 starts at x 208 and needs a strip at
// least 224 wide. A missing or shorter strip gives an empty icon.
QIcon tabImage(int index) {
    const QImage strip = pw::Resources::bitmap(217);
    if (strip.width() < (index + 1) * 16)
        return {};
    // The format needs an alpha channel, since pixels of the key colour are set to 0, fully
    // transparent. Without a valid key colour the loop does not run and the image stays opaque.
    QImage img = strip.copy(index * 16, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
    const QColor key = pw::Resources::bitmapKeyColor(217);
    for (int y = 0; key.isValid() && y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor(img.pixel(x, y)).rgb() == key.rgb())
                img.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(img));
}

} // namespace

C_ProjectInfoSheet::C_ProjectInfoSheet(C_ProjectItem* item, QWidget* parent)
    : QDialog(parent), m_pItem(item) {
    setWindowTitle(pw::Resources::string(61427));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    if (QWidget* general = pw::Resources::loadDialog(221)) {
        const std::pair<int, QString> facts[] = {{1111, item->m_strName},       {1230, item->m_strFolder},
                                                 {1112, item->m_strSize},       {1113, item->m_strCreated},
                                                 {1115, item->m_strInsertTime}, {1116, item->m_strModified}};
        // A label the template lacks is skipped.
        for (const auto& [id, text] : facts)
            if (auto* l = pw::findControl<QLabel>(general, id))
                l->setText(text);
        general->setMinimumSize(general->size());
        m_tabs->addTab(general, tabImage(13), general->windowTitle());
    }
    if (item->m_nType == pw::projects::PROJECT_ROOT && !item->parent) {
        if (QWidget* summary = pw::Resources::loadDialog(313)) {
            m_comment = pw::findControl<QPlainTextEdit>(summary, 1111);
            if (m_comment) {
                // Kept with CR LF breaks, as the Windows program's edit box gave them.
                QString text = item->m_strComment;
                // The replacement works on a local copy, so the item keeps its CR LF breaks until
                // OK.
                m_comment->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
                m_comment->setToolTip(pw::Resources::string(61376));
            }
            summary->setMinimumSize(summary->size());
            m_tabs->addTab(summary, tabImage(1), summary->windowTitle());
        }
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Nápověda"), QDialogButtonBox::HelpRole);
    // accept is virtual, so this connection reaches the override below, which stores the comment.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { pw::openHelpTopic(m_tabs->currentIndex() == 1 && m_comment ? 18022 : 18021); });
    layout->addWidget(buttons);
}

void C_ProjectInfoSheet::accept() {
    if (m_comment) {
        QString text = m_comment->toPlainText();
        // Dropping every CR first keeps the next step from turning an existing CR LF into CR CR
        // LF.
        text.replace(u'\r', QString());
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // The stored comment is normalised the same way before comparing, so one that differs only
        // in its line breaks, such as a bare LF, is left as it was.
        if (text != QString(m_pItem->m_strComment)
                        .remove(u'\r')
                        .replace(QStringLiteral("\n"), QStringLiteral("\r\n")))
            m_pItem->m_strComment = text;
    }
    QDialog::accept();
}
