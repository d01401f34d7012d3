/*
 * Drives a colour picker and its popup with mouse and key events in a shown window, and checks
 * which signal is sent, with which colour, and what the picker holds afterwards. The resource
 * library is loaded once for the suite, while each test gets a new window and picker. Tests open
 * the popup through Open and must call it again after a choice or a cancel. Colours are ColourRef
 * values with red in the lowest byte, so 0x0000FF is red.
 */
#include "app/dialogs/controls/ColourPicker.h"

#include "platform/ui/ResourceLibrary.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class ColourPickerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load());
    }
    static void TearDownTestSuite() { library.reset(); }
    void SetUp() override {
        window.resize(300, 200);
        // The window is the picker's parent and deletes it, so the fixture does not.
        picker = new CColourPicker(&window);
        picker->setGeometry(20, 20, 24, 20);
        window.show();
    }
    // The dialog function is static and one test installs a lambda that refers to its own locals.
    // Clearing it keeps later tests from calling into a finished frame.
    void TearDown() override { CColourPicker::SetColourDialog({}); }

    // The colour is set before the click because the popup marks its chosen entry from the
    // picker's colour when it opens.
    CColourPopup* Open(ColourRef colour) {
        picker->SetColour(colour);
        QTest::mouseClick(picker, Qt::LeftButton);
        return picker->Popup();
    }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
    QWidget window;
    CColourPicker* picker = nullptr;
};

TEST_F(ColourPickerTest, EnterConfirmsTheOpeningColourAndEscapeCancels) {
    QSignalSpy chosen(picker, &CColourPicker::colourChosen);
    QSignalSpy cancelled(picker, &CColourPicker::colourCancelled);
    CColourPopup* popup = Open(0x0000FF);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(picker->IsActive());
    EXPECT_EQ(popup->ChosenSel(), 16); // "Červená"
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<ColourRef>(), 0x0000FFu);
    EXPECT_FALSE(picker->IsActive());

    popup = Open(0x123456);
    EXPECT_EQ(popup->ChosenSel(), CColourPopup::kCustom); // not in the palette
    // Moves the highlight off the opening entry, so that Escape has something to discard: the
    // cancel signal must still carry the opening colour.
    QTest::keyClick(popup, Qt::Key_Right);
    QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cancelled[0][0].value<ColourRef>(), 0x123456u);
    EXPECT_EQ(picker->GetColour(), 0x123456u);
}

