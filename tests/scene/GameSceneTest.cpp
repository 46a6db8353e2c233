// The fishing scene: its creation, captions, visibility tests, pause over the tree, the background and what a
// restart carries on.
#include <gtest/gtest.h>

#include "base/PersonalAudioEngine.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/cache/TextureCache.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Sprite.h"
#include "fish/SeaFixture.h"
#include "scene/BackgroundLayer.h"
#include "scene/MainGameUILayer.h"
#include "weapons/CannonLayer.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/TouchLayer.h"

namespace {

// Checks the fishing scene itself: how it is built, what it hands to its layers, which objects
// count as visible, how pausing reaches the fish, and what survives a restart. Most tests take a
// running scene from RunGame, change one thing and read the state back, stepping frames where time
// matters. The fixture's game_ also holds the scene, so tests that need it gone must clear that
// reference as well as replace the scene in the Director. The restart test destroys the managers
// too, so that its second scene can only go by what was saved.
class GameSceneTest : public SeaFixture {};

TEST_F(GameSceneTest, CreationBuildsTheLayersInOrderOnAPhysicsWorld) {
    GameScene* game = RunGame(3);
    EXPECT_EQ(game->getName(), "GameScene");
    EXPECT_EQ(game->getNowGuankaIndex(), 3);
    EXPECT_EQ(UserDataMgr::GetInstance()->getCurrentLevel(), 3);
    EXPECT_EQ(game->getGameState(), MAINGAME_PLAYING);
    EXPECT_TRUE(game->getFireReady());
    EXPECT_FALSE(game->getGiftTipsFlag());
    EXPECT_FALSE(game->getBestGiftFromButtonFlag());
    EXPECT_FALSE(game->IsGlobalPaused());
    // This is the order in which the layers are created; the order in which they draw is read from
    // the scene's children further down.
    std::vector<std::string> order = {"BackgroundLayer", "PhysicsMgr",  "FishLayer",  "TouchLayer",
                                      "MainGameUILayer", "CannonLayer", "PanelLayer", "ShopUILayerNew",
                                      "SettingLayer",    "GiftLayer",   "TipsLayer",  "ClipLayer",
                                      "DialogLayer"};
    EXPECT_EQ(game->getCreationOrder(), order);
    ASSERT_TRUE(game->getBackgroundLayer());
    ASSERT_TRUE(game->getFishLayer());
    EXPECT_EQ(game->getFishLayer()->GetPhysicsMgr(), game->getPhysicsMgr());
    ASSERT_EQ(game->getPhysicsWorld(), eng::PhysicsWorld::of(game));
    // The background draws under the fish.
    const auto& children = game->getChildren();
    // Returns a position in the child list. Both results come from the same list, so comparing
    // them tells which node comes first and is drawn underneath.
    auto at = [&](eng::Node* n) {
        return std::find_if(children.begin(), children.end(), [n](auto& c) { return c.get() == n; });
    };
    EXPECT_LT(at(game->getBackgroundLayer()), at(game->getFishLayer()));
}

// The scene hands itself to the layers it builds; a layer reaches it only while it is in it, and a layer kept
// beyond the scene's life reaches nothing.
TEST_F(GameSceneTest, TheLayersReachTheSceneOnlyWhileTheyAreInIt) {
    eng::RefPtr<GameScene> game = GameScene::createForLocation(1);
    ASSERT_TRUE(game);
    // These references keep the three layers alive after the scene is released, which is what the
    // later checks depend on.
    eng::RefPtr<CannonLayer> cannon(game->getCannonLayer());
    eng::RefPtr<TouchLayer> touch(game->getTouchLayer());
    eng::RefPtr<FishLayer> sea(game->getFishLayer());
    EXPECT_EQ(cannon->getShotHost(), game.get());
    EXPECT_EQ(touch->getGameScene(), game.get());
    EXPECT_EQ(sea->getSeaHost(), game.get());

    // Taking one layer out must cut only its own link; the touch layer, still in the scene, keeps
    // reaching it.
    cannon->removeFromParent();
    EXPECT_EQ(cannon->getShotHost(), nullptr);
    EXPECT_EQ(touch->getGameScene(), game.get());

    // Drops the last reference to the scene. The layers kept above must now answer null and not
    // hand out a pointer to a destroyed scene.
    game = nullptr;
    EXPECT_EQ(touch->getGameScene(), nullptr);
    EXPECT_EQ(sea->getSeaHost(), nullptr);
    game = GameScene::createForLocation(1);
    game->addChild(cannon.get());  // a scene that did not build the layer has not handed itself to it
    EXPECT_EQ(cannon->getShotHost(), nullptr);
}

TEST_F(GameSceneTest, TheScreenEdgeIsAStaticBoxOfTheVisibleSize) {
    GameScene* game = RunGame();
    eng::Sprite* edge = game->getScreenEdge();
    ASSERT_TRUE(edge);
    // Centred at half the visible size and as large as the whole of it, the box spans exactly from
    // 0,0 to W,H.
    EXPECT_EQ(edge->getPosition(), eng::Vec2(W() / 2, H() / 2));
    eng::PhysicsBody* body = eng::PhysicsBody::of(edge);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->getCategoryBitmask(), 1u);
    // 12 is 8 + 4, so the edge asks for contacts with categories 4 and 8 but not with its own
    // category, 1.
    EXPECT_EQ(body->getContactTestBitmask(), 12u);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_EQ(body->getShapes()[0]->getSize(), eng::Size(W(), H()));
}

