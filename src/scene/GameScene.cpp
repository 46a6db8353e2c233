#include "scene/GameScene.h"

#include <algorithm>

#include "app/AndroidEventMgr.h"
#include "app/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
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
#include "items/ItemMgr.h"
#include "scene/BackgroundLayer.h"
#include "weapons/FishUserData.h"
#include "weapons/PhysicsMgr.h"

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

    // 2-4.
    giftTips_ = 0;
    bestGiftFromButton_ = 0;
    locationNumber_ = locationNumber;
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->setCurrentLevel(locationNumber);
    // The purchase manager learns of this scene once it can apply purchase results (scene events).
    gameState_ = MAINGAME_PLAYING;
    paused_ = 0;

    // 5. The back key opens the leave dialog in any state; key presses do nothing.
    keyListener_ = eng::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK) OnBackKey();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_.get(), this);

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

    // Slots of the layers above the fish, in this order as each lands: the touch layer, the HUD (given
    // this scene), the cannon layer (given the physics manager), the panel layer, the shop, the settings
    // layer, the gift dialogs (given the level), the announcement layer, the clip layer and the leave
    // dialog (given the level). Steps 8-10 fill them from the player record.

    // The bet of the location until the cannon layer keeps it.
    std::vector<int> bets;
    DataDefine::GetInstance()->setBetRange(user->getLevel(), locationNumber_, bets);
    currentBet_ = bets.empty() ? 1 : std::max(bets.front(), 1);
    SetLocationLabelFromGunka(locationNumber_);

    // 11. Observed notifiers (the panels' follow as they land).
    RegediterNotifier(AndroidEventMgr::GetInstance());
    RegediterNotifier(user);
    RegediterNotifier(ChanceMgr::GetInstance());

    // 12.
    createScreenEdge();
    scheduleUpdate();
    fireReady_ = 1;

    // 13. Music 2; the armatures' sound events through the audio engine.
    PersonalAudioEngine::GetInstance()->playMusic(2);
    eng::ArmatureDataManager::getInstance()->addSoundEventListener(
        kSoundListenerKey,
        [](eng::Armature*, const std::string& name) { PersonalAudioEngine::GetInstance()->playSound(name); });
    return true;
}

GameScene::~GameScene() {
    eng::log("~gameScene");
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
    // The scene's answers to its panels and managers come with the scene events.
    (void)name;
    (void)event;
    (void)text;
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
    // The skills' waiting times join the record once the HUD counts them.
    UserDataMgr::GetInstance()->save();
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

void GameScene::SetLocationLabelFromGunka(int index) { locationCaption_ = CaptionOfLocation(index); }

void GameScene::SetLocaltionLabel(int level) { SetLocationLabelFromGunka(level <= 10 ? 1 : level <= 20 ? 2 : 3); }

void GameScene::ChangeBGFinishCB() {
    gameState_ = MAINGAME_PLAYING;
    if (fishLayer_) fishLayer_->ResumeCreateFishes();
}

void GameScene::OnBackKey() {
    // The leave dialog opens here once it is part of the scene.
    eng::log("GameScene: back key");
}

int GameScene::GetCurrentBetOf(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (auto* scene = dynamic_cast<const GameScene*>(n)) return scene->getCurrentBet();
    return 1;
}

void GameScene::DropOwnItem(const DropItem& drop) {
    int count = 0;
    ItemMgr::GetInstance()->BuyOwnItem(drop.itemid, drop.bet, drop.value, count);
    Save();
}
