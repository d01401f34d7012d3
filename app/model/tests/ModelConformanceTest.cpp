// Exact numbers and bytes that stored forms and the editing commands depend on, each worked out by
// hand from the rules of the format and of the geometry rather than from the code.

#include "ModelTestSupport.h"
#include "ObjectTestSupport.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/FormFile.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/settings/LinesSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"
#include "app/model/undo/URAction.h"
#include "app/model/undo/URManager.h"

#include "platform/Dc.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The shared record bytes, with the shape levels these checks build.
struct Raw : RecordBytesOf<Raw> {
    // The first level of every object: version 1, both corners, kind.
    Raw& item(QPoint p1, QPoint p2, int kind) {
        return dword(1)
            .dword(quint32(p1.x()))
            .dword(quint32(p1.y()))
            .dword(quint32(p2.x()))
            .dword(quint32(p2.y()))
            .byte(kind);
    }
    Raw& line(quint32 colour, qint32 width, qint32 style) {
        return dword(1).dword(colour).dword(quint32(width)).dword(quint32(style));
    }
    Raw& fill(quint32 colour, qint32 hatch, qint32 filled, qint32 hatched) {
        return dword(1).dword(colour).dword(quint32(hatch)).dword(quint32(filled)).dword(quint32(hatched));
    }
    Raw& box(qint32 rounded, qint32 cx, qint32 cy, qint32 same) {
        return dword(1).dword(quint32(rounded)).dword(quint32(cx)).dword(quint32(cy)).dword(quint32(same));
    }
};

// Neutral per-kind defaults, so that new shapes start from the plain records.
struct Conformance : ::testing::Test {
    static void SetUpTestSuite() { TestField::Register(); }
    void SetUp() override {
        LineDefaults() = LINE_PARAMS();
        FillDefaults() = FILL_PARAMS();
        BoxDefaults() = BOX_PARAMS();
    }
    void TearDown() override { SetUp(); }
};

// A form with a line, an ellipse and two boxes, each with every attribute off its default, and a
// Czech description: the class records come once, the second box refers to its class by index
// (document 1, "C_Page" 2, page 3, "C_ItemLine" 4, line 5, "C_ItemEllipse" 6, ellipse 7,
// "C_ItemBox" 8, box 9).
TEST_F(Conformance, HandBuiltFormReadsIntoItsObjectsAndIsWrittenBackUnchanged) {
    Raw f;
    f.dword(3);
    f.dword(1).byte(1).byte(0xC8).byte(0).byte(2).byte('a').byte('b').marker(); // "Č", "", "ab"
    f.dword(2100).dword(2970).dword(1);
    f.classRecord("C_Page", 3).word(0x0001).dword(4);
    f.classRecord("C_ItemLine", 1).item({500, 100}, {20, 900}, KIND_LINE).line(0x123456, ~7, 2).marker();
    f.classRecord("C_ItemEllipse", 1)
        .item({10, 20}, {300, 400}, KIND_ELLIPSE)
        .line(0xFF, 5, 0)
        .fill(0xABCDEF, 3, 1, 1)
        .marker();
    f.classRecord("C_ItemBox", 1)
        .item({700, 700}, {100, 100}, KIND_BOX)
        .line(0, 0, 1)
        .fill(0xFFFFFF, 0, 0, 0)
        .box(1, 40, 30, 0)
        .marker();
    f.word(0x8008)
        .item({800, 900}, {850, 950}, KIND_BOX)
        .line(1, 2, 3)
        .fill(4, 5, 1, 0)
        .box(0, 6, 7, 1)
        .marker();
    f.word(0).dword(0x00EEDDCC).marker();
    f.marker();

    C_FormDoc doc;
    ASSERT_TRUE(ReadForm(doc, f.b));
    EXPECT_EQ(doc.GetPageRect(), DocRect(0, 0, 2100, 2970));
    EXPECT_EQ(doc.GetDocInfo().m_strName, QString::fromUtf8("Č"));
    EXPECT_EQ(doc.GetDocInfo().m_strAuthor, QString());
    EXPECT_EQ(doc.GetDocInfo().m_strDescription, QString("ab"));
    ASSERT_EQ(doc.GetPageCount(), 1);
    C_Page* page = doc.GetFirstPage();
    EXPECT_EQ(page->GetBackgroundColor(), 0x00EEDDCCu);
    ASSERT_EQ(page->GetItemCount(), 4);

    auto* line = dynamic_cast<C_ItemLine*>(page->GetItemAt(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetP1(), QPoint(500, 100));
    EXPECT_EQ(line->GetP2(), QPoint(20, 900));
    EXPECT_EQ(line->m_crLine, 0x123456u);
    EXPECT_EQ(line->m_nWidth, -8);
    EXPECT_EQ(line->m_nStyle, 2);

    auto* ellipse = dynamic_cast<C_ItemEllipse*>(page->GetItemAt(1));
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->m_nWidth, 5);
    EXPECT_EQ(static_cast<const FILL_PARAMS&>(*ellipse), ([] {
                  FILL_PARAMS p;
                  p.m_crFill = 0xABCDEF;
                  p.m_nHatch = 3;
                  p.m_bHatched = 1;
                  return p;
              }()));

    auto* box = dynamic_cast<C_ItemBox*>(page->GetItemAt(2));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_nStyle, 1);
    EXPECT_EQ(box->m_bFilled, 0);
    EXPECT_EQ(box->m_bRounded, 1);
    EXPECT_EQ(box->m_sizeCorner, QSize(40, 30));
    EXPECT_EQ(box->m_bSame, 0);
    auto* second = dynamic_cast<C_ItemBox*>(page->GetItemAt(3));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetP2(), QPoint(850, 950));
    EXPECT_EQ(second->m_sizeCorner, QSize(6, 7));
    EXPECT_EQ(second->m_nHatch, 5);

    EXPECT_EQ(WriteForm(doc).toHex(' '), f.b.toHex(' '));
}

