/*
 * Takes a run with recording or replay from its setup to its exit code. Record opens a
 * ReplayRecorder with a header built from the settings and the view. Replay loads a file, makes a
 * scratch directory the writable path and has a ReplayPlayer write the recorded saves there.
 * Attach then installs whichever of the two exists, and Finish folds its result into the exit
 * code. The scratch directory is removed with the session.
 */
#include "app/ReplaySession.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "GameVersion.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DirectoryLock.h"

ReplaySession::ReplaySession() = default;

ReplaySession::~ReplaySession() {
    if (replayDir_.empty()) return;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(replayDir_, ec);
}

bool ReplaySession::Record(const std::string& path, GameSettings& settings,
                           const std::vector<std::string>& gameOptions, const std::vector<std::string>& saves,
                           int viewWidth, int viewHeight, std::string& error) {
    // The seed goes back into the caller's settings, so the run can use the very number the header
    // stores.
    if (!settings.seed) settings.seed = static_cast<long>(eng::Clock::get().now());
    ReplayFile start;
    start.version = REEFSHOT_VERSION;
    start.seed = *settings.seed;
    start.args = gameOptions;
    start.viewWidth = viewWidth;
    start.viewHeight = viewHeight;
    start.startClock = eng::Clock::get().now();
    recorder_ = std::make_unique<ReplayRecorder>();
    if (recorder_->Start(path, std::move(start), saves, error)) return true;
    // Without the reset, Attach would install a recorder whose file never opened.
    recorder_.reset();
    return false;
}

int ReplaySession::Replay(const std::string& path, std::string& error) {
    ReplayFile file;
    if (!ReplayFile::Load(path, file, error)) return 2;
    // The version strings must be equal, since another version could turn the same input into
    // another state.
    if (file.version != REEFSHOT_VERSION) {
        error = path + " was recorded by Reefshot " + file.version + "; this is Reefshot " + REEFSHOT_VERSION +
                ", which does not replay it";
        return 2;
    }
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        const char* variable = std::getenv("TMPDIR");
        eng::log("replay: the temporary folder %s cannot be used (%s); the replay's saves go into /tmp",
                 variable ? variable : "", ec.message().c_str());
        std::fprintf(stderr,
                     "reefshot: TMPDIR=%s is not a folder that can be used; the replay's saves go into /tmp\n",
                     variable ? variable : "");
        tmp = "/tmp";
    }
    ClearStaleScratch(tmp.string());
    std::string pattern = (tmp / (std::string(kScratchPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a directory for the replay's saves in " + tmp.string() + ": " + std::strerror(errno);
        return 1;
    }
    // Set as soon as the directory exists, so the destructor removes it even when WriteSaves fails
    // below.
    replayDir_ = pattern;
    eng::FileUtils::getInstance()->setWritablePath(replayDir_);
    player_ = std::make_unique<ReplayPlayer>(std::move(file));
    if (!player_->WriteSaves(replayDir_)) {
        error = "cannot write the replay's saves into " + replayDir_;
        return 1;
    }
    return 0;
}

void ReplaySession::ClearStaleScratch(const std::string& tmp) {
    DIR* d = ::opendir(tmp.c_str());
    if (!d) return;
    const std::string prefix = kScratchPrefix;
    const time_t now = ::time(nullptr);
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string dir = tmp + "/" + name;
        // A folder changed 59 seconds ago is passed over; one changed 60 seconds ago goes on to
        // the lock test.
        struct stat st {};
        // Our own directories only, never through a link; a young one may be a replay just starting.
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            now - st.st_mtime < 60)
            continue;
        std::string why;
        if (eng::DirectoryLock::acquire(dir, why)) stale.push_back(dir);  // no run holds it
    }
    ::closedir(d);
    // Removal waits until the listing is closed, so the folder is not changed while readdir walks
    // it.
    for (const std::string& dir : stale) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        if (!ec) eng::log("replay: cleared %s, left by a replay that did not end", dir.c_str());
    }
}

const ReplayFile* ReplaySession::GetReplay() const { return player_ ? &player_->GetFile() : nullptr; }

void ReplaySession::Attach(const GameSettings& settings, eng::ControlChannel::OpHandler ops) {
    if (player_) player_->Attach(settings, std::move(ops));
    if (recorder_) recorder_->Attach();
}

int ReplaySession::Finish(int rc, uint64_t stateHash) {
    // The recorder's Finish stands before the test of rc so that it runs for a failed run too; the
    // other way round, a run with a nonzero rc would get no end record here.
    if (recorder_ && !recorder_->Finish(stateHash) && rc == 0) rc = 1;
    if (player_) {
        std::string report;
        bool same = player_->Finish(stateHash, report);
        std::fprintf(stderr, "reefshot: %s\n", report.c_str());
        // An earlier exit code wins: with a replay that differs, 0 becomes 3 but 2 stays 2.
        if (!same && rc == 0) rc = 3;
    }
    return rc;
}
