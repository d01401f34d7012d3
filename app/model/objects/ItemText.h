#pragma once

#include "app/model/objects/FontParams.h"
#include "app/model/objects/Item.h"
#include "app/model/undo/Backup.h"

#include <QString>

#include <memory>

class C_MultilineEdit;

// A fixed text printed on the form in one font, turned by a quarter-turn rotation. Its size is
// not the user's: it follows the text and the font as measured on the reference device, so that
// the rectangle is what the printer needs. It is typed in place right after it is placed.
class C_ItemText : public C_Item, public FONT_PARAMS {
public:
    // The text and font of a text object; restoring refits the object to them.
    class backup : public C_Backup {
    public:
        backup(C_ItemText* item, std::unique_ptr<C_Backup> next);
        C_Item* GetItem() const override { return m_pItem; }
        std::unique_ptr<C_Backup> Restore() override;
        const QString& GetSavedText() const { return m_strText; }
        const FONT_PARAMS& GetSavedFont() const { return m_font; }

    private:
        C_ItemText* m_pItem;
        QString m_strText;
        FONT_PARAMS m_font;
    };

    C_ItemText();
    // A copy shares the font but has neither editor nor editing services.
    C_ItemText(const C_ItemText& other);
    C_ItemText& operator=(const C_ItemText& other);
    ~C_ItemText() override;

    const char* className() const override { return "C_ItemText"; }
    void Serialize(pw::Archive& ar) override;
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ItemText>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override;
    // A record whose font is not valid is dropped when read.
    bool IsValid() const override { return FONT_PARAMS::IsValid(); }

    void Draw(pw::Dc* dc) override;
    // Gives the object the height of its font; in-place editing follows.
    unsigned OnPlaced() override;
    // Only start 1 (right after placing) begins an edit; a double-click (0) is refused.
    bool BeginInPlaceEdit(std::unique_ptr<DEF_SERVICES> services, int start) override;
    bool EndInPlaceEdit() override;
    void CommitInPlaceEdit() override;
    bool IsEditing() const { return m_pServices != nullptr; }

    DocRect GetRect() const override;
    QSize GetSize() const override;
    bool CanResize() const override { return false; }
    void SetPosition(QPoint point) override;
    // Only the position is taken; the size follows the text.
    void SetPosSize(int x, int y, int cx, int cy) override;
    void SaveAsDefault() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;

    const QString& GetText() const { return m_strText; }
    FONT_PARAMS GetFontParams() const { return static_cast<const FONT_PARAMS&>(*this); }
    void SetText(const QString& text);
    void SetFontParams(const FONT_PARAMS& params);
    // The text's extent on the reference device with a margin of 1 mm on every side; width and
    // height swapped for a quarter or three-quarter turn.
    QSize MeasureText() const;
    bool IsFitted() const { return m_bFitted; }
    // The rectangle of the in-place editor within the page rectangle the view gives.
    DocRect EditRect(const DocRect& pageRect) const;
    C_MultilineEdit* GetEditor() const { return m_pEditor.get(); }

private:
    // The size follows the text; const callers (GetRect) may refit it.
    void Fit() const;
    void DestroyEditor();

    QString m_strText;
    std::unique_ptr<DEF_SERVICES> m_pServices;
    std::unique_ptr<C_MultilineEdit> m_pEditor;
    DocRect m_rectEditor; // the rectangle the drawing editor was made for
    mutable bool m_bFitted = false;
};
