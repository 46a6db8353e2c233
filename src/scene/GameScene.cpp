#include "scene/GameScene.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <deque>
#include <iterator>

#include "app/AndroidEventMgr.h"
#include "app/AppDelegate.h"
#include "app/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/GoldCounterLayer.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/EventListener.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/HelpLayer.h"
#include "frontend/LoginScene.h"
#include "frontend/SettingLayer.h"
#include "frontend/VisibleDialogs.h"
#include "items/ItemMgr.h"
#include "scene/BackgroundLayer.h"
#include "scene/ClipLayer.h"
#include "scene/DesktopControls.h"
#include "scene/MainGameUILayer.h"
#include "scene/PanelLayer.h"
#include "scene/TipsLayer.h"
#include "shop/ChannelPay.h"
#include "shop/PaymentMgr.h"
#include "shop/ShopUILayerNew.h"
#include "weapons/Cannon.h"
#include "weapons/CannonLayer.h"
#include "weapons/FishUserData.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/TouchLayer.h"
#include "weapons/Weapon.h"

namespace {

FishUserData* recordOf(eng::PhysicsBody* body) {
    eng::Node* node = body ? body->getNode() : nullptr;
    return node ? static_cast<FishUserData*>(node->getUserData()) : nullptr;
}

// The location table in location order (1..4).
const LocationData* locationAt(int index) {
    const auto& locations = DataDefine::GetInstance()->getLocationDataMap();
    if (index < 1 || index > static_cast<int>(locations.size())) return nullptr;
    auto it = locations.begin();
    std::advance(it, index - 1);
    return &it->second;
}

}  // namespace

eng::RefPtr<GameScene> GameScene::create(const std::string& locationName, int locationNumber) {
    eng::RefPtr<GameScene> scene(new GameScene());
    return scene->initWithLocation(locationName, locationNumber) ? scene : nullptr;
}

eng::RefPtr<GameScene> GameScene::createForLocation(int locationNumber) {
    const LocationData* location = locationAt(locationNumber);
    if (!location) {
        locationNumber = 1;
        location = locationAt(1);
    }
    return create(location ? location->backgroundPicture : BackgroundLayer::kDefaultPicture, locationNumber);
}

bool GameScene::initWithLocation(const std::string& locationName, int locationNumber) {
    // 1. A scene with a physics world.
    if (!eng::Scene::init()) return false;
    setName(kName);
    world_ = eng::PhysicsWorld::createForScene(this);
    if (!world_) return false;
    world_->setGravity(eng::Vec2::ZERO);
    // Pairs the contact rules always drop are never tested at all: two shots, two fish, a fish and the edge.
    world_->keepApart(FishUserData::kCategoryShot, FishUserData::kCategoryShot);
    world_->keepApart(FishUserData::kCategoryFish, FishUserData::kCategoryFish | FishUserData::kCategoryEdge);

    // 2-4.
    giftTips_ = 0;
    bestGiftFromButton_ = 0;
    locationNumber_ = locationNumber;
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->setCurrentLevel(locationNumber);
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, this);
    gameState_ = MAINGAME_PLAYING;
    paused_ = 0;

    // 5. The back key opens the leave dialog in any state; key presses do nothing.
    keyListener_ = eng::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK) OnBackKey();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
    // Keys, the gamepad and the pause, beside the pointer.
    controls_ = DesktopControls::create();
    addChild(controls_.get());

    // 6.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"image/cannon.plist", "image/cute.plist", "image/cute_big.plist",
                              "image/bullet.plist", "image/common_ui2.plist"})
        frames->addSpriteFramesWithFile(sheet);

    // 7. The layers, in drawing order.
    eng::RefPtr<BackgroundLayer> background = BackgroundLayer::create();
    if (!background) return false;
    background->SetBGTexture(locationName);
    backgroundLayer_ = background.get();
    addLayer(background.get(), "BackgroundLayer");

    physicsMgr_ = PhysicsMgr::create();
    creationOrder_.push_back("PhysicsMgr");

    eng::RefPtr<FishLayer> fish = FishLayer::create();
    if (!fish) return false;
    fish->SetPhysicsMgr(physicsMgr_.get());
    fishLayer_ = fish.get();
    addLayer(fish.get(), "FishLayer");

    eng::RefPtr<TouchLayer> touch = TouchLayer::create();
    if (!touch) return false;
    touchLayer_ = touch.get();
    addLayer(touch.get(), "TouchLayer");
    eng::RefPtr<MainGameUILayer> hud = MainGameUILayer::create(this);
    if (!hud) return false;
    uiLayer_ = hud.get();
    addLayer(hud.get(), "MainGameUILayer");
    eng::RefPtr<CannonLayer> cannon = CannonLayer::create(physicsMgr_.get());
    if (!cannon) return false;
    cannonLayer_ = cannon.get();
    addLayer(cannon.get(), "CannonLayer");
    eng::RefPtr<PanelLayer> panel = PanelLayer::create();
    if (!panel) return false;
    panelLayer_ = panel.get();
    addLayer(panel.get(), "PanelLayer");
    // Slots of the layers still to land above these, in this order: the shop, the settings layer, the gift
    // dialogs (given the level); then the announcement and clip layers; then the leave dialog (given the
    // level).
    if (!addPanelLayers() || !addEventLayers() || !addLeaveDialog()) return false;

    // 8-9. The HUD and the coin counter from the player record.
    fillHUD();

    // The bet of the location until the cannon layer keeps it.
    std::vector<int> bets;
    DataDefine::GetInstance()->setBetRange(user->getLevel(), locationNumber_, bets);
    currentBet_ = bets.empty() ? 1 : std::max(bets.front(), 1);
    SetLocationLabelFromGunka(locationNumber_);

    // 11. Observed notifiers.
    RegediterNotifier(dialogLayer_);
    RegediterNotifier(AndroidEventMgr::GetInstance());
    RegediterNotifier(user);
    RegediterNotifier(ChanceMgr::GetInstance());
    RegediterNotifier(uiLayer_);
    RegediterNotifier(shopLayer_);
    RegediterNotifier(settingLayer_);
    RegediterNotifier(giftLayer_);
    RegediterNotifier(tipsLayer_);

    // 12.
    createScreenEdge();
    scheduleUpdate();
    fireReady_ = 1;

    // 13. Music 2; wins show on this scene's coin counter; the armatures' sound events through the audio
    // engine.
    PersonalAudioEngine::GetInstance()->playMusic(2);
    ShowWinValueMgr::GetInstance()->reset(getGoldCounterLayer());
    eng::ArmatureDataManager::getInstance()->addSoundEventListener(
        kSoundListenerKey,
        [](eng::Armature*, const std::string& name) { PersonalAudioEngine::GetInstance()->playSound(name); });
    // 14.
    offerGiftsOnEntry();
    return true;
}

GameScene::~GameScene() {
    eng::log("~gameScene");
    if (PaymentMgr::HasInstance() && PaymentMgr::GetInstance()->GetPayFinishScene() == this)
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
    UnRegediterAllNotifier();
    eng::ArmatureDataManager::getInstance()->removeSoundEventListener(kSoundListenerKey);
}

void GameScene::addLayer(eng::Node* layer, const char* name) {
    addChild(layer);
    creationOrder_.push_back(name);
}

void GameScene::createScreenEdge() {
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::RefPtr<eng::Sprite> edge = eng::Sprite::create();
    edge->setPosition(visible.width / 2, visible.height / 2);
    eng::RefPtr<eng::PhysicsBody> body =
        eng::PhysicsBody::createEdgeBox(visible, eng::PhysicsMaterial(1, 1, 0), 1);
    body->setGravityEnable(false);
    body->setCategoryBitmask(FishUserData::kCategoryEdge);
    body->setContactTestBitmask(FishUserData::kCategoryFish | FishUserData::kCategoryShot);
    edge->addComponent(body);
    edge->setName("ScreenEdge");
    edge_ = edge.get();
    addChild(edge);
}

