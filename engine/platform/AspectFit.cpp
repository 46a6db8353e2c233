/*
 * Scales a design-sized picture into a pixel frame by the smaller of the two axis ratios, then
 * converts points both ways with the offsets and scales that result.
 */
#include "engine/platform/AspectFit.h"

#include <algorithm>
#include <cmath>

namespace eng {

AspectFit AspectFit::compute(Size frame, Size content) {
    AspectFit f;
    f.frame = frame;
    f.content = content;
    const int fw = static_cast<int>(std::lround(std::max(0.0f, frame.width)));
    const int fh = static_cast<int>(std::lround(std::max(0.0f, frame.height)));
    if (fw <= 0 || fh <= 0 || !(content.width > 0) || !(content.height > 0)) {
        f.width = fw;
        f.height = fh;
        return f;
    }
    const double scale =
        std::min(static_cast<double>(fw) / content.width, static_cast<double>(fh) / content.height);
    // A 1920x1080 frame with 1136x640 content gives min(1.690, 1.6875), so 1917x1080 with x = 1
    // and two bar pixels on the right. The lower bound of 1 keeps a sliver from rounding to 0, by
    // which frameToDesign would divide.
    f.width = std::clamp(static_cast<int>(std::lround(content.width * scale)), 1, fw);
    f.height = std::clamp(static_cast<int>(std::lround(content.height * scale)), 1, fh);
    // An odd spare pixel goes to the right and the top.
    f.x = (fw - f.width) / 2;
    f.y = (fh - f.height) / 2;
    return f;
}

Vec2 AspectFit::frameToDesign(float px, float py) const {
    const float fromBottom = frame.height - py;
    return Vec2((px - x) / scaleX(), (fromBottom - y) / scaleY());
}

Vec2 AspectFit::designToFrame(Vec2 design) const {
    return Vec2(x + design.x * scaleX(), frame.height - (y + design.y * scaleY()));
}

}  // namespace eng
