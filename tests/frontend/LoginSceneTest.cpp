/*
 * Plays the location select from opening to departure: stepping between locations, locks, the
 * sail, the daily sign-in, the gift and leave dialogs, and payments answered while the scene is
 * up. A case sets the player's level and sign-in state, opens the scene, lets simulated seconds
 * pass and then taps or presses keys. Results are read from the nodes, from the user and item
 * managers, and from the test bridge, which records what is sent to the platform and can deliver
 * answers back. Starting a game is caught by a callback that stores the background and the
 * location. Loading runs on a real thread, so those cases also wait in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

#include "app/AppDelegate.h"
#include "economy/GoldCounterLayer.h"
#include "economy/UserDataMgr.h"
#include "engine/cache/ShaderCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "frontend/DialogLayer.h"
#include "frontend/FrontFixture.h"
#include "frontend/GiftLayer.h"
#include "frontend/LoginMainLayer.h"
#include "frontend/LoginScene.h"
#include "frontend/LoginSprite.h"
#include "frontend/PanelLayer.h"
#include "frontend/SignInLayer.h"
#include "frontend/VisibleDialogs.h"
#include "items/ItemMgr.h"
#include "shop/PaymentMgr.h"

namespace {

class LoginSceneTest : public FrontFixture {
protected:
    // The play entry is static and its callback captures this fixture, so it has to be cleared in
    // TearDown; otherwise a later start would call into a destroyed object.
    void SetUp() override {
        FrontFixture::SetUp();
        LoginMainLayer::SetPlayEntry(
            [this](const std::string& background, int location) { entered_.emplace_back(background, location); });
    }
    void TearDown() override {
        LoginMainLayer::SetPlayEntry(nullptr);
        FrontFixture::TearDown();
    }
    // A location select for a player of that level; `days` sign-ins claimed, the last one today (nothing to
    // claim, so the sign-in panel stays away) or yesterday.
    LoginScene* Open(int level, int days = 0, bool lastClaimYesterday = false) {
        UserDataMgr* user = UserDataMgr::GetInstance();
        // The player's state is written before the scene is created, so that the scene opens on
        // it.
        user->setLevel(level);
        user->setDailySignInCount(days);
        // With no days claimed the time of the last claim is left alone. Otherwise it is noon of
        // the test's day, or 86400 seconds earlier, which puts it on the day before and makes the
        // next day's reward due.
        if (days)
            user->setLastGetSignInRewardTime(static_cast<unsigned>(kNoon - (lastClaimYesterday ? 86400 : 0)));
        auto scene = LoginScene::create();
        RunScene(scene.get());
        return scene.get();
    }
    // The cast is unchecked, so this and the tap helpers below may only be used once Open has made
    // a LoginScene the running one.
    LoginMainLayer* Main() const { return static_cast<LoginScene*>(scene_.get())->getMainLayer(); }
    void TapSail() { TapNode(Main()->getSail()); }
    void TapRight() { TapNode(Main()->getRightArrow()); }
    void TapLeft() { TapNode(Main()->getLeftArrow()); }
    // Press and release are queued together and the one frame that follows delivers them, so a key
    // held down is not covered.
    static void Key(eng::EventKeyboard::KeyCode key) {
        eng::Director::getInstance()->queueKey(key, true);
        eng::Director::getInstance()->queueKey(key, false);
        Frames(1);
    }
    // Gives -1 when the category has no list, which differs from an empty list's 0. A comparison
    // with an earlier stock plus one therefore needs the list to exist beforehand.
    static int Stock(int category) {
        std::deque<OwnItem>* q = nullptr;
        return ItemMgr::GetInstance()->GetCategoryList(category, q) ? static_cast<int>(q->size()) : -1;
    }
    // One entry for each start that reached the play entry: the background's path and the
    // location, which counts from 1 while the location index counts from 0.
    std::vector<std::pair<std::string, int>> entered_;
};

TEST_F(LoginSceneTest, LocksFollowTheLevel) {
    // The index counts from 0. Index 0 is open from the start, index 1 needs level 10 and index 3
    // needs level 30, the level itself included.
    EXPECT_FALSE(LoginMainLayer::IsLocked(0, 0));
    EXPECT_TRUE(LoginMainLayer::IsLocked(1, 9));
    EXPECT_FALSE(LoginMainLayer::IsLocked(1, 10));
    EXPECT_TRUE(LoginMainLayer::IsLocked(3, 29));
    EXPECT_FALSE(LoginMainLayer::IsLocked(3, 30));
}

TEST_F(LoginSceneTest, LocationOneAtLevelNineIsLockedAndRefusesTheStart) {
    LoginScene* scene = Open(9, 1);
    // Long enough to pass the opening title, during which the sail refuses to start, so a refusal
    // later on comes from the lock alone.
    Seconds(2.5f);
    EXPECT_FALSE(Main()->getLeftArrow()->isVisible()) << "nothing lies left of the first location";
    TapRight();
    // Index, badge and required level change with the tap itself; the shaders and pictures follow
    // only once the overlay has covered the screen.
    EXPECT_EQ(Main()->getLocationIndex(), 1);
    EXPECT_TRUE(Main()->getLockBadge()->isVisible());
    EXPECT_EQ(Main()->getLockLabel()->getString(), "10");
    EXPECT_FALSE(Main()->getSailPicture()->isVisible());
    Seconds(1.0f);  // past the black overlay: the pictures change
    EXPECT_EQ(Main()->getSail()->getShaderProgram(), eng::ShaderCache::getInstance()->getProgram("gray"));
    EXPECT_EQ(Main()->getBackground()->getShaderProgram(),
              eng::ShaderCache::getInstance()->getProgram("LoginWar"));
    Seconds(1.0f);
    TapSail();
    EXPECT_FALSE(Main()->isStarting());
    // The tap says what opens the sail, for a moment.
    ASSERT_TRUE(Main()->getLockedNote()->isVisible());
    EXPECT_EQ(Main()->getLockedNote()->getString(), "Opens at level 10");
    Seconds(2.5f);
    EXPECT_FALSE(Main()->getLockedNote()->isVisible());
    (void)scene;
}

// The keys take the taps' paths: Left/Right and A/D step as the arrows, Enter and Space tap the sail.
TEST_F(LoginSceneTest, KeysStepBetweenTheLocationsAndTapTheSail) {
    using K = eng::EventKeyboard::KeyCode;
    // Level 12 opens indices 0 and 1 and leaves index 2, which needs level 20, locked, so both
    // outcomes of tapping the sail can be reached.
    Open(12, 1);
    Seconds(2.5f);
    Key(K::KEY_LEFT_ARROW);
    EXPECT_EQ(Main()->getLocationIndex(), 0) << "nothing lies left of the first location";
    EXPECT_FALSE(Main()->isChanging());
    Key(K::KEY_RIGHT_ARROW);
    EXPECT_EQ(Main()->getLocationIndex(), 1);
    Key(K::KEY_D);
    EXPECT_EQ(Main()->getLocationIndex(), 1) << "a change under way takes no second step, as with the arrows";
    // A change has finished after 1.6 seconds, so the next key is accepted as a new step.
    Seconds(1.6f);
    Key(K::KEY_D);
    EXPECT_EQ(Main()->getLocationIndex(), 2);
    Seconds(4.0f);
    Key(K::KEY_ENTER);
    EXPECT_FALSE(Main()->isStarting()) << "Kelp Forest opens at level 20";
    ASSERT_TRUE(Main()->getLockedNote()->isVisible());
    EXPECT_EQ(Main()->getLockedNote()->getString(), "Opens at level 20");
    // The note shows with the name, above its plate.
    EXPECT_EQ(Main()->getNamePlate()->getOpacity(), 255);
    EXPECT_EQ(Main()->getTitleFrame()->getOpacity(), 255);
    EXPECT_GT(Main()->getLockedNote()->getBoundingBox().getMinY(),
              Main()->getNamePlate()->getBoundingBox().getMaxY());
    // The wait outlasts the note but not the name: the two share the title area, and hiding one
    // must not hide the other.
    Seconds(2.5f);
    EXPECT_FALSE(Main()->getLockedNote()->isVisible());
    EXPECT_EQ(Main()->getNamePlate()->getOpacity(), 255) << "the name outlasts the note";
    Key(K::KEY_A);
    Seconds(1.6f);
    EXPECT_EQ(Main()->getLocationIndex(), 1);
    Key(K::KEY_SPACE);
    ASSERT_TRUE(Main()->isStarting());
    // Decoding runs on its own thread in real time, while Frames moves only the game's time. The
    // short sleep gives that thread room, and the limit of 5000 rounds makes a stuck load fail the
    // checks below instead of hanging.
    for (int i = 0; i < 5000 && ProgressBar::getInstance()->isLoading(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The departure begins only after loading has ended, so its length is waited for separately
    // before the play entry is expected.
    Seconds(LoginMainLayer::kDepartureSeconds);
    ASSERT_EQ(entered_.size(), 1u);
    // Index 1 is passed on as location 2, and its background carries the same number, 002.
    EXPECT_EQ(entered_[0], (std::pair<std::string, int>{"image/Background_002.jpg", 2}));
}

// The chosen location's name stays on its plate, open or locked, once the change has played.
TEST_F(LoginSceneTest, TheNameOfTheChosenLocationStaysShown) {
    Open(12, 1);
    Seconds(2.5f);
    for (int i = 0; i < 4; ++i) {
        // The first round checks the name as the scene opens, without a tap. The later rounds step
        // right, and at level 12 the last two locations are locked, so both kinds are covered.
        if (i > 0) {
            TapRight();
            Seconds(5.0f);
        }
        EXPECT_EQ(Main()->getNamePlate()->getOpacity(), 255) << i;
        EXPECT_EQ(Main()->getTitleFrame()->getOpacity(), 255) << i;
        EXPECT_TRUE(Main()->getTitleFrame()->isFrameDisplayed(
            eng::SpriteFrameCache::getInstance()->findSpriteFrame("LoginTitle_" + std::to_string(i + 1) + ".png")))
            << i;
    }
}

TEST_F(LoginSceneTest, KeysDoNothingWhileAPanelIsOpen) {
    using K = eng::EventKeyboard::KeyCode;
    // With no day claimed a reward is due, so the sign-in panel opens by itself and is the first
    // panel to block the keys.
    LoginScene* scene = Open(12, 0);
    // Without customer service the tool button opens How to play, which the second part of this
    // case needs.
    bridge_->customerService = false;
    Seconds(2.5f);
    ASSERT_TRUE(scene->getSignInLayer()->isVisible());
    for (K key : {K::KEY_RIGHT_ARROW, K::KEY_ENTER, K::KEY_SPACE}) Key(key);
    EXPECT_EQ(Main()->getLocationIndex(), 0);
    EXPECT_FALSE(Main()->isChanging());
    EXPECT_FALSE(Main()->isStarting());
    TapNode(scene->getSignInLayer()->getCloseButton());
    TapNode(Main()->getToolButton());
    ASSERT_EQ(VisibleDialogs::List(scene), std::vector<std::string>{"HelpLayer"});
    Key(K::KEY_RIGHT_ARROW);
    EXPECT_EQ(Main()->getLocationIndex(), 0) << "How to play is open";
    // The first Back closes How to play, and only the second one finds nothing open and brings up
    // the leave dialog.
    BackKey();
    BackKey();
    ASSERT_TRUE(scene->getDialogLayer()->IsLeaveDialogShown());
    Key(K::KEY_SPACE);
    EXPECT_FALSE(Main()->isStarting()) << "the leave dialog is open";
    // Back also closes the leave dialog, which leaves no panel to hold back the keys.
    BackKey();
    Key(K::KEY_RIGHT_ARROW);
    EXPECT_EQ(Main()->getLocationIndex(), 1) << "with the panels closed the keys work again";
}

TEST_F(LoginSceneTest, ATapOnAnotherDayOfTheSignInSaysWhenItOpens) {
    // Two days are claimed, the last one yesterday, so day 3 is today's and day 5 lies 5 - 3 = 2
    // days ahead.
    LoginScene* scene = Open(5, 2, true);
    SignInLayer* panel = scene->getSignInLayer();
    // The offer is made directly, without waiting for the opening title to make it.
    scene->OfferSignIn();
    ASSERT_TRUE(panel->isVisible());
    const int coins = UserDataMgr::GetInstance()->getGold();
    // A box that is not due only writes the note: the panel stays open and no coins move, so the
    // player can still take today's box.
    TapNode(panel->getDayBox(5));
    EXPECT_EQ(panel->getDayNote()->getString(), "Day 5 opens in 2 days");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins);
    TapNode(panel->getDayBox(3));
    EXPECT_EQ(UserDataMgr::GetInstance()->getDailySignInCount(), 3) << "today's box still takes today's reward";
}

TEST_F(LoginSceneTest, TheSelectOpensOnThePlayersLocationWhenItIsOpen) {
    const struct {
        int level, location, index;
        const char* title;
    } cases[] = {{12, 2, 1, "LoginTitle_2.png"},
                 {30, 4, 3, "LoginTitle_4.png"},
                 {12, 3, 0, "LoginTitle_1.png"},  // not open at this level: the first
                 {1, 1, 0, "LoginTitle_1.png"}};
    for (const auto& c : cases) {
        // The stored location counts from 1 and the expected index from 0. Location 2 at level 12
        // opens on index 1; location 3 would be index 2, which needs level 20, so the select falls
        // back to index 0.
        UserDataMgr::GetInstance()->setCurrentLevel(c.location);
        Open(c.level, 1);
        Seconds(2.5f);
        EXPECT_EQ(Main()->getLocationIndex(), c.index) << c.level << " " << c.location;
        EXPECT_TRUE(Main()->getTitleFrame()->isFrameDisplayed(
            eng::SpriteFrameCache::getInstance()->findSpriteFrame(c.title)))
            << c.level << " " << c.location;
        // The arrows show only where there is something to step to: no left arrow at index 0, no
        // right arrow at index 3.
        EXPECT_EQ(Main()->getLeftArrow()->isVisible(), c.index > 0) << c.level << " " << c.location;
        EXPECT_EQ(Main()->getRightArrow()->isVisible(), c.index < 3) << c.level << " " << c.location;
    }
    // From there the sail starts the location shown.
    UserDataMgr::GetInstance()->setCurrentLevel(2);
    Open(12, 1);
    Seconds(2.5f);
    // No arrow is tapped before the sail, so the location that is entered can only be the one the
    // select opened on.
    TapSail();
    for (int i = 0; i < 5000 && ProgressBar::getInstance()->isLoading(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Seconds(LoginMainLayer::kDepartureSeconds);
    ASSERT_EQ(entered_.size(), 1u);
    EXPECT_EQ(entered_[0], (std::pair<std::string, int>{"image/Background_002.jpg", 2}));
}

TEST_F(LoginSceneTest, LocationOneAtLevelTenStarts) {
    // Level 10 is exactly the level index 1 asks for, the counterpart of the locked case at level
    // 9.
    Open(10, 1);
    Seconds(2.5f);
    TapRight();
    EXPECT_FALSE(Main()->getLockBadge()->isVisible());
    Seconds(2.0f);
    // An open location draws its sail with the ordinary texture program instead of "gray".
    EXPECT_EQ(Main()->getSail()->getShaderProgram(),
              eng::ShaderCache::getInstance()->getProgram(eng::ShaderCache::kPositionTextureColorNoMvp));
    TapSail();
    EXPECT_TRUE(Main()->isStarting());
}

TEST_F(LoginSceneTest, TheFirstTitleRefusesAStartThenTheSailDeparts) {
    Open(1, 1);
    Seconds(1.0f);
    TapSail();
    EXPECT_FALSE(Main()->isStarting()) << "within the first 1.7 s";
    // Together with the first wait this makes 2 seconds, past the 1.7 in which a start is refused.
    Seconds(1.0f);
    TapSail();
    ASSERT_TRUE(Main()->isStarting());
    EXPECT_FALSE(Main()->getToolButton()->isVisible());
    // The loading bar counts as a visible dialog, and it must be the only one while a start is
    // under way.
    EXPECT_EQ(VisibleDialogs::List(scene_.get()), std::vector<std::string>{"ProgressBar"});
    // The textures decode on the loading thread: frames run until the last one arrived.
    for (int i = 0; i < 5000 && ProgressBar::getInstance()->isLoading(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Separates a load that never ended from a departure that failed, before the entry itself is
    // checked.
    ASSERT_FALSE(ProgressBar::getInstance()->isLoading());
    EXPECT_TRUE(entered_.empty()) << "the departure plays first";
    Seconds(LoginMainLayer::kDepartureSeconds);
    ASSERT_EQ(entered_.size(), 1u);
    EXPECT_EQ(entered_[0], (std::pair<std::string, int>{"image/Background_001.jpg", 1}));
    ASSERT_FALSE(bridge_->events.empty());
    // The platform is told of the entry as the last event, with the same location number the play
    // entry received.
    EXPECT_EQ(bridge_->events.back(), (std::pair<std::string, int>{"EnterGuanka", 1}));
    Tap(568, 320);
    Seconds(1.0f);
    EXPECT_EQ(entered_.size(), 1u) << "input is ignored once started";
}

TEST_F(LoginSceneTest, LayersInTheirOrderWithThePanelLayersCounterForTheWins) {
    LoginScene* scene = Open(3, 1);
    std::vector<eng::Node*> layers;
    // The loading overlay and plain sprites, such as the cards, are passed over, so the count and
    // the order concern the five layers alone.
    for (const auto& child : scene->getChildren())
        if (child.get() != ProgressBar::getInstance()->getOverlay() && !dynamic_cast<eng::Sprite*>(child.get()))
            layers.push_back(child.get());
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_TRUE(dynamic_cast<LoginMainLayer*>(layers[0]));
    EXPECT_TRUE(dynamic_cast<SignInLayer*>(layers[1]));
    EXPECT_TRUE(dynamic_cast<GiftLayer*>(layers[2]));
    auto* panel = dynamic_cast<PanelLayer*>(layers[3]);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(dynamic_cast<DialogLayer*>(layers[4]));
    EXPECT_EQ(scene->getPanelLayer(), panel);
    // Scene and panel must share one counter; with two of them, coins could be added to one that
    // is not the one shown.
    EXPECT_EQ(scene->getGoldCounterLayer(), panel->getGoldCounterLayer());
}

TEST_F(LoginSceneTest, TheSignInIsOfferedOncePerVisit) {
    LoginScene* scene = Open(3, 0);
    EXPECT_FALSE(scene->getSignInLayer()->isVisible());
    // The offer comes with the title's call-back, a little after the scene opens, which is why the
    // panel is still hidden right after Open.
    Seconds(1.8f);
    EXPECT_TRUE(scene->getSignInLayer()->isVisible());
    TapNode(scene->getSignInLayer()->getCloseButton());
    EXPECT_FALSE(scene->getSignInLayer()->isVisible());
    // The reward is still unclaimed here, so only the once-per-visit rule keeps the panel away
    // when the titles of these two changes finish.
    TapRight();
    Seconds(2.0f);
    TapLeft();
    Seconds(2.0f);
    EXPECT_FALSE(scene->getSignInLayer()->isVisible()) << "the title call-backs of location changes offer nothing";
}

TEST_F(LoginSceneTest, ClaimRulesOfTheSignIn) {
    // Three days are claimed and the last one was yesterday, so day 4 is the only box that may be
    // taken.
    LoginScene* scene = Open(3, 3, true);
    Seconds(1.8f);
    ASSERT_TRUE(scene->getSignInLayer()->isVisible());
    const int coins = UserDataMgr::GetInstance()->getGold();
    TapNode(scene->getSignInLayer()->getDayBox(5));
    EXPECT_EQ(UserDataMgr::GetInstance()->getDailySignInCount(), 3) << "day 5 cannot be claimed after day 3";
    EXPECT_TRUE(scene->getSignInLayer()->isVisible());
    // Read after the refused tap on day 5 and before the valid one, so the difference of one
    // belongs to day 4.
    const int thunder = Stock(CATEGORY_THUNDER_CHAIN);
    TapNode(scene->getSignInLayer()->getDayBox(4));
    EXPECT_EQ(UserDataMgr::GetInstance()->getDailySignInCount(), 4);
    EXPECT_EQ(Stock(CATEGORY_THUNDER_CHAIN), thunder + 1) << "day 4 gives item 4";
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins);
    EXPECT_FALSE(scene->getSignInLayer()->isVisible());
    EXPECT_TRUE(scene->getSignInLayer()->getStamp(4)->isVisible());
    EXPECT_TRUE(scene->getCard(1)->isVisible());
    // Same calendar day: day 5 must wait.
    scene->CheckDailySignReward(5);
    EXPECT_EQ(UserDataMgr::GetInstance()->getDailySignInCount(), 4);
    // One full day on the test clock makes day 5 due. The claim is then called directly, because
    // the panel closed with the previous one.
    clock_->advance(86400);
    scene->CheckDailySignReward(5);
    EXPECT_EQ(UserDataMgr::GetInstance()->getDailySignInCount(), 5);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins + 8000);
}

TEST_F(LoginSceneTest, ASignInRewardShowsAsARewardNotAsAWinTier) {
    LoginScene* scene = Open(3, 0);
    // Shown directly, so the tap on day 1 does not depend on the timing of the title.
    scene->getSignInLayer()->Show();
    TapNode(scene->getSignInLayer()->getDayBox(1));
    ASSERT_EQ(UserDataMgr::GetInstance()->getDailySignInCount(), 1);
    GoldCounterLayer* counter = scene->getGoldCounterLayer();
    EXPECT_FALSE(counter->isShowingBigWin()) << "500 coins for signing in are no MEGA WIN";
    // The rising label is found by its text among the counter's direct children. The ':' is part
    // of that string, so looking for "500" alone would miss it.
    bool risingAmount = false;
    for (const auto& child : counter->getChildren())
        if (auto* label = dynamic_cast<eng::LabelAtlas*>(child.get()); label && label->getString() == ":500")
            risingAmount = true;
    EXPECT_TRUE(risingAmount) << "its amount rises over the counter";
}

// The texts of the labels in a node and below it.
std::vector<std::string> LabelTexts(const eng::Node* node) {
    std::vector<std::string> texts;
    if (auto* l = dynamic_cast<const eng::LabelBMFont*>(node)) texts.push_back(l->getString());
    if (auto* l = dynamic_cast<const eng::LabelTTF*>(node)) texts.push_back(l->getString());
    if (auto* l = dynamic_cast<const eng::LabelAtlas*>(node)) texts.push_back(l->getString());
    // The recursion lists a node's own text before those of its children. The vector returned for
    // a child lives until the inner loop ends, so its strings can be moved out.
    for (const auto& child : node->getChildren())
        for (std::string& text : LabelTexts(child.get())) texts.push_back(std::move(text));
    return texts;
}

// Drops everything but digits, so a label such as "x4,000" becomes "4000" and can be compared with
// a plain number. A text without digits gives an empty string.
std::string DigitsOf(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// A week of sign-ins, one a day, each box tapped in turn: the day's coins or one weapon card, and a coin
// day's box says how many coins it holds.
TEST_F(LoginSceneTest, EachDayOfTheWeekGrantsItsOwnReward) {
    // One of the two fields is set for each day: day 1 has 500 coins and no category, day 2 has no
    // coins and a weapon category.
    struct Day {
        int coins;
        int category;  // of the card granted, or 0
    };
    const Day week[7] = {
        {500, 0},   {0, CATEGORY_LIGHT_SWORD}, {4000, 0}, {0, CATEGORY_THUNDER_CHAIN}, {8000, 0},
        {16000, 0}, {0, CATEGORY_TORPEDO},
    };
    LoginScene* scene = Open(3, 0);
    SignInLayer* panel = scene->getSignInLayer();
    for (int day = 1; day <= 7; ++day) {
        const Day& reward = week[day - 1];
        // Weapon days are skipped, since their boxes have no amount of coins to show.
        if (reward.coins) {
            bool shown = false;
            for (const std::string& text : LabelTexts(panel->getDayBox(day)))
                shown = shown || DigitsOf(text) == std::to_string(reward.coins);
            EXPECT_TRUE(shown) << "day " << day << "'s box shows " << reward.coins;
        }
    }
    // The first day's offer comes from the scene itself; the later days call OfferSignIn, because
    // the scene makes its own offer once per visit.
    Seconds(1.8f);
    UserDataMgr* user = UserDataMgr::GetInstance();
    for (int day = 1; day <= 7; ++day) {
        const Day& reward = week[day - 1];
        if (day > 1) {
            // The clock moves before the offer. In the other order the day would count as claimed
            // already and the panel would stay closed.
            clock_->advance(86400);
            scene->OfferSignIn();
        }
        ASSERT_TRUE(panel->isVisible()) << "day " << day;
        const int coins = user->getGold();
        // Indexed by category, so the category constants must stay below 5; a larger one would
        // write past the end.
        int cards[5] = {};
        for (int category = CATEGORY_THUNDER_CHAIN; category <= CATEGORY_TORPEDO; ++category)
            cards[category] = Stock(category);
        TapNode(panel->getDayBox(day));
        EXPECT_EQ(user->getDailySignInCount(), day);
        EXPECT_EQ(user->getGold(), coins + reward.coins) << "day " << day;
        // The comparison adds 1 for the day's own category and 0 for the others, so a wrong card,
        // an extra card or a card on a coin day fails as well.
        for (int category = CATEGORY_THUNDER_CHAIN; category <= CATEGORY_TORPEDO; ++category)
            EXPECT_EQ(Stock(category), cards[category] + (category == reward.category)) << "day " << day;
        EXPECT_FALSE(panel->isVisible()) << "day " << day;
        Seconds(2.5f);  // the card and the coins have flown
    }
}

// The claim is on disk as soon as it is granted: a process killed right after it loses neither the day nor
// the coins.
TEST_F(LoginSceneTest, AClaimedSignInSurvivesAKill) {
    LoginScene* scene = Open(3, 0);
    Seconds(1.8f);
    ASSERT_TRUE(scene->getSignInLayer()->isVisible());
    const int coins = UserDataMgr::GetInstance()->getGold();
    TapNode(scene->getSignInLayer()->getDayBox(1));
    ASSERT_EQ(UserDataMgr::GetInstance()->getDailySignInCount(), 1);
    DestroyManagers();  // what is not on disk now is gone
    // The manager was destroyed above, so this call builds a new one, which can know only what was
    // saved.
    UserDataMgr* reloaded = UserDataMgr::GetInstance();
    EXPECT_EQ(reloaded->getDailySignInCount(), 1);
    EXPECT_EQ(reloaded->getGold(), coins + 500);
    // The clock has not moved since the claim, so the reloaded claim time must still block day 2.
    EXPECT_FALSE(reloaded->CheckSignInReward(2)) << "the next day is tomorrow";
}

TEST_F(LoginSceneTest, GetCalBetByLevel) {
    // The bet rises at levels 10, 20 and 30. The pairs 9/10, 19/20 and 29/30 check both sides of
    // each step, and level 0 the lower end.
    for (auto [level, bet] : {std::pair{0, 10}, {9, 10}, {10, 25}, {19, 25}, {20, 50}, {29, 50}, {30, 100}})
        EXPECT_EQ(LoginScene::GetCalBet(level), bet) << level;
}

TEST_F(LoginSceneTest, TheRightArrowFadesAwayAtTheLastLocationAndThenIgnoresTaps) {
    Open(40, 1);
    Seconds(2.5f);
    // Three steps lead from index 0 to the last index, 3, each with enough time for its change to
    // finish. Level 40 keeps locks out of the picture.
    for (int i = 0; i < 3; ++i) {
        TapRight();
        Seconds(1.6f);
    }
    EXPECT_EQ(Main()->getLocationIndex(), 3);
    EXPECT_FALSE(Main()->getRightArrow()->isVisible());
    // Where the arrow was: no change of location replays.
    eng::Vec2 where(568 + 250, 70);
    // Tapped by coordinates, because the hidden arrow's area must be shown to be dead and not
    // merely its picture gone.
    Tap(where.x, where.y);
    EXPECT_FALSE(Main()->isChanging());
    EXPECT_EQ(Main()->getLocationIndex(), 3);
    EXPECT_EQ(Main()->getBackgroundPath(3), "image/LoginBackup.jpg");
    // Works without another wait, which confirms that the tap on the vanished arrow started no
    // change.
    TapLeft();
    EXPECT_EQ(Main()->getLocationIndex(), 2);
}

TEST_F(LoginSceneTest, HitAreasHugTheirElements) {
    Open(1, 1);
    Seconds(2.5f);
    const eng::Rect arrow = Main()->getRightArrow()->getBoundingBox();
    const eng::Rect area = Main()->RightArrowArea();
    // The margins differ by side, 50 to the left and above but only 20 to the right, so the area
    // ends shortly after the arrow.
    EXPECT_FLOAT_EQ(area.getMinX(), arrow.getMinX() - 50);
    EXPECT_FLOAT_EQ(area.getMaxX(), arrow.getMaxX() + 20);
    EXPECT_FLOAT_EQ(area.getMaxY(), arrow.getMaxY() + 50);
    EXPECT_LT(area.getMaxX(), 1000) << "the area must not reach across the screen";
    const eng::Rect sail = Main()->getSail()->getBoundingBox();
    // The sail's area is 120 wider than its picture in total.
    EXPECT_FLOAT_EQ(Main()->SailArea().size.width, sail.size.width + 120);
    // A tap at the screen's right edge, level with the arrow, changes nothing.
    Tap(1120, 70);
    EXPECT_EQ(Main()->getLocationIndex(), 0);
}

TEST_F(LoginSceneTest, ChannelButtons) {
    // The flags say which buttons the channel shows. With egame_mix the second value matters too:
    // the more-games button appears with 3 and is absent with 1.
    struct Case {
        const char* channel;
        int sim;
        bool more, help, third;
    } cases[] = {{"desktop", 4, false, false, false},   {"Q7_Play_Terminal", 4, true, true, true},
                 {"egame", 4, true, true, true},        {"egame_mix", 3, true, false, false},
                 {"egame_mix", 1, false, false, false}, {"gamebase", 4, true, false, false}};
    for (const Case& c : cases) {
        // The channel is set before the layer is created, and a new layer is made for each row, so
        // no visibility carries over from the row before.
        UseChannel(c.channel, c.sim);
        auto layer = LoginMainLayer::create();
        EXPECT_TRUE(layer->getToolButton()->isVisible()) << c.channel;
        EXPECT_EQ(layer->getMoreGamesButton()->isVisible(), c.more) << c.channel << " " << c.sim;
        EXPECT_EQ(layer->getHelpButton()->isVisible(), c.help) << c.channel;
        EXPECT_EQ(layer->getThirdButton()->isVisible(), c.third) << c.channel;
    }
}

TEST_F(LoginSceneTest, TheToolButtonTellsTheActivity) {
    Open(1, 1);
    Seconds(2.5f);
    TapNode(Main()->getToolButton());
    ASSERT_FALSE(bridge_->sent.empty());
    // With customer service available, as it is unless a case switches it off, the tap is passed
    // on to the platform.
    EXPECT_EQ(bridge_->sent.back().first, TO_ANDROID_SERVICE);
}

TEST_F(LoginSceneTest, BackShowsTheLeaveDialogAndQuitEndsTheGame) {
    LoginScene* scene = Open(1, 1);
    AppDelegate::Init();
    BackKey();
    ASSERT_TRUE(scene->getDialogLayer()->IsLeaveDialogShown());
    // No only closes the dialog; the game goes on and a second Back can open the dialog again.
    TapNode(scene->getDialogLayer()->getNoBtn());
    EXPECT_FALSE(scene->getDialogLayer()->isVisible());
    BackKey();
    TapNode(scene->getDialogLayer()->getYesBtn());
    ASSERT_FALSE(bridge_->sent.empty());
    EXPECT_EQ(bridge_->sent.back().first, TO_ANDROID_EXIT);
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    // Asked through HasInstance, because GetInstance would create a new manager and hide that the
    // old one is gone.
    EXPECT_FALSE(UserDataMgr::HasInstance()) << "Finish saved and destroyed the managers";
}

// Back closes the panel on top first (the sign-in, How to play), and only then asks to leave; on the desktop
// the tool button opens How to play instead of calling the phone's customer service.
TEST_F(LoginSceneTest, BackClosesTheSignInAndTheHelpBeforeAskingToLeave) {
    LoginScene* scene = Open(3, 0);
    bridge_->customerService = false;
    Seconds(2.5f);
    ASSERT_TRUE(scene->getSignInLayer()->isVisible());
    TapNode(scene->getSignInLayer()->getCloseButton());
    TapNode(Main()->getToolButton());
    // Earlier messages are tolerated; what matters is that the last one sent is no service
    // request.
    EXPECT_TRUE(bridge_->sent.empty() || bridge_->sent.back().first != TO_ANDROID_SERVICE);
    ASSERT_EQ(VisibleDialogs::List(scene), std::vector<std::string>{"HelpLayer"});
    BackKey();
    EXPECT_TRUE(VisibleDialogs::List(scene).empty());
    EXPECT_FALSE(scene->getDialogLayer()->IsLeaveDialogShown());
    BackKey();
    EXPECT_TRUE(scene->getDialogLayer()->IsLeaveDialogShown());
    BackKey();  // Back again closes the leave dialog itself
    EXPECT_FALSE(scene->getDialogLayer()->IsLeaveDialogShown());
}

TEST_F(LoginSceneTest, QuitOnACarrierExitChannelLeavesItToTheActivity) {
    // Set before the scene opens, as the way of leaving depends on the channel.
    UseChannel("egame");
    LoginScene* scene = Open(1, 1);
    BackKey();
    TapNode(scene->getDialogLayer()->getYesBtn());
    EXPECT_EQ(bridge_->sent.back().first, TO_ANDROID_EXIT);
    // On this channel the exit request is sent as usual, but the director keeps running and the
    // managers stay alive, since the platform decides whether the game really ends.
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());
    EXPECT_TRUE(UserDataMgr::HasInstance());
}

TEST_F(LoginSceneTest, TheLeaveDialogsGiftStartsThePurchaseOnceADay) {
    LoginScene* scene = Open(1, 1);
    BackKey();
    TapNode(scene->getDialogLayer()->getGetBtn());
    EXPECT_FALSE(scene->getDialogLayer()->isVisible());
    // No answer is delivered in this case, so the purchase stays open and can be inspected.
    ASSERT_EQ(UserDataMgr::GetInstance()->GetOpenPurchases().size(), 1u);
    EXPECT_EQ(UserDataMgr::GetInstance()->GetOpenPurchases().front().itemId, 21);
    // Marks the gift as bought by hand, in place of a delivered answer. The first purchase is
    // still in the open list, so the count has to stay at 1 and not fall to 0.
    UserDataMgr::GetInstance()->SetTodayPaidVIPGift();
    BackKey();
    TapNode(scene->getDialogLayer()->getGetBtn());
    EXPECT_TRUE(scene->getDialogLayer()->isVisible()) << "bought today: the button does nothing";
    EXPECT_EQ(UserDataMgr::GetInstance()->GetOpenPurchases().size(), 1u);
}

TEST_F(LoginSceneTest, AVIPGiftAtLevelTwenty) {
    LoginScene* scene = Open(20, 1);
    const int coins = UserDataMgr::GetInstance()->getGold();
    const int thunder = Stock(CATEGORY_THUNDER_CHAIN);
    PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 21, 1);
    ASSERT_EQ(bridge_->sent.size(), 1u);
    // The text that went out with the request is handed back as the answer. It is kept in a
    // variable because it is delivered twice.
    std::string result = bridge_->sent[0].second;
    TestBridge::Deliver(0, result);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins + 1250000);
    EXPECT_EQ(Stock(CATEGORY_THUNDER_CHAIN), thunder + 1);
    std::deque<OwnItem>* q = nullptr;
    ItemMgr::GetInstance()->GetCategoryList(CATEGORY_THUNDER_CHAIN, q);
    // The newest item is at the back of its list, and its bet of 50 equals what GetCalBet gives
    // for level 20.
    EXPECT_EQ(q->back().bet, 50);
    EXPECT_EQ(q->back().value, 250000);
    EXPECT_TRUE(UserDataMgr::GetInstance()->IsToDayPaidVIPGift());
    // The open scene reacts to the payment as well: the leave dialog's gift button turns grey
    // without the scene being opened anew.
    EXPECT_EQ(scene->getDialogLayer()->getGetBtn()->getColor(), eng::Color3B(100, 100, 100));
    EXPECT_EQ(UserDataMgr::GetInstance()->getPayTimes(), 1);
    // The same answer again must change nothing, or a repeated delivery would pay the coins twice.
    TestBridge::Deliver(0, result);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins + 1250000) << "an answer counts once";
}

TEST_F(LoginSceneTest, TheVIPGiftsCoinsShowOnThePanelsCounter) {
    // Set before the scene opens, so the counter has to start from the stored amount.
    UserDataMgr::GetInstance()->setGold(7300);
    LoginScene* scene = Open(20, 1);
    PanelLayer* panel = scene->getPanelLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getGoldCounterLayer()->getPlayerGold(), 7300);
    // The VIP gift's coins arrive on this counter.
    PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 21, 1);
    ASSERT_EQ(bridge_->sent.size(), 1u);
    TestBridge::Deliver(0, bridge_->sent[0].second);
    // The counter reads 1257300 straight after the delivery, with no frame in between.
    EXPECT_EQ(panel->getGoldCounterLayer()->getPlayerGold(), 7300 + 1250000);
    // Its pause belongs to the fishing scene; here it leaves the scene running.
    panel->pause(nullptr);
    Frames(2);
    EXPECT_TRUE(scene->isRunning());
}

// A stand-in for the fishing scene that started a purchase and then went away.
struct GoneScene : PayFinishScene {
    // Being called at all is the failure: the answer arrives after this scene has been
    // unregistered.
    void PayFinish(const std::string&) override { ADD_FAILURE() << "the fishing scene is gone"; }
};

TEST_F(LoginSceneTest, ACoinPackAnsweredAfterReturningIsCreditedHere) {
    UserDataMgr::GetInstance()->setLevel(5);
    {
        // The block bounds the scene's life. It is registered, starts the purchase and is
        // unregistered before it is destroyed, so the payment manager is not left with a dangling
        // pointer.
        GoneScene game;
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, &game);
        PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 10, 0);
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
    }
    ASSERT_EQ(bridge_->sent.size(), 1u);
    // The select opens only after the purchase was sent, so it has to credit an order it did not
    // start itself.
    Open(5, 1);
    const int coins = UserDataMgr::GetInstance()->getGold();
    TestBridge::Deliver(0, bridge_->sent[0].second);
    // The pack gives 4800 * 50 / 10 = 24000 coins; the multiplication comes first, so the integer
    // division loses nothing.
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins + 4800 * 50 / 10);
    EXPECT_EQ(UserDataMgr::GetInstance()->getPayTimes(), 1);
    TestBridge::Deliver(0, bridge_->sent[0].second);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins + 4800 * 50 / 10);
}

TEST_F(LoginSceneTest, TheBestGiftIsGivenAtOnceWithoutTheCarrier) {
    LoginScene* scene = Open(5, 1);
    const int coins = UserDataMgr::GetInstance()->getGold();
    scene->getGiftLayer()->ShowBestGift();
    Frames(1);
    // No answer is delivered through the bridge in this case: the coins, the month's mark and the
    // closing of the dialog all follow from the tap itself.
    TapNode(scene->getGiftLayer()->getButton(3));
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins + 2500);
    EXPECT_TRUE(UserDataMgr::GetInstance()->IsCurrentMonthPaidBestGift());
    EXPECT_FALSE(scene->getGiftLayer()->isVisible());
    scene->getGiftLayer()->ShowBestGift();
    Frames(1);
    // Within the same month the second tap is refused: the coins stay at the first 2500 and the
    // dialog remains open instead of closing.
    TapNode(scene->getGiftLayer()->getButton(3));
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), coins + 2500) << "once a month";
    EXPECT_TRUE(scene->getGiftLayer()->isVisible());
}

TEST_F(LoginSceneTest, LoginSpriteTime) {
    auto sprite = LoginSprite::create("image/Background_001.jpg");
    EXPECT_EQ(sprite->getzwaytime(), 0);
    // The limit of 2.9 is compared with the total before adding. At 2.0 the third second is still
    // taken and the total reaches 3.0, past the limit; the fourth call finds 3.0 and adds nothing.
    sprite->addtime(1.0f);
    sprite->addtime(1.0f);
    sprite->addtime(1.0f);
    EXPECT_DOUBLE_EQ(sprite->getzwaytime(), 3.0) << "added while below 2.9";
    sprite->addtime(1.0f);
    EXPECT_DOUBLE_EQ(sprite->getzwaytime(), 3.0);
}

}  // namespace
