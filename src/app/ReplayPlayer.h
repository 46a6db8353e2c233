#pragma once
// Plays a replay file back: the recorded frame times, touches, keys, control commands and wall clock
// reach the game at their frames (live input is ignored), the activity messages come through a
// ReplayBridge, every recorded state check is compared, and the run ends at the recorded frame count.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "base/GameSettings.h"
#include "engine/input/QueuedInput.h"
#include "engine/platform/ControlChannel.h"
#include "engine/platform/FrameTap.h"

namespace eng {
class FixedClock;
}

class ReplayPlayer : public eng::FrameTap {
public:
    explicit ReplayPlayer(ReplayFile file);
    ~ReplayPlayer() override;

    // Writes the saves the recording began with into `dir` (the run's writable directory).
    bool WriteSaves(const std::string& dir) const;
    const ReplayFile& GetFile() const { return file_; }
    // Installs the player in the Director, the activity bridge and the clock, with the game's own
    // control ops for the recorded commands. Before launching.
    void Attach(const GameSettings& settings, eng::ControlChannel::OpHandler ops = {});
    // After the run: compares the final state with the recorded one. True when every check matched;
    // `report` says how it went.
    bool Finish(uint64_t stateHash, std::string& report);
    bool HasDiverged() const { return !divergence_.empty(); }

    float beginFrame(uint64_t frame, float dt) override;
    void endFrame(uint64_t frames) override;

private:
    void detach();

    ReplayFile file_;
    std::multimap<uint64_t, const ReplayRecord*> byFrame_;
    std::map<uint64_t, std::string> checks_;
    std::shared_ptr<eng::FixedClock> clock_;
    eng::ControlChannel channel_;
    float dt_ = 1.0f / 60;
    std::string divergence_;
    bool attached_ = false;
    bool feeding_ = false;  // the recorded input going in; live input is dropped
};
