#pragma once

#include "app/shell/frame/CommandTarget.h"
#include "app/shell/projects/ProjectModel.h"

#include <QPoint>
#include <QSet>
#include <QTreeWidget>

#include <memory>

// What the project tree needs from the program around it. The application and the main frame
// implement it; tests answer the dialogs themselves.
class C_ProjectHost {
public:
    virtual ~C_ProjectHost() = default;
    // Opens a form file of the project (C_PWApp::OpenFormFile).
    virtual void OpenFormFile(const QString& path) = 0;
    // The status bar: kind 130 gives three panes, kind 0 one.
    virtual void SetStatusKind(int kind) = 0;
    virtual void SetStatusPane(int pane, const QString& text) = 0;
    // Shows or hides the project pane.
    virtual void ShowProjectPane(bool show) = 0;
    // LastOpened on: PrjFileName becomes path.
    virtual void ProjectPathUsed(const QString& path) = 0;
    // Start folders (ProjectsPath or the last-used projects folder; FormsPath or the last-used
    // forms folder) and the last-used projects folder being set.
    virtual QString ProjectsStartFolder() = 0;
    virtual QString FormsStartFolder() = 0;
    virtual void SetLastProjectFolder(const QString& folder) = 0;

    // The file dialogs; the defaults show the program's open and save dialogs. Empty: cancelled.
    virtual QString ChooseNewProjectPath(QWidget* parent, const QString& fileName);
    virtual QString ChooseOpenProjectPath(QWidget* parent);
    virtual QStringList ChooseFormFiles(QWidget* parent, const QString& startFolder);
    // The new-folder dialog: false when cancelled.
    virtual bool AskFolderName(QWidget* parent, QString& name);
    // The properties sheet of an item; true when it changed the project's comment.
    virtual bool ShowProperties(QWidget* parent, pw::projects::C_ProjectItem* item);
};

// The project pane's tree: shows and owns the open project.
class C_ProjectViewCtrl : public QTreeWidget, public C_CommandTarget {
    Q_OBJECT
public:
    explicit C_ProjectViewCtrl(C_ProjectHost* host, QWidget* parent = nullptr);
    ~C_ProjectViewCtrl() override;

    pw::projects::ProjectModel& model() const { return *m_model; }
    bool isProjectOpen() const { return m_model->m_bProjectOpen; }
    bool isModified() const { return m_model->m_bProjectOpen && m_model->isModified(); }

    // The life cycle. NewProject and OpenProjectDialog show their dialogs.
    void NewProject(const QString& name);
    bool OpenProjectDialog();
    // Reads the file into a new project and replaces the open one only when that works. A file
    // that cannot be read is reported when report is set; the open project stays.
    bool LoadProject(const QString& path, bool report = true);
    bool SaveProject();
    void CloseProject();
    // Before exit, open and new: a modified project asks to be saved (Yes saves). False when the
    // save failed and the user should not lose the project.
    bool SaveModified();

    // The command route.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;
    // Called by the frame when the pane becomes or stops being the active view.
    void OnActivateView(bool active, bool formWindowActive);

    // The item shown by a tree row, and the row of an item.
    pw::projects::C_ProjectItem* itemOf(QTreeWidgetItem* row) const;
    QTreeWidgetItem* rowOf(const pw::projects::C_ProjectItem* item) const;
    pw::projects::C_ProjectItem* selectedItem() const;
    void selectItem(pw::projects::C_ProjectItem* item);
    pw::projects::C_ProjectItem* copiedItem() const { return m_hCopied; }
    QTreeWidgetItem* itemFromIndexPublic(const QModelIndex& index) const { return itemFromIndex(index); }

    // Actions (also reached by the commands).
    void OnAddFiles();
    void OnRemove();
    void OnProperties();
    void OnNewFolder();
    void OnCopy();
    pw::projects::C_ProjectItem* PasteCopied();
    void OnEmptyFolder();
    void OpenSelected();
    // A drop of the dragged item on target; copy keeps the dragged branch.
    void Drop(pw::projects::C_ProjectItem* dragged, pw::projects::C_ProjectItem* target, bool copy);
    // Label editing ends with text (from the editor).
    void EndLabelEdit(pw::projects::C_ProjectItem* item, const QString& text);

    // The context menu of the last clicked item: 282 the root, 285 a form item, 286 the forms
    // folder and its folders, 0 none.
    int contextMenuId() const;

    void UpdateFormCount();
    void ShowItemFacts(int which);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void adopt(std::unique_ptr<pw::projects::ProjectModel> model);
    void rebuild();
    void buildRows(QTreeWidgetItem* row, pw::projects::C_ProjectItem* item);
    void forget(pw::projects::C_ProjectItem* item);
    QIcon imageFor(const pw::projects::C_ProjectItem* item) const;
    void setDropTarget(QTreeWidgetItem* row);
    void sortAndRebuild();

    C_ProjectHost* m_host;
    std::unique_ptr<pw::projects::ProjectModel> m_model;
    QList<QIcon> m_images;
    QHash<const pw::projects::C_ProjectItem*, QTreeWidgetItem*> m_rows;
    QSet<const pw::projects::C_ProjectItem*> m_expanded;
    pw::projects::C_ProjectItem* m_hRemembered = nullptr;
    pw::projects::C_ProjectItem* m_hInfoItem = nullptr;
    pw::projects::C_ProjectItem* m_hCopied = nullptr;
    pw::projects::C_ProjectItem* m_hDragItem = nullptr;
    QTreeWidgetItem* m_dropRow = nullptr;
    int m_nContextKind = -1;
    bool m_bDragging = false;
    bool m_rebuilding = false;
    QPoint m_pressPos;
};
