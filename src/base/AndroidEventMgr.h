#pragma once
// The game's side of the activity bridge: calls into the activity, and raises every message the activity
// sends as an event of the notifier "AndroidEventMgr" (text = the message's argument).
#include <functional>
#include <memory>
#include <string>

#include "base/AndroidBridge.h"
#include "base/Notifier.h"
#include "base/Singleton.h"

// Messages to the activity.
enum ToAndroidEvent {
    TO_ANDROID_PAY = 0,      // text: the purchase JSON object
    TO_ANDROID_SERVICE = 2,  // customer service / tool button
    TO_ANDROID_MORE_GAMES = 3,
    TO_ANDROID_HELP = 4,
    TO_ANDROID_THIRD_BUTTON = 5,
    TO_ANDROID_EXIT = 6,  // the player confirmed leaving
};

class AndroidEventMgr : public Singleton<AndroidEventMgr>, public Notifier {
public:
    bool init() override;

    bool InitActivityObj();
    void SendMessageToJava(int event, const std::string& text);
    void OnQ7_Event(const std::string& name, int value);
    std::string GetChannelID();
    int GetCN_SimServiceType();

    // The native entry: a message from the activity. Must run on the main thread.
    // 5 raises event 5, then the quit handler runs (the delegate's Finish, then the engine ends);
    // 6 raises event 6, then music and effects go to 1.0 for "1" and to 0 for anything else;
    // any other type is raised as it is.
    static void OnNativeMessage(int type, const std::string& text);

    // The bridge in use (kept across the manager's life); a desktop bridge with default settings if none
    // was installed. Install before the first GetInstance.
    static void SetBridge(std::unique_ptr<AndroidBridge> bridge);
    static AndroidBridge* GetBridge();
    static bool HasBridge() { return bridgeSlot() != nullptr; }
    // Hears every activity message before it is raised (a recording keeps them); empty for none.
    static void SetMessageTap(std::function<void(int type, const std::string& text)> tap);
    // What message 5 does after raising its event; installed by the application delegate.
    static void SetQuitHandler(std::function<void()> handler);

private:
    static std::unique_ptr<AndroidBridge>& bridgeSlot();
    static std::function<void()>& quitSlot();
    static std::function<void(int, const std::string&)>& tapSlot();
};
