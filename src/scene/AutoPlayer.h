#pragma once
// A bot that plays the fishing scene through real touches: it picks a fish in the window, holds a finger on
// it for a moment while it swims, lifts the finger, waits, uses a weapon it has in stock from its card, and
// claims the free coins when they are due.
// Its choices are lrand48 draws, so a seeded session plays the same way every time.
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {
class Node;
}
class Fish;
class GameScene;

class AutoPlayer {
public:
    // Call once per frame, after the frame has run.
    void Step();
    // Lifts the finger if it is down (the end of a session).
    void Release();
    // The scene being played, or null.
    static GameScene* CurrentScene();

    int64_t getTouches() const { return touches_; }
    int64_t getFreeCoinTaps() const { return freeCoinTaps_; }
    // Taps on a weapon card with the weapon in stock.
    int64_t getItemTaps() const { return itemTaps_; }
    // "shots 123, catches 45, ..." from the scene's ledger.
    static std::string Summary(const GameScene* scene, double simulatedSeconds, double wallSeconds);

private:
    Fish* pickTarget(GameScene* scene) const;
    // The button that closes the dialog open over the play; null when none is.
    static eng::Node* openDialogClose(GameScene* scene);
    void touch(int phase, const eng::Vec2& at);

    bool holding_ = false;
    int framesLeft_ = 60;  // of the current hold or pause
    eng::RefPtr<Fish> target_;
    eng::Vec2 aim_;
    int64_t touches_ = 0;
    int64_t freeCoinTaps_ = 0;
    int64_t itemTaps_ = 0;
};
