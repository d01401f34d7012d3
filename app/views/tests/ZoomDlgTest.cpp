/*
 * Drives the zoom dialog through its controls and checks that number box, slider, up-down, presets
 * and fits agree on one zoom. MakeWindow has to come first, since Open builds the dialog on the
 * view it made. The tests then send clicks and keys to controls found by id and read the zoom
 * back. The command and help tests replace the dialog runner and the openers with lambdas to see
 * what reaches the view and the help system.
 */
#include "app/views/tests/ViewTestSupport.h"

#include "app/views/page/ZoomDlg.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/UiLoader.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace {

constexpr int kPresetIds[] = {1056, 1057, 1058, 1059, 1060};

} // namespace

class ZoomDlgTest : public ViewTest {
protected:
    // A view of the form whose whole widget (the form window's client area) has this size.
    void MakeWindow(QSize window) {
        // The viewport size asked for here is overridden by the resize of the whole widget, so
        // tests add Bar() themselves where a scroll bar counts.
        view = MakeView(1, QSize(100, 100));
        view->resize(window);
    }
    void Open(int zoom) {
        dialog = std::make_unique<C_ZoomDlg>(view.get());
        dialog->SetZoom(zoom);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    template <class T = QWidget>
    T* Control(int id) {
        return pw::control<T>(dialog.get(), id);
    }
    QLineEdit* Number() { return Control<QLineEdit>(1019); }
    std::vector<int> CheckedPresets() {
        std::vector<int> checked;
        for (int id : kPresetIds)
            if (Control<QRadioButton>(id)->isChecked())
                checked.push_back(id);
        return checked;
    }
    void Type(const QString& text) {
        Number()->setFocus();
        Number()->selectAll();
        // Backspace empties the box even when text is empty; keyClicks alone would then leave the
        // old number standing.
        QTest::keyClick(Number(), Qt::Key_Backspace);
        QTest::keyClicks(Number(), text);
    }
    static int Bar() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

    std::unique_ptr<C_FormPageView> view;
    // Declared after the view so that it is destroyed first, as it is built on a pointer to it.
    std::unique_ptr<C_ZoomDlg> dialog;
};

TEST_F(ZoomDlgTest, OpeningChecksThePresetWithinFiveOfTheZoom) {
    MakeWindow(QSize(600, 600));
    // A preset covers zooms up to four above its own but not five: 104 checks 1057, the preset of
    // 100, and 105 checks none. Below, 194 is six short of 200 and checks none either.
    struct Case {
        int zoom;
        std::vector<int> checked;
    } cases[] = {
        {100, {1057}}, {73, {}}, {104, {1057}}, {105, {}}, {44, {1056}}, {45, {}}, {245, {1060}}, {194, {}},
    };
    for (const Case& c : cases) {
        Open(c.zoom);
        EXPECT_EQ(CheckedPresets(), c.checked) << c.zoom;
        EXPECT_EQ(Number()->text(), QString::number(c.zoom));
        EXPECT_EQ(Control<QSlider>(1029)->value(), c.zoom);
        EXPECT_EQ(dialog->GetZoom(), c.zoom);
    }
    EXPECT_EQ(dialog->windowTitle(), "Lupa");
    EXPECT_EQ(Control(1029)->toolTip(), pw::Resources::string(61360));
}

TEST_F(ZoomDlgTest, OkTakesTheTypedNumberWithinItsLimits) {
    MakeWindow(QSize(600, 600));
    // Numbers outside 40 to 250 end at a limit. Letters and an empty box give 40, while -5 gives
    // 250.
    struct Case {
        const char* typed;
        int zoom;
    } cases[] = {{"300", 250}, {"20", 40}, {"abc", 40}, {"", 40}, {"137", 137}, {"-5", 250}};
    for (const Case& c : cases) {
        Open(100);
        Type(QString::fromUtf8(c.typed));
        QTest::mouseClick(Control<QPushButton>(1), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        // The result is the chosen zoom itself, 137 for a typed 137, not an accepted code.
        EXPECT_EQ(dialog->result(), c.zoom) << c.typed;
        EXPECT_EQ(dialog->GetZoom(), c.zoom) << c.typed;
    }
}

TEST_F(ZoomDlgTest, EachControlMovesTheOthers) {
    MakeWindow(QSize(600, 600));
    Open(100);
    Type("150");
    EXPECT_EQ(Control<QSlider>(1029)->value(), 150);
    EXPECT_EQ(CheckedPresets(), std::vector<int>{1058});

    // One slider step is 10, so 150 becomes 160, too far from preset 1058 to keep it checked.
    Control<QSlider>(1029)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog->GetZoom(), 160);
    EXPECT_EQ(Number()->text(), "160");
    EXPECT_TRUE(CheckedPresets().empty());

    // The up-down counts from its own position, which follows the number box.
    Control<QScrollBar>(1018)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The subtract step raises the zoom, here from 160 to 161: the bar's values run opposite to
    // it.
    EXPECT_EQ(dialog->GetZoom(), 161);
    EXPECT_EQ(Number()->text(), "161");
    EXPECT_EQ(Control<QSlider>(1029)->value(), 161);

    QTest::mouseClick(Control<QRadioButton>(1059), Qt::LeftButton);
    EXPECT_EQ(dialog->GetZoom(), 200);
    EXPECT_EQ(Number()->text(), "200");
    EXPECT_EQ(CheckedPresets(), std::vector<int>{1059});
    QTest::mouseClick(Control<QRadioButton>(1059), Qt::LeftButton); // a preset stays checked
    EXPECT_EQ(CheckedPresets(), std::vector<int>{1059});
}

TEST_F(ZoomDlgTest, FitsFindTheZoomWhosePagePlus50PixelsMeetsTheWindow) {
    // Screen 1000 at 100 %: the page is 444 x 518 pixels.
    MakeWindow(QSize(444 + 50 + Bar(), 518 + 50 + Bar()));
    // The view starts at 60 and the dialog at 73, so a found 100 can come from neither. The window
    // exceeds the page by 50 pixels and a bar both ways, so both fits end at 100.
    view->SetZoom(60);
    Open(73);
    QTest::mouseClick(Control<QRadioButton>(1023), Qt::LeftButton);
    EXPECT_EQ(dialog->GetZoom(), 100);
    EXPECT_EQ(Number()->text(), "100");
    EXPECT_TRUE(Control<QRadioButton>(1023)->isChecked());
    EXPECT_EQ(view->GetZoom(), 60); // the search leaves the view alone

    // The slider at another zoom ends the fit.
    Control<QSlider>(1029)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_FALSE(Control<QRadioButton>(1023)->isChecked());

    QTest::mouseClick(Control<QRadioButton>(1021), Qt::LeftButton);
    EXPECT_EQ(dialog->GetZoom(), 100);
    EXPECT_TRUE(Control<QRadioButton>(1021)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(1023)->isChecked());
    EXPECT_EQ(view->GetZoom(), 60);
}

TEST_F(ZoomDlgTest, AWindowNoZoomComesNearKeepsTheZoom) {
    // At 250 %, the upper limit, the page is 444 x 2.5 = 1110 pixels wide, 1160 with the 50 added,
    // far short of 12000.
    MakeWindow(QSize(12000 + Bar(), 600));
    Open(73);
    QTest::mouseClick(Control<QRadioButton>(1023), Qt::LeftButton);
    EXPECT_EQ(dialog->GetZoom(), 73);
    EXPECT_EQ(Number()->text(), "73");
}

TEST_F(ZoomDlgTest, PreviewShowsAPageTallerThanTheWindowOverflowingDownwards) {
    // At 100 % the page is 444 x 518 pixels: narrower than the window's 1200 but taller than its
    // 300, so it overflows downwards only.
    MakeWindow(QSize(1200, 300));
    Open(100);
    EXPECT_TRUE(dialog->PreviewOverflowsDown());
    EXPECT_FALSE(dialog->PreviewOverflowsRight());
    const QRect page = dialog->PreviewPageRect();
    EXPECT_EQ(pw::rectBottom(page), 151); // the frame's bottom edge
    EXPECT_EQ(page.left(), 8);
    EXPECT_EQ(page.top(), 14);
    EXPECT_LT(pw::rectRight(page), 153);

    const QImage shown = dialog->PreviewWidget()->grab().toImage();
    const int right = pw::rectRight(page);
    EXPECT_EQ(shown.pixel(right - 1, 60) & 0xFFFFFF, 0x000000u); // right border drawn
    EXPECT_EQ(shown.pixel(20, 150) & 0xFFFFFF, 0xFFFFFFu);       // bottom border erased
    EXPECT_EQ(shown.pixel(20, 14) & 0xFFFFFF, 0x000000u);        // top border
    EXPECT_EQ(shown.pixel(20, 13) & 0xFFFFFF, 0xC0E2C0u);
    EXPECT_EQ(shown.pixel(5, 100) & 0xFFFFFF, 0xC0E2C0u); // the frame around the page
    // Icon 206 (a red triangle) centred under the page.
    const int iconX = 8 + (right - 8) / 2 - 16;
    // iconX centres a 32-pixel-wide icon on the page, so adding 16 samples its middle column.
    EXPECT_EQ(shown.pixel(iconX + 16, 119 + 12) & 0xFFFFFF, 0xFF0000u);

    dialog->SetZoomValue(40); // 40 %: the page fits
    EXPECT_FALSE(dialog->PreviewOverflowsDown());
}

TEST_F(ZoomDlgTest, TheZoomCommandAppliesTheDialogsChoice) {
    MakeWindow(QSize(600, 600));
    // The runner receives the dialog the command made and returns its result, so the lambda plays
    // the user with no modal loop.
    C_FormBaseView::SetZoomDialogRunner([](C_ZoomDlg& d) {
        d.show();
        d.SetZoomValue(150);
        pw::control<QLineEdit>(&d, 1019)->setText("150");
        QTest::mouseClick(pw::control<QPushButton>(&d, 1), Qt::LeftButton);
        return d.result();
    });
    ASSERT_TRUE(view->OnCommand(pw::cmd::ViewZoom));
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_EQ(shell.selectedZooms, std::vector<int>{150});

    // Leaving through button 2 with 60 set must change neither the view's zoom nor the shell's
    // list.
    C_FormBaseView::SetZoomDialogRunner([](C_ZoomDlg& d) {
        d.show();
        d.SetZoomValue(60);
        QTest::mouseClick(pw::control<QPushButton>(&d, 2), Qt::LeftButton);
        return d.result();
    });
    view->OnCommand(pw::cmd::ViewZoom);
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_EQ(shell.selectedZooms.size(), 1u);
    // The runner is static and outlives the test, so an empty one is set for the tests that
    // follow.
    C_FormBaseView::SetZoomDialogRunner({});
}

TEST_F(ZoomDlgTest, HelpOpensTheZoomTopic) {
    MakeWindow(QSize(600, 600));
    Open(100);
    QString opened;
    // Both handlers capture locals by reference, so the previous ones must be back before the test
    // returns.
    pw::UrlOpener previous = pw::setHelpOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    // Without the page the box names the topic that is missing.
    QString missing;
    pw::MessageBoxHandler previousBox = pw::setMessageBoxHandler([&](const pw::MessageBoxRequest& box) {
        missing = box.text;
        return pw::mb::IdOk;
    });
    QTest::mouseClick(Control<QPushButton>(1434), Qt::LeftButton);
    pw::setHelpOpener(previous);
    pw::setMessageBoxHandler(previousBox);
    // Either outcome passes, the opener given the path or the box naming it, so the test does not
    // depend on the help page being installed.
    EXPECT_TRUE(opened.endsWith("help/18003.html") || missing.contains("help/18003.html"))
        << opened.toStdString() << missing.toStdString();
}
