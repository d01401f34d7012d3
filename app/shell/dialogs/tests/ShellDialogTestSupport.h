/*
 * Gives the dialog tests a common fixture: SetUp puts the profile in a temporary folder and
 * installs a handler that stores each message box request and answers OK, and TearDown puts the
 * former handler back.
 */
#pragma once

#include "platform/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/tests/LoadedResources.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Resources loaded, a profile in a folder of its own, and every message box recorded instead of
// shown.
class ShellDialogTest : public LoadedResources {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        profile = std::make_unique<pw::Registry>(dir.path());
        previousHandler = pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            boxes.push_back(r);
            return pw::mb::IdOk;
        });
    }
    void TearDown() override { pw::setMessageBoxHandler(previousHandler); }

    // Replaces a file of the same name and returns the full path. A failed open is reported, but
    // the path is returned all the same.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Declared before the profile, so the folder is destroyed after it.
    QTemporaryDir dir;
    std::unique_ptr<pw::Registry> profile;
    std::vector<pw::MessageBoxRequest> boxes;
    pw::MessageBoxHandler previousHandler;
};
