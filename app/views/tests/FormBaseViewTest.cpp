/*
 * Checks what the page views share: the mapping between document units and pixels, scrolling,
 * painting, page changes, hit tests and messages to the shell. A document unit is a tenth of a
 * millimetre, and the expected pixels come from the zoom factor, which follows a static screen
 * width, so tests choose that width before relying on numbers. Painting tests render once to use
 * up the pending repaint, then change something, render again and compare pixels or the draw
 * counts of CountingItem objects. Pages belong to the fixture's document and the views register
 * with it, so document updates reach them without a direct call.
 */
#include "app/views/tests/ViewTestSupport.h"

#include "app/model/fields/ISingleText.h"
#include "app/model/objects/ItemBox.h"
#include "app/views/page/FormBaseView.h"
#include "platform/ui/ResourceIds.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// Drops the alpha byte, so that a pixel can be compared with the plain RGB constants below.
QRgb pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kDefinitionSurround = 0xC0E0C4; // RGB 192, 224, 196
constexpr QRgb kFillSurround = 0x008080;       // RGB 0, 128, 128

} // namespace

TEST(ZoomFactorTest, PixelsPer100mmFollowTheScreenWidth) {
    // At 100 % the factor is the screen width divided by 2700: 1024 / 2700 is 0.3792, or 379
    // pixels per 1000 units. Fractions are cut off, not rounded: 40 % of that gives 151.7 and
    // counts as 151.
    struct Case {
        int screen, zoom, pixels;
    } cases[] = {
        {1024, 100, 379}, {1024, 40, 151}, {1024, 250, 948}, {800, 100, 296}, {1000, 100, 370},
    };
    for (const Case& c : cases) {
        C_FormBaseView::SetScreenWidth(c.screen);
        EXPECT_EQ(static_cast<int>(1000.0f * C_FormBaseView::ZoomFactor(c.zoom)), c.pixels)
            << c.screen << " px at " << c.zoom << " %";
    }
    // The width is static and would carry over into later tests. Zero returns to the width of the
    // actual screen.
    C_FormBaseView::SetScreenWidth(0);
}

TEST(ZoomFactorTest, TheOffscreenScreenIs800PixelsWide) {
    C_FormBaseView::SetScreenWidth(0);
    EXPECT_EQ(C_FormBaseView::GetScreenWidth(), 800);
}

class FormBaseViewTest : public ViewTest {};

TEST_F(FormBaseViewTest, MappingGoesThroughTheZoomAndTheScrollPosition) {
    auto view = MakeView(1, QSize(300, 200), 1024);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // With both positions at zero a client point depends on the zoom alone, so the first expected
    // values need no offset.
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    EXPECT_EQ(view->DocToClientPoint(QPoint(1000, 1000)), QPoint(379, 379));
    EXPECT_EQ(view->DocToClientSize(QSize(1000, 500)), QSize(379, 190)); // 189.5 rounds up
    view->SetZoom(250);
    EXPECT_EQ(view->DocToClientSize(QSize(1000, 1000)), QSize(948, 948));
    view->verticalScrollBar()->setValue(100);
    // The scroll position is taken off after scaling: 948 - 100 is 848 down, and nothing is taken
    // off across.
    EXPECT_EQ(view->DocToClientPoint(QPoint(1000, 1000)), QPoint(948, 848));
    EXPECT_EQ(view->ClientToDocPoint(QPoint(948, 848)), QPoint(1000, 1000));
    // Maps with the factor of 100 % but the scroll position the view has now: 379 - 100 is 279.
    // The view's own zoom stays at 250.
    EXPECT_EQ(view->DocToClientPointAt(QPoint(1000, 1000), 100), QPoint(379, 279));
    EXPECT_EQ(view->GetZoom(), 250);
    // The top lies 100 pixels into the page, and 100 / 0.948 is 105.5, cut to 105. The rectangle's
    // far edge counts as 948, not QRect's inclusive 947, and so maps to 1000 across.
    const DocRect doc = view->ClientToDocRect(QRect(0, 0, 948, 948));
    EXPECT_EQ(doc, DocRect(0, 105, 1000, 1105));
}

