/*
 * Shows the player's coin count and plays the effects around its changes. setNumber and
 * setNumberWithCycleSprite send coins flying with GoldFlyTo2, raise an amount label with GoldJump
 * and add the amount to gold_ at once, so the count does not wait for the coins to land.
 * showBigWin passes a win to money_big, or queues it while announcementBusy_ answers true;
 * money_big_CallFunc ends it and clears showingBigWin_, which until then turns further big wins
 * away. Jump labels circulate between spareJumpLabels_ and the scene, while each coin is created
 * for one flight and removed at its end.
 */
#include "economy/GoldCounterLayer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "economy/ShowWinValueMgr.h"
#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using eng::RefPtr;
using eng::Vec2;

namespace {

constexpr const char* kScoreFont = "fonts/score_right_top.png";
constexpr int kScoreGlyphWidth = 23;
constexpr int kScoreGlyphHeight = 28;
constexpr const char* kBigWinArmatureFile = "dragon/bonus.xml";
constexpr const char* kBigWinSheet = "dragon/bonus.plist";
constexpr const char* kBigWinArmature = "Bonus_Start2";
constexpr const char* kCoinFrame = "ef_c_0004.png";
constexpr const char* kCoinAnimation = "CoinAnimation";
constexpr float kCoinFrameSeconds = 0.05f;
constexpr float kCounterScale = 0.95f;
// Flying coins, the rising amounts and the coin shower draw in the scene's own order: over the sea and the
// HUD (the counter's layer lies above them) and under every dialog, which an order of their own would cover.
constexpr float kCoinGlobalZ = 0;
constexpr float kJumpLabelGlobalZ = 0;
constexpr float kShowerGlobalZ = 0;
// Timer key of the big win's end when its animation cannot play.
constexpr const char* kBigWinFallbackKey = "GoldCounterLayer.bigWinEnd";
constexpr const char* kWaitingWinsKey = "GoldCounterLayer.waitingWins";

struct BigWinTier {
    Vec2 labelPosition;
    const char* animation;
    float showerSeconds;
    float labelScale;
};

// Gives the look of a tier, or null outside BIGWIN_SMALL to BIGWIN_BIG. The table is indexed by
// tier - 1, so its rows must stay in the order of eBIGWIN_TYPE: tier 2 reads row 1, "mid".
const BigWinTier* bigWinTier(int tier) {
    static const BigWinTier kTiers[] = {
        {Vec2(5, 53), "small", 0.3f, 0.6f},
        {Vec2(5, 48), "mid", 0.6f, 0.6f},
        {Vec2(5, 33), "big", 0.9f, 0.8f},
    };
    if (tier < BIGWIN_SMALL || tier > BIGWIN_BIG) return nullptr;
    return &kTiers[tier - 1];
}

RefPtr<eng::LabelAtlas> makeScoreLabel() {
    return eng::LabelAtlas::create("0", kScoreFont, kScoreGlyphWidth, kScoreGlyphHeight, "0");
}

// Adds in 64 bits and clamps, because signed overflow is undefined: 2147483000 + 1000 gives
// 2147483647.
int addClamped(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace

// Gives null when Layer::init or the counter label fails. Other missing art only reduces what is
// shown: a plain node takes the armature's place in bigWinNode_, while the armature, the amount
// label and the shower may stay null and are tested before use.
RefPtr<GoldCounterLayer> GoldCounterLayer::create(int unused) {
    RefPtr<GoldCounterLayer> layer(new GoldCounterLayer());
    return layer->initWithValue(unused) ? layer : nullptr;
}

GoldCounterLayer::~GoldCounterLayer() {
    // The win display must never show on a layer that is gone.
    if (ShowWinValueMgr::HasInstance()) ShowWinValueMgr::GetInstance()->ForgetLayer(this);
}

bool GoldCounterLayer::initWithValue(int /*unused*/) {
    if (!Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();

    scoreLabel_ = makeScoreLabel();
    if (!scoreLabel_) {
        eng::log("GoldCounterLayer: the counter font %s cannot be used", kScoreFont);
        return false;
    }
    scoreLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    scoreLabel_->setPosition(visible.width / 2 - 215, 15);
    scoreLabel_->setScale(kCounterScale);
    addChild(scoreLabel_);

    gold_ = 100;  // the scene sets the real count right after; the label keeps "0" until then

    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kBigWinArmatureFile, kBigWinSheet);
    RefPtr<eng::Armature> armature = eng::Armature::create(kBigWinArmature);
    if (armature) {
        bigWinArmature_ = armature.get();
        bigWinNode_ = armature;
        armature->getAnimation()->play("bonus");
        listenToBigWinEnd();
    } else {
        eng::log("GoldCounterLayer: no big-win animation %s; big wins show without it", kBigWinArmature);
        bigWinNode_ = eng::Node::create();
    }
    bigWinNode_->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    bigWinNode_->setVisible(false);
    addChild(bigWinNode_);

    bigWinLabel_ = eng::LabelBMFont::create("5,000,000", "fonts/money_text.fnt");
    if (bigWinLabel_) {
        bigWinLabel_->setPosition(0, 49);
        // Over every bone: the amount sits on the announcement's plate.
        int aboveBones = 0;
        if (bigWinArmature_)
            for (const eng::BoneData& bone : bigWinArmature_->getArmatureData()->bones)
                aboveBones = std::max(aboveBones, bone.z + 1);
        bigWinNode_->addChild(bigWinLabel_, aboveBones);
    }

    // The labels are made once and kept outside the scene; GoldJump takes one and
    // GoldJump_CallFunc gives it back. A label that cannot be made leaves the pool smaller.
    spareJumpLabels_.reserve(JUMP_LABEL_COUNT);
    for (int i = 0; i < JUMP_LABEL_COUNT; ++i) {
        RefPtr<eng::LabelAtlas> label = makeScoreLabel();
        if (!label) continue;
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(visible.width - 120, visible.height - 60);
        spareJumpLabels_.push_back(label);
    }

    coinShower_ = eng::ParticleSystem::create("effect/Coin01.plist");
    if (coinShower_) {
        coinShower_->setGlobalZOrder(kShowerGlobalZ);
        coinShower_->stopSystem();
        bigWinNode_->addChild(coinShower_);
    }

    showingBigWin_ = false;
    return true;
}

// The lambda holds a bare this, so the listener must go when the layer leaves the scene: onExit
// removes it and onEnter puts it back under the same key.
void GoldCounterLayer::listenToBigWinEnd() {
    if (!bigWinArmature_) return;
    bigWinArmature_->getAnimation()->addMovementEventListener(
        BIGWIN_LISTENER_KEY, [this](eng::Armature* a, eng::MovementEventType type, const std::string& name) {
            playUIEnd(a, type, name);
        });
}

void GoldCounterLayer::onEnter() {
    Layer::onEnter();
    // A layer that comes back after leaving needs its listener again, or its next big win never ends.
    listenToBigWinEnd();
}

void GoldCounterLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    bigWinNode_->pause();
}

void GoldCounterLayer::onExit() {
    if (bigWinArmature_) bigWinArmature_->getAnimation()->removeMovementEventListener(BIGWIN_LISTENER_KEY);
    Layer::onExit();
}

// Sets the count and its text together, so each later change of the count goes through here. 16
// characters are enough for a 32-bit int: "-2147483648" takes 11 plus the terminating zero.
void GoldCounterLayer::SetPlayerGold(int count) {
    gold_ = count;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    scoreLabel_->setString(text);
}

// Coin and label belong to gains only and are left out while a big win shows; the count changes in
// either case. A cost of -5 with gold_ at 100 just sets 95.
void GoldCounterLayer::setNumber(int amount, const Vec2& position, int /*bet*/, bool /*flag*/) {
    if (amount == 0) return;
    if (amount > 0 && !showingBigWin_) {
        // Three coin sizes by amount: 1.0 up to 39, 1.2 from 40 to 74, 1.5 from 75.
        float scale = 1.2f;
        if (amount > 74)
            scale = 1.5f;
        else if (amount < 40)
            scale = 1.0f;
        GoldFlyTo2(scale, position);
        if (!spareJumpLabels_.empty()) GoldJump(amount);
        lastCatchPosition_ = position;
    }
    SetPlayerGold(addClamped(gold_, amount));
}

// Spends 51 draws for a positive amount: one up front and five for each of ten coins.
// ChanceMgr::CheckFishDead draws from the same lrand48 sequence, so a change in the number of
// draws here shifts the catches that follow. Unlike setNumber, it shows its coins during a big win
// too.
void GoldCounterLayer::setNumberWithCycleSprite(int amount, const Vec2& position, int /*bet*/, bool /*flag*/) {
    if (amount < 1) return;
    lrand48();  // one draw is spent before the walk
    Vec2 point = position;
    // Draw order per coin: x step, x sign, y step, y sign, scale (an even toss adds, an odd one subtracts).
    for (int i = 0; i < 10; ++i) {
        // Each step starts from the previous coin, so the ten coins wander away from the catch
        // instead of ringing it. A remainder of 0 gives a step of 10, a remainder of 9 gives 55.
        float dx = static_cast<float>(lrand48() % 10 * 5 + 10);
        if (lrand48() % 2) dx = -dx;
        float dy = static_cast<float>(lrand48() % 10 * 5 + 10);
        if (lrand48() % 2) dy = -dy;
        point = Vec2(point.x + dx, point.y + dy);
        float scale = static_cast<float>(lrand48() % 8 + 5) * 0.1f;
        GoldFlyTo2(scale, point);
    }
    if (!spareJumpLabels_.empty()) GoldJump(amount);
    SetPlayerGold(addClamped(gold_, amount));
}

// Looks in the shared cache first and builds the animation only on a miss. A missing frame returns
// null with nothing cached, so the next coin tries again.
eng::Animation* GoldCounterLayer::coinAnimation() {
    eng::AnimationCache* cache = eng::AnimationCache::getInstance();
    if (eng::Animation* animation = cache->getAnimation(kCoinAnimation)) return animation;
    std::vector<RefPtr<eng::SpriteFrame>> frames;
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ef_c_000%d.png", i);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name);
        if (!frame) {
            eng::log("GoldCounterLayer: coin frame %s is missing; coins fly without turning", name);
            return nullptr;
        }
        frames.emplace_back(frame);
    }
    RefPtr<eng::Animation> animation = eng::Animation::createWithSpriteFrames(frames, kCoinFrameSeconds);
    cache->addAnimation(animation.get(), kCoinAnimation);
    return animation.get();
}

