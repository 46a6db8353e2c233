#pragma once
// The fishing scene's heads-up display: settings, shop and bet buttons, level and experience, the location
// caption, the free-coin countdown, the three skills with their running and waiting times, the three weapon
// items with their counts and offers, the gift buttons and the coins-short hint. Every touch becomes an event
// of the "MainGameUILayer" notifier; the scene drives the display.
#include <array>
#include <cstdint>
#include <string>

#include "base/Notifier.h"
#include "engine/input/EventListener.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

class GameScene;

class MainGameUILayer : public eng::Layer, public Notifier {
public:
    static constexpr const char* NOTIFIER_NAME = "MainGameUILayer";
    // Event numbers of the notifier (the text is always empty).
    enum Event {
        EVENT_SHOP = 0,
        EVENT_FREE_GOLD = 1,
        EVENT_BET = 2,
        EVENT_SKILL_PAUSE = 3,
        EVENT_SKILL_FAST = 4,
        EVENT_SKILL_LOCK = 5,
        EVENT_SKILL_PAUSE_END = 6,
        EVENT_SKILL_FAST_END = 7,
        EVENT_SKILL_LOCK_END = 8,
        EVENT_ITEM_1 = 9,
        EVENT_ITEM_2 = 10,
        EVENT_ITEM_3 = 11,
        EVENT_OFFER_1 = 12,
        EVENT_OFFER_2 = 13,
        EVENT_OFFER_3 = 14,
        EVENT_SETTINGS = 15,
        EVENT_VIP_GIFT = 16,
        EVENT_BEST_GIFT = 17,
    };
    // Seconds per tick of the waiting times: a fixed step, not the elapsed time.
    static constexpr double USE_CD_TICK = 0.01;

    // The scene is not owned; it may be null (the layer then only raises events).
    static eng::RefPtr<MainGameUILayer> create(GameScene* scene);

    virtual bool getIsSkillPauseCD() { return pauseRunning_; }
    virtual bool getIsLockShootCD() { return lockRunning_; }
    virtual bool getIsFastShootCD() { return fastRunning_; }
    // Waiting times left, seconds.
    virtual double getLock_UseCDTime() { return lockUseCD_; }
    virtual double getFast_UseCDTime() { return fastUseCD_; }
    virtual bool getIsLockBet() { return betLocked_; }
    double getPause_UseCDTime() const { return pauseUseCD_; }
    void setPause_UseCDTime(double t) { pauseUseCD_ = t; }

    // 2..900 is shown as it is, anything else as 1.
    void SetBetLabel(int bet);
    void SetLockBet(bool lock, int bet);
    void SetLvLabel(int level);
    void SetLvProgress(float percent);
    void SetLocationLabel(const std::string& frameName);
    // -1 or 0 shows none.
    void Show_ItemAndSkill(int itemCount, int skillCount);
    void ShowItem(int k);
    // 1 pause, 2 fast fire, 3 lock.
    void ShowSkill(int s);
    void InitItem(int a, int b, int c);
    void SetItemNum(int k, int count);
    eng::Vec2 GetPosition_Item(int k) const;
    eng::Vec2 GetFreeGoldBtnPoint() const;
    // next: epoch seconds of the next free coins.
    void StartFreeGoldCountTime(int64_t next);
    void StartSkillPauseCD();
    void StartSkillFastShootCD();
    void StartSkillLockShootCD();
    void EndSkillPauseCD();
    void EndSkillFastShootCD();
    void EndSkillLockShootCD();
    // t: seconds.
    void StartSkillPause_UseCD(double t);
    void StartSkillFastShoot_UseCD(double t);
    void StartSkillLockShoot_UseCD(double t);
    void SetSkill_UseCDTime(double pause, double lock, double fast);
    void ShowGoldNotEnough();
    void HideGoldNotEnough();
    void ShowItemPayTips();
    void HideItemPayTips();
    // i: 0..2 for cards 1..3.
    void ShowItemUseTips(int i);
    void HideItemUseTips(int i);
    void SetVIPBtnVisable(bool v);
    void SetBestBtnVisable(bool v);
    void SetVIPShadowVisable(bool v);

