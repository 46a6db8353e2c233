#pragma once
// One process at a time per directory: an exclusive lock on a file "lock" inside it, held while the
// object lives and dropped by the system when the process ends, however it ends.
#include <memory>
#include <string>

namespace eng {

class DirectoryLock {
public:
    // Null with `error` set when the directory is locked by another process (then `held` is set true) or
    // cannot be locked; for a lock file that cannot be used, `error` says what is wrong and how to mend it.
    static std::unique_ptr<DirectoryLock> acquire(const std::string& dir, std::string& error,
                                                  bool* held = nullptr);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    static constexpr const char* kFileName = "lock";

private:
    explicit DirectoryLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace eng
