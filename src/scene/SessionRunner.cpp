/*
 * Plays the game without a person: Open resets the player data and starts a scene, then each Frame
 * call steps the engine by one frame, moves the simulated clock and lets the bot and the optional
 * extras act. Player data, the clock and the director are shared singletons, so only one session
 * can run at a time, and Open must succeed before Frame has a scene to play. The session's economy
 * is pieced together from the ledgers of the running scene, the last one left and the earlier
 * ones, plus the coins bought by top-ups.
 */
#include "scene/SessionRunner.h"

#include <climits>
#include <cstdlib>
#include <deque>

#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/GoldCounterLayer.h"
#include "economy/UserDataMgr.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/FrameStepper.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "items/ItemMgr.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "shop/PaymentMgr.h"
#include "weapons/Cannon.h"
#include "weapons/CannonLayer.h"
#include "weapons/Weapon.h"

namespace {
constexpr int kTouchId = 9;
// The weapons of the shop, by HUD slot: thunder chain, light sword, torpedo.
constexpr int kShopWeapons[3] = {4, 6, 8};
constexpr int kCoinPack = 19;
// Simulated seconds, which Frame derives from the frame count and not from the clock.
constexpr int kPurchaseEverySeconds = 170;

// Both halves of the tap go out within one call, so no frame passes between press and release.
void tap(const eng::Vec2& at) {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    eng::RefPtr<eng::Touch> t = eng::Touch::create(kTouchId, at);
    events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, t.get());
    events->dispatchTouch(eng::EventTouch::EventCode::ENDED, t.get());
}

// A bounding box is in the parent's coordinates, so it is the parent that converts the centre to
// world space; a node without a parent is taken to be in world space already.
eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    const eng::Vec2 local(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
}

// A node is drawn only if its ancestors are visible too, so the whole chain is checked. For null
// the loop does not run and the result is false.
bool shownOnScreen(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

// Counts the node itself and its descendants: a node with two childless children gives 3.
int64_t countUnder(const eng::Node* node) {
    int64_t n = 1;
    for (const auto& child : node->getChildren()) n += countUnder(child.get());
    return n;
}

// Sums field by field. A field added to PlayLedger has to be added here as well, or Ledger() drops
// it without notice.
void addInto(PlayLedger& into, const PlayLedger& l) {
    into.shots += l.shots;
    into.spent += l.spent;
    into.catches += l.catches;
    into.catchCredits += l.catchCredits;
    into.freeCoinCredits += l.freeCoinCredits;
    into.otherCredits += l.otherCredits;
    for (size_t k = 0; k < kCreditPathCount; ++k) into.byPath[k] += l.byPath[k];
    into.drops += l.drops;
    into.dropValue += l.dropValue;
    into.draws.Add(l.draws);
}
}  // namespace

// previousClock_ is read before the body installs the new clock, so the destructor can put it
// back. Simulated time starts at the current time and then moves only through Frame.
SessionRunner::SessionRunner(const SessionOptions& options)
    : options_(options),
      previousClock_(eng::Clock::getShared()),
      clock_(std::make_shared<eng::FixedClock>(eng::Clock::get().now())) {
    eng::Clock::set(clock_);
    bot_.setUseWeapons(options.weapons);
}

SessionRunner::~SessionRunner() {
    bot_.Release();
    eng::Clock::set(previousClock_);
}

