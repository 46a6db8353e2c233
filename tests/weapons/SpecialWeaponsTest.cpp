// The special weapons: launchers and their splits, the torpedo's rockets, the light sword and the thunder
// chains, each ending with the cannon, the bet and the touches handed back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ShotFixture.h"
#include "base/PersonalAudioEngine.h"
#include "economy/ShowWinValueMgr.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/physics/PhysicsWorld.h"
#include "items/ItemMgr.h"
#include "scene/AutoPlayer.h"
#include "weapons/FishingNet.h"
#include "weapons/Phaser.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/ThunderChainDiffusion.h"

namespace {

// Catalogue kinds by their odds.
constexpr int kOdds10 = 6, kOdds40 = 9, kOdds50 = 10, kOdds3 = 3;

// Arms or fires special weapons in a running scene, steps time to just before and just after an
// expected event, and reads the outcome from the gun's bullet list, the bullets' records, the
// player's gold and the catch ledger. A usual test notes the cannon and bet first, arms through
// the HUD or the cannon, shoots, waits, and ends by checking that everything was handed back.
// Waits are tied to weapon lifetimes, so a changed duration in the game means changing the steps
// here too.
class SpecialWeaponsTest : public ShotFixture {
protected:
    // The engine rotation of a velocity (degrees, clockwise from up).
    static float Heading(const eng::Vec2& v) {
        // The result is not brought into ±180, so a velocity to the right reads -270 rather than
        // 90. Compare headings through AngleDiff, not by subtraction.
        float angle = 0;
        PhysicsMgr::Get2DRotationAngle(eng::Vec2::ZERO, v, angle);
        return angle;
    }
    static eng::Vec2 VelocityOf(eng::Node* node) { return BodyOf(node)->getVelocity(); }
    std::vector<Bullet*> BulletsOf(int bulletId) {
        // The gun's list order is kept, and the split tests rely on it to pair child k with turn
        // k. The raw pointers hold no reference, so use them before stepping far enough for the
        // bullets to end.
        std::vector<Bullet*> out;
        for (const auto& b : Gun()->getBullet())
            if (b->getBulletId() == bulletId) out.push_back(b.get());
        return out;
    }
    // A fish of kind `id` whose odds are raised by `extraOdds`, standing still at `where`.
    Fish* FishOfOdds(int id, int extraOdds, eng::Vec2 where, FishType type = FISH_NORMAL) {
        const FishData& data = Sea()->getFishMgr().getFishData(id);
        // The extra odds are added to the catalogue's own: a kind with odds 3 and 2 extra gives a
        // fish of odds 5.
        Fish* fish = Sea()->GetFishFromUnUsedList(data.frameName, Sea(), type, data, extraOdds);
        Sea()->AddFishData(fish, data.boundWidth, data.boundHeight);
        // Actions are stopped before the fish is placed, otherwise a running swim could carry it
        // away from where the test needs it.
        fish->stopAllActions();
        fish->setPosition(where);
        return fish;
    }
    // Stocks one weapon item and uses it from its HUD holder, as a tap on the card does.
    void ArmFromHud(int itemId, int bet, int value) {
        ItemMgr::GetInstance()->AddOwnItem(itemId, bet, value, 0);
        const int category = ItemMgr::GetInstance()->getItemInfo(itemId)->category;
        // Holders are numbered from category 2: category 2 gives EVENT_ITEM_1 itself, category 3
        // the event after it.
        const uint32_t event = MainGameUILayer::EVENT_ITEM_1 + static_cast<uint32_t>(category - 2);
        game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, event, "");
        ASSERT_TRUE(Cannon()->getIsSpecialArmed());
    }
    static eng::SilentAudioEngine* Audio() {
        return dynamic_cast<eng::SilentAudioEngine*>(PersonalAudioEngine::GetInstance()->getEngine());
    }
    static int SoundsPlayed(int number) {
        eng::SilentAudioEngine* audio = Audio();
        // -1 means that no playback list is available, which differs from a sound played zero
        // times. Callers test for it before comparing counts.
        if (!audio) return -1;
        const std::string& path = PersonalAudioEngine::GetInstance()->getSoundTable().at(number);
        int n = 0;
        for (const auto& e : audio->playedEffects())
            if (e.path.find(path) != std::string::npos) ++n;
        return n;
    }
    // Everything a special weapon leaves when it is done: no bullet, net, win slot or frozen touch.
    void ExpectAllHandedBack(int cannonSN, int bet) {
        // Call this only after the last bullet, net and win display have had time to finish. The
        // cannon and bet passed in must be read before arming, because arming replaces both.
        EXPECT_EQ(Gun()->getBulletsNum(), 0);
        EXPECT_EQ(ShowWinValueMgr::GetInstance()->GetFreeCount(), size_t(ShowWinValueMgr::SLOT_COUNT));
        EXPECT_FALSE(Cannon()->getIsSpecialArmed());
        EXPECT_FALSE(Cannon()->getIsLockSwitchCannon());
        EXPECT_FALSE(Hud()->getIsLockBet());
        EXPECT_FALSE(game_->getTouchLayer()->getDisableShoot());
        EXPECT_EQ(Gun()->getCannon()->getSN(), cannonSN);
        EXPECT_EQ(Cannon()->getCurrentBet(), bet);
    }
};

