#pragma once
// The 19 fish kinds, drawn from above pointing up (nose at the top of the picture), left-right symmetric,
// with their swim frames. Frames are named "<prefix>_000N.png", N = 1 …; kinds 0–14 live in
// "image/cute.plist", 15–18 and the golden shark's show frames in "image/cute_big.plist".
#include "assetgen/Canvas.h"

#include <string>
#include <vector>

namespace assetgen {

struct FishKindArt {
    int id;
    const char* prefix;  // frame name prefix, e.g. "g" for "g_0001.png"
    int frames;          // swim frames (4–9)
    const char* sheet;   // "image/cute.plist" or "image/cute_big.plist"
};

// The kinds in id order.
const std::vector<FishKindArt>& fishKinds();

// Frame name of swim frame `frame` (0-based) of a prefix: ("g", 0) -> "g_0001.png".
std::string fishFrameName(const std::string& prefix, int frame);

// Swim frame `frame` (0-based, wraps) of kind 0–18; an invalid kind gives an empty canvas.
Canvas drawFishFrame(int kind, int frame);

// The golden shark's show ("sh_s_0001.png" …), played once at 0.1 s per frame.
int megaShowFrameCount();
Canvas drawMegaShowFrame(int frame);

}  // namespace assetgen
