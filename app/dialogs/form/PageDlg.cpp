#include "app/dialogs/form/PageDlg.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

constexpr int kList = 1000;
constexpr int kName = 1026;
constexpr int kWidth = 1023;
constexpr int kHeight = 1024;
constexpr int kAdd = 3;
constexpr int kDelete = 5;
constexpr int kRotate = 6;
constexpr int kHelp = 1434;

} // namespace

unsigned ReadSizeEdit(const QLineEdit* edit) {
    bool ok = false;
    const unsigned value = edit->text().trimmed().toUInt(&ok);
    return ok ? value : 0;
}

C_PageDlg::C_PageDlg(QWidget* parent) : pw::TemplateDialog(142, parent), m_list(C_PageList::Read()) {
    m_pList = control<QListWidget>(kList);
    m_pName = control<QLineEdit>(kName);
    m_pWidth = control<QLineEdit>(kWidth);
    m_pHeight = control<QLineEdit>(kHeight);
    m_pAdd = control<QPushButton>(kAdd);
    m_pDelete = control<QPushButton>(kDelete);
    m_pRotate = control<QPushButton>(kRotate);

    m_pName->setMaxLength(PAGE_FORMAT::kMaxNameChars);
    for (QLineEdit* edit : {m_pWidth, m_pHeight}) {
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    }

    const int tips[] = {kList, kName, kWidth, kHeight, kRotate, kAdd, kDelete};
    for (int i = 0; i < 7; ++i)
        control(tips[i])->setToolTip(pw::Resources::string(pw::str::FormatListTip + i));

    m_pList->clear();
    for (const PAGE_FORMAT& f : m_list.formats)
        m_pList->addItem(f.DisplayLine());
    if (!m_list.formats.empty()) {
        m_pList->setCurrentRow(0);
        OnSelectionChanged();
    }

    connect(m_pAdd, &QPushButton::clicked, this, [this] {
        OnAdd();
        UpdateState();
    });
    connect(m_pDelete, &QPushButton::clicked, this, [this] {
        OnDelete();
        UpdateState();
    });
    connect(m_pRotate, &QPushButton::clicked, this, [this] {
        OnRotate();
        UpdateState();
    });
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] {
        if (m_bUpdating)
            return;
        OnSelectionChanged();
        UpdateState();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(m_pName, &QLineEdit::textChanged, this, [this] { UpdateState(); });
    if (auto* help = pw::findControl<QPushButton>(page(), kHelp))
        connect(help, &QPushButton::clicked, this, [] { pw::openHelpTopic(pw::help::FormPropertiesFirst); });
    UpdateState();
}

QString C_PageDlg::TypedName() const {
    return m_pName->text().left(PAGE_FORMAT::kMaxNameChars);
}

bool C_PageDlg::CheckSize(unsigned w, unsigned h) {
    const auto inRange = [](unsigned v) {
        return v >= unsigned(C_PageList::kMinSizeMm) && v <= unsigned(C_PageList::kMaxSizeMm);
    };
    if (inRange(w) && inRange(h))
        return true;
    pw::MessageBoxFromIds(pw::str::Warning, pw::str::FormatSizeInvalid, {}, pw::mb::IconWarning);
    return false;
}

void C_PageDlg::OnAdd() {
    if (int(m_list.formats.size()) >= C_PageList::kMaxFormats)
        return;
    const QString name = TypedName();
    if (name.trimmed().isEmpty()) {
        pw::MessageBoxFromIds(pw::str::Warning, pw::str::FormatNameMissing, {}, pw::mb::IconWarning);
        m_pName->setFocus();
        return;
    }
    const unsigned w = ReadSizeEdit(m_pWidth);
    const unsigned h = ReadSizeEdit(m_pHeight);
    if (!CheckSize(w, h))
        return;
    m_list.formats.push_back(PAGE_FORMAT::Make(name, int(w), int(h)));
    const QSignalBlocker block(m_pList);
    m_pList->addItem(m_list.formats.back().DisplayLine());
}

void C_PageDlg::OnDelete() {
    const int count = int(m_list.formats.size());
    const int sel = m_pList->currentRow();
    if (count <= 1 || sel < 0 || sel >= count)
        return;
    m_list.formats.erase(m_list.formats.begin() + sel);
    const QSignalBlocker block(m_pList);
    delete m_pList->takeItem(sel);
    // The next format takes the place; after the last, the new last one.
    m_pList->setCurrentRow(std::min(sel, count - 2));
}

void C_PageDlg::OnRotate() {
    bool okW = false;
    bool okH = false;
    m_pWidth->text().trimmed().toUInt(&okW);
    m_pHeight->text().trimmed().toUInt(&okH);
    if (!okW || !okH)
        return;
    const QString w = m_pWidth->text();
    m_pWidth->setText(m_pHeight->text());
    m_pHeight->setText(w);
}

void C_PageDlg::OnSelectionChanged() {
    const int sel = m_pList->currentRow();
    if (sel < 0 || sel >= int(m_list.formats.size()))
        return;
    const PAGE_FORMAT& f = m_list.formats[size_t(sel)];
    m_bUpdating = true;
    m_pName->setText(f.Name());
    m_pWidth->setText(QString::number(f.width));
    m_pHeight->setText(QString::number(f.height));
    m_bUpdating = false;
}

void C_PageDlg::UpdateState() {
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    const int count = int(m_list.formats.size());
    if (count > 0) {
        const QString name = TypedName();
        int match = -1;
        if (!name.isEmpty())
            for (int i = 0; i < count && match < 0; ++i)
                if (m_list.formats[size_t(i)].Name() == name)
                    match = i;
        if (match >= 0) {
            m_pList->setCurrentRow(match);
            m_pWidth->setText(QString::number(m_list.formats[size_t(match)].width));
            m_pHeight->setText(QString::number(m_list.formats[size_t(match)].height));
        }
        const bool free = match < 0;
        m_pAdd->setEnabled(free && count < C_PageList::kMaxFormats);
        m_pWidth->setEnabled(free);
        m_pHeight->setEnabled(free);
        m_pRotate->setEnabled(free);
    }
    // The last format cannot be deleted.
    m_pDelete->setEnabled(count > 1);
    m_bUpdating = false;
}

void C_PageDlg::OnOK() {
    const unsigned w = ReadSizeEdit(m_pWidth);
    const unsigned h = ReadSizeEdit(m_pHeight);
    if (!CheckSize(w, h))
        return;
    QString error;
    if (!m_list.Write(&error))
        pw::MessageBoxFromIds(pw::str::Error, pw::str::PaperListUnwritable,
                              QDir::toNativeSeparators(C_PageList::UserPath()) + QStringLiteral("\n") + error,
                              pw::mb::IconWarning);
    width = int(w);
    height = int(h);
    accept();
}
