#pragma once
// The activity's side of the conversation, as the game sees it. A JNI bridge on Android, a simulated
// activity on the desktop, a recorder in tests. Answers from the activity come back through
// AndroidEventMgr::OnNativeMessage on the main thread.
#include <string>

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    // Gets hold of the activity; false (and "no mActivity") when there is none.
    virtual bool InitActivityObj() = 0;
    // Sends message `event` (ToAndroidEvent) with its text to the activity.
    virtual void SendMessageToJava(int event, const std::string& text) = 0;
    // Reports an analytics event.
    virtual void OnQ7_Event(const std::string& name, int value) = 0;
    // The distribution channel id; "null" when it cannot be read.
    virtual std::string GetChannelID() = 0;
    // The SIM operator type; 4 when it cannot be read.
    virtual int GetCN_SimServiceType() = 0;
    // Advances the bridge's own timers by dt seconds (the desktop store answers after a delay).
    virtual void Tick(float /*dt*/) {}
    // Whether the activity answers the customer-service message (a phone does; the desktop shows its own
    // "How to play" instead).
    virtual bool HasCustomerService() const { return true; }
};
