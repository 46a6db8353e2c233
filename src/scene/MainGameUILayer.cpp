/*
 * Builds the heads-up display over the game and turns touches on it into numbered events. The
 * build methods create the sprites once, mostly hidden, and the later calls only show, hide,
 * recolour or animate them. A touch goes through hitTest to an event id, which onTouchBegan sends
 * out with Notify. Each skill has a slot that is either running, driven by an action on its
 * overlay, or recharging, driven by a scheduled tick on the same overlay. Public skill and item
 * numbers run from 1 to 3, while the arrays behind them run from 0 to 2.
 */
#include "scene/MainGameUILayer.h"

#include <algorithm>
#include <cstdio>

#include "data/DataDefine.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"

using eng::RefPtr;
using eng::Sprite;
using eng::Vec2;

namespace {

constexpr const char* kDigitsFont = "fonts/score_right_top.png";
constexpr int kDigitWidth = 23;
constexpr int kDigitHeight = 28;
constexpr const char* kCountFont = "fonts/number_1_0.fnt";
constexpr const char* kCountDownFont = "fonts/Marker Felt.ttf";
constexpr const char* kFreeGoldKey = "MainGameUILayer.freeGold";
constexpr const char* kHideGoldNotEnoughKey = "MainGameUILayer.hideGoldNotEnough";
// Slot order is pause, fast, lock, here and in kSkillFrames, skills_, runningFlag and useCDTime.
// Each slot needs its own key so that one recharge can be unscheduled without stopping the others.
const char* const kUseCDKeys[3] = {"MainGameUILayer.pauseUseCD", "MainGameUILayer.fastUseCD",
                                   "MainGameUILayer.lockUseCD"};
const char* const kSkillFrames[3] = {"pause.png", "speed.png", "lock.png"};
const char* const kCardFrames[3] = {"card_3.png", "card_2.png", "card_1.png"};
const char* const kOfferFrames[3] = {"card_6.png", "card_5.png", "card_4.png"};
const eng::Color3B kGrey(128, 128, 128);
// Lets startRunning stop an earlier countdown on the overlay without touching other actions there.
constexpr int kRunningTag = 1;
constexpr int kPulseTag = 2;

RefPtr<Sprite> frame(const char* name) { return Sprite::createWithSpriteFrameName(name); }

RefPtr<eng::LabelAtlas> digits(const char* text) {
    return eng::LabelAtlas::create(text, kDigitsFont, kDigitWidth, kDigitHeight, "0");
}

// The bounding box is in the parent's coordinates, so the world point is converted to those before
// the test. Visibility is not looked at here; where it matters, the caller checks it first.
bool hits(const eng::Node* node, const Vec2& worldPoint) {
    if (!node || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(worldPoint));
}

}  // namespace

RefPtr<MainGameUILayer> MainGameUILayer::create(GameScene* scene) {
    RefPtr<MainGameUILayer> layer(new MainGameUILayer());
    // On failure the only reference is the local one, so the half-built layer is released on
    // return.
    return layer->initWithScene(scene) ? layer : nullptr;
}