// The page the geometry cases lie on.
struct Sheet : C_ItemContext {
    DocRect GetPageRect() const override { return {0, 0, 1200, 1400}; }
    void OnItemChanged(C_Item*) override {}
};

// Resizing keeps the position corner (smaller x, larger y) and moves whichever stored corner lies
// away from it, whatever the orientation the corners were given in.
TEST_F(Conformance, ResizeKeepsThePositionCornerInEveryOrientation) {
    struct Case {
        QPoint p1, p2;
        QPoint r1, r2; // after Resize(50, 60)
    } cases[] = {
        {{100, 400}, {300, 100}, {100, 400}, {150, 340}}, // p1 at the position corner
        {{300, 100}, {100, 400}, {150, 340}, {100, 400}}, // p2 at the position corner
        {{100, 100}, {300, 400}, {100, 340}, {150, 400}}, // p1 upper left
        {{300, 400}, {100, 100}, {150, 400}, {100, 340}}, // p1 lower right
        {{200, 200}, {200, 200}, {200, 200}, {250, 140}}, // one point: p2 moves
    };
    Sheet sheet;
    for (const auto& c : cases) {
        C_ItemBox box;
        box.SetContext(&sheet);
        box.SetPoints(c.p1, c.p2);
        box.Resize(50, 60);
        EXPECT_EQ(box.GetP1(), c.r1) << c.p1.x() << "," << c.p1.y();
        EXPECT_EQ(box.GetP2(), c.r2) << c.p1.x() << "," << c.p1.y();
        EXPECT_EQ(box.GetSize(), QSize(50, 60));
    }
}

// Moving slides a rectangle back into the page over any edge, keeping its size and the
// orientation of its corners.
TEST_F(Conformance, MovesSlideIntoThePageKeepingOrientation) {
    struct Case {
        QPoint p1, p2, to;
        QPoint r1, r2;
    } cases[] = {
        {{1150, 500}, {1000, 300}, {1100, 600}, {1200, 600}, {1050, 400}},
        {{100, 300}, {250, 500}, {-40, 1500}, {0, 1200}, {150, 1400}},
        {{500, 500}, {600, 400}, {700, 800}, {700, 800}, {800, 700}},
    };
    Sheet sheet;
    for (const auto& c : cases) {
        C_ItemBox box;
        box.SetContext(&sheet);
        box.SetPoints(c.p1, c.p2);
        box.SetPosition(c.to);
        EXPECT_EQ(box.GetP1(), c.r1) << c.to.x() << "," << c.to.y();
        EXPECT_EQ(box.GetP2(), c.r2) << c.to.x() << "," << c.to.y();
    }
}