TEST_F(FormBaseViewTest, ScrollRangesRunFromTenMillimetresBeforeThePageToTenPastIt) {
    // Screen 1000: 0.37037 px per unit. Page 1200 x 1400 plus 100 each side.
    auto view = MakeView(1, QSize(400, 300));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_EQ(view->viewport()->size(), QSize(400, 300));
    QScrollBar* v = view->verticalScrollBar();
    QScrollBar* h = view->horizontalScrollBar();
    // The margin of 100 units is 37 pixels at this scale, and positions are counted from the
    // page's corner, so the range starts below zero.
    EXPECT_EQ(v->minimum(), -37);
    // 1400 units of page and 100 of margin end at 555 pixels, which makes the largest position
    // 256. Across, 1200 and 100 units end at 481, which gives 82.
    EXPECT_EQ(v->maximum(), 555 - 300 + 1); // the largest position leaves a page of the range
    EXPECT_EQ(v->pageStep(), 300);
    EXPECT_EQ(h->minimum(), -37);
    EXPECT_EQ(h->maximum(), 481 - 400 + 1);
    EXPECT_EQ(h->pageStep(), 400);
    EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 0));

    // A page that fits leaves a disabled bar at the start of the margin.
    view->SetZoom(40);
    // At 40 % the margin is 14.8 pixels, cut to 14. Page and lower margin end at 222 pixels, less
    // than the viewport's 300, so both ends of the range fall together.
    EXPECT_EQ(v->minimum(), -14);
    EXPECT_EQ(v->maximum(), -14);
    EXPECT_FALSE(v->isEnabled());
    EXPECT_EQ(view->GetScrollPosition(), QPoint(-14, -14));
}

TEST_F(FormBaseViewTest, LineAndPageStepsDifferFromTheThumbProportion) {
    // The viewport is 200 pixels high but a vertical page step moves 300, so the bar's pageStep,
    // which sizes the thumb, cannot be used as the distance.
    auto view = MakeView(1, QSize(200, 200), 2000); // 0.7407 px per unit: both axes scroll
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QScrollBar* v = view->verticalScrollBar();
    QScrollBar* h = view->horizontalScrollBar();
    struct Step {
        QScrollBar* bar;
        QAbstractSlider::SliderAction action;
        int expected;
    } steps[] = {
        {v, QAbstractSlider::SliderSingleStepAdd, 10},
        {v, QAbstractSlider::SliderPageStepAdd, 310},
        {v, QAbstractSlider::SliderPageStepSub, 10},
        {v, QAbstractSlider::SliderToMinimum, 0},       // the page's top, not the margin's
        {v, QAbstractSlider::SliderSingleStepSub, -10}, // into the margin above the page
        {v, QAbstractSlider::SliderToMaximum, 1111 - 200 + 1},
        {h, QAbstractSlider::SliderSingleStepAdd, 100},
        {h, QAbstractSlider::SliderPageStepAdd, 962 - 200 + 1}, // clamped by the range
        {h, QAbstractSlider::SliderPageStepSub, -74},
        {h, QAbstractSlider::SliderToMinimum, 0},
    };
    // The steps build on each other, so their order matters: each starts where the last one left
    // its bar. The horizontal page steps go from 100 to the end at 763 and from there back to the
    // start at -74.
    for (const Step& s : steps) {
        s.bar->triggerAction(s.action);
        EXPECT_EQ(s.bar->value(), s.expected) << "action " << s.action;
    }
}

TEST_F(FormBaseViewTest, KeysAndTheMouseWheelScroll) {
    auto view = MakeView(1, QSize(200, 200), 2000);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    // The keys move by the same distances as the scroll bar: 300 for a page, then 10 back for a
    // line.
    EXPECT_EQ(view->GetScrollPosition().y(), 300);
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(view->GetScrollPosition().y(), 290);

    const QPointF at(100, 100);
    // An angle of -120 is one notch towards the user. Only the direction is checked, not the
    // distance.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->GetScrollPosition().y(), 290);
}

