#include "weapons/TouchLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "weapons/CannonLayer.h"
#include "weapons/ShotHost.h"

using eng::RefPtr;
using eng::Vec2;

namespace {
constexpr const char* kShootKey = "TouchLayer.Shoot";
}

RefPtr<TouchLayer> TouchLayer::create() {
    RefPtr<TouchLayer> layer(new TouchLayer());
    // If init fails, the caller gets null and the local reference releases the layer.
    return layer->init() ? layer : nullptr;
}

bool TouchLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    aimPoint_ = Vec2(vs.width / 2, 320);
    listener_ = eng::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    // A touch taken away (focus lost, a scene change) is no tap.
    listener_->onTouchCancelled = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t, true); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

bool TouchLayer::isShooting() const { return isScheduled(kShootKey); }

// A keyed timer, not an update: timers run after the scene's update, which opens the fire-rate gate.
void TouchLayer::startShooting() {
    // An interval of 0 calls Shoot every frame.
    schedule([this](float dt) { Shoot(dt); }, 0.0f, kShootKey);
}

void TouchLayer::stopShooting() { unschedule(kShootKey); }

bool TouchLayer::onTouchBegan(eng::Touch* touch) {
    stopShooting();
    touching_ = true;
    tapPending_ = false;
    shotSinceBegan_ = false;
    lockLost_ = false;
    aimPoint_ = touch->getLocation();
    ShotHost* scene = getGameScene();
    CannonLayer* cannon = scene ? scene->getCannonLayer() : nullptr;
    if (cannon && cannon->getIsAutoShootCD() && scene->getFishLayer()) {
        std::vector<Fish*> touched;
        scene->getFishLayer()->getTouchedFishList(aimPoint_, touched);
        lockList_.assign(touched.begin(), touched.end());
        if (!lockList_.empty()) scene->getFishLayer()->attachFocusEffect(lockList_.front().get());
    }
    startShooting();
    return true;
}

void TouchLayer::onTouchMoved(eng::Touch* touch) { aimPoint_ = touch->getLocation(); }

void TouchLayer::onTouchEnded(eng::Touch* touch, bool cancelled) {
    (void)touch;
    touching_ = false;
    // A touch that began and ended before the firing step ran (a click, a tap, a slow frame) still fires
    // once, at the next step, as a press held that long would.
    if (!cancelled && !shotSinceBegan_ && isShooting()) {
        tapPending_ = true;
        return;
    }
    ShotHost* scene = getGameScene();
    CannonLayer* cannon = scene ? scene->getCannonLayer() : nullptr;
    if (!cannon || !cannon->getIsAutoShootCD()) stopShooting();
}

void TouchLayer::Shoot(float dt) {
    (void)dt;
    shotSinceBegan_ = true;
    const bool tap = tapPending_;
    tapPending_ = false;
    ShotHost* scene = getGameScene();
    CannonLayer* cannon = scene ? scene->getCannonLayer() : nullptr;
    // The tap's one step is over: fire no more unless the lock skill keeps the cannon going.
    if (tap && (!cannon || !cannon->getIsAutoShootCD())) stopShooting();
    if (!cannon) return;
    // Special bullets are fired only by a finger (a tap is one).
    if (!touching_ && !tap && cannon->getIsSpecialArmed()) return;
    if (disableShoot_) return;
    if (cannon->getIsAutoShootCD() && !lockList_.empty()) {
        Fish* fish = lockList_.front().get();
        // Once the locked fish is caught or gone the lock holds fire until a touch picks the next target;
        // a pooled fish that swims again later is another fish.
        if (!lockLost_ && fish->IsInWindow() && fish->getCanBeBeaten())
            aimPoint_ = fish->getParent() ? fish->getParent()->convertToWorldSpace(fish->getPosition())
                                          : fish->getPosition();
        else
            lockLost_ = true;
        if (lockLost_ && !touching_) return;
    }
    scene->cannonShootTo(aimPoint_);
}

void TouchLayer::autoStartAutoShoot() {
    lockLost_ = false;
    stopShooting();
    startShooting();
}

void TouchLayer::StopAutoShoot() {
    if (touching_) return;
    stopShooting();
    // The lock skill has ended and its focus mark is already gone: it must not come back on the locked fish.
    lockList_.clear();
    lockLost_ = false;
}