// Position and size set together: the box's position corner is (x, y) and it grows right and up,
// a negative size flips the rectangle around the point; the line's size is the signed vector from
// p1; each corner is clamped alone.
TEST_F(Conformance, SetPosSizeOfBoxesAndLines) {
    Sheet sheet;
    struct Case {
        int x, y, cx, cy;
        QPoint box1, box2, line1, line2;
    } cases[] = {
        {100, 500, 50, 20, {100, 500}, {150, 480}, {100, 500}, {150, 520}},
        {100, 500, -50, 20, {50, 500}, {100, 480}, {100, 500}, {50, 520}},
        {100, 500, 50, -20, {100, 520}, {150, 500}, {100, 500}, {150, 480}},
        {1150, 10, 100, 30, {1150, 10}, {1200, 0}, {1150, 10}, {1200, 40}}, // corners clamped alone
        {300, 300, 0, 0, {300, 300}, {300, 300}, {300, 300}, {300, 300}},
    };
    for (const auto& c : cases) {
        C_ItemBox box;
        box.SetContext(&sheet);
        box.SetPosSize(c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(box.GetP1(), c.box1) << c.cx << "," << c.cy;
        EXPECT_EQ(box.GetP2(), c.box2) << c.cx << "," << c.cy;
        C_ItemLine line;
        line.SetContext(&sheet);
        line.SetPosSize(c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(line.GetP1(), c.line1) << c.cx << "," << c.cy;
        EXPECT_EQ(line.GetP2(), c.line2) << c.cx << "," << c.cy;
    }
}

using LineRecord = C_Item::Sbackup<C_ItemLineBase, LINE_PARAMS>;
using FillRecord = C_Item::Sbackup<C_ItemWFill, FILL_PARAMS>;
using BoxRecord = C_Item::Sbackup<C_ItemWBox, BOX_PARAMS>;

// A record that only notes when it is restored; its inverse carries the negated id.
struct Probe : C_Backup {
    Probe(std::vector<int>* log, int id, std::function<void()> onRestore = {})
        : m_log(log), m_id(id), m_onRestore(std::move(onRestore)) {}
    C_Item* GetItem() const override { return nullptr; }
    std::unique_ptr<C_Backup> Restore() override {
        if (m_onRestore)
            m_onRestore();
        m_log->push_back(m_id);
        return std::make_unique<Probe>(m_log, -m_id);
    }
    std::vector<int>* m_log;
    int m_id;
    std::function<void()> m_onRestore;
};

int ProbeId(const C_Backup* b) {
    auto* p = dynamic_cast<const Probe*>(b);
    return p ? p->m_id : 0;
}

// A fork restores its second record first; a whole-object record does not restore what is chained
// to it; attribute and position records restore their chain before their own state and answer an
// inverse of the same shape.
TEST_F(Conformance, BackupsRestoreTheirChainsInOrder) {
    std::vector<int> log;
    C_BackupFork fork(std::make_unique<Probe>(&log, 1), std::make_unique<Probe>(&log, 2));
    auto inverse = fork.Restore();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    auto* f = dynamic_cast<C_BackupFork*>(inverse.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ProbeId(f->GetNext()), -1);
    EXPECT_EQ(ProbeId(f->GetSecond()), -2);

    log.clear();
    C_ItemBox box;
    box.SetPoints({100, 200}, {300, 100});
    box.m_crLine = 0x0000FF;
    C_Item::Tbackup<C_ItemBox> whole(&box);
    whole.SetNext(std::make_unique<Probe>(&log, 3));
    box.m_crLine = 0x00FF00;
    box.SetPoints({0, 0}, {10, 10});
    auto back = whole.Restore();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(box.m_crLine, 0x0000FFu);
    EXPECT_EQ(box.GetP1(), QPoint(100, 200));
    EXPECT_EQ(back->GetNext(), nullptr);
    back->Restore();
    EXPECT_EQ(box.m_crLine, 0x00FF00u);

    // Line record over a position record over a probe: the probe runs while the box still has
    // its new line colour and position, then the position comes back, the colour last.
    box.SetPoints({100, 200}, {300, 100});
    box.m_crLine = 0x0000FF;
    bool colourStillNew = false, positionStillNew = false;
    auto tail = std::make_unique<Probe>(&log, 4, [&] {
        colourStillNew = box.m_crLine == 0x00FF00;
        positionStillNew = box.GetPosition() == QPoint(500, 600);
    });
    auto position = std::make_unique<C_Item::backup>(&box, std::move(tail));
    LineRecord head(&box, std::move(position));
    box.m_crLine = 0x00FF00;
    box.SetPosSize(500, 600, 20, 20);
    auto redo = head.Restore();
    EXPECT_TRUE(colourStillNew);
    EXPECT_TRUE(positionStillNew);
    EXPECT_EQ(box.m_crLine, 0x0000FFu);
    EXPECT_EQ(box.GetPosition(), QPoint(100, 200));
    EXPECT_EQ(box.GetSize(), QSize(200, 100));
    ASSERT_NE(dynamic_cast<LineRecord*>(redo.get()), nullptr);
    ASSERT_NE(dynamic_cast<C_Item::backup*>(redo->GetNext()), nullptr);
    EXPECT_EQ(ProbeId(redo->GetNext()->GetNext()), -4);
    redo->Restore();
    EXPECT_EQ(box.m_crLine, 0x00FF00u);
    EXPECT_EQ(box.GetPosition(), QPoint(500, 600));
}

// A box offers one lines page with all three groups and one general page; every changed group
// gives one record, chained most derived first down to the position record, and the fill group
// takes only filled and colour.
TEST_F(Conformance, SettingsOfABoxGiveOneChainPerObject) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    auto made = std::make_unique<C_ItemBox>();
    made->SetPoints({100, 500}, {300, 400});
    made->m_nWidth = ~5;
    made->m_nStyle = 0;
    made->m_crLine = 0x010203;
    made->m_nHatch = 4;
    made->m_bHatched = 1;
    made->m_bRounded = 0;
    made->m_sizeCorner = {11, 12};
    auto* box = static_cast<C_ItemBox*>(page->AddItem(std::move(made)));

    C_ObjSettPageList list;
    box->AddSettingsPages(list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetIDD(), 500u);
    EXPECT_EQ(list.GetAt(1)->GetIDD(), 501u);
    auto* lines = list.Find<C_LinesSettingsDlg>(500);
    auto* general = list.Find<C_ObjectsSettingsDlg>(501);
    ASSERT_TRUE(lines && general);
    EXPECT_TRUE(lines->m_bHasLine && lines->m_bHasFill && lines->m_bHasBox);
    EXPECT_TRUE(lines->m_bShowBox);
    EXPECT_FALSE(lines->m_bShowLine || lines->m_bShowEllipse);
    EXPECT_EQ(lines->m_nLineWidth, 5);
    EXPECT_FALSE(lines->m_bLineVisible);
    EXPECT_EQ(lines->m_crLine, 0x010203u);
    EXPECT_EQ(lines->m_sizeRadius, QSize(11, 12));
    EXPECT_EQ(general->m_nX, 100);
    EXPECT_EQ(general->m_nY, 500);
    EXPECT_EQ(general->m_nWidth, 200);
    EXPECT_EQ(general->m_nHeight, 100);
    EXPECT_FALSE(general->m_bLockEnabled);

    general->m_nY = 800;
    general->m_bYChanged = true;
    lines->m_nLineWidth = 9;
    lines->m_bLineVisible = false; // stays hidden, with the new width
    lines->m_nLineStyle = 1;
    lines->m_bLineChanged = true;
    lines->m_crFill = 0x00FF00;
    lines->m_bFilled = false;
    lines->m_bFillChanged = true;
    lines->m_bRounded = true;
    lines->m_sizeRadius = {30, 30};
    lines->m_bSameRadius = true;
    lines->m_bBoxChanged = true;

    RecordingView view;
    doc.AddView(&view);
    std::unique_ptr<C_Backup> record;
    box->ApplySettings(list, &record);
    EXPECT_EQ(box->GetPosition(), QPoint(100, 800));
    EXPECT_EQ(box->GetSize(), QSize(200, 100));
    EXPECT_EQ(box->m_nWidth, ~9);
    EXPECT_EQ(box->m_nStyle, 1);
    EXPECT_EQ(box->m_crFill, 0x00FF00u);
    EXPECT_EQ(box->m_bFilled, 0);
    EXPECT_EQ(box->m_nHatch, 4);
    EXPECT_EQ(box->m_bHatched, 1);
    EXPECT_EQ(box->m_bRounded, 1);
    EXPECT_EQ(box->m_sizeCorner, QSize(30, 30));
    EXPECT_EQ(box->m_bSame, 1);

    const C_Backup* r = record.get();
    ASSERT_NE(dynamic_cast<const BoxRecord*>(r), nullptr);
    r = r->GetNext();
    ASSERT_NE(dynamic_cast<const FillRecord*>(r), nullptr);
    r = r->GetNext();
    ASSERT_NE(dynamic_cast<const LineRecord*>(r), nullptr);
    r = r->GetNext();
    ASSERT_NE(dynamic_cast<const C_Item::backup*>(r), nullptr);
    EXPECT_EQ(r->GetNext(), nullptr);

    // Undo through the page's history: hint 2 before and after the restore.
    auto changed = std::make_unique<C_URObjChanged>(page);
    changed->AddBackup(std::move(record));
    C_URManager* undo = page->GetUndoManager();
    undo->Add(std::move(changed));
    view.entries.clear();
    doc.SetModifiedFlag(false);
    undo->Undo();
    EXPECT_EQ(view.Hints(), (std::vector<int>{2, 2}));
    EXPECT_EQ(view.entries[0].item, box);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(box->GetPosition(), QPoint(100, 500));
    EXPECT_EQ(box->m_nWidth, ~5);
    EXPECT_EQ(box->m_nStyle, 0);
    EXPECT_EQ(box->m_bFilled, 1);
    EXPECT_EQ(box->m_bRounded, 0);
    EXPECT_EQ(box->m_sizeCorner, QSize(11, 12));
    undo->Redo();
    EXPECT_EQ(box->GetPosition(), QPoint(100, 800));
    EXPECT_EQ(box->m_nWidth, ~9);
    EXPECT_EQ(box->m_sizeCorner, QSize(30, 30));
    EXPECT_TRUE(undo->CanUndo());
    EXPECT_FALSE(undo->CanRedo());

    // Only the line group: one record without a chain.
    C_ObjSettPageList again;
    box->AddSettingsPages(again);
    again.Find<C_LinesSettingsDlg>(500)->m_crLine = 0x0000FF;
    again.Find<C_LinesSettingsDlg>(500)->m_bLineChanged = true;
    std::unique_ptr<C_Backup> only;
    box->ApplySettings(again, &only);
    ASSERT_NE(dynamic_cast<LineRecord*>(only.get()), nullptr);
    EXPECT_EQ(only->GetNext(), nullptr);
    EXPECT_EQ(box->m_nWidth, ~9); // the width shown was 9, hidden: stays so
}

// A line, an ellipse and a box share one lines page: it shows the first object's groups, the
// preview draws all three kinds, and each object takes only the groups it has.
TEST_F(Conformance, OneLinesPageForLineEllipseAndBox) {
    C_ItemLine line;
    line.m_crLine = 0x111111;
    line.m_nWidth = 4;
    C_ItemEllipse ellipse;
    ellipse.m_crLine = 0x222222;
    ellipse.m_crFill = 0x333333;
    C_ItemBox box;
    box.m_crLine = 0x444444;
    box.m_bRounded = 1;
    box.m_sizeCorner = {8, 9};
    C_ObjSettPageList list;
    line.AddSettingsPages(list);
    ellipse.AddSettingsPages(list);
    box.AddSettingsPages(list);
    auto* lines = list.Find<C_LinesSettingsDlg>(500);
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->m_bShared);
    EXPECT_TRUE(lines->m_bShowLine && lines->m_bShowEllipse && lines->m_bShowBox);
    EXPECT_EQ(lines->m_crLine, 0x111111u);
    EXPECT_EQ(lines->m_nLineWidth, 4);
    EXPECT_TRUE(lines->m_bLineVisible);
    EXPECT_EQ(lines->m_crFill, 0x333333u);
    EXPECT_TRUE(lines->m_bRounded);
    EXPECT_EQ(lines->m_sizeRadius, QSize(8, 9));
    EXPECT_TRUE(list.Find<C_ObjectsSettingsDlg>(501)->m_bShared);

    lines->m_crFill = 0x00FFFF;
    lines->m_bFillChanged = true;
    for (C_Item* item : std::initializer_list<C_Item*>{&line, &ellipse, &box}) {
        std::unique_ptr<C_Backup> r;
        item->ApplySettings(list, &r);
        if (item == &line) {
            EXPECT_EQ(r, nullptr); // no fill group, nothing changed
        } else {
            ASSERT_NE(dynamic_cast<FillRecord*>(r.get()), nullptr);
            EXPECT_EQ(r->GetNext(), nullptr);
        }
    }
    EXPECT_EQ(ellipse.m_crFill, 0x00FFFFu);
    EXPECT_EQ(box.m_crFill, 0x00FFFFu);
    EXPECT_EQ(ellipse.m_crLine, 0x222222u);
    EXPECT_EQ(box.m_crLine, 0x444444u);
    EXPECT_EQ(box.m_sizeCorner, QSize(8, 9));
}

