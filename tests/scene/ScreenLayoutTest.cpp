// Every screen and dialog read as a player reads it, once its entrance has settled: nothing cut by the
// screen's edge, no text under another picture, no two texts on top of each other (support/LayoutCheck.h).
// The screens read are listed at the end of the run. REEFSHOT_LAYOUT_SHOTS=dir draws them with the GL
// renderer and keeps a picture of each there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/FakeAudioEngine.h"
#include "base/PersonalAudioEngine.h"
#include "base/TestBridge.h"
#include "economy/GameSaves.h"
#include "economy/GoldCounterLayer.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/AnimationCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "fish/FishLayer.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/HelpLayer.h"
#include "frontend/LoginMainLayer.h"
#include "frontend/LoginScene.h"
#include "frontend/PauseLayer.h"
#include "frontend/ProgressBar.h"
#include "frontend/SaveTransfer.h"
#include "frontend/ScreenNotice.h"
#include "frontend/SettingLayer.h"
#include "frontend/SignInLayer.h"
#include "frontend/StoreSheet.h"
#include "scene/ClipLayer.h"
#include "scene/DesktopControls.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "scene/TipsLayer.h"
#include "shop/ShopUILayerNew.h"
#include "support/GameTestEnv.h"
#include "support/LayoutCheck.h"
#include "weapons/CannonLayer.h"

namespace {

using Allowances = std::vector<std::pair<std::string, std::string>>;

class ScreenLayoutTest : public GameTestEnv {
protected:
    static void TearDownTestSuite() {
        std::cout << "screens read (" << Read().size() << "):";
        for (const std::string& s : Read()) std::cout << " " << s;
        std::cout << "\n";
    }
    static std::vector<std::string>& Read() {
        static std::vector<std::string> screens;
        return screens;
    }

