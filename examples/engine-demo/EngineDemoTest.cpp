// The engine demo scene rendered offscreen: it builds, every part draws, and the picture can be kept
// (REEFSHOT_DEMO_PNG=path) to look at.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine-demo/EngineDemo.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

using namespace eng;

TEST(EngineDemoTest, RendersEveryPart) {
    Director::destroyInstance();
    const char* keep = std::getenv("REEFSHOT_DEMO_PNG");
    std::string path =
        keep ? keep
             : (std::filesystem::temp_directory_path() / ("reefshot_demo_" + std::to_string(::getpid()) + ".png"))
                   .string();
    int rc = 0;
    {
        EngineDemo demo;
        rc = DesktopApplication::runHeadlessRender(demo, 150, path);
    }
    if (rc != 0 && !std::filesystem::exists(path)) {
        Director::destroyInstance();
        FileUtils::destroyInstance();
        GTEST_SKIP() << "no GL context";
    }
    ASSERT_EQ(rc, 0);
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    auto px = [&](int x, int yUp) { return img + (static_cast<size_t>(h - 1 - yUp) * w + x) * 4; };
    // Many distinct colours: fish, panels, labels, pattern, bubbles over the gradient.
    int colourful = 0;
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8) {
            unsigned char* p = px(x, y);
            if (p[0] > 200 && p[1] < 200) ++colourful;  // warm colours never occur in the sea gradient
        }
    EXPECT_GT(colourful, 50);
    // The title's letters are white over the sea near the top.
    int white = 0;
    for (int x = 400; x < 736; ++x)
        if (px(x, 600)[0] > 230 && px(x, 600)[1] > 230 && px(x, 600)[2] > 230) ++white;
    EXPECT_GT(white, 10);
    stbi_image_free(img);
    if (!keep) std::filesystem::remove(path);
    Director::destroyInstance();
    FileUtils::destroyInstance();
}

namespace {

// A frame read back from the screen, y up from the bottom row.
struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    const unsigned char* at(float x, float yUp) const {
        int ix = std::clamp(static_cast<int>(x), 0, w - 1), iy = std::clamp(static_cast<int>(yUp), 0, h - 1);
        return &px[(static_cast<size_t>(h - 1 - iy) * w + ix) * 4];
    }
    // The octopus's coral skin: warm, unlike the sea, the bubbles and the ring around it.
    bool skin(float x, float yUp) const {
        const unsigned char* p = at(x, yUp);
        return p[0] > 180 && p[1] < 150 && p[2] < 170;
    }
    // Skin within a few pixels (suckers, spots and eyes sit on it).
    bool skinNear(float x, float yUp) const {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (skin(x + dx, yUp + dy)) return true;
        return false;
    }
};

bool readShot(DesktopPlatform& platform, const std::string& path, Shot& out) {
    if (!platform.screenshot(path)) return false;
    int n = 0;
    unsigned char* img = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
    if (!img) return false;
    out.px.assign(img, img + static_cast<size_t>(out.w) * out.h * 4);
    stbi_image_free(img);
    std::filesystem::remove(path);
    return true;
}

// Where the middle of a bone's picture is on the screen.
Vec2 pictureCentre(Armature* armature, const std::string& bone) {
    Sprite* sprite = armature->getBoneSprite(bone);
    Size size = sprite->getContentSize();
    return sprite->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

}  // namespace

TEST(EngineDemoTest, ArmatureSwimsInItsPlace) {
    Director::destroyInstance();
    std::unique_ptr<DesktopPlatform> platform = DesktopPlatform::createOffscreen(1136, 640);
    if (!platform) {
        Director::destroyInstance();
        FileUtils::destroyInstance();
        GTEST_SKIP() << "no GL context";
    }
    auto demo = std::make_unique<EngineDemo>();
    ASSERT_TRUE(demo->applicationDidFinishLaunching());
    auto* octopus = dynamic_cast<Armature*>(
        Director::getInstance()->getRunningScene()->getChildByName(EngineDemo::kArmatureName));
    ASSERT_NE(octopus, nullptr);
    ArmatureAnimation* swim = octopus->getAnimation();
    EXPECT_EQ(swim->getCurrentMovementID(), "swim");

    // Every picture of the sheet was found: each bone shows one.
    const std::vector<std::string> bones = {"head", "eyes", "arm1", "arm1_tip", "arm3", "arm6", "arm6_tip"};
    for (const std::string& bone : bones) {
        ASSERT_NE(octopus->getBoneSprite(bone), nullptr) << bone;
        EXPECT_TRUE(octopus->getBoneSprite(bone)->isVisible()) << bone;
    }

    // Half a stroke apart the arms are at the other end of their swing.
    const std::string base =
        (std::filesystem::temp_directory_path() / ("reefshot_armature_" + std::to_string(::getpid()))).string();
    auto stepFrames = [&](int n) {
        for (int i = 0; i < n; ++i) platform->runFrame(Application::kHeadlessStep, false);
    };
    stepFrames(200);
    const std::vector<std::string> tips = {"arm1_tip", "arm6_tip", "head"};
    std::vector<Vec2> before;
    for (const std::string& bone : tips) before.push_back(pictureCentre(octopus, bone));
    Shot a, b;
    ASSERT_TRUE(readShot(*platform, base + "_a.png", a));
    stepFrames(30);
    std::vector<Vec2> after;
    for (const std::string& bone : tips) after.push_back(pictureCentre(octopus, bone));
    ASSERT_TRUE(readShot(*platform, base + "_b.png", b));

    EXPECT_TRUE(swim->isPlaying());
    EXPECT_FALSE(swim->isComplete());
    for (size_t i = 0; i < tips.size(); ++i) {
        // Each picture is drawn where its bone is, in both frames.
        EXPECT_TRUE(a.skinNear(before[i].x, before[i].y))
            << tips[i] << " at " << before[i].x << "," << before[i].y;
        EXPECT_TRUE(b.skinNear(after[i].x, after[i].y)) << tips[i] << " at " << after[i].x << "," << after[i].y;
    }
    // The outer arm tips swing several units sideways; the body bobs.
    EXPECT_GT(std::fabs(after[0].x - before[0].x), 8.0f);
    EXPECT_GT(std::fabs(after[1].x - before[1].x), 8.0f);
    EXPECT_GT(std::fabs(after[2].y - before[2].y), 4.0f);

    // Around the octopus the skin covers other pixels in the two frames, and it stays in its place: none
    // of it reaches the panels beside it, the ring below or the fish above.
    const float cx = 1136 / 2.0f, y0 = EngineDemo::kArmatureY;
    int changed = 0, outside = 0;
    for (int y = 0; y < 640; y += 2)
        for (int x = 0; x < 1136; x += 2) {
            bool inBox = std::fabs(x - cx) < 96 && y > y0 - 80 && y < y0 + 90;
            for (const Shot* s : {&a, &b})
                if (!inBox && s->skin(x, y) && std::fabs(x - cx) < 200 && y > 190 && y < 360) ++outside;
            if (inBox && a.skin(x, y) != b.skin(x, y)) ++changed;
        }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(outside, 0);

    platform.reset();
    Director::destroyInstance();
    demo.reset();
    ArmatureDataManager::destroyInstance();
    FileUtils::destroyInstance();
}
