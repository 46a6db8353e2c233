/*
 * Carries one fish from reset to removal. ResetFish gives it a row's values, works out its odds
 * and parks it off screen, so a path method has to follow to bring it into the sea. A path ends in
 * moveEnd and a catch ends in RemoveFromFishList; both hand the fish back to its layer. The node
 * runs the path and the picture runs swim, tint and fade, both on the fish's own clock, so one
 * time scale slows or hurries them together. Action tags let the special show stop the swim and
 * the path without touching the rest.
 */
#include "fish/Fish.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/PersonalAudioEngine.h"
#include "data/FishAnimationCache.h"
#include "data/WayPointData.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/ShaderCache.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "fish/FishHeading.h"
#include "fish/FishLayer.h"
#include "fish/IceTo.h"
#include "fish/SeaWindow.h"
#include "fish/myBezierTo.h"
#include "fish/myiTween.h"

namespace {

// One uniform draw in [0, 1).
float uniformDraw() { return static_cast<float>(lrand48() * (1.0 / 2147483648.0)); }

eng::Size visibleSize() { return eng::Director::getInstance()->getVisibleSize(); }

int playerLevel() { return UserDataMgr::GetInstance()->getLevel(); }

// Both the plain look and the golden or shadow looks come through here, so the last call before
// drawing wins.
void useProgram(eng::Node* node, const char* name) {
    eng::ShaderProgram* program = eng::ShaderCache::getInstance()->getProgram(name);
    node->setShaderProgram(program);
}

// A sequence of the actions that could be made (a missing animation leaves a gap, not a broken path).
eng::RefPtr<eng::Sequence> sequenceOf(const std::vector<eng::RefPtr<eng::FiniteTimeAction>>& actions) {
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> made;
    for (const auto& a : actions)
        if (a) made.push_back(a);
    return eng::Sequence::create(made);
}

// Passes null through untouched, so sequenceOf can still leave the gap out.
template <typename T>
eng::RefPtr<T> tagged(eng::RefPtr<T> action, int tag) {
    if (action) action->setTag(tag);
    return action;
}

}  // namespace

eng::RefPtr<Fish> Fish::create(const std::string& frameName, FishLayer* layer, FishType type, const FishData& data,
                               int extraOdds) {
    // The RefPtr owns the new fish from the start, so a failed initFish lets it go on return.
    eng::RefPtr<Fish> fish(new Fish());
    return fish->initFish(frameName, layer, type, data, extraOdds) ? fish : nullptr;
}

// Takes the runner off the fish's clock, then the clock off the main one, so neither is driven
// once the fish is gone.
Fish::~Fish() {
    if (ownActionRunner_) ownActionRunner_->scheduleOn(nullptr);
    if (ownClock_) ownClock_->scheduleOn(nullptr);
}

bool Fish::initFish(const std::string& frameName, FishLayer* layer, FishType type, const FishData& data,
                    int extraOdds) {
    if (!eng::Node::init()) return false;
    // The fish's own clock, driven by the main one; its actions run on it.
    ownClock_ = eng::Scheduler::create();
    ownClock_->scheduleOn(eng::Director::getInstance()->getScheduler());
    ownActionRunner_ = eng::ActionManager::create();
    ownActionRunner_->scheduleOn(ownClock_.get());
    setScheduler(ownClock_.get());
    setActionManager(ownActionRunner_.get());

    eng::RefPtr<eng::Sprite> sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    // The picture needs the same clock and runner as the node; otherwise its swim and tint would
    // ignore the fish's slowing and hurrying.
    sprite->setScheduler(ownClock_.get());
    sprite->setActionManager(ownActionRunner_.get());
    // A plain pointer: the child list holds the sprite once addChild has run.
    fishSprite_ = sprite.get();
    copyRow(layer, type, data, extraOdds);
    useProgram(fishSprite_, "fish");
    addChild(sprite);
    if (type == FISH_ITEM) schedule([this](float dt) { ChgItemSrpite(dt); }, 2.0f, kKeyItemCard);
    return true;
}

