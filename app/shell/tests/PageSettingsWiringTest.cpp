#include "ShellTestSupport.h"

#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/form/FormDialogs.h"
#include "app/dialogs/form/FormPageSizePage.h"
#include "app/dialogs/form/PageList.h"
#include "app/model/document/Page.h"
#include "app/model/undo/URManager.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// The page-settings command of the definition view, through the program's own dialog hook. The
// form (120 x 140 mm) holds a box at (10, 10) mm, a text at (10, 40) mm and a field at (10, 50) mm.
class PageSettingsWiringTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        C_PageList::SetUserPath(path(QStringLiteral("pagelist.dat")));
        writeFile(QStringLiteral("pagelist.dat"),
                  PAGE_FORMAT::Make(QStringLiteral("Malý"), 30, 30).ToBytes() +
                      PAGE_FORMAT::Make(QStringLiteral("Velký"), 300, 400).ToBytes());
        ASSERT_TRUE(start({writeForm(QStringLiteral("form.pww"))}));
        ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
        doc = active()->Document();
        doc->SetModifiedFlag(false);
    }
    void TearDown() override {
        FormDialogs::SetDialogRunner({});
        C_PageList::SetUserPath({});
        ShellTest::TearDown();
    }
    // Runs the command with the sheet driven: the format in that row (-1: Cancel) and the colour.
    void Settings(int row, ColourRef colour = 0xFFFFFF) {
        FormDialogs::SetDialogRunner([&](QDialog& d) {
            auto* sheet = dynamic_cast<C_FormPageSizeSheet*>(&d);
            if (!sheet)
                return int(QDialog::Rejected);
            sheet->show();
            if (row < 0) {
                sheet->reject();
                return sheet->result();
            }
            QListWidget* list = sheet->Page()->Editor()->FormatList();
            const QRect r = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            sheet->Page()->Picker()->SetColour(colour);
            QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
            return sheet->result();
        });
        ASSERT_TRUE(app->Router().Execute(pw::cmd::PageSettings));
    }
    C_Page* page() const { return doc->GetFirstPage(); }

    C_FormDoc* doc = nullptr;
};

TEST_F(PageSettingsWiringTest, ASmallerPaperWarnsAndTakesTheObjectsBeyondItInOneUndoStep) {
    // No: the size stays, the paper colour chosen is taken all the same.
    answers = {pw::mb::IdNo};
    Settings(0, 0x00FFFF);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, pw::Resources::string(pw::str::FieldsOutsidePage));
    EXPECT_EQ(boxes[0].caption, pw::Resources::string(pw::str::Warning));
    EXPECT_EQ(doc->GetPageWidth(), 1200);
    EXPECT_EQ(page()->GetItemCount(), 3);
    EXPECT_EQ(page()->GetBackgroundColor(), 0x00FFFFu);
    EXPECT_TRUE(doc->IsModified());

    // Yes: 30 x 30 mm; the box whose corner lies on the paper stays, the text and the field go.
    answers = {pw::mb::IdYes};
    Settings(0, 0x00FFFF);
    EXPECT_EQ(doc->GetPageWidth(), 300);
    EXPECT_EQ(doc->GetPageHeight(), 300);
    ASSERT_EQ(page()->GetItemCount(), 1);
    EXPECT_EQ(page()->GetItemAt(0)->GetKind(), KIND_BOX);
    ASSERT_TRUE(app->Router().Update(pw::cmd::EditUndo).enabled);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::EditUndo));
    EXPECT_EQ(page()->GetItemCount(), 3);
}

TEST_F(PageSettingsWiringTest, ALargerPaperAsksNothingAndCancelChangesNothing) {
    Settings(-1, 0x0000FF);
    EXPECT_EQ(doc->GetPageWidth(), 1200);
    EXPECT_EQ(page()->GetBackgroundColor(), 0xFFFFFFu);
    EXPECT_FALSE(doc->IsModified());

    Settings(1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(doc->GetPageWidth(), 3000);
    EXPECT_EQ(doc->GetPageHeight(), 4000);
    EXPECT_EQ(page()->GetItemCount(), 3);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
