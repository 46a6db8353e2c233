// Desktop play in the fishing scene: keys and the gamepad beside the pointer, Back closing the panel on
// top, the pause (by key, pad and focus) and the help and pause panels' layout.
#include "scene/DesktopControls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/DesktopSettings.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/HelpLayer.h"
#include "frontend/PauseLayer.h"
#include "frontend/SettingLayer.h"
#include "frontend/VisibleDialogs.h"
#include "frontend/VolumeSlider.h"
#include "scene/SceneEventsFixture.h"
#include "shop/ShopUILayerNew.h"
#include "weapons/Bullet.h"
#include "weapons/Cannon.h"
#include "weapons/Weapon.h"

namespace {

using Key = eng::EventKeyboard::KeyCode;

class DesktopControlsTest : public SceneEventsFixture {
protected:
    void TearDown() override {
        DesktopSettings::SetCurrent(nullptr);
        SceneEventsFixture::TearDown();
    }
    static void Press(Key k) { eng::Director::getInstance()->queueKey(k, true); }
    static void Release(Key k) { eng::Director::getInstance()->queueKey(k, false); }
    static void TapKey(Key k) {
        Press(k);
        Release(k);
        Frames(1);
    }
    DesktopControls* Controls() const { return game_->getDesktopControls(); }
    std::vector<std::string> Dialogs() const { return VisibleDialogs::List(game_.get()); }
    int Shots() const { return static_cast<int>(game_->getLedger().shots); }
    float CannonDegrees() const { return Cannon()->getWeapon()->getCannon()->getRotation(); }
    std::vector<eng::Vec2> FishPlaces() const {
        std::vector<eng::Vec2> at;
        for (Fish* f : game_->getFishLayer()->getFishes()) at.push_back(f->convertToWorldSpace(eng::Vec2::ZERO));
        return at;
    }
    // The scene after a few seconds of sea, with fish swimming.
    GameScene* RunSea() {
        RunGame();
        game_->getFishLayer()->SetStopCreateFishes(false);
        Step(4);
        return game_.get();
    }
    static bool Inside(const eng::Node* node, const eng::Rect& area) {
        eng::Rect box = node->getBoundingBox();
        eng::Vec2 lo = node->getParent()->convertToWorldSpace(box.origin);
        eng::Vec2 hi =
            node->getParent()->convertToWorldSpace(box.origin + eng::Vec2(box.size.width, box.size.height));
        return lo.x >= area.getMinX() - 0.5f && lo.y >= area.getMinY() - 0.5f && hi.x <= area.getMaxX() + 0.5f &&
               hi.y <= area.getMaxY() + 0.5f;
    }
    static eng::Rect WorldBox(const eng::Node* node) {
        eng::Rect box = node->getBoundingBox();
        eng::Vec2 lo = node->getParent()->convertToWorldSpace(box.origin);
        return eng::Rect(lo, box.size);
    }
};

const eng::Rect kScreen(0, 0, 1136, 640);

// Back (Esc, or the pad's B) closes the panel on top as its close button does; only with none open does
// it ask to leave.
TEST_F(DesktopControlsTest, BackClosesThePanelOnTopThenAsksToLeave) {
    struct Case {
        const char* dialog;
        std::function<void(GameScene*)> open;
        Key key;
    } cases[] = {
        {"ShopUILayerNew", [](GameScene* g) { g->ShowShopUI(); }, Key::KEY_BACK},
        {"SettingLayer",
         [](GameScene* g) { g->getMainGameUILayer()->Notify(MainGameUILayer::EVENT_SETTINGS, ""); },
         Key::KEY_BACK},
        {"VIPGift", [](GameScene* g) { g->getGiftLayer()->ShowVIPGift(); }, Key::KEY_PAD_B},
        {"HelpLayer", [](GameScene* g) { g->getDesktopControls()->ShowHelp(); }, Key::KEY_BACK},
        {"LeaveDialog", [](GameScene* g) { g->getDialogLayer()->ShowLeaveDailog(); }, Key::KEY_BACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        RunGame();
        c.open(game_.get());
        Frames(1);
        ASSERT_EQ(Dialogs(), std::vector<std::string>{c.dialog});
        TapKey(c.key);
        Frames(1);
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_FALSE(game_->IsGlobalPaused()) << "closing gave the game back";
    }
    // Over the shop the help panel is on top: it goes first, then the shop, then Back asks to leave.
    RunGame();
    game_->ShowShopUI();
    Controls()->ShowHelp();
    Frames(1);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"ShopUILayerNew", "HelpLayer"}));
    TapKey(Key::KEY_BACK);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"ShopUILayerNew"});
    TapKey(Key::KEY_BACK);
    EXPECT_TRUE(Dialogs().empty());
    TapKey(Key::KEY_BACK);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"LeaveDialog"});
}

