#include "app/views/tests/ViewTestSupport.h"

#include "app/views/page/FormBaseView.h"

TEST(ZoomFactorTest, ScreenWidthGivesPixelsPer100mm) {
    C_FormBaseView::SetScreenWidth(1024);
    EXPECT_EQ(static_cast<int>(1000.0f * C_FormBaseView::ZoomFactor(100)), 379);
    EXPECT_EQ(static_cast<int>(1000.0f * C_FormBaseView::ZoomFactor(40)), 151);
    EXPECT_EQ(static_cast<int>(1000.0f * C_FormBaseView::ZoomFactor(250)), 948);
    C_FormBaseView::SetScreenWidth(0);
}
