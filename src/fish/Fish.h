#pragma once
// One live fish: a node carrying the fish picture, its own clock and action runner (so one fish can be
// slowed, hurried or paused alone), the values of its catalogue row, its role and its odds after the level
// rules. Fish are recycled through the spawner's pool, never freed during play.
#include <cstdint>
#include <string>

#include "data/FishData.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace eng {
class Animation;
class PhysicsBody;
class Sprite;
struct BezierConfig;
}  // namespace eng

class FishLayer;
struct WayPointData;

class Fish : public eng::Node {
public:
    // Action tags.
    static constexpr int kTagMove = 1;
    static constexpr int kTagPath = 2;
    static constexpr int kTagHitTint = 3;
    static constexpr int kTagSwim = 5;
    static constexpr int kTagSpecial = 6;
    // Time scale of a fish hurrying off when the sea is cleared.
    static constexpr float kLeaveTimeScale = 20.0f;
    // Where a pooled fish waits.
    static constexpr eng::Vec2 kPoolPosition{-1000.0f, -1000.0f};

    // Used only to fill the pool; null when the node cannot be made.
    static eng::RefPtr<Fish> create(const std::string& frameName, FishLayer* layer, FishType type,
                                    const FishData& data, int extraOdds);
    ~Fish() override;

    // A new identity for a pooled fish: values, odds by level and type, looks, swim animation.
    void ResetFish(const std::string& frameName, FishLayer* layer, FishType type, const FishData& data,
                   int extraOdds);

    virtual eng::Sprite* getFishSprite() { return fishSprite_; }
    virtual int getGroup() { return group_; }
    virtual int getOdds() { return odds_; }
    virtual int getOriginalOdds() { return originalOdds_; }
    virtual float getOnHitSpeed() { return onHitSpeed_; }
    virtual float getSwimAnimationSpeed() { return swimAnimationSpeed_; }
    virtual float getSwimSpeed() { return swimSpeed_; }
    virtual bool getCanBeBeaten() { return canBeBeaten_; }
    virtual void setCanBeBeaten(bool v) { canBeBeaten_ = v; }
    virtual int getSndIdx() { return sndIdx_; }
    virtual bool getOnChainState() { return onChainState_; }
    virtual void setOnChainState(bool v) { onChainState_ = v; }
    virtual FishType getFishType() { return fishType_; }
    virtual void setFishType(FishType v) { fishType_ = v; }
    virtual int getItemNumber() { return itemNumber_; }
    virtual void setItemNumber(int v) { itemNumber_ = v; }
    virtual bool getIsChgToSpecialFish() { return isChgToSpecialFish_; }
    virtual void setIsChgToSpecialFish(bool v) { isChgToSpecialFish_ = v; }
    virtual float getBoundWidth() { return boundWidth_; }
    virtual void setBoundWidth(float v) { boundWidth_ = v; }
    virtual float getBoundHeight() { return boundHeight_; }
    virtual void setBoundHeight(float v) { boundHeight_ = v; }
    virtual bool getDead() { return dead_; }
    virtual void setDead(bool v) { dead_ = v; }
    // The fish's own scale (the picture's), not the node's.
    float getScale() const override { return scale_; }

    // A shot touched the fish: the blue tint and the slower clock, unless the tint already runs.
    void onHit(float unused = 0);
    // onHit from inside a physics step: the tint it starts runs to the end of the step (a fish caught in a step
    // leaves its pairs at once), so a second hit in the same step of the same world has nothing to do.
    void onHitDuringStep(const void* world, uint64_t step) {
        if (hitWorld_ == world && hitStep_ == step) return;
        hitWorld_ = world;
        hitStep_ = step;
        onHit();
    }
    // Own clock to the on-hit speed, only from a time scale of exactly 1.
    void ChgSpeed(float unused = 0);
    // Own clock back to normal (a hurried fish keeps hurrying).
    void RestoreTimeScale(float unused = 0);
    void ChgShaderColor(const eng::Color3B& color, float duration);
    // normal: every catch; false only at the end of the black fish's death.
    void beCaught(bool normal);
    void ChgToBlackFishDead();
    void ChgToSpecialAnimation(float dt);
    void ChgToSwimAnimation();
    void ChgItemSrpite(float dt);
    void moveEnd();
    void RemoveFromFishList();
    bool IsInWindow();
    // IsInWindow asked while the physics steps: nothing in a step moves, shows or hides a fish (a fish caught in
    // a step leaves its pairs at once), so the answer holds for the whole of step `step` of its world.
    // `body` is the fish's own body, at hand where the step meets the fish.
    bool IsInWindowDuringStep(const void* world, uint64_t step, const eng::PhysicsBody* body) {
        return inWindowWorld_ == world && inWindowStep_ == step ? inWindow_ : WorkOutInWindow(world, step, body);
    }
    void DestoryCallback();

