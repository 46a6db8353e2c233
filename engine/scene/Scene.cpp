/*
 * Builds a scene already sized to the runtime's visible area; the size is read once, in init.
 */
#include "engine/scene/Scene.h"

#include "engine/base/Runtime.h"

namespace eng {

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> s(new Scene());
    return s->init() ? s : nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Runtime::get().visibleSize());
    return true;
}

}  // namespace eng
