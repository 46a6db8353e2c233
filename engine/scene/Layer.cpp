#include "engine/scene/Layer.h"

#include "engine/platform/Director.h"

namespace eng {

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> l(new Layer());
    return l->init() ? l : nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace eng