struct UndoHints : Conformance {
    C_FormDoc doc;
    RecordingView view;
    C_Page* page = nullptr;
    void SetUp() override {
        Conformance::SetUp();
        page = doc.AppendPage();
    }
    C_Item* Box(int x) {
        auto b = std::make_unique<C_ItemBox>();
        b->SetPoints({x, 100}, {x + 40, 140});
        return page->AddItem(std::move(b));
    }
    std::vector<C_Item*> Order() const {
        std::vector<C_Item*> v;
        for (const auto& i : page->GetItemList())
            v.push_back(i.get());
        return v;
    }
};

// Removing two objects that are not neighbours and undoing: each returns in front of the object
// that followed it, the later one first (hint 2 each); the redo takes them off again, each with
// hint 3 carrying its bounding rectangle.
TEST_F(UndoHints, RemovedObjectsComeBackInFrontOfTheirFollowers) {
    C_Item* a = Box(0);
    C_Item* x = Box(100);
    C_Item* b = Box(200);
    C_Item* y = Box(300);
    static_cast<C_ItemBox*>(a)->m_nWidth = 10;
    const std::vector<C_Item*> before{a, x, b, y};
    doc.AddView(&view);

    auto removed = std::make_unique<C_URObjRemoved>(page);
    removed->AddObject(a);
    removed->AddObject(b);
    removed->RemoveFromPage();
    EXPECT_EQ(Order(), (std::vector<C_Item*>{x, y}));
    page->GetUndoManager()->Add(std::move(removed));

    view.entries.clear();
    page->GetUndoManager()->Undo();
    EXPECT_EQ(Order(), before);
    ASSERT_EQ(view.Hints(), (std::vector<int>{2, 2}));
    EXPECT_EQ(view.entries[0].item, b);
    EXPECT_EQ(view.entries[1].item, a);

    view.entries.clear();
    page->GetUndoManager()->Redo();
    EXPECT_EQ(Order(), (std::vector<C_Item*>{x, y}));
    ASSERT_EQ(view.Hints(), (std::vector<int>{3, 3}));
    EXPECT_EQ(view.entries[0].removedItem, a);
    EXPECT_EQ(view.entries[0].removedPage, page);
    EXPECT_EQ(view.entries[0].removedRect, DocRect(-6, 94, 46, 146)); // grown by 10 / 2 + 1
    EXPECT_EQ(view.entries[1].removedItem, b);

    page->GetUndoManager()->Undo();
    EXPECT_EQ(Order(), before);
}