// turns and offsets hold one entry per child in firing order. The length of turns is also the
// expected number of children, so offsets must be just as long.
struct SplitCase {
    int bulletId;
    int playerLevel;             // sets the cannon stage: 1 below 10, 3 from 10, 5 from 20
    std::vector<float> turns;    // each child's heading from the aim, degrees
    std::vector<float> offsets;  // each child's sideways start from the split point
    int childLevel;              // of a launcher fired at cannon level 15
};

class LauncherSplitTest : public SpecialWeaponsTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(LauncherSplitTest, ChildrenFanOrLineUpAlongTheAimEvenBeforeTheFirstStep) {
    const SplitCase& c = GetParam();
    UserDataMgr::GetInstance()->setLevel(c.playerLevel);
    // The cannon is told of the level separately from the stored player data. This comes before
    // the muzzle point and cannon number are read, because the stage decides how many children a
    // launcher makes.
    Cannon()->notifyPlayerLevelUp(c.playerLevel, 1);
    const eng::Vec2 from = Cannon()->getRotatedGunPoint();
    const eng::Vec2 to = from + eng::Vec2(300, 300);  // 45 degrees to the right
    const int sn = Gun()->getCannon()->getSN();
    ASSERT_TRUE(Cannon()->shootTo(c.bulletId, sn, 15, from, to, 0, -1, false));
    Bullet* launcher = Gun()->getNewestBullet();
    // Read before the frame that ends the launcher; the children's sideways offsets are measured
    // from here.
    const eng::Vec2 at = launcher->getPosition();
    Frames(1);  // the split timer runs before the first physics step has moved it
    ASSERT_TRUE(launcher->hasEnded());
    const int childId = DataDefine::GetInstance()->getBulletData(c.bulletId).childBullet;
    std::vector<Bullet*> children = BulletsOf(childId);
    ASSERT_EQ(children.size(), c.turns.size());
    for (size_t k = 0; k < children.size(); ++k) {
        // The aim is 45 degrees, so turns of 10 and -10 must give headings of 55 and 35.
        EXPECT_NEAR(AngleDiff(Heading(VelocityOf(children[k])), 45.0f + c.turns[k]), 0, 0.5f) << "child " << k;
        EXPECT_EQ(RecordOf(children[k])->getCannonLv(), c.childLevel);
        // Sideways start: the component of (start - split point) across the aim.
        const eng::Vec2 d = children[k]->getPosition() - at;
        // The aim runs along (1, 1), so this is the projection on (1, -1)/√2, positive to the
        // right of the aim. A child displaced by (14.1, -14.1) gives about 20.
        const float across = (d.x - d.y) / std::sqrt(2.0f);
        EXPECT_NEAR(across, c.offsets[k], 1.5f) << "child " << k;
    }
}

// The launcher's level 15 is shared out among its children: 15 / 3 = 5 at stage 3 and 15 / 5 = 3
// at stage 5. The last case is the exception, where two children keep 15 each.
INSTANTIATE_TEST_SUITE_P(
    Examples, LauncherSplitTest,
    ::testing::Values(SplitCase{19, 5, {0}, {0}, 15},                 // stage 1: one child, full level
                      SplitCase{19, 10, {0, 10, -10}, {0, 0, 0}, 5},  // stage 3: ±10°, a third each
                      SplitCase{19, 20, {0, 10, -10, 20, -20}, {0, 0, 0, 0, 0}, 3},  // stage 5: ±10°, ±20°
                      SplitCase{22, 10, {0, 0, 0}, {0, -20, 20}, 5},                 // machine gun row at stage 3
                      SplitCase{31, 5, {0, 0}, {-21, 21}, 15}));  // the double machine gun keeps full level

