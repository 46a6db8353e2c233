/*
 * Checks that Screenshot::writePng creates or replaces a regular file but refuses a link, a pipe
 * or a directory and leaves them as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Screenshot.h"

using namespace eng;

namespace {

// A screenshot replaces a picture, nothing else: a link, a pipe or a directory at its path stays.
TEST(Screenshot, RefusesAPathThatIsNotARegularFile) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("reefshot-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<uint8_t> pixels(4 * 4 * 4, 128);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // link is tried.
    std::ofstream(dir / "target.txt") << "keep me";
    fs::create_symlink(dir / "target.txt", dir / "link.png");
    // Opening a pipe for writing normally blocks until a reader comes, so writePng has to refuse
    // it before such an open.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.png");
    for (const char* name : {"link.png", "pipe.png", "folder.png"})
        EXPECT_FALSE(Screenshot::writePng((dir / name).string(), 4, 4, pixels)) << name;
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    // Writing through the link would have overwritten this text.
    std::ifstream kept(dir / "target.txt");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
    EXPECT_TRUE(Screenshot::writePng((dir / "new.png").string(), 4, 4, pixels));
    EXPECT_TRUE(Screenshot::writePng((dir / "new.png").string(), 4, 4, pixels)) << "a picture is replaced";
    fs::remove_all(dir);
}

}  // namespace
