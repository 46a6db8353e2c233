#include "app/ReplaySession.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "GameVersion.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"

ReplaySession::ReplaySession() = default;

ReplaySession::~ReplaySession() {
    if (replayDir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(replayDir_, ec);
}

bool ReplaySession::Record(const std::string& path, GameSettings& settings,
                           const std::vector<std::string>& gameOptions, int viewWidth, int viewHeight,
                           std::string& error) {
    if (!settings.seed) settings.seed = static_cast<long>(eng::Clock::get().now());
    ReplayFile start;
    start.version = REEFSHOT_VERSION;
    start.seed = *settings.seed;
    start.args = gameOptions;
    start.viewWidth = viewWidth;
    start.viewHeight = viewHeight;
    start.startClock = eng::Clock::get().now();
    recorder_ = std::make_unique<ReplayRecorder>();
    if (recorder_->Start(path, std::move(start), error)) return true;
    recorder_.reset();
    return false;
}

int ReplaySession::Replay(const std::string& path, std::string& error) {
    ReplayFile file;
    if (!ReplayFile::Load(path, file, error)) return 2;
    if (file.version != REEFSHOT_VERSION) {
        error = path + " was recorded by Reefshot " + file.version + "; this is Reefshot " + REEFSHOT_VERSION +
                ", which does not replay it";
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "reefshot-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a directory for the replay's saves";
        return 1;
    }
    replayDir_ = pattern;
    eng::FileUtils::getInstance()->setWritablePath(replayDir_);
    player_ = std::make_unique<ReplayPlayer>(std::move(file));
    if (!player_->WriteSaves(replayDir_)) {
        error = "cannot write the replay's saves into " + replayDir_;
        return 1;
    }
    return 0;
}

const ReplayFile* ReplaySession::GetReplay() const { return player_ ? &player_->GetFile() : nullptr; }

void ReplaySession::Attach(const GameSettings& settings) {
    if (player_) player_->Attach(settings);
    if (recorder_) recorder_->Attach();
}

int ReplaySession::Finish(int rc, uint64_t stateHash) {
    if (recorder_ && !recorder_->Finish(stateHash) && rc == 0) rc = 1;
    if (player_) {
        std::string report;
        bool same = player_->Finish(stateHash, report);
        std::fprintf(stderr, "reefshot: %s\n", report.c_str());
        if (!same && rc == 0) rc = 3;
    }
    return rc;
}
