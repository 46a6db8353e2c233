/*
 * Builds a node sized to the visible area at init; a later change of that area is not followed.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Runtime.h"

namespace eng {

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> l(new Layer());
    return l->init() ? l : nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Runtime::get().visibleSize());
    return true;
}

}  // namespace eng