TEST_F(FormBaseViewTest, ScrollByReportsWhetherThePositionMoved) {
    auto view = MakeView(1, QSize(200, 200), 2000);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_TRUE(view->OnScrollBy(QSize(30, 40)));
    EXPECT_EQ(view->GetScrollPosition(), QPoint(30, 40));
    // Added to the position of (30, 40), this step would overflow an int. The result has to be the
    // end of the range, 963 - 200 across and 1112 - 200 down, not a wrapped value.
    EXPECT_TRUE(view->OnScrollBy(QSize(INT_MAX, INT_MAX)));
    EXPECT_EQ(view->GetScrollPosition(), QPoint(763, 912));
    // Both bars already stand at their ends, so nothing moves and the result is false.
    EXPECT_FALSE(view->OnScrollBy(QSize(10, 10)));

    view->OnScrollBy(QSize(-10000, -10000));
    // Scrolls by the distance of the point from the centre, here 50 across and 20 down, starting
    // from the margin at (-74, -74).
    view->CenterOnClientPoint(QPoint(150, 120)); // centre of the viewport is (100, 100)
    EXPECT_EQ(view->GetScrollPosition(), QPoint(-74 + 50, -74 + 20));
}

TEST_F(FormBaseViewTest, SurroundPaperAndShadowAroundAPageThatFits) {
    // Screen 1000, zoom 100: the page is 444 x 518 pixels and the view starts at the margin, so the
    // page's top left corner is at (37, 37).
    auto view = MakeView(1, QSize(600, 600));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_EQ(view->GetScrollPosition(), QPoint(-37, -37));
    const QImage shown = view->viewport()->grab().toImage();
    struct Probe {
        int x, y;
        QRgb color;
        // The page covers columns 37 to 480 (37 + 444 - 1) and rows 37 to 554 (37 + 518 - 1), with
        // the black edge on its outermost pixels. The shadow lies beyond the right and bottom
        // edges and begins a little way along them, so the probes near its start still meet the
        // surround.
        const char* what;
    } probes[] = {
        {10, 10, kDefinitionSurround, "surround above and left"},
        {36, 200, kDefinitionSurround, "just left of the page"},
        {37, 200, kBlack, "left edge of the paper"},
        {200, 37, kBlack, "top edge"},
        {38, 38, kWhite, "paper"},
        {479, 300, kWhite, "paper at the right edge"},
        {480, 300, kBlack, "right edge"},
        {200, 554, kBlack, "bottom edge"},
        {482, 300, kBlack, "shadow at the right"},
        {300, 556, kBlack, "shadow below"},
        {483, 40, kDefinitionSurround, "above the shadow's start"},
        {40, 557, kDefinitionSurround, "left of the shadow's start"},
        {590, 300, kDefinitionSurround, "surround at the right"},
        {300, 590, kDefinitionSurround, "surround below"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixel(shown, p.x, p.y), p.color) << p.what << " (" << p.x << ", " << p.y << ")";
    // RenderClient has to give exactly what the window paints, since other tests look only at its
    // image. QImage also compares formats, hence the conversion.
    EXPECT_EQ(view->RenderClient(), shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(FormBaseViewTest, PaperTakesThePageColourAndTheFillModeItsSurround) {
    auto view = MakeView(1, QSize(600, 600), 1000, C_FormPageView::Mode::Fill);
    // Page colours keep red in the lowest byte and QRgb keeps it in the third, so 0x00FFFF here is
    // read back as 0xFFFF00.
    Page(0)->SetBackgroundColor(0x00FFFF); // yellow: red lowest
    view->OnUpdate(HINT_REDRAW_ALL, {});
    const QImage shown = view->RenderClient();
    EXPECT_EQ(pixel(shown, 100, 100), 0xFFFF00u);
    EXPECT_EQ(pixel(shown, 10, 10), kFillSurround);
}

TEST_F(FormBaseViewTest, ScrolledToTheTopThePageEdgeIsTheViewportEdge) {
    auto view = MakeView(1, QSize(300, 300));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // This action goes to position 0, the page's own edge, and not to the bar's minimum of -37.
    // The page's black edge therefore falls on the first row and column of the viewport.
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    const QImage shown = view->RenderClient();
    EXPECT_EQ(pixel(shown, 0, 100), kBlack);
    EXPECT_EQ(pixel(shown, 100, 0), kBlack);
    EXPECT_EQ(pixel(shown, 1, 1), kWhite);
}

TEST_F(FormBaseViewTest, ObjectsAreDrawnOverThePaper) {
    auto view = MakeView(1, QSize(600, 600));
    auto box = std::make_unique<C_ItemBox>();
    box->SetPoints(QPoint(100, 100), QPoint(500, 300));
    Page(0)->AddItem(std::move(box));
    const QImage shown = view->RenderClient();
    // (100, 100) is 37 pixels into the page: the box's outline.
    EXPECT_EQ(pixel(shown, 37 + 37, 37 + 60), kBlack);
    EXPECT_EQ(pixel(shown, 37 + 60, 37 + 60), kWhite);
}

TEST_F(FormBaseViewTest, AnObjectEndingWhereTheRepaintBeginsIsStillDrawn) {
    auto view = MakeView(1, QSize(600, 600));
    auto* item = static_cast<CountingItem*>(
        Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(0, 0), QPoint(1000, 1000))));
    // Uses up the first full repaint; otherwise the count would not show what the small rectangle
    // alone causes.
    view->RenderClient();
    item->draws = 0;
    // The rectangle starts at 1000, exactly where the object ends. The two share only that border,
    // and an overlap test that left touching edges out would skip the object and lose its last
    // pixels.
    const QRect r = view->DocToClientRect(DocRect(1000, 0, 1200, 1000));
    view->InvalidateClientRect(r);
    view->RenderClient();
    EXPECT_EQ(item->draws, 1);
}

TEST_F(FormBaseViewTest, UpdateHintsRepaintOnlyWhatTheyConcern) {
    auto view = MakeView(2, QSize(600, 600));
    auto* left = static_cast<CountingItem*>(
        Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(0, 0), QPoint(300, 300))));
    auto* right = static_cast<CountingItem*>(
        Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(800, 800), QPoint(1100, 1100))));
    auto* elsewhere = static_cast<CountingItem*>(
        Page(1)->AddItem(std::make_unique<CountingItem>(QPoint(0, 0), QPoint(300, 300))));
    // Sets the counters to zero, renders what is pending and returns how often each object was
    // drawn. Rendering also clears the pending area, so each call sees only the changes made since
    // the last one.
    auto paintAndCount = [&] {
        left->draws = right->draws = elsewhere->draws = 0;
        view->RenderClient();
        return std::vector<int>{left->draws, right->draws, elsewhere->draws};
    };
    paintAndCount();

    Page(0)->OnItemChanged(left); // hint 2, current page
    EXPECT_EQ(paintAndCount(), (std::vector<int>{1, 0, 0}));
    Page(1)->OnItemChanged(elsewhere); // hint 2, another page
    EXPECT_EQ(paintAndCount(), (std::vector<int>{0, 0, 0}));
    doc.UpdateAllViews(nullptr, HINT_REDRAW_ALL, {});
    EXPECT_EQ(paintAndCount(), (std::vector<int>{1, 1, 0}));
    // The hint names a page this view does not show, so even the request to redraw everything
    // leaves it alone.
    doc.UpdateAllViews(nullptr, HINT_REDRAW_ALL, C_UpdateHint{Page(1)});
    EXPECT_EQ(paintAndCount(), (std::vector<int>{0, 0, 0}));
    doc.UpdateAllViews(nullptr, 7, {}); // no sender uses it: everything again
    EXPECT_EQ(paintAndCount(), (std::vector<int>{1, 1, 0}));

    // Hint 3 repaints where the removed object was: the object under it is drawn again.
    auto* under = static_cast<CountingItem*>(
        Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(100, 100), QPoint(200, 200)), left));
    paintAndCount();
    // paintAndCount does not reset this object's counter, so it is done by hand.
    under->draws = 0;
    // The returned pointer keeps the object alive, as paintAndCount still writes to its counter
    // after the removal.
    std::unique_ptr<C_Item> removed = Page(0)->RemoveItem(left);
    EXPECT_EQ(paintAndCount(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(under->draws, 1);
}

TEST_F(FormBaseViewTest, ManyChangedObjectsRepaintInOnePassOverThePage) {
    auto view = MakeView(1, QSize(600, 600));
    // An object under the whole page is drawn once by every pass over the page's objects.
    auto* under = static_cast<CountingItem*>(
        Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(0, 0), QPoint(1200, 1400))));
    // Forty small objects apart from each other (a commit's recomputed fields), and one beyond
    // them that nothing changes.
    std::vector<CountingItem*> changed;
    for (int i = 0; i < 40; ++i) {
        // Eight columns and five rows, 60 units apart and 20 wide, which leaves gaps of 40. The
        // last object ends at (460, 280), far from the one at 900.
        const QPoint at(20 + (i % 8) * 60, 20 + (i / 8) * 60);
        changed.push_back(static_cast<CountingItem*>(
            Page(0)->AddItem(std::make_unique<CountingItem>(at, at + QPoint(20, 20)))));
    }
    auto* beyond = static_cast<CountingItem*>(
        Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(900, 900), QPoint(1000, 1000))));
    view->RenderClient();
    under->draws = beyond->draws = 0;
    for (CountingItem* item : changed) {
        item->draws = 0;
        Page(0)->OnItemChanged(item);
    }
    view->RenderClient();
    // Forty separate changes may cost only a bounded number of passes, not one each. The changed
    // objects must still be drawn just once, and the far object not at all, so joining areas may
    // neither repeat work nor grow to the whole page.
    EXPECT_LE(under->draws, C_FormBaseView::kMaxDirtyRects + 1);
    for (CountingItem* item : changed)
        EXPECT_EQ(item->draws, 1);
    EXPECT_EQ(beyond->draws, 0);
}

