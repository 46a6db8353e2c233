/*
 * Builds a layer with one child, the coin counter created with 0, and passes pause and time-up
 * calls on to its direct parent when that is a GameScene; under another parent, or none, both do
 * nothing.
 */
#include "scene/PanelLayer.h"

#include "scene/GameScene.h"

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

GameScene* PanelLayer::getGameScene() const { return dynamic_cast<GameScene*>(getParent()); }

void PanelLayer::pause(eng::Ref* sender) {
    (void)sender;
    if (GameScene* scene = getGameScene()) scene->pause();
}

void PanelLayer::scheduleTimeUp(float dt) {
    if (GameScene* scene = getGameScene()) scene->scheduleTimeUp(dt);
}
