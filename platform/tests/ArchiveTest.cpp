/*
 * Checks the archive's byte format, its object references and its behaviour on damaged input. Most
 * tests pass a lambda to store, compare the resulting bytes with literal ones, and run a matching
 * lambda through load, which turns an archive exception into its cause. The record types serialize
 * themselves and are created on reading through the factories in registry. Classes and objects
 * share one numbering in the order they are met, so a reader has to map the same objects as the
 * writer before it reads. Newly created objects belong to the caller, hence the unique_ptr
 * wrappers.
 */
#include "platform/Archive.h"

#include "platform/Cp1250.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Cause = pw::ArchiveException::Cause;

// Takes ints so that values above 0x7F and character literals fit in one list without narrowing
// errors. Zeros are kept as data, since they are appended one char at a time.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The first byte does not occur again in the marker; skipToMarker relies on this when it falls
// back after a partial match.
const QByteArray kMarker = bytes({0xBA, 0xBE, 0xDE, 0xCA, 0xDD, 0x12, 0x34, 0x56});

// A fixed-schema record: a LONG and a string. A negative value is refused as damaged data.
struct Leaf : pw::ArchiveObject {
    // The registry's factory needs a default constructor, which the constructor below would
    // otherwise suppress.
    Leaf() = default;
    Leaf(qint32 v, QString t) : value(v), text(std::move(t)) {}
    const char* className() const override { return "Leaf"; }
    void serialize(pw::Archive& ar) override {
        if (ar.isStoring()) {
            ar.writeLong(value);
            ar.writeString(text);
        } else {
            value = ar.readLong();
            // Thrown after the LONG is consumed but before the string, so the archive stops in the
            // middle of the record and a caller that goes on must skip the rest itself.
            if (value < 0)
                throw pw::ArchiveException(Cause::Generic, "negative leaf");
            text = ar.readString();
        }
    }
    qint32 value = 0;
    QString text;
};

// A versionable record that refers to its owner, owns leaves and refers to a shared leaf.
struct Node : pw::ArchiveObject {
    const char* className() const override { return "Node"; }
    // Both branches must keep one field order: owner, leaf count, leaves, names, shared. The
    // leaves come before shared so that a shared leaf of this node is already mapped and is
    // written as a plain reference.
    void serialize(pw::Archive& ar) override {
        if (ar.isStoring()) {
            ar.writeObject(owner);
            ar.writeCount(quint32(leaves.size()));
            for (const auto& leaf : leaves)
                ar.writeObject(leaf.get());
            ar.writeStringList(names);
            ar.writeObject(shared);
            return;
        }
        // Taken before any child is read and again at the end, to show that reading leaves, which
        // have a schema of their own, does not disturb the node's.
        schemaRead = ar.objectSchema();
        owner = ar.readObject();
        // The argument matches the smallest element, as an object tag takes at least two bytes.
        const quint32 count = ar.readCount(2);
        for (quint32 i = 0; i < count; ++i) {
            bool created = false;
            Leaf* leaf = ar.readObjectOf<Leaf>(&created);
            // A tag may also refer back to a leaf that something else owns. Taking ownership of
            // that one too would delete it twice.
            if (created)
                leaves.emplace_back(leaf);
        }
        names = ar.readStringList();
        // Does not own its target and does not ask whether it was created. The data must therefore
        // hold the leaf earlier, in the leaves of this node or another, or nobody would free it.
        shared = ar.readObjectOf<Leaf>();
        schemaAfterChildren = ar.objectSchema();
    }
    pw::ArchiveObject* owner = nullptr;
    std::vector<std::unique_ptr<Leaf>> leaves;
    QStringList names;
    Leaf* shared = nullptr;
    // -2 differs from the -1 that objectSchema answers outside an object, so a field that was
    // never set cannot pass for an answer.
    int schemaRead = -2;
    int schemaAfterChildren = -2;
};

// A page-like record: owner reference, a DWORD, a null picture, a DWORD colour.
struct Page : pw::ArchiveObject {
    const char* className() const override { return "C_Page"; }
    // Takes 12 bytes when the owner is already mapped at a small index: 2 for the reference, 4 for
    // the DWORD, 2 for null and 4 for the colour.
    void serialize(pw::Archive& ar) override {
        if (ar.isStoring()) {
            ar.writeObject(owner);
            ar.writeDword(0);
            ar.writeObject(nullptr);
            ar.writeDword(0x00FFFFFF);
        } else {
            owner = ar.readObject();
            EXPECT_EQ(ar.readDword(), 0u);
            EXPECT_EQ(ar.readObject(), nullptr);
            colour = ar.readDword();
        }
    }
    pw::ArchiveObject* owner = nullptr;
    quint32 colour = 0;
};

