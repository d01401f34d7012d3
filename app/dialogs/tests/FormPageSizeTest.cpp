/*
 * Tests the list of page formats from its file to the dialogs that edit it and pick from it. Tests
 * write list files of 156-byte records, open the dialog or the sheet, work it with mouse and keys,
 * and then compare the rows shown, the size answered, the messages raised and the bytes written
 * back. The fixture points the list's path, the data folders, the message box handler and the
 * dialog runner at temporary folders and functions of its own, and resets them after each test, as
 * these settings are shared by the whole program.
 */
#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/form/FormDialogs.h"
#include "app/dialogs/form/FormInfoDlg.h"
#include "app/dialogs/form/FormPageSizePage.h"
#include "app/dialogs/form/PageDlg.h"

#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// GoogleTest finds this overload because it is in the same namespace as QString, and prints
// readable text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class FormPageSizeTest : public ::testing::Test {
protected:
    // Runs the sheet without a modal loop: the runner shows it, lets drive work the controls and
    // answers the result. A drive that closes nothing leaves the result at Rejected, so the call
    // gives false.
    static bool RunPageSizeSheetDriven(C_FormInfo& info,
                                       const std::function<void(C_FormPageSizeSheet&)>& drive) {
        // The runner refers to drive, so it is good only until this call ends; each call installs
        // its own.
        FormDialogs::SetDialogRunner([&](QDialog& d) {
            // The cast throws if some other dialog is run.
            auto& sheet = dynamic_cast<C_FormPageSizeSheet&>(d);
            sheet.show();
            drive(sheet);
            return sheet.result();
        });
        return RunPageSizeSheet(info, nullptr);
    }
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load());
    }
    static void TearDownTestSuite() { library.reset(); }
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(shipped.isValid());
        // The data folder does not exist yet. A test that writes a user file makes the folder
        // first, while the others leave it to the dialog.
        C_PageList::SetUserPath(home.filePath("data/pagelist.dat"));
        pw::setDataDirs({shipped.path()});
        // Message boxes are answered with OK at once and their texts collected, so a refusal can
        // be checked and does not block the test.
        oldHandler = pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return pw::mb::IdOk;
        });
    }
    void TearDown() override {
        pw::setMessageBoxHandler(oldHandler);
        pw::setDataDirs({});
        C_PageList::SetUserPath({});
        FormDialogs::SetDialogRunner({});
    }

    // A missing file gives an empty array, the same as an empty file; where that matters, a test
    // asks QFile::exists.
    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file is closed when f goes out of scope, so the bytes are on disk before a dialog reads
    // them. A failed ASSERT leaves this helper but not the test that called it.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Builds a record with the program's own format type. The fill goes into the reserved bytes,
    // to check that they are carried along.
    static QByteArray Record(const char* name, int w, int h, char reservedFill = 0) {
        PAGE_FORMAT f = PAGE_FORMAT::Make(QString::fromUtf8(name), w, h);
        f.reserved.fill(reservedFill);
        return f.ToBytes();
    }
    // Types through key events, so that limits on input apply as for a user; setText would go past
    // a validator. An empty text just clears the edit.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
    }
    static QStringList Lines(const C_PageDlg& dlg) {
        QStringList out;
        for (int i = 0; i < dlg.FormatList()->count(); ++i)
            out << dlg.FormatList()->item(i)->text();
        return out;
    }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
    // The user's list and the shipped one have separate folders, so a test can fill either alone.
    // Both folders are deleted with the fixture.
    QTemporaryDir home;
    QTemporaryDir shipped;
    pw::MessageBoxHandler oldHandler;
    QStringList boxes;
};

