/*
 * Moves values, strings and graphs of polymorphic objects between memory and a byte stream. A
 * loading archive fills one buffer from the device when it is constructed and answers reads from
 * it; a storing one gathers writes in a growing buffer until flush(). Both directions number
 * classes and objects with the same counter, and a stored index is only meaningful if the reader
 * has taken indexes at the same points as the writer. The order of nextIndex() calls in
 * writeObject(), readObjectChecked() and mapObject() is therefore part of the format.
 */
#include "platform/Archive.h"

#include "platform/Cp1250.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace pw {

namespace {

constexpr quint16 kNullTag = 0;
// This is also what the class bit with index 0x7FFF would give. writeIndex() uses the long form
// from 0x7FFF on, so a short class reference ends at 0xFFFE and cannot be taken for a new class.
constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kClassTag = 0x8000;
constexpr quint16 kBigObjectTag = 0x7FFF;
constexpr quint32 kBigClassTag = 0x80000000u;
// The writer's map never grows beyond this; a larger index is a damaged file.
constexpr quint32 kMaxMapCount = 0x3FFFFFFEu;

std::string message(ArchiveException::Cause cause, const char* detail) {
    std::string text;
    switch (cause) {
    case ArchiveException::Cause::None:
        text = "archive rejected";
        break;
    case ArchiveException::Cause::Generic:
        text = "archive data damaged";
        break;
    case ArchiveException::Cause::EndOfFile:
        text = "archive ends early";
        break;
    case ArchiveException::Cause::BadIndex:
        text = "archive reference to no map entry";
        break;
    case ArchiveException::Cause::BadClass:
        text = "archive class unknown or unexpected";
        break;
    case ArchiveException::Cause::BadSchema:
        text = "archive class schema does not match";
        break;
    case ArchiveException::Cause::Device:
        text = "archive device failed";
        break;
    }
    if (detail) {
        text += ": ";
        text += detail;
    }
    return text;
}

[[noreturn]] void fail(ArchiveException::Cause cause, const char* detail = nullptr) {
    throw ArchiveException(cause, detail);
}

// Keeps objectSchema() right across nested reads and exceptions.
class SchemaScope {
public:
    SchemaScope(std::vector<int>& stack, int schema) : stack_(stack) { stack_.push_back(schema); }
    ~SchemaScope() { stack_.pop_back(); }
    SchemaScope(const SchemaScope&) = delete;
    SchemaScope& operator=(const SchemaScope&) = delete;

private:
    std::vector<int>& stack_;
};

} // namespace

ArchiveException::ArchiveException(Cause cause, const char* detail)
    : std::runtime_error(message(cause, detail)), cause_(cause) {}

ArchiveObject::~ArchiveObject() = default;

void ArchiveClassRegistry::add(QByteArray name, quint16 schema, bool versionable, Factory factory) {
    // The key is copied into the map before name is moved from, so the order matters. Registering
    // a name again overwrites the entry in place: pointers from find() stay valid but then show
    // the new registration.
    Class& entry = classes_[name];
    entry.name = std::move(name);
    entry.schema = schema;
    entry.versionable = versionable;
    entry.factory = std::move(factory);
}

const ArchiveClassRegistry::Class* ArchiveClassRegistry::find(QByteArrayView name) const {
    const auto it = classes_.find(name.toByteArray());
    return it == classes_.end() ? nullptr : &it->second;
}

ArchiveClassRegistry& ArchiveClassRegistry::global() {
    // Built on first use, so it is ready even when a static initialiser in another source file
    // registers a class.
    static ArchiveClassRegistry registry;
    return registry;
}

// The count of exceptions in flight is kept so that the destructor can tell a new one from one
// that was already under way. An archive made during unwinding starts at 1 and, if it still finds
// 1 at its end, flushes as usual.
Archive::Archive(QIODevice* device, Mode mode, const ArchiveClassRegistry& classes)
    : device_(device), mode_(mode), classes_(classes), exceptionsAtStart_(std::uncaught_exceptions()) {
    if (!isLoading())
        return;
    if (device_->isSequential()) {
        // Only what the device holds now: nothing says how much more will come.
        data_ = device_->readAll();
        size_ = data_.size();
        return;
    }
    start_ = device_->pos();
    size_ = std::max<qint64>(0, device_->size() - start_);
    // In pieces, so that a device that claims more than it has does not reserve it all at once.
    constexpr qint64 kPiece = qint64(1) << 24;
    qint64 got = 0;
    while (got < size_) {
        // A device of 40 MiB is read as 16, 16 and 8 MiB. A short read is no error: the next turn
        // goes on from the bytes received.
        const qint64 piece = std::min(size_ - got, kPiece);
        data_.resize(got + piece);
        const qint64 n = device_->read(data_.data() + got, piece);
        // A negative answer is a failure and zero is merely an early end. Both stop the loop, but
        // size_ keeps what the device claimed, and readFailing() needs that difference.
        if (n < 0)
            deviceFailed_ = true;
        if (n <= 0)
            break;
        got += n;
    }
    data_.resize(got);
    // Every map entry takes a few bytes of data; a file of large pictures has few, so the room
    // taken ahead is bounded.
    loaded_.reserve(size_t(std::min<qint64>(got / 64, 4096)));
}

