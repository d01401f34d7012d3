#pragma once

#include "app/model/document/FormDoc.h"
#include "app/views/page/FormPageView.h"
#include "app/views/page/ViewShell.h"
#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <memory>
#include <vector>

// The shell as the views see it, recording what they ask of it.
class FakeShell : public C_ViewShell {
public:
    void SetPaneText(int paneId, const QString& text) override { panes[paneId] = text; }
    void SetStatusBarMode(int kind) override {
        statusModes.push_back(kind);
        if (kind == 0)
            panes.clear();
    }
    void SelectZoom(int percent) override { selectedZooms.push_back(percent); }
    void EnableZoomCombo(bool enable) override { zoomComboEnabled.push_back(enable); }
    bool HasActiveFormWindow() const override { return activeFormWindow; }
    C_SettingsInfo* GetSettings() override { return nullptr; }
    bool RunViewDialog(int commandId, C_FormBaseView&) override {
        dialogs.push_back(commandId);
        return true;
    }

    QMap<int, QString> panes;
    std::vector<int> statusModes;
    std::vector<int> selectedZooms;
    std::vector<bool> zoomComboEnabled;
    std::vector<int> dialogs;
    bool activeFormWindow = false;
};

// Suites that need the resource library (mode names, the zoom dialog's template).
class ViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
    }
    static void TearDownTestSuite() { library.reset(); }
    static inline std::unique_ptr<pw::ResourceLibrary> library;
};
