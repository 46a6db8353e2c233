#include "engine/desktop/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/desktop/SdlKeys.h"
#include "engine/platform/Director.h"

namespace eng {

namespace {

using Key = EventKeyboard::KeyCode;

// A stick inside this share of its travel is at rest (worn sticks never quite centre).
constexpr float kStickDeadZone = 0.2f;
// Stick positions are passed on in steps this fine, so a trembling thumb does not flood the queue.
constexpr float kStickStep = 1.0f / 64;

float stickAxis(Sint16 raw) {
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return std::round(v / kStickStep) * kStickStep;
}

}  // namespace

SdlGamepads::SdlGamepads() {
    // Gamepads come and go at any time; the ones already plugged in arrive as "added" events too.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        on_ = true;
    else
        log("gamepad: no game controller support (%s)", SDL_GetError());
}

SdlGamepads::~SdlGamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (on_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::handleEvent(const SDL_Event& e) {
    Director* director = Director::getInstance();
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (!on_) break;
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                log("gamepad: cannot open device %d (%s)", e.cdevice.which, SDL_GetError());
                break;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (pads_.count(id)) {
                SDL_GameControllerClose(controller);  // already open (SDL may report a pad twice)
                break;
            }
            pads_[id].controller = controller;
            const char* name = SDL_GameControllerName(controller);
            log("gamepad: %s connected", name ? name : "a gamepad");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) break;
            // What it held is let go, and its stick rests.
            for (Key k : it->second.held) director->queueKey(k, false);
            if (it->second.stick != Vec2::ZERO) director->queueStick(0, 0, 0);
            SDL_GameControllerClose(it->second.controller);
            pads_.erase(it);
            log("gamepad: disconnected");
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(e.cbutton.which);
            Key key;
            if (it == pads_.end() || !SdlKeys::fromButton(e.cbutton.button, key)) break;
            bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (pressed == (it->second.held.count(key) > 0)) break;
            if (pressed)
                it->second.held.insert(key);
            else
                it->second.held.erase(key);
            director->queueKey(key, pressed);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            if (it == pads_.end()) break;
            Pad& pad = it->second;
            const Uint8 axis = e.caxis.axis;
            if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                Key key = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? Key::KEY_PAD_LEFT_TRIGGER
                                                                  : Key::KEY_PAD_RIGHT_TRIGGER;
                bool pressed = e.caxis.value > 16384;
                if (pressed == (pad.held.count(key) > 0)) break;
                if (pressed)
                    pad.held.insert(key);
                else
                    pad.held.erase(key);
                director->queueKey(key, pressed);
                break;
            }
            if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            Vec2 raw = pad.rawStick;
            // SDL counts the stick's y downward; the game's y is up.
            if (axis == SDL_CONTROLLER_AXIS_LEFTX)
                raw.x = stickAxis(e.caxis.value);
            else
                raw.y = -stickAxis(e.caxis.value);
            pad.rawStick = raw;
            Vec2 stick = raw.length() < kStickDeadZone ? Vec2::ZERO : raw;
            if (stick == pad.stick) break;
            pad.stick = stick;
            director->queueStick(0, stick.x, stick.y);
            break;
        }
        default: break;
    }
}

}  // namespace eng
