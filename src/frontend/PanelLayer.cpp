/*
 * Builds a layer around one coin counter and passes pause and time-up calls on to its owner;
 * getOwner yields null while the layer has no parent, and then both calls do nothing.
 */
#include "frontend/PanelLayer.h"

eng::RefPtr<PanelLayer> PanelLayer::create() {
    eng::RefPtr<PanelLayer> layer(new PanelLayer());
    return layer->init() ? layer : nullptr;
}

bool PanelLayer::init() {
    if (!eng::Layer::init()) return false;
    goldCounter_ = GoldCounterLayer::create(0);
    if (!goldCounter_) return false;
    addChild(goldCounter_.get());
    return true;
}

void PanelLayer::pause(eng::Ref* sender) {
    (void)sender;
    if (PanelOwner* owner = getOwner()) owner->pause();
}

void PanelLayer::scheduleTimeUp(float dt) {
    if (PanelOwner* owner = getOwner()) owner->scheduleTimeUp(dt);
}
