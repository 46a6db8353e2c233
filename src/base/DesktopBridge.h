#pragma once
// The activity played on the desktop: channel and SIM type from the settings, analytics to the log, a
// simulated store answering purchases a short time later, and the exit message quitting the game.
#include <functional>
#include <string>
#include <vector>

#include "base/AndroidBridge.h"
#include "base/GameSettings.h"

class DesktopBridge : public AndroidBridge {
public:
    bool HasCustomerService() const override { return false; }
    // Delivers an activity message on the main thread; AndroidEventMgr::OnNativeMessage by default.
    using Deliver = std::function<void(int type, const std::string& text)>;

    explicit DesktopBridge(const GameSettings& settings, Deliver deliver = {});

    bool InitActivityObj() override;
    void SendMessageToJava(int event, const std::string& text) override;
    void OnQ7_Event(const std::string& name, int value) override;
    std::string GetChannelID() override;
    int GetCN_SimServiceType() override;
    // Delivers the answers whose delay has passed, oldest first.
    void Tick(float dt) override;

    // What the exit message does (the delegate installs the engine's end); a log line until then.
    void SetExitHandler(std::function<void()> handler) { exit_ = std::move(handler); }
    // Seconds between a purchase and the store's answer.
    static constexpr float kAnswerDelay = 0.5f;
    size_t pendingAnswers() const { return pending_.size(); }

private:
    struct Pending {
        float remaining;
        int type;
        std::string text;
    };
    void answerPurchase(const std::string& purchase);

    GameSettings settings_;
    Deliver deliver_;
    std::function<void()> exit_;
    std::vector<Pending> pending_;
};
