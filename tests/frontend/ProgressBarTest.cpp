/*
 * Tests the loading bar against the real texture cache and its decoding thread, with small
 * pictures written to a temporary folder. A load puts the overlay on the scene, every completion
 * moves the percentage by its share, and the last one runs the caller's callback before the
 * overlay comes off. runUntil() drives the frames for the real completions, while some tests call
 * loadCallBack() by hand to get an exact step. The bar is a single shared instance, so its loading
 * state and percentage carry over from one load to the next within a test.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/cache/SpriteFrame.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "frontend/ProgressBar.h"

namespace {

// Sets up just the engine parts the bar needs instead of using FrontFixture: a view, two picture
// frames and a running scene.
struct ProgressBarTest : ::testing::Test {
    std::string dir;
    eng::RefPtr<eng::Scene> scene;
    std::vector<float> seen;  // the bar's percentage at every frame where it changed

    void SetUp() override {
        // The process ID keeps test processes that run side by side out of each other's folder,
        // which TearDown() deletes whole.
        dir = (std::filesystem::temp_directory_path() / ("reefshot-bar-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        eng::FileUtils::getInstance()->setSearchPaths({dir});
        eng::Director::destroyInstance();
        auto view = eng::GLView::create("test");
        eng::Director::getInstance()->setOpenGLView(view.get());
        // A white picture of 200 x 20 pixels at 4 bytes each. The width matters later: at 25
        // percent the bar must be 50 units wide.
        auto texture = eng::Texture2D::createWithPixels(200, 20, std::vector<uint8_t>(200 * 20 * 4, 255), false);
        // Both frames are put in the cache before any test asks for the bar, which shows them as
        // its background and its fill.
        for (const char* name : {"progress_bg.png", "progress_bar.png"}) {
            auto frame = eng::SpriteFrame::createWithTexture(texture.get(), eng::Rect(0, 0, 200, 20));
            eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame.get(), name);
        }
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        // The bar goes first, while the scene that may hold its overlay and the caches behind its
        // pictures still exist.
        ProgressBar::destroyInstance();
        scene = nullptr;
        eng::Director::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::FileUtils::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    // Writes a 4 x 4 picture with rows of 16 bytes and returns the bare name, which the search
    // path set in SetUp() resolves. That name is also the key in the texture cache.
    std::string image(const std::string& name) {
        std::vector<uint8_t> px(4 * 4 * 4, 128);
        stbi_write_png((dir + "/" + name).c_str(), 4, 4, 4, px.data(), 16);
        return name;
    }
    // Runs frames until `done` or a generous real-time bound (the decoder is a real thread).
    void runUntil(const std::function<bool()>& done) {
        // A timeout isn't reported here: the loop just stops, and the caller's own check on its
        // counter then fails.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        float last = ProgressBar::getInstance()->getPercentage();
        while (!done() && std::chrono::steady_clock::now() < until) {
            eng::Director::getInstance()->mainLoop(1.0f / 60);
            float now = ProgressBar::getInstance()->getPercentage();
            // The value is read once per frame, so two completions in the same frame leave one
            // entry, such as 25 followed by 75.
            if (now != last) seen.push_back(now);
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool covered() const { return ProgressBar::getInstance()->getOverlay()->getParent() == scene.get(); }
};

TEST_F(ProgressBarTest, OverlayBackgroundAndBarAtTheStart) {
    ProgressBar* bar = ProgressBar::getInstance();
    EXPECT_EQ(ProgressBar::getInstance(), bar);
    eng::LayerColor* overlay = bar->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getOpacity(), 200);
    EXPECT_EQ(overlay->getLocalZOrder(), 100);
    EXPECT_EQ(overlay->getContentSize().width, eng::Director::getInstance()->getWinSize().width);
    EXPECT_EQ(overlay->getChildrenCount(), 2u);
    // An unused bar shows 1 percent, not 0, and keeps that until the first completion.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 1);
    EXPECT_FALSE(bar->isLoading());
}

TEST_F(ProgressBarTest, FourTexturesShowQuartersThenTheCallbackRunsUnderTheOverlay) {
    ProgressBar* bar = ProgressBar::getInstance();
    int calls = 0;
    bool coveredDuringCallback = false;
    bar->LoadImageX(scene.get(),
                    [&] {
                        // Noted inside the callback, since the overlay is already gone when
                        // runUntil() returns.
                        ++calls;
                        coveredDuringCallback = covered();
                    },
                    {image("a.png"), image("b.png"), image("c.png"), image("d.png")});
    EXPECT_TRUE(covered());
    EXPECT_TRUE(bar->isLoading());
    EXPECT_FLOAT_EQ(bar->getPercentage(), 1);
    runUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(coveredDuringCallback);
    EXPECT_FALSE(covered());
    EXPECT_FALSE(bar->isLoading());
    // Completions can share a frame; the last percentage of each is what was shown.
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 100);
    for (float p : seen) EXPECT_TRUE(p == 25 || p == 50 || p == 75 || p == 100) << p;
    EXPECT_NE(eng::TextureCache::getInstance()->getTextureForKey("c.png"), nullptr);
}

TEST_F(ProgressBarTest, EmptyListCallsBackAtOnceAndLeavesNoOverlay) {
    int calls = 0;
    // With no texture to wait for, the load has to end inside this call: no frame is run before
    // the checks.
    ProgressBar::getInstance()->LoadImageX(scene.get(), [&] { ++calls; }, {});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(covered());
    EXPECT_FALSE(ProgressBar::getInstance()->isLoading());
}

TEST_F(ProgressBarTest, ALoadWithoutACallbackStillEndsAndFreesTheBar) {
    ProgressBar* bar = ProgressBar::getInstance();
    bar->LoadImageX(scene.get(), nullptr, {});
    EXPECT_FALSE(covered()) << "the overlay must not stay over the scene for good";
    EXPECT_FALSE(bar->isLoading());
    int calls = 0;
    // This second load would be ignored if the first one, which had no callback, had left the bar
    // marked as loading.
    bar->LoadImageX(scene.get(), [&] { ++calls; }, {});
    EXPECT_EQ(calls, 1) << "a later load is not refused";
}

TEST_F(ProgressBarTest, ASecondLoadDuringALoadIsIgnored) {
    int first = 0, second = 0;
    ProgressBar* bar = ProgressBar::getInstance();
    bar->LoadImageX(scene.get(), [&] { ++first; }, {image("a.png"), image("b.png")});
    bar->LoadImageX(scene.get(), [&] { ++second; }, {image("c.png")});
    runUntil([&] { return first > 0; });
    // Ten more frames give a second load that was wrongly accepted the time to show itself.
    for (int i = 0; i < 10; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The ignored load must not even have queued its picture, so the cache has no entry for it.
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("c.png"), nullptr);
}

TEST_F(ProgressBarTest, ANewLoadStartsFromWhereTheLastEnded) {
    ProgressBar* bar = ProgressBar::getInstance();
    int calls = 0;
    bar->LoadImageX(scene.get(), [&] { ++calls; }, {image("a.png")});
    runUntil([&] { return calls == 1; });
    bar->LoadImageX(scene.get(), [&] { ++calls; }, {image("b.png"), image("c.png")});
    // A new load doesn't reset the bar: it stays at 100 until the first completion makes it 1 of
    // 2, which is 50.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    bar->loadCallBack(nullptr);  // the first of the two arrives
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    // One real completion now makes 2 of 2 and ends the load. The other one comes outside a load
    // and has no effect.
    runUntil([&] { return calls == 2; });
    EXPECT_EQ(calls, 2);
}

TEST_F(ProgressBarTest, AMissingPictureStillEndsTheLoad) {
    int calls = 0;
    // The missing file must count as a completion, or the bar would stop at 50 and the overlay
    // would never come off.
    ProgressBar::getInstance()->LoadImageX(scene.get(), [&] { ++calls; }, {image("a.png"), "missing.png"});
    runUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(covered());
}

TEST_F(ProgressBarTest, TheBarShowsItsShareOfThePicture) {
    ProgressBar* bar = ProgressBar::getInstance();
    bar->loadCallBack(nullptr);  // outside a load: nothing
    EXPECT_FLOAT_EQ(bar->getPercentage(), 1);
    int calls = 0;
    // None of these files exists, and no frame runs before the checks below, so only the calls
    // made by hand move the bar: 1 of 4 is 25 and 2 of 4 is 50.
    bar->LoadImageX(scene.get(), [&] { ++calls; }, {"x.png", "y.png", "z.png", "w.png"});
    bar->loadCallBack(nullptr);
    eng::ProgressTimer* timer = bar->getBar();
    EXPECT_FLOAT_EQ(bar->getPercentage(), 25);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 25);
    EXPECT_EQ(timer->getType(), eng::ProgressTimer::Type::Bar);
    // Together these make the bar grow from its left edge and in width only.
    EXPECT_EQ(timer->getMidpoint(), eng::Vec2(0, 0));
    EXPECT_EQ(timer->getBarChangeRate(), eng::Vec2(1, 0));
    // The drawn quad covers the left quarter of the 200-unit picture.
    float right = 0;
    // The largest x is the right edge of what is drawn: 25 percent of 200 is 50.
    for (const eng::Vertex& v : timer->getVertices()) right = std::max(right, v.x);
    EXPECT_FLOAT_EQ(right, 50);
    bar->loadCallBack(nullptr);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    // Two completions were made by hand, so two of the four failed ones finish the load. The
    // callback must still run only once.
    runUntil([&] { return calls > 0; });  // the cache's own (failed) completions end it
    EXPECT_EQ(calls, 1);
}

}  // namespace
