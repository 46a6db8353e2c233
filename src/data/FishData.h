#pragma once
// One row of the fish catalogue, and the role of a live fish.
#include <cstdint>
#include <string>

struct FishData {
    uint16_t id = 0;
    uint16_t odds = 0;  // base pay multiple; decides the band
    uint16_t group = 0;
    uint16_t sndIdx = 0;
    float boundWidth = 0;
    float boundHeight = 0;
    float onHitSpeed = 0;          // time scale of the fish's own clock while it is hit
    float swimSpeed = 0;           // pixels per second
    float swimAnimationSpeed = 0;  // seconds per frame
    float scale = 0;
    std::string frameName;  // first swim frame; also the key of the swim animation
    std::string name;
};

enum FishType {
    FISH_NORMAL = 0,
    FISH_THUNDER_CHAIN = 1,
    FISH_BONUS = 2,
    FISH_MEGA = 3,
    FISH_ITEM = 4,
    FISH_BLACK = 5,
    FISH_THUNDER_DIFFUSION = 6,
};
