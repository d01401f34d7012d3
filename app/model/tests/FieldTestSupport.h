/*
 * Builds the bytes of field records and gives tests a page helper and a recording set of fill
 * services. A record starts with the levels that all field kinds share, and the caller appends
 * what its own kind adds. The services hand out one pixel device context and count what is taken
 * and returned.
 */
#pragma once

#include "EditorTestSupport.h"
#include "ObjectTestSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/FormFile.h"
#include "app/model/document/Services.h"
#include "app/model/fields/ICheckBox.h"
#include "app/model/fields/ICombo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>

// The shared record bytes, with the field records these tests build.
struct FieldBytes : RecordBytesOf<FieldBytes> {
    // Colour, bold, italic, underline and strikeout are written as zero; only the size is a 16-bit
    // word.
    FieldBytes& font(const char* face, int size, int alignment = 24, int rotation = 0) {
        return str(face)
            .dword(0)
            .word(size)
            .dword(0)
            .dword(0)
            .dword(0)
            .dword(0)
            .dword(quint32(alignment))
            .dword(quint32(rotation));
    }
    // Everything of a field up to the caption parameters; versions are the words of a v3 file.
    FieldBytes& fieldLevels(bool versions, std::uint8_t kind, const char* caption, const char* formula,
                            quint32 id, quint32 type, int order) {
        auto v = [&](quint32 n) {
            if (versions)
                dword(n);
        };
        v(1);
        // The rectangle goes in as left, bottom, right, top, so this field is 400 wide and 100
        // high.
        dword(100).dword(300).dword(500).dword(200).byte(kind);
        v(1);
        dword(0).dword(2).dword(0);
        v(1);
        dword(0xFFFFFF).dword(0).dword(1).dword(0);
        v(1);
        dword(0).dword(0).dword(0).dword(1);
        v(2);
        dword(0).str(caption).str(formula).dword(id).dword(type);
        // Without version words the record has no order either, so the argument is then ignored.
        if (versions)
            dword(quint32(order));
        v(1); // the editor-owning level
        v(1); // the boxed level
        byte(0).byte(2);
        return font("Arial", 40);
    }
};

// The fill view's services over a recording host.
class TestFillServices : public FILL_SERVICES {
public:
    void EndEditing() override { ++ends; }
    pw::Dc* GetDC() override {
        // Balanced calls bring the count back to zero; releasing a null context leaves it alone.
        ++dcsOut;
        return &PixelDc();
    }
    void PrepareDC(pw::Dc* dc) override { (void)dc; }
    void ReleaseDC(pw::Dc* dc) override {
        if (dc)
            --dcsOut;
    }
    EditorHost* GetView() override { return &host; }
    void InvalidateDocRect(const DocRect& rect) override { (void)rect; }

    RecordingHost host;
    int dcsOut = 0;
    int ends = 0;
};

// The page takes ownership, so the returned pointer is only borrowed. The cast is unchecked and
// relies on AddItem returning the object it was given.
template <class T>
T* AddTo(C_Page* page, QPoint a, QPoint b) {
    auto f = std::make_unique<T>();
    f->SetPoints(a, b);
    return static_cast<T*>(page->AddItem(std::move(f)));
}
