/*
 * Checks how a fish's swim animation is built from the name of its first frame. The cache counts
 * up the number before the dot and collects sprite frames until a name is missing, then registers
 * the resulting animation in the engine's AnimationCache under the first frame's name. Three
 * singletons share this state, so the fixture drops them before and after a test, and a test must
 * add its frames before it asks for a list.
 */
#include "data/FishAnimationCache.h"

#include <gtest/gtest.h>

#include "engine/cache/Animation.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrame.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "support/LogCapture.h"

namespace {

struct FishAnimationCacheTest : ::testing::Test {
    eng::RefPtr<eng::Texture2D> texture;
    void SetUp() override {
        FishAnimationCache::DestroyInstance();
        eng::AnimationCache::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        // 4 x 4 pixels at 4 bytes each make the 64 bytes passed here.
        texture = eng::Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(64, 255), false);
    }
    void TearDown() override {
        FishAnimationCache::DestroyInstance();
        eng::AnimationCache::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
    }
    // Returns the cache's own entry, not the local reference, so that tests can compare frames by
    // identity.
    eng::SpriteFrame* addFrame(const std::string& name) {
        auto f = eng::SpriteFrame::createWithTexture(texture.get(), eng::Rect(0, 0, 4, 4));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(f.get(), name);
        return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
};

TEST_F(FishAnimationCacheTest, FramesFollowTheNumberBeforeTheDot) {
    std::vector<eng::SpriteFrame*> expected;
    for (const char* n : {"g_0001.png", "g_0002.png", "g_0003.png", "g_0004.png"}) expected.push_back(addFrame(n));
    addFrame("g_0006.png");  // after the gap: not reached
    const auto& list = FishAnimationCache::GetInstance()->GetFishFrameList("g_0001.png");
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].get(), expected[i]) << i;
}

// The single character at the first digit's position is what gets replaced, in the name left by
// the previous step. From s_0009.png, 9 becomes 10 and gives s_00010.png; then the 1 at that
// position becomes 11 and the old 0 stays behind it, giving s_000110.png.
TEST_F(FishAnimationCacheTest, FromTenTheReplacementIsCumulative) {
    for (int n = 1; n <= 9; ++n) addFrame("s_000" + std::to_string(n) + ".png");
    eng::SpriteFrame* ten = addFrame("s_00010.png");
    eng::SpriteFrame* eleven = addFrame("s_000110.png");
    addFrame("s_0010.png");  // the "natural" name is not the one looked up
    const auto& list = FishAnimationCache::GetInstance()->GetFishFrameList("s_0001.png");
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[9].get(), ten);
    EXPECT_EQ(list[10].get(), eleven);
}

TEST_F(FishAnimationCacheTest, AtMostNineteenFrames) {
    std::string working = "x_1.png";
    addFrame(working);
    // Builds names by the same cumulative rule: x_9.png, x_10.png, x_110.png, x_1210.png. With 25
    // frames present, the list can end at 19 only because of the limit, not because of a gap.
    for (int n = 2; n <= 25; ++n) {
        working = working.substr(0, 2) + std::to_string(n) + working.substr(3);
        addFrame(working);
    }
    EXPECT_EQ(FishAnimationCache::GetInstance()->GetFishFrameList("x_1.png").size(), 19u);
}

TEST_F(FishAnimationCacheTest, MissingSecondFrameGivesOneFrameAnimation) {
    addFrame("j_0001.png");
    eng::Animation* a = FishAnimationCache::GetInstance()->GetAnimation("j_0001.png", 0.2f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getFrames().size(), 1u);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(a->getLoops(), 1u);
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimation("j_0001.png"), a);
}

TEST_F(FishAnimationCacheTest, TheFirstRegisteredAnimationIsKept) {
    addFrame("p_0001.png");
    addFrame("p_0002.png");
    FishAnimationCache* cache = FishAnimationCache::GetInstance();
    eng::Animation* a = cache->GetAnimation("p_0001.png", 0.2f);
    // The address is kept to show that later calls hand back the same stored list, even after
    // another frame has been added.
    const auto* listBefore = &cache->GetFishFrameList("p_0001.png");
    addFrame("p_0003.png");  // a list already built is not rebuilt
    eng::Animation* b = cache->GetAnimation("p_0001.png", 0.5f);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(b->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(&cache->GetFishFrameList("p_0001.png"), listBefore);
    EXPECT_EQ(cache->GetFishFrameList("p_0001.png").size(), 2u);
}

TEST_F(FishAnimationCacheTest, MissingFirstFrameGivesNothingAndIsNotKept) {
    LogCapture log;
    FishAnimationCache* cache = FishAnimationCache::GetInstance();
    // Asking before the sheet is loaded must not store the empty list, or the fish would stay
    // without an animation once its frames arrive.
    EXPECT_TRUE(cache->GetFishFrameList("sh_0001.png").empty());
    EXPECT_EQ(cache->GetAnimation("sh_0001.png", 0.2f), nullptr);
    EXPECT_TRUE(log.contains("no sprite frame sh_0001.png"));
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimation("sh_0001.png"), nullptr);
    // Once the sheet is loaded the animation is found.
    addFrame("sh_0001.png");
    addFrame("sh_0002.png");
    ASSERT_NE(cache->GetAnimation("sh_0001.png", 0.2f), nullptr);
    EXPECT_EQ(cache->GetAnimation("sh_0001.png", 0.2f)->getFrames().size(), 2u);
}

TEST_F(FishAnimationCacheTest, NameWithoutDotIsASingleFrame) {
    addFrame("plain");
    // A frame with a number added to the name is present, so a count above 1 would show that
    // numbering was tried without a dot.
    addFrame("plain2");
    EXPECT_EQ(FishAnimationCache::GetInstance()->GetFishFrameList("plain").size(), 1u);
}

}  // namespace