bool MainGameUILayer::initWithScene(GameScene* scene) {
    if (!eng::Layer::init()) return false;
    scene_ = scene;
    SetName(NOTIFIER_NAME);
    buildTopAndBottom();
    buildInformationPanel();
    buildSkills();
    buildItems();
    buildGifts();

    touchListener_ = eng::EventListenerTouchOneByOne::create();
    // Everything happens when the finger goes down; the handler for lifting it is empty.
    touchListener_->onTouchBegan = [this](eng::Touch* touch, eng::Event*) { return onTouchBegan(touch); };
    touchListener_->onTouchEnded = [](eng::Touch*, eng::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    return true;
}

void MainGameUILayer::buildTopAndBottom() {
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    settingsBtn_ = frame("tool_bg.png");
    const eng::Size sz = settingsBtn_->getContentSize();
    RefPtr<Sprite> gear = frame("tool.png");
    // Gear and disc share a centre, and the gear is a child, so rotating the button turns both
    // about the same point.
    gear->setPosition(Vec2(sz.width / 2, sz.height / 2));
    settingsBtn_->addChild(gear.get());
    settingsBtn_->setPosition(Vec2(vs.width - sz.width / 2 - 20, sz.height / 2 + 5));
    addChild(settingsBtn_.get());

    bottomBar_ = frame("uiback.png");
    bottomBar_->setAnchorPoint(Vec2(0.5f, 0));
    bottomBar_->setPosition(Vec2(vs.width / 2, 0));
    addChild(bottomBar_.get());
    cannonBase_ = frame("ba_01.png");
    cannonBase_->setAnchorPoint(Vec2(0.5f, 0));
    cannonBase_->setPosition(Vec2(vs.width / 2, 0));
    addChild(cannonBase_.get());

    betBtn_ = frame("tool_bg.png");
    betBtn_->setAnchorPoint(Vec2(0.5f, 0));
    betBtn_->setPosition(Vec2(vs.width / 2 + 4.3f * betBtn_->getContentSize().width, 0));
    addChild(betBtn_.get());
    // The disc says what it steps ("BET" over the digits): beside the level badge's disc of the same
    // picture it would read as a second level.
    const eng::Size disc = betBtn_->getContentSize();
    betLabel_ = digits("1");
    betLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    betLabel_->setScale(0.8f);
    betLabel_->setPosition(Vec2(disc.width / 2, disc.height / 2 - 7));
    betBtn_->addChild(betLabel_.get());
    betCaption_ = eng::LabelTTF::create("BET", kCountDownFont, 15);
    betCaption_->setColor(eng::Color3B(255, 226, 120));
    betCaption_->setPosition(Vec2(disc.width / 2, disc.height / 2 + 14));
    betBtn_->addChild(betCaption_.get());

    shopBtn_ = frame("shop.png");
    shopBtn_->setAnchorPoint(Vec2(1, 1));
    shopBtn_->setPosition(Vec2(vs.width - 20, vs.height - 20));
    addChild(shopBtn_.get());

    goldNotEnough_ = frame("gold shortage.png");
    goldNotEnough_->setPosition(Vec2(vs.width / 2, vs.height / 2));
    goldNotEnough_->setVisible(false);
    // The higher z-order draws the message over the other parts of this layer, which are added
    // without one.
    addChild(goldNotEnough_.get(), 10);
}

void MainGameUILayer::buildInformationPanel() {
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    infoPanel_ = frame("information.png");
    infoPanel_->setAnchorPoint(Vec2(0, 1));
    infoPanel_->setPosition(Vec2(20, vs.height - 10));
    addChild(infoPanel_.get());
    const eng::Size panel = infoPanel_->getContentSize();

    locationCaption_ = frame("word_31.png");
    locationCaption_->setAnchorPoint(Vec2(0.5f, 0));
    locationCaption_->setPosition(Vec2(panel.width / 2, 0.6f * panel.height - 5));
    infoPanel_->addChild(locationCaption_.get());

    // The free-coin button starts right of the level ring (which hangs over the panel's left end), with
    // its coin at its own left end, where the art leaves room beside the words; the countdown takes the
    // button's middle while the button is away.
    freeGoldBtn_ = frame("information_1.png");
    freeGoldBtn_->setAnchorPoint(Vec2(0, 0));
    freeGoldBtn_->setPosition(Vec2(60, 8));
    infoPanel_->addChild(freeGoldBtn_.get());
    // Kept in the panel's coordinates for hitTest, which uses this area and not the sprite, so the
    // place still takes touches while the button is hidden and the countdown stands there.
    freeGoldArea_ = freeGoldBtn_->getBoundingBox();
    const eng::Size button = freeGoldBtn_->getContentSize();
    freeGoldMark_ = frame("information_1_2.png");
    freeGoldMark_->setPosition(Vec2(22, button.height / 2));
    freeGoldBtn_->addChild(freeGoldMark_.get());
    countDownLabel_ = eng::LabelTTF::create("", kCountDownFont, 24);
    // This is the centre of the button, whose lower left corner was put at (60, 8).
    countDownLabel_->setPosition(Vec2(60 + button.width / 2, 8 + button.height / 2));
    countDownLabel_->setVisible(false);
    infoPanel_->addChild(countDownLabel_.get());

    lvRing_ = frame("tool_bg.png");
    lvRing_->setPosition(Vec2(23, panel.height / 2 + 6));
    infoPanel_->addChild(lvRing_.get());
    const eng::Size ring = lvRing_->getContentSize();
    RefPtr<Sprite> gauge = frame("tool_bg_1.png");
    lvProgress_ = eng::ProgressTimer::create(gauge.get());
    lvProgress_->setType(eng::ProgressTimer::Type::Radial);
    lvProgress_->setPercentage(10);
    lvProgress_->setPosition(Vec2(ring.width / 2, ring.height / 2));
    lvRing_->addChild(lvProgress_.get());
    lvLabel_ = digits("0");
    lvLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    lvLabel_->setScaleX(0.9f);
    lvLabel_->setPosition(Vec2(ring.width / 2, ring.height / 2));
    lvRing_->addChild(lvLabel_.get());
    // Has to come last: it measures the caption against the level ring, so both must exist and be
    // in place.
    fitLocationCaption();
}

void MainGameUILayer::buildSkills() {
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    // On screen left to right: pause, lock, fast fire.
    const int screenOrder[3] = {0, 2, 1};
    float x = 0;
    for (int i = 0; i < 3; ++i) {
        const int slot = screenOrder[i];
        SkillView& view = skills_[slot];
        view.button = frame(kSkillFrames[slot]);
        const eng::Size sz = view.button->getContentSize();
        // Starts one button width and one gap left of the middle, so the second button lands
        // exactly on the centre line. With a screen 800 wide and buttons 80 wide, the centres are
        // 300, 400 and 500.
        if (i == 0) x = vs.width / 2 - sz.width - 20;
        view.button->setPosition(Vec2(x, vs.height - sz.height / 2 - 20));
        x += sz.width + 20;
        view.button->setVisible(false);
        addChild(view.button.get());

        RefPtr<Sprite> shadow = frame("shadow.png");
        view.overlay = eng::ProgressTimer::create(shadow.get());
        view.overlay->setType(eng::ProgressTimer::Type::Radial);
        // The overlay rests full and hidden. It serves both the running countdown and the
        // recharge, and each expects to find it at 100.
        view.overlay->setPercentage(100);
        view.overlay->setPosition(Vec2(sz.width / 2, sz.height / 2));
        view.overlay->setVisible(false);
        view.button->addChild(view.overlay.get());

        // The hand points up at the button from below it: above, the top edge would cut it off.
        view.hint = frame("finger_01.png");
        view.hint->setRotation(180);
        view.hint->setPosition(Vec2(sz.width / 2, -40));
        view.hint->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::MoveBy::create(0.1f, Vec2(0, 15)), eng::MoveBy::create(0.1f, Vec2(0, -15))})));
        view.button->addChild(view.hint.get());
    }
}