// odds_ takes the extra odds while originalOdds_ keeps the row's own: a row of 20 with 5 extra
// gives 25 and 20. Paths are chosen by the original number, so bonuses and level rules don't
// change how a fish swims. The level multipliers are applied later, in ResetFish only.
void Fish::copyRow(FishLayer* layer, FishType type, const FishData& data, int extraOdds) {
    onChainState_ = false;
    isChgToSpecialFish_ = false;
    fishType_ = type;
    itemNumber_ = 1;
    group_ = data.group;
    layer_ = layer;
    odds_ = extraOdds + data.odds;
    originalOdds_ = data.odds;
    canBeBeaten_ = true;
    onHitSpeed_ = data.onHitSpeed;
    swimAnimationSpeed_ = data.swimAnimationSpeed;
    scale_ = data.scale;
    swimSpeed_ = data.swimSpeed;
    sndIdx_ = data.sndIdx;
    boundWidth_ = data.boundWidth;
    boundHeight_ = data.boundHeight;
    dead_ = false;
}

void Fish::ResetFish(const std::string& frameName, FishLayer* layer, FishType type, const FishData& data,
                     int extraOdds) {
    // A new life starts clean: nothing of the last one keeps running, and no pulse leaves it shrunk.
    stopAllActions();
    fishSprite_->stopAllActions();
    unscheduleAllCallbacks();
    // Must come before copyRow: the decorations to drop are chosen by the old fishType_, which
    // copyRow overwrites.
    removeDecorations();
    if (isPaused()) resume();
    setScale(1.0f);
    setVisible(true);
    baseTimeScale_ = 1.0f;

    copyRow(layer, type, data, extraOdds);
    useProgram(fishSprite_, "fish");

    const int level = playerLevel();
    // Mega and black fish use flat factors instead of the bands below: from level 10 times 3, from
    // level 20 times 15, and black doubles again, so a black fish of 10 at level 20 becomes 300.
    // From level 10 about half the mega fish skip the special show; below it, each gets one.
    if (type == FISH_MEGA || type == FISH_BLACK) {
        long r = lrand48();
        bool skipShow = false;
        if (level >= 10) {
            odds_ *= level >= 20 ? 15 : 3;
            skipShow = r % 2 == 1;
        }
        if (type == FISH_MEGA && !skipShow) {
            // A whole delay of 2, 3 or 4 seconds on the fish's own clock. The flag set below tells
            // beCaught that a timer may be pending.
            float delay = static_cast<float>(lrand48() % 3 + 2);
            scheduleOnce([this](float dt) { ChgToSpecialAnimation(dt); }, delay, kKeySpecial);
            isChgToSpecialFish_ = true;
        }
        if (type == FISH_BLACK) odds_ *= 2;
    } else {
        if (extraOdds > 0) {
            // Fish with extra odds are slower and larger: a speed of 200 drops to 140, while 400
            // gives 280 and is held at 200.
            swimSpeed_ = std::min(swimSpeed_ * 0.7f, 200.0f);
            scale_ *= 1.3f;
        } else if (level >= 10 && odds_ > 20 && lrand48() % 12 == 0) {
            // A golden fish.
            odds_ *= 2;
            scale_ *= 1.5f;
            useProgram(fishSprite_, "fishgold");
        }
        scale_ *= 1.4f;
        // Read after the golden doubling, so gold can move a fish into another band. At level 10,
        // odds of 30 double to 60 and take times 3, giving 180; odds of 40 double to 80 and take
        // only times 2, giving 160.
        const int o = odds_;
        int multiplier = 1;
        if (level >= 30) {
            multiplier = o <= 10 ? 40 : o <= 70 ? 20 : 10;
        } else if (level >= 20) {
            multiplier = o <= 10 ? 20 : o <= 70 ? 8 : 5;
        } else if (level >= 10) {
            multiplier = o <= 10 ? 10 : o <= 70 ? 3 : 2;
        }
        odds_ *= multiplier;
    }

    // Scheduled again for each life, because unscheduleAllCallbacks above removed the card timer.
    if (type == FISH_ITEM) schedule([this](float dt) { ChgItemSrpite(dt); }, 2.0f, kKeyItemCard);
    if (type == FISH_BLACK) useProgram(fishSprite_, "fishshadow");

    // May be null; runSwimAnimation then does nothing and the fish shows the still frame set
    // below.
    swimAnimation_ = FishAnimationCache::GetInstance()->GetAnimation(data.frameName, swimAnimationSpeed_);
    fishSprite_->setSpriteFrame(frameName);
    runSwimAnimation();

    fishSprite_->setScale(scale_, scale_);
    fishSprite_->setOpacity(255);
    fishSprite_->setRotation(0);
    fishSprite_->setColor(eng::Color3B::WHITE);
    fishSprite_->setFlippedX(false);
    fishSprite_->setFlippedY(false);
    // The higher the odds, the lower the z order; a special show lifts the fish to 0.
    setLocalZOrder(-odds_);
    setRotation(0);
    // Undoes a hit's slowdown or a Hurry from the last life; baseTimeScale_ was put back above, so
    // RestoreTimeScale agrees with it.
    ownClock_->setTimeScale(1.0f);
    setPosition(kPoolPosition);
}