    // Sends the fish off at kLeaveTimeScale until its next reset.
    void Hurry();
    bool IsHurrying() const { return baseTimeScale_ != 1.0f; }
    eng::Scheduler* getOwnClock() const { return ownClock_.get(); }
    const eng::Vec2& getDestination() const { return destination_; }

    // Pausing a fish stops its picture's swim and tint too.
    void pause() override;
    void resume() override;

    // --- paths (every one ends in moveEnd) ------------------------------------------------------------
    // Chooses a path by the original odds.
    void Path();
    void PathLinear(bool rightToLeft);
    void PathMegaLinear(bool rightToLeft);
    void PathiTween();
    void PathiTweenCute(bool flag);
    void PathBazier(float length, const eng::Vec2& start, const eng::BezierConfig& config, float delay);
    void PathiBazierRot(float length, const eng::Vec2& start, const eng::Vec2& entry,
                        const eng::BezierConfig& config1, const eng::BezierConfig& config2, float delay);
    void PathBazierWithWayPoint(const std::vector<WayPointData>& wayPoints, int speed, float delay);

    // Timer keys.
    static constexpr const char* kKeyItemCard = "ChgItemSrpite";
    static constexpr const char* kKeySpecial = "ChgToSpecialAnimation";
    static constexpr const char* kKeyRestore = "RestoreTimeScale";

protected:
    Fish() = default;
    bool initFish(const std::string& frameName, FishLayer* layer, FishType type, const FishData& data,
                  int extraOdds);

private:
    bool WorkOutInWindow(const void* world, uint64_t step, const eng::PhysicsBody* body);

    const void* inWindowWorld_ = nullptr;  // the physics world and step the answer below is of
    uint64_t inWindowStep_ = 0;
    bool inWindow_ = false;
    const void* hitWorld_ = nullptr;  // the physics world and step of the last onHitDuringStep
    uint64_t hitStep_ = 0;
    void copyRow(FishLayer* layer, FishType type, const FishData& data, int extraOdds);
    void removeDecorations();
    void runSwimAnimation();
    void playSpecialShow(float spriteScale, bool thenDie);
    void runPath(eng::RefPtr<eng::Action> sequence);

    eng::Sprite* fishSprite_ = nullptr;  // a child
    int group_ = 0;
    int odds_ = 0;
    int originalOdds_ = 0;
    float onHitSpeed_ = 1;
    float swimAnimationSpeed_ = 0.2f;
    float swimSpeed_ = 100;
    float scale_ = 1;
    bool canBeBeaten_ = true;
    int sndIdx_ = 0;
    bool onChainState_ = false;
    FishType fishType_ = FISH_NORMAL;
    int itemNumber_ = 1;
    bool isChgToSpecialFish_ = false;
    float boundWidth_ = 0;
    float boundHeight_ = 0;
    bool dead_ = false;
    FishLayer* layer_ = nullptr;
    eng::Animation* swimAnimation_ = nullptr;  // kept by the animation cache
    eng::RefPtr<eng::Scheduler> ownClock_;
    eng::RefPtr<eng::ActionManager> ownActionRunner_;
    eng::Vec2 destination_;
    float baseTimeScale_ = 1.0f;
};
