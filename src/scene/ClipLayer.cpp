/*
 * Cuts a sprite-shaped hole out of a dark shade and filters touches by that same sprite's bounding
 * box, so the hole seen and the hole touched move together. The layer starts hidden; ShowClip sets
 * the stencil's picture and place before showing it, and Close only hides it, so one instance can
 * be shown again and again. SetLine measures the stencil, so call it after ShowClip.
 */
#include "scene/ClipLayer.h"

#include "base/TouchHit.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"

using eng::RefPtr;

RefPtr<ClipLayer> ClipLayer::create() {
    RefPtr<ClipLayer> layer(new ClipLayer());
    return layer->initLayer() ? layer : nullptr;
}

bool ClipLayer::initLayer() {
    if (!init()) return false;
    SetName("ClipLayer");
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    stencil_ = eng::Sprite::createWithSpriteFrameName("card_1.png");
    clip_ = eng::ClippingNode::create(stencil_.get());
    if (!clip_) return false;
    clip_->setInverted(true);
    clip_->setAlphaThreshold(0);
    shade_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, SHADE_OPACITY), visible.width, visible.height);
    clip_->addChild(shade_.get());
    addChild(clip_.get());
    line_ = eng::LabelTTF::create("", "fonts/Marker Felt.ttf", 28);
    line_->setName("spotlightLine");
    line_->setAnchorPoint(eng::Vec2(1, 0.5f));
    line_->setVisible(false);
    // A child of the layer rather than of clip_, so the inverted stencil can't cut the text; order
    // 1 keeps it above the shade.
    addChild(line_.get(), 1);

    RefPtr<eng::EventListenerTouchOneByOne> listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    // Added once and kept while the layer is hidden, which is why onTouchBegan has to test
    // visibility itself.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    setVisible(false);
    return true;
}

void ClipLayer::placeStencil(const eng::Vec2& position, const eng::Vec2& anchor) {
    stencil_->setScale(STENCIL_SCALE);
    stencil_->setPosition(position);
    stencil_->setAnchorPoint(anchor);
    setVisible(true);
}

void ClipLayer::ShowClip(const eng::Vec2& position, const eng::Vec2& anchor, const std::string& frameName) {
    stencil_->setSpriteFrame(frameName);
    placeStencil(position, anchor);
}

void ClipLayer::ShowClip(const eng::Vec2& position, const eng::Vec2& anchor, eng::SpriteFrame* frame) {
    // A null frame keeps the picture of the previous call; the hole still moves.
    if (frame) stencil_->setSpriteFrame(frame);
    placeStencil(position, anchor);
}

void ClipLayer::Close() { setVisible(false); }

void ClipLayer::SetLine(const std::string& text) {
    line_->setString(text);
    line_->setVisible(!text.empty());
    // Left of the hole (the holes sit at the screen's right edge), level with its middle, clear of the
    // hint hand that points at the card from its left.
    const eng::Rect hole = stencil_->getBoundingBox();
    // The anchor is the label's right middle: a hole starting at x 900 ends the text at 844.
    line_->setPosition(hole.getMinX() - 56, hole.getMidY());
}

// False on every path: the touch is never claimed here, and blocking rests on stopPropagation
// alone.
bool ClipLayer::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    const eng::Rect hole = stencil_->getBoundingBox();
    if (!isVisible()) {
        Close();
        return false;
    }
    // Tested before the hole, so a shown button that overlaps it leaves the spotlight open.
    for (const auto& node : passThrough_) {
        const eng::Size s = node->getContentSize();
        const eng::Rect box = node->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
        if (TouchHit::IsShown(node.get()) && box.containsPoint(touch->getLocation())) return false;
    }
    // The stencil is placed in the clipping node's space.
    if (hole.containsPoint(clip_->convertToNodeSpace(touch->getLocation()))) {
        Close();  // the touch goes on: the element under the hole is pressed too
    } else {
        event->stopPropagation();
    }
    return false;
}
