#pragma once

#include "app/shell/frame/CommandTarget.h"
#include "app/shell/frame/ShellView.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class C_ChildFrame;
class C_FormDoc;
class C_MainFrame;

// The form template: it opens forms into form windows, creates new ones, saves and closes them
// with the prompts a user expects, writes the periodic backups and carries the version-1.x import
// and export. A path that is already open activates its window.
class C_FormDocTemplate : public C_CommandTarget {
public:
    struct Hooks {
        // The file choosers, with filters in the program's "text|patterns|" form: the chosen path,
        // empty when cancelled.
        std::function<QString(const QString& title, const QString& filter, const QString& startDir)>
            chooseOpen;
        std::function<QString(const QString& title, const QString& filter, const QString& startPath)>
            chooseSave;
        // The folder the file dialogs start in.
        std::function<QString()> formsFolder;
        // A form was opened from or saved to a path (the recent-file list).
        std::function<void(const QString& path)> fileUsed;
        // Where backups of forms that were never saved go.
        QString backupFolder;
        // The page size of a new form: false cancels New. Missing: the default size.
        std::function<bool(int* widthMm, int* heightMm)> askPaperSize;
    };

    C_FormDocTemplate(C_MainFrame* frame, C_ViewFactory factory, Hooks hooks);
    ~C_FormDocTemplate() override;

    // Opens the form at path, or activates its window when it is open already (the same file by
    // its canonical path: also when named relatively or through a link). A file that cannot be
    // read is reported and gives nullptr.
    C_FormDoc* OpenDocumentFile(const QString& path);
    // A new form with one page in a window of its own (definition mode), titled by name or, when
    // that is empty, with the next untitled name.
    C_FormDoc* NewDocument(const QString& name = {});

    std::vector<C_ChildFrame*> Frames() const;
    C_ChildFrame* FrameOf(const C_FormDoc* doc) const;

    // Saving: to its path, or through the save dialog when it has none. False when the user
    // cancelled or the file could not be written (which is reported).
    bool SaveDocument(C_ChildFrame* frame);
    bool SaveDocumentAs(C_ChildFrame* frame);
    // Writes the form to a path and makes that its path.
    bool WriteDocument(C_FormDoc* doc, const QString& path);
    // The prompt for a modified form: Yes saves, No discards, Cancel answers false.
    bool SaveModified(C_ChildFrame* frame);
    // Every modified form in turn; false as soon as one is cancelled or fails to save.
    bool SaveAllModified();
    // Closes every window without asking.
    void CloseAll();

    // The backup pass: every modified form is written beside itself as "<path>.zaloha", or, when
    // it was never saved, into the backup folder under its title made safe. The form stays
    // modified. A form whose backup fails is reported once until one succeeds again.
    void BackupDocuments();
    // The file a form's backup goes to.
    QString BackupPathOf(const C_FormDoc* doc) const;

    void ImportV1Form();
    void ExportV1(C_ChildFrame* frame);
    // Removes the objects that lie exactly on another of their class and says how many went.
    void RemoveDuplicateFields(C_ChildFrame* frame);
    // Passes a settings change on to every open form.
    void BroadcastSettingsChanged(int what, int extra);

    // The command target of the active form's document: save, save as, close, export.
    C_CommandTarget* DocumentTarget() { return &m_docTarget; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;

private:
    class DocTarget : public C_CommandTarget {
    public:
        explicit DocTarget(C_FormDocTemplate* t) : m_t(t) {}
        bool OnCommand(int id) override;
        bool OnUpdateCommand(C_CmdUI& ui) override;

    private:
        C_FormDocTemplate* m_t;
    };

    C_ChildFrame* AddFrame(std::unique_ptr<C_FormDoc> doc);
    QString NextUntitledName();
    QString FormFilter() const;
    void ReportOpenFailure(const QString& path, int reasonId);

    C_MainFrame* m_frame;
    C_ViewFactory m_factory;
    Hooks m_hooks;
    DocTarget m_docTarget{this};
    // Held as QObjects: a window that is being destroyed is no C_ChildFrame any more.
    std::vector<QPointer<QObject>> m_frames;
    int m_untitledCount = 0;
    bool m_inBackup = false;
    // Forms whose failed backup has been reported.
    std::vector<const C_FormDoc*> m_backupFailed;
};