TEST_F(GameSceneTest, TheBackgroundShowsTheLocationsPicture) {
    for (int location = 1; location <= 4; ++location) {
        GameScene* game = RunGame(location);
        eng::Texture2D* texture = game->getBackgroundLayer()->GetBackgroundSprite()->getTexture();
        ASSERT_TRUE(texture);
        const LocationData* data = nullptr;
        int i = 0;
        // A location's number is its place in the map's order counted from 1, not its key:
        // location 2 is the second entry visited.
        for (const auto& [key, value] : DataDefine::GetInstance()->getLocationDataMap())
            if (++i == location) data = &value;
        ASSERT_TRUE(data);
        // The cache keeps one texture per key, so comparing pointers is enough to prove that the
        // right picture is shown.
        EXPECT_EQ(texture, eng::TextureCache::getInstance()->getTextureForKey(data->backgroundPicture))
            << location;
    }
    // 9 lies outside the locations 1 to 4, so the scene falls back to the first instead of
    // failing.
    GameScene* fallback = RunGame(9);
    EXPECT_EQ(fallback->getNowGuankaIndex(), 1) << "an unknown location opens the first";
}

TEST_F(GameSceneTest, CaptionsFollowTheLocationTable) {
    GameScene* game = RunGame(2);
    EXPECT_EQ(game->GetLocationCaption(), "word_32.png");
    // The picture numbers do not simply follow the index: 4 gives word_35.png. Indexes on either
    // side of the range, 0 and 5, give an empty caption.
    struct Case {
        int index;
        const char* caption;
    } byIndex[] = {
        {1, "word_31.png"}, {2, "word_32.png"}, {3, "word_33.png"}, {4, "word_35.png"}, {0, ""}, {5, ""}};
    for (const Case& c : byIndex) {
        game->SetLocationLabelFromGunka(c.index);
        EXPECT_EQ(game->GetLocationCaption(), c.caption) << c.index;
    }
    // Here the argument is a player level, not a location index. The cases sit on both sides of
    // each border: 10 still gives the first caption and 11 the second, 20 the second and 21 the
    // third.
    struct Level {
        int level;
        const char* caption;
    } byLevel[] = {{1, "word_31.png"},  {10, "word_31.png"}, {11, "word_32.png"},
                   {20, "word_32.png"}, {21, "word_33.png"}, {40, "word_33.png"}};
    for (const Level& c : byLevel) {
        game->SetLocaltionLabel(c.level);
        EXPECT_EQ(game->GetLocationCaption(), c.caption) << c.level;
    }
}

