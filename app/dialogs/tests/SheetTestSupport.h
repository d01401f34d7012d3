#pragma once

#include "app/dialogs/settings/ObjSettPropertySheet.h"
#include "app/dialogs/settings/SettingsPageWidget.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"
#include "app/model/undo/URAction.h"
#include "app/model/undo/URManager.h"

#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A form with one page; objects are placed on it and the sheet is run over a selection with a
// script that drives the shown sheet as a user would.
class SheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
        ObjectSettings::SetScreenFonts({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                        QStringLiteral("Liberation Serif"), QStringLiteral("Courier New")});
    }
    static void TearDownTestSuite() { library.reset(); }

    void SetUp() override {
        doc.SetPageSizeRaw(2100, 2970);
        page = doc.AppendPage();
    }
    void TearDown() override { ObjectSettings::SetSheetRunner({}); }

    template <class T>
    T* Add(QPoint a, QPoint b) {
        auto item = std::make_unique<T>();
        item->SetPoints(a, b);
        return static_cast<T*>(page->AddItem(std::move(item)));
    }

    // Runs the command over the selection; script drives the sheet and answers whether to press
    // OK (true) or Cancel.
    std::unique_ptr<C_URAction> Run(const std::vector<C_Item*>& selection,
                                    std::function<bool(C_ObjSettPropertySheet&)> script) {
        ObjectSettings::SetSheetRunner([&](C_ObjSettPropertySheet& sheet) {
            sheet.show();
            const bool ok = script(sheet);
            if (ok)
                sheet.OkButton()->click();
            else
                sheet.CancelButton()->click();
            return sheet.result();
        });
        return RunObjectSettings(page, selection, &lastPage, nullptr);
    }
    // Runs the command and records its action in the page's history, as the view does.
    int RunAndRecord(const std::vector<C_Item*>& selection,
                     std::function<bool(C_ObjSettPropertySheet&)> script) {
        auto action = Run(selection, std::move(script));
        if (action)
            page->GetUndoManager()->Add(std::move(action));
        return page->GetUndoManager()->GetUndoCount();
    }

    // Shows the tab of a page and answers its window.
    template <class T = SettingsPageWidget>
    static T* Show(C_ObjSettPropertySheet& sheet, unsigned idd) {
        SettingsPageWidget* w = sheet.FindPageWidget(idd);
        EXPECT_NE(w, nullptr) << idd;
        if (!w)
            return nullptr;
        for (int i = 0; i < sheet.PageCount(); ++i)
            if (sheet.PageWidget(i) == w)
                sheet.Tabs()->setCurrentIndex(i);
        return dynamic_cast<T*>(w);
    }

    static void Type(QWidget* edit, const QString& text) {
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->setFocus();
            line->selectAll();
        }
        // Czech letters arrive as key events that carry their text.
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
        }
    }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
    C_FormDoc doc;
    C_Page* page = nullptr;
    unsigned lastPage = 0;
};
