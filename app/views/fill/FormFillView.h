#pragma once

#include "app/model/document/Services.h"
#include "app/views/editors/EditorHostWindow.h"
#include "app/views/page/BaseServices.h"
#include "app/views/page/FormBaseView.h"

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

class C_ITextColumn;
class FONT_PARAMS;
struct C_ChangeAll_Sett;

// The fill-mode view of a form: the page with every field's value, and one field at a time
// being typed into by its in-place editor, which lies over the field exactly where it prints.
// Tab and Enter step forwards through the fields in their fill order, Shift with them backwards;
// a click activates the field under the mouse and a click on empty paper ends the edit. A value
// is taken into its field, and its dependents recomputed, when the field's editing ends.
class C_FormFillView : public C_FormBaseView, public C_EditorWindowFactory {
    Q_OBJECT
public:
    static constexpr COLORREF kSurround = 0x00808000;

    C_FormFillView(C_FormDoc* doc, C_ViewShell* shell, QWidget* parent = nullptr);
    ~C_FormFillView() override;

    // --- the page view's operations
    void OnInitialUpdate() override;
    void OnUpdate(int hint, const C_UpdateHint& object) override;
    void OnActivateView(bool activate) override;
    C_Page* SetCurrentPage(C_Page* page) override;
    void EndFieldEditing() override;
    std::unique_ptr<C_FormBaseView> CreatePartnerView() override;
    int SetZoom(int percent) override;
    bool PrepareToPrint() override;
    void DrawItem(C_Item* item, pw::Dc* dc) override;
    void GetPrintParts(bool* background, bool* form, bool* filledText) override;
    void UpdateStatusBar() override;
    QString GetModeName() const override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(C_CmdUI& ui) override;

    // Takes the value being typed into its field (and recomputes what depends on it) before the
    // form is saved, auto-saved, printed or closed: the edit in progress ends. False when the
    // field refused to end its editing.
    bool CommitEdit() override;
    void CommitActiveValue() override;

    // --- the fill toolbar's lists: applied to the active text field
    void SetFieldFontFace(const QString& face);
    // Tenths of a point.
    void SetFieldFontSize(int size);
    // The active text field's font, or null: what the fill toolbar shows after an activation.
    const FONT_PARAMS* GetActiveFontParams() const;
    // Told at once and after every change of activation (the shell shows the face and size in
    // toolbar 113).
    void SetFillToolbarUpdater(std::function<void(const FONT_PARAMS*)> updater) {
        m_fillToolbarUpdater = std::move(updater);
        UpdateFillToolbar();
    }

    // --- fields
    C_ItemColumn* GetActiveField() const;
    int GetActiveIndex() const { return m_nActiveField; }
    // how is 1 when a click activates; -1 deactivates. True when that state was reached.
    bool ActivateField(int index, int how);
    bool ActivateColumn(C_ItemColumn* field, int how);
    C_ItemColumn* ActivateNextField();
    C_ItemColumn* ActivatePrevField();
    // The fields of the current page in fill order (entries may be null on a damaged page).
    const std::vector<C_ItemColumn*>& GetFieldArray() const { return m_fields; }
    // The active field's editor window, or null.
    C_EditorHostWidget* GetActiveEditorWidget() const;

    // --- find and replace over the values of text fields
    void ScopeChanged() override;
    bool FindNext(const QString& text, bool currentPageOnly) override;
    bool Replace(const QString& text, const QString& replacement, bool currentPageOnly) override;
    bool ReplaceAll(const QString& text, const QString& replacement, bool currentPageOnly) override;
    C_Item* FindField(const QString& text, bool currentPageOnly);

    // --- dialogs, injectable for tests
    // The colour dialog of the text-colour command: answers false on cancel.
    using ColorChooser = std::function<bool(QColor* color, QWidget* parent)>;
    static void SetColorChooser(ColorChooser chooser);
    // The change-all dialog: fills the record and answers true on OK.
    using ChangeAllRunner = std::function<bool(C_ChangeAll_Sett* settings, QWidget* parent)>;
    static void SetChangeAllRunner(ChangeAllRunner runner);
    // The change-all command with the properties chosen.
    void ChangeAll(const C_ChangeAll_Sett& settings);

    QImage SnapshotOfClient(const QRect& rect) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class FILL_SERVICES_IMPL : public BASE_SERVICES<FILL_SERVICES, C_FormFillView> {
    public:
        using BASE_SERVICES::BASE_SERVICES;
        void EndEditing() override;
        bool FilterMessage(int key, Qt::KeyboardModifiers modifiers) override;
    };

    void BuildFieldArray();
    void FreeFieldArray();
    void UpdateFillToolbar();
    C_ITextColumn* GetActiveTextField() const;
    // Copies the active text field's parameters, lets change alter the copy and gives it back.
    void ChangeActiveParams(const std::function<void(FONT_PARAMS&)>& change);
    bool ReplaceInField(C_ItemColumn* field, const QString& text, const QString& replacement);
    bool ReplaceAllOnPage(const QString& text, const QString& replacement);

    int m_nActiveField = -1;
    std::vector<C_ItemColumn*> m_fields;
    bool m_bHasFieldArray = false;
    std::unique_ptr<FILL_SERVICES_IMPL> m_pServices;
    std::function<void(const FONT_PARAMS*)> m_fillToolbarUpdater;
};