void MainGameUILayer::buildItems() {
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    // The holder's y is the top edge of its card. On a screen 700 high with cards 120 high the
    // tops are at 600, 460 and 320, since each step is the card's height plus a gap of 20.
    float y = vs.height * 6 / 7;
    for (int k = 0; k < 3; ++k) {
        cards_[k] = frame(kCardFrames[k]);
        const eng::Size card = cards_[k]->getContentSize();
        // Cards hang from their holders, so that the first one clears the shop button above it; the
        // spotlight over a holder takes the card's anchor and hangs the same way.
        cards_[k]->setAnchorPoint(Vec2(0.5f, 1));
        // The holder stands for the slot and its visibility says whether the slot is open. Under
        // it hang a card, shown when the player owns some of the item, and an offer, shown when
        // not; SetItemNum switches between the two.
        holders_[k] = eng::Node::create();
        holders_[k]->setPosition(Vec2(vs.width - card.width / 2 - 10, y));
        holders_[k]->setVisible(false);
        addChild(holders_[k].get());
        y -= card.height + 20;

        cards_[k]->setVisible(false);
        holders_[k]->addChild(cards_[k].get());
        countLabels_[k] = eng::LabelBMFont::create("0", kCountFont);
        countLabels_[k]->setPosition(Vec2(card.width / 2, 20));
        cards_[k]->addChild(countLabels_[k].get());

        itemHints_[k] = frame("finger_01.png");
        itemHints_[k]->setRotation(-90);
        itemHints_[k]->setPosition(Vec2(card.width / 2 - 60, card.height / 2));
        // The moves go to fixed points, so the hand swings between the same two places however
        // often it is paused and resumed.
        itemHints_[k]->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveTo::create(0.2f, Vec2(card.width / 2 - 30, card.height / 2)),
                                   eng::MoveTo::create(0.2f, Vec2(card.width / 2 - 60, card.height / 2))})));
        itemHints_[k]->setVisible(false);
        itemHints_[k]->pause();
        cards_[k]->addChild(itemHints_[k].get());

        offers_[k] = frame(kOfferFrames[k]);
        offers_[k]->setAnchorPoint(Vec2(0.5f, 1));
        const eng::Size offer = offers_[k]->getContentSize();
        RefPtr<Sprite> word = frame("word_08.png");
        word->setPosition(Vec2(offer.width / 2, 20));
        offers_[k]->addChild(word.get());
        offers_[k]->setVisible(false);
        holders_[k]->addChild(offers_[k].get());
    }
}

