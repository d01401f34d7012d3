/*
 * Runs the project tree: the rows are a throwaway picture of the items in ProjectModel, which
 * holds the real data. Commands, keys and mouse gestures end in action methods that work on the
 * selected item, change the model, then call rebuild() to make all rows anew. Item pointers are
 * the link between both sides, so the rows, the expansion set and the remembered items must drop
 * an item when the model deletes it. While m_rebuilding is set, selection and expansion signals
 * are ignored. Dialogs, status panes and file opening go through the host.
 */
#include "app/shell/projects/ProjectViewCtrl.h"

#include "app/shell/dialogs/FileFormDlg.h"
#include "app/shell/projects/ProjectDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>

using namespace pw::projects;

namespace {

constexpr int kStatusProject = 130;

QString str(int id) {
    return pw::Resources::string(id);
}

// The trailing slash is added because absolutePath() leaves it off: "/work/plans/a.pwp" gives
// "/work/plans/".
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath() + u'/';
}

// Hands the typed label to the tree instead of writing it into the row.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(C_ProjectViewCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}
    // The base method is not called, so the row keeps its old text until EndLabelEdit has asked
    // the model and the rows are rebuilt. An empty tree or an editor other than a line edit ends
    // in no change.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* row = m_tree->topLevelItemCount() ? m_tree->itemFromIndexPublic(index) : nullptr;
        if (edit && row)
            m_tree->EndLabelEdit(m_tree->itemOf(row), edit->text());
    }

private:
    C_ProjectViewCtrl* m_tree;
};

} // namespace

// ---- default dialogs of the host --------------------------------------------------------------

QString C_ProjectHost::ChooseNewProjectPath(QWidget* parent, const QString& fileName) {
    C_FileFormDlg dlg(false, QStringLiteral(".pwp"), fileName, str(61343), parent);
    dlg.setWindowTitle(str(61314));
    // With no start folder known, the dialog keeps whatever directory it opens with by itself.
    if (const QString folder = ProjectsStartFolder(); !folder.isEmpty())
        dlg.setDirectory(folder);
    return dlg.DoModal() == QDialog::Accepted ? dlg.GetPathName() : QString();
}

QString C_ProjectHost::ChooseOpenProjectPath(QWidget* parent) {
    C_FileFormDlg dlg(true, QStringLiteral(".pwp"), QString(), str(61343), parent);
    dlg.setWindowTitle(str(61316));
    if (const QString folder = ProjectsStartFolder(); !folder.isEmpty())
        dlg.setDirectory(folder);
    return dlg.DoModal() == QDialog::Accepted ? dlg.GetPathName() : QString();
}

QStringList C_ProjectHost::ChooseFormFiles(QWidget* parent, const QString& startFolder) {
    return QFileDialog::getOpenFileNames(parent, str(61315), startFolder,
                                         QStringLiteral("Pagewright2 files (*.pww *.PWW)"));
}

bool C_ProjectHost::AskFolderName(QWidget* parent, QString& name) {
    C_AddProjectFolder dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Written only after acceptance, so a cancelled dialog leaves the caller's string untouched.
    name = dlg.m_strFolderName;
    return true;
}

bool C_ProjectHost::ShowProperties(QWidget* parent, C_ProjectItem* item) {
    C_ProjectInfoSheet sheet(item, parent);
    // The sheet works on the item itself and its exec() result is not used, so a change is found
    // by comparing the comment before and after.
    const QString before = item->m_strComment;
    sheet.exec();
    return item->m_strComment != before;
}

// ---- the tree ---------------------------------------------------------------------------------

