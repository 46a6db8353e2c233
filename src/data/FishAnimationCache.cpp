#include "data/FishAnimationCache.h"

#include "engine/base/Log.h"
#include "engine/cache/Animation.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrame.h"
#include "engine/cache/SpriteFrameCache.h"

const FishAnimationCache::FrameList& FishAnimationCache::GetFishFrameList(const std::string& firstFrameName) {
    auto found = frameLists_.find(firstFrameName);
    if (found != frameLists_.end()) return found->second;

    static const FrameList kEmpty;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    eng::SpriteFrame* first = frames->getSpriteFrameByName(firstFrameName);
    if (!first) {
        eng::log("FishAnimationCache: no sprite frame %s", firstFrameName.c_str());
        return kEmpty;
    }
    FrameList list{eng::RefPtr<eng::SpriteFrame>(first)};
    size_t dot = firstFrameName.find('.');
    if (dot != std::string::npos && dot > 0) {
        // The digit just before the first '.' is replaced by 2, 3, ... on a working copy; from 10 on the
        // replacement is two characters long (g_0009.png is followed by g_00010.png), as the sheets name them.
        size_t numberPos = dot - 1;
        std::string working = firstFrameName;
        for (int n = 2; n <= 19; ++n) {
            working = working.substr(0, numberPos) + std::to_string(n) + working.substr(numberPos + 1);
            // The first missing number ends the list: looking past the last frame is not an error.
            eng::SpriteFrame* frame = frames->findSpriteFrame(working);
            if (!frame) break;
            list.emplace_back(frame);
        }
    }
    return frameLists_.emplace(firstFrameName, std::move(list)).first->second;
}

eng::Animation* FishAnimationCache::GetAnimation(const std::string& firstFrameName, float delayPerFrame) {
    eng::AnimationCache* cache = eng::AnimationCache::getInstance();
    if (eng::Animation* known = cache->getAnimation(firstFrameName)) return known;
    const FrameList& list = GetFishFrameList(firstFrameName);
    if (list.empty()) return nullptr;
    eng::RefPtr<eng::Animation> animation = eng::Animation::createWithSpriteFrames(list, delayPerFrame, 1);
    cache->addAnimation(animation.get(), firstFrameName);
    return cache->getAnimation(firstFrameName);
}
