#pragma once
// The first scene until the location select screen is built: the sea with fish of every kind swimming
// across it, and the game's logo.
#include <vector>

#include "data/FishMgr.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace eng {
class Sprite;
}

class SeaPreviewScene : public eng::Scene {
public:
    static eng::RefPtr<SeaPreviewScene> create();
    bool init() override;
    void update(float dt) override;

    // Seconds between two fish entering the sea.
    static constexpr float kSpawnInterval = 0.9f;
    size_t swimmingFishCount() const { return swimmers_.size(); }

private:
    struct Swimmer {
        eng::Sprite* sprite;  // owned by the scene graph
        eng::Vec2 last;
    };
    void spawnFish();

    FishMgr fishMgr_;
    std::vector<Swimmer> swimmers_;
};