TEST_F(FormBaseViewTest, APageLeavingTheFormMovesTheViewToItsNeighbour) {
    auto view = MakeView(3, QSize(300, 300));
    C_Page* first = Page(0);
    C_Page* second = Page(1);
    C_Page* third = Page(2);
    view->SetCurrentPage(third);

    doc.UpdateAllViews(nullptr, HINT_PAGE_LEAVING, C_UpdateHint{second}); // not the current page
    EXPECT_EQ(view->GetCurrentPage(), third);
    // The view has to leave the page while RemovePage runs, because the next assignment to this
    // pointer destroys the page.
    std::unique_ptr<C_Page> gone = doc.RemovePage(third); // the last: the one before it
    EXPECT_EQ(view->GetCurrentPage(), second);
    view->SetCurrentPage(first);
    // With no page before it, the view takes the one after it, which is the same page as in the
    // step above.
    gone = doc.RemovePage(first); // the first: the one after it
    EXPECT_EQ(view->GetCurrentPage(), second);
}

TEST_F(FormBaseViewTest, PageCommandsWalkThePagesAndTheStatusBarFollows) {
    auto view = MakeView(3, QSize(300, 300), 1000, C_FormPageView::Mode::Fill);
    view->OnActivateView(true);
    const QString fill = pw::Resources::string(pw::str::ModeFill);
    EXPECT_EQ(fill, "Vyplňovací");
    EXPECT_EQ(shell.pageInfo, (FakeShell::PageInfo{fill, 1, 3}));
    // The commands are disabled at the ends of the form, and sending one there anyway must change
    // nothing, as the third PageNext below shows.
    EXPECT_FALSE(Update(*view, pw::cmd::PagePrevious).enabled);
    EXPECT_TRUE(Update(*view, pw::cmd::PageNext).enabled);

    ASSERT_TRUE(view->OnCommand(pw::cmd::PageNext));
    EXPECT_EQ(view->GetCurrentPage(), Page(1));
    EXPECT_EQ(shell.pageInfo, (FakeShell::PageInfo{fill, 2, 3}));
    view->OnCommand(pw::cmd::PageNext);
    EXPECT_FALSE(Update(*view, pw::cmd::PageNext).enabled);
    view->OnCommand(pw::cmd::PageNext); // nothing after the last page
    EXPECT_EQ(view->GetCurrentPage(), Page(2));
    view->OnCommand(pw::cmd::PagePrevious);
    EXPECT_EQ(view->GetCurrentPage(), Page(1));

    // The same page again repaints nothing but refreshes the status bar.
    auto* item = static_cast<CountingItem*>(
        Page(1)->AddItem(std::make_unique<CountingItem>(QPoint(0, 0), QPoint(300, 300))));
    view->RenderClient();
    item->draws = 0;
    // Emptied so that the comparison below can only succeed if SetCurrentPage reports to the shell
    // again.
    shell.pageInfo.reset();
    EXPECT_EQ(view->SetCurrentPage(Page(1)), Page(1));
    view->RenderClient();
    EXPECT_EQ(item->draws, 0);
    EXPECT_EQ(shell.pageInfo, (FakeShell::PageInfo{fill, 2, 3}));

    // False tells the caller that the command was not taken, and the update query agrees by
    // leaving it unhandled.
    EXPECT_FALSE(view->OnCommand(pw::cmd::EditFind)); // not the base view's
    EXPECT_FALSE(Update(*view, pw::cmd::EditFind).handled);
}