void GoldCounterLayer::GoldFlyTo2(float scale, const Vec2& start) {
    RefPtr<eng::Sprite> coin = eng::Sprite::createWithSpriteFrameName(kCoinFrame);
    coin->setGlobalZOrder(kCoinGlobalZ);
    coin->setScale(scale);
    if (eng::Animation* animation = coinAnimation()) {
        if (RefPtr<eng::Animate> turn = eng::Animate::create(animation))
            coin->runAction(eng::RepeatForever::create(turn));
    }
    // During a big win the coin sets out from the last catch and its first move carries it to
    // start; otherwise it already stands at start and that move only takes up its half second.
    // Order 100 lifts it over the announcement, which was added with the default order.
    if (showingBigWin_) {
        coin->setPosition(lastCatchPosition_);
        addChild(coin, 100);
    } else {
        coin->setPosition(start);
        addChild(coin);
    }

    const Vec2 label = scoreLabel_->getPosition();
    // The second control point lies halfway to a spot 150 right of and 250 above the counter, then
    // 200 higher, so the coin arcs before it drops in. From (600, 400) to a counter at (425, 15)
    // it is (587.5, 532.5).
    eng::BezierConfig flight;
    flight.controlPoint1 = start;
    flight.controlPoint2 =
        Vec2(start.x + (label.x + 150 - start.x) * 0.5f, start.y + (label.y + 250 - start.y) * 0.5f + 200);
    flight.endPosition = label;
    // The action belongs to the coin, so its callback takes a bare pointer: a RefPtr there would
    // make the coin keep itself alive.
    eng::Node* target = coin.get();
    coin->runAction(eng::Sequence::create({
        eng::EaseBounceOut::create(eng::MoveTo::create(0.5f, start)),
        eng::DelayTime::create(0.1f),
        eng::BezierTo::create(1.0f, flight),
        eng::CallFunc::create([this, target] { GoldFly_CallFunc(target); }),
    }));
}

