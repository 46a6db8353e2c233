/*
 * Checks DirectoryLock against real directories under the system's temporary path, named after the
 * process so that runs side by side do not meet. acquire() gives back a holder or nothing; on
 * refusal it explains itself in a string and, if asked, reports through a flag whether another
 * holder is the cause. The tests cover exclusion and release, lock paths that cannot serve, and a
 * read-only lock file tried in a forked child.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
    // The rival is in the same process, so the lock must belong to the holder object: a POSIX
    // record lock belongs to the process and would let this one through.
    auto second = DirectoryLock::acquire(dir, why);
    EXPECT_FALSE(second);
    EXPECT_NE(why.find("another instance"), std::string::npos) << why;
    first.reset();
    // The holder returned here is a temporary, so the lock is free again at the end of this
    // statement.
    EXPECT_TRUE(DirectoryLock::acquire(dir, why)) << "released with its holder";
    EXPECT_FALSE(DirectoryLock::acquire(dir + "/missing", why));
    std::filesystem::remove_all(dir);
}

// Gives an empty directory even if an earlier case or a broken-off run left one behind. The name
// keeps tests apart, the process id keeps runs apart.
std::string FreshDir(const char* name) {
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("reefshot-lock-" + std::string(name) + "-" + std::to_string(::getpid())))
                          .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A lock file that cannot be a lock says what is wrong with it and how to mend it, and is never taken
// for another instance.
TEST(DirectoryLock, ALockFileThatCannotBeUsedSaysWhatIsWrong) {
    // make puts the obstacle at the lock's path; says and mend are pieces of text that the refusal
    // must contain.
    struct Case {
        const char* what;
        void (*make)(const std::string& lock);
        const char* says;
        const char* mend;
    };
    const Case cases[] = {
        {"a directory", [](const std::string& lock) { std::filesystem::create_directory(lock); }, "is a directory",
         "rmdir"},
        {"a dangling link",
         [](const std::string& lock) { std::filesystem::create_symlink("/nonexistent/x", lock); },
         "which is not there", "remove the link"},
        {"a link to a file",
         [](const std::string& lock) {
             // The target is a plain, empty file, so it is the link itself that gets refused.
             std::ofstream(lock + "-target") << "";
             std::filesystem::create_symlink(lock + "-target", lock);
         },
         "symbolic link", "remove the link"},
        {"a pipe", [](const std::string& lock) { ::mkfifo(lock.c_str(), 0644); }, "not a plain file", "rm "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = FreshDir("bad");
        c.make(dir + "/lock");
        std::string why;
        // Starts as true, so the check below passes only if acquire() really writes false.
        bool held = true;
        EXPECT_FALSE(DirectoryLock::acquire(dir, why, &held));
        EXPECT_FALSE(held);
        EXPECT_EQ(why.find("another instance"), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_NE(why.find(c.mend), std::string::npos) << why;
        std::filesystem::remove_all(dir);
    }
}

// A lock file its owner may only read still locks; run as a plain user (root reads everything).
TEST(DirectoryLock, AReadOnlyLockFileStillLocks) {
    std::string dir = FreshDir("readonly");
    std::string lock = dir + "/lock";
    std::ofstream(lock) << "";
    ::chmod(lock.c_str(), 0444);
    const uid_t nobody = 65534;
    // Root ignores the file mode, so the attempt needs a plain user. Giving up root cannot be
    // taken back, so a child does it and reports by exit status, as test failures noted in the
    // child would not reach the parent.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            // The order matters: changing owners and group needs root, so setuid comes last. The
            // user must own the file for this to be the owner's read-only case.
            if (::chown(dir.c_str(), nobody, nobody) != 0 || ::chown(lock.c_str(), nobody, nobody) != 0 ||
                ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(3);
        }
        std::string why;
        auto first = DirectoryLock::acquire(dir, why);
        if (!first) ::_exit(1);
        // Starts as false, so exit status 0 needs acquire() to have reported the other holder
        // itself.
        bool held = false;
        auto second = DirectoryLock::acquire(dir, why, &held);
        ::_exit(!second && held ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become a plain user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not locked; 2: the second holder was let in";
    std::filesystem::remove_all(dir);
}

}  // namespace
