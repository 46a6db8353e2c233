#pragma once
// What the command line asked for: how the game runs and what it starts with.
#include <cstdint>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "base/GameSettings.h"

// How the game runs: picked from the options, run by one switch.
enum class RunMode { Window, Headless, Render, Demo, Control, Autoplay, RtpReport, Soak };

struct RunOptions {
    // Windows and offscreen surfaces start at the game's design size, in pixels.
    static constexpr int kSurfaceWidth = static_cast<int>(AppDelegate::DESIGN_WIDTH);
    static constexpr int kSurfaceHeight = static_cast<int>(AppDelegate::DESIGN_HEIGHT);

    RunMode mode = RunMode::Window;
    bool headless = false, render = false, demo = false, control = false, engineDemo = false, autoplay = false,
         rtpReport = false, soak = false;
    double minutes = 60;
    std::string reportDir = ".";
    long jobs = 0;      // --rtp-report's processes; 0: one per core
    long rtpTask = -1;  // one run of the report, in a process the report started
    long frames = 600;
    bool framesGiven = false;
    std::string scene;  // empty: what the launch opens; "game": the fishing scene
    long location = 0;  // 0: the player's current location
    std::string screenshot, screenshotDir = "demo", dataDir, record, replay;
    bool stateHash = false;
    std::optional<int64_t> clock;                                // --clock: where the wall clock starts
    bool storeGiven = false;                                     // --store said how to answer: no store sheet asks
    int viewWidth = kSurfaceWidth, viewHeight = kSurfaceHeight;  // a replay takes the recorded size
    GameSettings game;
};