void Fish::runSwimAnimation() {
    if (!swimAnimation_) return;
    eng::RefPtr<eng::Animate> animate = eng::Animate::create(swimAnimation_);
    if (!animate) return;
    fishSprite_->runAction(tagged(eng::RepeatForever::create(animate), kTagSwim).get());
}

void Fish::pause() {
    eng::Node::pause();
    fishSprite_->pause();
}

void Fish::resume() {
    eng::Node::resume();
    fishSprite_->resume();
}

void Fish::onHit(float) {
    // The running tint is the guard: further hits change nothing until it ends. Its 0.6 seconds
    // count on the fish's clock, so while that runs at half speed they last 1.2 real seconds.
    if (fishSprite_->getActionByTag(kTagHitTint)) return;
    ChgShaderColor(eng::Color3B(138, 168, 255), 0.6f);
    ChgSpeed();
}

void Fish::ChgSpeed(float) {
    // Any other scale means the fish is already slowed or hurrying. Without the test, a hit would
    // pull a fish leaving at 20 back to its on-hit speed.
    if (ownClock_->getTimeScale() == 1.0f) ownClock_->setTimeScale(onHitSpeed_);
}

void Fish::RestoreTimeScale(float) { ownClock_->setTimeScale(baseTimeScale_); }

// Changing the base as well makes RestoreTimeScale return to the leaving speed rather than to 1.
void Fish::Hurry() {
    baseTimeScale_ = kLeaveTimeScale;
    ownClock_->setTimeScale(kLeaveTimeScale);
}

void Fish::ChgShaderColor(const eng::Color3B& color, float duration) {
    fishSprite_->runAction(tagged(IceTo::create(duration, color, true), kTagHitTint).get());
}

void Fish::beCaught(bool normal) {
    dead_ = true;
    // A paused fish would never play its death or reach the removal at its end.
    if (isPaused()) resume();
    // Ends the path too, so moveEnd can't hand the fish back while it is dying. It has to precede
    // the death actions started below, which it would otherwise stop.
    stopAllActions();
    unschedule(kKeyRestore);
    // A show still waiting would otherwise start during the death and, when done, set the fish
    // swimming again.
    if (isChgToSpecialFish_) unschedule(kKeySpecial);
    // Keeps the fade and the removal delay at one real second, even for a slowed or hurried fish.
    ownClock_->setTimeScale(1.0f);
    // The body is switched off so the dying fish stops taking part in collisions.
    if (eng::PhysicsBody* body = eng::PhysicsBody::of(this)) body->setEnabled(false);

    fishSprite_->stopAllActions();
    if (normal) {
        fishSprite_->setColor(eng::Color3B(168, 198, 255));
        auto pulse =
            eng::Sequence::create({eng::ScaleTo::create(0.13f, 1.02f), eng::ScaleTo::create(0.13f, 0.96f)});
        // Six pulses of 0.26 seconds last 1.56, longer than the one-second wait before removal.
        // The node can therefore be handed back in mid-pulse, which is why ResetFish sets its
        // scale to 1.
        runAction(eng::Repeat::create(pulse, 6).get());
    } else {
        fishSprite_->setColor(eng::Color3B(0, 0, 0));
    }
    fishSprite_->runAction(eng::FadeOut::create(1.0f).get());
    runAction(eng::Sequence::create(
                  {eng::DelayTime::create(1.0f), eng::CallFunc::create([this] { RemoveFromFishList(); })})
                  .get());
    if (sndIdx_ > 0) PersonalAudioEngine::GetInstance()->playSound(sndIdx_, false);
    removeDecorations();
    if (layer_) layer_->setLastCaughtPosition(convertToWorldSpaceAR(eng::Vec2::ZERO));
}

