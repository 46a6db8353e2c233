/*
 * Fills a rectangle with one colour by submitting a single quad without a texture. The colour goes
 * through the node's colour and opacity, so a cascading parent tints it, and draw() keeps the
 * world-space corners in quad_ between frames and recomputes them only when the visit flags report
 * a change.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/Runtime.h"

namespace eng {

RefPtr<LayerColor> LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size s = Runtime::get().visibleSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    RefPtr<LayerColor> l(new LayerColor());
    return l->initWithColor(color, width, height) ? l : nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init(), which sets the visible size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) {
    const Size& s = getContentSize();
    if (flags & (kFlagTransformDirty | kFlagContentDirty)) {
        const Color4B c(getDisplayedColor(), getDisplayedOpacity());
        const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
        for (int i = 0; i < 4; ++i) {
            Vec2 p = nodeToWorld.apply(corners[i]);
            quad_[i].x = p.x;
            quad_[i].y = p.y;
            quad_[i].color = c;
            quad_[i].u = quad_[i].v = 0;
        }
    }
    // A fully transparent layer submits nothing; the test uses the displayed opacity, so a parent
    // can cause it too.
    if (getDisplayedOpacity() == 0) return;
    TrianglesCommand cmd;
    cmd.texture = nullptr;
    cmd.program = getShaderProgram();
    cmd.uniforms = &getUniforms();
    cmd.blend = blend_;
    cmd.globalZOrder = getGlobalZOrder();
    renderer.addQuad(cmd, quad_);
}

}  // namespace eng
