#pragma once

#include "app/shell/e2e/E2eForms.h"
#include "app/shell/e2e/PwSession.h"

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    ::testing::internal::UniversalPrint(text.toStdString(), os);
}

// One step of a session; a failed step ends the test with what went wrong.
#define PW_STEP(call) ASSERT_TRUE(session.call) << session.Error().toStdString()

// A test that drives pw in a session of its own; a failing test leaves a picture of the screen
// beside the test program, named after the test.
class E2eTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.Error().isEmpty()) << session.Error().toStdString(); }
    void TearDown() override {
        if (HasFailure()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const QString name = QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') +
                                 QString::fromLatin1(info->name());
            std::cerr << "screen: " << session.Screenshot(name).toStdString() << "\n";
        }
    }

    // What a test compares: a value with every control character visible.
    static std::string Shown(const QString& value) { return value.toStdString(); }

    pw::e2e::PwSession session;
};
