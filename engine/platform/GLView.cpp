/*
 * Keeps the scales and the visible size in step with the frame and design sizes. Both setters
 * refuse sizes of zero or less, keeping the old values, so neither hands update() a zero divisor.
 */
#include "engine/platform/GLView.h"

#include "engine/base/Log.h"

namespace eng {

RefPtr<GLView> GLView::create(const std::string& name) {
    RefPtr<GLView> v(new GLView());
    v->name_ = name;
    return v;
}

void GLView::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log("GLView::setFrameSize: bad frame size %gx%g", width, height);
        return;
    }
    frameSize_ = Size(width, height);
    update();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("GLView::setDesignResolutionSize: bad design size %gx%g", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    update();
}

void GLView::update() {
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT) {
        // A 1920x1080 frame with design height 720 gives scale 1.5 and a visible size of 1280x720.
        scaleY_ = frameSize_.height / designSize_.height;
        scaleX_ = scaleY_;
        visibleSize_ = Size(frameSize_.width / scaleX_, designSize_.height);
    } else {
        scaleX_ = frameSize_.width / designSize_.width;
        scaleY_ = frameSize_.height / designSize_.height;
        visibleSize_ = designSize_;
    }
}

Vec2 GLView::convertFramePointToDesign(float px, float py) const {
    // Flips y in pixels before scaling: at scale 1.5 in a 1080 frame, py 270 becomes 540.
    return Vec2(px / scaleX_, (frameSize_.height - py) / scaleY_);
}

}  // namespace eng
