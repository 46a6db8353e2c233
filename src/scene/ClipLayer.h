#pragma once
// The spotlight: darkens the whole screen except a hole in the shape of a picture, to point the player at
// one element of the heads-up display. A touch in the hole closes the spotlight and goes on to the element
// under it; a touch anywhere else is kept from every layer below. Notifier "ClipLayer" (no events).
#include <string>
#include <vector>

#include "base/Notifier.h"
#include "engine/cache/SpriteFrame.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

class ClipLayer : public eng::Layer, public Notifier {
public:
    static constexpr uint8_t SHADE_OPACITY = 150;
    static constexpr float STENCIL_SCALE = 1.3f;

    static eng::RefPtr<ClipLayer> create();

    // Shows the spotlight with a hole of that picture (scale 1.3) at position (layer space).
    void ShowClip(const eng::Vec2& position, const eng::Vec2& anchor, const std::string& frameName);
    void ShowClip(const eng::Vec2& position, const eng::Vec2& anchor, eng::SpriteFrame* frame);
    void Close();
    // One short line beside the hole that says what to do there; empty hides it.
    void SetLine(const std::string& text);
    // Buttons that stay usable under the darkness (a touch on one goes on and the spotlight stays).
    void SetPassThrough(std::vector<eng::RefPtr<eng::Node>> nodes) { passThrough_ = std::move(nodes); }
    eng::LabelTTF* getLine() const { return line_.get(); }

    eng::ClippingNode* getClippingNode() const { return clip_.get(); }
    eng::LayerColor* getShade() const { return shade_.get(); }
    eng::Sprite* getStencil() const { return stencil_.get(); }

private:
    ClipLayer() = default;
    bool initLayer();
    void placeStencil(const eng::Vec2& position, const eng::Vec2& anchor);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    eng::RefPtr<eng::ClippingNode> clip_;
    eng::RefPtr<eng::LayerColor> shade_;
    eng::RefPtr<eng::Sprite> stencil_;
    eng::RefPtr<eng::LabelTTF> line_;
    std::vector<eng::RefPtr<eng::Node>> passThrough_;
};
