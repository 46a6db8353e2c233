#pragma once
// Cannons, number plates, bullets, nets, the light-sword beam and rockets. Cannons and plates form
// "image/cannon.plist"; bullets, nets and the effects of EffectArt.h form "image/bullet.plist".
// Every function returns a fresh picture; other generators may call them.
#include "assetgen/Canvas.h"

#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// Cannon pictures "cn_01.png" … "cn_s03.png", pointing up. The game anchors a cannon at (0.5, 0.26) and
// fires from 70 units above that point; the width matches where the number plate sits on it.
// An unknown name gives an empty canvas.
Canvas drawCannon(const std::string& frameName);
// The cannon frame names in the order of their ornament.
const std::vector<std::string>& cannonFrameNames();

// Number plate with the bet multiple shown on a cannon ("no_05.png" shows "5").
Canvas drawNumberPlate(int value);
// The plate values that the cannon table names (5, 10, 20, …, 1000).
const std::vector<int>& numberPlateValues();
// "no_05.png" for 5, "no_1000.png" for 1000.
std::string numberPlateFrameName(int value);

// Bullets, nets, the beam and rockets of "image/bullet.plist", by frame name.
std::vector<std::pair<std::string, Canvas>> weaponFrames();

// A net picture: a round mesh in the given colours (size in pixels).
Canvas drawNet(int size, Rgb rope, Rgb glow);

}  // namespace assetgen
