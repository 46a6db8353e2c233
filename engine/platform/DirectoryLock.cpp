/*
 * Takes the directory's lock file without waiting and ties the flock to the open descriptor, which
 * the destructor closes to give the lock up; the file itself stays behind.
 */
#include "engine/platform/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

std::unique_ptr<DirectoryLock> DirectoryLock::acquire(const std::string& dir, std::string& error) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // A call interrupted by a signal (EINTR) is tried again; other failures fill `error` from
    // errno before close can change it.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        error = errno == EWOULDBLOCK ? "another instance is using it"
                                     : std::string("cannot lock it: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<DirectoryLock>(new DirectoryLock(fd));
}

DirectoryLock::~DirectoryLock() { ::close(fd_); }

}  // namespace eng
