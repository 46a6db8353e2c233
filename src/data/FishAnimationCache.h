#pragma once
// Swim animations of the fish, keyed by their first frame name ("g_0001.png" -> g_0001..g_0019 as far as
// the sprite-frame cache has them). Lists and animations are built once and never evicted.
#include <map>
#include <string>
#include <vector>

#include "base/Singleton.h"
#include "engine/base/Ref.h"

namespace eng {
class Animation;
class SpriteFrame;
}  // namespace eng

class FishAnimationCache : public Singleton<FishAnimationCache> {
public:
    using FrameList = std::vector<eng::RefPtr<eng::SpriteFrame>>;

    // The frames from firstFrameName on; empty (and a log line) when the first frame is not in the
    // sprite-frame cache. An empty list is not kept, so a sheet loaded later is still found.
    const FrameList& GetFishFrameList(const std::string& firstFrameName);
    // The animation registered in the engine's animation cache under firstFrameName; made from the frame
    // list with delayPerFrame seconds per frame and one loop on the first request. Null when there are no
    // frames. The engine's cache keeps it.
    eng::Animation* GetAnimation(const std::string& firstFrameName, float delayPerFrame);

private:
    std::map<std::string, FrameList> frameLists_;
};
