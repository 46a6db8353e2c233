#pragma once
// Fits a picture of a fixed aspect into a frame of any size: the largest whole-pixel rectangle of the
// picture's aspect, centred, with bars filling the rest. The same mapping turns a point on the frame (a
// mouse or a finger) into the picture's design units, so what is drawn and what is touched always agree.
// Pure arithmetic: a window, a canvas or a test can use it alike.
#include "engine/base/Types.h"

namespace eng {

struct AspectFit {
    // `frame` in pixels, `content` in design units. A frame or content without area fits as the frame
    // itself (nothing is drawn in a zero-sized window anyway).
    static AspectFit compute(Size frame, Size content);

    Size frame;    // pixels
    Size content;  // design units
    // Where the picture lands, whole pixels, origin at the frame's bottom left (as GL counts).
    int x = 0, y = 0, width = 0, height = 0;

    // Pixels per design unit along each axis (equal but for the rounding to whole pixels).
    float scaleX() const { return content.width > 0 ? width / content.width : 1; }
    float scaleY() const { return content.height > 0 ? height / content.height : 1; }
    // A frame point (pixels, y down from the top) in design units (y up). A point on a bar lands outside
    // (0, 0)-(content).
    Vec2 frameToDesign(float px, float py) const;
    // A design point as a frame point (pixels, y down from the top).
    Vec2 designToFrame(Vec2 design) const;
    // Whether the frame shows bars at all.
    bool hasBars() const { return width < frame.width || height < frame.height; }
};

}  // namespace eng