TEST_F(FormBaseViewTest, ThePartnerViewShowsTheSamePageZoomAndPosition) {
    auto view = MakeView(3, QSize(300, 300));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->SetCurrentPage(Page(2));
    view->SetZoom(250);
    view->OnScrollBy(QSize(500, 700));
    // Position and zoom are taken from the first view after scrolling. At 250 % the page is large
    // enough for (500, 700) to lie inside the range.
    const QPoint position = view->GetScrollPosition();
    ASSERT_EQ(position, QPoint(500, 700));

    std::unique_ptr<C_FormBaseView> partner = view->CreatePartnerView();
    // The partner gets its own initial state first; SyncWith then replaces page, zoom and position
    // with those of the other view.
    partner->OnInitialUpdate();
    partner->SyncWith(view.get());
    EXPECT_EQ(partner->GetModeName(), pw::Resources::string(pw::str::ModeFill));
    EXPECT_EQ(partner->GetCurrentPage(), Page(2));
    EXPECT_EQ(partner->GetZoom(), 250);
    EXPECT_EQ(partner->GetScrollPosition(), position);
    // Left without values on purpose of the call below, which has to write all three. A fill view
    // prints the filled values only, not the background or the form.
    bool background, form, filled;
    partner->GetPrintParts(&background, &form, &filled);
    EXPECT_FALSE(background);
    EXPECT_FALSE(form);
    EXPECT_TRUE(filled);
}

