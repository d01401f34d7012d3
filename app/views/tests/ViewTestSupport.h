/*
 * Builds a form and a view over it for tests of the page views, and records what the view asks of
 * its surroundings. The fixture owns the form and the shell, and MakeView gives the view pointers
 * to both, so a test drives the view and then reads the shell's fields. The screen width is static
 * state shared by the views: MakeView sets it and TearDown puts it back to 0.
 */
#pragma once

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/Item.h"
#include "app/model/undo/Backup.h"
#include "app/views/page/FormPageView.h"
#include "app/views/page/ViewShell.h"
#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The shell as the views see it, recording what they ask of it.
class FakeShell : public C_ViewShell {
public:
    struct PageInfo {
        QString mode;
        int page = 0;
        int count = 0;
        bool operator==(const PageInfo&) const = default;
    };

    void ShowPageInfo(const QString& mode, int page, int count) override { pageInfo = {mode, page, count}; }
    // A position alone clears the size, so size has a value only if the latest position came with
    // one.
    void ShowPosition(QPoint p) override {
        position = p;
        size.reset();
    }
    void ShowPositionAndSize(QPoint p, QSize s) override {
        position = p;
        size = s;
    }
    void ClearPosition() override {
        position.reset();
        size.reset();
    }
    // Calls are appended, so a test can check their number and order, not just the latest.
    void SetStatusBarMode(int kind) override { statusModes.push_back(kind); }
    void SelectZoom(int percent) override { selectedZooms.push_back(percent); }
    void EnableZoomCombo(bool enable) override { zoomComboEnabled.push_back(enable); }
    bool HasActiveFormWindow() const override { return activeFormWindow; }
    C_SettingsInfo* GetSettings() override { return nullptr; }
    bool RunViewDialog(int commandId, C_FormBaseView&) override {
        dialogs.push_back(commandId);
        return true;
    }

    std::optional<PageInfo> pageInfo;
    std::optional<QPoint> position;
    std::optional<QSize> size;
    std::vector<int> statusModes;
    std::vector<int> selectedZooms;
    std::vector<bool> zoomComboEnabled;
    std::vector<int> dialogs;
    bool activeFormWindow = false;
};

inline void PrintTo(const FakeShell::PageInfo& info, std::ostream* os) {
    *os << info.mode.toStdString() << ", " << info.page << "/" << info.count;
}

// A command's state as the view answers it; not handled when the view has no handler.
inline C_CmdUI Update(C_FormBaseView& view, int id) {
    C_CmdUI ui(id);
    // The handler's return value and the flag it leaves must both be true; && reads the flag after
    // the handler has run.
    ui.handled = view.OnUpdateCommand(ui) && ui.handled;
    return ui;
}

// An object that counts how often it is drawn.
class CountingItem : public C_Item {
public:
    CountingItem(QPoint a, QPoint b) : C_Item(KIND_BOX) { SetPoints(a, b); }
    // The copy takes the count along: a clone of an item drawn twice starts at 2.
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<CountingItem>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override { return nullptr; }
    void Draw(pw::Dc*) override { ++draws; }
    const char* className() const override { return "CountingItem"; }
    int draws = 0;
};

// Suites that need the resource library (mode names, the zoom dialog's template) and a screen of a
// chosen width.
class ViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
    }
    static void TearDownTestSuite() { library.reset(); }
    void TearDown() override { C_FormBaseView::SetScreenWidth(0); }

    // A form of the given pages (paper 1200 x 1400) in a view whose viewport has the given size.
    std::unique_ptr<C_FormPageView> MakeView(int pages, QSize viewport, int screenWidth = 1000,
                                             C_FormPageView::Mode mode = C_FormPageView::Mode::Definition) {
        C_FormBaseView::SetScreenWidth(screenWidth);
        // Pages are added to the fixture's form on each call, so a second call in one test adds to
        // those already there.
        for (int i = 0; i < pages; ++i)
            doc.AppendPage();
        auto view = std::make_unique<C_FormPageView>(mode, &doc, &shell);
        const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
        // Leaves room for a scroll bar on each axis: with 15-pixel bars a 100 x 100 viewport needs
        // a 115 x 115 widget.
        view->resize(viewport + QSize(bar, bar));
        view->OnInitialUpdate();
        return view;
    }
    C_Page* Page(int index) { return doc.GetPageAt(index); }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
    FakeShell shell;
    // Views are built on pointers to shell and doc and must go before them. A view held by a
    // derived fixture does, since derived members are destroyed first.
    C_FormDoc doc;
};