// Drawing order and fill order come back with hint 0 naming the page.
TEST_F(UndoHints, OrderActionsRestoreAndSendHintZero) {
    Box(0);
    auto* f1 = static_cast<TestField*>(page->AddItem(MakeField(-1)));
    Box(200);
    auto* f2 = static_cast<TestField*>(page->AddItem(MakeField(-1)));
    EXPECT_EQ(f1->GetOrder(), 1);
    EXPECT_EQ(f2->GetOrder(), 2);
    doc.AddView(&view);
    C_URManager* undo = page->GetUndoManager();

    undo->Add(std::make_unique<C_UROrderAction>(page));
    f1->SetOrder(2);
    f2->SetOrder(1);
    undo->Undo();
    EXPECT_EQ(f1->GetOrder(), 1);
    EXPECT_EQ(f2->GetOrder(), 2);
    ASSERT_EQ(view.Hints(), (std::vector<int>{0}));
    EXPECT_EQ(view.entries[0].page, page);
    undo->Redo();
    EXPECT_EQ(f1->GetOrder(), 2);
    EXPECT_EQ(f2->GetOrder(), 1);

    view.entries.clear();
    const std::vector<C_Item*> before = Order();
    undo->Add(std::make_unique<C_URObjOverlap>(page));
    page->SwapItems(0, 3);
    page->MoveItemAfter(1, 2);
    EXPECT_NE(Order(), before);
    EXPECT_TRUE(view.entries.empty()); // reordering itself is silent
    undo->Undo();
    EXPECT_EQ(Order(), before);
    ASSERT_EQ(view.Hints(), (std::vector<int>{0}));
    EXPECT_EQ(view.entries[0].page, page);
}