void GoldCounterLayer::GoldFly_CallFunc(eng::Node* coin) {
    // Leaving the parent may drop the last other reference while the coin's own callback is still
    // running; keep holds the coin until the return.
    RefPtr<eng::Node> keep(coin);
    coin->stopAllActions();
    coin->removeFromParent();
}

// The waiting label is tried first, so amounts that come within its 1.1 seconds of delay add up:
// 30 and then 50 show as ":80". The running sum is 64-bit, as several int amounts together may
// exceed an int.
void GoldCounterLayer::GoldJump(int amount) {
    if (waitingJump_) {
        waitingJumpAmount_ += amount;
        waitingJump_->setString(":" + std::to_string(waitingJumpAmount_));
        return;
    }
    if (spareJumpLabels_.empty()) return;
    RefPtr<eng::LabelAtlas> label = spareJumpLabels_.back();
    spareJumpLabels_.pop_back();
    label->setGlobalZOrder(kJumpLabelGlobalZ);
    label->setString(":" + std::to_string(amount));  // the atlas draws ':' as its eleventh glyph
    waitingJump_ = label.get();
    waitingJumpAmount_ = amount;
    const Vec2 counter = scoreLabel_->getPosition();
    label->setPosition(counter.x - scoreLabel_->getContentSize().width * 0.5f, counter.y);
    // Invisible while it waits, so a joining amount changes the text before it is seen.
    label->setOpacity(0);
    addChild(label);
    eng::Node* target = label.get();
    label->runAction(eng::Sequence::create({
        eng::DelayTime::create(1.1f),
        eng::CallFunc::create([this, target] {
            if (waitingJump_ == target) waitingJump_ = nullptr;
        }),
        eng::Spawn::create({eng::FadeIn::create(1.0f), eng::MoveBy::create(1.0f, Vec2(0, 50))}),
        eng::FadeOut::create(1.0f),
        eng::CallFunc::create([this, target] { GoldJump_CallFunc(target); }),
    }));
}

