#pragma once

#include "platform/ui/ResourceLibrary.h"
#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

#include <memory>

// Suites that read resources load the library once and free it at the end.
class LoadedResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = std::make_unique<pw::ResourceLibrary>();
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
    }
    static void TearDownTestSuite() { library.reset(); }

    static inline std::unique_ptr<pw::ResourceLibrary> library;
};
