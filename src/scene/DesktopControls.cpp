#include "scene/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "base/DesktopSettings.h"
#include "base/PersonalAudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/QueuedInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Director.h"
#include "engine/scene/MenuItem.h"
#include "frontend/HelpLayer.h"
#include "frontend/PauseLayer.h"
#include "frontend/VisibleDialogs.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "weapons/Cannon.h"
#include "weapons/CannonLayer.h"
#include "weapons/TouchLayer.h"
#include "weapons/Weapon.h"

namespace {
using Key = eng::EventKeyboard::KeyCode;
constexpr const char* kTickKey = "DesktopControls.tick";

bool isFire(Key k) { return k == Key::KEY_SPACE || k == Key::KEY_PAD_A || k == Key::KEY_PAD_RIGHT_TRIGGER; }
bool isLeft(Key k) { return k == Key::KEY_LEFT_ARROW || k == Key::KEY_A; }
bool isRight(Key k) { return k == Key::KEY_RIGHT_ARROW || k == Key::KEY_D; }

// Every node under `node` that runs and is not paused yet, the node first.
void collectRunning(eng::Node* node, const eng::Node* skip, std::vector<eng::RefPtr<eng::Node>>& out) {
    if (!node || node == skip || !node->isRunning()) return;
    if (!node->isPaused()) out.emplace_back(node);
    for (const auto& child : node->getChildren()) collectRunning(child.get(), skip, out);
}
}  // namespace

eng::RefPtr<DesktopControls> DesktopControls::create() {
    eng::RefPtr<DesktopControls> c(new DesktopControls());
    if (!c->init()) return nullptr;
    return c;
}

DesktopControls::~DesktopControls() { UnRegediterAllNotifier(); }

bool DesktopControls::init() {
    if (!eng::Node::init()) return false;
    setName("DesktopControls");
    keys_ = eng::EventListenerKeyboard::create();
    keys_->onKeyPressed = [this](Key k, eng::Event*) { onKey(k, true); };
    keys_->onKeyReleased = [this](Key k, eng::Event*) { onKey(k, false); };
    stickListener_ = eng::EventListenerCustom::create(eng::Director::kStickEvent, [this](eng::EventCustom* e) {
        const auto* in = static_cast<const eng::QueuedInput*>(e->getUserData());
        if (in && in->id == 0) onStick(in->location);
    });
    focusListener_ = eng::EventListenerCustom::create(eng::Director::kFocusEvent, [this](eng::EventCustom* e) {
        const auto* in = static_cast<const eng::QueuedInput*>(e->getUserData());
        if (in) onFocus(in->pressed);
    });
    return true;
}

void DesktopControls::onEnter() {
    eng::Node::onEnter();
    auto* dispatcher = getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(keys_.get(), this);
    dispatcher->addEventListenerWithSceneGraphPriority(stickListener_.get(), this);
    dispatcher->addEventListenerWithSceneGraphPriority(focusListener_.get(), this);
    schedule([this](float dt) { tick(dt); }, 0.0f, kTickKey);
}

void DesktopControls::onExit() {
    // A scene that leaves while paused leaves for good: what was held for the resume is let go.
    pausedByUs_.clear();
    if (pauseLayer_) {
        UnRegediterNotifier(pauseLayer_.get());
        pauseLayer_->RemoveObserver(this);
        pauseLayer_ = nullptr;
    }
    pauseReason_ = PauseReason::None;
    auto* dispatcher = getEventDispatcher();
    dispatcher->removeEventListener(keys_.get());
    dispatcher->removeEventListener(stickListener_.get());
    dispatcher->removeEventListener(focusListener_.get());
    unschedule(kTickKey);
    eng::Node::onExit();
}

GameScene* DesktopControls::game() const { return dynamic_cast<GameScene*>(getParent()); }

bool DesktopControls::canPlay() const {
    GameScene* g = game();
    if (!g || IsPaused() || !g->getCannonLayer() || !g->getMainGameUILayer()) return false;
    if (g->getTouchLayer() && g->getTouchLayer()->getDisableShoot()) return false;
    return VisibleDialogs::List(g).empty();
}

eng::Vec2 DesktopControls::AimPoint() const {
    GameScene* g = game();
    CannonLayer* layer = g ? g->getCannonLayer() : nullptr;
    Weapon* weapon = layer ? layer->getWeapon() : nullptr;
    if (!weapon) return eng::Vec2::ZERO;
    const eng::Vec2 from = layer->convertToWorldSpace(weapon->getPosition());
    const float r = eng::degToRad(aimDegrees_);
    return from + eng::Vec2(std::sin(r), std::cos(r)) * AIM_DISTANCE;
}

