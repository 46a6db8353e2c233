/*
 * Builds the fishing scene, drives its frame and answers physics contacts. The factory calls run
 * initWithLocation, which makes the world, then the layers from the bottom up, then fills the HUD,
 * registers for events and starts the frame update; a layer that cannot be made ends it with
 * false. After that, update runs the fire-rate gate and the physics manager, while contacts raised
 * by the world are settled through the FishUserData record of one of the two bodies. Several
 * layers are given the scene as their host, and the destructor takes those pointers back.
 */
#include "scene/GameScene.h"

#include <algorithm>
#include <iterator>

#include "base/AndroidEventMgr.h"
#include "base/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/GoldCounterLayer.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/EventListener.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "fish/SeaWindow.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/PanelLayer.h"
#include "frontend/SettingLayer.h"
#include "frontend/VisibleDialogs.h"
#include "items/ItemMgr.h"
#include "scene/BackgroundLayer.h"
#include "scene/DesktopControls.h"
#include "scene/MainGameUILayer.h"
#include "scene/TipsLayer.h"
#include "shop/PaymentMgr.h"
#include "shop/ShopUILayerNew.h"
#include "weapons/CannonLayer.h"
#include "weapons/FishUserData.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/TouchLayer.h"

namespace {

// The cast is unchecked, so a node with a physics body must carry a FishUserData or nothing as its
// user data. Null means no body, no node or no record, and callers treat it as a refused contact.
FishUserData* recordOf(eng::PhysicsBody* body) {
    eng::Node* node = body ? body->getNode() : nullptr;
    return node ? static_cast<FishUserData*>(node->getUserData()) : nullptr;
}

// The location table in location order (1..4).
const LocationData* locationAt(int index) {
    const auto& locations = DataDefine::GetInstance()->getLocationDataMap();
    // The index is a position in the table, not a key: 3 steps two entries past the first.
    // Anything outside the table gives null.
    if (index < 1 || index > static_cast<int>(locations.size())) return nullptr;
    auto it = locations.begin();
    std::advance(it, index - 1);
    return &it->second;
}

}  // namespace

eng::RefPtr<GameScene> GameScene::create(const std::string& locationName, int locationNumber) {
    // When initWithLocation fails, the last reference goes here and the destructor runs on a
    // half-built scene, which is why it tests its pointers.
    eng::RefPtr<GameScene> scene(new GameScene());
    return scene->initWithLocation(locationName, locationNumber) ? scene : nullptr;
}

