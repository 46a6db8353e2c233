#pragma once
// The view: frame size in pixels and the design resolution. With the fixed-height policy the visible height
// is always the design height and the visible width follows the frame's aspect ratio; with show-all the
// whole design size is visible at any frame size, centred, with bars of the bar colour beside or above it;
// the origin is 0,0. The desktop window subclasses it; headless runs use it as is.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/platform/AspectFit.h"

namespace eng {

enum class ResolutionPolicy { FIXED_HEIGHT, EXACT_FIT, SHOW_ALL };

class GLView : public Ref {
public:
    static RefPtr<GLView> create(const std::string& name = "");
    const std::string& getName() const { return name_; }

    // Pixels.
    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Design units.
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Pixels per design unit.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // A window point (pixels, y down from the top) in design units (y up); a point on a bar lands
    // outside the visible rectangle.
    Vec2 convertFramePointToDesign(float px, float py) const;
    // Where the picture lies in the frame (pixels) and how frame points map into it.
    const AspectFit& getFit() const { return fit_; }
    // Where the picture is drawn in a drawable of that many pixels (a window's may have more pixels than
    // its frame): centred at its aspect with the show-all policy, over the whole drawable otherwise.
    AspectFit drawnIn(int pixelWidth, int pixelHeight) const;
    // What the bars around a show-all picture are filled with.
    void setBarColor(const Color4F& color) { barColor_ = color; }
    const Color4F& getBarColor() const { return barColor_; }

    // A window backend reports whether it is still open; headless views always are.
    virtual bool isOpen() const { return true; }
    virtual void end() {}
    virtual void swapBuffers() {}

protected:
    GLView() = default;

private:
    void update();

    std::string name_;
    Size frameSize_{kDefaultDesignWidth, kDefaultDesignHeight};
    Size designSize_{kDefaultDesignWidth, kDefaultDesignHeight};
    Size visibleSize_{kDefaultDesignWidth, kDefaultDesignHeight};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    float scaleX_ = 1, scaleY_ = 1;
    AspectFit fit_ = AspectFit::compute(frameSize_, visibleSize_);
    Color4F barColor_{0, 0, 0, 1};
};

}  // namespace eng
