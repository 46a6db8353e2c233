#pragma once
// The command line's side of recording and replaying: opens the recording (--record) or loads and
// checks a replay (--replay) and gives it a data directory of its own, installs the recorder or the
// player before launch, and closes or compares at the end of the run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "base/GameSettings.h"
#include "engine/platform/ControlChannel.h"

class ReplayPlayer;
class ReplayRecorder;

class ReplaySession {
public:
    ReplaySession();
    // Removes a replay's data directory.
    ~ReplaySession();

    // Opens the recording of a run with `gameOptions`, the command line's options that shape the game. A run
    // without a seed gets one now, so that the recording can name it.
    // `saves`: the names of the game's save files, the only files of the data directory it carries.
    bool Record(const std::string& path, GameSettings& settings, const std::vector<std::string>& gameOptions,
                const std::vector<std::string>& saves, int viewWidth, int viewHeight, std::string& error);
    // Loads a replay and checks it was made by this version; its saves go into a new directory that
    // becomes the writable one (the player's own saves stay as they are), in the temporary folder
    // (TMPDIR, else /tmp), where the folders of replays that were killed are cleared first. 0, or the exit
    // code: 2 for a file that cannot be replayed, 1 when the directory cannot be made.
    int Replay(const std::string& path, std::string& error);
    // The name the replays' directories start with.
    static constexpr const char* kScratchPrefix = "reefshot-replay-saves-";
    // Removes the replay directories in `tmp` that no run holds and that are older than a minute.
    static void ClearStaleScratch(const std::string& tmp);
    // The replay being played, null when none.
    const ReplayFile* GetReplay() const;
    ReplayRecorder* GetRecorder() const { return recorder_.get(); }

    // Installs the recorder or the player. Before launching, with the settings the run uses and the
    // game's own control ops (a replay runs the recorded ones again).
    void Attach(const GameSettings& settings, eng::ControlChannel::OpHandler ops = {});
    // The end of the run, with the state it ended in: the recording is closed, or the replay compared
    // (its report goes to standard error). Returns the exit code: `rc` unless that is 0 and the
    // recording failed (1) or the replay diverged (3).
    int Finish(int rc, uint64_t stateHash);

private:
    std::unique_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<ReplayPlayer> player_;
    std::string replayDir_;
};