// P pauses: nothing in the sea moves and no clock runs until Resume; the music waits too. Fish that the
// shop holds stay held after the pause ends.
TEST_F(DesktopControlsTest, PauseStopsTheSeaAndTheClocksAndShowsThePanel) {
    RunSea();
    ASSERT_FALSE(FishPlaces().empty());
    Hud()->ShowSkill(1);
    Hud()->Notify(MainGameUILayer::EVENT_SKILL_PAUSE, "");  // a skill clock that runs
    eng::Director::getInstance()->queueTouch(eng::EventTouch::EventCode::BEGAN, 0, 300, 500);
    eng::Director::getInstance()->queueTouch(eng::EventTouch::EventCode::ENDED, 0, 300, 500);
    Frames(3);
    ASSERT_FALSE(Cannon()->getWeapon()->getBullet().empty());
    eng::RefPtr<Bullet> bullet = Cannon()->getWeapon()->getBullet().front();
    const eng::Vec2 bulletAt = bullet->getPosition();
    const double skillWait = Hud()->getPause_UseCDTime();
    audio_->calls.clear();

    const int sceneRefs = game_->getReferenceCount();
    TapKey(Key::KEY_P);
    EXPECT_TRUE(Controls()->IsPaused());
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"PauseLayer"});
    EXPECT_EQ(game_->getReferenceCount(), sceneRefs) << "the pause holds nothing that keeps a leaving scene";
    EXPECT_NE(std::find(audio_->calls.begin(), audio_->calls.end(), "pauseMusic"), audio_->calls.end());
    const auto fishAt = FishPlaces();
    const size_t fishCount = fishAt.size();
    Step(2);
    EXPECT_EQ(FishPlaces(), fishAt);
    EXPECT_EQ(game_->getFishLayer()->getFishes().size(), fishCount) << "the spawner waits";
    EXPECT_EQ(bullet->getPosition(), bulletAt);
    EXPECT_EQ(Hud()->getPause_UseCDTime(), skillWait);
    // Nothing reaches the game while paused: no shots from the sea or the keys.
    const int shots = Shots();
    Press(Key::KEY_SPACE);
    Tap(eng::Vec2(600, 400));
    Step(1);
    Release(Key::KEY_SPACE);
    EXPECT_EQ(Shots(), shots);

    // The panel's Resume button gives it all back.
    eng::Vec2 resume = WorldCentre(Controls()->getPauseLayer()->getResumeButton());
    Tap(resume);
    Frames(1);
    EXPECT_FALSE(Controls()->IsPaused());
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_NE(std::find(audio_->calls.begin(), audio_->calls.end(), "resumeMusic"), audio_->calls.end());
    Step(1);
    EXPECT_NE(FishPlaces(), std::vector<eng::Vec2>(FishPlaces().size()));
    EXPECT_TRUE(bullet->getPosition() != bulletAt || !bullet->getParent()) << "flying on, or already a net";

    // The shop holds the fish; a pause over it and its end leave them held.
    game_->ShowShopUI();
    Frames(1);
    ASSERT_TRUE(game_->getFishLayer()->IsFishesPaused());
    const auto held = FishPlaces();
    TapKey(Key::KEY_PAD_START);
    EXPECT_TRUE(Controls()->IsPaused());
    TapKey(Key::KEY_PAD_START);
    EXPECT_FALSE(Controls()->IsPaused());
    Step(1);
    EXPECT_EQ(FishPlaces(), held);
}