C_ProjectViewCtrl::C_ProjectViewCtrl(C_ProjectHost* host, QWidget* parent)
    : QTreeWidget(parent), m_host(host), m_model(std::make_unique<ProjectModel>()) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the already selected row or the platform's edit key starts a rename; buildRows
    // decides per row whether editing is allowed at all.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Qt's own drag and drop stays off because the mouse handlers below carry out dragging
    // themselves and end it in Drop().
    setDragEnabled(false);
    // The view does not take ownership of a delegate; the tree as its parent deletes it.
    setItemDelegate(new LabelDelegate(this));
    setUniformRowHeights(true);
    const QImage strip = pw::Resources::bitmap(217);
    // Cuts the strip into 16-pixel cells and drops an incomplete last one: a width of 180 gives 11
    // icons, the last starting at x = 160. Pixels in the key colour become fully transparent,
    // which is why each cell is first converted to a format with alpha.
    for (int x = 0; x + 16 <= strip.width(); x += 16) {
        QImage img = strip.copy(x, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
        const QColor key = pw::Resources::bitmapKeyColor(217);
        if (key.isValid())
            for (int yy = 0; yy < img.height(); ++yy)
                for (int xx = 0; xx < img.width(); ++xx)
                    if (QColor(img.pixel(xx, yy)).rgb() == key.rgb())
                        img.setPixel(xx, yy, 0);
        m_images << QIcon(QPixmap::fromImage(img));
    }
    // The model reports each item it is about to delete, so no remembered pointer outlives its
    // item. A replacement model needs the same hook, which adopt() sets.
    m_model->aboutToDelete = [this](C_ProjectItem* i) { forget(i); };
    // A click makes the item current before it selects it; the facts follow the selection.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_rebuilding)
            ShowItemFacts(2);
    });
    // Expansion is kept by item, not by row, since rows vanish at each rebuild. The guard keeps
    // the set from being changed by the rebuild that is reading it.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* r) {
        if (!m_rebuilding)
            m_expanded.insert(itemOf(r));
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* r) {
        if (!m_rebuilding)
            m_expanded.remove(itemOf(r));
    });
}

// The callback must go first: m_expanded is declared after m_model and so is destroyed before it,
// and a late forget() would touch a dead set. The rows are cleared here while the items they point
// to still exist, with the signal handlers muted.
C_ProjectViewCtrl::~C_ProjectViewCtrl() {
    m_model->aboutToDelete = nullptr;
    m_rebuilding = true;
    clear();
}

// Called by the model before an item dies. m_rows is left alone, so whoever deletes items must
// call rebuild() afterwards to get rid of the stale rows.
void C_ProjectViewCtrl::forget(C_ProjectItem* item) {
    if (m_hRemembered == item)
        m_hRemembered = nullptr;
    if (m_hInfoItem == item)
        m_hInfoItem = nullptr;
    if (m_hCopied == item)
        m_hCopied = nullptr;
    if (m_hDragItem == item)
        m_hDragItem = nullptr;
    m_expanded.remove(item);
}