TEST_F(FormBaseViewTest, TheShellHearsOfDeactivationAndOfTheViewGoing) {
    auto view = MakeView(1, QSize(300, 300));
    shell.activeFormWindow = true;
    // While a form window is still active the shell gets no new status; once none is, the view
    // reports mode 0.
    view->OnActivateView(false);
    EXPECT_TRUE(shell.statusModes.empty());
    shell.activeFormWindow = false;
    view->OnActivateView(false);
    EXPECT_EQ(shell.statusModes, std::vector<int>{0});
    EXPECT_TRUE(Update(*view, pw::cmd::ZoomBox).enabled);

    view->OnCommand(pw::cmd::FormProperties);
    EXPECT_EQ(shell.dialogs, std::vector<int>{pw::cmd::FormProperties});
    // Destroying the view has to switch off the shell's zoom box and take the view off the
    // document's list, or the document would go on updating a view that is gone.
    view.reset();
    ASSERT_FALSE(shell.zoomComboEnabled.empty());
    EXPECT_FALSE(shell.zoomComboEnabled.back());
    EXPECT_TRUE(doc.GetViews().empty());
}

TEST_F(FormBaseViewTest, MouseMovesShowThePositionInMillimetres) {
    auto view = MakeView(1, QSize(300, 300));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnScrollBy(QSize(-100, -100)); // the margin: position (-37, -37)
    // With the position at (-37, -37) the page starts at client point (37, 37). The pointer is 37
    // and 74 pixels further, which is 100 and 200 units, or 10 and 20 millimetres.
    const QPointF at(37 + 37, 37 + 74);
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    EXPECT_EQ(shell.position, QPoint(100, 200));
    EXPECT_FALSE(shell.size.has_value());
}

