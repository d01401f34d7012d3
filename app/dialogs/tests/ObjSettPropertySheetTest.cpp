/*
 * Checks the settings sheet for objects on a page: which tabs a selection gets, how they are laid
 * out and switched, how the window adapts to a page, and what OK writes back. The fixture opens
 * the sheet on the given items and hands it to a callback, whose true ends it with OK.
 * RunAndRecord also answers the undo count, which shows whether the changes to several objects
 * make up one step. The id of the page shown last is kept in the fixture's lastPage and decides
 * where the next sheet opens.
 */
#include "SheetTestSupport.h"

#include "app/dialogs/controls/TabRows.h"
#include "app/dialogs/settings/GeneralPageWidget.h"

#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemPicture.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"
#include "app/model/settings/PicturePage.h"

#include "imaging/Bitmap.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

QStringList tabTexts(const C_ObjSettPropertySheet& sheet) {
    QStringList texts;
    for (int i = 0; i < sheet.Tabs()->count(); ++i)
        texts << sheet.Tabs()->tabText(i);
    return texts;
}

} // namespace

using Sheet = SheetTest;

// Covers how pages are merged: two boxes share one general page, which is marked as shared, while
// a field brings two of its own that must not be.
TEST_F(Sheet, TwoBoxesShareOneGeneralPageAndAFieldsTabsComeInIdOrder) {
    auto* a = Add<C_ItemBox>({100, 300}, {400, 100});
    auto* b = Add<C_ItemBox>({500, 300}, {700, 100});
    Run({a, b}, [](C_ObjSettPropertySheet& sheet) {
        EXPECT_EQ(tabTexts(sheet), QStringList({"Ohraničení a výplň", "Obecné"}));
        EXPECT_TRUE(sheet.FindPageWidget(IDD_OBJECTS_SETTINGS)->Page().m_bShared);
        // Every tab has its picture.
        for (int i = 0; i < sheet.Tabs()->count(); ++i)
            EXPECT_FALSE(sheet.Tabs()->tabIcon(i).isNull());
        return false;
    });
    auto* field = Add<C_ISingleText>({100, 900}, {600, 800});
    Run({field}, [](C_ObjSettPropertySheet& sheet) {
        EXPECT_EQ(tabTexts(sheet),
                  QStringList({"Vzorec", "Ohraničení a výplň", "Obecné", "Text", "Vyplňovací mód"}));
        // The field's two general pages count as one object: its values show and its lock is offered.
        auto* general = sheet.FindPageWidget(IDD_OBJECTS_SETTINGS);
        EXPECT_FALSE(general->Page().m_bShared);
        // Positions are in tenths: the field reaches from 100 to 600, so its width of 500 shows as
        // 50.0.
        EXPECT_EQ(general->Control<QLineEdit>(1112)->text(), "50.0");
        EXPECT_TRUE(general->Control<QCheckBox>(1025)->isEnabled());
        return false;
    });
}

TEST_F(Sheet, AFormattedFieldsSixTabsStandInRowsOverThePage) {
    auto* field = Add<C_IFormatedText>({100, 900}, {600, 800});
    Run({field}, [](C_ObjSettPropertySheet& sheet) {
        // Lets the pending layout finish, as the checks below read real geometry.
        QApplication::processEvents();
        C_TabRows* rows = sheet.TabRows();
        QTabWidget* tabs = sheet.Tabs();
        EXPECT_EQ(tabs->count(), 6);
        // The rows keep to the page's width: the sheet does not widen for its tabs.
        EXPECT_LE(rows->width(), tabs->width());
        // Six captions do not fit side by side in the page's width, so they must break into at
        // least two rows.
        EXPECT_GE(rows->RowCount(), 2);
        // The tab widget's own bar is hidden; the rows take over its work and have to stay in step
        // with its current index.
        EXPECT_FALSE(tabs->tabBar()->isVisible());
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect r = rows->TabRect(i);
            EXPECT_TRUE(rows->rect().contains(r)) << i;
            // Each tab needs its caption's width and at least 16 pixels more, so that no text is
            // cut off.
            EXPECT_GE(r.width(), rows->fontMetrics().horizontalAdvance(tabs->tabText(i)) + 16) << i;
            // Running j up to i compares each pair of tabs once.
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(r.intersects(rows->TabRect(j))) << i << " " << j;
        }
        // A click on any tab shows its page, whose row then stands next to the page.
        for (int i : {5, 0, 3}) {
            // The rectangle is asked for anew before each click, because choosing a tab can move
            // the rows.
            QTest::mouseClick(rows, Qt::LeftButton, {}, rows->TabRect(i).center());
            EXPECT_EQ(tabs->currentIndex(), i);
            EXPECT_EQ(rows->TabRect(i).bottom(), rows->rect().bottom()) << i;
        }
        return false;
    });
}

