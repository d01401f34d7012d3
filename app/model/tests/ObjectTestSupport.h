#pragma once

#include "app/model/document/FormDoc.h"
#include "app/model/document/FormFile.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>

#include <gtest/gtest.h>

// Little-endian bytes laid out as the stored records are. Self is the derived builder, so that
// a test can add record kinds of its own and still chain every call.
template <class Self>
struct RecordBytesOf {
    QByteArray b;
    Self& self() { return static_cast<Self&>(*this); }
    Self& byte(int v) {
        b.append(char(v & 0xFF));
        return self();
    }
    Self& word(int v) { return byte(v).byte(v >> 8); }
    Self& dword(quint32 v) { return word(int(v & 0xFFFF)).word(int(v >> 16)); }
    Self& str(const char* s) {
        byte(int(qstrlen(s)));
        b.append(s);
        return self();
    }
    Self& raw(QByteArrayView s) {
        b.append(s);
        return self();
    }
    Self& zeros(int n) {
        b.append(QByteArray(n, '\0'));
        return self();
    }
    Self& marker() { return dword(0xCADEBEBA).dword(0x563412DD); }
    Self& classRecord(const char* name, int schema) {
        word(0xFFFF).word(schema).word(int(qstrlen(name)));
        return raw(name);
    }
    // A form file's frame up to the first page's object count: version, empty description,
    // paper, one page of schema 3, its document reference and the count.
    Self& formHead(quint32 version, quint32 objects) {
        dword(version).dword(1).byte(0).byte(0).byte(0).marker();
        dword(2100).dword(2970).dword(1);
        return classRecord("C_Page", 3).word(0x0001).dword(objects);
    }
    // No background, white, the page's and the file's markers.
    Self& formTail() { return word(0).dword(0x00FFFFFF).marker().marker(); }
    // The object base: version word when asked, corners and the kind.
    Self& itemLevel(bool version, QPoint p1, QPoint p2, int kind) {
        if (version)
            dword(1);
        return dword(quint32(p1.x()))
            .dword(quint32(p1.y()))
            .dword(quint32(p2.x()))
            .dword(quint32(p2.y()))
            .byte(kind);
    }
};

struct RecordBytes : RecordBytesOf<RecordBytes> {};

inline QByteArray WriteForm(C_FormDoc& doc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.WriteTo(&buf));
    return buf.data();
}

inline bool ReadForm(C_FormDoc& doc, const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return doc.ReadFrom(&buf);
}

// The bytes a part of a record writes through an archive of its own.
inline QByteArray ArchiveBytes(const std::function<void(pw::Archive&)>& write) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        pw::Archive ar(&buf, pw::Archive::Mode::Store);
        write(ar);
        ar.flush();
    }
    return buf.data();
}
