/*
 * Shows fish crossing a sea under a pulsing logo. spawnFish, run four times at the start and then
 * by a timer, sends a random fish along a curve and records it in swimmers_; update turns the
 * recorded fish along their latest step. swimmers_ holds raw pointers, so an entry has to go
 * before its sprite does.
 */
#include "frontend/SeaPreviewScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/PersonalAudioEngine.h"
#include "data/FishAnimationCache.h"
#include "engine/action/Actions.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr int kFishZ = 1;
constexpr int kLogoZ = 10;

// lrand48 yields 0 to 2^31 - 1, so the result lies in 0..1; float rounding lets the highest values
// reach exactly 1.
float uniform() {
    return static_cast<float>(lrand48()) / 2147483648.0f;
}
}  // namespace

eng::RefPtr<SeaPreviewScene> SeaPreviewScene::create() {
    eng::RefPtr<SeaPreviewScene> scene = eng::makeRef<SeaPreviewScene>();
    return scene->init() ? scene : nullptr;
}

bool SeaPreviewScene::init() {
    if (!eng::Scene::init()) return false;
    setName("SeaPreviewScene");
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    eng::RefPtr<eng::Sprite> sea = eng::Sprite::create("image/Background_001.jpg");
    if (sea) {
        eng::Size size = sea->getContentSize();
        // The larger ratio fills both directions: a 1024x768 picture in a 1136x640 view scales by
        // about 1.11 and overlaps above and below. The lower bound of 1 prevents a division by
        // zero.
        float cover = std::max(visible.width / std::max(size.width, 1.0f),
                               visible.height / std::max(size.height, 1.0f));
        sea->setScale(cover);
        sea->setPosition(visible.width / 2, visible.height / 2);
        addChild(sea);
    }
    // spawnFish makes its sprites by frame name, so the sheets are loaded before the first call.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/cute.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/cute_big.plist");

    eng::RefPtr<eng::Sprite> logo = eng::Sprite::create("image/logo_font.png");
    if (logo) {
        logo->setPosition(visible.width / 2, visible.height - 110);
        // The sequence ends at the scale it began with, so the repeat shows no jump.
        auto bob =
            eng::Sequence::create({eng::ScaleTo::create(1.6f, 1.05f), eng::ScaleTo::create(1.6f, 1.0f)});
        logo->runAction(eng::RepeatForever::create(eng::EaseSineInOut::create(bob)));
        addChild(logo, kLogoZ);
    }

    for (int i = 0; i < 4; ++i) spawnFish();
    schedule([this](float) { spawnFish(); }, kSpawnInterval, "spawn");
    scheduleUpdate();
    PersonalAudioEngine::GetInstance()->playMusic(1);
    return true;
}

void SeaPreviewScene::spawnFish() {
    const std::vector<int>& kinds = fishMgr_.getAllList();
    if (kinds.empty()) return;
    const FishData& data = fishMgr_.getFishData(kinds[static_cast<size_t>(lrand48()) % kinds.size()]);
    eng::RefPtr<eng::Sprite> fish = eng::Sprite::createWithSpriteFrameName(data.frameName);
    if (!fish) return;
    eng::Animation* swim =
        FishAnimationCache::GetInstance()->GetAnimation(data.frameName, data.swimAnimationSpeed);
    if (swim) fish->runAction(eng::RepeatForever::create(eng::Animate::create(swim)));
    fish->setScale(data.scale > 0 ? data.scale : 1.0f);

    // Across the sea from one side to the other on a gentle curve.
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // Start and end lie 200 beyond the edges, out of the view. In a height of 640 both fall
    // between 120 and 520.
    float margin = 200;
    bool fromLeft = lrand48() % 2 == 0;
    eng::Vec2 start(fromLeft ? -margin : visible.width + margin, 120 + uniform() * (visible.height - 240));
    eng::Vec2 end(fromLeft ? visible.width + margin : -margin, 120 + uniform() * (visible.height - 240));
    eng::Vec2 mid = (start + end) * 0.5f;
    // BezierBy works relative to the start, hence the subtractions. Both control points sit
    // halfway across, shifted up or down by at most 200.
    eng::BezierConfig curve{end - start, mid - start + eng::Vec2(0, (uniform() - 0.5f) * 400),
                            mid - start + eng::Vec2(0, (uniform() - 0.5f) * 400)};
    float speed = data.swimSpeed > 0 ? data.swimSpeed : 80;
    // Timed on the straight line: 1536 units at speed 80 take 19.2 seconds.
    float seconds = start.distance(end) / speed;
    fish->setPosition(start);
    eng::Sprite* raw = fish.get();
    fish->runAction(eng::Sequence::create(
        {eng::BezierBy::create(seconds, curve), eng::CallFunc::create([this, raw] {
             // The entry goes first, because removeFromParent may free the sprite and update would
             // then follow a dead pointer.
             swimmers_.erase(std::remove_if(swimmers_.begin(), swimmers_.end(),
                                            [raw](const Swimmer& s) { return s.sprite == raw; }),
                             swimmers_.end());
             raw->removeFromParent();
         })}));
    addChild(fish, kFishZ);
    swimmers_.push_back({raw, start});
}

void SeaPreviewScene::update(float) {
    // Each fish faces where it swims; the pictures point up, rotation is clockwise.
    for (Swimmer& s : swimmers_) {
        eng::Vec2 now = s.sprite->getPosition();
        eng::Vec2 step = now - s.last;
        // Swimming right is angle 0 and gives 90, a quarter turn clockwise from up. A fish that
        // has hardly moved keeps its rotation, since so short a step has no reliable direction.
        if (step.lengthSquared() > 1e-4f) s.sprite->setRotation(90.0f - eng::radToDeg(step.angle()));
        s.last = now;
    }
}