void GameScene::onEnter() {
    eng::Scene::onEnter();
    contactListener_ = eng::EventListenerPhysicsContact::create();
    contactListener_->onContactBegin = [](eng::PhysicsContact&) { return true; };
    contactListener_->onContactPreSolve = [this](eng::PhysicsContact& contact,
                                                 eng::PhysicsContactPreSolve& solve) {
        return onCollisionContactBeginPre(contact, solve);
    };
    world_->addContactListener(contactListener_, kContactPriority);
}

void GameScene::onExit() {
    if (contactListener_) world_->removeContactListener(contactListener_.get());
    contactListener_ = nullptr;
    eng::Scene::onExit();
}

void GameScene::update(float dt) {
    eng::Scene::update(dt);
    // The fire-rate gate: the scene's update runs before the touch layer's firing step in a frame. A small
    // slack absorbs the rounding of summed frame times.
    if (!fireReady_) {
        shootCountdown_ -= dt;
        if (shootCountdown_ <= 1e-4f) ShootTimeUp(0);
    }
    if (physicsMgr_) physicsMgr_->internalUpdate(world_, dt);
}

bool GameScene::onCollisionContactBeginPre(eng::PhysicsContact& contact, eng::PhysicsContactPreSolve& solve) {
    eng::PhysicsBody* a = contact.getBodyA();
    eng::PhysicsBody* b = contact.getBodyB();
    if (!a || !b || !a->isEnabled() || !b->isEnabled()) return false;
    const uint32_t ca = a->getCategoryBitmask(), cb = b->getCategoryBitmask();
    const uint32_t shot = FishUserData::kCategoryShot, fish = FishUserData::kCategoryFish,
                   edge = FishUserData::kCategoryEdge;
    if ((ca & shot) && (cb & shot)) {
        solve.ignore();
        return false;
    }
    if ((ca == fish && (cb == fish || cb == edge)) || (cb == fish && ca == edge)) {
        solve.ignore();
        return false;
    }
    if (((ca & shot) && cb == fish) || ((cb & shot) && ca == fish)) {
        eng::PhysicsBody* shotBody = (ca & shot) ? a : b;
        eng::PhysicsBody* fishBody = shotBody == a ? b : a;
        FishUserData* record = recordOf(shotBody);
        if (record && record->onCollision(shotBody, fishBody)) {
            solve.ignore();
            return true;
        }
        return false;
    }
    if (ca == edge && cb == edge) return true;
    if (ca == edge || cb == edge) {
        eng::PhysicsBody* other = ca == edge ? b : a;
        eng::PhysicsBody* edgeBody = other == a ? b : a;
        FishUserData* record = recordOf(other);
        if (record && record->onCollision(other, edgeBody)) return true;
        solve.ignore();
        return false;
    }
    FishUserData* record = recordOf(a);
    if (record && record->onCollision(a, b)) return true;
    solve.ignore();
    return false;
}

void GameScene::MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) {
    // While the sea changes (game state 0) the panels of play are not heard; the activity, the leave
    // dialog and the managers always are.
    const bool playing = gameState_ != MAINGAME_CHANGING_BG;
    if (name == MainGameUILayer::NOTIFIER_NAME) {
        if (playing) OnHUDEvent(event);
    } else if (name == "ShopUILayerNew") {
        if (playing) OnShopEvent(event, text);
    } else if (name == "SettingLayer") {
        if (playing) OnSettingEvent(event);
    } else if (name == "GiftLayer") {
        if (playing) OnGiftEvent(event);
    } else if (name == "AndroidEventMgr") {
        OnAndroidEvent(event, text);
    } else if (name.empty()) {
        OnLeaveDialogEvent(event);
    } else if (name == "UserDataMgr") {
        if (event == 0) OnPlayerLevelUp();
    } else if (name == "ChanceMgr") {
        // The bonus counter's event asks nothing of the scene.
    } else if (name == "TipsLayer") {
        OnTipsEvent(event);
    }
}

void GameScene::GlobalPause() {
    paused_ = 1;
    if (!pauseSkillRunning_ && fishLayer_) fishLayer_->PauseFishes();
}

void GameScene::GlobalResume() {
    paused_ = 0;
    if (!pauseSkillRunning_ && fishLayer_) fishLayer_->ResumeFishes();
}

void GameScene::pause() { operateAllSchedulerAndActions(this, OPERATE_PAUSE); }

void GameScene::resume() { operateAllSchedulerAndActions(this, OPERATE_RESUME); }

void GameScene::operateAllSchedulerAndActions(eng::Node* node, OperateFlag flag) {
    if (!node || !node->isRunning()) return;
    // The node's own schedules and actions only: the walk covers the children.
    if (flag == OPERATE_PAUSE) {
        node->eng::Node::pause();
    } else {
        node->eng::Node::resume();
    }
    std::vector<eng::RefPtr<eng::Node>> children = node->getChildren();
    for (const auto& child : children) operateAllSchedulerAndActions(child.get(), flag);
}

void GameScene::Save() {
    eng::log("GameScene Save");
    UserDataMgr* user = UserDataMgr::GetInstance();
    if (uiLayer_) {
        user->setSkill_Pause_UseCDTime(uiLayer_->getPause_UseCDTime());
        user->setSkill_Lock_UseCDTime(uiLayer_->getLock_UseCDTime());
        user->setSkill_Fast_UseCDTime(uiLayer_->getFast_UseCDTime());
    }
    user->save();
    ChanceMgr::GetInstance()->save();
}

bool GameScene::CheckObjectInWindow(const eng::Vec2& point, float width, float height) {
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    return point.x + width / 2 > 0 && point.x - width / 2 < visible.width && point.y + height / 2 > 0 &&
           point.y - height / 2 < visible.height;
}

bool GameScene::CheckFishInWindow(Fish* fish) {
    if (!fish || !fish->isVisible() || !fish->getFishSprite() || !fish->getFishSprite()->isVisible()) return false;
    eng::PhysicsBody* body = eng::PhysicsBody::of(fish);
    if (!body || !body->isEnabled() || !fish->isRunning()) return false;
    eng::Size size = fish->getFishSprite()->getContentSize();
    return CheckObjectInWindow(fish->convertToWorldSpaceAR(eng::Vec2::ZERO), size.width, size.height);
}

std::string GameScene::CaptionOfLocation(int index) {
    const LocationData* location = locationAt(index);
    return location ? location->wordPicture : std::string();
}

void GameScene::SetLocationLabelFromGunka(int index) {
    locationCaption_ = CaptionOfLocation(index);
    if (uiLayer_ && !locationCaption_.empty()) uiLayer_->SetLocationLabel(locationCaption_);
}

void GameScene::SetLocaltionLabel(int level) { SetLocationLabelFromGunka(level <= 10 ? 1 : level <= 20 ? 2 : 3); }

void GameScene::ChangeBGFinishCB() {
    gameState_ = MAINGAME_PLAYING;
    if (fishLayer_) fishLayer_->ResumeCreateFishes();
}

// Back closes the panel on top, as its close button would; with none open it asks to leave.
void GameScene::OnBackKey() {
    if (VisibleDialogs::CloseTopmost(this)) return;
    if (dialogLayer_) dialogLayer_->ShowLeaveDailog();
}

int GameScene::GetCurrentBetOf(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (auto* scene = dynamic_cast<const GameScene*>(n)) return scene->getCurrentBet();
    return 1;
}

