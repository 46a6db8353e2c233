/*
 * Renames a file by hard-linking it under a time-stamped name and then removing the old name,
 * counting up a suffix while names are taken.
 */
#include "base/FileAside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "engine/platform/Clock.h"

bool FileAside::Move(const std::string& path, const std::string& tag, std::string& aside) {
    time_t t = static_cast<time_t>(eng::Clock::get().now());
    struct tm lt {};
    localtime_r(&t, &lt);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &lt);
    for (int n = 0; n < 1000; ++n) {
        aside = path + "." + tag + "-" + stamp + (n ? "-" + std::to_string(n) : "");
        // A hard link fails rather than replace what is there; the rename fallback checks first.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return true;
        }
        if (errno == EEXIST) continue;
        struct stat st {};
        // Reached when linking fails for another reason, as on file systems without hard links.
        // lstat also counts a dangling symbolic link as taken.
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return true;
        return false;
    }
    errno = EEXIST;
    return false;
}