// Shrinking the limit trims both stacks to their newest actions.
TEST_F(UndoHints, SetLimitTrimsTheRedoStackToo) {
    for (int i = 0; i < 5; ++i)
        page->GetUndoManager()->Add(std::make_unique<C_URObjAdded>(page, Box(i * 100)));
    C_URManager* undo = page->GetUndoManager();
    undo->Undo();
    undo->Undo();
    undo->Undo(); // the three newest creations undone
    EXPECT_EQ(page->GetItemCount(), 2);
    undo->SetLimit(2);
    EXPECT_EQ(undo->GetUndoCount(), 2);
    EXPECT_EQ(undo->GetRedoCount(), 2);
    undo->Redo();
    undo->Redo();
    undo->Redo(); // only two were kept
    EXPECT_EQ(page->GetItemCount(), 4);
    undo->SetLimit(100);
    EXPECT_EQ(undo->GetLimit(), 100);
}

// Description texts: below 255 characters one length byte, from 255 on the byte 0xFF and a word.
TEST_F(Conformance, DescriptionLengthPrefixes) {
    C_FormDoc doc;
    doc.AppendPage();
    doc.GetDocInfo().m_strName = QString(254, 'n');
    doc.GetDocInfo().m_strAuthor = QString(255, 'a');
    doc.GetDocInfo().m_strDescription = QString(300, 'd');
    Raw head;
    head.dword(3).dword(1).byte(254);
    head.b.append(254, 'n');
    head.byte(0xFF).word(255);
    head.b.append(255, 'a');
    head.byte(0xFF).word(300);
    head.b.append(300, 'd');
    head.marker().dword(1200).dword(1400).dword(1);
    const QByteArray written = WriteForm(doc);
    EXPECT_EQ(written.left(head.b.size()), head.b);

    C_FormDoc back;
    ASSERT_TRUE(ReadForm(back, written));
    EXPECT_EQ(back.GetDocInfo(), doc.GetDocInfo());
}

