#pragma once
// The fishing scene: a physics scene that owns every layer of play in a fixed order, steps the physics
// manager's per-frame pass, decides contacts, pauses and resumes the fish, saves the player's state and
// receives the events of its panels and managers.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Observer.h"
#include "data/LocationData.h"
#include "engine/base/Ref.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/scene/Scene.h"
#include "fish/SeaHost.h"
#include "frontend/PanelLayer.h"
#include "items/ItemData.h"
#include "scene/PlayLedger.h"
#include "shop/PaymentMgr.h"
#include "weapons/ShotHost.h"

namespace eng {
class EventListenerKeyboard;
class Layer;
class PhysicsWorld;
class Sprite;
}  // namespace eng

class BackgroundLayer;
class Cannon;
class CannonLayer;
class DesktopControls;
class ClipLayer;
class DialogLayer;
class Fish;
class GiftLayer;
class FishLayer;
class GoldCounterLayer;
class MainGameUILayer;
class PanelLayer;
class PhysicsMgr;
class SettingLayer;
class ShopUILayerNew;
class TipsLayer;
class TouchLayer;

enum MainGameState { MAINGAME_CHANGING_BG = 0, MAINGAME_PLAYING = 1 };
enum OperateFlag { OPERATE_PAUSE = 0, OPERATE_RESUME = 1 };