void GoldCounterLayer::GoldJump_CallFunc(eng::Node* label) {
    if (waitingJump_ == label) waitingJump_ = nullptr;
    RefPtr<eng::LabelAtlas> keep(static_cast<eng::LabelAtlas*>(label));
    label->removeFromParent();
    spareJumpLabels_.push_back(keep);
}

void GoldCounterLayer::showReward(int amount, const Vec2& from) {
    if (amount < 1) return;
    // A small fan of coins, the same every time (no random draw: rewards must not move the sea's dice).
    const Vec2 fan[5] = {{0, 0}, {-40, 20}, {40, 20}, {-20, -30}, {20, -30}};
    for (const Vec2& offset : fan) GoldFlyTo2(1.2f, from + offset);
    GoldJump(amount);
}

void GoldCounterLayer::showBigWin(int amount, int /*ignored*/, int tier) {
    if (amount < 1 || showingBigWin_) return;
    if (!bigWinTier(tier)) {
        eng::log("GoldCounterLayer: unknown big-win tier %d", tier);
        return;
    }
    if (announcementBusy_ && announcementBusy_()) {
        // One after the other: the win plays once the announcement is gone.
        waitingWins_.push_back({amount, tier});
        // One timer serves the whole queue and is removed once playWaitingWins finds the queue
        // empty.
        if (!isScheduled(kWaitingWinsKey)) schedule([this](float) { playWaitingWins(); }, kWaitingWinsKey);
        return;
    }
    showingBigWin_ = true;
    scoreLabel_->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.0f), eng::ScaleTo::create(0.1f, kCounterScale)}));
    money_big(amount, tier);
}

