#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

class QIODevice;

namespace pw {

class Archive;

// Why an archive gave up. The numbers are those the stored files' original writer used for the
// same causes, so that code and messages can keep referring to them.
class ArchiveException : public std::runtime_error {
public:
    enum class Cause {
        None = 0,      // raised by a reader or writer that rejects the whole file (no pages, ...)
        Generic = 1,   // damaged data, or text that cannot be stored
        EndOfFile = 3, // the data ends before a value, or a length or count exceeds what remains
        BadIndex = 5,  // an object or class reference that does not name a map entry
        BadClass = 6,  // a class that is not registered, or an object of an unexpected class
        BadSchema = 7, // a class of fixed schema stored with another schema
        Device = 8     // the device failed to read or write
    };

    explicit ArchiveException(Cause cause, const char* detail = nullptr);
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// Base of every class whose objects the archive stores as objects (with a class record and map
// indexes). serialize() both writes and reads, as the archive's direction says.
class ArchiveObject {
public:
    virtual ~ArchiveObject();
    // The name the class is registered under; written into the class record.
    virtual const char* className() const = 0;
    virtual void serialize(Archive& archive) = 0;
};

// Classes the archive can write and create: name -> schema and factory. Register every class
// before the first archive is made (registration is not thread-safe).
class ArchiveClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<ArchiveObject>()>;

    struct Class {
        QByteArray name;
        quint16 schema = 0;
        // A versionable class reads any schema found in the data (its reader asks
        // Archive::objectSchema()); any other class refuses a schema other than its own.
        bool versionable = false;
        Factory factory;
    };

    // Registers a class, replacing an earlier registration of the same name.
    void add(QByteArray name, quint16 schema, bool versionable, Factory factory);
    const Class* find(QByteArrayView name) const;

    // The program's registry, used by archives made without one.
    static ArchiveClassRegistry& global();

private:
    std::map<QByteArray, Class> classes_; // node-based: find() results stay valid across add()
};

// The byte format of form files and of the object clipboard, over a QIODevice that is open in
// the right direction (QFile or QSaveFile for files, QBuffer for the clipboard). Values are
// little-endian: BYTE 1, WORD 2, DWORD and LONG 4 bytes, double 8 bytes IEEE. Every read and
// write failure raises ArchiveException; a read never allocates more than what remains of the
// device, so the device must know its size (files and buffers do).
//
// The device is used in one piece: a loading archive reads everything from the device's position
// to its end when it is made, and answers the values from memory; a device failure on the way is
// raised (Device) when a read reaches the bytes that could not be read, and a read beyond the
// end raises EndOfFile, as if the device were read value by value. When the archive goes, the
// device is left right behind the last value read. A storing archive collects what is written
// and hands it to the device in one write when flush() is called, which raises Device when the
// device fails; the destructor writes what is left unflushed (it cannot report a failure, so
// writers call flush()), except while an exception is leaving the writer.
//
// Strings are stored as Windows-1250 bytes behind a length prefix: one byte below 255, 0xFF and
// a WORD below 0xFFFE, otherwise 0xFF, 0xFFFF and a DWORD. A string with a character that
// Windows-1250 cannot hold is refused (Generic) rather than stored with a substitute.
//
// Objects: a WORD tag per pointer. 0 is a null pointer; 0xFFFF starts a class record (WORD
// schema, WORD name length, name) for a class's first object; 0x8000 | index names a class
// already in the map for a further object; a plain index refers to an object already in the map.
// Classes and objects share one map counted from 1 in order of first appearance; an index of
// 0x7FFF or more is written as 0x7FFF and a DWORD (with 0x80000000 for a class). A new object's
// data follows its class record or class reference.
//
// When reading, an object is entered into the map before its data is read. A class that is not
// registered (BadClass) or a fixed schema that does not match (BadSchema) still takes its class
// index and the object's index before the exception is raised, so that a caller that skips the
// record can go on reading and later references still agree with the writer's map.
class Archive {
public:
    enum class Mode { Load, Store };

    Archive(QIODevice* device, Mode mode,
            const ArchiveClassRegistry& classes = ArchiveClassRegistry::global());
    // The registry must outlive the archive.
    Archive(QIODevice* device, Mode mode, const ArchiveClassRegistry&& classes) = delete;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    ~Archive();

    // Storing: hands everything written so far to the device (Device when it fails).
    void flush();