TEST_F(DesktopControlsTest, LosingFocusPausesAndOnlyThatPauseEndsWithIt) {
    auto focus = [](bool gained) {
        eng::Director::getInstance()->queueFocus(gained);
        Frames(1);
    };
    RunGame();
    focus(false);
    EXPECT_EQ(Controls()->GetPauseReason(), DesktopControls::PauseReason::Focus);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"PauseLayer"});
    focus(true);
    EXPECT_FALSE(Controls()->IsPaused());
    // The player's pause outlasts the focus.
    TapKey(Key::KEY_P);
    focus(false);
    focus(true);
    EXPECT_EQ(Controls()->GetPauseReason(), DesktopControls::PauseReason::Player);
    // A focus pause the player makes their own.
    TapKey(Key::KEY_P);
    focus(false);
    TapKey(Key::KEY_P);  // resumes
    TapKey(Key::KEY_P);  // pauses again, by the player
    focus(true);
    EXPECT_TRUE(Controls()->IsPaused());
    // The settings can turn the focus pause off.
    TapKey(Key::KEY_P);
    DesktopSettings off;
    off.pauseOnFocusLoss = false;
    DesktopSettings::SetCurrent(&off);
    focus(false);
    EXPECT_FALSE(Controls()->IsPaused());
}

TEST_F(DesktopControlsTest, KeysTurnFireAndStepLikeTheHud) {
    RunGame();
    Frames(30);
    // A steady turn: a second of Right is 90 degrees clockwise, stopped at the side's limit.
    Press(Key::KEY_RIGHT_ARROW);
    Step(0.5f);
    Release(Key::KEY_RIGHT_ARROW);
    Frames(1);
    EXPECT_NEAR(CannonDegrees(), 45, 2);
    Press(Key::KEY_A);
    Step(2);
    Release(Key::KEY_A);
    Frames(1);
    EXPECT_NEAR(CannonDegrees(), -DesktopControls::MAX_AIM_DEGREES, 0.01);
    // Space held fires at the cannon's rate, where the cannon points.
    const int gate = static_cast<int>(std::lround(Cannon()->getWeapon()->getCannon()->getAttackPerSec() * 60));
    Press(Key::KEY_SPACE);
    Frames(4 * gate);
    Release(Key::KEY_SPACE);
    Frames(gate);
    EXPECT_EQ(Shots(), 4);
    // The bet and cannon steps are the HUD's own (at a level with several of each; no shot from here on,
    // which would raise the level).
    RunGame(12);
    const int bet = Cannon()->getCurrentBet();
    TapKey(Key::KEY_B);
    EXPECT_NE(Cannon()->getCurrentBet(), bet);
    const int sn = Cannon()->getWeapon()->getCannon()->getSN();
    TapKey(Key::KEY_UP_ARROW);
    TapKey(Key::KEY_DOWN_ARROW);
    EXPECT_EQ(Cannon()->getWeapon()->getCannon()->getSN(), sn);
    // A skill the HUD does not show does nothing; a shown one starts.
    Hud()->getSkillButton(1)->setVisible(false);
    TapKey(Key::KEY_1);
    EXPECT_FALSE(Hud()->getIsSkillPauseCD());
    Hud()->ShowSkill(1);
    TapKey(Key::KEY_1);
    EXPECT_TRUE(Hud()->getIsSkillPauseCD());
    // With a panel open the keys leave the game alone.
    game_->ShowShopUI();
    Frames(1);
    const int before = Shots();
    Press(Key::KEY_SPACE);
    Frames(2 * gate);
    Release(Key::KEY_SPACE);
    TapKey(Key::KEY_B);
    EXPECT_EQ(Shots(), before);
}

// The gamepad: the stick points the cannon, A or the right trigger fires, the left shoulder steps the bet,
// Start pauses.
TEST_F(DesktopControlsTest, GamepadAimsFiresStepsTheBetAndPauses) {
    RunGame();
    Frames(30);
    eng::Director::getInstance()->queueStick(0, 1, 1);  // up and right
    Frames(1);
    EXPECT_NEAR(CannonDegrees(), 45, 0.01);
    eng::Director::getInstance()->queueStick(0, -1, -0.2f);  // down-left: the left limit
    Frames(1);
    EXPECT_NEAR(CannonDegrees(), -DesktopControls::MAX_AIM_DEGREES, 0.01);
    for (Key fire : {Key::KEY_PAD_A, Key::KEY_PAD_RIGHT_TRIGGER}) {
        const int before = Shots();
        Press(fire);
        Frames(2);
        Release(fire);
        Frames(30);
        EXPECT_EQ(Shots(), before + 1);
    }
    RunGame(12);  // several bets
    const int bet = Cannon()->getCurrentBet();
    TapKey(Key::KEY_PAD_LEFT_SHOULDER);
    EXPECT_NE(Cannon()->getCurrentBet(), bet);
    TapKey(Key::KEY_PAD_START);
    EXPECT_TRUE(Controls()->IsPaused());
    TapKey(Key::KEY_PAD_B);  // Back over the pause panel resumes
    EXPECT_FALSE(Controls()->IsPaused());
}

