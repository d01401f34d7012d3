/*
 * Builds Qt's file dialog with a panel of file facts beside its list and keeps the panel in step
 * with the selection. The constructor loads the panel and wires the signals; after that
 * UpdatePreview fills the labels from a C_FileInfo, and ForgetPreviewIfUnlisted clears them
 * through the same function with an empty path. m_previewed links the two: it names the file
 * shown, or is empty. DoModal runs the dialog or asks the chooser shared by the whole program, and
 * GetPathName then returns the answer of whichever was used.
 */
#include "app/shell/dialogs/FileFormDlg.h"

#include "app/shell/dialogs/FileInfo.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLoader.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

// Built at first use and shared by every dialog; while the function is empty, DoModal shows the
// real dialog.
C_FileFormDlg::Chooser& chooser() {
    static C_FileFormDlg::Chooser c;
    return c;
}

} // namespace

C_FileFormDlg::C_FileFormDlg(bool open, const QString& defaultExt, const QString& fileName,
                             const QString& filter, QWidget* parent)
    : QFileDialog(parent) {
    // Needed for the panel code below: layout() and findChild can find the list and its grid only
    // in Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Only one leading dot is dropped: ".pww" becomes "pww", and "pww" stays as it is.
    QString ext = defaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    setDefaultSuffix(ext);
    const QStringList filters = nameFiltersFromPipes(filter);
    if (!filters.isEmpty())
        setNameFilters(filters);
    if (!fileName.isEmpty())
        selectFile(fileName);

    m_panel = pw::Resources::loadDialog(pw::dlg::FilePreview, this);
    // Without the panel the four labels stay null and no signal is connected; the dialog then
    // works as a plain file dialog and the text getters answer empty strings.
    if (m_panel) {
        m_comment = pw::control<QLabel>(m_panel, 1026);
        m_version = pw::control<QLabel>(m_panel, 1342);
        m_size = pw::control<QLabel>(m_panel, 1112);
        m_date = pw::control<QLabel>(m_panel, 1344);
        m_panel->setMinimumSize(m_panel->size());
        // The panel gets a new column to the right of the last one and spans every row, so Qt's
        // own widgets keep their cells.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(m_panel, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
        connect(this, &QFileDialog::currentChanged, this, &C_FileFormDlg::UpdatePreview);
        // A new folder, a new filter or a removed row can take the shown file out of the list
        // without another file becoming current, so these signals check for it separately.
        connect(this, &QFileDialog::directoryEntered, this, &C_FileFormDlg::ForgetPreviewIfUnlisted);
        connect(this, &QFileDialog::filterSelected, this, &C_FileFormDlg::ForgetPreviewIfUnlisted);
        if (auto* files = findChild<QFileSystemModel*>())
            connect(files, &QAbstractItemModel::rowsRemoved, this, &C_FileFormDlg::ForgetPreviewIfUnlisted);
        // Qt's own size leaves the list narrow beside the panel; the panel's size (dialog units,
        // so it follows the font) gives a room that shows the names whole.
        resize(qMax(width(), 4 * m_panel->width()), qMax(height(), 2 * m_panel->height()));
    }
    // The detailed list's size column fits a size as the locale writes it ("999,99 KiB"), also
    // when an earlier dialog left it narrower; the few pixels more leave room for the sort mark.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const int wide =
            details->fontMetrics().horizontalAdvance(QLocale::system().formattedDataSize(999 * 1024 + 1023)) +
            2 * details->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, details) + 8;
        // Only a narrower column is widened; a width the user has made larger stays.
        if (details->header()->sectionSize(1) < wide)
            details->header()->resizeSection(1, wide);
    }
}

// Each call starts from a fresh C_FileInfo, so nothing of the earlier file lingers: an empty path,
// a folder or an unreadable file clears all four labels.
void C_FileFormDlg::UpdatePreview(const QString& path) {
    C_FileInfo info(path);
    info.Read();
    if (!m_panel)
        return;
    // Read sets the size of every file it can open, even of an empty one (" 0 Kb"), so an empty
    // size means that nothing was read.
    m_previewed = info.m_size.isEmpty() ? QString() : path;
    m_size->setText(info.m_size);
    m_comment->setText(info.m_comment);
    m_date->setText(info.m_date);
    m_version->setText(info.m_version);
}

