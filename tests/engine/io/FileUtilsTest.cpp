/*
 * Checks file lookup, property list parsing, whole-file writes and the choice of the save folder,
 * using real files in a temporary directory and property lists given as text. The tests of one
 * process share that directory, so the names they use in it must not clash. Bad input is expected
 * to come back as an empty result or false, and some tests also look for a log line or a reason.
 */
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/LogCapture.h"

using namespace eng;

namespace {
// Creating a directory that already exists is no error, so this can be called repeatedly. The
// result ends in a slash, and callers append names to it directly.
std::string tempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("reefshot-fu-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}
// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next line reads it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
}  // namespace

// The file that is only in b shows that the search goes on after a miss; the one in both shows
// that the first path wins. A name found nowhere gives an empty string.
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

// One value of each kind, plus a dictionary inside an array inside the dictionary. The size check
// is fatal because the line after it indexes element 0.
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

// The second argument only names the source, so that the log can say which list was bad. The first
// text is cut off; the second is well formed but has an array where the dictionary should be, and
// it gives an empty map too.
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
    // A leftover temporary file next to the target would mean that the write was not finished
    // properly.
    EXPECT_FALSE(std::filesystem::exists(root + "save.tmp"));
    LogCapture logs;
    // A missing parent directory is not created by the write. It fails and says so in the log.
    EXPECT_FALSE(fu.writeDataAtomically("x", root + "no/such/dir/save"));
    EXPECT_FALSE(logs.lines.empty());
}

// The path is given without a trailing slash and comes back with one, and both missing levels are
// made.
TEST(FileUtils, WritablePathIsCreated) {
    std::string dir = tempDir() + "w/nested";
    FileUtils fu;
    fu.setWritablePath(dir);
    EXPECT_EQ(fu.getWritablePath(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

namespace {

// Without a home in the environment the saves still go where the account's home says, never into the
// folder the game happens to be started from.
TEST(FileUtils, WritablePathFollowsTheXdgRuleWithoutHome) {
    // The values are copied because a pointer from getenv may no longer hold after the environment
    // is changed. The flag keeps an unset variable apart from one set to an empty string.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } vars[] = {{"HOME", "", false}, {"XDG_DATA_HOME", "", false}, {"REEFSHOT_DATA_DIR", "", false}};
    for (auto& v : vars)
        if (const char* e = std::getenv(v.name)) v.value = e, v.set = true;
    unsetenv("REEFSHOT_DATA_DIR");
    unsetenv("HOME");
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // a relative XDG directory is not used
    FileUtils files;
    files.setSaveFolder("game", "REEFSHOT_DATA_DIR");
    std::string dir = files.defaultWritablePath();
    // An empty result is accepted for an account whose home can't be found. Otherwise the path
    // must be absolute and must not contain the relative directory.
    EXPECT_TRUE(dir.empty() || (dir[0] == '/' && dir.find("/.local/share/game") != std::string::npos)) << dir;
    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(files.defaultWritablePath(), "/somewhere/data/game");
    // The environment belongs to the whole process, so it is put back for later tests. The checks
    // above are non-fatal, so this loop is reached even when one fails.
    for (auto& v : vars) {
        if (v.set)
            setenv(v.name, v.value.c_str(), 1);
        else
            unsetenv(v.name);
    }
}

// Neither a file nor a path below a file can become a directory, so both must be refused with a
// reason. The last path shows that the same object recovers once it gets a usable one.
TEST(FileUtils, AWritablePathThatIsAFileIsAnError) {
    std::string file = tempDir() + "not-a-dir";
    writeFile(file, "x");
    FileUtils files;
    files.setWritablePath(file);
    std::string dir, why;
    EXPECT_FALSE(files.checkWritablePath(dir, why));
    EXPECT_FALSE(why.empty());
    files.setWritablePath(file + "/below");
    EXPECT_FALSE(files.checkWritablePath(dir, why));
    files.setWritablePath(tempDir() + "fine");
    EXPECT_TRUE(files.checkWritablePath(dir, why)) << why;
}

// Numbers in a property list beyond an int's range give the range's end, never undefined behaviour.
TEST(FileUtils, PlistNumbersOutOfRangeSaturate) {
    // An int ends at 2147483647 and -2147483648, and each number here lies beyond one end, written
    // as a real, an integer or a string. NaN has no nearest end and gives 0.
    ValueMap map = FileUtils::parsePlistDictionary(
        "<plist><dict><key>big</key><real>1e40</real><key>small</key><real>-3e9</real>"
        "<key>nan</key><real>nan</real><key>long</key><integer>99999999999</integer>"
        "<key>text</key><string>-99999999999</string></dict></plist>",
        "test");
    EXPECT_EQ(map["big"].asInt(), INT_MAX);
    EXPECT_EQ(map["small"].asInt(), INT_MIN);
    EXPECT_EQ(map["nan"].asInt(), 0);
    EXPECT_EQ(map["long"].asInt(), INT_MAX);
    EXPECT_EQ(map["text"].asInt(), INT_MIN);
    // 1e40 is also too large for a float, whose limit is about 3.4e38, so it reads as infinity
    // there.
    EXPECT_TRUE(std::isinf(map["big"].asFloat()));
    EXPECT_EQ(Value(3e9).asInt(), INT_MAX);
}

}  // namespace
