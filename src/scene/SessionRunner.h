#pragma once
// Runs the fishing scene with the autoplay bot on simulated time (a second every 60 frames) for the RTP report
// and the soak: it opens the scene for a chosen level and stake, can hold the level inside a band, lets the bot
// use skills, cards and the store, changes location, and keeps the economy across scenes. Every choice is an
// lrand48 draw, so a seed replays the session.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "scene/AutoPlayer.h"
#include "scene/PlayLedger.h"

namespace eng {
class Clock;
class FixedClock;
}  // namespace eng
class Fish;
class GameScene;

struct SessionOptions {
    bool weapons = false;          // the bot fires the weapon cards it gets
    bool skills = false;           // and starts each skill as soon as it is ready
    bool purchases = false;        // and buys a weapon in the shop and a coin pack now and then
    bool topUp = false;            // a player who cannot pay the next shot buys the starting stake again
    int locationEverySeconds = 0;  // the first change after a quarter of it; 0: one location all session
};

class SessionRunner {
public:
    static constexpr int kFramesPerSecond = 60;

    explicit SessionRunner(const SessionOptions& options);
    ~SessionRunner();
    SessionRunner(const SessionRunner&) = delete;
    SessionRunner& operator=(const SessionRunner&) = delete;

    // A fresh player of `level` holding `coins` (empty stock, fresh odds engine) in the scene of `location`;
    // coins below 0 stand for that many of the level's highest shots.
    // The level never rises above `maxLevel` (0: no limit). False when the scene cannot be made.
    bool Open(int level, int maxLevel, int coins, int location);
    // One frame of 1/60 s: the engine, the bot and its extras, the simulated clock.
    void Frame();

    GameScene* Scene() const;
    long Frames() const { return frames_; }
    // The economy of every scene of this session, the one running included.
    PlayLedger Ledger() const;
    // Catches by fish kind (its name in the fish table), counted as the fish die.
    const std::map<std::string, int64_t>& CatchesByKind() const { return catchesByKind_; }
    int StartCoins() const { return startCoins_; }
    const AutoPlayer& Bot() const { return bot_; }
    int64_t SkillTaps() const { return skillTaps_; }
    int64_t Purchases() const { return purchases_; }
    int64_t LocationChanges() const { return locationChanges_; }
    int64_t TopUps() const { return topUps_; }
    // The player puts the game down: no more touches, purchases or location changes; spawning stops and every
    // fish is sent away, so the sea is empty after some seconds of frames.
    void ClearSea();
    // Spawning again after ClearSea.
    void RefillSea();
    // Every node under the running scene, the scene included.
    static int64_t CountNodes();

private:
    void countCatches();
    void useSkills();
    void purchase();
    void changeLocation();
    void topUp();

    SessionOptions options_;
    std::shared_ptr<eng::Clock> previousClock_;
    std::shared_ptr<eng::FixedClock> clock_;
    eng::RefPtr<GameScene> scene_;
    AutoPlayer bot_;
    PlayLedger closed_;  // of the scenes already left, but the last
    // The scene left last, held until the next change: a win in flight may still land in its ledger as it
    // goes.
    eng::RefPtr<GameScene> left_;
    long frames_ = 0;
    int maxLevel_ = 0;
    int location_ = 1;
    int startCoins_ = 0;
    std::unordered_set<Fish*> dead_;
    std::map<std::string, int64_t> catchesByKind_;
    int64_t skillTaps_ = 0;
    int64_t purchases_ = 0;
    int64_t locationChanges_ = 0;
    bool clearing_ = false;
    int64_t topUps_ = 0;
    int64_t toppedUp_ = 0;  // coins, counted as other credits
};
