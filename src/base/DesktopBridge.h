#pragma once
// The activity played on the desktop: channel and SIM type from the settings, analytics to the log, a
// simulated store answering purchases a short time later, and the exit message quitting the game.
#include <functional>
#include <memory>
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
    // Answers given after a purchase sheet closes find the bridge through a handle on its address.
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    bool InitActivityObj() override;
    void SendMessageToJava(int event, const std::string& text) override;
    void OnQ7_Event(const std::string& name, int value) override;
    std::string GetChannelID() override;
    int GetCN_SimServiceType() override;
    // Delivers the answers whose delay has passed, oldest first.
    void Tick(float dt) override;

    // Asks the player whether to buy (product name, price); `answer` says Buy (true) or Cancel. Used for
    // every purchase when the settings say the store asks; a Cancel answers as a declined purchase.
    using AskPurchase =
        std::function<void(const std::string& product, int price, std::function<void(bool buy)> answer)>;
    void SetPurchaseAsker(AskPurchase asker) { asker_ = std::move(asker); }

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
    void approve(const std::string& answer, int itemId);

    GameSettings settings_;
    Deliver deliver_;
    std::function<void()> exit_;
    AskPurchase asker_;
    // Answers to a sheet still open when this bridge is gone find it expired.
    std::shared_ptr<DesktopBridge*> self_ = std::make_shared<DesktopBridge*>(this);
    std::vector<Pending> pending_;
};
