#pragma once
// A long autoplay session with everything in use (skills, weapon cards, shop weapons and the desktop store,
// location changes) that samples, every simulated minute, the engine's live objects and the process's resident
// memory, and checks at the end that the coins balance to the coin.
#include <cstdint>
#include <string>
#include <vector>

struct SoakSample {
    int minute = 0;
    int64_t nodes = 0, bodies = 0, textures = 0, actions = 0;
    int64_t residentKiB = 0;
};

struct SoakResult {
    std::vector<SoakSample> samples;  // minute 0 first
    SoakSample cleared;               // after the sea was cleared at the end
    int64_t startCoins = 0, endCoins = 0, spent = 0, credits = 0, shots = 0;
    int64_t skillTaps = 0, itemTaps = 0, purchases = 0, locationChanges = 0, topUps = 0;
    double wallSeconds = 0;
    bool Balanced() const { return startCoins - spent + credits == endCoins; }
};

class SoakRun {
public:
    // Counts of the running scene and the engine now.
    static SoakSample Sample(int minute);
    // Plays `minutes` simulated minutes; needs a running engine. `log` gets a line per sample (may be null).
    static SoakResult Play(int minutes, void (*log)(const std::string&) = nullptr);
    // The warm-up the flatness checks skip, in minutes.
    static int WarmUpMinutes(int minutes) { return minutes >= 20 ? 10 : 5; }
    // Prints the samples and the verdict; returns the exit code (1 when the coins do not balance or a count
    // keeps growing after warm-up).
    static int Run(int minutes);
    // The peak of the second half of the samples after warm-up stays within `slack` (a fraction) of the peak
    // of those before it (from minute 1).
    static bool Flat(const std::vector<SoakSample>& samples, int warmUp, int64_t SoakSample::*count, double slack);
};