bool SessionRunner::Open(int level, int maxLevel, int coins, int location) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->SetUserNewData();
    // The level's experience threshold as a level-up sets it.
    user->setLevel(level);
    user->setExp(0);
    user->setGold(coins);
    // Puts the next free coins a full interval away, so they are not due at the very start.
    user->setNextGetFreeGoldTime(clock_->now() + UserDataMgr::kFreeGoldInterval);
    // The odds engine's pools are sized by the level's biggest cannon, not by the one of the session before.
    std::vector<int> cannons;
    DataDefine::GetInstance()->setCannonRange(level, cannons);
    ChanceMgr::GetInstance()->setNewData();
    ItemMgr* items = ItemMgr::GetInstance();
    for (int category = CATEGORY_THUNDER_CHAIN; category <= CATEGORY_TORPEDO; ++category) {
        int count = 0;
        OwnItem item;
        // The condition does the work: items are used up one after another until UseOwnItem
        // returns false, which leaves the category empty.
        while (items->UseOwnItem(category, count, item)) {
        }
    }
    maxLevel_ = maxLevel;
    location_ = location;
    startCoins_ = coins;
    closed_ = PlayLedger();
    left_ = nullptr;
    topUps_ = toppedUp_ = 0;
    dead_.clear();
    catchesByKind_.clear();
    // The bot lets go while the old scene still exists; on the first Open there is none.
    if (scene_) bot_.Release();
    scene_ = GameScene::createForLocation(location);
    if (!scene_) return false;
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene_.get());
    else
        director->runWithScene(scene_.get());
    // The threshold of the level, computed as a level-up computes it, once the scene has set the level's
    // cannons and bets.
    eng::FrameStepper(nullptr).step(eng::FrameStepper::kHeadlessStep);
    // Experience and threshold are both 0 here, so CheckLevelUp lifts the player from level - 1
    // back to `level` and sets the proper threshold on the way.
    user->setLevel(level - 1);
    user->setPlayerNextLvExp(0);
    user->CheckLevelUp();
    // The step above bypassed Frame(), so it is counted here.
    ++frames_;
    // The stake can be priced only now that the scene has a cannon and a bet. With coins = -200,
    // cannon level 10 and bet 5 a shot costs 50, so the player gets 10000 coins. Without a cannon
    // a shot counts as 1 coin.
    if (coins < 0) {
        CannonLayer* cannon = scene_->getCannonLayer();
        const int cost = cannon && cannon->getWeapon() && cannon->getWeapon()->getCannon()
                             ? cannon->getWeapon()->getCannon()->getCannonLV() * cannon->getCurrentBet()
                             : 1;
        user->setGold(-coins * cost);
        if (GoldCounterLayer* counter = scene_->getGoldCounterLayer()) counter->SetPlayerGold(-coins * cost);
    }
    // The level-up above may have credited a reward that the stake replaced: the start is what the coins
    // were before the ledger's first entry, so that start - spent + credits is the player's coins.
    const PlayLedger opening = scene_->getLedger();
    // For example, 1000 coins held with 50 already credited and nothing spent give a start of 950,
    // and 950 - 0 + 50 is 1000 again.
    startCoins_ = static_cast<int>(user->getGold() - (opening.credits() - opening.spent));
    return true;
}

GameScene* SessionRunner::Scene() const { return scene_.get(); }

// Top-ups go straight to the player's gold and not through a scene's ledger, so they are added
// here to keep start - spent + credits equal to the coins held.
PlayLedger SessionRunner::Ledger() const {
    PlayLedger total = closed_;
    if (left_) addInto(total, left_->getLedger());
    if (scene_) addInto(total, scene_->getLedger());
    total.otherCredits += toppedUp_;
    return total;
}

void SessionRunner::Frame() {
    eng::FrameStepper(nullptr).step(eng::FrameStepper::kHeadlessStep);
    ++frames_;
    // The clock moves in whole seconds, so it stands still for the 59 frames between.
    if (frames_ % kFramesPerSecond == 0) clock_->advance(1);
    // Runs before the clearing check, so fish that die while the sea is being cleared are still
    // counted.
    countCatches();
    if (clearing_) return;  // the player has put the game down
    bot_.Step();
    UserDataMgr* user = UserDataMgr::GetInstance();
    // At the cap the threshold is put out of reach. It is written again each frame, because a
    // level-up sets a new one.
    if (maxLevel_ > 0 && user->getLevel() >= maxLevel_) user->setPlayerNextLvExp(INT_MAX);
    if (options_.skills && frames_ % 30 == 0) useSkills();
    if (options_.topUp && frames_ % kFramesPerSecond == 0) topUp();
    const long seconds = frames_ / kFramesPerSecond;
    // Without the frame test, an action due in some second would run on all 60 of its frames.
    if (frames_ % kFramesPerSecond == 0 && seconds > 0) {
        if (options_.purchases && seconds % kPurchaseEverySeconds == 0) purchase();
        // A quarter of the interval off the whole minutes, where the soak samples.
        const int every = options_.locationEverySeconds;
        // With an interval of 120 the changes come at 30, 150 and 270 seconds.
        if (every > 0 && seconds >= every / 4 && (seconds - every / 4) % every == 0) changeLocation();
    }
}