// The keys take over from wherever the pointer left the cannon.
void DesktopControls::aimFromCannon() {
    if (aimTaken_) return;
    GameScene* g = game();
    Weapon* weapon = g && g->getCannonLayer() ? g->getCannonLayer()->getWeapon() : nullptr;
    if (weapon && weapon->getCannon()) aimDegrees_ = weapon->getCannon()->getRotation();
    aimDegrees_ = std::clamp(aimDegrees_, -MAX_AIM_DEGREES, MAX_AIM_DEGREES);
    aimTaken_ = true;
}

void DesktopControls::onKey(Key k, bool pressed) {
    if (pressed) {
        if (!held_.insert(k).second) return;
    } else {
        held_.erase(k);
    }
    // Back on the pad; the keyboard's Esc reaches the scene itself (the scene's listener stops while it
    // is paused, so then it is ours too).
    if (!pressed && (k == Key::KEY_PAD_B || (k == Key::KEY_BACK && IsPaused()))) {
        back();
        return;
    }
    if (pressed && (k == Key::KEY_P || k == Key::KEY_PAD_START || k == Key::KEY_PAUSE)) {
        if (IsPaused())
            Resume();
        else
            Pause(PauseReason::Player);
        return;
    }
    if (!pressed || !canPlay()) return;
    switch (k) {
        case Key::KEY_UP_ARROW:
        case Key::KEY_W:
        case Key::KEY_PAD_RIGHT_SHOULDER: stepCannon(true); break;
        case Key::KEY_DOWN_ARROW:
        case Key::KEY_S: stepCannon(false); break;
        case Key::KEY_B:
        case Key::KEY_PAD_LEFT_SHOULDER: stepBet(); break;
        case Key::KEY_1:
        case Key::KEY_PAD_X: tapSkill(1); break;
        case Key::KEY_2:
        case Key::KEY_PAD_Y: tapSkill(2); break;
        case Key::KEY_3:
        case Key::KEY_PAD_DPAD_DOWN: tapSkill(3); break;
        case Key::KEY_4:
        case Key::KEY_PAD_DPAD_LEFT: tapCard(1); break;
        case Key::KEY_5:
        case Key::KEY_PAD_DPAD_UP: tapCard(2); break;
        case Key::KEY_6:
        case Key::KEY_PAD_DPAD_RIGHT: tapCard(3); break;
        default:
            if (isLeft(k) || isRight(k)) aimFromCannon();
            break;
    }
}

void DesktopControls::onStick(eng::Vec2 stick) {
    stick_ = stick;
    if (stick == eng::Vec2::ZERO || !canPlay()) return;
    // Pointing the stick is pointing the cannon; downward points aim at the nearer side's limit.
    aimDegrees_ = std::clamp(eng::radToDeg(std::atan2(stick.x, stick.y)), -MAX_AIM_DEGREES, MAX_AIM_DEGREES);
    aimTaken_ = true;
    game()->cannonAimAt(AimPoint());
}

void DesktopControls::tick(float dt) {
    GameScene* g = game();
    if (!g) return;
    TouchLayer* touch = g->getTouchLayer();
    const bool touching = touch && touch->getIsTouching();
    // No key held and no aim to hand back to the pointer: nothing to do, and no walk over the open panels.
    if (held_.empty() && !(touching && aimTaken_)) return;
    if (!canPlay()) return;
    // The pointer aims again: the keys start from where it left the cannon.
    if (touching) aimTaken_ = false;
    int turn = 0;
    for (Key k : held_) turn += isRight(k) ? 1 : isLeft(k) ? -1 : 0;
    turn = std::clamp(turn, -1, 1);
    if (turn != 0) {
        aimFromCannon();
        aimDegrees_ =
            std::clamp(aimDegrees_ + turn * TURN_DEGREES_PER_SECOND * dt, -MAX_AIM_DEGREES, MAX_AIM_DEGREES);
        g->cannonAimAt(AimPoint());
    }
    const bool firing = std::any_of(held_.begin(), held_.end(), isFire);
    if (firing) {
        aimFromCannon();
        // The scene's rate gate and the coins decide, as for a held finger.
        g->cannonShootTo(AimPoint());
    }
}

void DesktopControls::stepCannon(bool next) {
    CannonLayer* layer = game()->getCannonLayer();
    eng::MenuItemSprite* button = next ? layer->getNextButton() : layer->getPrevButton();
    if (button && button->isVisible() && button->isEnabled()) button->activate();
}

void DesktopControls::stepBet() {
    MainGameUILayer* hud = game()->getMainGameUILayer();
    if (hud->getBetButton() && hud->getBetButton()->isVisible() && !hud->getIsLockBet())
        hud->Notify(MainGameUILayer::EVENT_BET, "");
}