int GameScene::getCurrentBet() const { return cannonLayer_ ? cannonLayer_->getCurrentBet() : currentBet_; }

void GameScene::ShowShopUI() {
    if (shopLayer_) shopLayer_->Show();
    GlobalPause();
}

void GameScene::fillHUD() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    uiLayer_->SetLvLabel(user->getLevel());
    uiLayer_->SetLvProgress(user->GetExpProgress());
    uiLayer_->SetSkill_UseCDTime(user->getSkill_Pause_UseCDTime(), user->getSkill_Lock_UseCDTime(),
                                 user->getSkill_Fast_UseCDTime());
    uiLayer_->StartFreeGoldCountTime(user->getNextGetFreeGoldTime());
    SetLocationLabelFromGunka(locationNumber_);
    // The largest item and skill counts unlocked at or below the player's level.
    int itemCount = -1, skillCount = -1;
    const auto& tips = DataDefine::GetInstance()->getTipsList();
    for (auto it = tips.rbegin(); it != tips.rend() && (itemCount == -1 || skillCount == -1); ++it) {
        if (it->level > user->getLevel()) continue;
        if (itemCount == -1 && it->itemCount != -1) itemCount = it->itemCount;
        if (skillCount == -1 && it->skillCount != -1) skillCount = it->skillCount;
    }
    uiLayer_->Show_ItemAndSkill(itemCount, skillCount);
    uiLayer_->SetBetLabel(cannonLayer_->getCurrentBet());
    ItemMgr* items = ItemMgr::GetInstance();
    uiLayer_->InitItem(items->getItemNum(CATEGORY_THUNDER_CHAIN), items->getItemNum(CATEGORY_LIGHT_SWORD),
                       items->getItemNum(CATEGORY_TORPEDO));
    if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->SetPlayerGold(user->getGold());
}

void GameScene::OnHUDEvent(uint32_t event) {
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    switch (event) {
        case MainGameUILayer::EVENT_FREE_GOLD: {
            UserDataMgr* user = UserDataMgr::GetInstance();
            if (user->CheckGetFreeGold()) {
                ledger_.freeCoinCredits += UserDataMgr::kFreeGoldAmount;
                if (GoldCounterLayer* counter = getGoldCounterLayer())
                    counter->setNumber(UserDataMgr::kFreeGoldAmount, uiLayer_->GetFreeGoldBtnPoint(), 1, true);
            }
            uiLayer_->StartFreeGoldCountTime(user->getNextGetFreeGoldTime());
            audio->playSound(3, false);
            break;
        }
        case MainGameUILayer::EVENT_BET: uiLayer_->SetBetLabel(cannonLayer_->switchBet()); break;
        case MainGameUILayer::EVENT_SKILL_PAUSE:
            UseSkill(1);
            audio->playSound(3, false);
            break;
        case MainGameUILayer::EVENT_SKILL_FAST:
            if (!uiLayer_->getIsFastShootCD()) {
                UseSkill(2);
                audio->playSound(3, false);
            }
            break;
        case MainGameUILayer::EVENT_SKILL_LOCK:
            if (!uiLayer_->getIsLockShootCD()) UseSkill(3);
            audio->playSound(3, false);
            break;
        case MainGameUILayer::EVENT_SKILL_PAUSE_END:
        case MainGameUILayer::EVENT_SKILL_FAST_END:
        case MainGameUILayer::EVENT_SKILL_LOCK_END:
            SkillTimesUp(static_cast<int>(event) - MainGameUILayer::EVENT_SKILL_PAUSE_END + 1);
            audio->playSound(3, false);
            break;
        case MainGameUILayer::EVENT_ITEM_1:
        case MainGameUILayer::EVENT_ITEM_2:
        case MainGameUILayer::EVENT_ITEM_3: {
            const int slot = static_cast<int>(event) - MainGameUILayer::EVENT_ITEM_1 + 1;
            UseOwnItem(slot + 1, slot);
            audio->playSound(3, false);
            break;
        }
        default: OnHUDPanelEvent(event); break;
    }
}

void GameScene::OnLevelUp() {
    // The level's bets and cannons; announcements, rewards and offers come with the scene events.
    const int level = UserDataMgr::GetInstance()->getLevel();
    if (uiLayer_) uiLayer_->SetLvLabel(level);
    if (cannonLayer_) cannonLayer_->notifyPlayerLevelUp(level, locationNumber_);
    if (uiLayer_ && cannonLayer_) uiLayer_->SetBetLabel(cannonLayer_->getCurrentBet());
}

// ------------------------------------------------------------------ shots

void GameScene::cannonAimAt(const eng::Vec2& point) {
    if (cannonLayer_) cannonLayer_->aimAt(point);
}

bool GameScene::canShoot(Cannon* cannon) {
    if (!fireReady_ || !cannon) return false;
    fireReady_ = 0;
    float interval = cannon->getAttackPerSec();
    if (cannonLayer_ && cannonLayer_->getIsFastShootCD()) interval *= DataDefine::CANNON_SPEEDUP_RATE;
    // Counted down in the scene's update, which runs before the touch layer's firing step: a held touch
    // fires exactly at the interval (every 12 frames at 0.2 s and 60 fps).
    shootCountdown_ = interval;
    return true;
}

void GameScene::ShootTimeUp(float dt) {
    (void)dt;
    fireReady_ = 1;
}

void GameScene::scheduleTimeUp(float dt) { (void)dt; }

void GameScene::cannonShootTo(const eng::Vec2& point) {
    if (gameState_ == MAINGAME_CHANGING_BG || !cannonLayer_) return;
    if (tipsLayer_ && tipsLayer_->IsChgBGDialogVisable()) return;
    cannonAimAt(point);
    Weapon* weapon = cannonLayer_->getWeapon();
    Cannon* cannon = weapon ? weapon->getCannon() : nullptr;
    if (!canShoot(cannon)) return;
    const int bet = cannonLayer_->getCurrentBet();
    const int cost = cannon->getCannonLV() * bet;
    if (cannonLayer_->getIsSpecialArmed()) {
        if (cannonLayer_->shootTo(point)) return;
    }
    UserDataMgr* user = UserDataMgr::GetInstance();
    if (user->getGold() >= cost && cannonLayer_->shootTo(point)) {
        user->AddGold(-cost);
        if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->SetPlayerGold(user->getGold());
        ++ledger_.shots;
        ledger_.spent += cost;
        user->AddExp(cost);
        ChanceMgr::GetInstance()->AddItemBufferCounter(bet);
        if (uiLayer_) uiLayer_->SetLvProgress(user->GetExpProgress());
        return;
    }
    if (weapon->getBulletsNum() > 0) {
        if (uiLayer_) uiLayer_->ShowGoldNotEnough();
    } else if (ItemMgr::GetInstance()->getItemsNum() <= 0) {
        PersonalAudioEngine::GetInstance()->playSound(7, false);
        PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 19, 0);
    } else if (uiLayer_) {
        for (int category = CATEGORY_THUNDER_CHAIN; category <= CATEGORY_TORPEDO; ++category) {
            if (ItemMgr::GetInstance()->getItemNum(category) <= 0) continue;
            lastSpotlightSlot_ = category - 1;
            SpotlightItemHolder(lastSpotlightSlot_);
            break;
        }
    }
}

// ------------------------------------------------------------------ settlement

GoldCounterLayer* GameScene::getGoldCounterLayer() const {
    return panelLayer_ ? panelLayer_->getGoldCounterLayer() : nullptr;
}