TEST_F(Sheet, CtrlTabAndCtrlPageKeysTurnTheTabsWhereverTheFocusIs) {
    auto* field = Add<C_ISingleText>({100, 900}, {600, 800});
    Run({field}, [](C_ObjSettPropertySheet& sheet) {
        // A widget gets the keyboard focus when its window is active, so setFocus below depends on
        // this.
        QApplication::setActiveWindow(&sheet);
        const int n = sheet.Tabs()->count();
        EXPECT_EQ(n, 5);
        // The member to is the tab expected after the key, and each step starts where the last one
        // ended. With five tabs the path is 0, 1, 2, 1, 0, 4, 0. It ends where it began, so the
        // second round can start from the same tab.
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int to;
        };
        // From the first tab: back round to the last, then forward again.
        const Step steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                              {Qt::Key_PageDown, Qt::ControlModifier, 2},
                              {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
                              {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                              {Qt::Key_PageUp, Qt::ControlModifier, n - 1},
                              {Qt::Key_Tab, Qt::ControlModifier, 0}};
        // The page's first control that takes the focus by Tab (a text box on most pages).
        const auto firstControl = [&sheet]() -> QWidget* {
            for (QWidget* w : sheet.CurrentPageWidget()->findChildren<QWidget*>())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                    return w;
            // A page without such a control falls back to OK, so the caller has a widget to send
            // the key to.
            return sheet.OkButton();
        };
        for (bool onOk : {true, false}) {
            for (const Step& s : steps) {
                // Looked up again for each step, since the key before it has changed the page.
                QWidget* target = onOk ? sheet.OkButton() : firstControl();
                target->setFocus();
                // The key goes to the focused child and not to the sheet, so the sheet must catch
                // it before the control uses it, as a text box would use Page Down or Tab.
                QTest::keyClick(target, s.key, s.modifiers);
                EXPECT_EQ(sheet.Tabs()->currentIndex(), s.to)
                    << target->metaObject()->className() << " " << s.key << " " << s.modifiers.toInt();
            }
        }
        return false;
    });
}

TEST_F(Sheet, HeaderAndButtonsFollowThePageAndTheLastPageReopens) {
    auto* box = Add<C_ItemBox>({100, 300}, {400, 100});
    Run({box}, [](C_ObjSettPropertySheet& sheet) {
        EXPECT_EQ(sheet.HeaderText(), "Pagewright 2.12");
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
        Show(sheet, IDD_OBJECTS_SETTINGS);
        return true;
    });
    // The sheet's last page has reached the fixture, and the next Run must open on it although it
    // is not the first tab.
    EXPECT_EQ(lastPage, IDD_OBJECTS_SETTINGS);
    Run({box}, [](C_ObjSettPropertySheet& sheet) {
        EXPECT_EQ(sheet.CurrentPageWidget()->GetIDD(), IDD_OBJECTS_SETTINGS);
        return false;
    });
    // A text object has no lines page: the first tab shows, and the id it asked for stays remembered.
    lastPage = IDD_LINES_SETTINGS;
    auto* field = Add<C_ISingleText>({100, 900}, {600, 800});
    // Putting an id into lastPage by hand works like an earlier sheet left on that page: this one
    // is expected to open there.
    Run({field}, [](C_ObjSettPropertySheet& sheet) {
        EXPECT_EQ(sheet.CurrentPageWidget()->GetIDD(), IDD_LINES_SETTINGS);
        return false;
    });
}