TEST_F(SpecialWeaponsTest, TheTorpedoSplitsIntoRocketsAndSpinningBulletsWithOneWinShownOnce) {
    const int sn = Gun()->getCannon()->getSN();
    const int bet = Cannon()->getCurrentBet();
    ArmFromHud(8, 10, 5000);
    const int judged = ShowWinValueMgr::GetInstance()->GetJudgedCount();
    game_->cannonShootTo(Water());
    EXPECT_FALSE(Cannon()->getIsSpecialArmed()) << "a 0.3 s carrier gives the cannon back at once";
    Bullet* torpedo = Gun()->getNewestBullet();
    ASSERT_EQ(torpedo->getBulletId(), 28);
    // Taken while the torpedo still flies, since the rockets' turns are measured from its heading
    // and it ends when they appear.
    const float aim = Heading(VelocityOf(torpedo));
    Step(0.25f);
    EXPECT_TRUE(BulletsOf(29).empty());
    Step(0.1f);
    std::vector<Bullet*> rockets = BulletsOf(29);
    ASSERT_EQ(rockets.size(), 8u);
    const float turns[] = {35, -35, 70, -70, 105, -105, 140, -140};
    for (size_t k = 0; k < 8; ++k)
        EXPECT_NEAR(AngleDiff(Heading(VelocityOf(rockets[k])), aim + turns[k]), 0, 1.0f) << "rocket " << k;
    // The slot must be a real one before it is compared; otherwise bullets that all lacked a slot
    // would pass as sharing one.
    const int slot = RecordOf(rockets[0])->getShowWinValueID();
    ASSERT_GE(slot, 0);
    for (Bullet* r : rockets) EXPECT_EQ(RecordOf(r)->getShowWinValueID(), slot);
    // Each rocket bounces about and splits 2 s after it was fired.
    Step(1.85f);
    // The rockets left about 0.3 s after the shot and 2.2 s have now been stepped, so they are
    // about 1.9 s old, just short of splitting.
    EXPECT_EQ(BulletsOf(29).size(), 8u);
    EXPECT_TRUE(BulletsOf(30).empty());
    Step(0.1f);
    EXPECT_TRUE(BulletsOf(29).empty());
    // Eight rockets with eight spinning bullets each.
    EXPECT_EQ(BulletsOf(30).size(), 64u);
    for (Bullet* b : BulletsOf(30)) EXPECT_EQ(RecordOf(b)->getShowWinValueID(), slot);
    EXPECT_EQ(ShowWinValueMgr::GetInstance()->GetJudgedCount(), judged) << "nothing shown while bullets fly";
    Step(8.0f);
    EXPECT_EQ(ShowWinValueMgr::GetInstance()->GetJudgedCount(), judged + 1) << "the whole rocket shown once";
    ExpectAllHandedBack(sn, bet);
}

TEST_F(SpecialWeaponsTest, ARocketSplitsAlongItsLastStraightSegmentAfterABounce) {
    const eng::Vec2 from(120, 320);
    const int sn = Gun()->getCannon()->getSN();
    ASSERT_TRUE(Cannon()->shootTo(29, sn, 1, from, from + eng::Vec2(-1, 1), 0, -1, false));
    Bullet* rocket = Gun()->getNewestBullet();
    Step(1.0f);  // it has bounced off the left wall
    EXPECT_GT(VelocityOf(rocket).x, 0);
    // Read after the bounce. The shot was aimed to the left and now flies to the right, so a split
    // that still used the firing aim would miss this heading clearly.
    const float segment = Heading(VelocityOf(rocket));
    // Brings the flight to 2.05 s, just past the rocket's 2 s life.
    Step(1.05f);
    ASSERT_TRUE(rocket->hasEnded());
    std::vector<Bullet*> spinners = BulletsOf(30);
    ASSERT_EQ(spinners.size(), 8u);
    // The first pair turns ±45° about the flight: their bisector is the segment's heading.
    const eng::Vec2 a = VelocityOf(spinners[0]), b = VelocityOf(spinners[1]);
    // With equal speeds, velocities turned 45 degrees either way add up to a vector along the
    // flight, because their sideways parts cancel.
    EXPECT_NEAR(AngleDiff(Heading(a + b), segment), 0, 1.0f);
}