Archive::~Archive() {
    if (isLoading()) {
        // The constructor read to the end, so the position is set back to just behind the last
        // value used.
        if (!device_->isSequential())
            device_->seek(start_ + pos_);
    } else if (std::uncaught_exceptions() <= exceptionsAtStart_) {
        // An exception leaving a destructor would end the program.
        try {
            flush();
        } catch (const ArchiveException&) {
            // Writers that care about the result call flush() themselves.
        }
    }
}

void Archive::requireLoading() const {
    if (!isLoading())
        fail(ArchiveException::Cause::Generic, "read from an archive that stores");
}

void Archive::requireStoring() const {
    if (!isStoring())
        fail(ArchiveException::Cause::Generic, "write to an archive that loads");
}

// Tells apart the reasons why read() could not answer. If the device claimed 100 bytes but failed
// after 60, then at position 58 a read of 4 bytes is within the claim and raises Device, while a
// read of 50 exceeds the 42 claimed bytes left and raises EndOfFile.
void Archive::readFailing(qint64 size) {
    requireLoading();
    if (size < 0 || size > bytesRemaining())
        fail(ArchiveException::Cause::EndOfFile);
    if (deviceFailed_)
        fail(ArchiveException::Cause::Device, "read error");
    fail(ArchiveException::Cause::EndOfFile);
}

void Archive::writeGrowing(const char* data, qint64 size) {
    requireStoring();
    if (size <= 0)
        return;
    const qint64 needed = used_ + size;
    // Doubling keeps the number of copies small over many little writes. The buffer starts at 4096
    // bytes; with 4000 used, a write of 10000 makes it 14000, since doubling to 8192 would not do.
    data_.resize(std::max<qint64>(needed, std::max<qint64>(4096, qint64(data_.size()) * 2)));
    std::memcpy(data_.data() + used_, data, size_t(size));
    used_ = needed;
}

void Archive::flush() {
    requireStoring();
    if (used_ == 0)
        return;
    // Cleared before the write, so that after a failure the destructor does not send the same
    // bytes again. The buffer keeps its size for further writes.
    const qint64 size = std::exchange(used_, 0);
    if (device_->write(data_.constData(), size) != size)
        fail(ArchiveException::Cause::Device, "write error");
}

void Archive::writeBytes(QByteArrayView bytes) {
    write(bytes.data(), bytes.size());
}

void Archive::writeString(const QString& text) {
    requireStoring();
    bool ok = false;
    // Converted and checked before the prefix is written, so a refused string leaves no bytes
    // behind.
    const QByteArray bytes = toCp1250(text, &ok);
    if (!ok)
        fail(ArchiveException::Cause::Generic, "text has characters outside Windows-1250");
    const qsizetype length = bytes.size();
    if (quint64(length) > 0xFFFFFFFFu)
        fail(ArchiveException::Cause::Generic, "text too long");
    // Length 254 is stored as FE, 255 as FF FF 00, and 65534 as FF FF FF FE FF 00 00. 65534 cannot
    // use the WORD form because readString() takes 0xFFFE there as the mark of a wide string.
    if (length < 0xFF) {
        writeByte(quint8(length));
    } else if (length < 0xFFFE) {
        writeByte(0xFF);
        writeWord(quint16(length));
    } else {
        writeByte(0xFF);
        writeWord(0xFFFF);
        writeDword(quint32(length));
    }
    writeBytes(bytes);
}

void Archive::writeCount(quint32 count) {
    // Unlike in a string length, 0xFFFE is an ordinary value here: 65534 is stored as FE FF, and
    // 65535 as FF FF FF FF 00 00.
    if (count < 0xFFFF) {
        writeWord(quint16(count));
    } else {
        writeWord(0xFFFF);
        writeDword(count);
    }
}

void Archive::writeStringList(const QStringList& list) {
    if (quint64(list.size()) > 0xFFFFFFFFu)
        fail(ArchiveException::Cause::Generic, "list too long");
    writeCount(quint32(list.size()));
    for (const QString& text : list)
        writeString(text);
}