// Has no entry in the registry and no data. The tests give it an index with mapObject, which
// writes nothing, and after that it appears in the data as a reference.
struct Doc : pw::ArchiveObject {
    const char* className() const override { return "Doc"; }
    void serialize(pw::Archive&) override {}
};

// Same data as a Leaf under another class name, for a class the reader does not know.
struct Odd : Leaf {
    using Leaf::Leaf;
    // The name alone tells the two classes apart, since serialize is inherited and the record's
    // data has the layout of a Leaf.
    const char* className() const override { return "Odd"; }
};

// The parameters let a reader have other schemas than the writer. The bool after the schema says
// whether data of another schema is accepted: a Node registered with 5 reads data of schema 3,
// while a Leaf registered with 2 refuses data of schema 1.
pw::ArchiveClassRegistry registry(quint16 leafSchema = 1, quint16 nodeSchema = 3) {
    pw::ArchiveClassRegistry classes;
    classes.add("Leaf", leafSchema, false, [] { return std::make_unique<Leaf>(); });
    classes.add("Node", nodeSchema, true, [] { return std::make_unique<Node>(); });
    classes.add("C_Page", 3, true, [] { return std::make_unique<Page>(); });
    return classes;
}

// A registry made by the default argument lives until the end of the full expression that contains
// the call, so it outlasts the archive in here.
QByteArray store(const std::function<void(pw::Archive&)>& write,
                 const pw::ArchiveClassRegistry& classes = registry()) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    pw::Archive ar(&buffer, pw::Archive::Mode::Store, classes);
    write(ar);
    // The archive holds its output back, and its destructor runs only after the return value has
    // been formed, so the bytes must be pushed out first.
    ar.flush();
    return data;
}

// Runs read over the data; answers the cause of an archive exception, or nothing.
std::optional<Cause> load(const QByteArray& data, const std::function<void(pw::Archive&)>& read,
                          const pw::ArchiveClassRegistry& classes = registry()) {
    // QBuffer wants a pointer to a non-const array, hence the copy of the const argument.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    pw::Archive ar(&buffer, pw::Archive::Mode::Load, classes);
    // Other exception types pass through to the test framework. An empty answer means that read
    // came to its end without an archive exception, which is what EXPECT_FALSE around a load call
    // checks. A failed ASSERT inside the lambda merely leaves the lambda, so load still answers
    // nothing then.
    try {
        read(ar);
    } catch (const pw::ArchiveException& e) {
        return e.cause();
    }
    return std::nullopt;
}

// Leaves the archive right behind the marker. If there is none, readByte ends the loop with its
// end-of-file exception.
void skipToMarker(pw::Archive& ar) {
    qsizetype matched = 0;
    while (matched < kMarker.size()) {
        const char byte = char(ar.readByte());
        // A byte that breaks a match may itself begin the marker. For BA BE BA BE DE, matched goes
        // 1, 2, then back to 1 at the second BA, then 2 and 3. Falling back to 0 there would miss
        // the marker.
        matched = byte == kMarker[matched] ? matched + 1 : (byte == kMarker[0] ? 1 : 0);
    }
}

TEST(ArchiveTest, ValuesAreLittleEndian) {
    const QByteArray data = store([](pw::Archive& ar) {
        ar.writeByte(0xAB);
        ar.writeWord(0x1234);
        ar.writeDword(0x12345678);
        ar.writeLong(-2);
        ar.writeDouble(1.0);
        // Raw bytes carry no length, so the reader has to know that there are two.
        ar.writeBytes("xy");
    });
    // -2 becomes FE FF FF FF in two's complement. The double 1.0 is 0x3FF0000000000000, so six
    // zero bytes come before F0 3F.
    EXPECT_EQ(data, bytes({0xAB, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                           0,    0,    0,    0,    0,    0,    0xF0, 0x3F, 'x',  'y'}));
    EXPECT_FALSE(load(data, [](pw::Archive& ar) {
        EXPECT_EQ(ar.readByte(), 0xAB);
        EXPECT_EQ(ar.readWord(), 0x1234);
        EXPECT_EQ(ar.readDword(), 0x12345678u);
        EXPECT_EQ(ar.readLong(), -2);
        EXPECT_EQ(ar.readDouble(), 1.0);
        EXPECT_EQ(ar.readBytes(2), QByteArray("xy"));
        EXPECT_TRUE(ar.atEnd());
    }));
}

