// A full sea under fire (about 60 fish, 150 bullets and nets, the HUD, the cannon, labels, the water)
// drawn by the GL renderer in at most 12 draw calls, and to the byte the same picture as the same commands
// drawn strictly in their order.
#include <gtest/gtest.h>

#include <memory>

#include "economy/UserDataMgr.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/platform/Director.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Screenshot.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "support/GameTestEnv.h"
#include "weapons/CannonLayer.h"
#include "weapons/Weapon.h"

using namespace eng;

namespace {

// Draws through the GL renderer and keeps a copy of every command, to draw the same frame again.
class RecordingRenderer : public Renderer {
public:
    // The GL renderer is borrowed: the platform owns it, and this object only keeps the pointer.
    explicit RecordingRenderer(GLRenderer* gl) : gl_(gl) {}
    void advanceClock(float dt) override { gl_->advanceClock(dt); }
    void setVisibleSize(const Size& size) override { copy_.setVisibleSize(size); }
    void beginFrame(const Color4F& clear) override {
        gl_->beginFrame(clear);
        copy_.beginFrame(clear);
    }
    void addTriangles(const TrianglesCommand& cmd) override {
        gl_->addTriangles(cmd);
        copy_.addTriangles(cmd);
    }
    void addStencil(const StencilCommand& cmd) override {
        gl_->addStencil(cmd);
        copy_.addStencil(cmd);
    }
    void endFrame() override {
        gl_->endFrame();
        copy_.endFrame();
    }
    // Reports the GL renderer's figure; the copy's own count is available through
    // headlessDrawCalls.
    int getDrawCalls() const override { return gl_->getDrawCalls(); }
    int getTriangleCount() const override { return gl_->getTriangleCount(); }

    // The last frame again, in the order it was recorded (z order).
    void redraw() {
        // Draws to the GL renderer alone. Going through this class's own methods would record into
        // copy_ while its last frame is being read.
        gl_->beginFrame(copy_.getClearColor());
        for (const HeadlessRenderer::Recorded& r : copy_.getLastFrame()) {
            if (r.isStencil)
                gl_->addStencil(r.stencil);
            else
                gl_->addTriangles(r.command);
        }
        gl_->endFrame();
    }
    int headlessDrawCalls() const { return copy_.getDrawCalls(); }

private:
    GLRenderer* gl_;
    HeadlessRenderer copy_;
};

// Runs a real game scene with the recorder in the Director's renderer slot, so every frame is both
// drawn and kept.
class SeaDrawCallsTest : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        // The old Director goes first, so that the platform and the scene start from a new one.
        Director::destroyInstance();
        platform_ = DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context";
        gl_ = platform_->renderer();
        auto recording = std::make_unique<RecordingRenderer>(gl_);
        // The raw pointer is taken before the move, since the Director owns the recorder from then
        // on.
        recording_ = recording.get();
        Director::getInstance()->setRenderer(std::move(recording));
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui.plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/bullet.plist");
        UserDataMgr::GetInstance()->setLevel(20);
        // Over a thousand million coins and an equally distant next level keep a long burst of
        // fire from running out of money or setting off a level-up in the middle of the
        // measurement.
        UserDataMgr::GetInstance()->setGold(1 << 30);
        UserDataMgr::GetInstance()->setPlayerNextLvExp(1 << 30);
        game_ = GameScene::createForLocation(1);
        ASSERT_TRUE(game_);
        Director::getInstance()->runWithScene(game_.get());
        game_->getFishLayer()->creategroup();
    }
    void TearDown() override {
        game_ = nullptr;
        platform_.reset();
        Director::destroyInstance();
        GameTestEnv::TearDown();
    }
    // Fish to 60 and shots to 150, aimed anywhere above the cannon.
    void TopUp() {
        // The loops below stop only when the counts reach 60 and 150, so each call has to add a
        // fish or a shot. The first argument of createfish is always odd, because the count is
        // or-ed with 1: counts 0 and 1 both give 1, 58 and 59 both give 59.
        FishLayer* fish = game_->getFishLayer();
        while (fish->getActiveCount() < 60) fish->createfish(static_cast<int>(fish->getActiveCount()) | 1, 20);
        CannonLayer* cannon = game_->getCannonLayer();
        Weapon* weapon = cannon->getWeapon();
        const int sn = weapon->getCannon()->getSN();
        while (weapon->getBulletsNum() < 150) {
            // The target lies at x 0 to 1135 and y 200 to 639.
            const Vec2 to(static_cast<float>(lrand48() % 1136), static_cast<float>(200 + lrand48() % 440));
            cannon->shootTo(5, sn, 1, cannon->getRotatedGunPoint(), to, 0, -1, false);
        }
    }
    // Reads the whole window at four bytes a pixel, 1136 x 640 x 4 = 2908160 bytes.
    static std::vector<uint8_t> Frame() { return Screenshot::readPixels(0, 0, 1136, 640); }

    std::unique_ptr<DesktopPlatform> platform_;
    GLRenderer* gl_ = nullptr;
    RecordingRenderer* recording_ = nullptr;
    RefPtr<GameScene> game_;
};

}  // namespace

TEST_F(SeaDrawCallsTest, FullSeaUnderFireIsTwelveDrawCallsAtMostAndTheSamePicture) {
    int most = 0, checked = 0;
    // Refills the sea before each frame, so the load stays up as fish leave and shots end. The
    // draw calls are watched in every frame, but the costly comparison of pictures is made only at
    // frames 50, 100 and 150.
    for (int frame = 1; frame <= 150; ++frame) {
        TopUp();
        platform_->runFrame(1.0f / 60, false);
        most = std::max(most, gl_->getDrawCalls());
        if (frame % 50 != 0) continue;
        SCOPED_TRACE(frame);
        // Saved now because the redraw below goes through the same GL renderer and replaces its
        // count.
        const int drawCalls = gl_->getDrawCalls();
        EXPECT_EQ(recording_->headlessDrawCalls(), drawCalls);  // the headless count follows the GL one
        // The pixels must be read before the redraw paints over them.
        const std::vector<uint8_t> batched = Frame();
        // Without reordering, commands are drawn in the order they were recorded, which gives the
        // reference picture. The scene does not advance in between, so a differing byte can only
        // come from the order of drawing.
        gl_->setReordering(false);
        recording_->redraw();
        const int inOrder = gl_->getDrawCalls();
        const std::vector<uint8_t> strict = Frame();
        // Switched back on before the checks, so the next frames are batched again and count
        // towards the limit.
        gl_->setReordering(true);
        ASSERT_EQ(batched.size(), strict.size());
        EXPECT_TRUE(batched == strict) << "the picture changed with the draw calls";
        // Strict order must cost more calls; otherwise reordering saved nothing and the equal
        // pictures would prove little.
        EXPECT_GT(inOrder, drawCalls);
        ++checked;
    }
    // Makes sure the comparison really ran at all three frames.
    EXPECT_EQ(checked, 3);
    EXPECT_LE(most, 12);
}
