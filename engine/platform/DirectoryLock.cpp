/*
 * Takes an exclusive flock on a file inside the given directory and keeps the descriptor open in
 * the returned object; closing it in the destructor releases the lock. Opening refuses a symbolic
 * link or anything but a regular file, and such a failure goes through a helper that inspects the
 * path again to word the message. The file stays on disk afterwards, since only the lock on it
 * counts.
 */
#include "engine/platform/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {
// What is wrong with the lock file at `path`, and how a player mends it.
std::string whyNotOpened(const std::string& path, int error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            char target[512] = {};
            ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            std::string to = n > 0 ? std::string(target, static_cast<size_t>(n)) : "?";
            // access follows the link, unlike lstat above, so it fails when the target is missing.
            bool dangling = ::access(path.c_str(), F_OK) != 0;
            return "the lock file " + path + " is a symbolic link to " + to +
                   (dangling ? ", which is not there" : "") +
                   "; the lock must be a plain file: remove the link (rm " + path + ") and start again";
        }
        if (S_ISDIR(st.st_mode))
            return "the lock file " + path + " is a directory; remove it (rmdir " + path + ") and start again";
        if (!S_ISREG(st.st_mode))
            return "the lock file " + path + " is not a plain file; remove it (rm " + path + ") and start again";
        if (error == EACCES || error == EPERM)
            return "the lock file " + path + " may not be opened by this user (" + std::strerror(error) +
                   "); give it back to the user who plays (chown) or remove it";
    }
    return "cannot open the lock file " + path + ": " + std::strerror(error);
}
}  // namespace

std::unique_ptr<DirectoryLock> DirectoryLock::acquire(const std::string& dir, std::string& error, bool* held) {
    if (held) *held = false;
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += kFileName;
    // O_NOFOLLOW makes the open fail on a link, and O_CLOEXEC keeps a program started by exec from
    // inheriting the descriptor and holding the lock on.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A lock file that is only read-only still locks: the lock needs no writing.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = whyNotOpened(path, errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Passing 0 skips the helper's permission branch; its lstat finds the wrong file type by
        // itself.
        error = whyNotOpened(path, 0);
        return nullptr;
    }
    // LOCK_NB fails at once instead of waiting for the holder. A second acquire in the same
    // process is refused too, because flock belongs to each separate open.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (held) *held = errno == EWOULDBLOCK;
        error = errno == EWOULDBLOCK ? "another instance is using it"
                                     : "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<DirectoryLock>(new DirectoryLock(fd));
}

DirectoryLock::~DirectoryLock() { ::close(fd_); }

}  // namespace eng
