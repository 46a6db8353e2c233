#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/LogCapture.h"

using namespace eng;

namespace {
std::string tempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("reefshot-fu-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
}  // namespace

TEST(FileUtils, SearchPathsAreTriedInOrder) {
    std::string root = tempDir();
    std::filesystem::create_directories(root + "a");
    std::filesystem::create_directories(root + "b");
    writeFile(root + "b/x.txt", "from b");
    writeFile(root + "a/y.txt", "from a");
    writeFile(root + "b/y.txt", "from b");
    FileUtils fu;
    fu.setSearchPaths({root + "a", root + "b"});
    EXPECT_EQ(fu.getStringFromFile("x.txt"), "from b");
    EXPECT_EQ(fu.getStringFromFile("y.txt"), "from a");
    EXPECT_EQ(fu.fullPathForFilename("missing.txt"), "");
}

TEST(FileUtils, PlistDictionaryWithNestedValues) {
    ValueMap m = FileUtils::parsePlistDictionary(R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>name</key><string>coin</string><key>count</key><integer>4</integer>
        <key>rate</key><real>0.25</real><key>on</key><true/>
        <key>frames</key><array><dict><key>x</key><integer>1</integer></dict></array>
        </dict></plist>)",
                                                 "test");
    EXPECT_EQ(valueAt(m, "name").asString(), "coin");
    EXPECT_EQ(valueAt(m, "count").asInt(), 4);
    EXPECT_FLOAT_EQ(valueAt(m, "rate").asFloat(), 0.25f);
    EXPECT_TRUE(valueAt(m, "on").asBool());
    ASSERT_EQ(valueAt(m, "frames").asValueVector().size(), 1u);
    EXPECT_EQ(valueAt(valueAt(m, "frames").asValueVector()[0].asValueMap(), "x").asInt(), 1);
}

TEST(FileUtils, MalformedPlistLogsAndGivesEmptyMap) {
    LogCapture logs;
    EXPECT_TRUE(FileUtils::parsePlistDictionary("<plist><dict><key>a</key>", "broken.plist").empty());
    EXPECT_TRUE(logs.contains("broken.plist"));
    EXPECT_TRUE(FileUtils::parsePlistDictionary("<plist><array/></plist>", "nodict.plist").empty());
}

TEST(FileUtils, AtomicWriteReplacesWholeFile) {
    std::string root = tempDir();
    FileUtils fu;
    ASSERT_TRUE(fu.writeDataAtomically("first", root + "save"));
    ASSERT_TRUE(fu.writeDataAtomically("second", root + "save"));
    EXPECT_EQ(fu.getStringFromFile(root + "save"), "second");
    EXPECT_FALSE(std::filesystem::exists(root + "save.tmp"));
    LogCapture logs;
    EXPECT_FALSE(fu.writeDataAtomically("x", root + "no/such/dir/save"));
    EXPECT_FALSE(logs.lines.empty());
}

TEST(FileUtils, WritablePathIsCreated) {
    std::string dir = tempDir() + "w/nested";
    FileUtils fu;
    fu.setWritablePath(dir);
    EXPECT_EQ(fu.getWritablePath(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}