// On the desktop the settings' Support button opens "How to play"; a phone asks its activity.
TEST_F(DesktopControlsTest, SupportOpensHelpOnTheDesktopAndAsksThePhone) {
    for (bool phone : {false, true}) {
        RunGame();
        bridge_->customerService = phone;
        game_->getSettingLayer()->Notify(1, "");
        Frames(1);
        const bool helpShown = game_->getChildByName("HelpLayer") != nullptr;
        EXPECT_EQ(helpShown, !phone);
        EXPECT_EQ(!bridge_->sent.empty() && bridge_->sent.back().first == TO_ANDROID_SERVICE, phone);
    }
}

// Nothing of the help and pause panels is cut off or lies over another part of them.
TEST_F(DesktopControlsTest, HelpAndPausePanelsFitTheScreenWithoutOverlaps) {
    RunGame();
    Controls()->ShowHelp();
    Frames(1);
    auto* help = dynamic_cast<HelpLayer*>(game_->getChildByName("HelpLayer"));
    ASSERT_NE(help, nullptr);
    const eng::Rect panel = WorldBox(help->getPanel());
    EXPECT_TRUE(Inside(help->getPanel(), kScreen));
    std::vector<eng::Node*> parts = {help->getCloseButton()};
    for (eng::LabelTTF* column : help->getColumns()) {
        parts.push_back(column);
        EXPECT_GE(column->getFontSize(), 12) << "legible";
        EXPECT_EQ(column->getDimensions().height, 0) << "the whole text, none cut off below a box";
    }
    for (eng::Node* child : help->getPanel()->getChildren())
        if (child != help->getCloseButton() && dynamic_cast<eng::LabelTTF*>(child) == nullptr)
            parts.push_back(child);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(Inside(parts[i], panel)) << i;
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const eng::Rect a = WorldBox(parts[i]), b = WorldBox(parts[j]);
            EXPECT_FALSE(a.intersectsRect(b)) << i << " and " << j << " overlap";
        }
    }
    help->ClosePanel();
    Controls()->Pause(DesktopControls::PauseReason::Player);
    PauseLayer* pause = Controls()->getPauseLayer();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(Inside(pause->getPanel(), kScreen));
    const eng::Rect pausePanel = WorldBox(pause->getPanel());
    std::vector<eng::Node*> pieces(pause->getPanel()->getChildren().size());
    for (size_t i = 0; i < pieces.size(); ++i) pieces[i] = pause->getPanel()->getChildren()[i].get();
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(Inside(pieces[i], pausePanel)) << i;
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(WorldBox(pieces[i]).intersectsRect(WorldBox(pieces[j]))) << i << " and " << j;
    }
}

}  // namespace

namespace {

// The settings' sliders set what the switches' "on" plays at; a switch off stays silent at any volume.
TEST_F(DesktopControlsTest, VolumeSlidersSetWhatTheSwitchesPlayAt) {
    RunGame();
    SettingLayer* settings = game_->getSettingLayer();
    settings->Notify(7, "0.40");
    EXPECT_FLOAT_EQ(audio_->musicVolume, 0.4f);
    settings->SetSoundBtn(false);
    settings->Notify(8, "0.70");
    EXPECT_FLOAT_EQ(audio_->effectsVolume, 0.0f);
    settings->SetSoundBtn(true);
    EXPECT_FLOAT_EQ(audio_->effectsVolume, 0.7f);
    // The next fishing scene's panel shows the volumes as they are.
    RunGame();
    EXPECT_NEAR(game_->getSettingLayer()->getMusicSlider()->getValue(), 0.4f, 1e-6);
    EXPECT_NEAR(game_->getSettingLayer()->getSoundSlider()->getValue(), 0.7f, 1e-6);
}

}  // namespace