TEST_F(SpecialWeaponsTest, TheRocketsNetsSpendTheTorpedosValueTogether) {
    UserDataMgr::GetInstance()->setLevel(20);
    // Fish all over the sea: without one budget every net would settle up to the whole value.
    for (int k = 0; k < 24; ++k) StillFish(kOdds40, eng::Vec2(80 + 40.0f * k, 200 + 35.0f * (k % 8)));
    const int64_t before = game_->getLedger().catchCredits;
    ArmFromHud(8, 10, 2000);
    game_->cannonShootTo(Water());
    Step(10.0f);
    const int64_t paid = game_->getLedger().catchCredits - before;
    EXPECT_GT(paid, 0);
    // The price must stay below what is left, so at most four fish are paid: 2000, 1600, 1200,
    // 800, then 400, which no longer exceeds the next 400. That makes 1600 at most.
    EXPECT_LT(paid, 2000) << "a net catches while its price stays below what is left";
    EXPECT_EQ(Gun()->getBulletsNum(), 0);
}

TEST_F(SpecialWeaponsTest, TheLightSwordTakesFishWhileItsValueLastsAndShowsWhatItPaid) {
    UserDataMgr::GetInstance()->setLevel(5);
    ASSERT_EQ(Cannon()->switchSpecialBullet(6, 10, 1000), 1);
    game_->cannonShootTo(Water());
    Bullet* beam = Gun()->getNewestBullet();
    auto* phaser = dynamic_cast<Phaser*>(RecordOf(beam));
    ASSERT_TRUE(phaser);
    EXPECT_EQ(phaser->getItemValue(), 1000);
    EXPECT_EQ(phaser->getBet(), 10);
    Fish* fishes[] = {StillFish(kOdds40, {300, 300}), StillFish(kOdds50, {450, 300}),
                      StillFish(kOdds10, {600, 300}), FishOfOdds(kOdds3, 2, {750, 300})};
    ASSERT_EQ(fishes[3]->getOdds(), 5);
    const int gold = UserDataMgr::GetInstance()->getGold();
    // Attack is called directly, with no frame in between, so the order is fixed. At bet 10 the
    // prices are 400, 500, 100 and 50, and the value goes 1000, 600, 100, 0. The third fish costs
    // exactly what is left and is still taken, unlike with the nets above.
    for (Fish* fish : fishes) phaser->Attack(BodyOf(fish));
    EXPECT_TRUE(fishes[0]->getDead());
    EXPECT_TRUE(fishes[1]->getDead());
    EXPECT_TRUE(fishes[2]->getDead());
    EXPECT_FALSE(fishes[3]->getDead()) << "its 50 is more than the 0 left";
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold + 1000);
    EXPECT_EQ(phaser->getPaid(), 1000);
    Step(2.1f);
    EXPECT_TRUE(beam->hasEnded());
    EXPECT_EQ(ShowWinValueMgr::GetInstance()->GetLastJudgedValue(), 1000);
}

TEST_F(SpecialWeaponsTest, TheLightSwordTakesEachFishTypeItsOwnWay) {
    UserDataMgr::GetInstance()->setLevel(5);
    ASSERT_EQ(Cannon()->switchSpecialBullet(6, 10, 100000), 1);
    game_->cannonShootTo(Water());
    auto* phaser = dynamic_cast<Phaser*>(RecordOf(Gun()->getNewestBullet()));
    ASSERT_TRUE(phaser);
    int charged = 0;
    // Returns the coins credited at once, while the price charged to the beam is checked inside.
    // The two differ for some types: a bonus fish of odds 10 at bet 10 credits 200 but is charged
    // 100.
    auto strike = [&](FishType type, eng::Vec2 where) {
        Fish* fish = StillFish(kOdds10, where, type);
        const int64_t credits = game_->getLedger().catchCredits;
        const int value = phaser->getItemValue();
        phaser->Attack(BodyOf(fish));
        EXPECT_EQ(phaser->getItemValue(), value - 10 * fish->getOdds())
            << "type " << type << ": the plain price is charged";
        charged += 10 * fish->getOdds();
        return game_->getLedger().catchCredits - credits;
    };
    EXPECT_EQ(strike(FISH_NORMAL, {300, 300}), 100);
    EXPECT_EQ(strike(FISH_MEGA, {350, 300}), 100);
    EXPECT_EQ(strike(FISH_ITEM, {400, 300}), 100) << "coins, not a card";
    EXPECT_EQ(strike(FISH_BONUS, {450, 300}), 200) << "doubled up to level 12";
    const size_t bullets = Gun()->getBullet().size();
    EXPECT_EQ(strike(FISH_THUNDER_CHAIN, {500, 300}), 0) << "its chain pays later";
    ASSERT_EQ(Gun()->getBullet().size(), bullets + 1);
    EXPECT_EQ(Gun()->getNewestBullet()->getBulletId(), 26);
    EXPECT_EQ(RecordOf(Gun()->getNewestBullet())->getItemValue(), 3 * 10 * 10) << "3 x bet x odds";
    EXPECT_EQ(strike(FISH_THUNDER_DIFFUSION, {550, 300}), 0);
    EXPECT_EQ(Gun()->getNewestBullet()->getBulletId(), 32);
    EXPECT_EQ(strike(FISH_BLACK, {600, 300}), 0) << "the black fish pays from its own pull";
    EXPECT_TRUE(Sea()->GetStopCreateFishes());
    // Seven strikes at 100 each make 700, although only 500 was credited on the spot. getPaid
    // follows the prices charged, not the coins that have arrived.
    EXPECT_EQ(phaser->getPaid(), charged);
}

