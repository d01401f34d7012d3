#pragma once

#include "app/shell/application/FormDocTemplate.h"
#include "app/shell/application/PWApp.h"
#include "app/shell/frame/ChildFrame.h"
#include "app/shell/frame/MainFrame.h"

#include "app/model/document/FormDoc.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemText.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

// Starts the program in-process with its settings, data and home folders in a temporary folder,
// message boxes answered from a script and file dialogs replaced by the paths a test names.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("home"));
        pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            boxes.push_back(r);
            if (answers.empty())
                return pw::messageBoxButtons(r.style).front();
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        env.settingsFolder = path("config");
        env.dataFolder = path("data");
        env.homeFolder = path("home");
        hooks = C_ShellHooks::Defaults();
        hooks.showLoadFailure = [this] { ++loadFailures; };
        // Nothing modal at start-up; New makes a form without its dialog.
        hooks.showSplash = {};
        hooks.showTipAtStartup = {};
        hooks.runNewDialog = {};
        hooks.askPaperSize = {};
        hooks.chooseOpen = [this](QWidget*, const QString&, const QString&, const QString&) {
            return openAnswer;
        };
        hooks.chooseSave = [this](QWidget*, const QString&, const QString&, const QString&) {
            return saveAnswer;
        };
        hooks.installedPrinters = [] { return QStringList{QStringLiteral("Tiskárna")}; };
        hooks.screenFonts = [] { return C_FontList{{QStringLiteral("Liberation Sans"), 238}}; };
    }
    void TearDown() override {
        app.reset();
        pw::setMessageBoxHandler({});
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    bool start(const QStringList& args = {}) {
        app = std::make_unique<C_PWApp>(hooks, env);
        return app->InitInstance(QStringList{QStringLiteral("pw")} + args);
    }
    // The end of the process: exit, settings and files written, everything freed.
    void quit() {
        if (app)
            app->ExitInstance();
        app.reset();
    }

    C_MainFrame* frame() const { return app->MainFrame(); }
    std::vector<C_ChildFrame*> windows() const { return app->FormTemplate()->Frames(); }
    C_ChildFrame* active() const { return frame()->ActiveChild(); }

    // A form with a box, a text and a single-line field on its one page; empty: one page only.
    static QByteArray formBytes(bool withObjects = true) {
        C_FormDoc doc;
        doc.OnNewDocument({});
        if (withObjects) {
            C_Page* page = doc.GetFirstPage();
            auto box = std::make_unique<C_ItemBox>();
            box->SetPosSize(100, 100, 400, 200);
            page->AddItem(std::move(box));
            auto text = std::make_unique<C_ItemText>();
            text->PlaceAt(100, 400);
            text->SetText(QStringLiteral("Příjmení"));
            page->AddItem(std::move(text));
            auto field = std::make_unique<C_ISingleText>();
            field->SetPosSize(100, 500, 600, 60);
            page->AddItem(std::move(field));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(doc.WriteTo(&buffer));
        buffer.close();
        // The bytes as the program writes the form it has read: a text object placed in memory
        // has not measured itself yet.
        C_FormDoc reread;
        buffer.open(QIODevice::ReadOnly);
        EXPECT_TRUE(reread.ReadFrom(&buffer));
        buffer.close();
        QByteArray again;
        QBuffer out(&again);
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(reread.WriteTo(&out));
        return again;
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString writeForm(const QString& name, bool withObjects = true) const {
        return writeFile(name, formBytes(withObjects));
    }
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    C_AppEnvironment env;
    C_ShellHooks hooks;
    std::unique_ptr<C_PWApp> app;
    std::vector<pw::MessageBoxRequest> boxes;
    std::deque<int> answers;
    QString openAnswer;
    QString saveAnswer;
    int loadFailures = 0;
};