void MainGameUILayer::buildGifts() {
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    bestBtn_ = frame("GiftIcon.png");
    bestBtn_->setAnchorPoint(Vec2(1, 1));
    bestBtn_->setPosition(Vec2(105, vs.height - 100));
    RefPtr<Sprite> bestMark = frame("image_4.png");
    bestMark->setPosition(Vec2(bestBtn_->getContentSize().width - 10, bestBtn_->getContentSize().height - 20));
    bestBtn_->addChild(bestMark.get());
    addChild(bestBtn_.get());

    vipBtn_ = frame("VIPIcon.png");
    // Low enough that its pulse (up to 1.3 times its size) stays below the top edge.
    vipBtn_->setPosition(Vec2(vs.width - 200, vs.height - 64));
    const eng::Size vip = vipBtn_->getContentSize();
    vipShadow_ = frame("VIPIcon_black.png");
    vipShadow_->setPosition(Vec2(vip.width / 2, vip.height / 2));
    vipShadow_->setVisible(false);
    vipBtn_->addChild(vipShadow_.get());
    RefPtr<Sprite> vipMark = frame("image_4.png");
    vipMark->setPosition(Vec2(vip.width - 15, vip.height - 15));
    vipBtn_->addChild(vipMark.get());
    // The pulse runs from the start, one cycle every 1.2 seconds, until SetVIPBtnVisable hides the
    // button and stops it.
    vipBtn_->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.6f, 1.3f), eng::ScaleTo::create(0.6f, 1.0f)})));
    addChild(vipBtn_.get());
}

// The hands were set moving in buildSkills, but each must stay hidden and still until ShowSkill
// reveals its skill. This repeats at every entry, so a hand shown earlier is hidden again.
void MainGameUILayer::onEnter() {
    eng::Layer::onEnter();
    for (SkillView& view : skills_) {
        view.hint->pause();
        view.hint->setVisible(false);
    }
}

// ------------------------------------------------------------------ touch

int MainGameUILayer::hitTest(const Vec2& p) {
    if (hits(settingsBtn_.get(), p)) return EVENT_SETTINGS;
    // A locked (grey) bet button still takes its touch: it is the button's, never a shot.
    if (hits(betBtn_.get(), p)) return betLocked_ ? -2 : EVENT_BET;
    if (hits(shopBtn_.get(), p)) return EVENT_SHOP;
    // Tested against the stored area with no visibility check, so a touch on the running countdown
    // reports this event too.
    if (freeGoldArea_.containsPoint(infoPanel_->convertToNodeSpace(p))) return EVENT_FREE_GOLD;
    const int skillEvents[3] = {EVENT_SKILL_PAUSE, EVENT_SKILL_FAST, EVENT_SKILL_LOCK};
    for (int slot = 0; slot < 3; ++slot)
        if (skills_[slot].button->isVisible() && hits(skills_[slot].button.get(), p)) return skillEvents[slot];
    // Card 1 counts when it is visible itself; cards 2 and 3 also need their holder.
    for (int k = 0; k < 3; ++k) {
        const bool visible = k == 0 ? cards_[k]->isVisible() : cards_[k]->isVisible() && holders_[k]->isVisible();
        // Relies on the three item ids being consecutive, as the offers below rely on theirs: k =
        // 2 gives EVENT_ITEM_1 + 2.
        if (visible && hits(cards_[k].get(), p)) return EVENT_ITEM_1 + k;
    }
    for (int k = 0; k < 3; ++k) {
        const bool visible =
            k == 0 ? offers_[k]->isVisible() : offers_[k]->isVisible() && holders_[k]->isVisible();
        if (visible && hits(offers_[k].get(), p)) return EVENT_OFFER_1 + k;
    }
    if (vipBtn_->isVisible() && hits(vipBtn_.get(), p)) return EVENT_VIP_GIFT;
    if (bestBtn_->isVisible() && hits(bestBtn_.get(), p)) return EVENT_BEST_GIFT;
    return -1;
}

