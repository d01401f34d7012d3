/*
 * Edits a working copy of the paper formats, with the list box kept row for row in step with it,
 * so that one index serves both. The name edit steers the controls: UpdateState looks the typed
 * name up, selects a known format and locks its size, or opens the size edits for a new one. Each
 * button does its work first and calls UpdateState after it. Changes reach the disk only through
 * WriteList, which the owning window calls.
 */
#include "app/dialogs/form/PageFormatEditor.h"

#include "app/dialogs/settings/TextControls.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int kList = 1000;
constexpr int kName = 1026;
constexpr int kWidth = 1023;
constexpr int kHeight = 1024;
constexpr int kAdd = 3;
constexpr int kDelete = 5;
constexpr int kRotate = 6;

} // namespace

// 0 can stand for an unreadable text because CheckSize refuses 0 anyway.
unsigned ReadSizeEdit(const QLineEdit* edit) {
    bool ok = false;
    const unsigned value = edit->text().trimmed().toUInt(&ok);
    return ok ? value : 0;
}

C_PageFormatEditor::C_PageFormatEditor(QWidget* page) : QObject(page), m_list(C_PageList::Read()) {
    m_pList = pw::control<QListWidget>(page, kList);
    m_pName = pw::control<QLineEdit>(page, kName);
    m_pWidth = pw::control<QLineEdit>(page, kWidth);
    m_pHeight = pw::control<QLineEdit>(page, kHeight);
    m_pAdd = pw::control<QPushButton>(page, kAdd);
    m_pDelete = pw::control<QPushButton>(page, kDelete);
    m_pRotate = pw::control<QPushButton>(page, kRotate);

    m_pName->setMaxLength(PAGE_FORMAT::kMaxNameChars);
    // Nine digits at most, 999999999, fit both unsigned and int, so a typed size cannot overflow.
    // The pattern also accepts an empty field, so the user can clear it.
    for (QLineEdit* edit : {m_pWidth, m_pHeight})
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));

    // The order is that of the tip strings, which follow one another from FormatListTip: Rotate,
    // fifth here, takes FormatListTip + 4.
    const int tips[] = {kList, kName, kWidth, kHeight, kRotate, kAdd, kDelete};
    for (int i = 0; i < 7; ++i)
        pw::control(page, tips[i])->setToolTip(pw::Resources::string(pw::str::FormatListTip + i));

    m_pList->clear();
    for (const PAGE_FORMAT& f : m_list.formats)
        m_pList->addItem(f.DisplayLine());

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
        // UpdateState sets the row itself; without this return that would start ShowSelection and
        // UpdateState again.
        if (m_bUpdating)
            return;
        ShowSelection();
        UpdateState();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { emit doubleClicked(); });
    connect(m_pName, &QLineEdit::textChanged, this, [this] { UpdateState(); });
    // The name is stored in Windows-1250: what it cannot hold is refused as it is typed.
    connect(m_pName, &QLineEdit::textEdited, this, [this] {
        TextControls::KeepCp1250(m_pName);
        UpdateState();
    });
}

void C_PageFormatEditor::Select(int row, bool show) {
    {
        // With the signals blocked, currentRowChanged cannot fill the edits, so show alone decides
        // that.
        const QSignalBlocker block(m_pList);
        m_pList->setCurrentRow(row);
    }
    if (show)
        ShowSelection();
    UpdateState();
}

bool C_PageFormatEditor::WriteList() const {
    QString error;
    if (m_list.Write(&error))
        return true;
    pw::MessageBoxFromIds(pw::str::Error, pw::str::PaperListUnwritable,
                          QDir::toNativeSeparators(C_PageList::UserPath()) + QStringLiteral("\n") + error,
                          pw::mb::IconWarning);
    return false;
}

QString C_PageFormatEditor::TypedName() const {
    return m_pName->text().left(PAGE_FORMAT::kMaxNameChars);
}

bool C_PageFormatEditor::CheckSize(unsigned w, unsigned h) {
    const auto inRange = [](unsigned v) {
        return v >= unsigned(C_PageList::kMinSizeMm) && v <= unsigned(C_PageList::kMaxSizeMm);
    };
    if (inRange(w) && inRange(h))
        return true;
    pw::MessageBoxFromIds(pw::str::Warning, pw::str::FormatSizeInvalid, {}, pw::mb::IconWarning);
    return false;
}

void C_PageFormatEditor::OnAdd() {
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
    // The new row is not selected here: the UpdateState that follows the click looks the typed
    // name up and selects its row.
    const QSignalBlocker block(m_pList);
    m_pList->addItem(m_list.formats.back().DisplayLine());
}

void C_PageFormatEditor::OnDelete() {
    // Counted before the erase, so count - 2 is the new last row: of 5 formats, deleting row 4
    // selects row 3, and deleting row 1 selects row 1 again.
    const int count = int(m_list.formats.size());
    const int sel = m_pList->currentRow();
    if (count <= 1 || sel < 0 || sel >= count)
        return;
    m_list.formats.erase(m_list.formats.begin() + sel);
    // Taking the row out can move the current one, which would refill the edits; blocked, they
    // keep the name and size they show.
    const QSignalBlocker block(m_pList);
    delete m_pList->takeItem(sel);
    // The next format takes the place; after the last, the new last one.
    m_pList->setCurrentRow(std::min(sel, count - 2));
}

void C_PageFormatEditor::OnRotate() {
    bool okW = false;
    bool okH = false;
    // Read only to test that both are numbers; the texts themselves are swapped, "210" and "297"
    // becoming "297" and "210".
    m_pWidth->text().trimmed().toUInt(&okW);
    m_pHeight->text().trimmed().toUInt(&okH);
    if (!okW || !okH)
        return;
    const QString w = m_pWidth->text();
    m_pWidth->setText(m_pHeight->text());
    m_pHeight->setText(w);
}

void C_PageFormatEditor::ShowSelection() {
    const int sel = m_pList->currentRow();
    if (sel < 0 || sel >= int(m_list.formats.size()))
        return;
    const PAGE_FORMAT& f = m_list.formats[size_t(sel)];
    // Setting the name fires textChanged; the flag holds UpdateState back until the sizes belong
    // to the name too.
    m_bUpdating = true;
    m_pName->setText(f.Name());
    m_pWidth->setText(QString::number(f.width));
    m_pHeight->setText(QString::number(f.height));
    m_bUpdating = false;
}

void C_PageFormatEditor::UpdateState() {
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    const int count = int(m_list.formats.size());
    // With an empty list, Add, Rotate and the size edits stay as they were.
    if (count > 0) {
        const QString name = TypedName();
        // The comparison is exact, case and spaces included: "a4" does not find "A4". Among equal
        // names the first wins. An empty or unknown name finds none and leaves the selected row as
        // it is.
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
        // A known name locks the size edits and Rotate, so the size on show stays the stored one;
        // a new name opens them for Add.
        const bool free = match < 0;
        // A full list keeps Add for a new name; Add then adds nothing.
        m_pAdd->setEnabled(free);
        m_pWidth->setEnabled(free);
        m_pHeight->setEnabled(free);
        m_pRotate->setEnabled(free);
    }
    // The last format cannot be deleted.
    m_pDelete->setEnabled(count > 1);
    m_bUpdating = false;
}
