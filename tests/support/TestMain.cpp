// Test entry: logs stay off standard error unless REEFSHOT_TEST_LOG is set, so failures stand out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    // No sound card and no display needed: SDL's silent audio and offscreen video drivers.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("REEFSHOT_TEST_LOG")) eng::setLogToStderr(false);
    return RUN_ALL_TESTS();
}
