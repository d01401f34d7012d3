// The archive's value and object formats. The data describes itself: a byte chooses each next
// read (a value of some kind, or an object of a small class tree of this target), until the data
// ends or is refused. The values read are written through a storing archive and read again: they
// must come back equal.

#include "FuzzSupport.h"

#include "platform/Archive.h"

#include <QBuffer>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Bounds the nesting of Node::serialize, which re-enters itself through readObject. The outermost
// node runs with t_depth at 0; one entered with t_depth at 64 reads its text and takes no count,
// so it has no children and the stack stays bounded whatever the data asks for.
constexpr int kMaxDepth = 64;
thread_local int t_depth = 0;

// An object holding a text and other objects, stored as its text, a count and the pointers.
class Node : public pw::ArchiveObject {
public:
    // Keeps the pointer, not a copy, so the name must outlive the node; the registry passes string
    // literals.
    explicit Node(const char* name) : m_name(name) {}
    const char* className() const override { return m_name; }
    void serialize(pw::Archive& ar) override {
        if (ar.isStoring())
            return;
        m_text = ar.readString();
        const quint32 count = t_depth < kMaxDepth ? ar.readCount(2) : 0;
        ++t_depth;
        // Undoes the increment on every way out, an exception from readObject included; otherwise
        // a refused input would leave less depth to the later inputs of this thread.
        struct Leave {
            ~Leave() { --t_depth; }
        } leave;
        for (quint32 i = 0; i < count; ++i) {
            bool created = false;
            pw::ArchiveObject* child = ar.readObject(&created);
            // A pointer to an object already read comes with created false and has its owner
            // elsewhere; taking it here too would delete it twice.
            if (created)
                m_owned.emplace_back(child);
        }
    }

private:
    const char* m_name;
    QString m_text;
    std::vector<std::unique_ptr<pw::ArchiveObject>> m_owned;
};

const pw::ArchiveClassRegistry& Classes() {
    // Built on the first call and never deleted, so the reference stays good for every archive of
    // the process.
    static pw::ArchiveClassRegistry* registry = [] {
        auto* r = new pw::ArchiveClassRegistry;
        r->add("CNode", 1, false, [] { return std::make_unique<Node>("CNode"); });
        r->add("CVersioned", 3, true, [] { return std::make_unique<Node>("CVersioned"); });
        return r;
    }();
    return *registry;
}

// One value read, kept to be written back.
struct Value {
    // Set first by ReadValue; it tells which field below holds the value. The others keep their
    // defaults, which lets Same compare them all.
    int op;
    quint64 number = 0;
    double real = 0;
    QString text;
    QStringList list;
    QByteArray bytes;
};

// Ops is the number of kinds, 11, and the divisor for the choosing byte: 12 % 11 gives 1, a Word.
// A new value kind goes before Ops and needs a case in both ReadValue and WriteValue; it also
// changes what existing inputs mean.
enum Op { Byte, Word, Dword, Long, Double, String, Count, StringList, Bytes, Object, ObjectOfNode, Ops };

bool ReadValue(pw::Archive& ar, int op, Value& v) {
    v.op = op;
    switch (op) {
    case Byte:
        v.number = ar.readByte();
        return true;
    case Word:
        v.number = ar.readWord();
        return true;
    case Dword:
        v.number = ar.readDword();
        return true;
    case Long:
        // Sign-extended, so -1 is kept as 64 set bits and the narrowing in WriteValue gives -1
        // again.
        v.number = quint64(qint64(ar.readLong()));
        return true;
    case Double:
        v.real = ar.readDouble();
        return true;
    case String:
        v.text = ar.readString();
        return true;
    case Count:
        // No check against what remains: the rewritten stream lacks the objects' bytes.
        v.number = ar.readCount(0);
        return true;
    case StringList:
        v.list = ar.readStringList();
        return true;
    case Bytes:
        // One byte gives the length, so it is at most 255 and fits the byte WriteValue puts before
        // the data.
        v.bytes = ar.readBytes(ar.readByte());
        return true;
    default:
        return false;
    }
}

// Writes the value without its kind, so the stream can be read back only with the list of values
// at hand, in the same order.
void WriteValue(pw::Archive& ar, const Value& v) {
    switch (v.op) {
    case Byte:
        ar.writeByte(quint8(v.number));
        break;
    case Word:
        ar.writeWord(quint16(v.number));
        break;
    case Dword:
        ar.writeDword(quint32(v.number));
        break;
    case Long:
        ar.writeLong(qint32(qint64(v.number)));
        break;
    case Double:
        ar.writeDouble(v.real);
        break;
    case String:
        ar.writeString(v.text);
        break;
    case Count:
        ar.writeCount(quint32(v.number));
        break;
    case StringList:
        ar.writeStringList(v.list);
        break;
    case Bytes:
        ar.writeByte(quint8(v.bytes.size()));
        ar.writeBytes(v.bytes);
        break;
    }
}

// The real is compared by its bits: a NaN equals itself, and 0.0 differs from -0.0.
bool Same(const Value& a, const Value& b) {
    return a.op == b.op && a.number == b.number && std::memcmp(&a.real, &b.real, sizeof a.real) == 0 &&
           a.text == b.text && a.list == b.list && a.bytes == b.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    QByteArray bytes = pwfuzz::Bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    std::vector<Value> values;
    std::vector<std::unique_ptr<pw::ArchiveObject>> objects;
    {
        pw::Archive ar(&buffer, pw::Archive::Mode::Load, Classes());
        try {
            while (!ar.atEnd()) {
                // Each turn takes at least this byte, so the loop ends even when object after
                // object is refused.
                const int op = ar.readByte() % Ops;
                if (op == Object || op == ObjectOfNode) {
                    bool created = false;
                    try {
                        pw::ArchiveObject* object =
                            op == Object ? ar.readObject(&created) : ar.readObjectOf<Node>(&created);
                        if (created)
                            objects.emplace_back(object);
                    } catch (const pw::ArchiveException& e) {
                        // Readers skip records of unknown classes and schemas and read on.
                        if (e.cause() != pw::ArchiveException::Cause::BadClass &&
                            e.cause() != pw::ArchiveException::Cause::BadSchema)
                            throw;
                    }
                    continue;
                }
                Value v;
                ReadValue(ar, op, v);
                // Reached only when the read did not throw: a value cut off by the end of the data
                // is dropped, while those before it are still written and compared.
                values.push_back(std::move(v));
            }
        } catch (const pw::ArchiveException&) {
        }
        if (ar.bytesRemaining() < 0)
            pwfuzz::Fail("more bytes read than there were");
    }

    QByteArray written;
    {
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        pw::Archive ar(&out, pw::Archive::Mode::Store, Classes());
        try {
            for (const Value& v : values)
                WriteValue(ar, v);
        } catch (const pw::ArchiveException&) {
            pwfuzz::Fail("a value read cannot be written");
        }
    }
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    pw::Archive ar(&in, pw::Archive::Mode::Load, Classes());
    try {
        for (const Value& v : values) {
            Value back;
            ReadValue(ar, v.op, back);
            if (!Same(v, back))
                pwfuzz::Fail("a value written reads back as another");
        }
    } catch (const pw::ArchiveException&) {
        pwfuzz::Fail("values written do not read back");
    }
    // If the last value wrote more than its reader takes, the comparisons above would all pass;
    // the leftover bytes show it.
    if (!ar.atEnd())
        pwfuzz::Fail("values written leave bytes unread");
    return 0;
}