TEST_F(FormBaseViewTest, PrintingIsOnlyOfferedWhenInstalled) {
    auto view = MakeView(1, QSize(300, 300));
    EXPECT_FALSE(Update(*view, pw::cmd::FilePrint).enabled);
    int printed = 0;
    // The handler is static and refers to locals of this test, so it is taken out again at the
    // end. Its presence alone enables the print command.
    C_FormBaseView::SetPrintHandler([&](C_FormBaseView& v) {
        EXPECT_EQ(&v, view.get());
        ++printed;
    });
    EXPECT_TRUE(Update(*view, pw::cmd::FilePrint).enabled);
    view->OnCommand(pw::cmd::FilePrint);
    EXPECT_EQ(printed, 1);
    C_FormBaseView::SetPrintHandler({});
}

TEST_F(FormBaseViewTest, ScrollingMovesThePageImageAsAFullRepaintWouldDrawIt) {
    auto view = MakeView(1, QSize(300, 300));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto box = std::make_unique<C_ItemBox>();
    box->SetPoints(QPoint(100, 100), QPoint(900, 1300));
    box->m_bHatched = 1; // hatches are anchored to the page, so they move with it
    box->m_nHatch = 5;
    box->m_crFill = 0x0000FF;
    Page(0)->AddItem(std::move(box));
    view->RenderClient();
    // The steps go down, right, back on both axes and far ahead, so strips are uncovered on
    // different sides. The fourth also meets the limit: 30 + 250 would be 280, but the vertical
    // range ends at 256, and the image may move only by the distance really scrolled.
    const QSize steps[] = {{0, 37}, {51, 0}, {-13, -7}, {100, 250}, {-90, 5}};
    for (const QSize& step : steps) {
        view->OnScrollBy(step);
        const QImage moved = view->RenderClient();
        // Drops the moved image and forces a full repaint at the same position, which is the
        // picture to compare with.
        view->InvalidateAll();
        EXPECT_EQ(moved, view->RenderClient()) << step.width() << ", " << step.height();
    }
}

