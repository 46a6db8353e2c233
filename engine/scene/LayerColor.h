#pragma once
// A layer filled with one colour (its colour and opacity come from the Color4B), drawn as an untextured quad.
#include "engine/scene/Layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    // Transparent black, visible size.
    static RefPtr<LayerColor> create();
    // Visible size.
    static RefPtr<LayerColor> create(const Color4B& color);
    // Design units.
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    LayerColor() = default;

private:
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Vertex quad_[4];
};

}  // namespace eng
