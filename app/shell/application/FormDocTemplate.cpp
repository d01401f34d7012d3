/*
 * Opens, creates, saves, backs up, imports and exports forms, and keeps the list of their windows.
 * Opening, creating and importing each build a document on its own and hand it to AddFrame, which
 * gives it a window and links closing to the save question. Saving goes through WriteDocument,
 * after the window's editor has given up its value. Dialogs and folders come from the hooks, and
 * the callbacks are tested before use. Loops over windows run on the copy that Frames returns.
 */
#include "app/shell/application/FormDocTemplate.h"

#include "app/shell/frame/ChildFrame.h"
#include "app/shell/frame/MainFrame.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Version1File.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QSaveFile>

#include <algorithm>

namespace {

// Adds the extension only where there is none: "form" becomes "form.pww", while "form.txt" stays.
QString withSuffix(const QString& path) {
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pww") : path;
}

// The part of the form document string: 1 base name of new forms, 3 filter name, 4 extension.
QString docString(int part) {
    // Parts count from 0, and a missing one gives an empty string, which NextUntitledName answers
    // with its own fallback.
    return pw::Resources::string(pw::str::FormDocument).section(QLatin1Char('\n'), part, part);
}

// The default also covers a cause still at None, when opening fails without naming one.
int reasonOf(pw::ArchiveException::Cause cause) {
    switch (cause) {
    case pw::ArchiveException::Cause::Device:
        return pw::str::OpenReasonUnreadable;
    case pw::ArchiveException::Cause::Generic:
    case pw::ArchiveException::Cause::EndOfFile:
    case pw::ArchiveException::Cause::BadIndex:
        return pw::str::OpenReasonDamaged;
    default:
        return pw::str::OpenReasonForeign;
    }
}

// A title as a file name: no folder separators, no "..", never empty.
QString safeFileName(const QString& title) {
    // The order matters: separators go first, then "..", then outer spaces, and only the result is
    // tested for being empty. " ../x " turns into " .._x ", then " __x ", and ends as "__x"; a
    // title of spaces alone ends as "form".
    QString name = title;
    for (QChar c : {QChar(u'/'), QChar(u'\\'), QChar(u':'), QChar(0)})
        name.replace(c, QLatin1Char('_'));
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String("."))
        name = QStringLiteral("form");
    return name;
}

} // namespace

C_FormDocTemplate::C_FormDocTemplate(C_MainFrame* frame, C_ViewFactory factory, Hooks hooks)
    : m_frame(frame), m_factory(std::move(factory)), m_hooks(std::move(hooks)) {}

C_FormDocTemplate::~C_FormDocTemplate() = default;

// The list holds guarded pointers, so a destroyed window reads as null and is skipped, as is one
// that is closing. The result is a separate vector, so callers may delete windows while walking
// it.
std::vector<C_ChildFrame*> C_FormDocTemplate::Frames() const {
    std::vector<C_ChildFrame*> frames;
    for (const QPointer<QObject>& f : m_frames)
        if (auto* frame = dynamic_cast<C_ChildFrame*>(f.data()); frame && !frame->IsClosing())
            frames.push_back(frame);
    return frames;
}

// Null when no listed window shows the document, which includes a window that is already closing.
C_ChildFrame* C_FormDocTemplate::FrameOf(const C_FormDoc* doc) const {
    for (C_ChildFrame* f : Frames())
        if (f->Document() == doc)
            return f;
    return nullptr;
}

QString C_FormDocTemplate::FormFilter() const {
    // The extension part brings its own dot: a name "Form" and an extension ".x" give "Form|*.x|".
    return docString(3) + QStringLiteral("|*") + docString(4) + QStringLiteral("|");
}

// Each call uses up a number, so callers ask for a name only once the document itself has been
// made.
QString C_FormDocTemplate::NextUntitledName() {
    QString base = docString(1);
    if (base.isEmpty())
        base = QStringLiteral("Formulář");
    return base + QString::number(++m_untitledCount);
}

void C_FormDocTemplate::ReportOpenFailure(const QString& path, int reasonId) {
    pw::MessageBoxFromIds(pw::str::Error, pw::str::OpenFailed,
                          QDir::toNativeSeparators(path) + QStringLiteral("\n") +
                              pw::Resources::string(reasonId),
                          pw::mb::IconWarning);
}

