#include "fish/SeaWindow.h"

#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"

namespace SeaWindow {

bool Contains(const eng::Vec2& point, float width, float height) {
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    return point.x + width / 2 > 0 && point.x - width / 2 < visible.width && point.y + height / 2 > 0 &&
           point.y - height / 2 < visible.height;
}

namespace {
bool identity(const eng::AffineTransform& t) {
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
}
bool finite(const eng::AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// The fish's anchor point in the world. Under parents that neither move, turn nor scale (the sea's layers),
// the fish's own transform gives it: the same value as through the whole chain, whose products with those
// parents change a finite number at most in the sign of a zero (and Contains cannot tell the zeros apart).
eng::Vec2 anchorInWorld(const Fish* fish) {
    const eng::AffineTransform& own = fish->getNodeToParentTransform();
    bool plain = finite(own);
    for (const eng::Node* p = fish->getParent(); p && plain; p = p->getParent())
        plain = identity(p->getNodeToParentTransform());
    if (plain) return own.apply(eng::Vec2::ZERO + fish->getAnchorPointInPoints());
    return fish->convertToWorldSpaceAR(eng::Vec2::ZERO);
}
}  // namespace

bool Shows(Fish* fish) { return Shows(fish, fish ? eng::PhysicsBody::of(fish) : nullptr); }

bool Shows(Fish* fish, const eng::PhysicsBody* body) {
    if (!fish || !fish->isVisible() || !fish->getFishSprite() || !fish->getFishSprite()->isVisible()) return false;
    if (!body || !body->isEnabled() || !fish->isRunning()) return false;
    eng::Size size = fish->getFishSprite()->getContentSize();
    return Contains(anchorInWorld(fish), size.width, size.height);
}

}  // namespace SeaWindow