// The scene hands itself down to its layers as what each needs of it: the sea (SeaHost), the gun and its
// shots (ShotHost) and the coin panel (PanelOwner).
class GameScene : public eng::Scene,
                  public Observer,
                  public PayFinishScene,
                  public SeaHost,
                  public ShotHost,
                  public PanelOwner {
public:
    // The scene's name, as the control channel reports it.
    static constexpr const char* kName = "GameScene";
    // Priority of the contact listener.
    static constexpr int kContactPriority = 10;
    static constexpr const char* kSoundListenerKey = "dbe_global_snd";

    // locationName: the background picture's path; locationNumber 1..4. Null when the scene cannot be made.
    static eng::RefPtr<GameScene> create(const std::string& locationName, int locationNumber);
    // The scene of location `locationNumber` (1..4; others give location 1) with its background picture.
    static eng::RefPtr<GameScene> createForLocation(int locationNumber);
    ~GameScene() override;

    virtual MainGameState getGameState() { return gameState_; }
    virtual void setGameState(MainGameState state) { gameState_ = state; }
    virtual int getNowGuankaIndex() { return locationNumber_; }
    virtual void setNowGuankaIndex(int index) { locationNumber_ = index; }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Stop and restart the fish while a dialog is open (not while the pause skill holds them).
    void GlobalPause();
    void GlobalResume();
    bool IsGlobalPaused() const { return paused_; }
    // Set while the pause skill holds the fish.
    void SetPauseSkillRunning(bool running) { pauseSkillRunning_ = running; }
    // Every schedule and action of the scene tree.
    void pause() override;
    void resume() override;
    static void operateAllSchedulerAndActions(eng::Node* node, OperateFlag flag);
    void Save();

    // True when a width x height rectangle centred on `point` (world) overlaps the visible area; strict.
    static bool CheckObjectInWindow(const eng::Vec2& point, float width, float height);
    // False unless the fish, its picture and its body are on and it runs; then the test above.
    static bool CheckFishInWindow(Fish* fish);

    // The location caption: the word picture the location table gives location `index` (1..4).
    void SetLocationLabelFromGunka(int index);
    // The caption by level: location 1 up to level 10, 2 for levels 11 to 20, 3 above.
    void SetLocaltionLabel(int level);
    // The caption's frame name; empty when none.
    const std::string& GetLocationCaption() const { return locationCaption_; }
    static std::string CaptionOfLocation(int index);

    // The background layer reports the end of a change of location.
    void ChangeBGFinishCB();
    // The leave dialog, when the back key is released.
    void OnBackKey();

    // The bet of the shot in play; the smallest bet of the location until the cannon takes over.
    int getCurrentBet() const override;

    // ---- shots, settlement, skills and items
    // A shot at a screen point, asked for by the touch layer.
    void cannonShootTo(const eng::Vec2& point) override;
    void cannonAimAt(const eng::Vec2& point) override;
    // The fire-rate gate: true at most once per firing interval.
    bool canShoot(Cannon* cannon);
    void ShootTimeUp(float dt);
    // Does nothing; the panel layer forwards to it.
    void scheduleTimeUp(float dt) override;
    // The netted fish (a fish under the net for several steps is listed several times); returns the coins
    // paid and shown as this net's win.
    int caughtFish(int cannonLevel, int bet, const std::vector<Fish*>& fishes, const eng::Vec2& point) override;
    int caughtFishByItemValue(int value, int bet, const std::vector<Fish*>& fishes,
                              const eng::Vec2& point) override;
    void auditEmptyNet(int cannonLevel, int bet) override;
    void StartCaughtBlackFish(Fish* blackFish) override;
    void OnBlackDeadFinish(eng::Node* node, int total);
    // Credits the player and flies coins from point (world) to the counter.
    void alterGold(int amount, const eng::Vec2& point, int bet, bool flag) override;
    void alterGoldWithCycleSprite(int amount, const eng::Vec2& point, int bet, bool flag) override;
    // Skill: 1 pause, 2 fast fire, 3 lock.
    void UseSkill(int skill);
    void SkillTimesUp(int skill);
    // category 2..4, slot 1..3 (the HUD's weapon holders).
    void UseOwnItem(int category, int slot);
    void UseImmediateItem(int slot, const OwnItem& item, int count);
    void BuyOwnItem(int itemId, int slot);
    // A dropped card has reached its holder: the item joins the player's stock.
    void DropOwnItem(const DropItem& drop) override;
    // The card starts where the fish layer saw the last catch.
    void DropItemFlyToCardFromLastDeadFish(const DropItem& drop, const eng::Vec2& target);
    // The card starts at `from` (world).
    void DropItemFlyToCard(const DropItem& drop, const eng::Vec2& target, const eng::Vec2& from);
    void resetUILockBet(int bet) override;
    void resetSpecialWeapon() override;

    TouchLayer* getTouchLayer() const override { return touchLayer_; }
    DesktopControls* getDesktopControls() const { return controls_.get(); }
    MainGameUILayer* getMainGameUILayer() const { return uiLayer_; }
    CannonLayer* getCannonLayer() const override { return cannonLayer_; }
    PanelLayer* getPanelLayer() const { return panelLayer_; }
    GoldCounterLayer* getGoldCounterLayer() const;
    // What this scene has seen of the economy, for automation and the ledger test.
    const PlayLedger& getLedger() const { return ledger_; }
    // Shows the shop and pauses the fish.
    void ShowShopUI();
    // The HUD weapon holder the coins-short spotlight last pointed at (1..3), 0 for none.
    int getLastSpotlightSlot() const { return lastSpotlightSlot_; }

    // ---- scene events and purchases
    // A coin pack chosen in the shop: the texts "1" to "4" buy items 9 to 12, any other text item 0.
    void ShopPay(const std::string& text);
    static int ShopPayItem(const std::string& text);
    // A paid purchase (the JSON result of the activity). Results from the activity reach it only through
    // PaymentMgr::PayFinish, which hands on a result once and only when it answers an open purchase.
    void PayFinish(const std::string& text) override;
    // The change-location dialog's go button: the location of the player's level, with a fade of the sea.
    void OnChgBG_Click();
    // The location key (1, 10, 20, 30) and the location number (1 to 4; below level 10 the current one) that
    // a level moves on to.
    static int LocationKeyForLevel(int level);
    static int LocationNumberForLevel(int level, int current);
    // The levels whose announcement, when it brings no new location, offers the VIP gift.
    static bool IsVIPGiftOfferLevel(int level);
    // Back to the location select scene with a 0.5 s fade (the settings layer's return button).
    void LeaveToLocationSelect();
    // Before the program ends: the skills' waiting times go into the player record and every schedule of
    // play stops.
    void StopPlayForQuit();
    TipsLayer* getTipsLayer() const { return tipsLayer_; }
    ClipLayer* getClipLayer() const { return clipLayer_; }
    ShopUILayerNew* getShopLayer() const { return shopLayer_; }
    SettingLayer* getSettingLayer() const { return settingLayer_; }
    GiftLayer* getGiftLayer() const { return giftLayer_; }
    DialogLayer* getDialogLayer() const { return dialogLayer_; }
    // What a billing channel and SIM operator type do to the best gift on entering the scene: hide its HUD
    // button, or show "font_23.png" instead of the price picture of its dialog (where the gift is given
    // without billing). The first row whose channel (null: any) and SIM type (kAnySim: any) match decides.
    struct GiftChannelRule {
        const char* channel;
        int sim;
        bool hideBestGiftButton;
        bool limitedOfferPicture;
    };
    static constexpr int kAnySim = -1;
    static constexpr const char* kLimitedOfferFrame = "font_23.png";
    static const GiftChannelRule& GiftChannelRuleFor(const std::string& channel, int sim);
    static bool IsBestGiftPaidThroughActivity(const std::string& channel, int sim);
    // Set at launch: the next fishing scene is the first of this run (it may offer the VIP gift on entry).
    static void SetFirstGameSceneOfRun(bool first) { firstOfRun_ = first; }

    // Decides each contact by the categories of its bodies (edge 1, fish 4, shots 8).
    bool onCollisionContactBeginPre(eng::PhysicsContact& contact, eng::PhysicsContactPreSolve& solve);

    BackgroundLayer* getBackgroundLayer() const { return backgroundLayer_; }
    FishLayer* getFishLayer() const override { return fishLayer_; }
    PhysicsMgr* getPhysicsMgr() const { return physicsMgr_.get(); }
    eng::PhysicsWorld* getPhysicsWorld() const { return world_; }
    eng::Sprite* getScreenEdge() const { return edge_; }
    // The names of the layers in the order they were added (tests read the order of creation).
    const std::vector<std::string>& getCreationOrder() const { return creationOrder_; }
    bool getFireReady() const { return fireReady_; }
    bool getGiftTipsFlag() const { return giftTips_ != 0; }
    bool getBestGiftFromButtonFlag() const { return bestGiftFromButton_ != 0; }

protected:
    GameScene() = default;
    bool initWithLocation(const std::string& locationName, int locationNumber);

private:
    // The sound numbers and the channel table's analytics event ids of the scene's events.
    static constexpr int kSoundClick = 3;
    static constexpr int kSoundClose = 4;
    static constexpr int kSoundLevelUp = 9;
    static constexpr int kSoundPurchase = 10;
    static constexpr int kEventOpenShop = 0;
    static constexpr int kEventLevelUp = 1;
    static constexpr int kEventPayLevel = 3;
    static constexpr int kEventPayTimes = 4;
    static constexpr int kEventEnterLocation = 5;
    static constexpr const char* kSpotlightPicture = "tool_bg.png";
    static void playSound(int number);

    // The scene's members are defined by concern: building and the frame (GameScene.cpp), shots and their
    // settlement (GameSceneSettlement.cpp), skills and items (GameSceneSkills.cpp), what the scene hears
    // (GameSceneEvents.cpp), and gift offers and purchases (GameScenePurchases.cpp).
    void addLayer(eng::Node* layer, const char* name);
    // Weighs a net's draws before they are made (fish as they stand, the rescue as decided).
    void auditDraws(int level, long long shot, int bet, const std::vector<Fish*>& fishes, bool rescue);
    void createScreenEdge();
    void fillHUD();
    void OnHUDEvent(uint32_t event);
    void OnLevelUp();
    // Scene events, one source each.
    bool addPanelLayers();
    bool addEventLayers();
    bool addLeaveDialog();
    // The gift offers and buttons on entering the scene.
    void offerGiftsOnEntry();
    void OnHUDPanelEvent(uint32_t event);
    void OnAndroidEvent(uint32_t event, const std::string& text);
    void OnLeaveDialogEvent(uint32_t event);
    void OnShopEvent(uint32_t event, const std::string& text);
    void OnSettingEvent(uint32_t event);
    void OnGiftEvent(uint32_t event);
    // The best gift: through the activity on the channels that bill it, otherwise given at once.
    static bool IsBestGiftPaidThroughActivity();
    void BuyBestGift();
    void OnPlayerLevelUp();
    void OnTipsEvent(uint32_t event);
    void OnSoundSwitch(bool on);
    void ApplyGiftPack(int amount, int price);
    void ApplyBestGift();
    void ReportEvent(int eventId, int value);
    // A credit that is no catch (level-up rewards, purchases).
    void CreditReward(int amount, const eng::Vec2& from);
    // The spotlight over the HUD's weapon holder of that slot (1 to 3).
    void SpotlightItemHolder(int slot);
    void ShowTipsAfterBigWin(const TipsData& tips);
    static constexpr const char* kWaitingTipsKey = "GameScene.waitingTips";
    TipsData waitingTips_{};

    MainGameState gameState_ = MAINGAME_PLAYING;
    int32_t locationNumber_ = 1;
    uint8_t giftTips_ = 0;
    uint8_t bestGiftFromButton_ = 0;
    uint8_t fireReady_ = 0;
    uint8_t paused_ = 0;
    bool pauseSkillRunning_ = false;
    int currentBet_ = 1;
    // Seconds until the cannon may fire again (the fire-rate gate's timer).
    float shootCountdown_ = 0;
    int lastSpotlightSlot_ = 0;
    PlayLedger ledger_;
    std::vector<DrawListed> drawList_;  // reused by each weighing
    std::string locationCaption_;

    // Layers, owned by the scene's child list.
    BackgroundLayer* backgroundLayer_ = nullptr;
    FishLayer* fishLayer_ = nullptr;
    TouchLayer* touchLayer_ = nullptr;
    eng::RefPtr<DesktopControls> controls_;
    MainGameUILayer* uiLayer_ = nullptr;
    CannonLayer* cannonLayer_ = nullptr;
    PanelLayer* panelLayer_ = nullptr;
    ShopUILayerNew* shopLayer_ = nullptr;
    SettingLayer* settingLayer_ = nullptr;
    GiftLayer* giftLayer_ = nullptr;
    TipsLayer* tipsLayer_ = nullptr;
    DialogLayer* dialogLayer_ = nullptr;
    static inline bool firstOfRun_ = false;
    ClipLayer* clipLayer_ = nullptr;
    eng::RefPtr<PhysicsMgr> physicsMgr_;
    eng::PhysicsWorld* world_ = nullptr;
    eng::Sprite* edge_ = nullptr;
    eng::RefPtr<eng::EventListenerPhysicsContact> contactListener_;
    eng::RefPtr<eng::EventListenerKeyboard> keyListener_;
    std::vector<std::string> creationOrder_;
};