// Takes over the document. On null the caller's pointer is empty too, so nothing is left to retry
// with.
C_ChildFrame* C_FormDocTemplate::AddFrame(std::unique_ptr<C_FormDoc> doc) {
    // Read before the new window joins the area, since it would then count as the active one. The
    // first window opens maximized; later ones follow the active window.
    const bool maximize = !m_frame->ActiveChild() || m_frame->ActiveChild()->isMaximized();
    auto* frame = new C_ChildFrame(std::move(doc), m_factory);
    if (!frame->CreateView(C_ViewKind::Fill)) {
        delete frame;
        return nullptr;
    }
    // Closing the window asks SaveModified, and a false answer is meant to keep it open. CloseAll
    // takes this hook off again.
    frame->canClose = [this](C_ChildFrame* f) { return SaveModified(f); };
    m_frame->MdiArea()->addSubWindow(frame);
    // The main frame is the context object, so the handler no longer runs once that is gone. It
    // compares addresses only, as little of the window is left when the signal arrives, and sweeps
    // out entries that are already null.
    QObject::connect(frame, &QObject::destroyed, m_frame, [this](QObject* gone) {
        m_frames.erase(
            std::remove_if(m_frames.begin(), m_frames.end(),
                           [gone](const QPointer<QObject>& f) { return f.isNull() || f.data() == gone; }),
            m_frames.end());
        m_frame->UpdateTitle();
    });
    m_frames.emplace_back(frame);
    if (maximize)
        frame->showMaximized();
    else
        frame->show();
    // An empty form opens in definition mode.
    if (frame->Document()->IsEmptyForm())
        frame->OnDefinitionMode();
    m_frame->MdiArea()->setActiveSubWindow(frame);
    m_frame->UpdateTitle();
    return frame;
}

// Answers the document of the open window, or null after a failure. A file that is already open is
// not read again: its window comes to the front, and fileUsed is not called.
C_FormDoc* C_FormDocTemplate::OpenDocumentFile(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    const QFileInfo info(path);
    // The canonical path resolves links and "..", so one file reached by two spellings is
    // recognised. It is empty for a file that does not exist, which therefore skips the search.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        for (C_ChildFrame* f : Frames()) {
            const QString open = f->Document()->GetPathName();
            if (!open.isEmpty() && QFileInfo(open).canonicalFilePath() == canonical) {
                m_frame->MdiArea()->setActiveSubWindow(f);
                return f->Document();
            }
        }
    }
    // A link that points to nothing counts as missing here too.
    if (!info.exists()) {
        ReportOpenFailure(path, pw::str::OpenReasonUnreadable);
        return nullptr;
    }
    // A folder, a FIFO or a device is never read: a FIFO would block until someone writes.
    if (!info.isFile()) {
        ReportOpenFailure(path, pw::str::OpenReasonNotAFile);
        return nullptr;
    }
    auto doc = std::make_unique<C_FormDoc>();
    pw::ArchiveException::Cause cause = pw::ArchiveException::Cause::None;
    if (!doc->OnOpenDocument(info.absoluteFilePath(), &cause)) {
        ReportOpenFailure(path, reasonOf(cause));
        return nullptr;
    }
    C_ChildFrame* frame = AddFrame(std::move(doc));
    if (!frame)
        return nullptr;
    // Reported only once the window exists, so a file that failed to open is not passed on as
    // used.
    if (m_hooks.fileUsed)
        m_hooks.fileUsed(frame->Document()->GetPathName());
    return frame->Document();
}

// Null without a message when OnNewDocument declines or no view can be made.
C_FormDoc* C_FormDocTemplate::NewDocument(const QString& name) {
    auto doc = std::make_unique<C_FormDoc>();
    if (!doc->OnNewDocument(m_hooks.askPaperSize))
        return nullptr;
    // A blank name gets the next untitled one. This comes after OnNewDocument, so a declined form
    // uses up no number.
    doc->SetTitle(name.trimmed().isEmpty() ? NextUntitledName() : name.trimmed());
    C_ChildFrame* frame = AddFrame(std::move(doc));
    return frame ? frame->Document() : nullptr;
}

