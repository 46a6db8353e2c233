#include "fish/SeaWindow.h"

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

bool Shows(Fish* fish) {
    if (!fish || !fish->isVisible() || !fish->getFishSprite() || !fish->getFishSprite()->isVisible()) return false;
    eng::PhysicsBody* body = eng::PhysicsBody::of(fish);
    if (!body || !body->isEnabled() || !fish->isRunning()) return false;
    eng::Size size = fish->getFishSprite()->getContentSize();
    return Contains(fish->convertToWorldSpaceAR(eng::Vec2::ZERO), size.width, size.height);
}

}  // namespace SeaWindow