// Loops until no child of that name is left, so duplicates go too. The names depend on fishType_,
// so call it while the type is still the one the decorations were made for.
void Fish::removeDecorations() {
    auto drop = [this](const char* name) {
        while (eng::Node* child = getChildByName(name)) {
            child->stopAllActions();
            removeChild(child, true);
        }
    };
    switch (fishType_) {
        case FISH_BONUS:
            drop("boundFishCycleSprite");
            drop("boundFishLabel");
            break;
        case FISH_ITEM:
            drop("ItemSprite");
            unschedule(kKeyItemCard);
            break;
        case FISH_THUNDER_CHAIN:
        case FISH_THUNDER_DIFFUSION: drop("boundFishCycleSprite"); break;
        default: break;
    }
}

// Holds the fish in place while the show plays, then either kills it or sends it on. If the show's
// animation is missing, sequenceOf drops it and the follow-up runs without a wait. The path is
// stopped for good, not paused, so ChgToSwimAnimation has to build a new one.
void Fish::playSpecialShow(float spriteScale, bool thenDie) {
    fishSprite_->stopActionByTag(kTagSwim);
    PersonalAudioEngine::GetInstance()->playSound(18, false);
    eng::Animation* show = FishAnimationCache::GetInstance()->GetAnimation("sh_s_0001.png", 0.1f);
    eng::RefPtr<eng::FiniteTimeAction> then;
    if (thenDie) {
        then = eng::CallFunc::create([this] { beCaught(false); });
    } else {
        then = eng::CallFunc::create([this] { ChgToSwimAnimation(); });
    }
    eng::RefPtr<eng::FiniteTimeAction> play;
    if (show) play = eng::Animate::create(show);
    fishSprite_->runAction(tagged(sequenceOf({play, then}), kTagSpecial).get());
    setLocalZOrder(0);
    fishSprite_->runAction(eng::ScaleTo::create(0.25f, spriteScale).get());
    stopActionByTag(kTagPath);
    stopActionByTag(kTagMove);
}

void Fish::ChgToSpecialAnimation(float) { playSpecialShow(2.2f, false); }

void Fish::ChgToBlackFishDead() { playSpecialShow(5.0f, true); }

void Fish::ChgToSwimAnimation() {
    fishSprite_->stopActionByTag(kTagSpecial);
    if (!onChainState_) {
        // Covers what is left of the stopped crossing at swim speed: 600 units at speed 100 take 6
        // seconds. The floor of 1 keeps a zero speed from dividing. destination_ is set only by
        // PathMegaLinear, and a fish held on a chain gets no new path here.
        float seconds = getPosition().distance(destination_) / std::max(swimSpeed_, 1.0f);
        auto move = tagged(eng::MoveTo::create(seconds, destination_), kTagMove);
        runPath(sequenceOf({move, eng::CallFunc::create([this] { moveEnd(); })}));
    }
    runSwimAnimation();
}

void Fish::ChgItemSrpite(float) {
    // Steps 1, 2, 3, 1 and so on. The number advances even when there is no card sprite to show
    // it.
    itemNumber_ = itemNumber_ % 3 + 1;
    if (auto* card = dynamic_cast<eng::Sprite*>(getChildByName("ItemSprite")))
        card->setSpriteFrame("card_" + std::to_string(itemNumber_) + ".png");
}

void Fish::moveEnd() {
    // Everything is stopped before the hand-over, so no timer or action of this life goes on while
    // the fish waits for reuse.
    stopAllActions();
    fishSprite_->stopAllActions();
    unscheduleAllCallbacks();
    removeDecorations();
    if (layer_) layer_->RemoveFishData(this);
}

void Fish::RemoveFromFishList() {
    if (layer_) layer_->RemoveFishData(this);
}

bool Fish::IsInWindow() { return SeaWindow::Shows(this); }

bool Fish::WorkOutInWindow(const void* world, uint64_t step, const eng::PhysicsBody* body) {
    // Stored with the answer so that IsInWindowDuringStep can reuse it; another step or another
    // world misses and is worked out afresh.
    inWindowWorld_ = world;
    inWindowStep_ = step;
    inWindow_ = SeaWindow::Shows(this, body);
    return inWindow_;
}

void Fish::DestoryCallback() {
    // Leaving the parent may drop the last reference; this one keeps the fish alive until the
    // function returns.
    eng::RefPtr<Fish> keep(this);
    removeFromParent();
    unscheduleAllCallbacks();
    stopAllActions();
    if (ownActionRunner_) ownActionRunner_->scheduleOn(nullptr);
    if (ownClock_) ownClock_->scheduleOn(nullptr);
}

// --- paths -------------------------------------------------------------------------------------------

