#pragma once
// A bridge for tests: records every call, reports settable channel and SIM values, and delivers activity
// messages on request through the native entry.
#include <string>
#include <utility>
#include <vector>

#include "base/AndroidBridge.h"
#include "base/AndroidEventMgr.h"
#include "engine/base/Log.h"

class TestBridge : public AndroidBridge {
public:
    std::vector<std::pair<int, std::string>> sent;    // SendMessageToJava calls
    std::vector<std::pair<std::string, int>> events;  // OnQ7_Event calls
    std::string channel = "null";
    int sim = 4;
    bool hasActivity = true;
    bool customerService = true;  // false: as the desktop, which shows its own help

    bool InitActivityObj() override {
        if (!hasActivity) eng::log("no mActivity");
        return hasActivity;
    }
    void SendMessageToJava(int event, const std::string& text) override { sent.emplace_back(event, text); }
    void OnQ7_Event(const std::string& name, int value) override { events.emplace_back(name, value); }
    std::string GetChannelID() override { return channel; }
    int GetCN_SimServiceType() override { return sim; }
    bool HasCustomerService() const override { return customerService; }

    // The activity sends a message.
    static void Deliver(int type, const std::string& text) { AndroidEventMgr::OnNativeMessage(type, text); }
};