    bool isLoading() const { return mode_ == Mode::Load; }
    bool isStoring() const { return mode_ == Mode::Store; }
    QIODevice* device() const { return device_; }

    // The document being read or written, for readers that depend on it (a form's file
    // version); the archive does not own it.
    void setDocument(ArchiveObject* document) {
        document_ = document;
        documentCastType_ = nullptr;
    }
    ArchiveObject* document() const { return document_; }
    // The document as a T, or null: dynamic_cast<T*>(document()), worked out once per type, for
    // readers that ask for every value they read.
    template <class T>
    T* documentAs() const {
        if (documentCastType_ != &typeid(T)) {
            documentCast_ = static_cast<void*>(dynamic_cast<T*>(document_));
            documentCastType_ = &typeid(T);
        }
        return static_cast<T*>(documentCast_);
    }

    // Values.
    // The values inline: a form file is made of them, millions at a time.
    void writeByte(quint8 value) { write(reinterpret_cast<const char*>(&value), 1); }
    void writeWord(quint16 value) { writeLittleEndian(value); }
    void writeDword(quint32 value) { writeLittleEndian(value); }
    void writeLong(qint32 value) { writeLittleEndian(quint32(value)); } // also every int and BOOL
    void writeDouble(double value) { writeLittleEndian(std::bit_cast<quint64>(value)); }
    void writeBytes(QByteArrayView bytes);
    void writeString(const QString& text);
    // A count: WORD below 0xFFFF, otherwise 0xFFFF and a DWORD.
    void writeCount(quint32 count);
    // A count, then each string.
    void writeStringList(const QStringList& list);

    quint8 readByte() {
        char byte;
        read(&byte, 1);
        return quint8(byte);
    }
    quint16 readWord() { return readLittleEndian<quint16>(); }
    quint32 readDword() { return readLittleEndian<quint32>(); }
    qint32 readLong() { return qint32(readLittleEndian<quint32>()); }
    double readDouble() { return std::bit_cast<double>(readLittleEndian<quint64>()); }
    QByteArray readBytes(qint64 count);
    QString readString();
    // minBytesEach: the fewest bytes one counted element can take; a count that cannot fit in
    // what remains fails at once.
    quint32 readCount(qint64 minBytesEach = 1);
    QStringList readStringList();

    // When the next bytes to read are these, reads them and answers true; otherwise reads nothing.
    bool skipIf(QByteArrayView bytes) {
        if (!isLoading() || bytes.size() > size_ - pos_ || bytes.size() > data_.size() - pos_ ||
            std::memcmp(data_.constData() + pos_, bytes.data(), size_t(bytes.size())) != 0)
            return false;
        pos_ += bytes.size();
        return true;
    }

    // Bytes left to read, and whether none are.
    qint64 bytesRemaining() const { return isLoading() ? std::max<qint64>(0, size_ - pos_) : 0; }
    bool atEnd() const { return bytesRemaining() <= 0; }

    // Objects. writeObject writes a null pointer, a reference to an object written before, or
    // the class record or reference and then the object's data through serialize(). The class
    // must be registered (else BadClass).
    void writeObject(const ArchiveObject* object);

    // Reads one object pointer. A new object is made by its class's factory, entered into the
    // map and read through serialize(); it then belongs to the caller (created is set to true).
    // A reference answers the object read or mapped earlier, which belongs to whoever owned it
    // then (created false); null for a null pointer. When reading an object fails, the object
    // is destroyed and the exception passes on; a later reference to it or to an object made
    // while it was being read raises BadIndex.
    ArchiveObject* readObject(bool* created = nullptr);

    // As readObject, but the object must be a T (or null): another class raises BadClass before
    // its data is read.
    template <class T>
    T* readObjectOf(bool* created = nullptr) {
        T* typed = nullptr;
        readObjectChecked(
            [this, &typed](ArchiveObject* object) {
                typed = castObject<T>(object);
                return typed != nullptr;
            },
            created);
        return typed;
    }

    // Enters an object into the map without writing or reading anything, as a document does
    // with itself before its data so that its records can refer to it.
    void mapObject(ArchiveObject* object);