void Fish::runPath(eng::RefPtr<eng::Action> sequence) {
    // With nothing to run the fish stays where it is, and moveEnd is not called.
    if (!sequence) return;
    // The tag goes on the whole sequence, so stopping it also cancels the closing moveEnd.
    sequence->setTag(kTagPath);
    runAction(sequence.get());
}

void Fish::Path() {
    // Odds of 70 or more go straight, one in three from right to left. From 5 to 69, two in three
    // follow the curve of PathiTween. Below 5, two in three wander by PathiTweenCute. The
    // remaining straight crossings run right to left one time in five.
    const int o = originalOdds_;
    if (o >= 70) {
        PathLinear(lrand48() % 3 == 0);
    } else if (o >= 5) {
        if (lrand48() % 3 == 0) {
            PathLinear(lrand48() % 5 == 0);
        } else {
            PathiTween();
        }
    } else {
        if (lrand48() % 3 != 0) {
            PathiTweenCute(true);
        } else {
            PathLinear(lrand48() % 5 == 0);
        }
    }
}

namespace {
// The straight crossing's two ends; flipped fish swim left to right.
void linearEnds(bool rightToLeft, eng::Vec2& start, eng::Vec2& end) {
    eng::Size size = visibleSize();
    // Both ends lie a fifth of the width outside the view: at width 1000 the fish goes between
    // 1200 and -200, so it appears and leaves out of sight.
    float d = 0.2f * size.width;
    start = eng::Vec2(size.width + d, size.height * uniformDraw());
    // A low start is mirrored to a high end, which keeps the fish from crossing along the bottom:
    // at height 640, a start at 100 ends at 540.
    float endY = start.y < 200 ? size.height - start.y : size.height * uniformDraw();
    end = eng::Vec2(-d, endY);
    if (!rightToLeft) std::swap(start.x, end.x);
}
}  // namespace

void Fish::PathLinear(bool rightToLeft) {
    eng::Vec2 start, end;
    linearEnds(rightToLeft, start, end);
    fishSprite_->setFlippedX(!rightToLeft);
    setPosition(start);
    setRotation(FishHeading(start, end));
    float seconds = start.distance(end) / swimSpeed_;
    auto move = tagged(eng::MoveTo::create(seconds, end), kTagMove);
    runPath(sequenceOf({move, eng::CallFunc::create([this] { moveEnd(); })}));
}

void Fish::PathMegaLinear(bool rightToLeft) {
    eng::Vec2 start, end;
    linearEnds(rightToLeft, start, end);
    fishSprite_->setFlippedX(!rightToLeft);
    // Remembered because a special show stops this path, and ChgToSwimAnimation needs the end
    // point to finish the crossing.
    destination_ = end;
    setPosition(start);
    setRotation(FishHeading(start, end));
    float seconds = start.distance(end) / swimSpeed_;
    runPath(sequenceOf({eng::MoveTo::create(seconds, end), eng::CallFunc::create([this] { moveEnd(); })}));
}

void Fish::PathiTween() {
    eng::Size size = visibleSize();
    const float w = size.width, h = size.height;
    float c = 0.3f * w;
    eng::Vec2 a(w + c, std::max(h * uniformDraw(), 30.0f));
    eng::Vec2 d(-c, std::max(h * uniformDraw(), 30.0f));
    // The two middle points are held at 250 or higher and the ends at 30 or higher, so the curve's
    // way points stay off the bottom.
    eng::Vec2 b(2 * w / 3, std::max(h * uniformDraw(), 250.0f));
    eng::Vec2 cc(w / 3, std::max(h * uniformDraw(), 250.0f));
    float t1 = a.distance(b) / swimSpeed_, t2 = b.distance(cc) / swimSpeed_, t3 = cc.distance(d) / swimSpeed_;
    // The first leg counts twice, and the extra time falls to the last leg. With legs of 2 seconds
    // each the total is 8: b comes at 0.25, cc at 0.5 and d at 0.99, so the last leg gets almost 4
    // seconds.
    float total = 2 * t1 + t2 + t3;
    std::vector<WayPointSt> points = {{a, 0},     {a, 1}, {b, t1 / total}, {cc, (t1 + t2) / total},
                                      {d, 0.99f}, {d, 1}};
    setPosition(a);
    setRotation(-90);
    auto tween = tagged(myiTween::create(total, points), kTagMove);
    runPath(sequenceOf({tween, eng::CallFunc::create([this] { moveEnd(); })}));
}

