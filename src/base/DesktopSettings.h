#pragma once
// What a desktop player set and expects back at the next start: the music and sound switches and their
// volumes, the window's size, place and full screen, and whether losing the focus pauses the game. One JSON
// file of its own in the data directory ("desktop-settings.json", written atomically); the player record
// and the odds file are not touched. A missing file gives the defaults; a bad one gives them too, is kept
// aside as "desktop-settings.json.bad-<date>-<time>" and logged; a bad value falls back on its own.
// Windowed runs use it; headless runs neither read nor write it (their sessions stay the same everywhere).
#include <string>

#include "engine/desktop/DesktopWindow.h"

struct DesktopSettings {
    static constexpr const char* FILE_NAME = "desktop-settings.json";
    static constexpr int MIN_WINDOW = 320, MAX_WINDOW = 16384;  // pixels

    bool musicOn = true, soundOn = true;
    float musicVolume = 1, soundVolume = 1;  // 0..1
    int windowWidth = 1136, windowHeight = 640;
    int windowX = -1, windowY = -1;  // -1: centred by the system
    bool fullscreen = false;
    bool pauseOnFocusLoss = true;

    bool operator==(const DesktopSettings&) const = default;

    // The file in the data directory (FileUtils' writable path).
    static std::string DefaultPath();
    static DesktopSettings Load(const std::string& path);
    // False (and a log line) when it could not be written; the old file then stays.
    bool Save(const std::string& path) const;
    std::string ToJson() const;

    // The settings of this windowed run, or null (headless). The launch applies the sound part.
    static DesktopSettings* Current();
    static void SetCurrent(const DesktopSettings* settings);  // copied; null: none
    // The switches and volumes to the game's sound, and back from it.
    void ApplyAudio() const;
    void CaptureAudio();
    // The window part to the window's options, and back from the window as it closed.
    void ToWindow(eng::WindowOptions& options) const;
    void FromWindow(const eng::WindowState& state);
};
