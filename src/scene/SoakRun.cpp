/*
 * Plays the fishing scene unattended on simulated time, takes one sample of engine counts and
 * resident memory per simulated minute, and turns them into a pass or fail exit code. Run calls
 * Play, which drives a SessionRunner frame by frame and collects the samples, then hands them to
 * Flat once for each count. After the last minute Play empties the sea and takes one more sample,
 * kept apart from the series. The coin check compares the session's ledger with the gold the
 * player really holds.
 */
#include "scene/SoakRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "economy/UserDataMgr.h"
#include "engine/action/ActionManager.h"
#include "engine/cache/TextureCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Director.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "scene/SessionRunner.h"

namespace {
// Passed to Open as a negative number, which makes it a count of the level's highest shots and not
// a sum of coins.
constexpr int kStakeShots = 3000;
// Changes at 0.5, 2.5, 4.5 ... minutes: no sample meets a fresh scene, and all four seas are open by 4.5.
constexpr int kLocationEverySeconds = 120;
// Simulated seconds: 40 * 60 = 2400 more frames after the last sampled minute.
constexpr int kClearSeconds = 40;  // long enough for every fish to leave

// The first two fields of statm are the total and the resident size in pages, so the second is
// scaled by the page size: 5000 pages of 4096 bytes give 5000 * 4 = 20000 KiB. Gives 0 when the
// file cannot be read.
int64_t residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void printSample(const SoakSample& s, void (*log)(const std::string&)) {
    if (!log) return;
    char line[160];
    std::snprintf(line, sizeof line,
                  "soak: minute %3d  nodes %6lld  bodies %4lld  textures %4lld  actions %5lld  "
                  "resident %7lld KiB",
                  s.minute, static_cast<long long>(s.nodes), static_cast<long long>(s.bodies),
                  static_cast<long long>(s.textures), static_cast<long long>(s.actions),
                  static_cast<long long>(s.residentKiB));
    log(line);
}

// Samples go to stderr and the verdict of Run to stdout, so the two can be redirected separately.
void toStderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
}  // namespace

// Only reads state, so it can be called between any two frames. Bodies stay 0 when the running
// scene is not a GameScene or has no physics world.
SoakSample SoakRun::Sample(int minute) {
    SoakSample s;
    s.minute = minute;
    s.nodes = SessionRunner::CountNodes();
    eng::Director* director = eng::Director::getInstance();
    auto* game = dynamic_cast<GameScene*>(director->getRunningScene());
    if (game && game->getPhysicsWorld()) s.bodies = static_cast<int64_t>(game->getPhysicsWorld()->getBodyCount());
    s.textures = static_cast<int64_t>(eng::TextureCache::getInstance()->getTextureCount());
    // The director's shared manager is counted once here. The loop below then adds only managers
    // that differ from it, otherwise a fish on the shared one would count all its actions again.
    s.actions = static_cast<int64_t>(director->getActionManager()->getNumberOfRunningActions());
    // Each fish runs its actions on its own runner.
    if (game && game->getFishLayer())
        for (Fish* fish : game->getFishLayer()->getFishes())
            if (fish->getActionManager() != director->getActionManager())
                s.actions += static_cast<int64_t>(fish->getActionManager()->getNumberOfRunningActions());
    s.residentKiB = residentKiB();
    return s;
}