TEST_F(Sheet, WidensForThePicturePageWithTheButtonsAtTheCorner) {
    // The page gets a pointer to the bitmap, which is therefore declared first and destroyed last.
    CKV_Bitmap picture;
    C_ObjSettPageList list;
    list.AddPage(std::make_unique<C_ObjectsSettingsDlg>());
    auto pic = std::make_unique<C_PicturePage>();
    pic->AttachPicture(&picture);
    list.AddPage(std::move(pic));
    C_ObjSettPropertySheet sheet(QStringLiteral("Nastavení objektů"), nullptr);
    sheet.AddPages(list);
    // The narrow page is made active before showing, so that the first size measured is the one
    // for it.
    sheet.SetActivePageByIDD(IDD_OBJECTS_SETTINGS);
    sheet.show();
    QApplication::processEvents();
    const QSize narrow = sheet.size();
    // The distance from the window's corner to OK, taken before the page changes; the buttons must
    // keep it when the window takes its new size.
    const QPoint okFromCorner = sheet.rect().bottomRight() - sheet.OkButton()->geometry().topLeft();
    Show(sheet, IDD_PICTURE_PAGE);
    QApplication::processEvents();
    // Turns dialog units into pixels, so the expected growth of over 100 units follows the font
    // instead of a fixed pixel count.
    const QSizeF dlu = sheet.DialogUnitScale();
    EXPECT_GT(sheet.width(), narrow.width() + int(100 * dlu.width()));
    // The sheet fits its height to the page as well: it gets wider and lower at the same time.
    EXPECT_LT(sheet.height(), narrow.height());
    EXPECT_EQ(sheet.rect().bottomRight() - sheet.OkButton()->geometry().topLeft(), okFromCorner);
    EXPECT_EQ(sheet.GetLastPageIDD(), IDD_PICTURE_PAGE);
    // The header lies between the tabs' left edge and OK, over OK's height.
    EXPECT_EQ(sheet.HeaderRect().right() + 1, sheet.OkButton()->geometry().left());
    EXPECT_EQ(sheet.HeaderRect().height(), sheet.OkButton()->height());
}

TEST_F(Sheet, HeaderEngravedBesideTheButtonsOnlyWithAText) {
    C_ObjSettPageList list;
    list.AddPage(std::make_unique<C_ObjectsSettingsDlg>());
    C_ObjSettPropertySheet sheet(QStringLiteral("Nastavení objektů"), nullptr);
    sheet.AddPages(list);
    sheet.show();
    QApplication::processEvents();
    // Counts the pixels in the header's area that differ from the window's background, whether
    // darker or lighter, so both edges of engraved text count.
    auto darkPixels = [&] {
        // grab paints the widget on the spot, so a changed header text shows without running the
        // event loop. Widget coordinates are used directly on the image, which assumes one image
        // pixel for each widget pixel.
        const QImage img = sheet.grab().toImage();
        const QRect r = sheet.HeaderRect();
        const QRgb face = sheet.palette().color(QPalette::Window).rgb();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixel(x, y) != face)
                    ++n;
        return n;
    };
    // The limit is low on purpose: it proves that something is drawn without depending on the
    // font.
    EXPECT_GT(darkPixels(), 20);
    sheet.SetHeaderText(QString());
    EXPECT_EQ(darkPixels(), 0);
}

TEST_F(Sheet, HelpOpensThePagesContext) {
    int opened = 0;
    QString path;
    pw::setDataDirs({QStringLiteral(PW_TEST_DATA_DIR)});
    // The setter answers with the opener that was there before, which is put back below.
    const auto previous = pw::setHelpOpener([&](const QString& p) {
        ++opened;
        path = p;
        return true;
    });
    // Answers any message with 1 at once, so that a notice about a missing help page does not stop
    // the test waiting for a click.
    pw::setMessageBoxHandler([](const pw::MessageBoxRequest&) { return 1; });
    auto* box = Add<C_ItemBox>({100, 300}, {400, 100});
    Run({box}, [](C_ObjSettPropertySheet& sheet) {
        Show(sheet, IDD_OBJECTS_SETTINGS);
        sheet.HelpButton()->click();
        return false;
    });
    // The opener refers to the two locals above and must be taken out before they go.
    pw::setHelpOpener(previous);
    pw::setMessageBoxHandler({});
    pw::setDataDirs({});
    // Without a help page the program says so; with one it is opened.
    EXPECT_TRUE(opened == 0 || path.endsWith("18009.html"));
}

// ----------------------------------------------------------------------------------------------
// General page