// Shows no message itself; both callers report a false answer with the path they tried.
bool C_FormDocTemplate::WriteDocument(C_FormDoc* doc, const QString& path) {
    // Through a link the file it points to is replaced, never the link.
    const QString target =
        QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath();
    // QSaveFile writes to a temporary file and replaces the target only in commit. If opening or
    // writing fails, commit is not reached and the previous file stays as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || !doc->WriteTo(&file) || !file.commit())
        return false;
    // The document keeps the path as given, not the link's target, so later saves go through the
    // link again. Path and modified flag change only after a successful commit.
    doc->SetPathName(QFileInfo(path).absoluteFilePath());
    doc->SetModifiedFlag(false);
    if (C_ChildFrame* f = FrameOf(doc))
        f->UpdateTitle();
    m_frame->UpdateTitle();
    if (m_hooks.fileUsed)
        m_hooks.fileUsed(doc->GetPathName());
    return true;
}

// False means the form was not saved, whether through a refused value, a cancelled dialog or a
// failed write. SaveModified passes that on, so the window stays.
bool C_FormDocTemplate::SaveDocument(C_ChildFrame* frame) {
    if (!frame)
        return false;
    // A value its field refused stays in the editor; saving without it would lose it unseen.
    if (frame->View() && !frame->View()->CommitEdit())
        return false;
    C_FormDoc* doc = frame->Document();
    if (doc->GetPathName().isEmpty())
        return SaveDocumentAs(frame);
    if (WriteDocument(doc, doc->GetPathName()))
        return true;
    pw::MessageBoxFromIds(pw::str::Error, pw::str::SaveFailed, QDir::toNativeSeparators(doc->GetPathName()),
                          pw::mb::IconWarning);
    return false;
}

bool C_FormDocTemplate::SaveDocumentAs(C_ChildFrame* frame) {
    if (!frame || !m_hooks.chooseSave)
        return false;
    // Tested here as well because the command reaches this method directly, without SaveDocument.
    if (frame->View() && !frame->View()->CommitEdit())
        return false;
    C_FormDoc* doc = frame->Document();
    QString start = doc->GetPathName();
    // A form without a path is offered the forms folder and its title as a file name; one with a
    // path starts from that path.
    if (start.isEmpty()) {
        const QString folder = m_hooks.formsFolder ? m_hooks.formsFolder() : QString();
        start = QDir(folder).filePath(safeFileName(doc->GetTitle()) + docString(4));
    }
    const QString chosen =
        m_hooks.chooseSave(pw::Resources::string(pw::str::SaveAsTitle), FormFilter(), start);
    if (chosen.isEmpty())
        return false;
    const QString path = withSuffix(chosen);
    // On success the document goes on under the new path, and the next plain save writes there.
    if (WriteDocument(doc, path))
        return true;
    pw::MessageBoxFromIds(pw::str::Error, pw::str::SaveFailed, QDir::toNativeSeparators(path),
                          pw::mb::IconWarning);
    return false;
}

// True means the window may go: there was nothing to save, the save succeeded, or the user chose
// No.
bool C_FormDocTemplate::SaveModified(C_ChildFrame* frame) {
    if (!frame)
        return true;
    // The window stays open while its editor holds a value the field refused.
    if (frame->View() && !frame->View()->CommitEdit())
        return false;
    // The flag is read after CommitEdit, because taking over the typed value can itself modify the
    // form.
    C_FormDoc* doc = frame->Document();
    if (!doc->IsModified())
        return true;
    // Brought to the front so that the user sees which form the question is about.
    m_frame->MdiArea()->setActiveSubWindow(frame);
    const int answer = pw::MessageBoxFromIds(pw::str::AppName, pw::str::AskToSave, doc->GetTitle(),
                                             pw::mb::YesNoCancel, pw::mb::IconQuestion);
    if (answer == pw::mb::IdYes)
        return SaveDocument(frame);
    // Cancel, like any answer other than Yes and No, keeps the window open.
    return answer == pw::mb::IdNo;
}

// Stops at the first form that may not go; forms saved before it stay saved.
bool C_FormDocTemplate::SaveAllModified() {
    for (C_ChildFrame* f : Frames())
        if (!SaveModified(f))
            return false;
    return true;
}

