#pragma once
// The four sea backgrounds, seen from above like the fish: one per fishing location.
//   1 "image/Background_001.jpg"  Coral Lagoon: bright shallow reef over golden sand
//   2 "image/Background_002.jpg"  Shipwreck Cove: a sunken ship on a green-grey seabed
//   3 "image/Background_003.jpg"  Kelp Forest: rocky floor with kelp and urchins in blue-green water
//   4 "image/LoginBackup.jpg"     Deep Abyss: dark volcanic rock, glowing lava cracks and vents
// Pictures are wider than the design width (1136 × 640) so that wide screens are covered too.
#include "assetgen/Canvas.h"

#include <string>

namespace assetgen {

constexpr int kBackgroundWidth = 1400;
constexpr int kBackgroundHeight = 640;

// Location number 1–4; anything else gives an empty canvas. width/height default to the game's size
// (smaller values give thumbnails of the same scene, e.g. for previews).
Canvas drawBackground(int location, int width = kBackgroundWidth, int height = kBackgroundHeight);

// The picture path of a location number 1–4 ("" otherwise).
std::string backgroundPath(int location);

}  // namespace assetgen