void GameScene::alterGold(int amount, const eng::Vec2& point, int bet, bool flag) {
    UserDataMgr::GetInstance()->AddGold(amount);
    ledger_.creditCatch(amount);
    if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->setNumber(amount, point, bet, flag);
}

void GameScene::alterGoldWithCycleSprite(int amount, const eng::Vec2& point, int bet, bool flag) {
    UserDataMgr::GetInstance()->AddGold(amount);
    ledger_.creditCatch(amount);
    if (GoldCounterLayer* counter = getGoldCounterLayer())
        counter->setNumberWithCycleSprite(amount, point, bet, flag);
}

namespace {
eng::Vec2 worldPositionOf(const eng::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
}  // namespace

int GameScene::caughtFish(int cannonLevel, int bet, const std::vector<Fish*>& fishes, const eng::Vec2& point) {
    (void)point;
    UserDataMgr* user = UserDataMgr::GetInstance();
    ChanceMgr* chance = ChanceMgr::GetInstance();
    ItemMgr* items = ItemMgr::GetInstance();
    const int level = user->getLevel();
    const int gold = user->getGold();
    const long long shot = static_cast<long long>(cannonLevel) * bet;
    const float share = fishes.empty() ? 0.0f : static_cast<float>(shot) / static_cast<float>(fishes.size());
    bool drop = chance->CheckItemBuffer(bet);
    const bool ownsItems = items->getItemsNum() > 0;
    bool rescue = false;
    if (level > 10) {
        rescue = (gold >= 20 * shot || ownsItems) ? false : chance->Check_DedicateBuffer(bet);
    } else {
        const int mod = level == 8 ? 5 : level == 9 ? 36 : level == 10 ? 24 : 0;
        if (mod > 0 && lrand48() % mod == 0 && !ownsItems) rescue = true;
        if (gold < 30 * shot && !ownsItems) rescue = true;
    }
    chance->AddBounsBufferCounter(cannonLayer_ ? cannonLayer_->getCurrentBet() : bet);

    int total = 0;
    for (Fish* fish : fishes) {
        if (!fish || !fish->getCanBeBeaten()) continue;
        fish->setCanBeBeaten(false);
        // Where the fish is matters only for a fish that pays or drops a card; most shots miss their odds.
        if (drop) {
            DropItem item;
            items->getRandomDropItem(level, item);
            item.bet = bet;
            item.value = chance->ExecItemBuffer(bet) + (level <= 12 ? 500 * bet : 0);
            // The card starts at the fish being settled, not at an earlier catch.
            if (uiLayer_) DropItemFlyToCard(item, uiLayer_->GetPosition_Item(item.kind), worldPositionOf(fish));
            drop = false;
        }
        const int odds = fish->getOdds();
        const bool dead = chance->CheckFishDead(level, share, bet, odds);
        const FishType type = fish->getFishType();
        if (rescue && type == FISH_NORMAL) {
            const eng::Vec2 at = worldPositionOf(fish);
            total += odds * bet;
            ++ledger_.catches;
            fish->beCaught(true);
            CreditPathScope path(CreditPath::Rescue);
            alterGold(odds * bet, at, bet, false);
            continue;
        }
        if (!dead) {
            fish->setCanBeBeaten(true);
            continue;
        }
        const eng::Vec2 at = worldPositionOf(fish);
        const int thunderValue = level <= 12 ? 3 * bet : static_cast<int>(1.5 * bet);
        switch (type) {
            case FISH_NORMAL:
            case FISH_MEGA:
                total += odds * bet;
                ++ledger_.catches;
                fish->beCaught(true);
                alterGold(odds * bet, at, bet, false);
                break;
            case FISH_THUNDER_CHAIN:
                fish->setCanBeBeaten(true);
                if (cannonLayer_) cannonLayer_->KillThunderFish(fish, thunderValue);
                break;
            case FISH_BONUS: {
                const int value = level <= 12 ? 2 * odds * bet : static_cast<int>(1.5 * odds * bet);
                total += value;
                ++ledger_.catches;
                fish->beCaught(true);
                alterGoldWithCycleSprite(value, at, bet, false);
                break;
            }
            case FISH_ITEM: {
                // The item fish pays in a weapon, not in coins: its value is no win to show.
                ++ledger_.catches;
                fish->beCaught(true);
                const int k = fish->getItemNumber();
                DropItem item;
                item.kind = k;
                item.itemid = k == 2 ? 6 : k == 3 ? 8 : 4;
                item.bet = bet;
                item.value = odds * bet + (level <= 12 ? 300 * bet : 0);
                if (uiLayer_) DropItemFlyToCard(item, uiLayer_->GetPosition_Item(k), at);
                break;
            }
            case FISH_BLACK:
                ++ledger_.catches;
                StartCaughtBlackFish(fish);
                total = 0;
                break;
            case FISH_THUNDER_DIFFUSION:
                fish->setCanBeBeaten(true);
                if (cannonLayer_) cannonLayer_->KillThunderDiffusionFish(fish, thunderValue);
                break;
        }
    }
    if (total > 0) PersonalAudioEngine::GetInstance()->playSound(8, false);
    return total;
}

int GameScene::caughtFishByItemValue(int value, int bet, const std::vector<Fish*>& fishes,
                                     const eng::Vec2& point) {
    int sum = 0;
    for (Fish* fish : fishes) {
        if (!fish || !fish->getCanBeBeaten()) continue;
        fish->setCanBeBeaten(false);
        const int price = fish->getOdds() * bet;
        const int rest = value - price;
        if (rest < 1) {
            fish->setCanBeBeaten(true);
            continue;
        }
        ++ledger_.catches;
        fish->beCaught(true);
        sum += price;
        value = rest;
    }
    if (sum > 0) {
        CreditPathScope path(CreditPath::Rockets);
        alterGold(sum, point, bet, false);
        PersonalAudioEngine::GetInstance()->playSound(8, false);
    }
    return sum;
}

void GameScene::StartCaughtBlackFish(Fish* blackFish) {
    if (!blackFish || !fishLayer_) return;
    fishLayer_->SetStopCreateFishes(true);
    const int bet = cannonLayer_ ? cannonLayer_->getCurrentBet() : 1;
    int total = blackFish->getOdds() * bet;
    blackFish->setCanBeBeaten(false);
    eng::Sprite* blackSprite = blackFish->getFishSprite();
    const float offset = blackSprite && blackSprite->isFlippedX() ? 250.0f : -250.0f;
    const eng::Vec2 gather = blackFish->getPosition() + eng::Vec2(offset, 0);
    eng::Animation* coins = eng::AnimationCache::getInstance()->getAnimation("CoinAnimation");
    for (Fish* fish : fishLayer_->getFishes()) {
        if (fish == blackFish || !fish->getCanBeBeaten()) continue;
        if (fish->getOwnClock()) fish->getOwnClock()->setTimeScale(1);
        if (eng::Sprite* sprite = fish->getFishSprite()) {
            sprite->stopAllActions();
            sprite->setSpriteFrame("ef_c_0004.png");
            if (coins)
                if (eng::RefPtr<eng::Animate> turn = eng::Animate::create(coins))
                    sprite->runAction(eng::RepeatForever::create(turn));
        }
        fish->setCanBeBeaten(false);
        total += fish->getOdds() * bet;
        ++ledger_.catches;
        fish->stopAllActions();
        eng::RefPtr<Fish> keep(fish);
        fish->runAction(eng::Sequence::create({eng::DelayTime::create(1.2f),
                                               eng::EaseQuinticActionIn::create(eng::MoveTo::create(1.2f, gather)),
                                               eng::CallFunc::create([keep] { keep->beCaught(true); })}));
    }
    blackFish->stopAllActions();
    eng::RefPtr<Fish> black(blackFish);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(2.0f), eng::CallFunc::create([black] { black->ChgToBlackFishDead(); }),
         eng::DelayTime::create(2.0f), eng::CallFunc::create([this, total, path = CreditPathScope::Current()] {
             CreditPathScope paidBy(path);  // the weapon that caught the black fish pays its pull
             OnBlackDeadFinish(this, total);
         })}));
}