QByteArray Archive::readBytes(qint64 count) {
    requireLoading();
    if (count < 0)
        fail(ArchiveException::Cause::Generic, "negative length");
    // Checked before allocating: a damaged length must not reserve gigabytes.
    if (count > bytesRemaining())
        fail(ArchiveException::Cause::EndOfFile);
    // The bytes may stay uninitialised because read() either fills them all or throws.
    QByteArray bytes(count, Qt::Uninitialized);
    read(bytes.data(), count);
    return bytes;
}

QString Archive::readString() {
    quint32 length = readByte();
    if (length == 0xFF) {
        length = readWord();
        // 0xFFFE introduces a string of wide characters, which this program never writes.
        if (length == 0xFFFE)
            fail(ArchiveException::Cause::Generic, "wide-character string");
        if (length == 0xFFFF)
            length = readDword();
    }
    return fromCp1250(readBytes(length));
}

quint32 Archive::readCount(qint64 minBytesEach) {
    quint32 count = readWord();
    if (count == 0xFFFF)
        count = readDword();
    // Dividing avoids the overflow a product could have. With 10 bytes left and 4 per element, a
    // count of 2 passes and 3 fails; a minimum of 0 turns the check off.
    if (minBytesEach > 0 && qint64(count) > bytesRemaining() / minBytesEach)
        fail(ArchiveException::Cause::EndOfFile, "count larger than the data");
    return count;
}

QStringList Archive::readStringList() {
    // Even an empty string takes one length byte, hence the minimum of 1.
    const quint32 count = readCount(1);
    QStringList list;
    for (quint32 i = 0; i < count; ++i)
        list.append(readString());
    return list;
}

// Hands out the next map index. On loading, each call must be paired with one push to loaded_, or
// index i would no longer be found at loaded_[i - 1].
quint32 Archive::nextIndex() {
    if (mapCount_ >= kMaxMapCount)
        fail(ArchiveException::Cause::BadIndex, "object map full");
    return mapCount_++;
}

void Archive::writeIndex(quint32 index, bool isClass) {
    // Index 5 becomes 0x0005 for an object and 0x8005 for a class. Index 0x7FFF becomes the WORD
    // 0x7FFF followed by the DWORD 0x00007FFF or 0x80007FFF.
    if (index < kBigObjectTag) {
        writeWord(quint16(isClass ? (kClassTag | index) : index));
    } else {
        writeWord(kBigObjectTag);
        writeDword(isClass ? (kBigClassTag | index) : index);
    }
}

void Archive::mapObject(ArchiveObject* object) {
    if (isStoring()) {
        // A null object still uses up an index, which keeps the numbering in step with a reader
        // that maps at the same point.
        const quint32 index = nextIndex();
        if (object)
            storedObjects_[object] = index;
    } else {
        nextIndex();
        loaded_.push_back({LoadEntry::Kind::Object, nullptr, 0, object});
    }
}

// For two objects of a class not seen before, the first writes a class record and takes index 1
// for the class and 2 for itself; the second writes 0x8001 and takes 3. Writing the first again
// gives just 0x0002.
void Archive::writeObject(const ArchiveObject* object) {
    requireStoring();
    if (!object) {
        writeWord(kNullTag);
        return;
    }
    // One look-up for both answers: 0 is no index, so an object not yet written finds 0.
    quint32& objectIndex = storedObjects_[object];
    if (objectIndex != 0) {
        writeIndex(objectIndex, false);
        return;
    }
    StoredClass& stored = classOf(object);
    // The object's entry stays 0 when this throws, so a later attempt still treats it as not
    // written.
    if (!stored.cls)
        fail(ArchiveException::Cause::BadClass, object->className());
    if (stored.index != 0) {
        writeIndex(stored.index, true);
    } else {
        const ArchiveClassRegistry::Class* cls = stored.cls;
        if (cls->name.size() > 0xFFFF)
            fail(ArchiveException::Cause::BadClass, "class name too long");
        writeWord(kNewClassTag);
        writeWord(cls->schema);
        writeWord(quint16(cls->name.size()));
        writeBytes(cls->name);
        const quint32 index = nextIndex();
        storedClasses_.insert(cls, index);
        // stored refers into classByName_, so it must be set before serialize(), whose nested
        // writes may insert there and move it.
        stored.index = index;
    }
    // Set before serialize() so that an object reached again from its own data is written as a
    // reference, which ends cycles. Nested writes can also rehash storedObjects_, after which this
    // reference must not be used.
    objectIndex = nextIndex();
    const_cast<ArchiveObject*>(object)->serialize(*this);
}