eng::RefPtr<GameScene> GameScene::createForLocation(int locationNumber) {
    const LocationData* location = locationAt(locationNumber);
    if (!location) {
        // The number is corrected together with the picture, so that 7 in a table of four builds
        // location 1 throughout. Only an empty table leads to the default picture.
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
    // onCollisionContactBeginPre refuses the same pairs again, so a change to one rule needs the
    // other changed too.
    world_->keepApart(FishUserData::kCategoryFish, FishUserData::kCategoryFish | FishUserData::kCategoryEdge);

    // 2-4.
    giftTips_ = 0;
    bestGiftFromButton_ = 0;
    locationNumber_ = locationNumber;
    UserDataMgr* user = UserDataMgr::GetInstance();
    // What is stored as the current level is the location number; the player's own level is what
    // getLevel() returns further down.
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
    // The controls are also held by a counted pointer and bypass addLayer, so they do not appear
    // in creationOrder_.
    addChild(controls_.get());

    // 6.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // Frames can be found by name only once their sheet is loaded, so this comes before any layer
    // is created.
    for (const char* sheet : {"image/cannon.plist", "image/cute.plist", "image/cute_big.plist",
                              "image/bullet.plist", "image/common_ui2.plist"})
        frames->addSpriteFramesWithFile(sheet);

    // 7. The layers, in drawing order.
    eng::RefPtr<BackgroundLayer> background = BackgroundLayer::create();
    if (!background) return false;
    background->SetBGTexture(locationName);
    backgroundLayer_ = background.get();
    addLayer(background.get(), "BackgroundLayer");

    // Must exist before the fish and cannon layers, which are both handed it. It is listed in the
    // creation order although it is not added as a child.
    physicsMgr_ = PhysicsMgr::create();
    creationOrder_.push_back("PhysicsMgr");

    eng::RefPtr<FishLayer> fish = FishLayer::create();
    if (!fish) return false;
    fish->SetPhysicsMgr(physicsMgr_.get());
    fish->setSeaHost(this);
    fishLayer_ = fish.get();
    addLayer(fish.get(), "FishLayer");

    eng::RefPtr<TouchLayer> touch = TouchLayer::create();
    if (!touch) return false;
    touch->setGameScene(this);
    touchLayer_ = touch.get();
    addLayer(touch.get(), "TouchLayer");
    eng::RefPtr<MainGameUILayer> hud = MainGameUILayer::create(this);
    if (!hud) return false;
    uiLayer_ = hud.get();
    addLayer(hud.get(), "MainGameUILayer");
    eng::RefPtr<CannonLayer> cannon = CannonLayer::create(physicsMgr_.get());
    if (!cannon) return false;
    cannon->setShotHost(this);
    cannonLayer_ = cannon.get();
    addLayer(cannon.get(), "CannonLayer");
    eng::RefPtr<PanelLayer> panel = PanelLayer::create();
    if (!panel) return false;
    panel->setOwner(this);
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
    // The first bet is taken and raised to at least 1: {5, 10} gives 5, while {0} and an empty
    // list both give 1.
    currentBet_ = bets.empty() ? 1 : std::max(bets.front(), 1);
    SetLocationLabelFromGunka(locationNumber_);

    // 11. Observed notifiers.
    RegediterNotifier(dialogLayer_);
    // These managers are singletons that the scene does not own, so the registrations have to be
    // undone in the destructor.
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
    // The gate starts open, so the first shot needs no wait; update counts shootCountdown_ down
    // only while this is 0.
    fireReady_ = 1;

    // 13. Music 2; wins show on this scene's coin counter; the armatures' sound events through the audio
    // engine.
    PersonalAudioEngine::GetInstance()->playMusic(2);
    ShowWinValueMgr::GetInstance()->reset(getGoldCounterLayer());
    // The handler captures nothing of the scene, and the destructor removes it by the same key.
    eng::ArmatureDataManager::getInstance()->addSoundEventListener(
        kSoundListenerKey,
        [](eng::Armature*, const std::string& name) { PersonalAudioEngine::GetInstance()->playSound(name); });
    // 14.
    offerGiftsOnEntry();
    return true;
}

GameScene::~GameScene() {
    eng::log("~gameScene");
    // The comparison matters when another scene has registered for payments in the meantime: its
    // registration must survive the end of this one. HasInstance comes first so that GetInstance
    // is not called when there is no manager.
    if (PaymentMgr::HasInstance() && PaymentMgr::GetInstance()->GetPayFinishScene() == this)
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
    UnRegediterAllNotifier();
    // A layer kept beyond the scene no longer reaches it.
    if (fishLayer_) fishLayer_->setSeaHost(nullptr);
    if (touchLayer_) touchLayer_->setGameScene(nullptr);
    if (cannonLayer_) cannonLayer_->setShotHost(nullptr);
    if (panelLayer_) panelLayer_->setOwner(nullptr);
    eng::ArmatureDataManager::getInstance()->removeSoundEventListener(kSoundListenerKey);
}

// No drawing order is passed, so the order of the calls decides which layer lies above which.
void GameScene::addLayer(eng::Node* layer, const char* name) {
    addChild(layer);
    creationOrder_.push_back(name);
}

void GameScene::createScreenEdge() {
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::RefPtr<eng::Sprite> edge = eng::Sprite::create();
    // The box is built around its node, so the node sits at the centre: a visible size of 1280 x
    // 720 puts it at (640, 360).
    edge->setPosition(visible.width / 2, visible.height / 2);
    eng::RefPtr<eng::PhysicsBody> body =
        eng::PhysicsBody::createEdgeBox(visible, eng::PhysicsMaterial(1, 1, 0), 1);
    body->setGravityEnable(false);
    body->setCategoryBitmask(FishUserData::kCategoryEdge);
    // Fish are named in the mask, but keepApart already drops them against the edge, so of these
    // two only shots reach it.
    body->setContactTestBitmask(FishUserData::kCategoryFish | FishUserData::kCategoryShot);
    edge->addComponent(body);
    edge->setName("ScreenEdge");
    edge_ = edge.get();
    addChild(edge);
}

void GameScene::onEnter() {
    eng::Scene::onEnter();
    contactListener_ = eng::EventListenerPhysicsContact::create();
    // Every pair passes this first step, which leaves the decision to the pre-solve handler below.
    contactListener_->onContactBegin = [](eng::PhysicsContact&) { return true; };
    contactListener_->onContactPreSolve = [this](eng::PhysicsContact& contact,
                                                 eng::PhysicsContactPreSolve& solve) {
        return onCollisionContactBeginPre(contact, solve);
    };
    world_->addContactListener(contactListener_, kContactPriority);
}

void GameScene::onExit() {
    // Undoes onEnter, so each stay on stage has one listener of its own and re-entering does not
    // register a second. The test covers an exit without an enter.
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
        // With a wait of 0.2 s and frames of 0.05 s, four frames may leave a remainder such as
        // 0.00000001 instead of 0; without the slack the shot would come a whole frame late.
        if (shootCountdown_ <= 1e-4f) ShootTimeUp(0);
    }
    if (physicsMgr_) physicsMgr_->internalUpdate(world_, dt);
}