void C_FileFormDlg::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // The name may be that of a folder or of a file yet to be created, hence the isFile test. A
    // panel already filled is left alone.
    const QStringList named = selectedFiles();
    if (m_previewed.isEmpty() && !named.isEmpty() && QFileInfo(named.front()).isFile())
        UpdatePreview(named.front());
}

void C_FileFormDlg::ForgetPreviewIfUnlisted() {
    if (m_previewed.isEmpty())
        return;
    const QFileInfo file(m_previewed);
    // The file must still exist and lie directly in the folder shown; one in a subfolder does not
    // count.
    bool listed = file.isFile() && file.absoluteDir() == directory();
    if (listed) {
        // The patterns of the chosen filter, as the list matches them (case counts on Linux).
        QString filter = selectedNameFilter();
        // The text between the last parentheses holds the patterns: "Text (*.pww *.PWW)" gives
        // "*.pww" and "*.PWW". Without parentheses the whole filter text is split instead.
        const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
        const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
        if (open >= 0 && close > open)
            filter = filter.mid(open + 1, close - open - 1);
        const QStringList patterns = filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The expression is anchored, so the whole name has to match: "*.pww" takes "a.pww" but
        // not "a.pww.bak". One matching pattern is enough, and an empty list of patterns lets the
        // file stay.
        listed = patterns.isEmpty() || std::any_of(patterns.begin(), patterns.end(), [&](const QString& p) {
                     return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
                         .match(file.fileName())
                         .hasMatch();
                 });
    }
    if (!listed)
        UpdatePreview(QString());
}

QString C_FileFormDlg::commentText() const {
    return m_comment ? m_comment->text() : QString();
}
QString C_FileFormDlg::versionText() const {
    return m_version ? m_version->text() : QString();
}
QString C_FileFormDlg::sizeText() const {
    return m_size ? m_size->text() : QString();
}
QString C_FileFormDlg::dateText() const {
    return m_date ? m_date->text() : QString();
}

QString C_FileFormDlg::ChooseOpen(QWidget* parent, const QString& title, const QString& filter,
                                  const QString& folder) {
    C_FileFormDlg dlg(true, QStringLiteral(".pww"), QString(), filter, parent);
    dlg.setWindowTitle(title);
    if (!folder.isEmpty())
        dlg.setDirectory(folder);
    // The path is read while the local dialog still exists; a chooser's empty answer counts as
    // Cancel here too.
    return dlg.DoModal() == QDialog::Accepted ? dlg.GetPathName() : QString();
}

int C_FileFormDlg::DoModal() {
    // The chooser gets the fully built dialog, which is never shown. Its answer is kept apart from
    // Qt's selection, and m_haveChosen makes GetPathName return it even when it is empty.
    if (chooser()) {
        m_chosen = chooser()(*this);
        m_haveChosen = true;
        return m_chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted;
    }
    return exec();
}

QString C_FileFormDlg::GetPathName() const {
    if (m_haveChosen)
        return m_chosen;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

QString C_FileFormDlg::GetFileExt() const {
    // The suffix is what follows the last dot: "a.v2.pww" gives "pww".
    return QFileInfo(GetPathName()).suffix();
}

C_FileFormDlg::Chooser C_FileFormDlg::setChooser(Chooser c) {
    // Moved out before the new one is stored, so the caller can restore it with another setChooser
    // call.
    Chooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}

QStringList C_FileFormDlg::nameFiltersFromPipes(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Text and patterns come in pairs: "A (*.a)|*.a||" splits into "A (*.a)", "*.a", "" and "",
    // where the first pair makes a filter and the empty second pair ends the loop. A last part
    // without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (text.isEmpty() && patterns.isEmpty())
            break;
        QStringList all;
        for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // "*.pww" adds "*.pww" and "*.PWW", "*.Pww" adds three variants, and "*.*" is added
            // once, since its variants are equal.
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!all.contains(variant))
                    all << variant;
        }
        // The text usually names its patterns in parentheses already; they are replaced by the
        // full list, since the file dialog reads its patterns from the last parentheses.
        if (text.endsWith(QLatin1Char(')'))) {
            const qsizetype open = text.lastIndexOf(QLatin1Char('('));
            if (open >= 0)
                text = text.left(open).trimmed();
        }
        // Both texts go into one arg call, so a "%2" inside the description is not taken for a
        // placeholder.
        result << QStringLiteral("%1 (%2)").arg(text, all.join(QLatin1Char(' ')));
    }
    return result;
}