// The row carries its item as an integer in UserRole, put there by buildRows. A null row gives
// null, so results of itemAt() and the like can be passed straight in.
C_ProjectItem* C_ProjectViewCtrl::itemOf(QTreeWidgetItem* row) const {
    return row ? reinterpret_cast<C_ProjectItem*>(row->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Uses the pointer only as a hash key and never reads through it, so an unknown, null or already
// deleted item simply yields null.
QTreeWidgetItem* C_ProjectViewCtrl::rowOf(const C_ProjectItem* item) const {
    return m_rows.value(item, nullptr);
}

C_ProjectItem* C_ProjectViewCtrl::selectedItem() const {
    const QList<QTreeWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? nullptr : itemOf(sel.first());
}

// Outside a rebuild a changed selection also refreshes the status panes through the selection
// signal. An item without a row clears both the selection and the current item.
void C_ProjectViewCtrl::selectItem(C_ProjectItem* item) {
    QTreeWidgetItem* row = rowOf(item);
    if (row)
        setCurrentItem(row);
    else {
        clearSelection();
        setCurrentItem(nullptr);
    }
}

// The order matters: a missing item gets the missing image whatever its type. An item that matches
// no case keeps -1, and that or an index past the loaded strip gives an empty icon.
QIcon C_ProjectViewCtrl::imageFor(const C_ProjectItem* item) const {
    int index = -1;
    if (!item->m_bExists)
        index = 6;
    else if (item->m_nType == PROJECT_ROOT)
        index = 1;
    else if (item->m_nType == PROJECT_ROOT_ITEM || item->m_nType == PROJECT_FOLDER)
        index = 0;
    else if (item->m_nType == PROJECT_FORM_ITEM || item->showsLabel())
        index = 10;
    return index >= 0 && index < m_images.size() ? m_images[index] : QIcon();
}

// Registers the row before descending, so after the top call m_rows covers the whole branch.
// Children appear in the model's order; sorting has to happen there beforehand.
void C_ProjectViewCtrl::buildRows(QTreeWidgetItem* row, C_ProjectItem* item) {
    m_rows.insert(item, row);
    row->setText(0, item->label());
    row->setIcon(0, imageFor(item));
    row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_model->RenameAllowed(item))
        flags |= Qt::ItemIsEditable;
    row->setFlags(flags);
    if (item->m_nType == PROJECT_ROOT) {
        QFont f = font();
        f.setBold(true);
        row->setFont(0, f);
    }
    for (auto& c : item->children)
        buildRows(new QTreeWidgetItem(row), c.get());
}

void C_ProjectViewCtrl::rebuild() {
    // After a deletion this pointer may belong to an item that is gone. It is safe to hold only
    // because it is used for the lookup below and never dereferenced.
    C_ProjectItem* selected = selectedItem();
    m_rebuilding = true;
    // clear() deletes the rows, so a highlighted drop row must not be remembered past this point.
    m_dropRow = nullptr;
    clear();
    m_rows.clear();
    if (C_ProjectItem* root = m_model->root()) {
        auto* row = new QTreeWidgetItem(this);
        buildRows(row, root);
        // Expansion is put back once all rows exist. Items added to m_expanded by the actions
        // before the rebuild open here too.
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
            if (m_expanded.contains(it.key()))
                it.value()->setExpanded(true);
    }
    // Restored while the handlers are still muted, so the status panes are not refreshed; callers
    // that need that call ShowItemFacts themselves.
    if (QTreeWidgetItem* r = rowOf(selected))
        setCurrentItem(r);
    m_rebuilding = false;
}

void C_ProjectViewCtrl::sortAndRebuild() {
    m_model->SortBranch(m_model->root());
    rebuild();
}

// Swaps the whole project. The order is essential: detach the old model's callback, forget its
// items and clear the rows, and only then let the assignment destroy it, so that nothing points
// into freed items. The model passed in must not be null, since the other methods use m_model
// unchecked.
void C_ProjectViewCtrl::adopt(std::unique_ptr<ProjectModel> model) {
    m_model->aboutToDelete = nullptr;
    m_hRemembered = m_hInfoItem = m_hCopied = m_hDragItem = nullptr;
    m_expanded.clear();
    m_rebuilding = true;
    clear();
    m_rows.clear();
    m_rebuilding = false;
    m_model = std::move(model);
    m_model->aboutToDelete = [this](C_ProjectItem* i) { forget(i); };
    // Only the root starts expanded, so a freshly opened project shows its first level and no
    // more.
    if (C_ProjectItem* root = m_model->root())
        m_expanded.insert(root);
    rebuild();
    // Selecting after rebuild() has unmuted the signals also fills the status panes for the root.
    if (C_ProjectItem* root = m_model->root())
        selectItem(root);
}

// ---- life cycle -------------------------------------------------------------------------------

void C_ProjectViewCtrl::NewProject(const QString& name) {
    const QString path =
        m_host->ChooseNewProjectPath(this, name.isEmpty() ? QStringLiteral("untitled") : name);
    if (path.isEmpty())
        return;
    m_host->SetLastProjectFolder(folderOf(path));
    // Every question comes before the new model is made: a cancelled dialog, a refused overwrite
    // or a failed save of the old project leaves the open project as it was.
    if (QFileInfo::exists(path) &&
        pw::MessageBoxFromIds(61310, 61318, {}, pw::mb::YesNo, pw::mb::IconQuestion) != pw::mb::IdYes)
        return;
    if (!SaveModified())
        return;
    auto model = std::make_unique<ProjectModel>();
    model->NewProject(path, name.isEmpty() ? str(61504) : name, str(61505));
    adopt(std::move(model));
    m_host->ShowProjectPane(true);
    UpdateFormCount();
    // Saved at once so the project has its file from the start. If that fails, SaveProject shows
    // the error and the new project stays open.
    SaveProject();
}

bool C_ProjectViewCtrl::OpenProjectDialog() {
    const QString path = m_host->ChooseOpenProjectPath(this);
    if (path.isEmpty())
        return false;
    // LoadProject does not ask about unsaved changes, so this must come before it.
    if (!SaveModified())
        return false;
    m_host->SetLastProjectFolder(folderOf(path));
    return LoadProject(path);
}

bool C_ProjectViewCtrl::LoadProject(const QString& path, bool report) {
    // Reading goes into a separate model, which is simply dropped on failure; adopt() is reached
    // only when the file could be read.
    auto model = std::make_unique<ProjectModel>();
    LoadReport r;
    if (!model->LoadProject(path, r, str(61505))) {
        if (report)
            pw::MessageBoxFromText(
                str(61316), str(61902) + QDir::toNativeSeparators(path) + QStringLiteral("\n") + r.error,
                pw::mb::Ok | pw::mb::IconError);
        UpdateFormCount();
        return false;
    }
    adopt(std::move(model));
    m_host->ProjectPathUsed(m_model->m_strProjectPath);
    m_host->ShowProjectPane(true);
    UpdateFormCount();
    ShowItemFacts(2);
    // Damage and duplicates are warnings: the project is already in place and the result is still
    // true. Both texts share one box, with a line break between them only when both are present.
    if (r.damaged || !r.duplicates.isEmpty()) {
        QString text;
        if (r.damaged)
            text = str(61904);
        if (!r.duplicates.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + str(61905) +
                    r.duplicates.join(QStringLiteral(", "));
        pw::MessageBoxFromText(str(61316), text, pw::mb::Ok | pw::mb::IconWarning);
    }
    return true;
}

bool C_ProjectViewCtrl::SaveProject() {
    // Without an open project there is nothing to write, and the result is false without a
    // message.
    if (!m_model->m_bProjectOpen)
        return false;
    QString error;
    if (!m_model->SaveProject(&error)) {
        pw::MessageBoxFromText(str(61296),
                               str(61903) + QDir::toNativeSeparators(m_model->m_strProjectPath) +
                                   QStringLiteral("\n") + error,
                               pw::mb::Ok | pw::mb::IconError);
        return false;
    }
    m_host->ProjectPathUsed(m_model->m_strProjectPath);
    return true;
}

// Any answer but Yes also returns true, so the caller goes on and the changes are dropped. Only a
// failed save stops it.
bool C_ProjectViewCtrl::SaveModified() {
    if (!isModified())
        return true;
    if (pw::MessageBoxFromIds(61296, 61297, {}, pw::mb::YesNo, pw::mb::IconQuestion) != pw::mb::IdYes)
        return true;
    return SaveProject();
}

void C_ProjectViewCtrl::CloseProject() {
    if (!m_model->m_bProjectOpen)
        return;
    if (!SaveModified())
        return;
    // Closing puts in a new model instead of a null pointer, so the rest of the class needs no
    // null checks. Path and folder are carried over from the closed project.
    auto empty = std::make_unique<ProjectModel>();
    empty->m_strProjectPath = m_model->m_strProjectPath;
    empty->m_strProjectFolder = m_model->m_strProjectFolder;
    adopt(std::move(empty));
    m_host->ShowProjectPane(false);
    UpdateFormCount();
}

// ---- status panes -----------------------------------------------------------------------------

void C_ProjectViewCtrl::UpdateFormCount() {
    // The kind comes first because it sets how many panes the status bar has, and pane 2 is
    // written next.
    m_host->SetStatusKind(kStatusProject);
    if (m_model->m_bProjectOpen)
        m_host->SetStatusPane(2, str(61505) + QStringLiteral(": ") + QString::number(m_model->formCount()));
}

// Shows name, size and creation time of the selected item or a neighbour: 0 takes the row below, 1
// the row above, any other value the row itself. At the last visible row, 0 finds nothing below;
// m_hInfoItem becomes null and the selected item is shown instead.
void C_ProjectViewCtrl::ShowItemFacts(int which) {
    if (!m_model->m_bProjectOpen)
        return;
    C_ProjectItem* sel = selectedItem();
    m_hRemembered = sel;
    UpdateFormCount();
    if (!sel)
        return;
    QTreeWidgetItem* row = rowOf(sel);
    QTreeWidgetItem* info = which == 0 ? itemBelow(row) : which == 1 ? itemAbove(row) : row;
    m_hInfoItem = itemOf(info);
    C_ProjectItem* shown = m_hInfoItem ? m_hInfoItem : sel;
    // Facts of a form file are read from disk again at each display, so they follow changes made
    // outside. If the file is gone, the stored values remain.
    if (shown->m_nType == PROJECT_FORM_ITEM && QFileInfo(shown->m_strFullPath).isFile())
        FillFileFacts(*shown, shown->m_strFullPath);
    m_host->SetStatusPane(0, shown->m_strName);
    m_host->SetStatusPane(1, shown->m_strSize + QStringLiteral("    ") + shown->m_strCreated);
}

void C_ProjectViewCtrl::OnActivateView(bool active, bool formWindowActive) {
    if (!m_model->m_bProjectOpen)
        return;
    if (active) {
        viewport()->update();
        m_host->SetStatusKind(kStatusProject);
        UpdateFormCount();
        // The selection may not have changed while the pane was inactive, so no signal would
        // refill the panes.
        ShowItemFacts(2);
    } else if (!formWindowActive)
        m_host->SetStatusKind(0);
}

// ---- commands ---------------------------------------------------------------------------------

bool C_ProjectViewCtrl::OnUpdateCommand(C_CmdUI& ui) {
    namespace cmd = pw::cmd;
    C_ProjectItem* sel = selectedItem();
    switch (ui.id) {
    case cmd::ProjectAddFile:
        ui.Enable(sel && sel->m_nType != PROJECT_FORM_ITEM);
        return true;
    case cmd::ProjectNewFolder:
    case cmd::ProjectRemove:
    case cmd::ProjectCopy:
    case cmd::ProjectPaste:
    case cmd::ProjectItemProperties:
    case cmd::ProjectEmptyFolder:
        ui.Enable(sel != nullptr);
        return true;
    case cmd::ProjectSave:
    case cmd::ProjectClose:
        ui.Enable(m_model->m_bProjectOpen);
        return true;
    default:
        return false;
    }
}

// True means the command belongs here, even if its action declined to do anything; false leaves
// the id to others.
bool C_ProjectViewCtrl::OnCommand(int id) {
    namespace cmd = pw::cmd;
    switch (id) {
    case cmd::ProjectAddFile:
        OnAddFiles();
        return true;
    case cmd::ProjectRemove:
        OnRemove();
        return true;
    case cmd::ProjectItemProperties:
        OnProperties();
        return true;
    case cmd::ProjectSave:
        SaveProject();
        return true;
    case cmd::ProjectClose:
        CloseProject();
        return true;
    case cmd::ProjectNewFolder:
        OnNewFolder();
        return true;
    case cmd::ProjectCopy:
        OnCopy();
        return true;
    case cmd::ProjectPaste:
        PasteCopied();
        return true;
    case cmd::ProjectEmptyFolder:
        OnEmptyFolder();
        return true;
    default:
        return false;
    }
}

void C_ProjectViewCtrl::OnAddFiles() {
    C_ProjectItem* sel = selectedItem();
    if (!sel || sel->m_nType == PROJECT_FORM_ITEM)
        return;
    // The branch kind of the selected item, not its own type, decides where files go, so a folder
    // inside the forms branch accepts forms just as the branch itself does.
    m_nContextKind = sel->m_nParentType;
    const int category = m_nContextKind;
    if (category != PROJECT_ROOT && category != PROJECT_FORMS_FOLDER)
        return;
    const QStringList paths = m_host->ChooseFormFiles(this, m_host->FormsStartFolder());
    bool refusedDuplicate = false, refusedName = false;
    for (const QString& path : paths) {
        auto rec = std::make_unique<C_ProjectItem>();
        rec->m_nParentType = category;
        rec->m_nType = category == PROJECT_FORMS_FOLDER ? PROJECT_FORM_ITEM : PROJECT_NONE;
        if (!FillItemFromFile(*rec, path))
            continue;
        rec->m_strLabel = rec->m_strName;
        // From the root every form file goes into the forms branch; other files have no place.
        if (category == PROJECT_ROOT) {
            if (rec->m_strExtension.compare(u".pww", Qt::CaseInsensitive) != 0)
                continue;
            rec->m_nParentType = PROJECT_FORMS_FOLDER;
            rec->m_nType = PROJECT_FORM_ITEM;
        }
        if (!IsStorableName(rec->m_strName) || !IsStorableName(rec->m_strFullPath)) {
            refusedName = true;
            continue;
        }
        InsertResult result;
        // Ownership of the record passes to the model here, so rec must not be used afterwards.
        // Refusals are only noted: three duplicates among ten chosen files give one message after
        // the loop, and the other seven are still added.
        if (!m_model->InsertProjectItem(std::move(rec), nullptr, sel, &result, str(61505)))
            refusedDuplicate = refusedDuplicate || result == InsertResult::Duplicate;
    }
    if (refusedDuplicate)
        pw::MessageBoxFromIds(61312, 61319, {}, pw::mb::Ok, pw::mb::IconInformation);
    if (refusedName)
        pw::MessageBoxFromIds(61312, 61900, {}, pw::mb::Ok, pw::mb::IconInformation);
    m_expanded.insert(sel);
    // An expanded row is visible only if all rows above it are expanded too, so the whole chain up
    // to the root is opened.
    for (C_ProjectItem* p = sel; p; p = p->parent)
        m_expanded.insert(p);
    // Files added from the root land one level lower, in the forms branch, which must be opened as
    // well for them to be seen.
    if (C_ProjectItem* root = m_model->root(); root && category == PROJECT_ROOT)
        for (auto& c : root->children)
            if (c->m_nParentType == PROJECT_FORMS_FOLDER)
                m_expanded.insert(c.get());
    sortAndRebuild();
    UpdateFormCount();
}

void C_ProjectViewCtrl::OnRemove() {
    C_ProjectItem* sel = selectedItem();
    if (!sel || (sel->m_nType != PROJECT_FOLDER && sel->m_nType != PROJECT_FORM_ITEM))
        return;
    if (pw::MessageBoxFromIds(61268, 61269, {}, pw::mb::YesNo, pw::mb::IconQuestion) != pw::mb::IdYes)
        return;
    // Read before the deletion, because sel is freed by it and the parent becomes the new
    // selection.
    C_ProjectItem* parent = sel->parent;
    // Until rebuild() runs, rows still hold pointers to deleted items. The flag keeps the signal
    // handlers from following them.
    m_rebuilding = true;
    m_model->DeleteItemTree(sel);
    m_rebuilding = false;
    rebuild();
    selectItem(parent);
    m_hRemembered = parent;
    UpdateFormCount();
}

void C_ProjectViewCtrl::OnEmptyFolder() {
    C_ProjectItem* sel = selectedItem();
    if (!sel || sel->m_nType == PROJECT_ROOT)
        return;
    if (pw::MessageBoxFromIds(61268, 61269, {}, pw::mb::YesNo, pw::mb::IconQuestion) != pw::mb::IdYes)
        return;
    m_rebuilding = true;
    // Passing sel a second time empties the branch but keeps sel itself; the lines below still
    // read its parent.
    m_model->DeleteItemTree(sel, sel);
    m_rebuilding = false;
    rebuild();
    selectItem(sel->parent);
    m_hRemembered = sel->parent;
    UpdateFormCount();
}

void C_ProjectViewCtrl::OnNewFolder() {
    C_ProjectItem* sel = selectedItem();
    if (!sel)
        return;
    QString name;
    if (!m_host->AskFolderName(this, name))
        return;
    if (!IsStorableName(name)) {
        pw::MessageBoxFromIds(61312, 61900, {}, pw::mb::Ok, pw::mb::IconInformation);
        return;
    }
    auto rec = std::make_unique<C_ProjectItem>();
    rec->m_bFolder = true;
    rec->m_nType = PROJECT_FOLDER;
    rec->m_strName = name;
    rec->m_strInsertTime = NowText();
    // The new folder inherits the branch kind, so adding files and the context menu work inside it
    // as they do in the item it was made under.
    rec->m_nParentType = sel->m_nParentType;
    m_model->InsertProjectItem(std::move(rec), nullptr, sel);
    m_expanded.insert(sel);
    sortAndRebuild();
}

// Only the pointer is remembered. The branch is copied at paste time, so changes made in between
// are included, and deleting the item or switching projects cancels the pending copy.
void C_ProjectViewCtrl::OnCopy() {
    if (C_ProjectItem* sel = selectedItem())
        m_hCopied = sel;
}

C_ProjectItem* C_ProjectViewCtrl::PasteCopied() {
    C_ProjectItem* target = selectedItem();
    if (!m_hCopied || !m_model->CanPaste(m_hCopied, target))
        return nullptr;
    C_ProjectItem* copy = m_model->CopyBranch(m_hCopied, target);
    // One copy serves one paste. A refused paste returns earlier and keeps the pending copy.
    m_hCopied = nullptr;
    m_model->SortBranch(target);
    m_expanded.insert(target);
    rebuild();
    UpdateFormCount();
    return copy;
}

void C_ProjectViewCtrl::Drop(C_ProjectItem* dragged, C_ProjectItem* target, bool copy) {
    // Dropping an item on itself or inside its own branch is refused here: a move deletes the
    // dragged branch at the end and would take the new copy with it.
    if (!dragged || !target || dragged == target || dragged->isAncestorOf(target))
        return;
    m_expanded.insert(target);
    // A drop is a copy and paste in disguise. PasteCopied reads its source from m_hCopied and its
    // target from the selection, so both must be set before the call; an earlier pending copy is
    // replaced.
    m_hCopied = dragged;
    selectItem(target);
    C_ProjectItem* made = PasteCopied();
    // A move deletes the original only after the copy has been made, so a refused paste loses
    // nothing.
    if (made && !copy) {
        m_rebuilding = true;
        m_model->DeleteItemTree(dragged);
        m_rebuilding = false;
        rebuild();
    }
    if (made)
        selectItem(made);
    else {
        // A refused drop keeps the dragged item remembered for a paste, as a copy would.
        clearSelection();
        setCurrentItem(nullptr);
    }
    UpdateFormCount();
}

void C_ProjectViewCtrl::OpenSelected() {
    C_ProjectItem* sel = selectedItem();
    if (!sel || sel->m_nType != PROJECT_FORM_ITEM)
        return;
    // m_bExists was set earlier and the file may have gone since, so the disk is asked again. A
    // directory of that name does not count.
    if (sel->m_bExists && QFileInfo(sel->m_strFullPath).isFile())
        m_host->OpenFormFile(sel->m_strFullPath);
    else
        pw::MessageBoxFromIds(61312, 61311, {}, pw::mb::Ok, pw::mb::IconInformation);
}

void C_ProjectViewCtrl::EndLabelEdit(C_ProjectItem* item, const QString& text) {
    if (!item)
        return;
    if (!IsStorableName(text))
        pw::MessageBoxFromIds(61312, 61900, {}, pw::mb::Ok, pw::mb::IconInformation);
    else if (!m_model->Rename(item, text))
        pw::MessageBoxFromIds(61312, 61901, {}, pw::mb::Ok, pw::mb::IconInformation);
    // The editor still runs: rebuild the rows once it has closed.
    QTimer::singleShot(0, this, [this] {
        sortAndRebuild();
        ShowItemFacts(2);
    });
}

void C_ProjectViewCtrl::OnProperties() {
    C_ProjectItem* sel = selectedItem();
    if (!sel)
        return;
    if (m_host->ShowProperties(this, sel))
        m_model->setModified();
}

// ---- mouse and keys ---------------------------------------------------------------------------

void C_ProjectViewCtrl::setDropTarget(QTreeWidgetItem* row) {
    if (m_dropRow == row)
        return;
    if (m_dropRow)
        m_dropRow->setBackground(0, QBrush());
    m_dropRow = row;
    if (m_dropRow)
        m_dropRow->setBackground(0, palette().highlight().color().lighter(160));
}

void C_ProjectViewCtrl::mousePressEvent(QMouseEvent* e) {
    QTreeWidgetItem* row = itemAt(e->position().toPoint());
    if (row) {
        C_ProjectItem* item = itemOf(row);
        m_nContextKind = item->m_nType == PROJECT_FORM_ITEM ? PROJECT_FORM_ITEM : item->m_nParentType;
    }
    // A right press selects the row but skips the base handling, so it starts neither a rename nor
    // a drag. The menu itself comes with the context menu event.
    if (e->button() == Qt::RightButton) {
        if (row)
            setCurrentItem(row);
        return;
    }
    if (e->button() == Qt::LeftButton) {
        m_pressPos = e->position().toPoint();
        // Only a candidate: the drag begins in mouseMoveEvent once the pointer has moved far
        // enough. A press on empty space clears it.
        m_hDragItem = row ? itemOf(row) : nullptr;
    }
    QTreeWidget::mousePressEvent(e);
}

void C_ProjectViewCtrl::mouseMoveEvent(QMouseEvent* e) {
    // The distance is the sum of both axes, so with a drag distance of 10 a move of 6 across and 4
    // down starts the drag. The threshold keeps a slightly shaky click from moving a branch.
    if ((e->buttons() & Qt::LeftButton) && m_hDragItem && !m_bDragging && state() != EditingState &&
        (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_bDragging = true;
        setCursor(Qt::DragMoveCursor);
    }
    if (m_bDragging) {
        // The base class sees no moves during a drag, so the selection does not wander along with
        // the pointer.
        setDropTarget(itemAt(e->position().toPoint()));
        return;
    }
    QTreeWidget::mouseMoveEvent(e);
}

void C_ProjectViewCtrl::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_bDragging) {
        m_hDragItem = nullptr;
        QTreeWidget::mouseReleaseEvent(e);
        return;
    }
    m_bDragging = false;
    unsetCursor();
    // The highlight is removed before Drop(), which may rebuild and delete the row.
    setDropTarget(nullptr);
    C_ProjectItem* dragged = m_hDragItem;
    m_hDragItem = nullptr;
    // Ctrl held at release copies, otherwise the branch moves. Releasing over empty space gives a
    // null target, which Drop() ignores.
    Drop(dragged, itemOf(itemAt(e->position().toPoint())), e->modifiers() & Qt::ControlModifier);
}

void C_ProjectViewCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
    C_ProjectItem* sel = selectedItem();
    // The pointer must be over the selected form's own row; a double click elsewhere keeps the
    // normal tree behaviour.
    if (sel && sel->m_nType == PROJECT_FORM_ITEM && itemAt(e->position().toPoint()) == rowOf(sel)) {
        OpenSelected();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(e);
}

void C_ProjectViewCtrl::keyPressEvent(QKeyEvent* e) {
    // While a label is edited, Enter and Delete must not open or remove the item.
    if (state() == EditingState) {
        QTreeWidget::keyPressEvent(e);
        return;
    }
    C_ProjectItem* sel = selectedItem();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (sel && sel->m_nType == PROJECT_FORM_ITEM)
            OpenSelected();
        else if (QTreeWidgetItem* row = rowOf(sel))
            row->setExpanded(!row->isExpanded());
        return;
    case Qt::Key_Delete:
        OnRemove();
        return;
    default:
        QTreeWidget::keyPressEvent(e);
    }
}

