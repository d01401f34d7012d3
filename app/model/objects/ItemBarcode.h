#pragma once

#include "app/model/objects/Item.h"

#include "imaging/Barcode.h"

#include <memory>

// A one-dimensional barcode drawn into the object's rectangle, its human-readable text along the
// bottom edge. The barcode page opens as soon as one is placed.
class C_ItemBarcode : public C_Item {
public:
    C_ItemBarcode();
    // Copies take the code's text, type, colours, flags and print settings (unless blacked out);
    // the narrow width stays the library's.
    C_ItemBarcode(const C_ItemBarcode& other);
    C_ItemBarcode& operator=(const C_ItemBarcode& other);
    ~C_ItemBarcode() override = default;

    const char* className() const override { return "C_ItemBarcode"; }
    void Serialize(pw::Archive& ar) override;
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ItemBarcode>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override;

    void Draw(pw::Dc* dc) override;
    unsigned OnPlaced() override;
    void Resize(int cx, int cy) override;
    void SetPosSize(int x, int y, int cx, int cy) override;
    void SetPoints(QPoint a, QPoint b) override;
    void SaveAsDefault() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;

    CKV_Barcode& GetCode() { return *m_pCode; }
    const CKV_Barcode& GetCode() const { return *m_pCode; }
    bool IsDrawn() const { return m_bDrawn; }
    bool IsBlackedOut() const { return m_bBlackedOut; }
    const DocRect& GetDrawingRect() const { return m_rectDrawing; }

private:
    void CopyFrom(const C_ItemBarcode& other);
    void TakeDefaults();

    std::int32_t m_bDrawn = 0;
    // Only a file sets it: drawn as a black rectangle, and copies do not take the code.
    std::int32_t m_bBlackedOut = 0;
    std::int32_t m_nReserved1 = 0;
    std::int32_t m_nReserved2 = 0;
    std::int32_t m_nReserved3 = 0;
    DocRect m_rectDrawing;
    // The library's barcode is not copyable; copies build a new one.
    std::unique_ptr<CKV_Barcode> m_pCode;
};