// Asks nothing and drops unsaved changes, so any question has to come first, for instance through
// SaveAllModified.
void C_FormDocTemplate::CloseAll() {
    for (C_ChildFrame* f : Frames()) {
        f->canClose = nullptr;
        // Deleting a window sets off the destroyed handler, which edits m_frames; the loop is
        // unaffected because it walks a copy.
        delete f;
    }
    m_frames.clear();
    m_backupFailed.clear();
}

QString C_FormDocTemplate::BackupPathOf(const C_FormDoc* doc) const {
    if (!doc->GetPathName().isEmpty())
        return doc->GetPathName() + QStringLiteral(".zaloha");
    // Never saved: the title made safe, unique among the open forms that were never saved.
    const QString base = safeFileName(doc->GetTitle());
    // Counts the never-saved forms with the same safe title that stand before this one. With two
    // forms titled "form", the first gets "form.zaloha" and the second finds one before it and
    // gets "form-2.zaloha".
    int same = 0;
    for (C_ChildFrame* f : Frames()) {
        const C_FormDoc* other = f->Document();
        if (other == doc)
            break;
        if (other->GetPathName().isEmpty() && safeFileName(other->GetTitle()) == base)
            ++same;
    }
    const QString name = same ? QStringLiteral("%1-%2").arg(base).arg(same + 1) : base;
    return QDir(m_hooks.backupFolder).filePath(name + QStringLiteral(".zaloha"));
}

void C_FormDocTemplate::BackupDocuments() {
    // The pass may be reached from inside a modal loop, also its own error message's.
    if (m_inBackup)
        return;
    // Stays set over the whole loop, message boxes included, so a nested call returns at once.
    m_inBackup = true;
    for (C_ChildFrame* f : Frames()) {
        C_FormDoc* doc = f->Document();
        if (!doc->IsModified())
            continue;
        // What is being typed goes into the backup; the user goes on typing in the same editor.
        if (f->View())
            f->View()->CommitActiveValue();
        // A saved form is backed up beside its own file; only a never-saved one needs the backup
        // folder, which is created on demand.
        const QString path = BackupPathOf(doc);
        if (doc->GetPathName().isEmpty())
            QDir().mkpath(m_hooks.backupFolder);
        QSaveFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) && doc->WriteTo(&file) && file.commit();
        // A backup never counts as saving the form.
        doc->SetModifiedFlag(true);
        // Forms whose last backup failed are remembered, so the user is told once and not on every
        // pass. A successful backup takes the form off the list, and a later failure is reported
        // again.
        const auto failed = std::find(m_backupFailed.begin(), m_backupFailed.end(), doc);
        if (written) {
            if (failed != m_backupFailed.end())
                m_backupFailed.erase(failed);
        } else if (failed == m_backupFailed.end()) {
            m_backupFailed.push_back(doc);
            pw::MessageBoxFromIds(pw::str::Error, pw::str::BackupFailed, QDir::toNativeSeparators(path),
                                  pw::mb::IconWarning);
        }
    }
    m_inBackup = false;
}

void C_FormDocTemplate::ImportV1Form() {
    if (!m_hooks.chooseOpen)
        return;
    const QString folder = m_hooks.formsFolder ? m_hooks.formsFolder() : QString();
    const QString path = m_hooks.chooseOpen(pw::Resources::string(pw::str::ImportTitle),
                                            pw::Resources::string(pw::str::Version1Filter), folder);
    if (path.isEmpty())
        return;
    // The import fills a document that has no window yet, so a failed one is simply discarded.
    auto doc = std::make_unique<C_FormDoc>();
    if (!QFileInfo(path).isFile() || !::ImportV1(*doc, path)) {
        pw::MessageBoxFromIds(pw::str::Error, pw::str::BadFileFormat, {}, pw::mb::IconInformation);
        return;
    }
    // Taken after the import succeeded, so a bad file uses up no number.
    doc->SetTitle(NextUntitledName());
    // The imported form is not saved yet: closing it asks.
    doc->SetModifiedFlag(true);
    AddFrame(std::move(doc));
}