bool MainGameUILayer::onTouchBegan(eng::Touch* touch) {
    const int hit = hitTest(touch->getLocation());
    // Claimed always; swallowed (kept from the cannon's touch layer) only when it hit something.
    touchListener_->setSwallowTouches(hit != -1);
    // Covers both -1 and -2. The locked bet button has already been swallowed by now, so it ends
    // here without an event.
    if (hit < 0) return true;
    if (hit == EVENT_SETTINGS) {
        // Alternates between half a turn and upright; the flag is read for this turn before it is
        // flipped for the next.
        settingsBtn_->runAction(eng::RotateTo::create(0.2f, settingsToggle_ ? 180.0f : 0.0f));
        settingsToggle_ = !settingsToggle_;
    } else if (hit >= EVENT_OFFER_1 && hit <= EVENT_OFFER_3) {
        // Choosing any offer calms all three before the event goes out.
        HideItemPayTips();
    }
    Notify(static_cast<uint32_t>(hit), "");
    return true;
}

// ------------------------------------------------------------------ labels

void MainGameUILayer::SetBetLabel(int bet) {
    // A bet outside 2 to 900 is shown as 1, not as the nearest limit: 0 and 901 both give 1.
    shownBet_ = (bet >= 2 && bet <= 900) ? bet : 1;
    betLabel_->setString(std::to_string(shownBet_));
}

void MainGameUILayer::SetLockBet(bool lock, int bet) {
    const eng::Color3B color = lock ? kGrey : eng::Color3B(255, 255, 255);
    betLabel_->setColor(color);
    betBtn_->setColor(color);
    SetBetLabel(bet);
    // From here hitTest answers -2 for the button, so a locked bet still absorbs touches but
    // reports none.
    betLocked_ = lock;
}

void MainGameUILayer::SetLvLabel(int level) { lvLabel_->setString(std::to_string(level)); }

void MainGameUILayer::SetLvProgress(float percent) { lvProgress_->setPercentage(percent); }

void MainGameUILayer::SetLocationLabel(const std::string& frameName) {
    locationCaption_->setSpriteFrame(frameName);
    // The new picture may have another width, so the scale and centre worked out for the old one
    // no longer hold.
    fitLocationCaption();
}

// The caption takes the panel's width right of the level ring, shrunk when a long name needs it.
void MainGameUILayer::fitLocationCaption() {
    const eng::Size panel = infoPanel_->getContentSize();
    // With the ring at x = 23 and 70 wide, left is 23 + 35 + 6 = 64. In a panel 300 wide, right is
    // 292, which leaves 228, so a caption 285 wide is scaled to 0.8 and centred at 178.
    const float left = lvRing_->getPositionX() + lvRing_->getContentSize().width / 2 + 6;
    const float right = panel.width - 8;
    // This is the size before scaling, so calling the method again does not shrink the caption
    // further.
    const float width = locationCaption_->getContentSize().width;
    locationCaption_->setScale(width > right - left ? (right - left) / width : 1.0f);
    locationCaption_->setPositionX((left + right) / 2);
}

// Opens the first so many slots of each kind; counts above 3 are cut to 3, and zero or less opens
// none.
void MainGameUILayer::Show_ItemAndSkill(int itemCount, int skillCount) {
    for (int k = 1; k <= itemCount && k <= 3; ++k) ShowItem(k);
    for (int s = 1; s <= skillCount && s <= 3; ++s) ShowSkill(s);
}

void MainGameUILayer::ShowItem(int k) {
    // Opens the slot only. Whether the card or the offer appears in it was settled by SetItemNum.
    if (k >= 1 && k <= 3) holders_[k - 1]->setVisible(true);
}

void MainGameUILayer::ShowSkill(int s) {
    if (s < 1 || s > 3) return;
    SkillView& view = skills_[s - 1];
    view.button->setVisible(true);
    view.hint->setVisible(true);
    view.hint->resume();
}