TEST_F(FormBaseViewTest, TheBackgroundPictureCoversThePaper) {
    QTemporaryDir dir;
    const QString path = dir.filePath("scan.bmp");
    QImage scan(200, 280, QImage::Format_RGB32);
    scan.fill(QColor(255, 0, 0));
    for (int y = 0; y < scan.height(); ++y)
        scan.setPixel(100, y, qRgb(0, 0, 0)); // a thin line that must not vanish when shrunk
    ASSERT_TRUE(scan.save(path, "BMP"));
    auto picture = std::make_unique<CKV_Bitmap>();
    // Zero means that the picture was loaded.
    ASSERT_EQ(picture->LoadImage(path), 0);
    auto view = MakeView(1, QSize(600, 600));
    Page(0)->SetBackground(std::move(picture));
    ASSERT_TRUE(Page(0)->HasBackground());
    view->OnUpdate(HINT_REDRAW_ALL, {});
    const QImage shown = view->RenderClient();
    // The page (444 x 518 pixels) starts at (37, 37); the picture's middle column lands at 259.
    EXPECT_EQ(pixel(shown, 37 + 100, 37 + 100), 0xFF0000u);
    // The picture's 200 columns spread over 444 pixels, about 2.2 each, so column 100 starts at
    // 222. Scaling may blend the line with its neighbours, so the test asks only that the red
    // there is not full.
    EXPECT_NE(pixel(shown, 37 + 222, 37 + 100) & 0xFF0000, 0xFF0000u);
    EXPECT_EQ(pixel(shown, 10, 10), kDefinitionSurround);
}

TEST_F(FormBaseViewTest, HitTestsFindTheTopmostObjectAndTheTopmostField) {
    auto view = MakeView(1, QSize(300, 300));
    auto single = std::make_unique<C_ISingleText>();
    single->SetPoints(QPoint(100, 100), QPoint(500, 200));
    C_Item* field = Page(0)->AddItem(std::move(single));
    // Added after the field and therefore above it. It covers 50 to 300 and the field 100 to 500,
    // so (150, 150) lies in both.
    C_Item* over = Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(50, 50), QPoint(300, 300)));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(view->HitTestItem(QPoint(150, 150)), over);
    // The field search looks past the object on top, since that has no field, and finds the one
    // below. At (60, 60) there is only the upper object, so the result is null.
    EXPECT_EQ(view->HitTestField(QPoint(150, 150)), field->GetColumn());
    EXPECT_EQ(view->HitTestItem(QPoint(400, 150)), field);
    EXPECT_EQ(view->HitTestItem(QPoint(1000, 1000)), nullptr);
    EXPECT_EQ(view->HitTestField(QPoint(60, 60)), nullptr);
}

TEST_F(FormBaseViewTest, ObjectsOutsideTheViewportAreBroughtIntoView) {
    auto view = MakeView(1, QSize(200, 200), 1000);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_EQ(view->GetScrollPosition(), QPoint(0, 0));
    // Wholly visible: nothing moves.
    C_Item* near = Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(100, 100), QPoint(200, 200)));
    view->EnsureItemVisible(near);
    EXPECT_EQ(view->GetScrollPosition(), QPoint(0, 0));
    // Partly outside: its centre comes to the viewport's centre.
    C_Item* far = Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(900, 1000), QPoint(1100, 1200)));
    view->EnsureItemVisible(far);
    // The centre maps to (370, 407) without scrolling, so the position becomes (270, 307). The
    // range ends at (282, 356), so no limit keeps the object from the middle.
    EXPECT_EQ(view->DocToClientPoint(QPoint(1000, 1100)), QPoint(100, 100));

    // A rectangle past the bottom right scrolls by its overhang only.
    view->OnScrollBy(QSize(-1000, -1000));
    const QPoint before = view->GetScrollPosition();
    const DocRect client = view->ClientToDocRect(view->viewport()->rect());
    view->ScrollRectIntoView(DocRect(client.left, client.top, client.right + 54, client.bottom + 27));
    // The position goes from (-37, -37) to (-17, -27): the view moves just far enough to show the
    // far edges and does not centre the rectangle.
    EXPECT_EQ(view->GetScrollPosition() - before, QPoint(20, 10)); // 54 and 27 units in pixels
    const QPoint now = view->GetScrollPosition();
    // This rectangle lies wholly inside the viewport, so the call must leave the position alone.
    view->ScrollRectIntoView(view->ClientToDocRect(QRect(10, 10, 50, 50)));
    EXPECT_EQ(view->GetScrollPosition(), now);
}
