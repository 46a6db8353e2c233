#pragma once
// The small layer that carries the coin counter.
#include "economy/GoldCounterLayer.h"
#include "engine/scene/Layer.h"

// What the panel forwards to the scene that holds it; the fishing scene hands itself down.
class PanelOwner {
public:
    virtual void pause() = 0;
    virtual void scheduleTimeUp(float dt) = 0;

protected:
    virtual ~PanelOwner() = default;
};

class PanelLayer : public eng::Layer {
public:
    static eng::RefPtr<PanelLayer> create();

    GoldCounterLayer* getGoldCounterLayer() const { return goldCounter_.get(); }
    // Pauses the whole fishing scene; the sender is not used.
    void pause(eng::Ref* sender);
    // Forwards to the scene, which does nothing with it.
    void scheduleTimeUp(float dt);
    int setScheduleNumber(int n) { return n; }
    // Heard only while the layer is in the scene that handed itself down.
    void setOwner(PanelOwner* owner) { owner_ = owner; }

private:
    PanelLayer() = default;
    bool init() override;
    PanelOwner* getOwner() const { return getParent() ? owner_ : nullptr; }

    eng::RefPtr<GoldCounterLayer> goldCounter_;
    PanelOwner* owner_ = nullptr;
};
