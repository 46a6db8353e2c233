/*
 * Takes the lock on a scratch directory, checks that a second attempt is refused with a reason,
 * and that dropping the holder frees it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/DirectoryLock.h"

using namespace eng;

namespace {

TEST(DirectoryLock, OneHolderAtATime) {
    std::string dir =
        (std::filesystem::temp_directory_path() / ("reefshot-lock-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    std::string why;
    auto first = DirectoryLock::acquire(dir, why);
    ASSERT_TRUE(first) << why;
    auto second = DirectoryLock::acquire(dir, why);
    EXPECT_FALSE(second);
    EXPECT_NE(why.find("another instance"), std::string::npos) << why;
    first.reset();
    EXPECT_TRUE(DirectoryLock::acquire(dir, why)) << "released with its holder";
    // Nothing creates this subdirectory, so there is nothing to lock and the attempt has to fail.
    EXPECT_FALSE(DirectoryLock::acquire(dir + "/missing", why));
    std::filesystem::remove_all(dir);
}

}  // namespace