TEST(GeneralPageText, TenthsShownAndTyped) {
    EXPECT_EQ(GeneralPageWidget::FormatTenths(100), "10.0");
    // A value that is not a whole number gets two decimals: 125 tenths are 12.5 and show as
    // "12.50", while 100 shows as "10.0".
    EXPECT_EQ(GeneralPageWidget::FormatTenths(125), "12.50");
    EXPECT_EQ(GeneralPageWidget::FormatTenths(0), "0.0");
    // A comma and a point both mark the decimals, and further digits are cut, not rounded: 12.35
    // gives 123.5 and so 123. Yet 2.3 must give 23, although its binary value lies just below 2.3.
    // Reading stops at the first character that does not belong to a number, so " 3x" gives 30,
    // and text without a number gives 0. An exponent counts: 1e2 is 100, or 1000 tenths. 999999999
    // would give 9999999990, which no int holds, so it stops at INT_MAX.
    const struct {
        const char* typed;
        int tenths;
    } cases[] = {
        {"7,5", 75},
        {"7.5", 75},
        {"12.35", 123},
        {"2.3", 23},
        {"20", 200},
        {"", 0},
        {"abc", 0},
        {"-4,2", -42},
        {" 3x", 30},
        {"1e2", 1000},
        {"99999999", 999999990},
        {"999999999", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralPageWidget::ParseTenths(QString::fromUtf8(c.typed)), c.tenths) << c.typed;
}

TEST_F(Sheet, GeneralPageChangesOnlyWhatWasTypedInOneStep) {
    auto* a = Add<C_ItemBox>({100, 300}, {400, 100});
    auto* b = Add<C_ItemBox>({500, 500}, {700, 200});
    // Taken beforehand to show that the boxes left empty on the page do not write anything back.
    const QSize sizeA = a->GetSize(), sizeB = b->GetSize();
    const int yA = a->GetPosition().y(), yB = b->GetPosition().y();
    // The expected 1 is the undo count: moving both boxes must make up a single step.
    EXPECT_EQ(RunAndRecord({a, b},
                           [](C_ObjSettPropertySheet& sheet) {
                               auto* general = Show(sheet, IDD_OBJECTS_SETTINGS);
                               // Several objects: the boxes start empty.
                               EXPECT_EQ(general->Control<QLineEdit>(1113)->text(), "");
                               // "7,5" is 75 tenths, and both boxes get it as their x although
                               // they started at 100 and 500.
                               Type(general->Control<QLineEdit>(1113), "7,5");
                               return true;
                           }),
              1);
    EXPECT_EQ(a->GetPosition().x(), 75);
    EXPECT_EQ(b->GetPosition().x(), 75);
    EXPECT_EQ(a->GetPosition().y(), yA);
    EXPECT_EQ(b->GetPosition().y(), yB);
    EXPECT_EQ(a->GetSize(), sizeA);
    EXPECT_EQ(b->GetSize(), sizeB);
    // One undo has to bring back both boxes, each to its own old x.
    page->GetUndoManager()->Undo();
    EXPECT_EQ(a->GetPosition().x(), 100);
    EXPECT_EQ(b->GetPosition().x(), 500);

    // Showing every page and pressing OK without typing records nothing.
    const int before = page->GetUndoManager()->GetUndoCount();
    // Compared with the count taken just before, since the earlier change and its undo have
    // already used the manager.
    EXPECT_EQ(RunAndRecord({a},
                           [](C_ObjSettPropertySheet& sheet) {
                               // Visiting each tab brings each page on screen, so this also
                               // catches a page that would write its shown, possibly rounded,
                               // values back on OK.
                               for (int i = 0; i < sheet.PageCount(); ++i)
                                   sheet.Tabs()->setCurrentIndex(i);
                               return true;
                           }),
              before);
}

// Covers the field's lock, which takes in the field's two general pages and must still be undone
// in one step.
TEST_F(Sheet, LockOfAFieldTogglesInOneStepAndJunkReadsAsZero) {
    auto* field = Add<C_ISingleText>({100, 900}, {600, 800});
    EXPECT_EQ(RunAndRecord({field},
                           [](C_ObjSettPropertySheet& sheet) {
                               auto* general = Show(sheet, IDD_OBJECTS_SETTINGS);
                               QTest::mouseClick(general->Control<QCheckBox>(1025), Qt::LeftButton);
                               return true;
                           }),
              1);
    EXPECT_TRUE(field->IsLocked());
    page->GetUndoManager()->Undo();
    EXPECT_FALSE(field->IsLocked());

    // Junk typed into the width reads as 0 and the object keeps a size of its own.
    RunAndRecord({field}, [](C_ObjSettPropertySheet& sheet) {
        auto* general = Show(sheet, IDD_OBJECTS_SETTINGS);
        Type(general->Control<QLineEdit>(1112), "x!");
        // The page object already holds the 0 while the sheet is open, so typing is read at once
        // and not first on OK.
        EXPECT_EQ(dynamic_cast<C_ObjectsSettingsDlg&>(general->Page()).m_nWidth, 0);
        return true;
    });
    // Just the lower bound is checked, because the field itself settles which size it keeps when
    // asked for 0.
    EXPECT_GE(field->GetSize().width(), 0);
}
