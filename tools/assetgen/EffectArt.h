#pragma once
// Effect pictures of play: coins, muzzle flash, special-cannon glow, sparks, rings, thunder, the focus mark
// and bubbles. They live in "image/bullet.plist" (written by WeaponArt.cpp) except the bubble, which is the
// standalone "image/bubble_1.png". Every function returns a fresh picture; other generators may call them.
#include "assetgen/Canvas.h"

#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// Spinning coin, frames 0–3 ("ef_c_0001.png" … "ef_c_0004.png"); frame 3 shows the full face. size in pixels.
Canvas drawCoinFrame(int frame, int size = 40);
// A plain gold coin face with a star, for pictures that show coins (size in pixels).
Canvas drawCoinIcon(int size);
// Muzzle flash "ef_f01.png": a burst rising from the bottom centre (the game anchors it at (0.5, 0)).
Canvas drawMuzzleFlash();
// "ef_s_s_22.png": a four-pointed light flare; "ef_s_s_20.png": a soft round glow.
Canvas drawFlare();
Canvas drawGlow();
// "ef_s_s_27.png": the spark of a light-sword strike.
Canvas drawSpark();
// "ef_s_s_29.png": the golden ring of a bonus fish.
Canvas drawBonusRing();
// "ef_t04_01/03/05.png": electric ring of a thunder fish, variant 0–2.
Canvas drawThunderRing(int variant);
// "ef_t5_01/03.png": a vertical lightning bolt (the game anchors it at its bottom centre), variant 0–1.
Canvas drawThunderBolt(int variant);
// "focus.png": the small lock-on mark (the game shows it at 10 × its size).
Canvas drawFocusMark();
// A soap-bubble picture for particles, size in pixels.
Canvas drawBubble(int size);

// Every effect frame of "image/bullet.plist", by frame name.
std::vector<std::pair<std::string, Canvas>> effectFrames();

}  // namespace assetgen