TEST(ArchiveTest, StringPrefixesAtTheirBoundaries) {
    // Lengths up to 254 take one byte. From 255 on, FF introduces a WORD, and from 0xFFFE on, FF
    // FF FF introduces a DWORD. The WORD form stops at 0xFFFD because the reader refuses the WORD
    // 0xFFFE and takes 0xFFFF as the step to the DWORD.
    struct Case {
        qsizetype length;
        QByteArray prefix;
    } cases[] = {
        {0, bytes({0x00})},
        {254, bytes({0xFE})},
        {255, bytes({0xFF, 0xFF, 0x00})},
        {0xFFFD, bytes({0xFF, 0xFD, 0xFF})},
        {0xFFFE, bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {0x10000, bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        const QString text(c.length, QLatin1Char('a'));
        const QByteArray data = store([&](pw::Archive& ar) { ar.writeString(text); });
        // ASSERT rather than EXPECT, because the comparison of the prefix means little once the
        // total length is wrong.
        ASSERT_EQ(data.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(data.left(c.prefix.size()), c.prefix) << c.length;
        EXPECT_FALSE(load(data, [&](pw::Archive& ar) {
            EXPECT_EQ(ar.readString(), text) << c.length;
            EXPECT_TRUE(ar.atEnd());
        }));
    }
}

TEST(ArchiveTest, TextIsWindows1250AndNeverSubstituted) {
    const QString czech = QStringLiteral("Žluťoučký kůň €");
    const QByteArray data = store([&](pw::Archive& ar) { ar.writeString(czech); });
    // The prefix counts encoded bytes. The text has 15 characters and each takes one byte in this
    // code page.
    EXPECT_EQ(data,
              bytes({15, 0x8E, 'l', 'u', 0x9D, 'o', 'u', 0xE8, 'k', 0xFD, ' ', 'k', 0xF9, 0xF2, ' ', 0x80}));
    EXPECT_FALSE(load(data, [&](pw::Archive& ar) { EXPECT_EQ(ar.readString(), czech); }));

    // A character outside the code page is refused before any byte is written.
    QByteArray refused = "untouched";
    QBuffer buffer(&refused);
    // Append puts the position behind the existing text, so a byte that reached the buffer would
    // make the array longer.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    const pw::ArchiveClassRegistry classes = registry();
    pw::Archive ar(&buffer, pw::Archive::Mode::Store, classes);
    try {
        ar.writeString(QStringLiteral("a\u65E5b"));
        FAIL() << "no exception";
    } catch (const pw::ArchiveException& e) {
        EXPECT_EQ(e.cause(), Cause::Generic);
    }
    EXPECT_EQ(refused, QByteArray("untouched"));
}

TEST(ArchiveTest, CountsAndStringLists) {
    // A count is a WORD up to 0xFFFE. The WORD 0xFFFF announces a DWORD, so the count 0xFFFF
    // itself already needs the long form, and 0x12345 becomes FF FF 45 23 01 00.
    struct Case {
        quint32 count;
        QByteArray encoded;
    } cases[] = {
        {0, bytes({0x00, 0x00})},
        {0xFFFE, bytes({0xFE, 0xFF})},
        {0xFFFF, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {0x12345, bytes({0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        const QByteArray data = store([&](pw::Archive& ar) { ar.writeCount(c.count); });
        EXPECT_EQ(data, c.encoded) << c.count;
        // No elements follow the count here, so the element size given is 0; a larger one would
        // ask for data that is not there.
        EXPECT_FALSE(load(data, [&](pw::Archive& ar) { EXPECT_EQ(ar.readCount(0), c.count); }));
    }

    const QStringList list = {QStringLiteral("a"), QString(), QStringLiteral("čé")};
    const QByteArray data = store([&](pw::Archive& ar) { ar.writeStringList(list); });
    // The list is a count followed by strings with their own prefixes. The empty string is the
    // single byte 0x00 and keeps its place in the list.
    EXPECT_EQ(data, bytes({0x03, 0x00, 0x01, 'a', 0x00, 0x02, 0xE8, 0xE9}));
    EXPECT_FALSE(load(data, [&](pw::Archive& ar) { EXPECT_EQ(ar.readStringList(), list); }));
}

// Two pages of a document that maps itself first: class record, class reference, object
// references to the document and to the first page, and null.
TEST(ArchiveTest, ObjectTagsAndClassRecords) {
    Doc doc;
    Page first, second;
    first.owner = second.owner = &doc;
    const QByteArray data = store([&](pw::Archive& ar) {
        // Gives the document index 1 without writing a byte. The class C_Page then gets 2, the
        // first page 3 and the second page 4.
        ar.mapObject(&doc);
        ar.writeObject(&first);
        ar.writeObject(&second);
        ar.writeObject(&first);
        ar.writeObject(&doc);
        ar.writeObject(nullptr);
    });
    const QByteArray pageData = bytes({0x01, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00});
    // FF FF opens a class record, followed by schema 3, name length 6 and the name. The second
    // page names its class by index 2 with the class bit 0x8000, giving 0x8002, stored as 02 80.
    // The last three tags are the first page (3), the document (1) and null (0).
    const QByteArray expected = bytes({0xFF, 0xFF, 0x03, 0x00, 0x06, 0x00}) + "C_Page" + pageData +
                                bytes({0x02, 0x80}) + pageData + bytes({0x03, 0x00, 0x01, 0x00, 0x00, 0x00});
    EXPECT_EQ(data, expected);

    Doc readDoc;
    EXPECT_FALSE(load(data, [&](pw::Archive& ar) {
        // The reader's own document takes index 1, so the pages' owner references resolve to it.
        ar.mapObject(&readDoc);
        bool created = false;
        std::unique_ptr<pw::ArchiveObject> a(ar.readObject(&created));
        EXPECT_TRUE(created);
        std::unique_ptr<Page> b(ar.readObjectOf<Page>(&created));
        EXPECT_TRUE(created);
        ASSERT_NE(dynamic_cast<Page*>(a.get()), nullptr);
        EXPECT_EQ(static_cast<Page*>(a.get())->owner, &readDoc);
        EXPECT_EQ(b->owner, &readDoc);
        EXPECT_EQ(b->colour, 0x00FFFFFFu);
        // The flag still holds true from the page before, so this also shows that a back reference
        // resets it. The object must not be wrapped again, as a already owns it.
        EXPECT_EQ(ar.readObject(&created), a.get());
        EXPECT_FALSE(created);
        EXPECT_EQ(ar.readObject(), &readDoc);
        EXPECT_EQ(ar.readObject(), nullptr);
        EXPECT_TRUE(ar.atEnd());
    }));
}

// Indexes from 0x7FFF on are written as 0x7FFF and a DWORD, with the class bit in the DWORD.
TEST(ArchiveTest, LargeMapIndexesUseTheEscape) {
    // The count puts the class at 0x7FFE, the last index that fits into a WORD tag, and the first
    // leaf at 0x7FFF, the first that does not.
    std::vector<Doc> filler(0x7FFD); // map indexes 1 .. 0x7FFD
    Leaf a(1, "a"), b(2, "b");
    const QByteArray data = store([&](pw::Archive& ar) {
        for (Doc& d : filler)
            ar.mapObject(&d);
        ar.writeObject(&a); // class 0x7FFE as a record, the object 0x7FFF
        ar.writeObject(&b); // class reference 0x7FFE, the object 0x8000
        ar.writeObject(&a);
        ar.writeObject(&b);
        ar.writeObject(&filler[0x7FFC]);
    });
    const QByteArray leafA = bytes({1, 0, 0, 0, 1, 'a'});
    const QByteArray leafB = bytes({2, 0, 0, 0, 1, 'b'});
    // The class reference is 0x8000 | 0x7FFE = 0xFFFE, stored as FE FF. Index 0x7FFF would give
    // 0xFFFF, the tag of a class record, which is why it needs the escape. The filler's last
    // element has index 0x7FFD and still fits into the plain form.
    const QByteArray expected = bytes({0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}) + "Leaf" + leafA +
                                bytes({0xFE, 0xFF}) + leafB + bytes({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}) +
                                bytes({0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}) + bytes({0xFD, 0x7F});
    EXPECT_EQ(data, expected);

    // The class reference of a class indexed from 0x7FFF on.
    std::vector<Doc> more(0x7FFE);
    const QByteArray big = store([&](pw::Archive& ar) {
        for (Doc& d : more)
            ar.mapObject(&d);
        ar.writeObject(&a); // class 0x7FFF
        ar.writeObject(&b);
    });
    // The second tag lies at offset 16: 6 bytes of tag, schema and name length, 4 of the name and
    // 6 of the first leaf's data. Its DWORD is 0x80007FFF, the index with the class bit.
    EXPECT_EQ(big.mid(6 + 4 + leafA.size(), 6), bytes({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}));

    std::vector<Doc> readFiller(0x7FFD);
    EXPECT_FALSE(load(data, [&](pw::Archive& ar) {
        // Without the same number of mapped objects, the indexes in the data would point at other
        // entries.
        for (Doc& d : readFiller)
            ar.mapObject(&d);
        std::unique_ptr<Leaf> ra(ar.readObjectOf<Leaf>());
        std::unique_ptr<Leaf> rb(ar.readObjectOf<Leaf>());
        EXPECT_EQ(ra->value, 1);
        EXPECT_EQ(rb->text, QStringLiteral("b"));
        EXPECT_EQ(ar.readObject(), ra.get());
        EXPECT_EQ(ar.readObject(), rb.get());
        EXPECT_EQ(ar.readObject(), &readFiller[0x7FFC]);
    }));
    std::vector<Doc> readMore(0x7FFE);
    EXPECT_FALSE(load(big, [&](pw::Archive& ar) {
        for (Doc& d : readMore)
            ar.mapObject(&d);
        std::unique_ptr<Leaf> ra(ar.readObjectOf<Leaf>());
        std::unique_ptr<Leaf> rb(ar.readObjectOf<Leaf>());
        EXPECT_EQ(rb->value, 2);
    }));
}

// A document with two nodes sharing leaves, strings with both short and long prefixes.
struct Fixture {
    // The nodes point at doc and at each other's leaves, so a Fixture must stay where it was
    // built; after a move the owners would still point at the old doc.
    Doc doc;
    Node first, second;
    Fixture() {
        first.owner = second.owner = &doc;
        // 300 characters exceed 254, so this string takes the prefix FF and a WORD.
        first.leaves.push_back(std::make_unique<Leaf>(7, QString(300, QLatin1Char('x'))));
        first.leaves.push_back(std::make_unique<Leaf>(8, QStringLiteral("ř")));
        first.names = {QStringLiteral("one"), QStringLiteral("two")};
        first.shared = first.leaves[1].get();
        second.leaves.push_back(std::make_unique<Leaf>(9, QString()));
        // Points into the first node, so the first node has to be written before the second. In
        // the other order the leaf would be created through shared, and no node would own it on
        // reading.
        second.shared = first.leaves[0].get();
    }
    QByteArray write(const pw::ArchiveClassRegistry& classes = registry()) {
        return store(
            [&](pw::Archive& ar) {
                ar.mapObject(&doc);
                ar.writeObject(&first);
                ar.writeObject(&second);
                // A plain value behind the objects shows that the reader has consumed exactly what
                // the nodes wrote.
                ar.writeDouble(2.5);
            },
            classes);
    }
};

TEST(ArchiveTest, RoundTripKeepsSharingAndSchemas) {
    Fixture fixture;
    const QByteArray data = fixture.write();
    // The reader's class has moved on to schema 5; the data still says 3.
    EXPECT_FALSE(load(
        data,
        [&](pw::Archive& ar) {
            Doc doc;
            ar.mapObject(&doc);
            // No object is being read at this point, which objectSchema answers with -1.
            EXPECT_EQ(ar.objectSchema(), -1);
            std::unique_ptr<Node> a(ar.readObjectOf<Node>());
            std::unique_ptr<Node> b(ar.readObjectOf<Node>());
            EXPECT_EQ(ar.readDouble(), 2.5);
            EXPECT_TRUE(ar.atEnd());
            EXPECT_EQ(a->schemaRead, 3);
            EXPECT_EQ(a->schemaAfterChildren, 3);
            EXPECT_EQ(b->schemaRead, 3);
            EXPECT_EQ(a->owner, &doc);
            ASSERT_EQ(a->leaves.size(), 2u);
            EXPECT_EQ(a->leaves[0]->text, QString(300, QLatin1Char('x')));
            EXPECT_EQ(a->leaves[1]->text, QStringLiteral("ř"));
            EXPECT_EQ(a->names, fixture.first.names);
            // Compares addresses, not values: the reference must lead to the very leaf the node
            // owns, not to an equal copy.
            EXPECT_EQ(a->shared, a->leaves[1].get());
            ASSERT_EQ(b->leaves.size(), 1u);
            EXPECT_EQ(b->leaves[0]->value, 9);
            // The target belongs to the first node, so b->shared may be used only as long as a
            // lives.
            EXPECT_EQ(b->shared, a->leaves[0].get());
        },
        registry(1, 5)));

    // A class of fixed schema refuses another schema.
    EXPECT_EQ(load(
                  data,
                  [](pw::Archive& ar) {
                      // The Node passes, as its schema is 3 on both sides. The exception comes
                      // from inside it, where the class record of its first leaf says schema 1 and
                      // this registry says 2.
                      Doc doc;
                      ar.mapObject(&doc);
                      std::unique_ptr<pw::ArchiveObject> a(ar.readObject());
                  },
                  registry(2, 3)),
              Cause::BadSchema);
}

// Files know their size as buffers do: the hardened reads work the same on them.
TEST(ArchiveTest, FileRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("form.pww"));
    const pw::ArchiveClassRegistry classes = registry();
    Fixture fixture;
    {
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        pw::Archive ar(&file, pw::Archive::Mode::Store, classes);
        ar.mapObject(&fixture.doc);
        ar.writeObject(&fixture.first);
        ar.writeObject(&fixture.second);
        ar.writeString(QStringLiteral("konec"));
        // Must come before commit, which closes the file and moves it to its final name. Output
        // still held by the archive would miss it.
        ar.flush();
        ASSERT_TRUE(file.commit());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    pw::Archive ar(&file, pw::Archive::Mode::Load, classes);
    Doc doc;
    ar.mapObject(&doc);
    std::unique_ptr<Node> a(ar.readObjectOf<Node>());
    std::unique_ptr<Node> b(ar.readObjectOf<Node>());
    // What is left is the string: one prefix byte and the five letters of "konec".
    EXPECT_EQ(ar.bytesRemaining(), 6);
    EXPECT_EQ(b->shared, a->leaves[0].get());
    EXPECT_EQ(ar.readString(), QStringLiteral("konec"));
    EXPECT_TRUE(ar.atEnd());
    try {
        ar.readByte();
        FAIL() << "read past the end";
    } catch (const pw::ArchiveException& e) {
        EXPECT_EQ(e.cause(), Cause::EndOfFile);
    }
}

TEST(ArchiveTest, EveryTruncationEndsInEndOfFile) {
    Fixture fixture;
    const QByteArray data = fixture.write();
    auto readAll = [](pw::Archive& ar) {
        Doc doc;
        ar.mapObject(&doc);
        std::unique_ptr<Node> a(ar.readObjectOf<Node>());
        std::unique_ptr<Node> b(ar.readObjectOf<Node>());
        ar.readDouble();
    };
    // The whole data must load first. Otherwise the loop below could be seeing a failure that has
    // nothing to do with the cut.
    ASSERT_FALSE(load(data, readAll));
    // Runs through every proper prefix, the empty one included. A cut inside a tag, a length or a
    // nested leaf must not show up as another cause such as a bad index.
    for (qsizetype length = 0; length < data.size(); ++length)
        ASSERT_EQ(load(data.left(length), readAll), Cause::EndOfFile) << "length " << length;
}

TEST(ArchiveTest, InflatedLengthsFailAtOnce) {
    // Each case promises more than it holds. The first has 9 bytes: 3 of prefix and the DWORD
    // 0xFFFFFFF0 are consumed, which leaves 2. The list claims 0x7FFFFFFF strings in 6 bytes and
    // leaves 2 as well, and the raw read asks for 2^40 bytes of 3.
    struct Case {
        const char* name;
        QByteArray data;
        std::function<void(pw::Archive&)> read;
        qint64 remainingAfter; // bytes left when the exception is raised: the data was not read
    } cases[] = {
        {"string DWORD length", bytes({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'}),
         [](pw::Archive& ar) { ar.readString(); }, 2},
        {"string WORD length", bytes({0xFF, 0x00, 0x01, 'a'}), [](pw::Archive& ar) { ar.readString(); }, 1},
        {"string list count", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00}),
         [](pw::Archive& ar) { ar.readStringList(); }, 2},
        {"class name length", bytes({0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF, 'L', 'e'}),
         [](pw::Archive& ar) { ar.readObject(); }, 2},
        {"raw bytes", bytes({1, 2, 3}), [](pw::Archive& ar) { ar.readBytes(qint64(1) << 40); }, 3},
    };
    for (const Case& c : cases) {
        // No real count is negative, so a read that passes without an exception is noticed as
        // well.
        qint64 remaining = -1;
        EXPECT_EQ(load(c.data,
                       [&](pw::Archive& ar) {
                           // The remaining count must be taken here, since the archive is gone
                           // once load returns. Rethrowing lets load still report the cause.
                           try {
                               c.read(ar);
                           } catch (...) {
                               remaining = ar.bytesRemaining();
                               throw;
                           }
                       }),
                  Cause::EndOfFile)
            << c.name;
        EXPECT_EQ(remaining, c.remainingAfter) << c.name;
    }
}

TEST(ArchiveTest, BadReferencesAndPrefixes) {
    // The document takes index 1, so the class tag 0x8001 names an object. In the last case the
    // class Leaf gets 2 and its object 3, after which the tag 0x0002 refers to a class where an
    // object is expected.
    struct Case {
        const char* name;
        QByteArray data;
        Cause cause;
    } cases[] = {
        {"object index beyond the map", bytes({0x05, 0x00}), Cause::BadIndex},
        {"class index 0", bytes({0x00, 0x80}), Cause::BadIndex},
        {"class index naming an object", bytes({0x01, 0x80}), Cause::BadIndex},
        {"big class index beyond the map", bytes({0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80}), Cause::BadIndex},
        {"big object index beyond the map", bytes({0xFF, 0x7F, 0x09, 0x00, 0x00, 0x00}), Cause::BadIndex},
        {"object reference naming a class",
         bytes({0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00, 'L', 'e', 'a', 'f', 1, 0, 0, 0, 0, 0x02, 0x00}),
         Cause::BadIndex},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.data,
                       [](pw::Archive& ar) {
                           Doc doc;
                           ar.mapObject(&doc);
                           std::vector<std::unique_ptr<pw::ArchiveObject>> owned;
                           // Left only by an exception. Data that raised no complaint would run
                           // out and give EndOfFile, which is none of the expected causes.
                           for (;;) {
                               bool created = false;
                               pw::ArchiveObject* object = ar.readObject(&created);
                               // A reference could answer the document on the stack, which must
                               // not be deleted.
                               if (created)
                                   owned.emplace_back(object);
                           }
                       }),
                  c.cause)
            << c.name;
    }
    // FF introduces a WORD length and FE FF is 0xFFFE, a value the writer does not use in this
    // form. It is refused as such and not taken for a string that is too long.
    EXPECT_EQ(load(bytes({0xFF, 0xFE, 0xFF, 0x01, 'a'}), [](pw::Archive& ar) { ar.readString(); }),
              Cause::Generic);
}

// The writer maps Leaf a, Odd o, Leaf b, Odd o2 and a Node n that refers to a and b; the reader
// knows no Odd. Each record ends with the marker, and the reader skips a failed record to it.
TEST(ArchiveTest, UnknownClassKeepsLaterReferencesInStep) {
    pw::ArchiveClassRegistry writerClasses = registry();
    writerClasses.add("Odd", 1, false, [] { return std::make_unique<Odd>(); });
    Leaf a(1, "a"), b(2, "b");
    // The text begins like the marker, so skipping this record runs into a false start just before
    // the real one.
    Odd o(3, pw::fromCp1250("\xBA\xBE")), o2(4, "o2");
    Node n;
    n.shared = &b;
    n.names = {QStringLiteral("n")};
    const QByteArray data = store(
        [&](pw::Archive& ar) {
            // The indexes are Leaf 1, a 2, Odd 3, o 4, b 5, o2 6, Node 7 and n 8. The reader must
            // count the class and the objects it cannot create too, or the node's reference 5
            // would not lead to b.
            for (const pw::ArchiveObject* object :
                 std::initializer_list<const pw::ArchiveObject*>{&a, &o, &b, &o2, &n}) {
                ar.writeObject(object);
                // Written behind good records as well, so the reader can call skipToMarker after
                // each one whether it failed or not.
                ar.writeBytes(kMarker);
            }
            ar.writeObject(&a);
            ar.writeObject(&n);
        },
        writerClasses);

    EXPECT_FALSE(load(data, [&](pw::Archive& ar) {
        std::vector<std::unique_ptr<pw::ArchiveObject>> read;
        std::vector<Cause> failures;
        for (int record = 0; record < 5; ++record) {
            try {
                bool created = false;
                pw::ArchiveObject* object = ar.readObject(&created);
                ASSERT_TRUE(created);
                read.emplace_back(object);
            } catch (const pw::ArchiveException& e) {
                failures.push_back(e.cause());
            }
            skipToMarker(ar);
        }
        ASSERT_EQ(read.size(), 3u);
        // The first Odd fails at its class record, the second at a reference to that class. Both
        // must give the same cause.
        EXPECT_EQ(failures, (std::vector<Cause>{Cause::BadClass, Cause::BadClass}));
        auto* ra = dynamic_cast<Leaf*>(read[0].get());
        auto* rb = dynamic_cast<Leaf*>(read[1].get());
        auto* rn = dynamic_cast<Node*>(read[2].get());
        ASSERT_TRUE(ra && rb && rn);
        EXPECT_EQ(rb->value, 2);
        EXPECT_EQ(rn->shared, rb);
        EXPECT_EQ(rn->names, n.names);
        EXPECT_EQ(ar.readObject(), ra);
        EXPECT_EQ(ar.readObject(), rn);
        EXPECT_TRUE(ar.atEnd());
    }));
}

// A node whose second leaf is damaged: the node and its first leaf are destroyed, and later
// references to either are refused instead of answering freed objects.
TEST(ArchiveTest, FailedObjectLeavesNoDanglingReference) {
    Node node;
    node.leaves.push_back(std::make_unique<Leaf>(5, "ok"));
    node.leaves.push_back(std::make_unique<Leaf>(-1, "bad"));
    // The size of the node's record alone. Each archive starts its numbering anew, so these bytes
    // equal the beginning of data.
    const qsizetype nodeBytes = store([&](pw::Archive& ar) { ar.writeObject(&node); }).size();
    const QByteArray data = store([&](pw::Archive& ar) {
        ar.writeObject(&node);
        ar.writeObject(node.leaves[0].get());
        ar.writeObject(&node);
    });
    EXPECT_EQ(load(data,
                   [&](pw::Archive& ar) {
                       try {
                           std::unique_ptr<pw::ArchiveObject> lost(ar.readObject());
                           ADD_FAILURE() << "the damaged node was read";
                       } catch (const pw::ArchiveException& e) {
                           EXPECT_EQ(e.cause(), Cause::Generic);
                       }
                       // Skips what the failed read left of the node. The bracket is the size of
                       // the two trailing references, 4 bytes; 12 remain, so 8 are skipped: the
                       // string "bad" with its prefix, the empty name list and the null shared
                       // leaf.
                       ar.readBytes(ar.bytesRemaining() - (data.size() - nodeBytes));
                       try {
                           ar.readObject();
                           ADD_FAILURE() << "reference to a destroyed leaf";
                       } catch (const pw::ArchiveException& e) {
                           EXPECT_EQ(e.cause(), Cause::BadIndex);
                       }
                       // Not caught here, so the reference to the node supplies the cause that
                       // load answers.
                       ar.readObject();
                   }),
              Cause::BadIndex);
}

TEST(ArchiveTest, UnexpectedClassIsRefusedBeforeItsData) {
    Node node;
    const QByteArray data = store([&](pw::Archive& ar) { ar.writeObject(&node); });
    qint64 remaining = -1;
    EXPECT_EQ(load(data,
                   [&](pw::Archive& ar) {
                       try {
                           ar.readObjectOf<Leaf>();
                       } catch (...) {
                           // Measured before load swallows the exception and the archive goes
                           // away.
                           remaining = ar.bytesRemaining();
                           throw;
                       }
                   }),
              Cause::BadClass);
    EXPECT_EQ(remaining, data.size() - (6 + 4)); // only the class record was read

    // Writing a class that is not registered.
    Odd odd;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    const pw::ArchiveClassRegistry classes = registry();
    pw::Archive ar(&buffer, pw::Archive::Mode::Store, classes);
    try {
        // Being derived from the registered Leaf does not help, as Odd reports a class name of its
        // own.
        ar.writeObject(&odd);
        FAIL() << "no exception";
    } catch (const pw::ArchiveException& e) {
        EXPECT_EQ(e.cause(), Cause::BadClass);
    }
}

} // namespace

namespace {

// A device of a given size whose bytes can be read only up to failAt, and which refuses every
// write.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray data, qint64 failAt) : data_(std::move(data)), failAt_(failAt) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return data_.size(); }

protected:
    qint64 readData(char* out, qint64 max) override {
        // Plays a read error at failAt. A request that starts before it gets the bytes up to it,
        // and the next one fails: with 20 bytes and failAt 10, a read of 20 answers 10 and then
        // -1.
        if (pos() >= failAt_)
            return -1;
        const qint64 n = std::min(max, std::min<qint64>(failAt_, data_.size()) - pos());
        std::memcpy(out, data_.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 failAt_;
};

// The archive reads the device in one piece and writes it in one piece, yet a device failure
// still shows where a reader value by value would meet it, and a failed write is reported.
TEST(ArchiveTest, DeviceFailuresAreReportedWhereTheyHappen) {
    const QByteArray twenty(20, 'x');
    {
        FailingDevice device(twenty, 10);
        // Unbuffered keeps QIODevice from reading ahead into a buffer of its own.
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        pw::Archive ar(&device, pw::Archive::Mode::Load);
        EXPECT_EQ(ar.bytesRemaining(), 20);
        ar.readDword();
        ar.readDword();
        // Beyond what the device has is the end of the data; across the failure, the device's error.
        try {
            // After two DWORDs, 20 - 8 = 12 bytes remain by the device's size, so 13 is one too
            // many and is refused without consuming anything.
            ar.readBytes(13);
            ADD_FAILURE() << "read beyond the end";
        } catch (const pw::ArchiveException& e) {
            EXPECT_EQ(e.cause(), Cause::EndOfFile);
        }
        try {
            // Needs bytes 8 to 11, within the size, but only those before 10 can be read.
            ar.readDword();
            ADD_FAILURE() << "read across the failure";
        } catch (const pw::ArchiveException& e) {
            EXPECT_EQ(e.cause(), Cause::Device);
        }
    }
    {
        FailingDevice device(twenty, 0);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        pw::Archive ar(&device, pw::Archive::Mode::Store);
        // Must not throw yet, as it stands outside the try: the value waits in the archive and the
        // device first sees it in flush.
        ar.writeDword(7);
        try {
            ar.flush();
            ADD_FAILURE() << "a failed write passed";
        } catch (const pw::ArchiveException& e) {
            EXPECT_EQ(e.cause(), Cause::Device);
        }
    }
}

// An archive over part of a device starts at the device's position and leaves the device right
// behind the last value it read; what it writes lands behind what the device held.
TEST(ArchiveTest, DeviceIsUsedFromItsPositionOn) {
    QByteArray data = bytes({9, 9, 9, 0x34, 0x12, 0x78, 0x56, 5});
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    buffer.seek(3);
    {
        pw::Archive ar(&buffer, pw::Archive::Mode::Load);
        EXPECT_EQ(ar.bytesRemaining(), 5);
        EXPECT_EQ(ar.readWord(), 0x1234);
    }
    // The start at 3 plus one WORD. The three bytes behind it were not asked for and must still be
    // there for the next user of the device.
    EXPECT_EQ(buffer.pos(), 5);
    {
        pw::Archive ar(&buffer, pw::Archive::Mode::Store);
        ar.writeWord(0xABCD);
        ar.writeByte(1);
        EXPECT_EQ(data.size(), 8); // nothing written before the flush
    }
    // Nobody called flush, so the destructor at the end of the block wrote the pending bytes. They
    // replace the three from position 5 on, and the earlier ones stay.
    EXPECT_EQ(data, bytes({9, 9, 9, 0x34, 0x12, 0xCD, 0xAB, 1}));
}

} // namespace
