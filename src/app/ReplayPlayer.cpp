/*
 * Turns a loaded recording back into a run. Attach sorts the records into three groups: bridge
 * messages go to a ReplayBridge, state checks into a map by frame, and the rest into a multimap
 * that beginFrame feeds to the game. While the player is attached, an input filter lets queued
 * input through only during that feeding. endFrame compares state hashes and ends the Director at
 * the recorded frame count; Finish detaches and makes the last comparisons. Only the first
 * difference found is kept, in divergence_.
 */
#include "app/ReplayPlayer.h"

#include <rapidjson/document.h>

#include <fstream>

#include "app/ReplayBridge.h"
#include "app/StateHash.h"
#include "base/AndroidEventMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/FrameStepper.h"

namespace {
// Control commands whose effect the recording holds already (frames, touches, keys) or that change
// nothing in the game; the others run again.
bool replaysItself(const std::string& line) {
    rapidjson::Document d;
    d.Parse(line.c_str(), line.size());
    // A line that is not a JSON object with a string "op" counts as replaying itself, so
    // beginFrame drops it rather than hand it to the channel.
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("op") || !d["op"].IsString()) return true;
    const std::string op = d["op"].GetString();
    return op == "step" || op == "touch" || op == "key" || op == "stick" || op == "focus" || op == "state" ||
           op == "screenshot" || op == "quit";
}
}  // namespace

ReplayPlayer::ReplayPlayer(ReplayFile file) : file_(std::move(file)) {}

ReplayPlayer::~ReplayPlayer() { detach(); }

bool ReplayPlayer::WriteSaves(const std::string& dir) const {
    for (const auto& [name, bytes] : file_.files) {
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Writing to a stream that failed to open does nothing and leaves it failed, so this one
        // test covers the open as well as the write.
        if (!out) {
            eng::log("replay: cannot write %s/%s", dir.c_str(), name.c_str());
            return false;
        }
    }
    return true;
}

void ReplayPlayer::Attach(const GameSettings& settings, eng::ControlChannel::OpHandler ops) {
    channel_.setOpHandler(std::move(ops));
    ReplayBridge::Messages messages;
    for (const ReplayRecord& r : file_.records) {
        switch (r.kind) {
            case ReplayRecord::Kind::Bridge: messages.emplace(r.frame, std::make_pair(r.type, r.text)); break;
            case ReplayRecord::Kind::Check: checks_[r.frame] = r.text; break;
            case ReplayRecord::Kind::End: break;
            // The map holds pointers into file_.records, so the records must not move once this
            // has run. Records of one frame keep their order of insertion, which is the recorded
            // order, so a touch's start stays ahead of its end.
            default: byFrame_.emplace(r.frame, &r); break;
        }
    }
    auto bridge = std::make_unique<ReplayBridge>(settings, std::move(messages));
    bridge->SetExitHandler([] { eng::Director::getInstance()->end(); });
    AndroidEventMgr::SetBridge(std::move(bridge));
    clock_ = std::make_shared<eng::FixedClock>(file_.startClock);
    eng::Clock::set(clock_);
    eng::Director* director = eng::Director::getInstance();
    eng::FrameStepper::setTap(this);
    // The filter captures this, so it must not outlive the player; the destructor's detach removes
    // it.
    director->setInputFilter([this](const eng::QueuedInput&) { return feeding_; });
    attached_ = true;
    if (file_.frames() == 0) director->end();
}

float ReplayPlayer::beginFrame(uint64_t frame, float) {
    eng::Director* director = eng::Director::getInstance();
    auto range = byFrame_.equal_range(frame);
    // Recorded input passes through the same filter as live input, so without this flag it would
    // be dropped too.
    feeding_ = true;
    for (auto it = range.first; it != range.second; ++it) {
        const ReplayRecord& r = *it->second;
        switch (r.kind) {
            case ReplayRecord::Kind::Dt: dt_ = static_cast<float>(r.number); break;
            case ReplayRecord::Kind::Clock: clock_->setNow(static_cast<int64_t>(r.number)); break;
            case ReplayRecord::Kind::Touch:
                director->queueTouch(r.input.phase, r.input.id, r.input.location.x, r.input.location.y);
                break;
            case ReplayRecord::Kind::Key:
            case ReplayRecord::Kind::Stick:
            case ReplayRecord::Kind::Focus: director->queueInput(r.input); break;
            case ReplayRecord::Kind::Control:
                if (!replaysItself(r.text)) channel_.handleLine(r.text);
                break;
            default: break;
        }
    }
    feeding_ = false;
    // dt_ carries over between frames, since a Dt record marks a change only: with 0.02 recorded
    // at frame 10 and 1/60 at frame 12, frames 10 and 11 both get 0.02.
    return dt_;
}

void ReplayPlayer::endFrame(uint64_t frames) {
    auto it = checks_.find(frames);
    // After a mismatch no later check is hashed, so the report names the earliest check that
    // differed.
    if (it != checks_.end() && divergence_.empty()) {
        std::string now = StateHash::ToHex(StateHash::Compute());
        if (now != it->second) {
            divergence_ = "the replay diverged at frame " + std::to_string(frames) + ": recorded state " +
                          it->second + ", replayed " + now;
            eng::log("%s", divergence_.c_str());
        }
    }
    if (frames >= file_.frames()) eng::Director::getInstance()->end();
}

void ReplayPlayer::detach() {
    if (!attached_) return;
    attached_ = false;
    // A tap that someone else has installed since stays in place.
    if (eng::FrameStepper::getTap() == this) eng::FrameStepper::setTap(nullptr);
    eng::Director::getInstance()->setInputFilter(nullptr);
}

bool ReplayPlayer::Finish(uint64_t stateHash, std::string& report) {
    detach();
    uint64_t ran = eng::Director::getInstance()->getTotalFrames();
    std::string hash = StateHash::ToHex(stateHash);
    // The frame count is compared before the hash because it is part of what StateHash hashes: a
    // run of 599 frames against 600 should be reported as a wrong length, not as an unexplained
    // other state.
    if (divergence_.empty() && ran != file_.frames())
        divergence_ = "the replay ran " + std::to_string(ran) + " frames; the recording ran " +
                      std::to_string(file_.frames());
    if (divergence_.empty() && hash != file_.endHash())
        divergence_ = "the replay ended in state " + hash + "; the recording ended in " + file_.endHash();
    report = divergence_.empty()
                 ? "the replay of " + std::to_string(ran) + " frames ended in the recorded state " + hash
                 : divergence_;
    return divergence_.empty();
}