bool GameScene::onCollisionContactBeginPre(eng::PhysicsContact& contact, eng::PhysicsContactPreSolve& solve) {
    eng::PhysicsBody* a = contact.getBodyA();
    eng::PhysicsBody* b = contact.getBodyB();
    // Switched-off bodies are turned away before any record is looked up or told of a hit.
    if (!a || !b || !a->isEnabled() || !b->isEnabled()) return false;
    const uint32_t ca = a->getCategoryBitmask(), cb = b->getCategoryBitmask();
    const uint32_t shot = FishUserData::kCategoryShot, fish = FishUserData::kCategoryFish,
                   edge = FishUserData::kCategoryEdge;
    // Shots are matched by bit, so a shot body may carry further category bits; fish and edge must
    // match exactly.
    if ((ca & shot) && (cb & shot)) {
        solve.ignore();
        return false;
    }
    if ((ca == fish && (cb == fish || cb == edge)) || (cb == fish && ca == edge)) {
        solve.ignore();
        return false;
    }
    if (((ca & shot) && cb == fish) || ((cb & shot) && ca == fish)) {
        // The world may report the two bodies in either order. They are sorted here because the
        // shot's record decides, with the fish as its second argument.
        eng::PhysicsBody* shotBody = (ca & shot) ? a : b;
        eng::PhysicsBody* fishBody = shotBody == a ? b : a;
        FishUserData* record = recordOf(shotBody);
        // An accepted hit calls ignore() and returns true. A refused one returns false without
        // ignore(), unlike the other refusals in this method.
        if (record && record->onCollision(shotBody, fishBody)) {
            solve.ignore();
            return true;
        }
        return false;
    }
    if (ca == edge && cb == edge) return true;
    if (ca == edge || cb == edge) {
        // createScreenEdge gives the edge no record, so the other body's record decides; without
        // one the contact is dropped.
        eng::PhysicsBody* other = ca == edge ? b : a;
        eng::PhysicsBody* edgeBody = other == a ? b : a;
        FishUserData* record = recordOf(other);
        if (record && record->onCollision(other, edgeBody)) return true;
        solve.ignore();
        return false;
    }
    // Only pairs with a category outside the rules above get this far, and the record of body A
    // alone decides them.
    FishUserData* record = recordOf(a);
    if (record && record->onCollision(a, b)) return true;
    solve.ignore();
    return false;
}

void GameScene::GlobalPause() {
    paused_ = 1;
    // While the pause skill runs, the fish are left to it and only the flag changes, so a dialog
    // opened and closed meanwhile does not set them moving. The flag is no counter: one
    // GlobalResume ends any number of pauses.
    if (!pauseSkillRunning_ && fishLayer_) fishLayer_->PauseFishes();
}