void C_FormDocTemplate::RemoveDuplicateFields(C_ChildFrame* frame) {
    // An object being edited in place may be one of those that go.
    if (!frame || (frame->View() && !frame->View()->CommitEdit()))
        return;
    // The number is shown even when it is 0, so the command is always answered once the editor has
    // let go.
    const int count = frame->Document()->OnRemoveDuplicateFields();
    pw::MessageBoxFromIds(
        pw::str::RemoveTitle, pw::str::RemovedPrefix,
        QStringLiteral("%1 %2").arg(count).arg(pw::Resources::string(pw::str::RemovedObjects)));
}

// Writes a copy in the older format. Unlike WriteDocument, nothing here changes the document's
// path or modified flag, so the form still counts as unsaved if it did before.
void C_FormDocTemplate::ExportV1(C_ChildFrame* frame) {
    if (!frame || !m_hooks.chooseSave)
        return;
    if (frame->View() && !frame->View()->CommitEdit())
        return;
    const QString folder = m_hooks.formsFolder ? m_hooks.formsFolder() : QString();
    const QString chosen = m_hooks.chooseSave(pw::Resources::string(pw::str::ExportTitle),
                                              pw::Resources::string(pw::str::Version1Filter), folder);
    if (chosen.isEmpty())
        return;
    const QString path = withSuffix(chosen);
    const V1_EXPORT_RESULT result =
        ::ExportV1(*frame->Document(), path, pw::Resources::string(pw::str::Version1Description));
    if (result == V1_EXPORTED)
        return;
    // Stands for every failure that the switch does not name.
    int reason = pw::str::ExportWriteFailed;
    switch (result) {
    case V1_TOO_MANY_PAGES:
        reason = pw::str::ExportTooManyPages;
        break;
    case V1_VALUE_TOO_LARGE:
        reason = pw::str::ExportValueTooLarge;
        break;
    case V1_TEXT_NOT_ENCODABLE:
        reason = pw::str::ExportTextNotEncodable;
        break;
    default:
        break;
    }
    pw::MessageBoxFromIds(pw::str::Error, pw::str::ExportFailed,
                          QDir::toNativeSeparators(path) + QStringLiteral("\n") +
                              pw::Resources::string(reason),
                          pw::mb::IconWarning);
}

void C_FormDocTemplate::BroadcastSettingsChanged(int what, int extra) {
    (void)extra;
    for (C_ChildFrame* f : Frames())
        f->Document()->OnSettingsChanged(what);
}

// Claims no command at this level; those for the active form are handled by DocTarget.
bool C_FormDocTemplate::OnCommand(int id) {
    (void)id;
    return false;
}

bool C_FormDocTemplate::OnUpdateCommand(C_CmdUI& ui) {
    (void)ui;
    return false;
}

// True means the command was recognised, not that it succeeded: a cancelled save answers true as
// well. Without an active window nothing is claimed.
bool C_FormDocTemplate::DocTarget::OnCommand(int id) {
    C_ChildFrame* frame = m_t->m_frame->ActiveChild();
    if (!frame)
        return false;
    switch (id) {
    case pw::cmd::FileSave:
        m_t->SaveDocument(frame);
        return true;
    case pw::cmd::FileSaveAs:
        m_t->SaveDocumentAs(frame);
        return true;
    case pw::cmd::FileClose:
        frame->close();
        return true;
    case pw::cmd::ExportVersion1:
        m_t->ExportV1(frame);
        return true;
    case pw::cmd::RemoveDuplicateFields:
        m_t->RemoveDuplicateFields(frame);
        return true;
    default:
        return false;
    }
}

// Lists the same commands as OnCommand, and the two have to stay in step. True is answered even
// when the item is disabled for want of an active window.
bool C_FormDocTemplate::DocTarget::OnUpdateCommand(C_CmdUI& ui) {
    switch (ui.id) {
    case pw::cmd::FileSave:
    case pw::cmd::FileSaveAs:
    case pw::cmd::FileClose:
    case pw::cmd::ExportVersion1:
    case pw::cmd::RemoveDuplicateFields:
        ui.Enable(m_t->m_frame->ActiveChild() != nullptr);
        return true;
    default:
        return false;
    }
}