    // While an object's serialize() runs on reading: the schema its class record or class gave
    // in the data. -1 outside a read object.
    int objectSchema() const { return schemas_.empty() ? -1 : schemas_.back(); }

private:
    // Per class name, by the address className() returns: the registry's class and its map
    // index once its class record is written (0 before).
    struct StoredClass {
        const ArchiveClassRegistry::Class* cls = nullptr;
        quint32 index = 0;
    };
    struct LoadEntry {
        enum class Kind { Class, Object, Lost };
        Kind kind = Kind::Lost;
        const ArchiveClassRegistry::Class* cls = nullptr; // null for a class that is not registered
        quint16 schema = 0;                               // the schema in the data
        ArchiveObject* object = nullptr;
    };

    // dynamic_cast<T*>(object). Every object of one class converts alike, and the language's
    // answer costs a walk of the class graph, so the answer is kept per class: none, or the plain
    // static conversion.
    template <class T>
    T* castObject(ArchiveObject* object) {
        if constexpr (requires(ArchiveObject * o) { static_cast<T*>(o); }) {
            const std::type_info* type = &typeid(*object);
            for (const CastMemo& memo : castMemos_) {
                if (memo.type == type && memo.target == &typeid(T)) {
                    if (memo.cast == CastMemo::Cast::None)
                        return nullptr;
                    if (memo.cast == CastMemo::Cast::Static)
                        return static_cast<T*>(object);
                    return dynamic_cast<T*>(object);
                }
            }
            T* cast = dynamic_cast<T*>(object);
            const auto how =
                !cast ? CastMemo::Cast::None
                      : (cast == static_cast<T*>(object) ? CastMemo::Cast::Static : CastMemo::Cast::Dynamic);
            castMemos_.push_back({type, &typeid(T), how});
            return cast;
        } else {
            return dynamic_cast<T*>(object);
        }
    }

    ArchiveObject* readObjectChecked(const std::function<bool(ArchiveObject*)>& accept, bool* created);
    StoredClass& classOf(const ArchiveObject* object);
    void writeIndex(quint32 index, bool isClass);
    quint32 nextIndex();
    // The common case inline: a loading archive with the bytes in memory.
    void read(char* data, qint64 size) {
        if (isLoading() && size >= 0 && size <= size_ - pos_ && size <= data_.size() - pos_) {
            std::memcpy(data, data_.constData() + pos_, size_t(size));
            pos_ += size;
            return;
        }
        readFailing(size);
    }
    [[noreturn]] void readFailing(qint64 size);
    template <class T>
    T readLittleEndian() {
        char bytes[sizeof(T)];
        read(bytes, sizeof(T));
        return qFromLittleEndian<T>(bytes);
    }
    template <class T>
    void writeLittleEndian(T value) {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        write(bytes, sizeof(T));
    }
    void write(const char* data, qint64 size) {
        if (isStoring() && size <= qint64(data_.size()) - used_) {
            std::memcpy(data_.data() + used_, data, size_t(size));
            used_ += size;
            return;
        }
        writeGrowing(data, size);
    }
    void writeGrowing(const char* data, qint64 size);
    void requireLoading() const;
    void requireStoring() const;

    QIODevice* device_;
    Mode mode_;
    const ArchiveClassRegistry& classes_;
    ArchiveObject* document_ = nullptr;
    // Loading: what the device gave, from its position when the archive was made; storing: what
    // is not yet flushed.
    QByteArray data_;
    qint64 used_ = 0;           // storing: the bytes of data_ written (the rest is room)
    qint64 pos_ = 0;            // loading: the next byte of data_ to read
    qint64 size_ = 0;           // loading: the bytes the device said it had (data_ may hold fewer)
    qint64 start_ = 0;          // loading: the device's position when the archive was made
    bool deviceFailed_ = false; // loading: the device failed after data_
    int exceptionsAtStart_ = 0; // std::uncaught_exceptions() when the archive was made

    quint32 mapCount_ = 1; // index 0 is the null pointer
    struct CastMemo {
        enum class Cast { None, Static, Dynamic };
        const std::type_info* type;
        const std::type_info* target;
        Cast cast;
    };
    std::vector<CastMemo> castMemos_;
    mutable void* documentCast_ = nullptr;
    mutable const std::type_info* documentCastType_ = nullptr;

    QHash<const ArchiveObject*, quint32> storedObjects_;
    QHash<const ArchiveClassRegistry::Class*, quint32> storedClasses_;
    QHash<const char*, StoredClass> classByName_;
    std::vector<LoadEntry> loaded_; // loaded_[i - 1] is map index i
    std::vector<int> schemas_;
};

} // namespace pw