    // Seams for the scene, tests and automation.
    int getShownBet() const { return shownBet_; }
    int getFreeGoldSeconds() const { return freeGoldSeconds_; }
    bool isFreeGoldCounting() const;
    bool getOffersPulsing() const { return offersPulsing_; }
    eng::Sprite* getSettingsButton() const { return settingsBtn_.get(); }
    eng::Sprite* getBetButton() const { return betBtn_.get(); }
    eng::LabelAtlas* getBetLabel() const { return betLabel_.get(); }
    eng::LabelAtlas* getLvLabel() const { return lvLabel_.get(); }
    eng::ProgressTimer* getLvProgress() const { return lvProgress_.get(); }
    eng::Sprite* getShopButton() const { return shopBtn_.get(); }
    eng::Sprite* getFreeGoldButton() const { return freeGoldBtn_.get(); }
    eng::Sprite* getFreeGoldMark() const { return freeGoldMark_.get(); }
    eng::LabelTTF* getCountDownLabel() const { return countDownLabel_.get(); }
    eng::Sprite* getLocationCaption() const { return locationCaption_.get(); }
    // s: 1 pause, 2 fast fire, 3 lock.
    eng::Sprite* getSkillButton(int s) const;
    eng::ProgressTimer* getSkillOverlay(int s) const;
    eng::Sprite* getSkillHint(int s) const;
    // k: 1..3.
    eng::Node* getItemHolder(int k) const;
    eng::Sprite* getItemCard(int k) const;
    eng::Sprite* getItemOffer(int k) const;
    eng::LabelBMFont* getItemCountLabel(int k) const;
    // i: 0..2.
    eng::Sprite* getItemHint(int i) const;
    eng::Sprite* getGoldNotEnough() const { return goldNotEnough_.get(); }
    eng::Sprite* getVIPButton() const { return vipBtn_.get(); }
    eng::Sprite* getVIPShadow() const { return vipShadow_.get(); }
    eng::Sprite* getBestButton() const { return bestBtn_.get(); }
    eng::EventListenerTouchOneByOne* getTouchListener() const { return touchListener_.get(); }
    GameScene* getScene() const { return scene_; }

    void onEnter() override;

private:
    MainGameUILayer() = default;
    bool initWithScene(GameScene* scene);
    void buildTopAndBottom();
    void buildInformationPanel();
    void buildSkills();
    void buildItems();
    void buildGifts();
    void fitLocationCaption();
    bool onTouchBegan(eng::Touch* touch);
    // The first element under the touch, as an event number; -1 for none.
    int hitTest(const eng::Vec2& location);
    void freeGoldTick();

    struct SkillView {
        eng::RefPtr<eng::Sprite> button;
        eng::RefPtr<eng::ProgressTimer> overlay;
        eng::RefPtr<eng::Sprite> hint;
    };
    // Which skill the display slot is: 0 pause, 1 fast fire, 2 lock (the order of the events).
    void startRunning(int slot);
    void endRunning(int slot);
    void startUseCD(int slot, double t);
    void useCDTick(int slot);
    bool& runningFlag(int slot);
    double& useCDTime(int slot);
    static int runSeconds(int slot);
    static int useCDSeconds(int slot);

    GameScene* scene_ = nullptr;
    bool settingsToggle_ = true;
    bool pauseRunning_ = false, fastRunning_ = false, lockRunning_ = false;
    double pauseUseCD_ = 0, lockUseCD_ = 0, fastUseCD_ = 0;
    int freeGoldSeconds_ = 0;
    bool offersPulsing_ = false;
    int shownBet_ = 1;
    bool betLocked_ = false;
    eng::Rect freeGoldArea_;
    eng::RefPtr<eng::LabelTTF> betCaption_;

    eng::RefPtr<eng::Sprite> settingsBtn_, bottomBar_, cannonBase_, betBtn_, shopBtn_, infoPanel_,
        locationCaption_, freeGoldBtn_, freeGoldMark_, lvRing_, goldNotEnough_, bestBtn_, vipBtn_, vipShadow_;
    eng::RefPtr<eng::LabelAtlas> betLabel_, lvLabel_;
    eng::RefPtr<eng::LabelTTF> countDownLabel_;
    eng::RefPtr<eng::ProgressTimer> lvProgress_;
    std::array<SkillView, 3> skills_;  // pause, fast fire, lock
    std::array<eng::RefPtr<eng::Node>, 3> holders_;
    std::array<eng::RefPtr<eng::Sprite>, 3> cards_, offers_, itemHints_;
    std::array<eng::RefPtr<eng::LabelBMFont>, 3> countLabels_;
    eng::RefPtr<eng::EventListenerTouchOneByOne> touchListener_;
};