void DesktopControls::tapSkill(int slot) {
    static const uint32_t events[3] = {MainGameUILayer::EVENT_SKILL_PAUSE, MainGameUILayer::EVENT_SKILL_FAST,
                                       MainGameUILayer::EVENT_SKILL_LOCK};
    MainGameUILayer* hud = game()->getMainGameUILayer();
    eng::Node* button = hud->getSkillButton(slot);
    if (button && button->isVisible()) hud->Notify(events[slot - 1], "");
}

void DesktopControls::tapCard(int slot) {
    MainGameUILayer* hud = game()->getMainGameUILayer();
    eng::Node* card = hud->getItemCard(slot);
    eng::Node* holder = hud->getItemHolder(slot);
    const bool shown = card && card->isVisible() && (slot == 1 || (holder && holder->isVisible()));
    if (shown) hud->Notify(MainGameUILayer::EVENT_ITEM_1 + static_cast<uint32_t>(slot - 1), "");
}

void DesktopControls::back() {
    GameScene* g = game();
    if (!g) return;
    if (IsPaused()) {
        VisibleDialogs::CloseTopmost(g);  // the help panel, else the pause panel (which resumes)
        return;
    }
    g->OnBackKey();
}

void DesktopControls::Pause(PauseReason reason) {
    GameScene* g = game();
    if (!g || reason == PauseReason::None) return;
    if (IsPaused()) {
        // The player's own pause outlasts the focus coming back.
        if (reason == PauseReason::Player) pauseReason_ = reason;
        return;
    }
    pauseReason_ = reason;
    held_.clear();
    // Only what runs now is stopped, and only that is started again: what the game had paused itself (the
    // fish behind an open shop, a fish in a thunder chain) stays as it was.
    pausedByUs_.clear();
    // The scene itself is not held (it holds us); what is under it is.
    scenePausedByUs_ = g->isRunning() && !g->isPaused();
    for (const auto& child : g->getChildren()) collectRunning(child.get(), this, pausedByUs_);
    // Each node's own clocks only (as the scene's pause walk does): the nodes' own pause would walk the tree.
    if (scenePausedByUs_) g->eng::Node::pause();
    for (const auto& node : pausedByUs_) node->eng::Node::pause();
    // Bullets and nets move with the physics world, which runs on its own clock.
    if (eng::PhysicsWorld* world = g->getPhysicsWorld()) {
        worldSpeed_ = world->getSpeed();
        world->setSpeed(0);
    }
    if (PersonalAudioEngine::HasInstance()) PersonalAudioEngine::GetInstance()->pauseBackgroundMusic();
    pauseLayer_ = PauseLayer::create();
    if (pauseLayer_) {
        RegediterNotifier(pauseLayer_.get());
        g->addChild(pauseLayer_.get(), PauseLayer::Z_ORDER);
    }
}

void DesktopControls::Resume() {
    if (!IsPaused()) return;
    pauseReason_ = PauseReason::None;
    closeHelp();
    if (pauseLayer_) {
        UnRegediterNotifier(pauseLayer_.get());
        pauseLayer_->RemoveObserver(this);
        pauseLayer_->removeFromParent();
        pauseLayer_ = nullptr;
    }
    for (const auto& node : pausedByUs_)
        if (node->isRunning()) node->eng::Node::resume();
    pausedByUs_.clear();
    if (GameScene* g = game()) {
        if (scenePausedByUs_ && g->isRunning()) g->eng::Node::resume();
        if (eng::PhysicsWorld* world = g->getPhysicsWorld()) world->setSpeed(worldSpeed_);
    }
    scenePausedByUs_ = false;
    if (PersonalAudioEngine::HasInstance()) PersonalAudioEngine::GetInstance()->resumeBackgroundMusic();
}

void DesktopControls::onFocus(bool gained) {
    if (gained) {
        if (pauseReason_ == PauseReason::Focus) Resume();
        return;
    }
    held_.clear();  // the keys are let go elsewhere
    const DesktopSettings* settings = DesktopSettings::Current();
    if (!settings || settings->pauseOnFocusLoss) Pause(PauseReason::Focus);
}

void DesktopControls::ShowHelp() { HelpLayer::Open(game()); }

void DesktopControls::closeHelp() {
    if (GameScene* g = game())
        if (auto* help = dynamic_cast<HelpLayer*>(g->getChildByName("HelpLayer"))) help->ClosePanel();
}

void DesktopControls::MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) {
    (void)text;
    if (name == "PauseLayer") {
        if (event == PauseLayer::EVENT_RESUME) Resume();
        if (event == PauseLayer::EVENT_HELP) ShowHelp();
    }
}