TEST_F(SpecialWeaponsTest, AnArmedWeaponKeepsItsBetAndCannonThroughALevelOrLocationChange) {
    ArmFromHud(6, 3, 500);
    // Both calls come after arming and would normally choose a new bet and cannon. While a weapon
    // is armed they must leave bet 3 and its cannon alone.
    Cannon()->setBetsRange(UserDataMgr::GetInstance()->getLevel(), 2);
    Cannon()->notifyPlayerLevelUp(25, 2);
    EXPECT_EQ(Cannon()->getCurrentBet(), 3);
    EXPECT_EQ(Gun()->getCannon()->getSN(), 22);
    EXPECT_EQ(Gun()->getCannon()->getDefaultBullet(), 27);
    game_->cannonShootTo(Water());
    ASSERT_EQ(Gun()->getNewestBullet()->getBulletId(), 27);
    EXPECT_EQ(RecordOf(Gun()->getNewestBullet())->getBet(), 3);
    Step(2.2f);
    EXPECT_FALSE(Cannon()->getIsSpecialArmed());
    EXPECT_EQ(Cannon()->getCurrentBet(), Cannon()->getBetList().back()) << "the new location's bet comes back";
    // The cannon and bet come from the lists as they stand now, not from values noted at arming,
    // because the level and location changed in between.
    EXPECT_EQ(Gun()->getCannon()->getSN(), Cannon()->getCannonList().back());
}

TEST_F(SpecialWeaponsTest, TheLightSwordFollowsTheFingerFiresNothingElseAndHandsEverythingBack) {
    const int sn = Gun()->getCannon()->getSN();
    const int bet = Cannon()->getCurrentBet();
    ArmFromHud(6, 1, 100000);
    Fish* ahead = StillFish(kOdds10, {Gun()->getPosition().x, 330});
    Touch(eng::EventTouch::EventCode::BEGAN, {Gun()->getPosition().x, 400});
    // One touch both aims and fires the armed weapon. The beam must then be the gun's only bullet,
    // as the held finger may not add ordinary shots.
    Frames(2);
    ASSERT_EQ(Gun()->getBullet().size(), 1u);
    eng::RefPtr<Bullet> beam(Gun()->getNewestBullet());  // kept to be read after it has ended
    EXPECT_EQ(beam->getBulletType(), BULLET_PHASER);
    EXPECT_TRUE(game_->getTouchLayer()->getDisableShoot());
    Step(0.5f);
    EXPECT_TRUE(ahead->getDead()) << "a fish straight up the barrel is struck";
    // Lifting and touching again only turns the beam.
    Touch(eng::EventTouch::EventCode::ENDED, {Gun()->getPosition().x, 400});
    Touch(eng::EventTouch::EventCode::BEGAN, {250, 420});
    Step(0.3f);
    EXPECT_EQ(Gun()->getBullet().size(), 1u) << "no bullet is fired while the beam runs";
    // Rotation is clockwise from up, so a turn to the left reads negative.
    EXPECT_LT(Gun()->getCannon()->getRotation(), -30.0f) << "the cannon and the beam turn to the left";
    EXPECT_NEAR(beam->getRotation(), Gun()->getCannon()->getRotation(), 1.0f);
    Touch(eng::EventTouch::EventCode::ENDED, {250, 420});
    // With the earlier steps, a little over 2.1 s have passed since the touch, which outlasts the
    // beam.
    Step(1.3f);
    EXPECT_TRUE(beam->hasEnded());
    EXPECT_FALSE(Gun()->getFingerTip()->isVisible());
    // A few more frames for what follows the end of the beam, before the hand-back is checked.
    Frames(10);
    ExpectAllHandedBack(sn, bet);
    // Shooting has come back.
    Touch(eng::EventTouch::EventCode::BEGAN, Water());
    Frames(2);
    Touch(eng::EventTouch::EventCode::ENDED, Water());
    EXPECT_EQ(Gun()->getBullet().size(), 1u);
}