void GameScene::GlobalResume() {
    paused_ = 0;
    if (!pauseSkillRunning_ && fishLayer_) fishLayer_->ResumeFishes();
}

void GameScene::pause() { operateAllSchedulerAndActions(this, OPERATE_PAUSE); }

void GameScene::resume() { operateAllSchedulerAndActions(this, OPERATE_RESUME); }

void GameScene::operateAllSchedulerAndActions(eng::Node* node, OperateFlag flag) {
    // A node that is not running is passed over with its whole subtree.
    if (!node || !node->isRunning()) return;
    // The node's own schedules and actions only: the walk covers the children.
    if (flag == OPERATE_PAUSE) {
        // The qualified call avoids the override. On the scene itself, a plain pause() would enter
        // this walk again and never end.
        node->eng::Node::pause();
    } else {
        node->eng::Node::resume();
    }
    // A counted copy, so the walk stays valid and the children stay alive even if the list changes
    // on the way.
    std::vector<eng::RefPtr<eng::Node>> children = node->getChildren();
    for (const auto& child : children) operateAllSchedulerAndActions(child.get(), flag);
}

void GameScene::Save() {
    eng::log("GameScene Save");
    UserDataMgr* user = UserDataMgr::GetInstance();
    // The HUD holds the running skill times, so they are copied into the record before it is
    // written; fillHUD hands them back on the next entry. Without a HUD the record keeps its
    // earlier values.
    if (uiLayer_) {
        user->setSkill_Pause_UseCDTime(uiLayer_->getPause_UseCDTime());
        user->setSkill_Lock_UseCDTime(uiLayer_->getLock_UseCDTime());
        user->setSkill_Fast_UseCDTime(uiLayer_->getFast_UseCDTime());
    }
    user->save();  // the odds go with the record
}

bool GameScene::CheckObjectInWindow(const eng::Vec2& point, float width, float height) {
    return SeaWindow::Contains(point, width, height);
}

bool GameScene::CheckFishInWindow(Fish* fish) { return SeaWindow::Shows(fish); }

std::string GameScene::CaptionOfLocation(int index) {
    const LocationData* location = locationAt(index);
    return location ? location->wordPicture : std::string();
}

void GameScene::SetLocationLabelFromGunka(int index) {
    locationCaption_ = CaptionOfLocation(index);
    // An index without a caption empties locationCaption_ but leaves the HUD's label as it was.
    if (uiLayer_ && !locationCaption_.empty()) uiLayer_->SetLocationLabel(locationCaption_);
}

void GameScene::SetLocaltionLabel(int level) { SetLocationLabelFromGunka(level <= 10 ? 1 : level <= 20 ? 2 : 3); }

void GameScene::ChangeBGFinishCB() {
    gameState_ = MAINGAME_PLAYING;
    // Restarts the creation of fish only; a pause set by GlobalPause stays in force.
    if (fishLayer_) fishLayer_->ResumeCreateFishes();
}

// Back closes the panel on top, as its close button would; with none open it asks to leave.
void GameScene::OnBackKey() {
    // One release of the key does one thing: it closes a single panel or opens the leave dialog.
    if (VisibleDialogs::CloseTopmost(this)) return;
    if (dialogLayer_) dialogLayer_->ShowLeaveDailog();
}

int GameScene::getCurrentBet() const { return cannonLayer_ ? cannonLayer_->getCurrentBet() : currentBet_; }

void GameScene::ShowShopUI() {
    if (shopLayer_) shopLayer_->Show();
    GlobalPause();
}

void GameScene::fillHUD() {
    // Needs the HUD and the cannon layer in place, since both are used without a test; only the
    // coin counter may be missing.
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
    // Walks from the end, so the list must rise by level; -1 marks an entry that sets no count of
    // that kind. At level 12, with entries at 5 (item 1), 10 (skill 2) and 15 (item 2), the last
    // is skipped, 10 gives skill 2 and 5 gives item 1. A count not found is passed on as -1.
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

GoldCounterLayer* GameScene::getGoldCounterLayer() const {
    return panelLayer_ ? panelLayer_->getGoldCounterLayer() : nullptr;
}
