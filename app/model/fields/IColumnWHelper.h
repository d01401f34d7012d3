#pragma once

#include "app/model/fields/ItemColumn.h"

#include "app/model/objects/Geometry.h"

#include <memory>

namespace pw {
class Dc;
}
class C_FillHelperControl;

// The part of every fill field that owns its in-place editor. The editor object draws the value
// (also when printing) and stays from its first use until the field goes or printing ends; it
// has a window only while the user edits in the fill view, and that window is hidden, not
// destroyed, when the editing ends.
class C_IColumnWHelper : public C_ItemColumn {
public:
    C_IColumnWHelper();
    // A copy keeps the services pointer but starts without an editor.
    C_IColumnWHelper(const C_IColumnWHelper& other);
    C_IColumnWHelper& operator=(const C_IColumnWHelper& other);
    ~C_IColumnWHelper() override;

    // The field level and this level's version word (1, read and not used).
    void Serialize(pw::Archive& ar) override;

    bool BeginEdit(FILL_SERVICES* services, bool byMouse) override;
    bool EndEdit() override;
    // Printing: the editor object exists from the first Begin to the last End.
    void BeginValueOutput() override;
    void EndValueOutput() override;
    void Copy() override;
    void Cut() override;
    void Paste() override;

    // Draws the value through the editor object unless its window shows it.
    virtual void DrawValue(pw::Dc* dc);
    // The editor's rectangle, tenths of a millimetre.
    virtual void GetEditRect(DocRect* rect) const = 0;
    virtual std::unique_ptr<C_FillHelperControl> CreateEditor(pw::Dc* dc, const DocRect* rect) = 0;
    // Hands the value and its parameters to a fresh editor.
    virtual void InitEditor() = 0;
    void DestroyEditor();
    // Creates and initialises the editor object when there is none; hands it dc either way.
    C_FillHelperControl* EnsureEditor(pw::Dc* dc);

    bool IsEditorShown() const;
    C_FillHelperControl* GetEditor() const { return m_pEditor.get(); }
    FILL_SERVICES* GetServices() const { return m_pServices; }
    int GetOutputCount() const { return m_nOutputCount; }

protected:
    std::unique_ptr<C_FillHelperControl> m_pEditor;

private:
    void DropStaleEditor();

    FILL_SERVICES* m_pServices = nullptr;
    int m_nOutputCount = 0;
};