TEST_F(SpecialWeaponsTest, AThunderChainBoltsFromFishToFishAndCatchesThemTogether) {
    UserDataMgr::GetInstance()->setLevel(5);
    Fish* a = StillFish(kOdds10, {300, 300});
    Fish* others[] = {StillFish(kOdds10, {500, 350}), StillFish(kOdds10, {700, 300}),
                      StillFish(kOdds10, {850, 400})};
    const int sounds = SoundsPlayed(14);
    const int gold = UserDataMgr::GetInstance()->getGold();
    // The second argument is multiplied by the struck fish's odds: 3 x bet x 10 = 30 x bet. The
    // three others cost 10 x bet each and use that up exactly.
    Cannon()->KillThunderFish(a, 3 * Cannon()->getCurrentBet());
    Bullet* bullet = Gun()->getNewestBullet();
    auto* chain = dynamic_cast<ThunderChain*>(RecordOf(bullet));
    ASSERT_TRUE(chain);
    ASSERT_TRUE(chain->getActive());
    // The struck fish counts as a link, so three others make four.
    ASSERT_EQ(chain->getChain().size(), 4u);
    EXPECT_EQ(chain->getCoinsWon(), 3 * 10 * Cannon()->getCurrentBet());
    // When each bolt starts to show, seconds after the strike.
    std::vector<float> starts;
    size_t shown = 0;
    float t = 0;
    // Stepping one frame at a time gives start times to within 1/60 s. The 2 s limit stops the
    // loop if the chain never ends.
    while (!bullet->hasEnded() && t < 2) {
        Frames(1);
        t += 1.0f / 60;
        eng::Node* layer = bullet->getExtraLayer();
        size_t visibleBolts = 0;
        if (layer)
            for (const auto& child : layer->getChildren())
                if (child->isVisible() && child->getAnchorPoint() == eng::Vec2(0.5f, 0) && child->getScaleY() > 0)
                    ++visibleBolts;
        // One start is noted for each frame in which the count rises. Two bolts appearing together
        // would leave a single entry, and the size check below would fail.
        if (visibleBolts > shown) {
            starts.push_back(t);
            shown = visibleBolts;
        }
        if (!bullet->hasEnded()) {
            for (Fish* f : others) EXPECT_FALSE(f->getDead()) << "caught together, at the end";
        }
    }
    ASSERT_EQ(starts.size(), 3u);
    // Bolts start 0.15 s apart from 0.5 s on, and the chain ends 0.05 s after the last one starts.
    EXPECT_NEAR(starts[0], 0.5f, 0.05f);
    EXPECT_NEAR(starts[1], 0.65f, 0.05f);
    EXPECT_NEAR(starts[2], 0.8f, 0.05f);
    EXPECT_NEAR(t, 0.85f, 0.05f);
    EXPECT_TRUE(a->getDead());
    for (Fish* f : others) EXPECT_TRUE(f->getDead());
    if (SoundsPlayed(14) >= 0) {
        // One sound for the whole chain, not one for each of its three bolts.
        EXPECT_EQ(SoundsPlayed(14), sounds + 1);
    }
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold + 3 * 10 * Cannon()->getCurrentBet())
        << "the chain pays its fish in one sum; the struck fish brings nothing";
}

