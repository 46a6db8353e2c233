#pragma once
// The small layer that carries the coin counter.
#include "economy/GoldCounterLayer.h"
#include "engine/scene/Layer.h"

class GameScene;

class PanelLayer : public eng::Layer {
public:
    static eng::RefPtr<PanelLayer> create();

    GoldCounterLayer* getGoldCounterLayer() const { return goldCounter_.get(); }
    // Pauses the whole fishing scene; the sender is not used.
    void pause(eng::Ref* sender);
    // Forwards to the scene, which does nothing with it.
    void scheduleTimeUp(float dt);
    int setScheduleNumber(int n) { return n; }

private:
    PanelLayer() = default;
    bool init() override;
    GameScene* getGameScene() const;

    eng::RefPtr<GoldCounterLayer> goldCounter_;
};
