#pragma once

#include "app/model/objects/Item.h"

#include "imaging/Bitmap.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// A BMP or PCX picture stretched to the object's rectangle; without a picture it shows a
// placeholder. The two-dimensional barcode shares its layout, record and drawing.
class C_ItemPicture : public C_Item {
public:
    // Asks the user for a picture file when a picture object is placed; answers the chosen path,
    // or an empty text on Cancel. The interface installs it; without one nothing is asked.
    using PictureChooser = std::function<QString()>;
    static void SetPictureChooser(PictureChooser chooser);

    C_ItemPicture();
    C_ItemPicture(const C_ItemPicture& other);
    C_ItemPicture& operator=(const C_ItemPicture& other);
    ~C_ItemPicture() override;

    const char* className() const override { return "C_ItemPicture"; }
    void Serialize(pw::Archive& ar) override;
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ItemPicture>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override;

    void Draw(pw::Dc* dc) override;
    unsigned OnPlaced() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;

    // Loads a picture file into the object; the answer is the library's (0 on success).
    int LoadPicture(const QString& path);
    CKV_Bitmap& GetPicture() { return m_picture; }
    const CKV_Bitmap& GetPicture() const { return m_picture; }
    // 0 when the picture is valid, -1 when drawing found it invalid, else the last load's answer.
    int GetStatus() const { return m_nStatus; }
    QSize GetPictureSize() const { return {m_nPictureWidth, m_nPictureHeight}; }
    bool NeedsRendering() const { return m_bNeedsRendering; }
    bool HasPendingBackup() const { return m_pPendingBackup != nullptr; }

    // The placeholder picture of a resource id (320 the picture, 374 the sample symbol): the
    // resource library's picture when its bundle is registered, else one drawn here of the same
    // size.
    static QImage PlaceholderImage(int id);

protected:
    C_ItemPicture(std::uint8_t kind, int placeholderId);
    // The picture changed: take its size, render it afresh before the next drawing.
    void PictureChanged();
    void SetStatus(int status) { m_nStatus = status; }

private:
    void CopyFrom(const C_ItemPicture& other);

    CKV_Bitmap m_picture;
    int m_nPlaceholderId;
    QImage m_placeholder; // loaded at the first drawing that needs it
    int m_nStatus = -1;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    QImage m_rendering;
    bool m_bNeedsRendering = true;
    // A whole-object record taken when the settings pages were added, handed out on apply.
    std::unique_ptr<C_Backup> m_pPendingBackup;
};