Archive::StoredClass& Archive::classOf(const ArchiveObject* object) {
    // The hash compares the pointer, not the text, so className() must return a string that stays
    // in place unchanged while the archive lives, such as a literal.
    const char* name = object->className();
    if (const auto it = classByName_.find(name); it != classByName_.end())
        return *it;
    // Another address of a class name seen before shares its index.
    StoredClass entry;
    entry.cls = classes_.find(name);
    if (entry.cls)
        entry.index = storedClasses_.value(entry.cls, 0);
    return *classByName_.insert(name, entry);
}

ArchiveObject* Archive::readObject(bool* created) {
    return readObjectChecked(nullptr, created);
}

// accept both checks an object and lets readObjectOf() pick up the typed pointer. It is not called
// for a null pointer, so the typed result stays null there.
ArchiveObject* Archive::readObjectChecked(const std::function<bool(ArchiveObject*)>& accept, bool* created) {
    requireLoading();
    if (created)
        *created = false;

    const quint16 tag = readWord();
    // Brings both forms to the long layout, with the class bit on top: 0x8005 becomes 0x80000005,
    // and 5 stays 5. The new-class tag becomes 0x80007FFF, the same as a long reference to class
    // 0x7FFF, which is why the test further down looks at tag instead.
    const quint32 objectTag =
        tag == kBigObjectTag ? readDword() : (quint32(tag & kClassTag) << 16) | quint32(tag & ~kClassTag);

    if (!(objectTag & kBigClassTag)) {
        // A reference to an object read (or mapped) before.
        if (objectTag == 0)
            return nullptr;
        if (objectTag >= mapCount_)
            fail(ArchiveException::Cause::BadIndex);
        const LoadEntry& entry = loaded_[objectTag - 1];
        // The index may name a class or an object whose reading failed; neither can be handed out.
        if (entry.kind != LoadEntry::Kind::Object)
            fail(ArchiveException::Cause::BadIndex, "reference to no object that was read");
        if (accept && !accept(entry.object))
            fail(ArchiveException::Cause::BadClass, "object of an unexpected class");
        return entry.object;
    }

    quint32 classIndex = 0;
    if (tag == kNewClassTag) {
        const quint16 schema = readWord();
        const QByteArray name = readBytes(readWord());
        classIndex = nextIndex();
        // An unregistered class is entered too, with a null cls, so that later objects naming it
        // reach the same BadClass check.
        loaded_.push_back({LoadEntry::Kind::Class, classes_.find(name), schema, nullptr});
    } else {
        classIndex = objectTag & ~kBigClassTag;
        if (classIndex == 0 || classIndex >= mapCount_ ||
            loaded_[classIndex - 1].kind != LoadEntry::Kind::Class)
            fail(ArchiveException::Cause::BadIndex, "reference to no class");
    }
    // A copy, because the push_back below may move the vector's contents.
    const LoadEntry classEntry = loaded_[classIndex - 1];

    // The object's index is taken even when the object cannot be made, so that the indexes of
    // everything after it stay those of the writer.
    const quint32 objectIndex = nextIndex();
    loaded_.push_back({LoadEntry::Kind::Lost, classEntry.cls, classEntry.schema, nullptr});

    const ArchiveClassRegistry::Class* cls = classEntry.cls;
    if (!cls)
        fail(ArchiveException::Cause::BadClass, "class not registered");
    if (!cls->versionable && classEntry.schema != cls->schema)
        fail(ArchiveException::Cause::BadSchema, cls->name.constData());
    std::unique_ptr<ArchiveObject> object = cls->factory ? cls->factory() : nullptr;
    if (!object)
        fail(ArchiveException::Cause::BadClass, "class cannot be created");
    // Asked before serialize(), so an unwanted object is destroyed before any of its data is
    // consumed.
    if (accept && !accept(object.get()))
        fail(ArchiveException::Cause::BadClass, "object of an unexpected class");

    // Entered before serialize() so that the object's own data can refer back to it. The entry is
    // reached by index because nested reads may make loaded_ grow and move.
    loaded_[objectIndex - 1].kind = LoadEntry::Kind::Object;
    loaded_[objectIndex - 1].object = object.get();
    try {
        SchemaScope scope(schemas_, classEntry.schema);
        object->serialize(*this);
    } catch (...) {
        // The object and whatever was made while it was read go away with it: their map
        // entries must not hand out dangling pointers later.
        for (size_t i = objectIndex - 1; i < loaded_.size(); ++i) {
            if (loaded_[i].kind == LoadEntry::Kind::Object) {
                loaded_[i].kind = LoadEntry::Kind::Lost;
                loaded_[i].object = nullptr;
            }
        }
        throw;
    }
    if (created)
        *created = true;
    // Until here the unique_ptr owned the object and would destroy it on an exception; now the
    // caller owns it.
    return object.release();
}

} // namespace pw
