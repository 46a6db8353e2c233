// Every water program moves: the seas that ripple read the renderer's clock (u_time); the departure's
// whirlpool reads its own rising a_time, which its sprite passes by name. And the fishing scene's sea,
// drawn for real, changes from one moment to the next.
#include <gtest/gtest.h>

#include "engine/desktop/DesktopPlatform.h"
#include "engine/desktop/DesktopWindow.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "support/GameTestEnv.h"

using namespace eng;

namespace {

// Counts RGBA pixels whose red, green and blue differences add up to more than 3; alpha is
// ignored. From (10, 20, 30) to (12, 21, 30) the sum is 3 and doesn't count, while (13, 21, 30)
// gives 4 and does. With buffers of unequal size only the common length is compared.
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 3) ++n;
    return n;
}

TEST(WaterShadersTest, EveryWaterProgramMovesWithItsTime) {
    auto window = DesktopWindow::createOffscreen(128, 128);
    if (!window) GTEST_SKIP() << "no GL context";
    FileUtils::getInstance()->setSearchPaths({std::string(REEFSHOT_SOURCE_ASSET_DIR) + "/"});
    // Fine stripes, so that a shift of the picture shows.
    std::vector<uint8_t> stripes;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Cells 2 wide and 3 high alternate like a chessboard: (0, 0) gives 0 and so 30, (2,
            // 0) gives 1 and so 230, (2, 3) gives 2 and so 30 again. Green runs opposite to red.
            uint8_t v = ((x / 2 + y / 3) % 2) ? 230 : 30;
            stripes.insert(stripes.end(), {v, static_cast<uint8_t>(255 - v), 128, 255});
        }
    RefPtr<Texture2D> tex = Texture2D::createWithPixels(64, 64, stripes, true);
    struct Program {
        const char* name;
        const char* vertex;
        const char* fragment;
        bool ownTime;  // moves by a_time rather than the renderer's clock
    } programs[] = {
        {"back", "shader/Water.vsh", "shader/Water.fsh", false},
        {"Login", "shader/WaterWave.vsh", "shader/WaterWave.fsh", false},
        {"LoginWar", "shader/WaterWaveWar.vsh", "shader/WaterWaveWar.fsh", false},
        {"WaterSuper", "shader/WaterSuper.vsh", "shader/WaterSuper.fsh", true},
    };
    GLRenderer* r = window->renderer();
    r->setViewport(128, 128, Size(128, 128));
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        RefPtr<ShaderProgram> program = ShaderProgram::create(p.name, p.vertex, p.fragment);
        ASSERT_TRUE(program);
        // Draws one full frame with the two clocks given and reads it back. Texture, quad and
        // program stay the same between calls, so a difference between two results comes from the
        // times.
        auto draw = [&](float rendererTime, float ownTime) {
            UniformValues uniforms{{"u_windowsize", {128}}, {"a_time", {ownTime}}};
            r->setTime(rendererTime);
            r->beginFrame(Color4F(0, 0, 0, 1));
            Vertex q[4] = {{0, 0, Color4B(), 0, 1},
                           {128, 0, Color4B(), 1, 1},
                           {0, 128, Color4B(), 0, 0},
                           {128, 128, Color4B(), 1, 0}};
            TrianglesCommand cmd;
            cmd.texture = tex;
            cmd.program = program;
            cmd.uniforms = &uniforms;
            r->addQuad(cmd, q);
            r->endFrame();
            return Screenshot::readPixels(0, 0, 128, 128);
        };
        // Each later picture moves just one clock away from this one, which tells the effect of
        // u_time from that of a_time.
        std::vector<uint8_t> before = draw(1.0f, 0.2f);
        std::vector<uint8_t> rendererLater = draw(2.7f, 0.2f);
        std::vector<uint8_t> ownLater = draw(1.0f, 0.9f);
        // Only the clock the program is meant to follow is checked. The threshold of 200 is about
        // 1.2% of the 128 * 128 = 16384 pixels.
        if (p.ownTime) {
            EXPECT_GT(differingPixels(before, ownLater), 200) << "a_time moves it";
        } else {
            EXPECT_GT(differingPixels(before, rendererLater), 200) << "u_time moves it";
        }
    }
    FileUtils::destroyInstance();
}

class SeaRenderTest : public GameTestEnv {};

TEST_F(SeaRenderTest, TheFishingScenesSeaRipplesFromFrameToFrame) {
    // The Director is a singleton, so an existing one is dropped before the offscreen platform is
    // made.
    Director::destroyInstance();
    auto platform = DesktopPlatform::createOffscreen(1136, 640);
    if (!platform) GTEST_SKIP() << "no GL context";
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1136, 640, ResolutionPolicy::FIXED_HEIGHT);
    {
        // The inner block releases this reference to the scene while the platform, and with it the
        // GL context, still exists.
        RefPtr<GameScene> game = GameScene::createForLocation(1);
        ASSERT_TRUE(game);
        game->getFishLayer()->SetStopCreateFishes(true);  // the sea alone
        Director::getInstance()->runWithScene(game.get());
        // One frame is run first so that the first reading holds a drawn scene.
        platform->runFrame(1.0f / 60, false);
        std::vector<uint8_t> first = Screenshot::readPixels(0, 0, 1136, 640);
        // Thirty steps of 1/60 add up to half a second of game time, whatever the test's real
        // speed.
        for (int i = 0; i < 30; ++i) platform->runFrame(1.0f / 60, false);
        std::vector<uint8_t> later = Screenshot::readPixels(0, 0, 1136, 640);
        // 5000 is about 0.7% of the 1136 * 640 = 727040 pixels.
        EXPECT_GT(differingPixels(first, later), 5000);
    }
    platform.reset();
    Director::destroyInstance();
}

}  // namespace
