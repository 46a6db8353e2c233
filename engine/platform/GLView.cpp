/*
 * Derives the scales, the visible size and the picture's placement from the frame size and the
 * design size. Both setters refuse zero or negative sizes, keeping the old ones, and otherwise
 * rerun the derivation. Point conversion reads the stored results, while drawnIn works out a
 * placement for another pixel size and stores nothing.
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
        scaleY_ = frameSize_.height / designSize_.height;
        scaleX_ = scaleY_;
        // The design width plays no part here: a 1200x600 frame with design height 300 gives scale
        // 2 and a visible size of 600x300.
        visibleSize_ = Size(frameSize_.width / scaleX_, designSize_.height);
        fit_ = AspectFit::compute(frameSize_, visibleSize_);
    } else if (policy_ == ResolutionPolicy::SHOW_ALL) {
        visibleSize_ = designSize_;
        fit_ = AspectFit::compute(frameSize_, designSize_);
        scaleX_ = fit_.scaleX();
        scaleY_ = fit_.scaleY();
    } else {
        // Each axis scales on its own: an 800x600 frame over a 400x200 design gives 2 and 3.
        scaleX_ = frameSize_.width / designSize_.width;
        scaleY_ = frameSize_.height / designSize_.height;
        visibleSize_ = designSize_;
        // Stretched over the whole frame: no bars.
        fit_ = AspectFit::compute(frameSize_, frameSize_);
        fit_.content = designSize_;
    }
}

AspectFit GLView::drawnIn(int pixelWidth, int pixelHeight) const {
    const Size pixels(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    if (policy_ == ResolutionPolicy::SHOW_ALL) return AspectFit::compute(pixels, visibleSize_);
    AspectFit whole = AspectFit::compute(pixels, visibleSize_);
    // Only the rectangle is replaced, so the picture covers the drawable even where its aspect
    // differs.
    whole.x = whole.y = 0;
    whole.width = pixelWidth;
    whole.height = pixelHeight;
    return whole;
}

Vec2 GLView::convertFramePointToDesign(float px, float py) const {
    if (policy_ == ResolutionPolicy::SHOW_ALL) return fit_.frameToDesign(px, py);
    // Subtracting from the frame height turns y upwards: at scale 2 in a 1200x600 frame, (100,
    // 500) becomes (50, 50).
    return Vec2(px / scaleX_, (frameSize_.height - py) / scaleY_);
}

}  // namespace eng