// Rubber bands: out receives the band's two points as they were drawn; a box's size grows upward
// from its origin, a line's is added as it is; a moving band slides along the page edge, a band
// being drawn is clamped corner by corner; a rectangle band reaches one device pixel further.
TEST_F(Conformance, RubberBandPoints) {
    struct Small : C_ItemContext {
        DocRect GetPageRect() const override { return {0, 0, 100, 100}; }
        void OnItemChanged(C_Item*) override {}
    } small;
    C_ItemBox box;
    box.SetContext(&small);
    C_ItemLine line;
    line.SetContext(&small);
    struct Case {
        C_Item* item;
        QPoint origin;
        QSize size;
        bool move;
        DocRect out;
    } cases[] = {
        {&box, {10, 50}, {30, 20}, false, {10, 50, 40, 30}},
        {&box, {90, 50}, {30, 20}, true, {70, 50, 100, 30}},
        {&box, {90, 50}, {30, 20}, false, {90, 50, 100, 30}},
        {&line, {10, 50}, {30, 20}, false, {10, 50, 40, 70}},
        {&line, {90, 50}, {30, 20}, true, {70, 50, 100, 70}},
        {&line, {90, 50}, {30, 60}, false, {90, 50, 100, 100}},
    };
    QImage image(100, 100, QImage::Format_RGB32);
    for (const auto& c : cases) {
        DocRect out;
        pw::Dc dc(&image);
        c.item->DrawOutlineBySize(&dc, c.origin, &c.size, c.move, &out);
        EXPECT_EQ(out, c.out) << c.item->GetKind() << " " << c.origin.x() << " " << c.move;
    }

    image.fill(Qt::white);
    {
        pw::Dc dc(&image);
        QPoint a{10, 10}, b{40, 30};
        box.DrawOutline(&dc, a, b, false, nullptr);
    }
    EXPECT_EQ(image.pixel(10, 20), 0xFF000000u);
    EXPECT_EQ(image.pixel(40, 20), 0xFF000000u); // the extra device pixel
    EXPECT_EQ(image.pixel(41, 20), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(25, 30), 0xFF000000u);
    EXPECT_EQ(image.pixel(25, 31), 0xFFFFFFFFu);
}

