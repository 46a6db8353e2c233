// A whole gamepad in the fishing scene, from the device up: a virtual SDL gamepad (no hardware needed)
// plugged into the window aims the cannon with its stick, fires with A, steps the bet with the left
// shoulder and pauses with Start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/desktop/DesktopPlatform.h"
#include "scene/DesktopControls.h"
#include "scene/SceneEventsFixture.h"
#include "weapons/Cannon.h"
#include "weapons/Weapon.h"

namespace {

class GamepadPlayTest : public SceneEventsFixture {
protected:
    void SetUp() override {
        SceneEventsFixture::SetUp();
        platform_ = eng::DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context (SDL offscreen driver unavailable)";
        // The hidden test window never has the focus; SDL drops a pad's input for unfocused windows otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    void TearDown() override {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        game_ = nullptr;
        platform_.reset();
        SceneEventsFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_JoystickUpdate();
            platform_->pumpEvents(nullptr);
            platform_->runFrame(1.0f / 60, false);
        }
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        Frames(1);
    }
    void Press(SDL_GameControllerButton b) {
        Button(b, true);
        Button(b, false);
    }
    std::unique_ptr<eng::DesktopPlatform> platform_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadPlayTest, StickAimsAFiresLeftShoulderStepsTheBetStartPauses) {
    RunGame(12);  // several bets
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(joystick_, nullptr);
    Frames(30);  // plugged in; the rate gate opens

    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // up and left
    Frames(1);
    EXPECT_NEAR(Cannon()->getWeapon()->getCannon()->getRotation(), -45, 0.5);

    const int bet = Cannon()->getCurrentBet();
    Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_NE(Cannon()->getCurrentBet(), bet);

    const long shots = game_->getLedger().shots;
    Press(SDL_CONTROLLER_BUTTON_A);
    Frames(2);
    EXPECT_EQ(game_->getLedger().shots, shots + 1);
    ASSERT_FALSE(Cannon()->getWeapon()->getBullet().empty());

    Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(game_->getDesktopControls()->IsPaused());
    Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(game_->getDesktopControls()->IsPaused());
}

}  // namespace