// Samples are taken between frames: minute 0 right after Open, then one after every 3600 frames,
// so the sample of minute m sits at index m.
SoakResult SoakRun::Play(int minutes, void (*log)(const std::string&)) {
    SoakResult r;
    const auto start = std::chrono::steady_clock::now();
    SessionOptions options;
    options.weapons = options.skills = options.purchases = options.topUp = true;
    options.locationEverySeconds = kLocationEverySeconds;
    SessionRunner session(options);
    // Level 15 with no level limit, at location 1.
    if (!session.Open(15, 0, -kStakeShots, 1)) return r;
    r.startCoins = session.StartCoins();
    r.samples.push_back(Sample(0));
    printSample(r.samples.back(), log);
    const long perMinute = 60L * SessionRunner::kFramesPerSecond;
    for (int minute = 1; minute <= minutes; ++minute) {
        for (long f = 0; f < perMinute; ++f) session.Frame();
        r.samples.push_back(Sample(minute));
        printSample(r.samples.back(), log);
    }
    // The sea cleared: what is left is the scene itself.
    session.ClearSea();
    // Frames must go on after ClearSea, since the fish need time to swim out.
    for (long f = 0; f < kClearSeconds * SessionRunner::kFramesPerSecond; ++f) session.Frame();
    // Stored outside the series, so the emptied sea cannot affect the peaks that Flat compares.
    r.cleared = Sample(minutes);
    // The ledger and the player's gold are read with no frame between them. A frame in between
    // could move coins and upset the balance.
    const PlayLedger l = session.Ledger();
    r.endCoins = UserDataMgr::GetInstance()->getGold();
    r.spent = l.spent;
    r.credits = l.credits();
    r.shots = l.shots;
    r.skillTaps = session.SkillTaps();
    r.itemTaps = session.Bot().getItemTaps();
    r.purchases = session.Purchases();
    r.locationChanges = session.LocationChanges();
    r.topUps = session.TopUps();
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

// With 30 minutes and a warm-up of 10, 21 samples count, so the split falls at 10 + 10 = 20: the
// peak of minutes 20 to 30 is held against that of minutes 1 to 19.
bool SoakRun::Flat(const std::vector<SoakSample>& samples, int warmUp, int64_t SoakSample::*count, double slack) {
    // The sea's own swings (waves, formations) reach their peaks early; growth shows as peaks that keep rising.
    size_t after = 0;
    for (const SoakSample& s : samples)
        if (s.minute >= warmUp) ++after;
    // One sample cannot be split into halves, so a run of 5 minutes or less passes here.
    if (after < 2) return true;
    // A number of samples is added to a minute, which works because there is exactly one sample
    // per minute.
    const int split = warmUp + static_cast<int>(after / 2);
    int64_t first = 0, second = 0;
    for (const SoakSample& s : samples) {
        // Minute 0 was taken before Play ran a frame.
        if (s.minute < 1) continue;
        int64_t& peak = s.minute < split ? first : second;
        peak = std::max(peak, s.*count);
    }
    // The fixed 2 lets small counts wobble even without slack. A first peak of 400 with slack 0.25
    // allows 502; 120 with slack 0 allows 122.
    return static_cast<double>(second) <= static_cast<double>(first) * (1 + slack) + 2;
}

int SoakRun::Run(int minutes) {
    const SoakResult r = Play(minutes, toStderr);
    const int warmUp = WarmUpMinutes(minutes);
    // Nodes, bodies and actions swing with the fish on screen and get a quarter of slack. Textures
    // get none beyond the fixed allowance in Flat, and memory gets a tenth.
    const bool nodes = Flat(r.samples, warmUp, &SoakSample::nodes, 0.25);
    const bool bodies = Flat(r.samples, warmUp, &SoakSample::bodies, 0.25);
    const bool textures = Flat(r.samples, warmUp, &SoakSample::textures, 0);
    const bool actions = Flat(r.samples, warmUp, &SoakSample::actions, 0.25);
    const bool memory = Flat(r.samples, warmUp, &SoakSample::residentKiB, 0.10);
    // The highest of the per-minute samples; the cleared one is not among them and is printed as
    // the final value.
    int64_t peak = 0;
    for (const SoakSample& s : r.samples) peak = std::max(peak, s.residentKiB);
    const SoakSample& first = r.samples.front();
    const SoakSample& last = r.samples.back();
    // 30 minutes in 60 s of wall time print as 30.0 x. The wall time also covers opening the scene
    // and clearing the sea.
    std::printf("soak: %d simulated minutes in %.1f s of wall time: %.1f x real time\n", minutes, r.wallSeconds,
                r.wallSeconds > 0 ? minutes * 60 / r.wallSeconds : 0.0);
    std::printf(
        "soak: %lld shots, %lld skill taps, %lld weapon cards used, %lld purchases, %lld location changes, %lld "
        "stakes bought when broke\n",
        static_cast<long long>(r.shots), static_cast<long long>(r.skillTaps), static_cast<long long>(r.itemTaps),
        static_cast<long long>(r.purchases), static_cast<long long>(r.locationChanges),
        static_cast<long long>(r.topUps));
    std::printf(
        "soak: counts at minute 0 / %d / sea cleared: nodes %lld / %lld / %lld, bodies %lld / %lld / %lld, "
        "textures %lld / %lld / %lld, actions %lld / %lld / %lld\n",
        minutes, static_cast<long long>(first.nodes), static_cast<long long>(last.nodes),
        static_cast<long long>(r.cleared.nodes), static_cast<long long>(first.bodies),
        static_cast<long long>(last.bodies), static_cast<long long>(r.cleared.bodies),
        static_cast<long long>(first.textures), static_cast<long long>(last.textures),
        static_cast<long long>(r.cleared.textures), static_cast<long long>(first.actions),
        static_cast<long long>(last.actions), static_cast<long long>(r.cleared.actions));
    std::printf("soak: resident memory peak %lld KiB, final %lld KiB\n", static_cast<long long>(peak),
                static_cast<long long>(r.cleared.residentKiB));
    // Stakes bought when broke are part of the credits, so they do not disturb the balance.
    std::printf("soak: coins %lld - %lld spent + %lld credited = %lld; the player holds %lld: %s\n",
                static_cast<long long>(r.startCoins), static_cast<long long>(r.spent),
                static_cast<long long>(r.credits), static_cast<long long>(r.startCoins - r.spent + r.credits),
                static_cast<long long>(r.endCoins), r.Balanced() ? "balanced" : "NOT BALANCED");
    std::printf("soak: after warm-up (minute %d) flat: nodes %s, bodies %s, textures %s, actions %s, memory %s\n",
                warmUp, nodes ? "yes" : "NO", bodies ? "yes" : "NO", textures ? "yes" : "NO",
                actions ? "yes" : "NO", memory ? "yes" : "NO");
    // A session that catches nothing (no art found, no scene) proves nothing.
    const bool played = r.shots > 0 && r.credits > 0 && last.textures > 0;
    if (!played) std::printf("soak: nothing was caught: is the game's art built?\n");
    return played && r.Balanced() && nodes && bodies && textures && actions && memory ? 0 : 1;
}