// Hint 1 reaches the views while the leaving page is still in the form, and when it was the only
// page its replacement is already there.
TEST_F(Conformance, PageLeavingHintComesWhileThePageIsStillInTheForm) {
    struct Watcher : C_DocumentView {
        C_FormDoc* doc = nullptr;
        int number = -1, count = -1;
        void OnUpdate(int hint, const C_UpdateHint& o) override {
            if (hint == HINT_PAGE_LEAVING) {
                number = doc->GetPageNumber(o.page);
                count = doc->GetPageCount();
            }
        }
    } watcher;
    C_FormDoc doc;
    watcher.doc = &doc;
    C_Page* only = doc.AppendPage();
    doc.AddView(&watcher);
    auto out = doc.RemovePage(only);
    EXPECT_EQ(watcher.number, 1);
    EXPECT_EQ(watcher.count, 2);
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(doc.GetPageNumber(only), 0);
}

// New paper: an object goes when its position (left, bottom) lies beyond the new size, not when
// it lies on the edge; the objects that stay are clamped into the new page. Duplicates are looked
// for on every page, and the views hear one hint 3 per removed object and hint 0 at the end.
TEST_F(Conformance, PaperSizeAndDuplicatesOnEveryPage) {
    C_FormDoc doc;
    C_Page* page = doc.AppendPage();
    auto box = [&](C_Page* on, QPoint a, QPoint b) {
        auto item = std::make_unique<C_ItemBox>();
        item->SetPoints(a, b);
        return on->AddItem(std::move(item));
    };
    C_Item* onEdge = box(page, {600, 100}, {800, 300}); // position (600, 300)
    box(page, {601, 100}, {700, 300});                  // position (601, 300): beyond
    C_Item* low = box(page, {100, 700}, {200, 800});    // position (100, 800): on the edge
    box(page, {100, 701}, {200, 801});                  // position (100, 801): beyond
    RecordingView view;
    doc.AddView(&view);
    doc.SetPageSize(600, 800);
    ASSERT_EQ(page->GetItemCount(), 2);
    EXPECT_EQ(page->GetItemAt(0), onEdge);
    EXPECT_EQ(page->GetItemAt(1), low);
    EXPECT_EQ(onEdge->GetRect(), DocRect(600, 100, 601, 300));
    EXPECT_EQ(view.Hints(), (std::vector<int>{3, 3, 0}));

    C_Page* second = doc.AppendPage();
    box(second, {10, 10}, {50, 50});
    box(second, {50, 50}, {10, 10}); // the same rectangle from the other corners
    auto ellipse = std::make_unique<C_ItemEllipse>();
    ellipse->SetPoints({10, 10}, {50, 50});
    second->AddItem(std::move(ellipse));
    box(page, {600, 100}, {601, 300});
    view.entries.clear();
    EXPECT_EQ(doc.OnRemoveDuplicateFields(), 2);
    EXPECT_EQ(view.Hints(), (std::vector<int>{3, 3, 0}));
    EXPECT_EQ(page->GetItemCount(), 2);
    EXPECT_EQ(second->GetItemCount(), 2);
    EXPECT_EQ(second->GetItemAt(0)->GetP1(), QPoint(50, 50)); // the later one stays
    view.entries.clear();
    EXPECT_EQ(doc.OnRemoveDuplicateFields(), 0);
    EXPECT_EQ(view.Hints(), (std::vector<int>{0}));
}

} // namespace