TEST_F(SpecialWeaponsTest, ADiffusionShowsItsBoltsForTwoSecondsThenPaysEachFishApart) {
    UserDataMgr::GetInstance()->setLevel(5);
    const int bet = Cannon()->getCurrentBet();
    Fish* a = StillFish(kOdds10, {300, 300}, FISH_THUNDER_DIFFUSION);
    Fish* b = StillFish(kOdds40, {600, 350});
    Fish* c = StillFish(kOdds50, {800, 300});
    const int64_t credits = game_->getLedger().catchCredits;
    Cannon()->KillThunderDiffusionFish(a, 10 * bet);  // 100 x bet fits both others
    Bullet* bullet = Gun()->getNewestBullet();
    auto* chain = dynamic_cast<ThunderChainDiffusion*>(RecordOf(bullet));
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->getChain().size(), 3u);
    Frames(2);
    size_t bolts = 0;
    for (const auto& child : bullet->getExtraLayer()->getChildren())
        if (child->getAnchorPoint() == eng::Vec2(0.5f, 0) && child->isVisible()) ++bolts;
    // One bolt for each chained fish, shown together rather than in turn as in the plain chain.
    EXPECT_EQ(bolts, 2u);
    // About 1.93 s after the strike, just before the bolts end; the next step goes past 2 s.
    Step(1.9f);
    EXPECT_FALSE(bullet->hasEnded());
    EXPECT_FALSE(b->getDead());
    Step(0.2f);
    EXPECT_TRUE(bullet->hasEnded());
    EXPECT_TRUE(a->getDead());
    EXPECT_TRUE(b->getDead());
    EXPECT_TRUE(c->getDead());
    // Only the two chained fish are paid, 40 x bet and 50 x bet. The struck fish adds nothing
    // here, because something was chained.
    EXPECT_EQ(game_->getLedger().catchCredits - credits, (40 + 50) * bet);
    EXPECT_EQ(ShowWinValueMgr::GetInstance()->GetLastJudgedValue(), (40 + 50) * bet);
    EXPECT_EQ(Gun()->getBulletsNum(), 0);
}

TEST_F(SpecialWeaponsTest, ADiffusionThatChainsNothingPaysTheStruckFishItself) {
    const int bet = Cannon()->getCurrentBet();
    Fish* a = StillFish(kOdds40, {300, 300}, FISH_THUNDER_DIFFUSION);
    const int64_t credits = game_->getLedger().catchCredits;
    Cannon()->KillThunderDiffusionFish(a, 3 * bet);
    Frames(3);
    EXPECT_TRUE(a->getDead());
    // With nothing else in the sea, the struck fish is paid at its own odds, 40 x bet.
    EXPECT_EQ(game_->getLedger().catchCredits - credits, 40 * bet);
}

TEST_F(SpecialWeaponsTest, AChainBulletFliesThroughABonusFishAndVanishesAtTheEdge) {
    const int sn = Gun()->getCannon()->getSN();
    const int bet = Cannon()->getCurrentBet();
    ArmFromHud(4, bet, 10000);
    // The item leaves the stock when the weapon is armed, before any shot is fired.
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(CATEGORY_THUNDER_CHAIN), 0);
    const eng::Vec2 muzzle = Cannon()->getRotatedGunPoint();
    // Placed straight above the muzzle and in line with the shot, so the bullet must cross it on
    // its way to the top edge.
    Fish* bonus = StillFish(kOdds40, {muzzle.x, 350}, FISH_BONUS);
    const int gold = UserDataMgr::GetInstance()->getGold();
    game_->cannonShootTo({muzzle.x, 600});
    eng::RefPtr<Bullet> bullet(Gun()->getNewestBullet());  // kept to be read after it has ended
    ASSERT_EQ(bullet->getBulletType(), BULLET_THUNDER_CHAIN);
    Step(1.5f);
    EXPECT_TRUE(bullet->hasEnded()) << "it vanished at the top edge";
    EXPECT_FALSE(bonus->getDead());
    // Still beatable, so the passing bullet has not left it marked as being settled.
    EXPECT_TRUE(bonus->getCanBeBeaten());
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold);
    Frames(10);
    ExpectAllHandedBack(sn, bet);
}

TEST_F(SpecialWeaponsTest, LeavingTheSceneMidChainCatchesAndPaysTheChainedFish) {
    Fish* a = StillFish(kOdds10, {300, 300});
    Fish* b = StillFish(kOdds40, {600, 350});
    Cannon()->KillThunderFish(a, 30);
    // Read after the strike: the chain already counts its winnings, but they are not in the gold
    // yet.
    const int gold = UserDataMgr::GetInstance()->getGold();
    const int won = dynamic_cast<ThunderChain*>(RecordOf(Gun()->getNewestBullet()))->getCoinsWon();
    EXPECT_GT(won, 0);
    // Short of the 0.5 s at which the first bolt shows, so the scene is left while the chain is
    // still running.
    Step(0.2f);
    const int records = PhysicsMgr::GetLiveRecordCount();
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    // Lets the director make the switch and the old scene's nodes go before gold and records are
    // read.
    Frames(2);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold + won) << "nothing the chain took is lost";
    EXPECT_LT(PhysicsMgr::GetLiveRecordCount(), records);
    (void)b;
}

}  // namespace

