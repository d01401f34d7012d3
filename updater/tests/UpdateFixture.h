#pragma once

#include "platform/Registry.h"
#include "updater/UpdateLogic.h"
#include "updater/tests/CabinetWriter.h"
#include "updater/tests/InstallFolder.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace pwupdate::test {

// A user's settings, an installation and a service pack beside the updater, all in one temporary
// folder; the environment records the messages, the statuses shown and the readme opened.
class UpdateFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString config() const { return root_.filePath(QStringLiteral("config")); }
    QString pack() const { return root_.filePath(QStringLiteral("pack")); }
    QString tmp() const { return root_.filePath(QStringLiteral("tmp")); }

    // An installation in folder (made if missing) with an old program and the user's form.
    void install(const QString& folder);
    void setVersion(const QString& version);
    void putCabinet(const QByteArray& cabinet);
    std::optional<QString> storedVersion() const; // as a fresh reader finds it on disk

    UpdateEnvironment environment();

    QTemporaryDir root_;
    QByteArray oldTmpDir_;
    std::unique_ptr<pw::Registry> registry_;
    QString installDir_;
    QStringList messages_;
    QStringList statuses_;
    QList<QUrl> opened_;
    bool openSucceeds_ = true;
    InstallFault fault_;
    C_UpdateLogic* logic_ = nullptr; // the logic whose statuses are recorded
};

} // namespace pwupdate::test
