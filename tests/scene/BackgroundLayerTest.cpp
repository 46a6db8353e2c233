// The sea picture: its water program and the fading change of location.
#include <gtest/gtest.h>

#include "engine/cache/ShaderCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "fish/SeaFixture.h"
#include "scene/BackgroundLayer.h"

namespace {

// Places a real BackgroundLayer in the running scene, where Step() can drive its fades.
class BackgroundLayerTest : public SeaFixture {
protected:
    BackgroundLayer* Layer() {
        RunBare();
        eng::RefPtr<BackgroundLayer> layer = BackgroundLayer::create();
        scene_->addChild(layer.get());
        // The raw pointer outlives the local reference because the scene keeps its child.
        return layer.get();
    }
};

TEST_F(BackgroundLayerTest, TheSeaCoversTheScreenUnderTheWaterProgram) {
    BackgroundLayer* layer = Layer();
    eng::Sprite* sea = layer->GetBackgroundSprite();
    EXPECT_EQ(sea->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(sea->getPosition(), eng::Vec2(W() / 2, H() / 2));
    // Size times scale is what reaches the screen; the picture may overhang it but must leave no
    // bare edge.
    EXPECT_GE(sea->getContentSize().width * sea->getScaleX(), W());
    EXPECT_GE(sea->getContentSize().height * sea->getScaleY(), H());
    // The program is looked up by its key, not built here, so creating the layer must already have
    // put it in the cache.
    eng::ShaderProgram* water = eng::ShaderCache::getInstance()->getProgram(BackgroundLayer::kWaterProgram);
    ASSERT_TRUE(water);
    EXPECT_EQ(sea->getShaderProgram(), water);
    EXPECT_EQ(water->getVertexFile(), "shader/Water.vsh");
    EXPECT_EQ(water->getFragmentFile(), "shader/Water.fsh");
    EXPECT_EQ(water->getAttributes().at("a_position"), 0);
    EXPECT_EQ(water->getAttributes().at("a_texCoord"), 2);
    layer->SetShader(false);
    EXPECT_EQ(sea->getShaderProgram(),
              eng::ShaderCache::getInstance()->getProgram(eng::ShaderCache::kPositionTextureColor));
    layer->SetShader(true);
    EXPECT_EQ(sea->getShaderProgram(), water) << "built once, then taken from the cache";
}

TEST_F(BackgroundLayerTest, AChangeFadesToTheNewPictureAndCallsBackOnceAfterTwoSeconds) {
    BackgroundLayer* layer = Layer();
    eng::Sprite* sea = layer->GetBackgroundSprite();
    int calls = 0;
    // The path is pending and the water program is off as soon as the call returns, before any
    // time has passed.
    layer->ChangeBG([&calls] { ++calls; }, "image/Background_003.jpg");
    EXPECT_EQ(layer->GetPendingPath(), "image/Background_003.jpg");
    EXPECT_NE(sea->getShaderProgram(),
              eng::ShaderCache::getInstance()->getProgram(BackgroundLayer::kWaterProgram));
    // The cache hands out one texture for a path, so comparing pointers tells which picture the
    // sprite shows.
    eng::Texture2D* next = eng::TextureCache::getInstance()->addImage("image/Background_003.jpg");
    // At 0.9 s the old picture is still fading out.
    Step(0.9f);
    EXPECT_NE(sea->getTexture(), next);
    // At 1.1 s the swap has just happened. A linear fade-in of one second would stand near 25 of
    // 255 here, well under the limit of 60.
    Step(0.2f);
    EXPECT_EQ(sea->getTexture(), next) << "the new picture is in place when the fade-in begins";
    EXPECT_LT(sea->getOpacity(), 60);
    // The steps add up to 1.95 s here and to 2.05 s after the next one, which brackets the
    // callback at two seconds.
    Step(0.85f);
    EXPECT_EQ(calls, 0);
    Step(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sea->getOpacity(), 255);
    // Three more seconds show that the callback does not repeat.
    Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(sea->getShaderProgram(), eng::ShaderCache::getInstance()->getProgram(BackgroundLayer::kWaterProgram))
        << "the water stays off after a change";
}

}  // namespace