void GameScene::OnBlackDeadFinish(eng::Node* node, int total) {
    (void)node;
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->AddGold(total);
    ledger_.creditCatch(total);
    if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->SetPlayerGold(user->getGold());
    const int bet = cannonLayer_ ? std::max(cannonLayer_->getCurrentBet(), 1) : 1;
    ShowWinValueMgr::GetInstance()->ShowWinValue(total, total / bet);
    if (fishLayer_) fishLayer_->SetStopCreateFishes(false);
    // The pull is paid from the item pool, which may go below zero and refills before its next pay-out.
    ChanceMgr::GetInstance()->getItemCycle().Buffer -= total;
}

// ------------------------------------------------------------------ skills

void GameScene::UseSkill(int skill) {
    if (!uiLayer_) return;
    bool running = false;
    double waiting = 0;
    switch (skill) {
        case 1:
            running = uiLayer_->getIsSkillPauseCD();
            waiting = uiLayer_->getPause_UseCDTime();
            break;
        case 2:
            running = uiLayer_->getIsFastShootCD();
            waiting = uiLayer_->getFast_UseCDTime();
            break;
        case 3:
            running = uiLayer_->getIsLockShootCD();
            waiting = uiLayer_->getLock_UseCDTime();
            break;
        default: return;
    }
    if (!running && waiting <= 0) {
        if (skill == 1) {
            uiLayer_->StartSkillPauseCD();
            SetPauseSkillRunning(true);
            if (fishLayer_) fishLayer_->PauseFishes();
        } else if (skill == 2) {
            uiLayer_->StartSkillFastShootCD();
            if (cannonLayer_) cannonLayer_->setIsFastShootCD(true);
        } else {
            uiLayer_->StartSkillLockShootCD();
            if (cannonLayer_) cannonLayer_->setIsAutoShootCD(true);
            if (touchLayer_) touchLayer_->autoStartAutoShoot();
        }
        return;
    }
    if (uiLayer_->getIsSkillPauseCD()) return;
    if (waiting > 0) ShowShopUI();
}

void GameScene::SkillTimesUp(int skill) {
    if (!uiLayer_) return;
    DataDefine* data = DataDefine::GetInstance();
    const bool waived = UserDataMgr::GetInstance()->IsNoUseCD();
    switch (skill) {
        case 1:
            SetPauseSkillRunning(false);
            if (!paused_ && fishLayer_) fishLayer_->ResumeFishes();
            if (!waived) uiLayer_->StartSkillPause_UseCD(static_cast<float>(data->getPause_UseCDTime()));
            break;
        case 2:
            if (cannonLayer_) cannonLayer_->setIsFastShootCD(false);
            if (!waived) uiLayer_->StartSkillFastShoot_UseCD(static_cast<float>(data->getFast_UseCDTime()));
            break;
        case 3:
            if (cannonLayer_) cannonLayer_->setIsAutoShootCD(false);
            if (fishLayer_) fishLayer_->detachFocusEffect(nullptr);
            if (touchLayer_) touchLayer_->StopAutoShoot();
            if (!waived) uiLayer_->StartSkillLockShoot_UseCD(static_cast<float>(data->getLock_UseCDTime()));
            break;
        default: break;
    }
}

// ------------------------------------------------------------------ items

void GameScene::UseOwnItem(int category, int slot) {
    if (!cannonLayer_ || cannonLayer_->getIsSpecialArmed()) return;
    int count = 0;
    OwnItem item;
    if (ItemMgr::GetInstance()->UseOwnItem(category, count, item)) UseImmediateItem(slot, item, count);
}

void GameScene::UseImmediateItem(int slot, const OwnItem& item, int count) {
    if (uiLayer_) uiLayer_->SetItemNum(slot, count);
    Save();
    if (cannonLayer_) cannonLayer_->switchSpecialBullet(item.itemid, item.bet, item.value);
    if (uiLayer_) uiLayer_->SetLockBet(true, item.bet);
}

void GameScene::BuyOwnItem(int itemId, int slot) {
    if (!cannonLayer_ || cannonLayer_->getIsSpecialArmed()) return;
    const int bet = cannonLayer_->getCurrentBet();
    const int value = static_cast<int>((500 + lrand48() % 500) * bet * bet);
    int count = 0;
    OwnItem out;
    if (ItemMgr::GetInstance()->BuyOwnItem(itemId, bet, value, count, &out))
        UseImmediateItem(slot, out, count);
    else
        Save();
    if (uiLayer_) uiLayer_->SetItemNum(slot, count);
}

void GameScene::DropOwnItem(const DropItem& drop) {
    ++ledger_.drops;
    ledger_.dropValue += drop.value;
    int count = 0;
    OwnItem out;
    if (ItemMgr::GetInstance()->BuyOwnItem(drop.itemid, drop.bet, drop.value, count, &out))
        UseImmediateItem(drop.kind, out, count);
    else
        Save();
    if (!uiLayer_) return;
    eng::Node* holder = uiLayer_->getItemHolder(drop.kind);
    if (holder && !holder->isVisible()) {
        lastSpotlightSlot_ = drop.kind;
        SpotlightItemHolder(drop.kind);
        uiLayer_->ShowItem(drop.kind);
    }
    uiLayer_->SetItemNum(drop.kind, count);
}

void GameScene::DropItemFlyToCardFromLastDeadFish(const DropItem& drop, const eng::Vec2& target) {
    if (!fishLayer_) return;
    DropItemFlyToCard(drop, target, fishLayer_->getLastCaughtPosition());
}

void GameScene::DropItemFlyToCard(const DropItem& drop, const eng::Vec2& target, const eng::Vec2& from) {
    if (!fishLayer_) return;
    eng::Node* card = fishLayer_->CreateDropItemFlyToCard(drop);
    if (!card || !card->getParent()) return;
    eng::Node* parent = card->getParent();
    const eng::Vec2 start = parent->convertToNodeSpace(from);
    card->setPosition(start);
    FishLayer* fishes = fishLayer_;
    eng::RefPtr<eng::Node> keep(card);
    card->runAction(eng::Spawn::create(
        {eng::Sequence::create(
             {eng::ScaleTo::create(1.0f, 1.5f), eng::DelayTime::create(0.3f), eng::ScaleTo::create(0.2f, 1.0f)}),
         eng::Sequence::create(
             {eng::JumpTo::create(1.5f, start, 50, 1),
              eng::EaseBackOut::create(eng::MoveTo::create(1.0f, parent->convertToNodeSpace(target))),
              eng::CallFunc::create([fishes, keep] { fishes->DropItemFlyToCardEnd(keep.get()); })})}));
}

void GameScene::resetUILockBet(int bet) {
    if (uiLayer_) uiLayer_->SetLockBet(false, bet);
}

void GameScene::resetSpecialWeapon() {
    if (cannonLayer_) cannonLayer_->removeSpecialCannon();
}

// ------------------------------------------------------------------ scene events and purchases