TEST_F(ColourPickerTest, KeyboardTableAndAutomatic) {
    CColourPopup* popup = Open(0);
    // Nothing highlighted: Up goes to the default entry, Down then to the first colour.
    QTest::keyClick(popup, Qt::Key_Up);
    EXPECT_EQ(popup->CurrentSel(), CColourPopup::kDefault);
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->CurrentSel(), 0);
    QTest::keyClick(popup, Qt::Key_Left);
    EXPECT_EQ(popup->CurrentSel(), CColourPopup::kDefault);
    // The keys walk a ring: the default entry, cells 0 to 39, the custom entry, then the default
    // entry again. Left from the default entry therefore goes backwards to the custom one.
    QTest::keyClick(popup, Qt::Key_Left);
    EXPECT_EQ(popup->CurrentSel(), CColourPopup::kCustom);
    QTest::keyClick(popup, Qt::Key_Up);
    EXPECT_EQ(popup->CurrentSel(), 39);
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->CurrentSel(), CColourPopup::kCustom);
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->CurrentSel(), CColourPopup::kDefault);
    QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(popup->CurrentSel(), 0);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(popup->CurrentSel(), 8); // past the row's end: the next row
    QSignalSpy chosen(picker, &CColourPicker::colourChosen);
    // From cell 8, in the second row, two steps up pass the first row and end on the default
    // entry.
    QTest::keyClick(popup, Qt::Key_Up);
    QTest::keyClick(popup, Qt::Key_Up);
    EXPECT_EQ(popup->CurrentSel(), CColourPopup::kDefault);
    QTest::keyClick(popup, Qt::Key_Space);
    ASSERT_EQ(chosen.count(), 1);
    // The marker value itself is sent and kept; turning it into a real colour is left to the
    // receiver.
    EXPECT_EQ(chosen[0][0].value<ColourRef>(), kAutomaticColour);
    EXPECT_EQ(picker->GetColour(), kAutomaticColour);
    // The picker opens on "Automatická" marked as chosen.
    popup = Open(kAutomaticColour);
    EXPECT_EQ(popup->ChosenSel(), CColourPopup::kDefault);
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(ColourPickerTest, ClickOutsideCancelsAndACellClickChooses) {
    QSignalSpy chosen(picker, &CColourPicker::colourChosen);
    QSignalSpy cancelled(picker, &CColourPicker::colourCancelled);
    CColourPopup* popup = Open(0xFFFFFF);
    // Positions count from the popup's own corner, so negative ones lie outside it.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(picker->GetColour(), 0xFFFFFFu);
    QApplication::processEvents();

    popup = Open(0xFFFFFF);
    const QPoint cell = popup->CellRect(13).center(); // "Modrá"
    QTest::mouseMove(popup, cell);
    QTest::mouseClick(popup, Qt::LeftButton, {}, cell);
    ASSERT_EQ(chosen.count(), 1);
    // Blue is the high byte of a ColourRef.
    EXPECT_EQ(chosen[0][0].value<ColourRef>(), 0xFF0000u);
}

TEST_F(ColourPickerTest, MoreColoursUsesTheColourDialog) {
    int asked = 0;
    // Answers a colour on the first call and none on the second, so one stub covers both ways the
    // dialog can end. The initial colour checks the conversion: 0x030201 must arrive as red 1,
    // green 2, blue 3.
    CColourPicker::SetColourDialog([&](const QColor& initial, QWidget*) -> std::optional<QColor> {
        ++asked;
        EXPECT_EQ(initial, QColor(1, 2, 3));
        return asked == 1 ? std::optional<QColor>(QColor(10, 20, 30)) : std::nullopt;
    });
    QSignalSpy chosen(picker, &CColourPicker::colourChosen);
    QSignalSpy cancelled(picker, &CColourPicker::colourCancelled);
    CColourPopup* popup = Open(0x030201);
    popup->ChangeSelection(CColourPopup::kCustom);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    // 10, 20, 30 are 0A, 14, 1E in hex, stored with blue first.
    EXPECT_EQ(chosen[0][0].value<ColourRef>(), 0x1E140Au);
    popup = Open(0x030201);
    popup->ChangeSelection(CColourPopup::kCustom);
    QTest::keyClick(popup, Qt::Key_Return);
    // Leaving the colour dialog without a choice counts as cancelling the picker, which keeps the
    // colour Open gave it.
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(picker->GetColour(), 0x030201u);
}

TEST_F(ColourPickerTest, PopupStaysOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Near the right edge it moves left; near the bottom it opens above the picker.
    window.move(screen.right() - 60, screen.bottom() - 60);
    // The move has to take effect before the popup opens, since the popup's place depends on where
    // the picker is on the screen.
    QApplication::processEvents();
    CColourPopup* popup = Open(0);
    const QRect r = popup->geometry();
    EXPECT_LE(r.right(), screen.right());
    EXPECT_GE(r.left(), screen.left());
    // y grows downwards, so the popup's bottom must not lie below the picker's top edge.
    EXPECT_LE(r.bottom(), picker->mapToGlobal(QPoint(0, 0)).y());
    // Both text entries fit their texts.
    EXPECT_GE(popup->CellRect(CColourPopup::kDefault).width(),
              popup->fontMetrics().horizontalAdvance(QString::fromUtf8("Další barvy...")));
    QTest::keyClick(popup, Qt::Key_Escape);
}