void MainGameUILayer::InitItem(int a, int b, int c) {
    SetItemNum(1, a);
    SetItemNum(2, b);
    SetItemNum(3, c);
}

// Takes k from 1 to 3 and ignores the rest. A count of 1 or more also opens the holder, while zero
// or less swaps the card for the offer and leaves the holder as it is, so a closed slot stays
// closed.
void MainGameUILayer::SetItemNum(int k, int count) {
    if (k < 1 || k > 3) return;
    const int i = k - 1;
    if (count >= 1) {
        // The offers pulse only while all three are on show, and this one is about to go.
        HideItemPayTips();
        holders_[i]->setVisible(true);
        cards_[i]->setVisible(true);
        offers_[i]->setVisible(false);
        countLabels_[i]->setString(std::to_string(count));
        // The hint methods take the index from 0, so i is passed and not k.
        ShowItemUseTips(i);
    } else {
        cards_[i]->stopAllActions();
        HideItemUseTips(i);
        cards_[i]->setVisible(false);
        offers_[i]->setVisible(true);
    }
}

// Gives the holder's place in world coordinates, which is the top centre of the card, or zero for
// a slot out of range. It does not depend on the holder being visible.
Vec2 MainGameUILayer::GetPosition_Item(int k) const {
    if (k < 1 || k > 3) return Vec2::ZERO;
    const eng::Node* holder = holders_[k - 1].get();
    return holder->getParent()->convertToWorldSpace(holder->getPosition());
}

// The button is anchored at its lower left, so this is that corner in world coordinates, not the
// middle.
Vec2 MainGameUILayer::GetFreeGoldBtnPoint() const {
    return infoPanel_->convertToWorldSpace(freeGoldBtn_->getPosition());
}

// ------------------------------------------------------------------ free coins

void MainGameUILayer::StartFreeGoldCountTime(int64_t next) {
    // The count shows the seconds left; its first tick (at once) takes one off, so it starts one above.
    const int64_t now = eng::Clock::get().now();
    // With 90 seconds to go this gives 91, and the first tick makes it 90, shown as 01:30. A time
    // already past is clamped to -1 and gives 0, so the first tick brings the button straight
    // back. The upper limit is one day.
    freeGoldSeconds_ = static_cast<int>(std::clamp<int64_t>(next - now, -1, 86400)) + 1;
    freeGoldBtn_->setVisible(false);
    freeGoldMark_->setVisible(false);
    // Drops the timer of an earlier count; the new one is scheduled below only if the first tick
    // leaves time to wait.
    unschedule(kFreeGoldKey);
    freeGoldTick();
    if (freeGoldSeconds_ > 0) schedule([this](float) { freeGoldTick(); }, 1.0f, kFreeGoldKey);
}

void MainGameUILayer::freeGoldTick() {
    freeGoldSeconds_ -= 1;
    // The button returns when the count reaches 0, which is when the free coins are due.
    if (freeGoldSeconds_ <= 0) {
        freeGoldSeconds_ = 0;
        unschedule(kFreeGoldKey);
        freeGoldBtn_->setVisible(true);
        freeGoldMark_->setVisible(true);
        countDownLabel_->setVisible(false);
        return;
    }
    char text[16];
    // Minutes are not split into hours, so a full day reads 1440:00, which still fits the buffer.
    std::snprintf(text, sizeof text, "%02d:%02d", freeGoldSeconds_ / 60, freeGoldSeconds_ % 60);
    countDownLabel_->setString(text);
    countDownLabel_->setVisible(true);
}

// The scheduled timer is itself the state: it exists exactly as long as a count is under way.
bool MainGameUILayer::isFreeGoldCounting() const { return isScheduled(kFreeGoldKey); }

// ------------------------------------------------------------------ skills

bool& MainGameUILayer::runningFlag(int slot) {
    return slot == 0 ? pauseRunning_ : slot == 1 ? fastRunning_ : lockRunning_;
}

double& MainGameUILayer::useCDTime(int slot) {
    return slot == 0 ? pauseUseCD_ : slot == 1 ? fastUseCD_ : lockUseCD_;
}

int MainGameUILayer::runSeconds(int slot) {
    DataDefine* data = DataDefine::GetInstance();
    return slot == 0 ? data->getPuase_CDTime() : slot == 1 ? data->getFast_CDTime() : data->getLock_CDTime();
}