namespace {

constexpr int kSoundClick = 3;
constexpr int kSoundClose = 4;
constexpr int kSoundLevelUp = 9;
constexpr int kSoundPurchase = 10;
// Analytics event ids of the channel table.
constexpr int kEventOpenShop = 0;
constexpr int kEventLevelUp = 1;
constexpr int kEventPayLevel = 3;
constexpr int kEventPayTimes = 4;
constexpr int kEventEnterLocation = 5;
constexpr const char* kSpotlightPicture = "tool_bg.png";

void playSound(int number) { PersonalAudioEngine::GetInstance()->playSound(number, false); }

// The integer member `key` of a JSON object; false when it is missing or not an integer.
bool intMember(const rapidjson::Document& doc, const char* key, int& out) {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || !it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

}  // namespace

bool GameScene::addPanelLayers() {
    const int level = UserDataMgr::GetInstance()->getLevel();
    eng::RefPtr<ShopUILayerNew> shop = ShopUILayerNew::create();
    eng::RefPtr<SettingLayer> settings = SettingLayer::create();
    eng::RefPtr<GiftLayer> gifts = GiftLayer::create(level);
    if (!shop || !settings || !gifts) return false;
    shopLayer_ = shop.get();
    settingLayer_ = settings.get();
    giftLayer_ = gifts.get();
    addLayer(shop.get(), "ShopUILayerNew");
    addLayer(settings.get(), "SettingLayer");
    addLayer(gifts.get(), "GiftLayer");
    // 10. The shop's offers and gift hint for the level; the switches as the sound stands.
    shopLayer_->ResetShopItem(level);
    if (level <= 10)
        shopLayer_->HidePayGiftTips();
    else
        shopLayer_->ShowPayGiftTips();
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    settingLayer_->initMusicSoundSetting(audio->GetMusicVolumeOnState(), audio->GetSoundVolumeOnState());
    return true;
}

bool GameScene::addLeaveDialog() {
    eng::RefPtr<DialogLayer> dialog = DialogLayer::create(UserDataMgr::GetInstance()->getLevel());
    if (!dialog) return false;
    dialogLayer_ = dialog.get();
    addLayer(dialog.get(), "DialogLayer");
    return true;
}

void GameScene::offerGiftsOnEntry() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    const bool first = firstOfRun_;
    firstOfRun_ = false;
    if (first && !user->IsToDayPaidVIPGift() && user->getLevel() >= 5 && giftLayer_) giftLayer_->ShowVIPGift();
    if (!uiLayer_) return;
    if (user->IsCurrentMonthPaidBestGift()) uiLayer_->SetBestBtnVisable(false);
    if (user->IsToDayPaidVIPGift()) {
        uiLayer_->SetVIPBtnVisable(false);
        if (dialogLayer_) dialogLayer_->SetLeaveDialogGiftGetBtnState(false);
    }
    if (user->getLevel() <= 4) uiLayer_->SetVIPBtnVisable(false);
    const GiftChannelRule& rule = GiftChannelRuleFor(ChannelPay::CURRENT_CHANNEL_NAME,
                                                     AndroidEventMgr::GetInstance()->GetCN_SimServiceType());
    if (rule.hideBestGiftButton) uiLayer_->SetBestBtnVisable(false);
    if (rule.limitedOfferPicture && giftLayer_) {
        if (auto* price = dynamic_cast<eng::Sprite*>(giftLayer_->getPriceSprite()))
            price->setSpriteFrame(kLimitedOfferFrame);
    }
}

namespace {

// The terminals have no carrier billing; a carrier bills only its own SIM cards; where the best gift is
// not billed it is given at once, and its dialog shows no price.
const GameScene::GiftChannelRule kGiftChannelRules[] = {
    {"Q7_Play_Terminal", GameScene::kAnySim, true, false},
    {"Q7_Play_Terminal_Mix", GameScene::kAnySim, true, false},
    {"carrier_mobile", 1, false, false},
    {"carrier_mobile", GameScene::kAnySim, true, false},
    {"carrier_unicom", 2, false, false},
    {"carrier_unicom", GameScene::kAnySim, true, false},
    {"gamebase", GameScene::kAnySim, false, false},
    {"egame", GameScene::kAnySim, false, true},
    {nullptr, 1, false, false},
    {nullptr, GameScene::kAnySim, false, true},
};

}  // namespace

const GameScene::GiftChannelRule& GameScene::GiftChannelRuleFor(const std::string& channel, int sim) {
    for (const GiftChannelRule& rule : kGiftChannelRules)
        if ((!rule.channel || channel == rule.channel) && (rule.sim == kAnySim || rule.sim == sim)) return rule;
    return kGiftChannelRules[std::size(kGiftChannelRules) - 1];
}

bool GameScene::addEventLayers() {
    eng::RefPtr<TipsLayer> tips = TipsLayer::create();
    if (!tips) return false;
    tipsLayer_ = tips.get();
    TouchLayer* touch = touchLayer_;
    tipsLayer_->SetShootSwitch({[touch] { return touch->getDisableShoot(); },
                                [touch](bool disable) { touch->setDisableShoot(disable); }});
    tipsLayer_->SetGiftGoldNumber(UserDataMgr::GetInstance()->getLevel());
    addLayer(tips.get(), "TipsLayer");
    eng::RefPtr<ClipLayer> clip = ClipLayer::create();
    if (!clip) return false;
    clipLayer_ = clip.get();
    addLayer(clip.get(), "ClipLayer");
    return true;
}

void GameScene::ReportEvent(int eventId, int value) {
    AndroidEventMgr::GetInstance()->OnQ7_Event(ItemMgr::GetInstance()->getChannelPay().getEventData(eventId),
                                               value);
}

void GameScene::CreditReward(int amount, const eng::Vec2& from) {
    alterGold(amount, from, 1, false);
    // alterGold books a catch; this credit is none.
    ledger_.rebookAsOther(amount);
}

void GameScene::SpotlightItemHolder(int slot) {
    if (!clipLayer_ || !uiLayer_ || !uiLayer_->getItemHolder(slot)) return;
    eng::Sprite* firstCard = uiLayer_->getItemCard(1);
    const eng::Vec2 anchor = firstCard ? firstCard->getAnchorPoint() : eng::Vec2(0.5f, 0.5f);
    clipLayer_->ShowClip(uiLayer_->GetPosition_Item(slot), anchor, kSpotlightPicture);
}

void GameScene::OnHUDPanelEvent(uint32_t event) {
    switch (event) {
        case MainGameUILayer::EVENT_SHOP:
            ReportEvent(kEventOpenShop, 1);
            ShowShopUI();
            playSound(kSoundClick);
            break;
        case MainGameUILayer::EVENT_OFFER_1:
        case MainGameUILayer::EVENT_OFFER_2:
        case MainGameUILayer::EVENT_OFFER_3: {
            if (!cannonLayer_ || cannonLayer_->getIsSpecialArmed() || !giftLayer_) break;
            const int items[] = {3, 5, 7};
            giftLayer_->ShowItemDialog(items[event - MainGameUILayer::EVENT_OFFER_1]);
            break;
        }
        case MainGameUILayer::EVENT_SETTINGS:
            if (settingLayer_) settingLayer_->Show();
            GlobalPause();
            playSound(kSoundClick);
            break;
        case MainGameUILayer::EVENT_VIP_GIFT:
            if (!UserDataMgr::GetInstance()->IsToDayPaidVIPGift() && giftLayer_) giftLayer_->ShowVIPGift();
            playSound(kSoundClick);
            break;
        case MainGameUILayer::EVENT_BEST_GIFT:
            bestGiftFromButton_ = 1;
            if (giftLayer_) giftLayer_->ShowBestGift();
            playSound(kSoundClick);
            break;
        default: break;
    }
}

