#pragma once

#include "EditorTestSupport.h"

#include "app/model/FormDoc.h"
#include "app/model/FormFile.h"
#include "app/model/ICheckBox.h"
#include "app/model/ICombo.h"
#include "app/model/IFormatedText.h"
#include "app/model/IMultiText.h"
#include "app/model/ISingleText.h"
#include "app/model/Services.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>

// Little-endian bytes as the archive lays them out.
struct FieldBytes {
    QByteArray b;
    FieldBytes& byte(int v) {
        b.append(char(v & 0xFF));
        return *this;
    }
    FieldBytes& word(int v) { return byte(v).byte(v >> 8); }
    FieldBytes& dword(quint32 v) { return word(int(v & 0xFFFF)).word(int(v >> 16)); }
    FieldBytes& str(const char* s) {
        byte(int(qstrlen(s)));
        b.append(s);
        return *this;
    }
    FieldBytes& raw(const char* s) {
        b.append(s);
        return *this;
    }
    FieldBytes& marker() {
        for (auto m : OBJECT_END_MARKER)
            byte(m);
        return *this;
    }
    FieldBytes& classRecord(const char* name, int schema) {
        word(0xFFFF).word(schema).word(int(qstrlen(name)));
        return raw(name);
    }
    // File header with an empty description, then one page of schema 3 holding count objects.
    FieldBytes& onePage(quint32 version, quint32 count) {
        dword(version).dword(1).byte(0).byte(0).byte(0).marker();
        dword(2100).dword(2970).dword(1);
        return classRecord("C_Page", 3).word(0x0001).dword(count);
    }
    // Background picture, colour and the page's and the file's markers.
    FieldBytes& endPage() { return word(0).dword(0x00FFFFFF).marker().marker(); }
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
        dword(100).dword(300).dword(500).dword(200).byte(kind);
        v(1);
        dword(0).dword(2).dword(0);
        v(1);
        dword(0xFFFFFF).dword(0).dword(1).dword(0);
        v(1);
        dword(0).dword(0).dword(0).dword(1);
        v(2);
        dword(0).str(caption).str(formula).dword(id).dword(type);
        if (versions)
            dword(quint32(order));
        v(1); // the editor-owning level
        v(1); // the boxed level
        byte(0).byte(2);
        return font("Arial", 40);
    }
};

inline QByteArray WriteDoc(C_FormDoc& doc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.WriteTo(&buf));
    return buf.data();
}

inline bool ReadDoc(C_FormDoc& doc, const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return doc.ReadFrom(&buf);
}

// The fill view's services over a recording host.
class TestFillServices : public FILL_SERVICES {
public:
    void EndEditing() override { ++ends; }
    pw::Dc* GetDC() override {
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

template <class T>
T* AddTo(C_Page* page, QPoint a, QPoint b) {
    auto f = std::make_unique<T>();
    f->SetPoints(a, b);
    return static_cast<T*>(page->AddItem(std::move(f)));
}