void Fish::PathiTweenCute(bool) {
    eng::Size size = visibleSize();
    const float w = size.width, h = size.height;
    float c = 0.3f * w, low = 0.1f * h, high = 0.9f * h;
    lrand48();
    eng::Vec2 start(w + c, low + high * uniformDraw());
    eng::Vec2 end(-c, low + high * uniformDraw());
    // From 0 to 5 legs. With 0 the loop adds nothing and the fish goes directly to moveEnd.
    int n = static_cast<int>(lrand48() % 6);
    // A point the legs replace; drawn all the same so the sequence of draws stays as it always was.
    eng::Vec2 unused(w * uniformDraw(), low + high * uniformDraw());
    (void)unused;
    setPosition(start);
    eng::Vec2 current = start;
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> legs;
    for (int i = 0; i < n; ++i) {
        // Legs step evenly leftwards and the last one leads outside: at width 1000 with 3 legs, x
        // runs 667, 333, -300.
        eng::Vec2 next = i == n - 1 ? end : eng::Vec2(w * (n - i - 1) / n, low + (high - low) * uniformDraw());
        legs.push_back(eng::RotateTo::create(0.1f * uniformDraw(), FishHeading(current, next)));
        // Time depends on the number of legs, not on swimSpeed_: 3 legs take 3 to 5 seconds each,
        // 5 legs 1 to 3.
        legs.push_back(tagged(eng::MoveTo::create((6 - n) + 2 * uniformDraw(), next), kTagMove));
        current = next;
    }
    legs.push_back(eng::CallFunc::create([this] { moveEnd(); }));
    runPath(sequenceOf(legs));
}

void Fish::PathBazier(float length, const eng::Vec2& start, const eng::BezierConfig& config, float delay) {
    setPosition(start);
    // A curve ending to the right of its start, or level with it, gets the flipped picture.
    fishSprite_->setFlippedX(!(start.x > config.endPosition.x));
    setRotation(-90);
    auto curve = tagged(myBezierTo::create(length / swimSpeed_, config), kTagMove);
    runPath(sequenceOf({eng::DelayTime::create(delay), curve, eng::CallFunc::create([this] { moveEnd(); })}));
}

void Fish::PathiBazierRot(float length, const eng::Vec2& start, const eng::Vec2& entry,
                          const eng::BezierConfig& config1, const eng::BezierConfig& config2, float delay) {
    setPosition(start);
    setRotation(-90);
    // Hidden until the delay is over, when the Show step reveals it. ResetFish makes the fish
    // visible again should the path be cut short before that.
    setVisible(false);
    // These curves use a fixed pace in place of swimSpeed_, and the second takes half as long
    // again. With odds of 80 and a length of 600, they last 3 and 4.5 seconds.
    float s = originalOdds_ > 70 ? 200.0f : 300.0f;
    runPath(sequenceOf({eng::DelayTime::create(delay), eng::Show::create(),
                        tagged(eng::MoveTo::create(0.3f, entry), kTagMove),
                        myBezierTo::create(length / s, config1), myBezierTo::create(1.5f * length / s, config2),
                        eng::CallFunc::create([this] { moveEnd(); })}));
}

void Fish::PathBazierWithWayPoint(const std::vector<WayPointData>& wayPoints, int speed, float delay) {
    // An empty list leaves the fish without a path, so no moveEnd follows.
    if (wayPoints.empty()) {
        eng::log("Error in PathBazierWithWayPoint() waypoints size <=0 ");
        return;
    }
    setPosition(wayPoints[0].endPoint);
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> steps{eng::DelayTime::create(delay)};
    // At least 1, so a zero or negative speed can't spoil the division below.
    const float pace = static_cast<float>(std::max(speed, 1));
    for (size_t k = 1; k < wayPoints.size(); ++k) {
        const WayPointData& p = wayPoints[k];
        // Timed by the straight distance between way points: 300 units at pace 100 take 3 seconds,
        // and a strongly bent curve is swum faster than the pace given. The first way point
        // supplies only the start; its control points are not used.
        float seconds = p.endPoint.distance(wayPoints[k - 1].endPoint) / pace;
        steps.push_back(myBezierTo::create(seconds, {p.endPoint, p.firstControlPoint, p.secondControlPoint}));
    }
    steps.push_back(eng::CallFunc::create([this] { moveEnd(); }));
    setRotation(-90);
    runPath(sequenceOf(steps));
}