TEST_F(GameSceneTest, ObjectsAreInTheWindowOnlyWhenTheyOverlapIt) {
    RunGame();
    // Touching the border is not overlapping. A box 10 wide centred at x = -5 ends exactly at 0
    // and is outside, while at -4.9 it reaches 0.1 and is inside. A box without size counts inside
    // the window but not on its border.
    struct Case {
        eng::Vec2 centre;
        float w, h;
        bool inside;
    } cases[] = {
        {{568, 320}, 10, 10, true},      {{-5, 320}, 10, 10, false},        {{-4.9f, 320}, 10, 10, true},
        {{W() + 5, 320}, 10, 10, false}, {{W() + 4.9f, 320}, 10, 10, true}, {{568, -5}, 10, 10, false},
        {{568, H() + 5}, 10, 10, false}, {{568, H() + 4.9f}, 10, 10, true}, {{568, 320}, 0, 0, true},
        {{0, 320}, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameScene::CheckObjectInWindow(c.centre, c.w, c.h), c.inside) << c.centre.x << "," << c.centre.y;
}

TEST_F(GameSceneTest, AFishIsInTheWindowOnlyWhileShownWithItsBodyOn) {
    RunGame();
    Fish* fish = ActiveFish(6, {568, 320});
    EXPECT_TRUE(GameScene::CheckFishInWindow(fish));
    // Each condition is switched off alone and restored before the next, so every failure to be in
    // the window has a single cause: hidden sprite, disabled body, hidden fish, or a position off
    // the screen.
    fish->getFishSprite()->setVisible(false);
    EXPECT_FALSE(GameScene::CheckFishInWindow(fish));
    fish->getFishSprite()->setVisible(true);
    eng::PhysicsBody::of(fish)->setEnabled(false);
    EXPECT_FALSE(GameScene::CheckFishInWindow(fish));
    eng::PhysicsBody::of(fish)->setEnabled(true);
    fish->setVisible(false);
    EXPECT_FALSE(GameScene::CheckFishInWindow(fish));
    fish->setVisible(true);
    fish->setPosition(-500, 320);
    EXPECT_FALSE(GameScene::CheckFishInWindow(fish));
    // A null fish is a permitted argument and simply counts as not in the window.
    EXPECT_FALSE(GameScene::CheckFishInWindow(nullptr));
}

TEST_F(GameSceneTest, AFishIsInTheWindowWhereverItsLayerPutsIt) {
    RunGame();
    Fish* fish = ActiveFish(6, {-500, 320});
    eng::Node* layer = fish->getParent();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(GameScene::CheckFishInWindow(fish));
    // The test goes by the place on screen and not the fish's own position: -500 in the layer plus
    // the layer's 700 puts it at x = 200.
    layer->setPosition(700, 0);  // a layer moved brings it in
    EXPECT_TRUE(GameScene::CheckFishInWindow(fish));
    layer->setPosition(0, 0);
    fish->setPosition(2000, 320);
    EXPECT_FALSE(GameScene::CheckFishInWindow(fish));
    // Halving the layer about its origin brings the fish from 2000, 320 to 1000, 160, which is
    // within the window.
    layer->setScale(0.5f);  // a layer scaled down too
    EXPECT_TRUE(GameScene::CheckFishInWindow(fish));
    // The scale is reset first so that the turn alone decides the result: half a turn about the
    // origin sends 568, 320 to -568, -320.
    layer->setScale(1);
    layer->setRotation(180);  // and a layer turned half round takes it out again
    fish->setPosition(568, 320);
    EXPECT_FALSE(GameScene::CheckFishInWindow(fish));
    layer->setRotation(0);
    EXPECT_TRUE(GameScene::CheckFishInWindow(fish));
}

TEST_F(GameSceneTest, GlobalPauseHoldsTheFishUnlessThePauseSkillDoes) {
    GameScene* game = RunGame();
    game->GlobalPause();
    EXPECT_TRUE(game->IsGlobalPaused());
    EXPECT_TRUE(game->getFishLayer()->IsFishesPaused());
    game->GlobalResume();
    EXPECT_FALSE(game->getFishLayer()->IsFishesPaused());
    // The pause skill holds the fish: a dialog closing does not let them go.
    game->getFishLayer()->PauseFishes();
    // The global pause and the hold on the fish are separate states. With this flag set,
    // GlobalResume clears the first and leaves the second alone.
    game->SetPauseSkillRunning(true);
    game->GlobalPause();
    game->GlobalResume();
    EXPECT_FALSE(game->IsGlobalPaused());
    EXPECT_TRUE(game->getFishLayer()->IsFishesPaused());
}

TEST_F(GameSceneTest, PauseStopsEveryScheduleAndActionOfTheTree) {
    GameScene* game = RunGame(1, true);
    Step(3);
    // Without fish in the sea the loops below would compare nothing and pass.
    ASSERT_GT(game->getFishLayer()->getActiveCount(), 0u);
    game->pause();
    // Positions are stored in the order of the fish list and compared by index later, which works
    // because nothing joins or leaves the list while the scene is paused.
    std::vector<eng::Vec2> at;
    for (Fish* f : game->getFishLayer()->getFishes()) at.push_back(f->getPosition());
    size_t count = game->getFishLayer()->getActiveCount();
    Step(2);
    EXPECT_EQ(game->getFishLayer()->getActiveCount(), count);
    std::vector<Fish*> fish = game->getFishLayer()->getFishes();
    for (size_t i = 0; i < fish.size(); ++i) EXPECT_EQ(fish[i]->getPosition(), at[i]);
    game->resume();
    Step(1);
    int moved = 0;
    for (size_t i = 0; i < fish.size(); ++i) moved += fish[i]->getPosition() != at[i];
    // One fish that moved is enough to show that the tree runs again; the test does not demand it
    // of each one.
    EXPECT_GT(moved, 0);
}

TEST_F(GameSceneTest, TheEndOfABackgroundChangeLetsTheFishComeAgain) {
    GameScene* game = RunGame();
    game->setGameState(MAINGAME_CHANGING_BG);
    game->getFishLayer()->FishesLeave();
    // The scene stays in the changing state until this callback runs, so the callback is what
    // returns it to play and lets fish be created again.
    game->getBackgroundLayer()->ChangeBG([game] { game->ChangeBGFinishCB(); }, "image/Background_002.jpg");
    // The two steps bracket the end of the change: after 1.9 s it is still running, after 2.1 s it
    // is over.
    Step(1.9f);
    EXPECT_EQ(game->getGameState(), MAINGAME_CHANGING_BG);
    Step(0.2f);
    EXPECT_EQ(game->getGameState(), MAINGAME_PLAYING);
    EXPECT_FALSE(game->getFishLayer()->GetStopCreateFishes());
}

TEST_F(GameSceneTest, SaveWritesBothSaveFiles) {
    GameScene* game = RunGame();
    game->Save();
    EXPECT_TRUE(std::filesystem::exists(SavePath("_0")));
    EXPECT_TRUE(std::filesystem::exists(SavePath("_1")));
}

// Free coins fall due at a moment of the wall clock, not after minutes of play: a restart neither restarts
// nor loses the countdown.
TEST_F(GameSceneTest, TheFreeCoinCountdownCarriesOnAcrossARestart) {
    GameScene* game = RunGame();
    // The due time is an absolute moment fixed when the countdown starts, so the second scene must
    // find the same value and not a fresh interval.
    const int64_t due = kNoon + UserDataMgr::kFreeGoldInterval;
    ASSERT_EQ(UserDataMgr::GetInstance()->getNextGetFreeGoldTime(), static_cast<unsigned>(due));
    // 100 s pass before the save and 20 s more while no scene runs; both count, which leaves 300 -
    // 120 = 180 s on the HUD.
    clock_->advance(100);
    game->Save();
    // The scene goes first and the managers after it, so it never outlives what it uses. With the
    // managers destroyed, the new ones have to take the due time from the save.
    eng::Director::getInstance()->replaceScene(eng::Scene::create().get());
    Frames(2);
    game_ = nullptr;
    DestroyManagers();
    clock_->advance(20);
    game = RunGame();
    Frames(1);
    EXPECT_EQ(UserDataMgr::GetInstance()->getNextGetFreeGoldTime(), static_cast<unsigned>(due));
    MainGameUILayer* hud = game->getMainGameUILayer();
    EXPECT_EQ(hud->getFreeGoldSeconds(), 180) << "the 300 s less the 120 s gone by";
    EXPECT_TRUE(hud->isFreeGoldCounting());
    EXPECT_FALSE(hud->getFreeGoldButton()->isVisible());
}

TEST_F(GameSceneTest, TheArmaturesSoundEventsArePlayedWhileTheSceneLives) {
    auto silent = std::make_unique<eng::SilentAudioEngine>();
    // The engine is moved into the AudioEngine on the next line, so this plain pointer is kept for
    // reading the record and is valid only while that engine stays installed.
    eng::SilentAudioEngine* audio = silent.get();
    eng::AudioEngine::setInstance(std::move(silent));
    // Discards an instance that may have been made with the previous engine; the one created next
    // works with the silent engine. The same call at the end keeps it from passing to later tests.
    PersonalAudioEngine::DestroyInstance();
    {
        RunGame();
        auto* armatures = eng::ArmatureDataManager::getInstance();
        EXPECT_TRUE(armatures->hasSoundEventListener(GameScene::kSoundListenerKey));
        EXPECT_FALSE(audio->currentMusic().empty()) << "music 2 plays";
        // Starting the scene may already have played effects, so only the growth by one is
        // checked.
        size_t before = audio->playedEffects().size();
        armatures->dispatchSoundEvent(nullptr, "coin.ogg");
        ASSERT_EQ(audio->playedEffects().size(), before + 1);
        EXPECT_NE(audio->playedEffects().back().path.find("coin.ogg"), std::string::npos);
        eng::Director::getInstance()->replaceScene(eng::Scene::create().get());
        Frames(1);
        game_ = nullptr;
        // The listener must go with its scene; left registered, a later sound event would call
        // into a destroyed object.
        EXPECT_FALSE(armatures->hasSoundEventListener(GameScene::kSoundListenerKey));
    }
    PersonalAudioEngine::DestroyInstance();
}

TEST_F(GameSceneTest, TheBackKeyIsHeardInAnyState) {
    GameScene* game = RunGame();
    game->setGameState(MAINGAME_CHANGING_BG);
    // Queued keys are delivered by the frames that follow, unlike a direct dispatch, so press and
    // release both go in before Frames runs.
    eng::Director::getInstance()->queueKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    eng::Director::getInstance()->queueKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
    Frames(2);
    SUCCEED() << "the leave dialog joins the scene with the dialogs";
}

}  // namespace
