/*
 * Keeps animations under names in one shared cache, created at the first getInstance() and dropped
 * by destroyInstance(), after which the next call starts an empty one.
 */
#include "engine/cache/AnimationCache.h"

#include <memory>

#include "engine/base/Log.h"

namespace eng {
namespace {
std::unique_ptr<AnimationCache>& instance() {
    static std::unique_ptr<AnimationCache> p;
    return p;
}
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!instance()) instance().reset(new AnimationCache());
    return instance().get();
}

void AnimationCache::destroyInstance() { instance().reset(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache: null animation for %s", name.c_str());
        return;
    }
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    // The pointer is borrowed: the cache's reference goes when the name is removed or replaced.
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

}  // namespace eng