void GoldCounterLayer::playWaitingWins() {
    if ((announcementBusy_ && announcementBusy_()) || showingBigWin_) return;
    if (waitingWins_.empty()) {
        unschedule(kWaitingWinsKey);
        return;
    }
    const WaitingWin win = waitingWins_.front();
    // Copied out and erased before the call, because showBigWin may add to the same vector.
    waitingWins_.erase(waitingWins_.begin());
    showBigWin(win.amount, 0, win.tier);
}

void GoldCounterLayer::money_big(int amount, int tier) {
    const BigWinTier* look = bigWinTier(tier);
    if (!look) {
        eng::log("GoldCounterLayer: unknown big-win tier %d", tier);
        return;
    }
    bigWinNode_->resume();
    bigWinNode_->setVisible(true);

    bool animating = false;
    if (bigWinArmature_) {
        eng::ArmatureAnimation* animation = bigWinArmature_->getAnimation();
        animation->play(look->animation);
        // The name is compared too, so an older movement that is still playing does not pass for
        // this tier's and keep the fallback timer from being set.
        animating = animation->isPlaying() && animation->getCurrentMovementID() == look->animation;
    }
    // Without its animation the win still ends, so that later big wins are not blocked.
    unschedule(kBigWinFallbackKey);
    if (!animating)
        scheduleOnce([this](float) { money_big_CallFunc(); }, BIGWIN_FALLBACK_SECONDS, kBigWinFallbackKey);

    if (bigWinLabel_) {
        bigWinLabel_->setPosition(look->labelPosition);
        bigWinLabel_->setString(FormatWithCommas(amount));
        bigWinLabel_->setScale(0);
        bigWinLabel_->stopAllActions();
        // The steps add up to 2.3 seconds, so the amount has shrunk away just before the 2.4 of
        // BIGWIN_FALLBACK_SECONDS.
        bigWinLabel_->runAction(eng::Sequence::create({
            eng::DelayTime::create(0.2f),
            eng::ScaleTo::create(0.2f, look->labelScale),
            eng::DelayTime::create(1.7f),
            eng::ScaleTo::create(0.2f, 0.0f),
        }));
    }

    if (coinShower_) {
        coinShower_->setPosition(0, 50);
        coinShower_->setDuration(look->showerSeconds);
        coinShower_->resetSystem();
    }
}

// Both ends of a win meet here, the completed animation and the fallback timer. Clearing
// showingBigWin_ lets the next win start, from showBigWin or from the queue.
void GoldCounterLayer::money_big_CallFunc() {
    unschedule(kBigWinFallbackKey);
    if (bigWinLabel_) bigWinLabel_->stopAllActions();
    bigWinNode_->stopAllActions();
    bigWinNode_->setVisible(false);
    bigWinNode_->pause();
    if (coinShower_) coinShower_->stopSystem();
    showingBigWin_ = false;
}

void GoldCounterLayer::playUIEnd(eng::Armature* /*armature*/, eng::MovementEventType type,
                                 const std::string& /*animationName*/) {
    if (type == eng::MovementEventType::COMPLETE) money_big_CallFunc();
}

std::string GoldCounterLayer::FormatWithCommas(long long amount) {
    const bool negative = amount < 0;
    // Through unsigned so that the smallest value keeps its digits.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    // A comma goes in where the count of digits left is a multiple of three: in "1234567" before
    // index 1 (six left) and index 4 (three left). Index 0 is excluded, so "123" gets none.
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}