void GameScene::OnPlayerLevelUp() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int level = user->getLevel();
    ReportEvent(kEventLevelUp, level);
    if (shopLayer_) shopLayer_->ResetShopItem(level);
    OnLevelUp();
    SetLocaltionLabel(level);
    if (tipsLayer_) tipsLayer_->SetGiftGoldNumber(level);

    // The last tip of this level, scanning back from the end; a level without one announces only itself.
    TipsData shown{level, -1, -1, -1, -1};
    bool found = false;
    const auto& tips = DataDefine::GetInstance()->getTipsList();
    for (auto it = tips.rbegin(); it != tips.rend() && it->level >= level; ++it) {
        if (it->level == level) {
            shown = *it;
            found = true;
            break;
        }
    }
    if (tipsLayer_) tipsLayer_->ShowTips(shown);
    if (found && uiLayer_) uiLayer_->Show_ItemAndSkill(shown.itemCount, shown.skillCount);

    // The reward flies in from outside the screen.
    CreditReward(100 * level, eng::Vec2(-1000, -1000));
    Save();
    playSound(kSoundLevelUp);
    if (level > 10) {
        if (shopLayer_) shopLayer_->ShowPayGiftTips();
        if (level == 20) {
            if (dialogLayer_) dialogLayer_->ChgLeaveDialogGoldNumber("x1,250,000");
            if (giftLayer_) giftLayer_->ChgVIPGiftGoldNumber("x1,250,000");
        }
    } else {
        if (shopLayer_) shopLayer_->HidePayGiftTips();
        if (level == 5 && !user->IsToDayPaidVIPGift() && uiLayer_) uiLayer_->SetVIPBtnVisable(true);
    }
}

void GameScene::OnTipsEvent(uint32_t event) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    switch (event) {
        case 1: {
            const int level = user->getLevel();
            if (const LocationData* location = DataDefine::GetInstance()->getLocationData(level)) {
                if (fishLayer_) fishLayer_->FishesLeave();
                if (tipsLayer_) tipsLayer_->ShowChgBG_Dialog(location->backgroundPicture);
            } else if (!user->IsToDayPaidVIPGift() && IsVIPGiftOfferLevel(level) && giftLayer_)
                giftLayer_->ShowVIPGift();
            break;
        }
        case 2: OnChgBG_Click(); break;
        case 3:
            if (tipsLayer_) tipsLayer_->HideGiftPay_Dialog();
            PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 13, 1);
            giftTips_ = 0;
            break;
        case 4:
            if (tipsLayer_) tipsLayer_->HideGiftPay_Dialog();
            giftTips_ = 0;
            break;
        default: break;
    }
}

int GameScene::LocationKeyForLevel(int level) { return level < 10 ? 1 : level / 10 * 10; }

int GameScene::LocationNumberForLevel(int level, int current) {
    if (level >= 30) return 4;
    if (level >= 20) return 3;
    if (level >= 10) return 2;
    return current;
}

bool GameScene::IsVIPGiftOfferLevel(int level) {
    for (int l : {5, 8, 11, 14, 17, 21, 24})
        if (level == l) return true;
    return false;
}

void GameScene::OnChgBG_Click() {
    if (tipsLayer_) tipsLayer_->HideChgBG_Dialog();
    playSound(kSoundClick);
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int level = user->getLevel();
    const int key = LocationKeyForLevel(level);
    const LocationData* location = DataDefine::GetInstance()->getLocationData(key);
    if (!location) {
        eng::log("in GameScene OnChgBG_Click not find LocationData, index = %d", key);
        return;
    }
    const int number = LocationNumberForLevel(level, locationNumber_);
    setNowGuankaIndex(number);
    // The new location's bets and the player record's location follow at once.
    user->setCurrentLevel(number);
    if (cannonLayer_) {
        cannonLayer_->setBetsRange(level, number);
        if (uiLayer_ && !uiLayer_->getIsLockBet()) uiLayer_->SetBetLabel(cannonLayer_->getCurrentBet());
    }
    setGameState(MAINGAME_CHANGING_BG);
    if (backgroundLayer_) {
        backgroundLayer_->ChangeBG([this] { ChangeBGFinishCB(); }, location->backgroundPicture);
    } else {
        ChangeBGFinishCB();
    }
    if (number >= 2 && number <= 4) ReportEvent(kEventEnterLocation, number);
}

void GameScene::OnAndroidEvent(uint32_t event, const std::string& text) {
    switch (event) {
        case 0:
            // Only a result that answers an open purchase reaches PayFinish, and only once.
            PaymentMgr::GetInstance()->PayFinish(text);
            break;
        case 2:
            if (uiLayer_) uiLayer_->ShowItemPayTips();
            break;
        case 3:
            eng::log("ToCppEvent::OnPause");
            Save();
            break;
        case 5: StopPlayForQuit(); break;
        case 6: OnSoundSwitch(text == "1"); break;
        default: break;
    }
}

void GameScene::OnSoundSwitch(bool on) {
    if (settingLayer_) {
        settingLayer_->SetMusicBtn(on);
        settingLayer_->SetSoundBtn(on);
    }
    // The volumes follow here as well: while the sea changes, the switches' own events are not heard, and
    // the switches and the real volumes must still agree.
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    audio->setBackgroundMusicVolume(on ? 1.0f : 0.0f);
    audio->setEffectsVolume(on ? 1.0f : 0.0f);
}

void GameScene::OnLeaveDialogEvent(uint32_t event) {
    switch (event) {
        case 1:
            AndroidEventMgr::GetInstance()->SendMessageToJava(TO_ANDROID_EXIT, "");
            // On the carrier-exit channels the activity runs its own exit.
            if (ChannelPay::IsCarrierExitChannel(ChannelPay::CURRENT_CHANNEL_NAME)) break;
            StopPlayForQuit();
            AppDelegate::Finish();
            eng::Director::getInstance()->end();
            break;
        case 2:
        case 3:
            if (dialogLayer_) dialogLayer_->CloseLeaveDialog();
            break;
        case 4:
            if (UserDataMgr::GetInstance()->IsToDayPaidVIPGift()) break;
            if (dialogLayer_) dialogLayer_->CloseLeaveDialog();
            PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 21, 1);
            break;
        default: break;
    }
}

void GameScene::OnShopEvent(uint32_t event, const std::string& text) {
    if (event == 0) {
        GlobalResume();
        playSound(kSoundClick);
    } else if (event == 1) {
        ShopPay(text);
    }
}

void GameScene::OnSettingEvent(uint32_t event) {
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    switch (event) {
        case 0:
            LeaveToLocationSelect();
            playSound(kSoundClick);
            eng::ArmatureDataManager::getInstance()->removeSoundEventListener(kSoundListenerKey);
            Save();
            break;
        case 1:
            playSound(kSoundClose);
            HelpLayer::OpenOrAskForService(this);
            break;
        case 2:
            if (settingLayer_) settingLayer_->Close();
            playSound(kSoundClose);
            GlobalResume();
            break;
        case 3:
            audio->setEffectsVolume(1.0f);
            playSound(kSoundClose);
            break;
        case 4:
            playSound(kSoundClose);
            audio->setEffectsVolume(0.0f);
            break;
        case 5:
            playSound(kSoundClose);
            audio->setBackgroundMusicVolume(1.0f);
            break;
        case 6:
            playSound(kSoundClose);
            audio->setBackgroundMusicVolume(0.0f);
            break;
        default: break;
    }
}

