// Test entry: logs stay off standard error unless REEFSHOT_TEST_LOG is set, so failures stand out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("REEFSHOT_TEST_LOG")) eng::setLogToStderr(false);
    return RUN_ALL_TESTS();
}
