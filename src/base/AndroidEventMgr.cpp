/*
 * Forwards the game's calls to the installed activity bridge and turns the activity's messages
 * into notifier events. The bridge, the quit handler and the message tap sit in function-local
 * statics outside the manager, so they can be set before it exists and outlast it. Outgoing calls
 * pass through GetBridge; incoming ones enter at OnNativeMessage, which runs the tap, then the
 * observers, then the built-in reaction to types 5 and 6.
 */
#include "base/AndroidEventMgr.h"

#include "base/DesktopBridge.h"
#include "base/PersonalAudioEngine.h"
#include "engine/base/Log.h"

std::unique_ptr<AndroidBridge>& AndroidEventMgr::bridgeSlot() {
    static std::unique_ptr<AndroidBridge> bridge;
    return bridge;
}

std::function<void()>& AndroidEventMgr::quitSlot() {
    static std::function<void()> handler;
    return handler;
}

std::function<void(int, const std::string&)>& AndroidEventMgr::tapSlot() {
    static std::function<void(int, const std::string&)> tap;
    return tap;
}

void AndroidEventMgr::SetMessageTap(std::function<void(int type, const std::string& text)> tap) {
    tapSlot() = std::move(tap);
}

// Destroys the bridge installed before, so a pointer taken earlier from GetBridge must not be used
// after this call.
void AndroidEventMgr::SetBridge(std::unique_ptr<AndroidBridge> bridge) { bridgeSlot() = std::move(bridge); }

AndroidBridge* AndroidEventMgr::GetBridge() {
    auto& slot = bridgeSlot();
    if (!slot) slot = std::make_unique<DesktopBridge>(GameSettings{});
    return slot.get();
}

void AndroidEventMgr::SetQuitHandler(std::function<void()> handler) { quitSlot() = std::move(handler); }

bool AndroidEventMgr::init() {
    SetName("AndroidEventMgr");
    InitActivityObj();
    return true;
}

bool AndroidEventMgr::InitActivityObj() { return GetBridge()->InitActivityObj(); }
void AndroidEventMgr::SendMessageToJava(int event, const std::string& text) {
    GetBridge()->SendMessageToJava(event, text);
}
void AndroidEventMgr::OnQ7_Event(const std::string& name, int value) { GetBridge()->OnQ7_Event(name, value); }
std::string AndroidEventMgr::GetChannelID() { return GetBridge()->GetChannelID(); }
int AndroidEventMgr::GetCN_SimServiceType() { return GetBridge()->GetCN_SimServiceType(); }

void AndroidEventMgr::OnNativeMessage(int type, const std::string& text) {
    // A message arriving after shutdown must not bring the managers back to life.
    if (!HasInstance()) {
        eng::log("AndroidEventMgr: message %d after shutdown ignored", type);
        return;
    }
    if (tapSlot()) tapSlot()(type, text);
    // Observers run before the reactions below, so on message 6 they still see the old volumes.
    GetInstance()->Notify(static_cast<uint32_t>(type), text);
    if (type == 5) {
        // Finish destroys this manager; nothing here touches it afterwards.
        if (quitSlot()) {
            quitSlot()();
        } else {
            eng::log("AndroidEventMgr: quit message without a quit handler");
        }
    } else if (type == 6) {
        // The match is exact: "1" gives 1.0, while "0", "true" and an empty text all give 0.
        float volume = text == "1" ? 1.0f : 0.0f;
        PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
        audio->setBackgroundMusicVolume(volume);
        audio->setEffectsVolume(volume);
    }
}