int MainGameUILayer::useCDSeconds(int slot) {
    DataDefine* data = DataDefine::GetInstance();
    return slot == 0   ? data->getPause_UseCDTime()
           : slot == 1 ? data->getFast_UseCDTime()
                       : data->getLock_UseCDTime();
}

// Refuses while the skill is running or still recharging, so the two uses of the overlay cannot
// overlap. Otherwise the overlay drains from 100 to 0 over the skill's time, and the action that
// follows in the sequence calls endRunning.
void MainGameUILayer::startRunning(int slot) {
    bool& running = runningFlag(slot);
    if (running || useCDTime(slot) > 0) return;
    running = true;
    SkillView& view = skills_[slot];
    view.overlay->setVisible(true);
    view.overlay->stopActionByTag(kRunningTag);
    RefPtr<eng::Sequence> run =
        eng::Sequence::create({eng::ProgressFromTo::create(static_cast<float>(runSeconds(slot)), 100, 0),
                               eng::CallFunc::create([this, slot] { endRunning(slot); })});
    run->setTag(kRunningTag);
    view.overlay->runAction(run);
    // The hand has done its work once the skill is used, so it is put away.
    view.hint->pause();
    view.hint->setVisible(false);
}

void MainGameUILayer::endRunning(int slot) {
    // The flag and the overlay are settled before the event goes out. A listener may answer by
    // starting the recharge, which shows the overlay again, and hiding it afterwards would undo
    // that.
    runningFlag(slot) = false;
    SkillView& view = skills_[slot];
    view.overlay->setPercentage(100);
    view.overlay->setVisible(false);
    const Event ends[3] = {EVENT_SKILL_PAUSE_END, EVENT_SKILL_FAST_END, EVENT_SKILL_LOCK_END};
    Notify(ends[slot], "");
}

void MainGameUILayer::StartSkillPauseCD() { startRunning(0); }
void MainGameUILayer::StartSkillFastShootCD() { startRunning(1); }
void MainGameUILayer::StartSkillLockShootCD() { startRunning(2); }
void MainGameUILayer::EndSkillPauseCD() { endRunning(0); }
void MainGameUILayer::EndSkillFastShootCD() { endRunning(1); }
void MainGameUILayer::EndSkillLockShootCD() { endRunning(2); }

// Begins a recharge with t seconds left, replacing any timer already counting for this slot. Until
// the stored time is used up, startRunning refuses the skill.
void MainGameUILayer::startUseCD(int slot, double t) {
    useCDTime(slot) = t;
    skills_[slot].overlay->setVisible(true);
    unschedule(kUseCDKeys[slot]);
    schedule([this, slot](float) { useCDTick(slot); }, static_cast<float>(USE_CD_TICK), kUseCDKeys[slot]);
}

void MainGameUILayer::useCDTick(int slot) {
    // A reference, so the subtraction below changes the stored time itself.
    double& t = useCDTime(slot);
    t -= USE_CD_TICK;
    eng::ProgressTimer* overlay = skills_[slot].overlay.get();
    if (t > 0) {
        // The share is taken of the full recharge and not of the time it was started with, so a
        // recharge restored halfway shows halfway: 45 seconds left of 60 gives 75 percent.
        overlay->setPercentage(static_cast<float>(t / useCDSeconds(slot) * 100));
    } else {
        // The last step may go below zero, so the time is set back to exactly 0.
        t = 0;
        overlay->setVisible(false);
        overlay->setPercentage(100);
        unschedule(kUseCDKeys[slot]);
    }
}

void MainGameUILayer::StartSkillPause_UseCD(double t) { startUseCD(0, t); }
void MainGameUILayer::StartSkillFastShoot_UseCD(double t) { startUseCD(1, t); }
void MainGameUILayer::StartSkillLockShoot_UseCD(double t) { startUseCD(2, t); }

// The arguments come as pause, lock, fast, unlike the slot order, hence the indexes 0, 2, 1 below.
// A time of zero or less is stored but starts no timer.
void MainGameUILayer::SetSkill_UseCDTime(double pause, double lock, double fast) {
    pauseUseCD_ = pause;
    lockUseCD_ = lock;
    fastUseCD_ = fast;
    if (pause > 0) startUseCD(0, pause);
    if (lock > 0) startUseCD(2, lock);
    if (fast > 0) startUseCD(1, fast);
}