TEST_F(FormPageSizeTest, WithoutAFileOneA4EntryAndOkWritesItsRecord) {
    C_PageDlg dlg;
    dlg.show();
    EXPECT_EQ(Lines(dlg), QStringList{"A4 (210 mm x 297 mm)"});
    EXPECT_EQ(dlg.NameEdit()->text(), "A4");
    EXPECT_EQ(dlg.WidthEdit()->text(), "210");
    EXPECT_EQ(dlg.HeightEdit()->text(), "297");
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled()); // the last format stays
    EXPECT_FALSE(dlg.AddButton()->isEnabled());    // the name of an existing format locks its size
    // Control 1 is the OK button; control 2, used further down, is Cancel.
    QTest::mouseClick(dlg.control<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.width, 210);
    EXPECT_EQ(dlg.height, 297);
    const QByteArray file = ReadFile(C_PageList::UserPath());
    ASSERT_EQ(file.size(), 156);
    EXPECT_EQ(file, Record("A4", 210, 297));
    // The length is given because the text holds a NUL, at which a plain literal would end.
    EXPECT_EQ(file.left(3), QByteArray("A4\0", 3));
    // The name takes the first 128 bytes, then come width and height as 32-bit numbers, low byte
    // first: 210 is D2 and 297 is 0x129, so 29 01.
    EXPECT_EQ(file.mid(128, 8), QByteArray("\xD2\0\0\0\x29\x01\0\0", 8));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FormPageSizeTest, RecordsRoundTripByteExactAndTheUserFileWinsOverTheShippedOne) {
    // The first record's reserved bytes are not zero, so writing them back as zeros would be
    // noticed.
    QByteArray bytes = Record("Obálka C5", 162, 229, '\x5A') + Record("Šeková páska", 80, 3000);
    // "Obálka C5" and its NUL end well before byte 20, so the x lies in the unused rest of the
    // name field.
    bytes[20] = 'x'; // junk after the name's NUL survives too
    WriteFile(shipped.filePath("pagelist.dat"), Record("Lodní", 1, 1));
    {
        // The user's file does not exist yet, so the shipped list is shown. The dialog is closed
        // again before that file is written, and the next one reads it instead.
        C_PageDlg dlg;
        EXPECT_EQ(Lines(dlg), QStringList{"Lodní (1 mm x 1 mm)"});
    }
    QDir().mkpath(QFileInfo(C_PageList::UserPath()).absolutePath());
    // 100 bytes are less than a record, so they give no row and are gone once OK has written the
    // list.
    WriteFile(C_PageList::UserPath(), bytes + QByteArray(100, '\x7F')); // a partial record at the end
    C_PageDlg dlg;
    dlg.show();
    EXPECT_EQ(Lines(dlg), (QStringList{"Obálka C5 (162 mm x 229 mm)", "Šeková páska (80 mm x 3000 mm)"}));
    QTest::mouseClick(dlg.control<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(ReadFile(C_PageList::UserPath()), bytes);
}

TEST_F(FormPageSizeTest, DamagedFilesGiveWhatTheyHoldAndNoMore) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    QByteArray many;
    for (int i = 0; i < 35; ++i)
        many += Record(QByteArray::number(i).constData(), i + 1, 7);
    QByteArray noNul(156, 'A');
    // The width becomes -1 and the height the lowest 32-bit number, while the 128 name bytes stay
    // without a NUL. Numbers like these are shown as they are and are refused when used.
    noNul.replace(128, 8, QByteArray("\xFF\xFF\xFF\xFF\0\0\0\x80", 8));
    const Case cases[] = {
        {"empty file", QByteArray(), {"A4 (210 mm x 297 mm)"}},
        {"shorter than a record", QByteArray(155, 'x'), {"A4 (210 mm x 297 mm)"}},
        {"a name without its end, wild numbers", noNul, {QString(128, 'A') + " (-1 mm x -2147483648 mm)"}},
    };
    QDir().mkpath(QFileInfo(C_PageList::UserPath()).absolutePath());
    for (const Case& c : cases) {
        WriteFile(C_PageList::UserPath(), c.bytes);
        C_PageDlg dlg;
        EXPECT_EQ(Lines(dlg), c.lines) << c.what;
    }
    WriteFile(C_PageList::UserPath(), many);
    C_PageDlg dlg;
    // A list holds at most 30 formats; the other five records are skipped on loading and, as the
    // file check shows, dropped from the file by OK.
    EXPECT_EQ(dlg.FormatList()->count(), 30);
    dlg.show();
    QTest::mouseClick(dlg.control<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(ReadFile(C_PageList::UserPath()), many.left(30 * 156));
    // A damaged record's size is refused, not used.
    WriteFile(C_PageList::UserPath(), noNul);
    C_PageDlg damaged;
    damaged.show();
    QTest::mouseClick(damaged.control<QPushButton>(1), Qt::LeftButton);
    EXPECT_NE(damaged.result(), QDialog::Accepted);
    // The boxes were not cleared in this test, so one message also means that none of the earlier
    // dialogs raised one.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(FormPageSizeTest, EditingTheListAndItsRefusals) {
    C_PageDlg dlg;
    dlg.show();
    Type(dlg.NameEdit(), "A5");
    EXPECT_TRUE(dlg.AddButton()->isEnabled());
    EXPECT_TRUE(dlg.WidthEdit()->isEnabled());
    struct Refusal {
        const char* name;
        const char* width;
        const char* height;
        int text;
    };
    // Message 7 is about the name and 11 about the size. A name of spaces counts as empty, a size
    // of 0 or none is refused, and so is 10001, although 3000 is an accepted height elsewhere.
    const Refusal refusals[] = {
        {"", "148", "210", 7},  {"   ", "148", "210", 7},   {"A5", "", "210", 11},
        {"A5", "0", "210", 11}, {"A5", "148", "10001", 11}, {"A5", "99999999", "1", 11},
    };
    for (const Refusal& r : refusals) {
        boxes.clear();
        Type(dlg.NameEdit(), r.name);
        Type(dlg.WidthEdit(), r.width);
        Type(dlg.HeightEdit(), r.height);
        QTest::mouseClick(dlg.AddButton(), Qt::LeftButton);
        // The built-in A4 must still be the one format, so a refused entry is not added halfway.
        EXPECT_EQ(dlg.List().formats.size(), 1u) << r.name << r.width << r.height;
        EXPECT_EQ(boxes, QStringList{pw::Resources::string(r.text)}) << r.name << r.width << r.height;
    }
    Type(dlg.NameEdit(), "A5");
    Type(dlg.WidthEdit(), "148");
    Type(dlg.HeightEdit(), "210");
    QTest::mouseClick(dlg.AddButton(), Qt::LeftButton);
    EXPECT_EQ(Lines(dlg), (QStringList{"A4 (210 mm x 297 mm)", "A5 (148 mm x 210 mm)"}));
    EXPECT_TRUE(dlg.DeleteButton()->isEnabled());
    EXPECT_FALSE(dlg.AddButton()->isEnabled()); // "A5" now names a format

    // The name of an existing format selects it and locks its size; one letter more frees it.
    Type(dlg.NameEdit(), "A4");
    EXPECT_EQ(dlg.FormatList()->currentRow(), 0);
    EXPECT_EQ(dlg.WidthEdit()->text(), "210");
    EXPECT_FALSE(dlg.RotateButton()->isEnabled());
    // "A4x" names no format, so the size can be edited again. The edits still hold A4's 210 and
    // 297, which the rotate button then swaps.
    QTest::keyClicks(dlg.NameEdit(), "x");
    EXPECT_TRUE(dlg.RotateButton()->isEnabled());
    QTest::mouseClick(dlg.RotateButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.WidthEdit()->text(), "297");
    EXPECT_EQ(dlg.HeightEdit()->text(), "210");

    // Deleting the last entry selects the new last one.
    dlg.FormatList()->setCurrentRow(1);
    QTest::mouseClick(dlg.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(Lines(dlg), QStringList{"A4 (210 mm x 297 mm)"});
    EXPECT_EQ(dlg.FormatList()->currentRow(), 0);
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());

    // OK refuses a size that no form can have; Cancel writes nothing.
    boxes.clear();
    Type(dlg.NameEdit(), "new");
    dlg.WidthEdit()->clear();
    QTest::mouseClick(dlg.control<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{pw::Resources::string(11)});
    EXPECT_TRUE(dlg.isVisible());
    // The format added and deleted above lived in the dialog alone: without OK there is still no
    // file.
    QTest::mouseClick(dlg.control<QPushButton>(2), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(C_PageList::UserPath()));
}

TEST_F(FormPageSizeTest, ThePaperCallbackAnswersTheSizeOfADoubleClickedFormat) {
    QDir().mkpath(QFileInfo(C_PageList::UserPath()).absolutePath());
    WriteFile(C_PageList::UserPath(), Record("A4", 210, 297) + Record("Letter", 216, 279));
    int runs = 0;
    FormDialogs::SetDialogRunner([&](QDialog& d) {
        ++runs;
        auto& dlg = dynamic_cast<C_PageDlg&>(d);
        dlg.show();
        QListWidget* list = dlg.FormatList();
        // The row's rectangle is read after the dialog is shown, when the list has been laid out.
        const QRect r = list->visualItemRect(list->item(1));
        // Selects the row first, as the first click of a real double click does.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        return dlg.result();
    });
    int w = 0;
    int h = 0;
    // The callback is what other code is handed to ask for a size; it must run the dialog once and
    // write both numbers through the pointers.
    EXPECT_TRUE(FormDialogs::PaperSizeCallback(nullptr)(&w, &h));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(w, 216);
    EXPECT_EQ(h, 279);
    // This runner cancels, so the answer must be false.
    FormDialogs::SetDialogRunner([](QDialog& d) {
        d.show();
        d.reject();
        return d.result();
    });
    EXPECT_FALSE(FormDialogs::AskPaperSize(&w, &h, nullptr));
}

TEST_F(FormPageSizeTest, ThePageSelectsTheFormsFormatAndAnswersTheSelectedSize) {
    QDir().mkpath(QFileInfo(C_PageList::UserPath()).absolutePath());
    // The first and last formats have the same size but different names, so a search by size finds
    // two matches for 210 x 297.
    const QByteArray list = Record("A4", 210, 297) + Record("A5", 148, 210) + Record("A4 znovu", 210, 297);
    WriteFile(C_PageList::UserPath(), list);
    struct Case {
        int width, height;
        int selected;    // the row selected when the page opens
        QString name;    // what the name edit shows
        int resultWidth; // the record's width after OK
    };
    const Case cases[] = {
        {210, 297, 2, "A4 znovu", 210}, // the last equal format
        {148, 210, 1, "A5", 148},
        {100, 100, -1, "", -1}, // not in the list: nothing selected, the size stays
    };
    for (const Case& c : cases) {
        C_FormInfo info;
        info.width = c.width;
        info.height = c.height;
        info.paperColour = 0x00FFFF;
        EXPECT_TRUE(RunPageSizeSheetDriven(info, [&](C_FormPageSizeSheet& sheet) {
            C_PageFormatEditor* editor = sheet.Page()->Editor();
            EXPECT_EQ(editor->FormatList()->currentRow(), c.selected) << c.width;
            EXPECT_EQ(editor->NameEdit()->text(), c.name) << c.width;
            // The form's paper colour must reach the picker and, after OK, come back unchanged.
            EXPECT_EQ(sheet.Page()->Picker()->GetColour(), 0x00FFFFu);
            // The size edits are not what the page answers.
            QTest::mouseClick(editor->RotateButton(), Qt::LeftButton);
            QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        }));
        EXPECT_EQ(info.width, c.resultWidth) << c.width;
        // A width of -1 is the answer when no format was selected; the height is compared only
        // where there was one.
        if (c.resultWidth > 0) {
            EXPECT_EQ(info.height, c.height);
        }
        EXPECT_EQ(info.paperColour, 0x00FFFFu);
    }
    // The accepted runs write the list again, and it must come out byte for byte as it was, with
    // the equal sizes kept apart.
    EXPECT_EQ(ReadFile(C_PageList::UserPath()), list);

    // A double click accepts with that format; Cancel leaves the record as it was.
    C_FormInfo info;
    info.width = 210;
    info.height = 297;
    EXPECT_TRUE(RunPageSizeSheetDriven(info, [](C_FormPageSizeSheet& sheet) {
        QListWidget* l = sheet.Page()->Editor()->FormatList();
        const QRect r = l->visualItemRect(l->item(1));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }));
    EXPECT_EQ(info.width, 148);
    // info still holds 148 from the double click, so the unchanged width shows that Cancel wrote
    // nothing into it.
    EXPECT_FALSE(RunPageSizeSheetDriven(info, [](C_FormPageSizeSheet& sheet) { sheet.reject(); }));
    EXPECT_EQ(info.width, 148);
}

TEST_F(FormPageSizeTest, ThePageWithTheBuiltInFormatSelectsItWithoutShowingIt) {
    C_FormInfo info;
    info.width = 210;
    info.height = 297;
    EXPECT_TRUE(RunPageSizeSheetDriven(info, [](C_FormPageSizeSheet& sheet) {
        C_PageFormatEditor* editor = sheet.Page()->Editor();
        EXPECT_EQ(editor->FormatList()->currentRow(), 0);
        // Unlike the separate dialog, which fills in "A4" when there is no file, the sheet leaves
        // the name empty though the row is selected.
        EXPECT_EQ(editor->NameEdit()->text(), "");
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(info.width, 210);
    // OK writes the built-in format, so the user now has a file with one record.
    EXPECT_EQ(ReadFile(C_PageList::UserPath()).size(), 156);
}

TEST_F(FormPageSizeTest, AFullListKeepsAddForNewNamesAndTheNameTakesOnlyWhatCanBeStored) {
    QDir().mkpath(QFileInfo(C_PageList::UserPath()).absolutePath());
    QByteArray many;
    // The names are the numbers 0 to 29, so "7", typed below, names an existing format.
    for (int i = 0; i < 30; ++i)
        many += Record(QByteArray::number(i).constData(), i + 1, 7);
    WriteFile(C_PageList::UserPath(), many);
    C_PageDlg dlg;
    dlg.show();
    // A new name frees Add on a full list too; pressing it adds nothing and says nothing.
    Type(dlg.NameEdit(), "new");
    Type(dlg.WidthEdit(), "100");
    Type(dlg.HeightEdit(), "200");
    EXPECT_TRUE(dlg.AddButton()->isEnabled());
    QTest::mouseClick(dlg.AddButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.List().formats.size(), 30u);
    EXPECT_EQ(dlg.FormatList()->count(), 30);
    EXPECT_TRUE(boxes.isEmpty());
    Type(dlg.NameEdit(), "7");
    EXPECT_FALSE(dlg.AddButton()->isEnabled());

    // Typed Czech text stays; a character Windows-1250 lacks is refused where it is typed.
    dlg.NameEdit()->selectAll();
    dlg.NameEdit()->del();
    for (QChar c : QString::fromUtf8("Obálka €č中5")) {
        // Each character is sent as the text of a key event, so letters without a plain key reach
        // the edit as typing does.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(dlg.NameEdit(), &press);
    }
    // Just the one character is dropped: the 5 typed after it is still taken, and € and č stay
    // because Windows-1250 has them.
    EXPECT_EQ(dlg.NameEdit()->text(), QString::fromUtf8("Obálka €č5"));
    // At most the 126 characters a record holds.
    Type(dlg.NameEdit(), QString(130, 'x'));
    // The limit is on typing. A name read from a file can be longer, up to the 128 bytes of its
    // field.
    EXPECT_EQ(dlg.NameEdit()->text(), QString(126, 'x'));
}

TEST_F(FormPageSizeTest, ThePageRefusesADamagedFormatsSize) {
    QDir().mkpath(QFileInfo(C_PageList::UserPath()).absolutePath());
    QByteArray bytes = Record("A4", 210, 297) + Record("nic", 0, 0) + Record("obr", 100, 100);
    // The third record starts at 2 * 156 = 312, and its width lies 128 bytes further, at 440. The
    // height of 100 stays valid, so one bad number must be enough for a refusal.
    bytes.replace(2 * 156 + 128, 4, QByteArray("\0\0\0\x80", 4)); // -2,147,483,648 x 100
    WriteFile(C_PageList::UserPath(), bytes);
    for (int row : {1, 2}) {
        // Both ways to accept are tried on both bad rows, as a double click must not get round the
        // check that OK makes.
        for (bool doubleClick : {false, true}) {
            boxes.clear();
            C_FormInfo info;
            info.width = 210;
            info.height = 297;
            EXPECT_FALSE(RunPageSizeSheetDriven(info, [&](C_FormPageSizeSheet& sheet) {
                QListWidget* list = sheet.Page()->Editor()->FormatList();
                const QRect r = list->visualItemRect(list->item(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
                if (doubleClick)
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
                else
                    QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
                // Refused with the dialog's message; the sheet stays for another choice.
                EXPECT_EQ(boxes, QStringList{pw::Resources::string(11)}) << row;
                EXPECT_TRUE(sheet.isVisible());
                // The sheet is still open after the refusal, so it is cancelled here; the record
                // must then hold the size it came with.
                sheet.reject();
            }));
            EXPECT_EQ(info.width, 210);
            EXPECT_EQ(info.height, 297);
        }
    }
}
