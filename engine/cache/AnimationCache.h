#pragma once
// Animations by name.
#include <string>
#include <unordered_map>

#include "engine/cache/Animation.h"

namespace eng {

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Replaces any animation of that name; the cache holds a reference.
    void addAnimation(Animation* animation, const std::string& name);
    // Null (no log line: callers ask to find out whether to build it).
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations() { animations_.clear(); }
    size_t getAnimationCount() const { return animations_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace eng