void SessionRunner::countCatches() {
    if (!scene_ || !scene_->getFishLayer()) return;
    FishLayer* sea = scene_->getFishLayer();
    for (Fish* fish : sea->getFishes()) {
        if (!fish->getDead()) {
            // A living fish is taken out of the set, so an object or address used again for a new
            // fish can be counted again when that one dies.
            dead_.erase(fish);
            continue;
        }
        // A dead fish may stay in the list for several frames; only its first insertion counts as
        // a catch.
        if (!dead_.insert(fish).second) continue;
        // The name is found through the odds: the first named row with the same odds wins, so
        // kinds with equal odds share one entry. Without a match the key stays in the form "odds
        // 20".
        std::string kind = "odds " + std::to_string(fish->getOriginalOdds());
        for (const auto& [id, row] : sea->getFishMgr().getFishDataMap()) {
            if (row.odds == fish->getOriginalOdds() && !row.name.empty()) {
                kind = row.name;
                break;
            }
        }
        ++catchesByKind_[kind];
    }
}

void SessionRunner::useSkills() {
    MainGameUILayer* hud = scene_ ? scene_->getMainGameUILayer() : nullptr;
    if (!hud) return;
    // Index 0 to 2 stands for skill 1 to 3. A skill is ready only when its cooldown flag is off
    // and no cooldown time is left.
    const bool ready[3] = {!hud->getIsSkillPauseCD() && hud->getPause_UseCDTime() <= 0,
                           !hud->getIsFastShootCD() && hud->getFast_UseCDTime() <= 0,
                           !hud->getIsLockShootCD() && hud->getLock_UseCDTime() <= 0};
    for (int skill = 1; skill <= 3; ++skill) {
        eng::Sprite* button = hud->getSkillButton(skill);
        if (!ready[skill - 1] || !shownOnScreen(button)) continue;
        tap(centreOf(button));
        ++skillTaps_;
        return;  // one a tap at a time, as a finger would
    }
}

void SessionRunner::purchase() {
    if (!scene_) return;
    // A weapon from the shop, and a coin pack through the desktop store.
    const int slot = static_cast<int>(lrand48() % 3);
    scene_->BuyOwnItem(kShopWeapons[slot], slot + 1);
    PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, kCoinPack, 0);
    ++purchases_;
}

void SessionRunner::changeLocation() {
    if (!scene_) return;
    // Cycles 1, 2, 3, 4 and back to 1.
    const int location = location_ % 4 + 1;
    eng::RefPtr<GameScene> next = GameScene::createForLocation(location);
    // The new scene is made before anything is changed, so on failure the session goes on where it
    // is.
    if (!next) return;
    bot_.Release();
    // The scene held in left_ is about to be dropped, so its ledger is folded into closed_ first.
    // Each ledger is thus in exactly one of closed_, left_ and scene_, and Ledger() counts none
    // twice.
    if (left_) addInto(closed_, left_->getLedger());
    left_ = scene_;
    scene_ = next;
    location_ = location;
    // The pointers belong to the fish of the scene just left.
    dead_.clear();
    eng::Director::getInstance()->replaceScene(scene_.get());
    ++locationChanges_;
}

void SessionRunner::topUp() {
    CannonLayer* cannon = scene_ ? scene_->getCannonLayer() : nullptr;
    if (!cannon || !cannon->getWeapon() || !cannon->getWeapon()->getCannon()) return;
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int cost = cannon->getWeapon()->getCannon()->getCannonLV() * cannon->getCurrentBet();
    // Acts only when the coins do not cover a single shot at the current cannon and bet. A start
    // of 0 or less would add nothing useful, so it is refused.
    if (user->getGold() >= cost || startCoins_ <= 0) return;
    user->AddGold(startCoins_);
    if (GoldCounterLayer* counter = scene_->getGoldCounterLayer()) counter->SetPlayerGold(user->getGold());
    toppedUp_ += startCoins_;
    ++topUps_;
}

void SessionRunner::ClearSea() {
    if (!scene_ || !scene_->getFishLayer()) return;
    // The bot lets go first, since Frame stops stepping it once clearing_ is set.
    bot_.Release();
    clearing_ = true;
    // Spawning stops before the fish are sent off, so no new ones follow them in.
    scene_->getFishLayer()->SetStopCreateFishes(true);
    scene_->getFishLayer()->FishesLeave();
}

void SessionRunner::RefillSea() {
    clearing_ = false;
    if (scene_ && scene_->getFishLayer()) scene_->getFishLayer()->SetStopCreateFishes(false);
}

int64_t SessionRunner::CountNodes() {
    const eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    return running ? countUnder(running) : 0;
}