namespace {

// A seeded session in which the bot uses every weapon it has in stock, again and again.
class SpecialWeaponsSessionTest : public SeaFixture {
protected:
    // Looks in the physics world rather than the gun's list, so it also finds a body whose bullet
    // or net the gun has already forgotten.
    static size_t ShotBodies(GameScene* game) {
        size_t n = 0;
        for (const auto& body : game->getPhysicsWorld()->getAllBodies())
            if (dynamic_cast<Bullet*>(body->getNode()) || dynamic_cast<FishingNet*>(body->getNode())) ++n;
        return n;
    }
    static int FishRecords(GameScene* game) {
        int n = 0;
        // dynamic_cast gives null for a body without a node, so the user data is read only when
        // there is a fish.
        for (const auto& body : game->getPhysicsWorld()->getAllBodies())
            if (dynamic_cast<Fish*>(body->getNode()) && body->getNode()->getUserData()) ++n;
        return n;
    }
};

TEST_F(SpecialWeaponsSessionTest, EveryWeaponFiredManyTimesLeavesNothingBehindAndTheCoinsBalance) {
    srand48(20261224);
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->setLevel(12);
    // Keeps the level at 12 for the whole session; this fixture does not get the setting from
    // ShotFixture.
    user->setPlayerNextLvExp(1 << 30);
    user->setGold(200000);
    constexpr int kEach = 6;
    for (int k = 0; k < kEach; ++k) {
        ItemMgr::GetInstance()->AddOwnItem(4, 10, 3000, 0);  // thunder chain
        ItemMgr::GetInstance()->AddOwnItem(6, 10, 3000, 0);  // light sword
        ItemMgr::GetInstance()->AddOwnItem(8, 10, 3000, 0);  // torpedo
    }
    const int startCoins = user->getGold();
    GameScene* game = RunGame(1, true);
    MainGameUILayer* hud = game->getMainGameUILayer();
    for (int slot = 1; slot <= 3; ++slot) hud->ShowItem(slot);
    // The items were stocked before the scene existed, so the holders are shown and given their
    // counts by hand. The bot uses weapons by tapping them.
    hud->InitItem(kEach, kEach, kEach);
    Weapon* weapon = game->getCannonLayer()->getWeapon();
    // The baseline is taken before the first shot, so any child above it at the end was left
    // behind by a weapon.
    const size_t weaponChildren = weapon->getChildren().size();
    AutoPlayer bot;
    int frame = 0;
    CannonLayer* cannon = game->getCannonLayer();
    // Runs for at most 9000 frames, 150 s of play. An empty stock is not enough to stop, since the
    // last weapon may still be armed.
    for (; frame < 150 * 60 && (ItemMgr::GetInstance()->getItemsNum() > 0 || cannon->getIsSpecialArmed());
         ++frame) {
        eng::Director::getInstance()->mainLoop(1.0f / 60);
        bot.Step();
        // The test clock is moved separately from the frames, one second for every 60, so what
        // depends on the time of day keeps pace with play.
        if (frame % 60 == 0) clock_->advance(1);
    }
    EXPECT_EQ(ItemMgr::GetInstance()->getItemsNum(), 0) << "every weapon was used";
    EXPECT_GE(bot.getItemTaps(), 3 * kEach);
    // Let what flies land, without new shots.
    bot.Release();
    // Twelve seconds without new shots, longer than the torpedo's whole course of carrier, rockets
    // and spinning bullets.
    for (int k = 0; k < 12 * 60; ++k) eng::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_FALSE(game->getCannonLayer()->getIsSpecialArmed());
    EXPECT_EQ(weapon->getBulletsNum(), 0);
    EXPECT_EQ(weapon->getChildren().size(), weaponChildren) << "no bullet, net or bolt layer left";
    EXPECT_EQ(ShotBodies(game), 0u);
    // The records that remain must all belong to fish. One more would mean that a bullet or net
    // was removed without its record.
    EXPECT_EQ(PhysicsMgr::GetLiveRecordCount(), FishRecords(game));
    EXPECT_EQ(ShowWinValueMgr::GetInstance()->GetFreeCount(), size_t(ShowWinValueMgr::SLOT_COUNT));
    EXPECT_FALSE(game->getTouchLayer()->getDisableShoot());
    const PlayLedger& l = game->getLedger();
    EXPECT_GT(l.catchCredits, 0);
    // The balance is exact: 200000 less what was spent plus what was credited. A payment missing
    // from the ledger, or entered twice, breaks it.
    EXPECT_EQ(user->getGold(), startCoins - l.spent + l.credits());
    EXPECT_EQ(game->getGoldCounterLayer()->getPlayerGold(), user->getGold());
}

}  // namespace
