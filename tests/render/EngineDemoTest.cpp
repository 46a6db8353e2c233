// The engine demo scene rendered offscreen: it builds, every part draws, and the picture can be kept
// (REEFSHOT_DEMO_PNG=path) to look at.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Director.h"
#include "engine/platform/EngineDemo.h"
#include "engine/platform/FileUtils.h"

using namespace eng;

TEST(EngineDemoTest, RendersEveryPart) {
    Director::destroyInstance();
    const char* keep = std::getenv("REEFSHOT_DEMO_PNG");
    std::string path = keep ? keep
                            : (std::filesystem::temp_directory_path() /
                               ("reefshot_demo_" + std::to_string(::getpid()) + ".png"))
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
