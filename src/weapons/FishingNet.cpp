#include "weapons/FishingNet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "engine/action/Actions.h"
#include "fish/Fish.h"
#include "weapons/BaseBullet.h"
#include "weapons/ShotHost.h"
#include "weapons/Weapon.h"

using eng::RefPtr;
using eng::Vec2;

namespace {

// A net's life as one action: it grows to 1.3 in 0.1 s, holds for 0.05 s, shrinks back to 1 in 0.1 s,
// settles its catch, waits 0.1 s, fades out in 0.3 s and ends. It steps exactly as the sequence of those
// seven actions would (the same step times, values and calls, in the same order), without making, stepping
// and freeing seven actions for every one of the hundreds of nets a minute.
class NetLife : public eng::ActionInterval {
public:
    static RefPtr<NetLife> create(FishingNet* net) {
        RefPtr<NetLife> life(new NetLife());
        life->net_ = net;
        double total = 0;
        for (int i = 0; i < kSteps; ++i) {
            total += kSeconds[i];
            life->ends_[i] = total;
        }
        life->initWithDuration(static_cast<float>(total));
        return life;
    }

    void startWithTarget(eng::Node* target) override {
        ActionInterval::startWithTarget(target);
        current_ = 0;
        started_ = false;
    }

    void stop() override {
        started_ = false;
        ActionInterval::stop();
    }

    void update(float t) override {
        if (!target_) return;
        const double end = ends_[kSteps - 1];
        const double now = t >= 1.0f ? end : std::max(0.0, static_cast<double>(t) * end);
        // Every step whose end has passed finishes, each exactly once; the settlement or the end may stop
        // this action.
        while (current_ < kSteps && ends_[current_] <= now + kTimeTolerance) {
            if (!started_) begin(current_);
            apply(current_, 1);
            if (!target_) return;
            ++current_;
            started_ = false;
        }
        if (current_ == kSteps) return;
        if (!started_) begin(current_);
        const double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
        const double length = ends_[current_] - start;
        apply(current_, static_cast<float>(std::clamp((now - start) / length, 0.0, 1.0)));
    }

private:
    enum : int { kGrow, kHold, kShrink, kSettle, kWait, kFade, kEnd, kSteps };
    static constexpr float kSeconds[kSteps] = {0.1f, 0.05f, 0.1f, 0, 0.1f, 0.3f, 0};
    static constexpr float kGrownScale = 1.3f;

    static float lerpExact(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

    // What the step reads from the net as it starts.
    void begin(int step) {
        started_ = true;
        if (step == kGrow || step == kShrink) {
            fromX_ = target_->getScaleX();
            fromY_ = target_->getScaleY();
        } else if (step == kFade) {
            fromOpacity_ = target_->getOpacity();
        }
    }

    void apply(int step, float t) {
        switch (step) {
            case kGrow:
            case kShrink: {
                const float to = step == kGrow ? kGrownScale : 1.0f;
                target_->setScaleX(lerpExact(fromX_, to, t));
                target_->setScaleY(lerpExact(fromY_, to, t));
                break;
            }
            case kSettle: net_->Attack(); break;
            case kFade: {
                constexpr uint8_t kFadedOpacity = 0;
                const float v = fromOpacity_ + (static_cast<float>(kFadedOpacity) - fromOpacity_) * t;
                target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
                break;
            }
            case kEnd: net_->internalEnd(); break;
            default: break;
        }
    }

    NetLife() = default;
    FishingNet* net_ = nullptr;
    double ends_[kSteps] = {};
    int current_ = 0;
    bool started_ = false;
    float fromX_ = 1, fromY_ = 1;
    uint8_t fromOpacity_ = 255;
};

}  // namespace

RefPtr<FishingNet> FishingNet::create(int cannonSN, int netBulletId, const Vec2& position) {
    RefPtr<FishingNet> net(new FishingNet());
    return net->initNet(cannonSN, netBulletId, position) ? net : nullptr;
}

bool FishingNet::initNet(int cannonSN, int netBulletId, const Vec2& position) {
    if (!eng::Node::init()) return false;
    const CannonData& cannon = DataDefine::GetInstance()->getCannonData(cannonSN);
    const BulletData& data = DataDefine::GetInstance()->getBulletData(netBulletId);
    bulletSN_ = netBulletId;
    cannonSN_ = cannonSN;
    picture_ =
        data.spriteName.empty() ? eng::Sprite::create() : eng::Sprite::createWithSpriteFrameName(data.spriteName);
    picture_->setScale(cannon.netScale);
    setContentSize(picture_->getContentSize());
    picture_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(picture_.get());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPosition(position);
    exploreRange_ = cannon.netScale;
    // A net lists each fish under it once per step for a quarter of a second: some seventy entries in a
    // full sea, so the list is made roomy enough at once.
    fishList_.reserve(128);
    return true;
}

Vec2 FishingNet::getScreenPosition() const {
    return getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
}

void FishingNet::showAt() {
    setVisible(true);
    stopAllActions();
    // The fade runs on the net node; cascading carries it to the picture child.
    setCascadeOpacityEnabled(true);
    netAction();
}

void FishingNet::netAction() { runAction(NetLife::create(this).get()); }

void FishingNet::AddFishToAttack(Fish* fish) {
    if (fish) fishList_.emplace_back(fish);
}

void FishingNet::Attack() {
    if (attacked_) return;
    attacked_ = true;
    RefPtr<FishingNet> keep(this);
    auto* record = dynamic_cast<BaseBullet*>(static_cast<FishUserData*>(getUserData()));
    auto* weapon = dynamic_cast<Weapon*>(getParent());
    ShotHost* scene = weapon ? weapon->getShotHost() : nullptr;
    if (record && scene) {
        const int bet = record->getBet();
        if (!fishList_.empty()) {
            std::vector<Fish*> fishes;
            fishes.reserve(fishList_.size());
            for (const auto& fish : fishList_) fishes.push_back(fish.get());
            int won = 0;
            if (record->getItemValue() <= 0) {
                won = scene->caughtFish(record->getCannonLv(), bet, fishes, getScreenPosition());
            } else {
                won = scene->caughtFishByItemValue(record->getItemValue(), bet, fishes, getScreenPosition());
                record->SpendItemValue(won);
                ChanceMgr::GetInstance()->AddNegtiveBuffer(-won);
            }
            record->showWinValueAddValue(won, bet != 0 ? won / bet : 0);
        } else if (record->getItemValue() == 0) {
            ChanceMgr::GetInstance()->AddNegtiveBuffer(static_cast<double>(record->getCannonLv()) * bet);
            scene->auditEmptyNet(record->getCannonLv(), bet);
        }
    }
    fishList_.clear();
    if (weapon) weapon->RemoveFishNet(this);
}

void FishingNet::internalEnd() {
    RefPtr<FishingNet> keep(this);
    if (picture_) {
        picture_->removeFromParent();
        picture_ = nullptr;
    }
    stopAllActions();
    removeFromParent();
}