// ------------------------------------------------------------------ hints and offers

void MainGameUILayer::ShowGoldNotEnough() {
    // A repeat while the message is up is ignored, so it goes away one second after the first call
    // however often it is asked for.
    if (goldNotEnough_->isVisible()) return;
    goldNotEnough_->setVisible(true);
    scheduleOnce([this](float) { HideGoldNotEnough(); }, 1.0f, kHideGoldNotEnoughKey);
}

void MainGameUILayer::HideGoldNotEnough() { goldNotEnough_->setVisible(false); }

void MainGameUILayer::ShowItemPayTips() {
    // Without this a second pulse would be stacked on the first. The loop below then requires all
    // three offers, so the pulse is kept for a player who has no item at all.
    if (offersPulsing_) return;
    for (const auto& offer : offers_)
        if (!offer->isVisible()) return;
    offersPulsing_ = true;
    for (const auto& offer : offers_) {
        RefPtr<eng::RepeatForever> pulse = eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(0.5f, 1.2f), eng::ScaleTo::create(0.5f, 0.8f)}));
        pulse->setTag(kPulseTag);
        offer->runAction(pulse);
    }
}

void MainGameUILayer::HideItemPayTips() {
    for (const auto& offer : offers_) {
        offer->stopAllActions();
        // The pulse can be cut off at a scale between 0.8 and 1.2, so each offer is eased back to
        // its normal size.
        offer->runAction(eng::ScaleTo::create(0.1f, 1.0f));
    }
    offersPulsing_ = false;
}

// Takes an index from 0 to 2, unlike ShowItem. The hand's motion was started in buildItems, so
// resuming it is enough and no new action is added.
void MainGameUILayer::ShowItemUseTips(int i) {
    if (i < 0 || i > 2) return;
    itemHints_[i]->setVisible(true);
    itemHints_[i]->resume();
}

void MainGameUILayer::HideItemUseTips(int i) {
    if (i < 0 || i > 2) return;
    itemHints_[i]->setVisible(false);
    itemHints_[i]->pause();
}

void MainGameUILayer::SetVIPBtnVisable(bool v) {
    vipBtn_->setVisible(v);
    if (!v) vipBtn_->stopAllActions();
}

void MainGameUILayer::SetBestBtnVisable(bool v) { bestBtn_->setVisible(v); }

// The shadow is a child of the button, so it pulses and disappears along with it.
void MainGameUILayer::SetVIPShadowVisable(bool v) { vipShadow_->setVisible(v); }

// ------------------------------------------------------------------ seams

Sprite* MainGameUILayer::getSkillButton(int s) const {
    return s >= 1 && s <= 3 ? skills_[s - 1].button.get() : nullptr;
}
eng::ProgressTimer* MainGameUILayer::getSkillOverlay(int s) const {
    return s >= 1 && s <= 3 ? skills_[s - 1].overlay.get() : nullptr;
}
Sprite* MainGameUILayer::getSkillHint(int s) const {
    return s >= 1 && s <= 3 ? skills_[s - 1].hint.get() : nullptr;
}
// Gives null for a number outside 1 to 3, which SpotlightItemHolder uses to reject a bad slot.
// Like the other getters here, it hands out a plain pointer and the layer keeps ownership.
eng::Node* MainGameUILayer::getItemHolder(int k) const {
    return k >= 1 && k <= 3 ? holders_[k - 1].get() : nullptr;
}
Sprite* MainGameUILayer::getItemCard(int k) const { return k >= 1 && k <= 3 ? cards_[k - 1].get() : nullptr; }
Sprite* MainGameUILayer::getItemOffer(int k) const { return k >= 1 && k <= 3 ? offers_[k - 1].get() : nullptr; }
eng::LabelBMFont* MainGameUILayer::getItemCountLabel(int k) const {
    return k >= 1 && k <= 3 ? countLabels_[k - 1].get() : nullptr;
}
// Counts from 0, as ShowItemUseTips does, whereas the getters above count from 1.
Sprite* MainGameUILayer::getItemHint(int i) const { return i >= 0 && i <= 2 ? itemHints_[i].get() : nullptr; }
