/*
 * Checks the drawing services a helper gets from its view through BASE_SERVICES: a device context
 * that freezes the view's mapping until PrepareDC renews it, and invalidation by document
 * rectangle.
 */
#include "app/views/tests/ViewTestSupport.h"

#include "app/views/page/BaseServices.h"

namespace {

// Ending an edit is replaced by a counter, so the services can be used without an editor.
class FillServices : public BASE_SERVICES<FILL_SERVICES, C_FormPageView> {
public:
    using BASE_SERVICES::BASE_SERVICES;
    void EndEditing() override { ++ended; }
    int ended = 0;
};

} // namespace

class BaseServicesTest : public ViewTest {};

TEST_F(BaseServicesTest, AContextKeepsTheMappingOfTheMomentItWasTaken) {
    auto view = MakeView(1, QSize(300, 300), 1024);
    view->OnScrollBy(QSize(20, 30));
    FillServices services(view.get());
    pw::Dc* dc = services.GetDC();
    ASSERT_NE(dc, nullptr);
    // The point lies at pixel 379 unscrolled; the scroll by (20, 30) came before GetDC and is
    // therefore taken off.
    EXPECT_EQ(dc->logicalToDevice(QPoint(1000, 1000)), QPoint(379 - 20, 379 - 30));
    view->SetZoom(200);
    view->OnScrollBy(QSize(50, 50));
    EXPECT_EQ(dc->logicalToDevice(QPoint(1000, 1000)), QPoint(379 - 20, 379 - 30));
    services.PrepareDC(dc); // now it follows the view again
    EXPECT_EQ(dc->logicalToDevice(QPoint(1000, 1000)), view->DocToClientPoint(QPoint(1000, 1000)));
    services.ReleaseDC(dc);
    services.ReleaseDC(nullptr);
    EXPECT_EQ(services.GetView(), static_cast<EditorHost*>(view.get()));
}

TEST_F(BaseServicesTest, InvalidatingADocumentRectangleRepaintsWhatLiesThere) {
    auto view = MakeView(1, QSize(300, 300));
    auto* under = static_cast<CountingItem*>(
        Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(100, 100), QPoint(200, 200))));
    auto* away = static_cast<CountingItem*>(
        Page(0)->AddItem(std::make_unique<CountingItem>(QPoint(500, 500), QPoint(600, 600))));
    view->RenderClient();
    // The first rendering draws both items, so the counters restart here and show just the second
    // one.
    under->draws = away->draws = 0;
    FillServices services(view.get());
    services.InvalidateDocRect(DocRect(120, 120, 150, 150));
    view->RenderClient();
    EXPECT_EQ(under->draws, 1);
    EXPECT_EQ(away->draws, 0);
}
