#pragma once
// The house style of the game's interface pictures: palette, glossy text, panels, buttons and icons.
// The UI sheets, the bitmap fonts and the armature pictures all draw with these so they match.
#include "assetgen/Canvas.h"

#include <functional>
#include <string>

namespace assetgen::ui {

// Palette: a bright sea blue, warm gold and candy button colours.
inline const Rgb kNavy = {0.04, 0.14, 0.30};
inline const Rgb kBlue = {0.10, 0.45, 0.80};
inline const Rgb kSky = {0.40, 0.80, 1.00};
inline const Rgb kGold = {1.00, 0.78, 0.16};
inline const Rgb kGoldLight = {1.00, 0.96, 0.66};
inline const Rgb kGoldDark = {0.72, 0.42, 0.02};
inline const Rgb kBrown = {0.26, 0.12, 0.02};
inline const Rgb kGreen = {0.26, 0.80, 0.22};
inline const Rgb kOrange = {1.00, 0.58, 0.10};
inline const Rgb kRed = {0.90, 0.22, 0.20};
inline const Rgb kPurple = {0.62, 0.32, 0.90};
inline const Rgb kWhite = {1, 1, 1};

// Text filled with a vertical gradient (top to bottom) over an outline; centred on x, baseline centred on y.
void glossText(Canvas& c, const std::string& text, double x, double y, double size, Rgb top, Rgb bottom,
               Rgb outline, double outlineWidth);
// A canvas just big enough for glossy text.
Canvas textCanvas(const std::string& text, double size, Rgb top, Rgb bottom, Rgb outline, double outlineWidth);

// Common text looks.
Canvas goldText(const std::string& text, double size);    // gold on dark brown, for titles and amounts
Canvas whiteText(const std::string& text, double size);   // white on navy, for captions
Canvas buttonText(const std::string& text, double size);  // white on dark, sits on a coloured button

// A rounded panel: dark outline, a gold (or given) rim and a gradient body. Nine-slice friendly: the
// corners fit in the outer third and edges and middle are plain.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb bodyTop, Rgb bodyBottom,
           Rgb rim, double rimWidth);
// A glossy pill button of the given colour with optional text.
Canvas glossyButton(int w, int h, Rgb base, const std::string& text = "", double textSize = 0);
// A glossy round button with an icon drawn by the callback (centre and radius of the face).
using IconFn = std::function<void(cairo_t*, double cx, double cy, double r)>;
Canvas roundButton(int size, Rgb base, const IconFn& icon);

// Icons, drawn into a circle of radius r at (cx, cy).
void iconGear(cairo_t* cr, double cx, double cy, double r, Rgb color);
void iconBolt(cairo_t* cr, double cx, double cy, double r, Rgb color);
void iconSword(cairo_t* cr, double cx, double cy, double r);
void iconTorpedo(cairo_t* cr, double cx, double cy, double r);
void iconCoin(cairo_t* cr, double cx, double cy, double r);
void iconCoinPile(cairo_t* cr, double cx, double cy, double r);
void iconLock(cairo_t* cr, double cx, double cy, double r, Rgb body);
void iconGift(cairo_t* cr, double cx, double cy, double r);
void iconCrown(cairo_t* cr, double cx, double cy, double r);
void iconStar(cairo_t* cr, double cx, double cy, double r, Rgb color);

}  // namespace assetgen::ui