    void SetUp() override {
        GameTestEnv::SetUp();
        ResetEngine();
        PersonalAudioEngine::DestroyInstance();
        audio_ = FakeAudioEngine::install();
        auto bridge = std::make_unique<TestBridge>();
        bridge->channel = "desktop";
        bridge->customerService = false;  // as the desktop's: the gear and Support open How to play
        AndroidEventMgr::SetBridge(std::move(bridge));
        if (const char* dir = std::getenv("REEFSHOT_LAYOUT_SHOTS"); dir && *dir) {
            shots_ = dir;
            std::filesystem::create_directories(shots_);
            platform_ = eng::DesktopPlatform::createOffscreen(1136, 640);
            if (!platform_) GTEST_SKIP() << "REEFSHOT_LAYOUT_SHOTS needs a GL context";
        }
        LoadSheets();
        UserDataMgr::GetInstance()->setGold(100000);
    }
    static void LoadSheets() {
        for (const char* sheet :
             {"image/common_ui.plist", "image/common_ui1.plist", "image/common_ui2.plist", "image/bullet.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    // A fresh engine for the next screen of a loop; the player's state stays.
    void Restart() {
        scene_ = nullptr;
        platform_.reset();
        ResetEngine();
        if (!shots_.empty()) platform_ = eng::DesktopPlatform::createOffscreen(1136, 640);
        LoadSheets();
    }
    void TearDown() override {
        ScreenNotice::Uninstall();
        SaveTransfer::Install(nullptr);
        scene_ = nullptr;
        platform_.reset();
        ResetEngine();
        ProgressBar::destroyInstance();
        GameTestEnv::TearDown();
        PersonalAudioEngine::DestroyInstance();
        AndroidEventMgr::SetBridge(nullptr);
        eng::AudioEngine::setInstance(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (platform_)
                platform_->runFrame(1.0f / 60, false);
            else
                eng::Director::getInstance()->mainLoop(1.0f / 60);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60)); }
    // A touch that begins and ends on the node's centre, each phase in its own frame.
    void TapNode(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        eng::Director::getInstance()->queueTouch(eng::EventTouch::EventCode::BEGAN, 0, at.x, at.y);
        Frames(1);
        eng::Director::getInstance()->queueTouch(eng::EventTouch::EventCode::ENDED, 0, at.x, at.y);
        Frames(1);
    }

    LoginScene* RunLogin(int level) {
        UserDataMgr::GetInstance()->setLevel(level);
        auto login = LoginScene::create();
        scene_ = login;
        eng::Director::getInstance()->runWithScene(login.get());
        Seconds(2.5f);  // the title drops in, the wheel turns up
        return login.get();
    }
    GameScene* RunGame(int level, int location) {
        UserDataMgr::GetInstance()->setLevel(level);
        auto game = GameScene::createForLocation(location);
        scene_ = game;
        eng::Director::getInstance()->runWithScene(game.get());
        game->getFishLayer()->SetStopCreateFishes(true);
        Seconds(1.0f);
        return game.get();
    }

    // Reads what the player sees of `subject` (the whole screen when null) and keeps its picture.
    void Check(const std::string& screen, eng::Node* subject, const Allowances& allowed = {}) {
        Read().push_back(screen);
        if (platform_) {
            EXPECT_TRUE(platform_->screenshot(shots_ + "/" + screen + ".png")) << screen;
        }
        LayoutCheck check(scene_.get(), subject);
        for (const auto& [what, why] : allowed) check.Allow(what, why);
        EXPECT_EQ(check.Faults(), "") << screen << " reads:\n" << check.Listing();
        if (std::getenv("REEFSHOT_LAYOUT_LIST"))
            std::cout << screen << " at frame " << eng::Director::getInstance()->getTotalFrames() << ":\n"
                      << check.Listing();
    }

    eng::RefPtr<eng::Scene> scene_;
    std::unique_ptr<eng::DesktopPlatform> platform_;
    std::string shots_;
    FakeAudioEngine* audio_ = nullptr;
};

TEST_F(ScreenLayoutTest, TheCheckFindsAPlantedOverlapAndAnElementMovedOffScreen) {
    GameScene* game = RunGame(5, 1);
    MainGameUILayer* hud = game->getMainGameUILayer();
    ASSERT_EQ(LayoutCheck(game, game).Faults(), "");

    // The shop button half past the right edge.
    eng::Node* shop = hud->getShopButton();
    const eng::Vec2 home = shop->getPosition();
    shop->setPosition(home + eng::Vec2(40, 0));
    std::string faults = LayoutCheck(game, game).Faults();
    EXPECT_NE(faults.find("cut by the screen's edge: GameScene/node/shop.png"), std::string::npos) << faults;
    shop->setPosition(home);

    // A second label on the coin counter's digits, and a card over the free coins' countdown.
    eng::RefPtr<eng::LabelTTF> planted = eng::LabelTTF::create("planted", "fonts/Marker Felt.ttf", 24);
    eng::Node* counter = game->getGoldCounterLayer()->getScoreLabel();
    planted->setPosition(counter->convertToWorldSpaceAR(eng::Vec2::ZERO));
    hud->addChild(planted.get(), 100);
    faults = LayoutCheck(game, game).Faults();
    EXPECT_NE(faults.find("texts overlap"), std::string::npos) << faults;
    EXPECT_NE(faults.find("\"planted\""), std::string::npos) << faults;
    planted->removeFromParent();

    eng::Sprite* caption = hud->getLocationCaption();
    auto dot = eng::Sprite::createWithSpriteFrameName("image_4.png");
    dot->setPosition(caption->convertToWorldSpace(
        eng::Vec2(caption->getContentSize().width / 2, caption->getContentSize().height / 2)));
    hud->addChild(dot.get(), 100);
    faults = LayoutCheck(game, game).Faults();
    EXPECT_NE(faults.find("text covered: GameScene/node/information.png/word_31.png"), std::string::npos)
        << faults;
    // Named with its reason, it passes.
    dot->setName("plantedDot");
    EXPECT_EQ(LayoutCheck(game, game).Allow("plantedDot", "drawn here on purpose").Faults(), "");
    dot->removeFromParent();

    // A hint hand above its skill button, half over the top edge.
    hud->ShowSkill(1);
    eng::Sprite* hand = hud->getSkillHint(1);
    const eng::Size button = hand->getParent()->getContentSize();
    hand->stopAllActions();
    hand->setRotation(0);
    hand->setPosition(button.width / 2, button.height / 2 + 45);
    faults = LayoutCheck(game, game).Faults();
    EXPECT_NE(faults.find("cut by the screen's edge: GameScene/node/pause.png/finger_01.png"), std::string::npos)
        << faults;
}

const Allowances kSelect = {
    {"sail.png", "the wheel sits half below the bottom edge; the sail's upper half is what the player taps"},
    {"logo_font.png", "the wordmark fills the picture's upper part; the lower part over the name plate is clear"}};

TEST_F(ScreenLayoutTest, TheLocationSelectAtEveryLocation) {
    // Level 12: the first two locations open, the last two locked.
    LoginScene* login = RunLogin(12);
    login->getSignInLayer()->Close();
    Seconds(0.2f);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            login->getMainLayer()->OnChooseBGRightClcik();
            Seconds(1.6f);
        }
        Check("select_" + std::to_string(i + 1) + (i > 1 ? "_locked" : "_open"), login->getMainLayer(), kSelect);
        if (i > 1) {
            // A tap on the locked sail says what opens it; the name stays readable beside the note. The
            // wheel sways every 1.8 s: the note is looked at, and the next location reached, at the sway's
            // same place as the screen before.
            Frames(90 - 2);
            TapNode(login->getMainLayer()->getSail());
            Seconds(0.3f);
            ASSERT_TRUE(login->getMainLayer()->getLockedNote()->isVisible());
            Check("select_" + std::to_string(i + 1) + "_locked_note", login->getMainLayer(), kSelect);
            Seconds(1.8f);
        }
    }
}

TEST_F(ScreenLayoutTest, TheSignInOnEveryDay) {
    for (int count = 0; count <= 6; ++count) {
        UserDataMgr::GetInstance()->setDailySignInCount(count);
        UserDataMgr::GetInstance()->setLastGetSignInRewardTime(static_cast<unsigned>(kNoon - 86400));
        LoginScene* login = RunLogin(5);
        login->getSignInLayer()->SetData(count);
        login->getSignInLayer()->Show();
        Seconds(0.5f);
        Check("signin_day" + std::to_string(count + 1), login->getSignInLayer(),
              {{"Sign2.png", "the stamp goes over a taken day's reward: it says the reward is gone"}});
        Restart();
    }
}

TEST_F(ScreenLayoutTest, TheFrontEndPanels) {
    LoginScene* login = RunLogin(12);
    login->getSignInLayer()->Close();
    auto shop = ShopUILayerNew::create();
    shop->ResetShopItem(12);
    login->addChild(shop.get());
    auto settings = SettingLayer::create();
    settings->initMusicSoundSetting(true, false);
    login->addChild(settings.get());
    GiftLayer* gifts = login->getGiftLayer();
    DialogLayer* leave = login->getDialogLayer();
    struct Panel {
        const char* name;
        std::function<eng::Node*()> show;
        std::function<void()> hide;
    } panels[] = {
        {"shop",
         [&] {
             shop->Show();
             return shop.get();
         },
         [&] { shop->setVisible(false); }},
        {"shop_gifttips",
         [&] {
             shop->Show();
             shop->ShowPayGiftTips();
             return shop.get();
         },
         [&] {
             shop->HidePayGiftTips();
             shop->setVisible(false);
         }},
        {"settings",
         [&] {
             settings->Show();
             return settings.get();
         },
         [&] { settings->Close(); }},
        {"vipgift",
         [&] {
             gifts->ShowVIPGift();
             return gifts->getVIPDialog();
         },
         [&] { gifts->HideVIPGift(); }},
        {"bestgift",
         [&] {
             gifts->ShowBestGift();
             return gifts->getBestDialog();
         },
         [&] { gifts->HideBestGift(); }},
        {"item3",
         [&] {
             gifts->ShowItemDialog(3);
             return gifts->getItemDialog();
         },
         [&] { gifts->HideItemDialog(); }},
        {"item5",
         [&] {
             gifts->ShowItemDialog(5);
             return gifts->getItemDialog();
         },
         [&] { gifts->HideItemDialog(); }},
        {"item7",
         [&] {
             gifts->ShowItemDialog(7);
             return gifts->getItemDialog();
         },
         [&] { gifts->HideItemDialog(); }},
        {"leave",
         [&] {
             leave->ShowLeaveDailog();
             return leave->getLayoutRoot();
         },
         [&] { leave->CloseLeaveDialog(); }},
        {"leave_level30",
         [&] {
             // From level 20 the gift is ten times larger: the longest count the row shows.
             leave->ChgLeaveDialogGoldNumber(DialogLayer::VipGoldText(30));
             leave->ShowLeaveDailog();
             return leave->getLayoutRoot();
         },
         [&] {
             leave->CloseLeaveDialog();
             leave->ChgLeaveDialogGoldNumber(DialogLayer::VipGoldText(12));
         }},
        {"store_sheet", [&] { return StoreSheet::Ask("VIP Gift Pack", 19, [](bool) {}); },
         [&] { login->getChildByName("StoreSheet")->removeFromParent(); }},
    };
    for (const Panel& p : panels) {
        eng::Node* subject = p.show();
        Seconds(0.5f);
        Check(std::string("panel_") + p.name, subject);
        p.hide();
        Seconds(0.1f);
    }
}

// The pause panel over the sea, and How to play opened from each place that opens it, by the player's taps.
TEST_F(ScreenLayoutTest, ThePausePanelAndHowToPlayFromEveryPlace) {
    LoginScene* login = RunLogin(12);
    login->getSignInLayer()->Close();
    Seconds(0.2f);
    TapNode(login->getMainLayer()->getToolButton());
    Seconds(0.5f);
    ASSERT_NE(login->getChildByName("HelpLayer"), nullptr) << "the gear opens How to play";
    Check("help_from_select", login->getChildByName("HelpLayer"));
    Restart();

    GameScene* game = RunGame(12, 2);
    TapNode(game->getMainGameUILayer()->getSettingsButton());
    Seconds(0.5f);
    ASSERT_TRUE(game->getSettingLayer()->isVisible());
    TapNode(game->getSettingLayer()->getServiceButton());
    Seconds(0.5f);
    ASSERT_NE(game->getChildByName("HelpLayer"), nullptr) << "Support opens How to play on the desktop";
    Check("help_from_settings", game->getChildByName("HelpLayer"));
    static_cast<HelpLayer*>(game->getChildByName("HelpLayer"))->ClosePanel();
    TapNode(game->getSettingLayer()->getCloseButton());
    Seconds(0.2f);

    DesktopControls* controls = game->getDesktopControls();
    controls->Pause(DesktopControls::PauseReason::Player);
    Seconds(0.2f);
    Check("panel_pause", controls->getPauseLayer());
    TapNode(controls->getPauseLayer()->getHelpButton());
    Seconds(0.5f);
    ASSERT_NE(game->getChildByName("HelpLayer"), nullptr) << "the pause panel opens How to play";
    Check("help_from_pause", game->getChildByName("HelpLayer"));
    controls->Resume();
    Seconds(0.1f);
}

// The settings over the sea as the HUD opens them, with each volume slider at either end of its track.
TEST_F(ScreenLayoutTest, TheSettingsWithTheVolumeSlidersAtBothEnds) {
    GameScene* game = RunGame(12, 2);
    SettingLayer* settings = game->getSettingLayer();
    TapNode(game->getMainGameUILayer()->getSettingsButton());
    Seconds(0.5f);
    ASSERT_TRUE(settings->isVisible());
    const struct {
        const char* name;
        float music, sound;
    } volumes[] = {{"settings_music0_sound1", 0, 1}, {"settings_music1_sound0", 1, 0}};
    for (const auto& v : volumes) {
        settings->initVolumes(v.music, v.sound);
        Frames(1);
        Check(v.name, settings);
    }
}

// The browser's settings, with the buttons that move the saves out and in under the panel.
TEST_F(ScreenLayoutTest, TheSettingsWithTheSaveTransferButtons) {
    struct NoTransfer : SaveTransfer {
        void ExportSaves() override {}
        void ImportSaves() override {}
    } transfer;
    SaveTransfer::Install(&transfer);
    GameScene* game = RunGame(12, 2);
    SettingLayer* settings = game->getSettingLayer();
    TapNode(game->getMainGameUILayer()->getSettingsButton());
    Seconds(0.5f);
    ASSERT_NE(settings->getExportButton(), nullptr);
    Check("settings_transfer", settings);
    SaveTransfer::Install(nullptr);
}

// The notice with the longest text the game says, over the location select (with and without the sign-in,
// which opens at the launch that finds no sound device) and over the sea: it reads whole and hides no button
// or text of the screen under it.
TEST_F(ScreenLayoutTest, TheNoticeOverTheSelectAndTheSea) {
    const std::string longest = GameSaves::FailureNotice("the record holds a value that cannot be written");
    struct Case {
        const char* name;
        std::function<eng::Node*()> show;  // returns the screen under the notice
        Allowances hidden;
    } cases[] = {
        {"notice_select_signin",
         [&]() -> eng::Node* {
             LoginScene* login = RunLogin(12);
             login->getSignInLayer()->SetData(2);
             login->getSignInLayer()->Show();
             Seconds(0.5f);
             return login->getSignInLayer();
         },
         {{"SignInLayer",
           "the dialog that opens with the launch: the notice passes over its title and top "
           "row for three seconds, takes no touch, and they show again as it fades"}}},
        {"notice_select",
         [&]() -> eng::Node* {
             LoginScene* login = RunLogin(12);
             login->getSignInLayer()->Close();
             Seconds(0.2f);
             return login->getMainLayer();
         },
         {{"logo_font.png", "the notice lies below the wordmark's letters, on the picture's clear lower part"}}},
        {"notice_sea", [&]() -> eng::Node* { return RunGame(12, 2); }, {}},
    };
    for (const Case& c : cases) {
        ScreenNotice::Install();
        eng::Node* beneath = c.show();
        ScreenNotice::Show(longest);
        Seconds(0.5f);
        eng::Node* notice = scene_->getChildByName(ScreenNotice::NODE_NAME);
        ASSERT_NE(notice, nullptr) << c.name;
        Check(c.name, notice);
        LayoutCheck check(scene_.get(), notice);
        for (const auto& [what, why] : c.hidden) check.Allow(what, why);
        EXPECT_EQ(check.Covering(beneath), "") << c.name;
        ScreenNotice::Uninstall();
        Restart();
    }
}

TEST_F(ScreenLayoutTest, TheHudAtEveryLevelBand) {
    for (int level : {1, 5, 10, 20, 30}) {
        const int location = level >= 30 ? 4 : level >= 20 ? 3 : level >= 10 ? 2 : 1;
        GameScene* game = RunGame(level, location);
        int count = 0;
        for (int item : {4, 6, 8}) ItemMgr::GetInstance()->BuyOwnItem(item, 1, 1000, count);
        for (int slot = 1; slot <= 3; ++slot) game->getMainGameUILayer()->SetItemNum(slot, 2);
        Seconds(0.5f);
        Check("hud_level" + std::to_string(level), game);
        if (level == 30) {
            // The free coins due and every skill's hand pointing at it, as right after an unlock.
            MainGameUILayer* hud = game->getMainGameUILayer();
            hud->StartFreeGoldCountTime(static_cast<unsigned>(kNoon));
            for (int s = 1; s <= 3; ++s) hud->ShowSkill(s);
            Seconds(0.5f);
            Check("hud_freecoins_hints", game);
        }
        Restart();
    }
}

TEST_F(ScreenLayoutTest, TheAnnouncementsAndTheChangeOfLocation) {
    GameScene* game = RunGame(9, 1);
    TipsLayer* tips = game->getTipsLayer();
    // A new cannon, new weapons, new skills, a level with nothing new, and the last cannon.
    const TipsData shown[] = {{2, 3, -1, -1, -1},  {3, -1, 2, -1, -1},  {5, -1, -1, 3, -1},
                              {6, -1, -1, -1, -1}, {10, 8, -1, -1, -1}, {30, 21, -1, -1, -1}};
    for (const TipsData& t : shown) {
        tips->ShowTips(t);
        Seconds(1.3f);  // the plate and the unlock card are both up
        Check(
            "levelup_" + std::to_string(t.level), tips,
            {{"unlock_ring.png", "its box is mostly faint glow; the ring itself stays below the reward's plate"}});
        for (int f = 0; f < 600 && tips->isVisible() && !tips->IsChgBGDialogVisable(); ++f) Frames(1);
        if (tips->IsChgBGDialogVisable()) tips->HideChgBG_Dialog();
        Frames(1);
    }
    tips->ShowChgBG_Dialog("image/Background_002.jpg");
    Seconds(1.0f);
    Check("change_location", tips->getChgBGDialog());
}

TEST_F(ScreenLayoutTest, ABigWinOfEveryTier) {
    GameScene* game = RunGame(10, 2);
    GoldCounterLayer* counter = game->getGoldCounterLayer();
    for (int tier = 1; tier <= 3; ++tier) {
        counter->showBigWin(3000 * tier * tier, 0, tier);
        Seconds(1.0f);
        Check("bigwin_" + std::to_string(tier), counter);
        for (int f = 0; f < 600 && counter->isShowingBigWin(); ++f) Frames(1);
    }
}

TEST_F(ScreenLayoutTest, TheSpotlightOverAWeaponCard) {
    int count = 0;
    ItemMgr::GetInstance()->BuyOwnItem(4, 1, 1000, count);
    GameScene* game = RunGame(10, 2);
    // Out of coins with a weapon in stock, as the scene finds it at the next shot.
    UserDataMgr::GetInstance()->setGold(0);
    game->cannonShootTo(eng::Vec2(568, 400));
    Seconds(0.5f);
    ASSERT_TRUE(game->getClipLayer()->isVisible());
    Check("spotlight", game->getClipLayer());
}

}  // namespace