int C_ProjectViewCtrl::contextMenuId() const {
    switch (m_nContextKind) {
    case PROJECT_ROOT:
        return 282;
    case PROJECT_FORM_ITEM:
        return 285;
    case PROJECT_FORMS_FOLDER:
    case PROJECT_FOLDER:
        return 286;
    default:
        return 0;
    }
}

void C_ProjectViewCtrl::contextMenuEvent(QContextMenuEvent* e) {
    // A click's request comes through the viewport, in its coordinates; the menu key's request
    // opens the menu beside the current item.
    QPoint pos = e->pos();
    QPoint global = e->globalPos();
    if (e->reason() == QContextMenuEvent::Keyboard) {
        if (!currentItem()) {
            e->ignore();
            return;
        }
        pos = visualItemRect(currentItem()).center();
        global = viewport()->mapToGlobal(visualItemRect(currentItem()).topLeft() + QPoint(5, 5));
    }
    QTreeWidgetItem* row = itemAt(pos);
    if (!row) {
        e->ignore();
        return;
    }
    // The commands and their enabled state work on the selection, so the row must be selected
    // before the menu is filled.
    setCurrentItem(row);
    C_ProjectItem* item = itemOf(row);
    m_nContextKind = item->m_nType == PROJECT_FORM_ITEM ? PROJECT_FORM_ITEM : item->m_nParentType;
    const int menuId = contextMenuId();
    const QList<pw::MenuItem> items = menuId ? pw::Resources::menu(menuId) : QList<pw::MenuItem>();
    if (items.isEmpty())
        return;
    QMenu menu(this);
    pw::Resources::fillMenu(&menu, items.first().items);
    for (QAction* a : menu.actions()) {
        if (a->isSeparator())
            continue;
        C_CmdUI ui(a->data().toInt());
        OnUpdateCommand(ui);
        // An entry the tree does not handle is shown disabled.
        a->setEnabled(ui.handled && ui.enabled);
    }
    QAction* chosen = menu.exec(global);
    // An id of 0 stands for no command, as does a menu closed without a choice.
    if (chosen && chosen->data().toInt())
        OnCommand(chosen->data().toInt());
}