void GameScene::OnGiftEvent(uint32_t event) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    PaymentMgr* pay = PaymentMgr::GetInstance();
    switch (event) {
        case 1:
            playSound(kSoundClick);
            if (giftLayer_) giftLayer_->HideVIPGift();
            if (!user->IsToDayPaidVIPGift()) pay->internalPay(PAYMODE_ITEMS, 18, 1);
            break;
        case 2:
            if (giftLayer_) giftLayer_->HideVIPGift();
            playSound(kSoundClose);
            break;
        case 3:
            if (user->IsCurrentMonthPaidBestGift()) break;
            if (giftLayer_) giftLayer_->HideBestGift();
            playSound(kSoundClick);
            BuyBestGift();
            break;
        case 4:
            if (giftLayer_) giftLayer_->HideBestGift();
            playSound(kSoundClose);
            break;
        case 5: {
            // The dialog asks with amount 3 whatever it sells; the result goes by the item's own holder.
            const int item = giftLayer_ ? giftLayer_->getshowingItemID() : 0;
            if (giftLayer_) giftLayer_->HideItemDialog();
            playSound(kSoundClose);
            if (item > 0) pay->internalPay(PAYMODE_ITEMS, item, 3);
            break;
        }
        case 6:
            playSound(kSoundClose);
            if (giftLayer_) giftLayer_->HideItemDialog();
            break;
        default: break;
    }
}

bool GameScene::IsBestGiftPaidThroughActivity() {
    return IsBestGiftPaidThroughActivity(ChannelPay::CURRENT_CHANNEL_NAME,
                                         AndroidEventMgr::GetInstance()->GetCN_SimServiceType());
}

bool GameScene::IsBestGiftPaidThroughActivity(const std::string& channel, int sim) {
    if (ChannelPay::IsBestGiftBillingChannel(channel)) return true;
    return sim == 1 && !ChannelPay::IsEgameChannel(channel);
}

void GameScene::BuyBestGift() {
    if (IsBestGiftPaidThroughActivity()) {
        const int item = bestGiftFromButton_ ? 16 : 15;
        bestGiftFromButton_ = 0;
        PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, item, 1);
    } else {
        // Channels that cannot bill the best gift give it at once.
        ApplyBestGift();
    }
}

void GameScene::StopPlayForQuit() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    if (uiLayer_) {
        user->setSkill_Pause_UseCDTime(uiLayer_->getPause_UseCDTime());
        user->setSkill_Lock_UseCDTime(uiLayer_->getLock_UseCDTime());
        user->setSkill_Fast_UseCDTime(uiLayer_->getFast_UseCDTime());
    }
    for (eng::Node* node : std::initializer_list<eng::Node*>{uiLayer_, fishLayer_, cannonLayer_, touchLayer_,
                                                             getGoldCounterLayer(), tipsLayer_}) {
        if (!node) continue;
        node->unscheduleUpdate();
        node->unscheduleAllCallbacks();
    }
    if (uiLayer_ && uiLayer_->getVIPButton()) uiLayer_->getVIPButton()->stopAllActions();
}

void GameScene::LeaveToLocationSelect() {
    eng::RefPtr<eng::Scene> next = LoginScene::create();
    if (!next) {
        eng::log("GameScene: no location select scene to return to");
        return;
    }
    if (eng::RefPtr<eng::TransitionFade> fade = eng::TransitionFade::create(0.5f, next.get()))
        eng::Director::getInstance()->replaceScene(fade.get());
}

int GameScene::ShopPayItem(const std::string& text) {
    if (text == "1") return 9;
    if (text == "2") return 10;
    if (text == "3") return 11;
    if (text == "4") return 12;
    return 0;
}

void GameScene::ShopPay(const std::string& text) {
    eng::log("ShopPay , arg = %s ", text.c_str());
    PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, ShopPayItem(text), 0);
}

void GameScene::ApplyGiftPack(int amount, int price) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    playSound(kSoundPurchase);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const int coins = user->getLevel() >= 20 ? 1250000 : 125000;
    CreditReward(coins, eng::Vec2(visible.width / 2, visible.height / 2));
    ChanceMgr::GetInstance()->Add_DedicateBuffer(price, amount);
    user->SetTodayPaidGift();
    // A thunder chain comes with the pack.
    const int bet = getCurrentBet();
    DropItem drop;
    drop.kind = 1;
    drop.itemid = 4;
    drop.bet = bet;
    drop.value = static_cast<int>((2 * DataDefine::GetInstance()->getMaxCannon() + 500 + lrand48() % 500) * bet);
    if (uiLayer_) DropItemFlyToCard(drop, uiLayer_->GetPosition_Item(1), eng::Vec2(568, 320));
}

void GameScene::ApplyBestGift() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->SetCurrentMonthPaidBestGift();
    if (uiLayer_) uiLayer_->SetBestBtnVisable(false);
    user->AddGold(2500);
    ledger_.otherCredits += 2500;
    if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->SetPlayerGold(user->getGold());
    ShowWinValueMgr::GetInstance()->ShowWinValue(2500, 1000);
}

void GameScene::PayFinish(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    int payMode = 0, amount = 0, itemId = 0, price = 0;
    if (doc.HasParseError() || !doc.IsObject() || !intMember(doc, "PayMode", payMode) ||
        !intMember(doc, "Amount", amount) || !intMember(doc, "ItemID", itemId) ||
        !intMember(doc, "Price", price)) {
        eng::log("GameScene: purchase result ignored: not a purchase object: %.120s", text.c_str());
        return;
    }
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->setPayTimes(user->getPayTimes() + 1);
    ReportEvent(kEventPayLevel, user->getLevel());
    ReportEvent(kEventPayTimes, user->getPayTimes());
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(visible.width / 2, visible.height / 2);
    ChanceMgr* chance = ChanceMgr::GetInstance();
    if (payMode == PAYMODE_COINS) {
        playSound(kSoundPurchase);
        CreditReward(amount, centre);
        chance->Add_DedicateBuffer(price, amount);
        if (itemId == 12 || itemId == 19) {
            // The largest pack ends every waiting time now and waives them for a while.
            if (uiLayer_) uiLayer_->SetSkill_UseCDTime(0, 0, 0);
            user->setLastSpecialPay_Time(static_cast<unsigned int>(eng::Clock::get().now()));
        }
    } else if (payMode == PAYMODE_ITEMS) {
        switch (itemId) {
            case 13: ApplyGiftPack(amount, price); break;
            case 14:
            case 15:
            case 16:
            case 20: ApplyBestGift(); break;
            case 17:
            case 18:
            case 21:
                if (uiLayer_) uiLayer_->SetVIPBtnVisable(false);
                user->SetTodayPaidVIPGift();
                if (dialogLayer_) dialogLayer_->SetLeaveDialogGiftGetBtnState(false);
                ApplyGiftPack(amount, price);
                break;
            default: {
                // A weapon goes to its own holder (thunder chain 1, light sword 2, torpedo 3), whatever the
                // amount the purchase carried.
                const CommonItemInfo* row = ItemMgr::GetInstance()->getItemInfo(itemId);
                if (!row || row->category < CATEGORY_THUNDER_CHAIN || row->category > CATEGORY_TORPEDO) {
                    eng::log("GameScene: purchase of item %d is no weapon; nothing granted", itemId);
                    break;
                }
                const int slot = static_cast<int>(row->category) - 1;
                if (cannonLayer_ && cannonLayer_->getIsSpecialArmed()) {
                    // A paid weapon is never lost: while another one is armed it waits in the stock.
                    int count = 0;
                    const int bet = cannonLayer_->getCurrentBet();
                    ItemMgr::GetInstance()->BuyOwnItem(
                        itemId, bet, static_cast<int>((500 + lrand48() % 500) * bet * bet), count);
                    if (uiLayer_) uiLayer_->SetItemNum(slot, ItemMgr::GetInstance()->getItemNum(row->category));
                } else {
                    BuyOwnItem(itemId, slot);
                }
                playSound(kSoundClick);
                chance->Add_DedicateBuffer(price, 0);
                break;
            }
        }
    }
    Save();
}
