#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The project: a tree of folders and form files under one root, and the project file (*.pwp) that
// stores it. Widget-free; the project pane's tree (C_ProjectViewCtrl) shows one of these.
namespace pw::projects {

// Item types and categories; the names are the texts of the project file.
enum ItemType {
    PROJECT_NONE = 0, // a type name the file gave that is none of the known ones
    PROJECT_ROOT = 1,
    PROJECT_ROOT_ITEM = 2,
    PROJECT_FORMS_FOLDER = 3,
    PROJECT_FOLDER = 4,
    PROJECT_FORM_ITEM = 5,
    PROJECT_OTHERS_FOLDER = 6,
    PROJECT_DATABASE_FOLDER = 7,
    PROJECT_OTHERS_ITEM = 8,
    PROJECT_DATABASE_ITEM = 9,
    PROJECT_DBQUERY_ITEM_SELF = 14,
};

QString TypeName(int type);
// Case-insensitive; PROJECT_NONE for an empty or unknown name.
int TypeFromName(const QString& name);

// " 7. 3.2001   9:05:07": day, month and hour padded with a space, the year in full.
QString TimeText(const QDateTime& local);
QString NowText();
// "1234 bytes   ( 1 Kb )"
QString SizeText(qint64 bytes);

// One item of the tree. Folders are kept with a trailing "/"; the file holds them relative to
// the project folder with "\" separators.
struct C_ProjectItem {
    QString m_strFullPath;
    QString m_strName;
    QString m_strFolder;
    QString m_strExtension;
    QString m_strCreated;
    QString m_strModified;
    QString m_strInsertTime;
    QString m_strSize;
    int m_nType = 0;
    int m_nParentType = 0;
    bool m_bFolder = false;
    bool m_bExists = true;
    QString m_strComment; // the root only; line breaks as CR LF
    QString m_strLabel;   // shown for form items (types 5 and 8)

    C_ProjectItem* parent = nullptr;
    std::vector<std::unique_ptr<C_ProjectItem>> children;

    // The text the tree shows.
    QString label() const;
    bool showsLabel() const { return m_nType == PROJECT_FORM_ITEM || m_nType == PROJECT_OTHERS_ITEM; }
    int row() const;
    bool isAncestorOf(const C_ProjectItem* other) const;
};

// Fills name, folder, extension, file facts and insert time from a file; false (record
// unchanged) when there is no such regular file.
bool FillItemFromFile(C_ProjectItem& item, const QString& path);
// Creation time (the last-write time where the file system keeps none), last-write time, size.
void FillFileFacts(C_ProjectItem& item, const QString& path);

// A name may go into the project file: Windows-1250 can hold it and it has no line break.
bool IsStorableName(const QString& name);

// Folder (absolute, ending with "/") as the file writes it relative to projectFolder: "" for the
// project folder itself, "forms\", "..\sub\"; both folders are compared with their symbolic links
// resolved. A folder that is not absolute stays as it is.
QString MakeRelativePath(const QString& folder, const QString& projectFolder);
// Reading: "" gives the project folder; otherwise the file projectFolder + text + fileName,
// with "\" or "/" between parts and each part matched case-insensitively when the exact name is
// missing. Found: foundFile is its real path and the answer its folder ending with "/". Not
// found: the text itself.
// Folder listings kept while one file is read: folder -> case-folded name -> real name.
using FolderCache = QHash<QString, QHash<QString, QString>>;
QString MakeAbsolutePath(const QString& text, const QString& fileName, const QString& projectFolder,
                         QString* foundFile = nullptr, FolderCache* cache = nullptr);
// A path whose parts match existing entries case-insensitively, or empty.
QString FindCaseInsensitive(const QString& path, FolderCache* cache = nullptr);

// What went wrong or was mended while a project file was read.
struct LoadReport {
    bool ok = false;
    QString error;          // why the file could not be read at all
    bool damaged = false;   // blocks cut, unknown types, missing parents, extra roots
    QStringList duplicates; // form items refused as doubles in their folder
};

enum class InsertResult { Inserted, Duplicate, BadName };

class ProjectModel {
public:
    ProjectModel();
    ~ProjectModel();
    ProjectModel(const ProjectModel&) = delete;
    ProjectModel& operator=(const ProjectModel&) = delete;

    // The project file and its folder (ending with "/").
    QString m_strProjectPath;
    QString m_strProjectFolder;
    bool m_bProjectOpen = false;

    C_ProjectItem* root() const { return m_root.get(); }
    int formCount() const { return m_nFormCount; }
    bool isModified() const { return m_bModified; }
    void setModified(bool on = true) { m_bModified = on; }

    // Called for every item about to be destroyed, before it is (references must go).
    std::function<void(C_ProjectItem*)> aboutToDelete;

    // Sets path and folder of the project file.
    void setProjectPath(const QString& path);

    // A new project: the root named rootName and the forms folder formsName.
    void NewProject(const QString& path, const QString& rootName, const QString& formsName);

    // Makes the root (type 1) or a top-level folder (type 2) under the root.
    C_ProjectItem* AddTopItem(int type, int parentType, const QString& name);

    // Inserts under parent, or, without one, where the type says (the selected item decides for
    // types 4 and 5). Refuses a form item whose name is already a label in that folder, and names
    // the file cannot hold. On refusal the record is discarded.
    C_ProjectItem* InsertProjectItem(std::unique_ptr<C_ProjectItem> record, C_ProjectItem* parent,
                                     C_ProjectItem* selected, InsertResult* result = nullptr,
                                     const QString& formsName = QString());

    // Deletes the item's branch; keep (when given) survives with or without its children.
    void DeleteItemTree(C_ProjectItem* item, C_ProjectItem* keep = nullptr);
    void ClearTree();

    void SortBranch(C_ProjectItem* item);

    // Copies source's branch as the last child of parent.
    C_ProjectItem* CopyBranch(const C_ProjectItem* source, C_ProjectItem* parent);

    // The rules of paste: target a folder (2 or 4) of source's category, not source nor inside
    // it, and for a form no child of target labelled like its name or label.
    bool CanPaste(const C_ProjectItem* source, const C_ProjectItem* target) const;

    // Renames; false when the name cannot be stored or a sibling has that label or file name.
    bool Rename(C_ProjectItem* item, const QString& text);
    bool RenameAllowed(const C_ProjectItem* item) const;

    void setComment(const QString& comment);

    // The project file's bytes (Windows-1250, CR LF).
    QByteArray Serialize() const;
    // Writes the project file atomically; false with the reason in error.
    bool SaveProject(QString* error = nullptr);

    // Reads a project file into this (empty) model.
    bool Parse(const QByteArray& bytes, LoadReport& report, const QString& formsName = QString());
    // Reads path: regular files of a sane size only.
    bool LoadProject(const QString& path, LoadReport& report, const QString& formsName = QString());

    // Every form item, depth-first.
    std::vector<C_ProjectItem*> items() const;

    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    static constexpr int kMaxDepth = 200;

private:
    C_ProjectItem* attach(std::unique_ptr<C_ProjectItem> record, C_ProjectItem* parent, bool first);
    void destroyBranch(C_ProjectItem* item);
    void writeBranch(QByteArray& out, const C_ProjectItem* item, int parentId, int& nextId) const;

    std::unique_ptr<C_ProjectItem> m_root;
    QHash<const C_ProjectItem*, QSet<QString>>* m_labelIndex = nullptr;
    QHash<int, C_ProjectItem*> m_lastTopFolder; // while reading: the last top folder of a category
    int m_nFormCount = 0;
    bool m_bModified = false;
};

} // namespace pw::projects
