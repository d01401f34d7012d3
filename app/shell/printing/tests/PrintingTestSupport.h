/*
 * Gives the printing tests a fixture that holds the resource library for a whole suite and records
 * message boxes instead of showing them, plus a helper that turns a PDF back into images to
 * measure. The library lives from suite set-up to tear-down, while the message handler is swapped
 * around each test, so a derived fixture that overrides SetUp or TearDown has to call the base
 * version.
 */
#pragma once

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceLibrary.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so a failed comparison shows readable text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Suites that load the resource library (templates, strings) and answer message boxes.
class PrintingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
    }
    static void TearDownTestSuite() { library.reset(); }
    void SetUp() override {
        previous = pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            messages.push_back(r.text);
            return pw::mb::IdOk;
        });
    }
    // The handler captures this fixture, so it must go before the fixture is destroyed.
    void TearDown() override { pw::setMessageBoxHandler(previous); }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
    pw::MessageBoxHandler previous;
    QStringList messages;
};

// The pages of a PDF file rendered by pdftoppm at dpi, the top left part of width × height pixels.
inline std::vector<QImage> RenderPdf(const QString& pdf, int dpi, int width, int height) {
    std::vector<QImage> pages;
    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    if (renderer.isEmpty())
        return pages;
    QTemporaryDir dir;
    QProcess::execute(renderer, {"-r", QString::number(dpi), "-gray", "-W", QString::number(width), "-H",
                                 QString::number(height), pdf, dir.filePath("p")});
    QDir d(dir.path());
    // pdftoppm pads page numbers to equal width, so name order is page order.
    for (const QString& name : d.entryList({"p-*.pgm"}, QDir::Files, QDir::Name))
        pages.push_back(QImage(d.filePath(name)).convertToFormat(QImage::Format_Grayscale8));
    return pages;
}
