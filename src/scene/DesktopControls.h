#pragma once
// Keyboard and gamepad play in the fishing scene, beside the pointer (they mix freely), and the pause.
//   Keys: Left/Right or A/D turn the cannon (a steady turn), Space fires (held: keeps firing), Up/Down or
//   W/S step the cannon, B steps the bet, 1 2 3 the skills (left to right), 4 5 6 the weapon cards, P pauses.
//   Gamepad: the left stick aims, A or the right trigger fires, the left shoulder steps the bet, the right
//   shoulder the cannon, X, Y and d-pad down the skills, d-pad left, up and right the cards, B is Back,
//   Start pauses.
// Keys do what a tap on the same HUD button does, and nothing while a panel is open or shooting is off.
// The pause stops every clock of the scene that runs (fish, bullets, skill clocks, the spawner) and the
// music, and shows the "Paused" panel; losing the window's focus pauses the same way (unless the desktop
// settings say not to), and regaining it resumes only a pause the focus made.
#include <set>

#include "base/Observer.h"
#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

class GameScene;
class HelpLayer;
class PauseLayer;

class DesktopControls : public eng::Node, public Observer {
public:
    static constexpr float TURN_DEGREES_PER_SECOND = 90;
    static constexpr float MAX_AIM_DEGREES = 85;  // either side of straight up
    static constexpr float AIM_DISTANCE = 700;    // design units from the cannon to the point aimed at

    enum class PauseReason { None, Player, Focus };

    static eng::RefPtr<DesktopControls> create();
    ~DesktopControls() override;

    void Pause(PauseReason reason);
    void Resume();
    bool IsPaused() const { return pauseReason_ != PauseReason::None; }
    PauseReason GetPauseReason() const { return pauseReason_; }
    // Opens "How to play" over whatever shows (the pause panel, the sea).
    void ShowHelp();

    // Degrees clockwise from straight up.
    float getAimDegrees() const { return aimDegrees_; }
    eng::Vec2 AimPoint() const;
    PauseLayer* getPauseLayer() const { return pauseLayer_.get(); }

    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override;
    void onEnter() override;
    void onExit() override;

private:
    DesktopControls() = default;
    bool init() override;
    GameScene* game() const;
    void onKey(eng::EventKeyboard::KeyCode key, bool pressed);
    void onStick(eng::Vec2 stick);
    void onFocus(bool gained);
    void tick(float dt);
    // Whether keys may act on the game now: no panel open, shooting allowed, not paused.
    bool canPlay() const;
    void aimFromCannon();
    void stepCannon(bool next);
    void tapSkill(int slot);
    void tapCard(int slot);
    void stepBet();
    void back();
    void closeHelp();

    std::set<eng::EventKeyboard::KeyCode> held_;
    float aimDegrees_ = 0;
    bool aimTaken_ = false;  // the keys or stick have aimed since the pointer last did
    eng::Vec2 stick_;
    PauseReason pauseReason_ = PauseReason::None;
    std::vector<eng::RefPtr<eng::Node>> pausedByUs_;
    float worldSpeed_ = 1;
    bool scenePausedByUs_ = false;
    eng::RefPtr<PauseLayer> pauseLayer_;
    eng::RefPtr<eng::EventListenerKeyboard> keys_;
    eng::RefPtr<eng::EventListenerCustom> stickListener_, focusListener_;
};
