/*
 * Runs sprite animation actions on a real sprite and reads back which frame it shows. The fixture
 * builds a scene, a four-frame texture and a sprite, and leaves the scene running. A test then
 * starts an action and moves time by hand, calling the action manager's update instead of the
 * director's main loop. Expected frames follow from counting steps of 1/60 s, so a delay of 0.1 s
 * is six steps.
 */
#include "engine/action/Animate.h"

#include <gtest/gtest.h>

#include "engine/action/ActionInstants.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {
constexpr float kFrame = 1.0f / 60;

// A 40 x 10 texture cut into four 10 x 10 frames.
class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        texture = Texture2D::createWithPixels(40, 10, std::vector<uint8_t>(40 * 10 * 4, 255), false);
        for (int i = 0; i < 4; ++i)
            frames.push_back(SpriteFrame::createWithTexture(texture, Rect(10.0f * i, 0, 10, 10)));
        sprite = Sprite::createWithTexture(texture, Rect(0, 0, 40, 10));
        scene->addChild(sprite);
    }
    // The sprite and scene are released while the director still exists; the director goes last.
    void TearDown() override {
        sprite.reset();
        scene.reset();
        Director::destroyInstance();
    }
    void step(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) sprite->getActionManager()->update(dt);
    }
    // Which of the four frames the sprite shows, -1 for none of them.
    int shown() const {
        // The sprite starts on the full 40 x 10 area, which is none of the frames, so a result of
        // 0 shows that the animation has acted.
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i])) return static_cast<int>(i);
        return -1;
    }

    RefPtr<Scene> scene;
    RefPtr<Texture2D> texture;
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<Sprite> sprite;
};
}  // namespace

TEST_F(AnimateTest, ShowsEachFrameForItsDelay) {
    auto animation = Animation::createWithSpriteFrames(frames, 0.1f);
    sprite->runAction(Animate::create(animation));
    // The first step already counts as elapsed time: 1 + 5 steps reach 0.1 s, where frame 1 takes
    // over.
    step(1);
    EXPECT_EQ(shown(), 0);
    step(5);  // 0.1 s
    EXPECT_EQ(shown(), 1);
    step(6);
    EXPECT_EQ(shown(), 2);
    step(6);
    EXPECT_EQ(shown(), 3);
    step(6);  // 0.4 s: done, the last frame stays
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, DelayUnitsLengthenFrames) {
    std::vector<RefPtr<AnimationFrame>> af = {AnimationFrame::create(frames[0], 1),
                                              AnimationFrame::create(frames[1], 3)};
    auto animate = Animate::create(Animation::create(af, 0.1f));
    ASSERT_TRUE(animate);
    // (1 + 3) units x 0.1 s = 0.4 s; frame 1 covers 0.1 s to 0.4 s, so it is showing at 0.2 s.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    sprite->runAction(animate);
    step(12);  // 0.2 s
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimateTest, LoopsRestartTheFramesAndRestoreTheOriginal) {
    auto animation = Animation::createWithSpriteFrames({frames[1], frames[2]}, 0.1f, 3);
    animation->setRestoreOriginalFrame(true);
    // Frame 3 is not part of the animation, so seeing it at the end can only come from the
    // restore.
    sprite->setSpriteFrame(frames[3]);
    auto animate = Animate::create(animation);
    EXPECT_NEAR(animate->getDuration(), 0.6f, 1e-6f);
    sprite->runAction(animate);
    step(1);
    EXPECT_EQ(shown(), 1);
    step(11);  // 0.2 s: second loop
    EXPECT_EQ(shown(), 1);
    step(6);
    EXPECT_EQ(shown(), 2);
    step(18);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(), 3);  // restored
}

TEST_F(AnimateTest, RunsForeverWhenRepeated) {
    auto animation = Animation::createWithSpriteFrames(frames, 0.2f);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    // 0.5 s / 0.2 s = 2.5, the middle of frame 2, so rounding summed over 654 steps cannot tip the
    // result into a neighbour.
    step(654);  // 10.9 s = 13 rounds of 0.8 s and 0.5 s into the next
    EXPECT_EQ(shown(), 2);
}

TEST_F(AnimateTest, ReverseRunsTheFramesBackwards) {
    auto back = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f))->reverse();
    ASSERT_TRUE(back);
    sprite->runAction(back);
    step(1);
    EXPECT_EQ(shown(), 3);
    // 25 steps in all, one past the 0.4 s run, so the last frame shown has to stay.
    step(24);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, RefusesEmptyAnimationsAndIgnoresOtherTargets) {
    LogCapture capture;
    EXPECT_FALSE(Animate::create(nullptr));
    EXPECT_FALSE(Animate::create(Animation::create()));
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
    // The refusal shows up while the action runs, not when it is created, so the plain node's
    // manager has to be stepped.
    for (int i = 0; i < 30; ++i) node->getActionManager()->update(kFrame);
    EXPECT_TRUE(capture.contains("not a sprite"));
}

TEST_F(AnimateTest, FlipActionsMirrorTheSprite) {
    // Both flips are instant, so one step must carry the sequence through the pair.
    sprite->runAction(Sequence::create({FlipX::create(true), FlipY::create(true)}));
    step(1);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFlippedY());
}
