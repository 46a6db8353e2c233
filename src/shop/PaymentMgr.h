#pragma once
// Purchases: turns a request into the purchase message for the activity and hands each paid result to
// the running scene, exactly once. Every purchase sent stays open in the player file until it is
// credited, so an answer that comes after a restart still counts; a result that answers no open
// purchase, or holds a member twice, grants nothing. The manager hears the activity's event 0 itself:
// a result that arrives while no scene is registered waits and goes to the next scene that registers.
// The scene receives the checked values, written anew, never the activity's own text.
#include <string>

#include "base/Notifier.h"
#include "base/Observer.h"
#include "base/Singleton.h"
#include "economy/UserDataMgr.h"

enum PayMode { PAYMODE_COINS = 1, PAYMODE_ITEMS = 2 };

enum PaymentMgrPayFinishMode { PAYFINISH_NONE = 0, PAYFINISH_LOGIN = 1, PAYFINISH_GAME = 2 };

// A scene that applies purchase results (the location select scene and the fishing scene).
class PayFinishScene {
public:
    virtual ~PayFinishScene() = default;
    virtual void PayFinish(const std::string& text) = 0;
};

class PaymentMgr : public Singleton<PaymentMgr>, public Notifier, public Observer {
public:
    ~PaymentMgr() override;
    bool init() override;

    // The scene keeps ownership; it must clear itself (nullptr) when it goes away. A scene that
    // registers receives the results that waited for one.
    void SetPayFinishScene(PaymentMgrPayFinishMode mode, PayFinishScene* scene);
    PayFinishScene* GetPayFinishScene() const { return nowScene_; }
    PaymentMgrPayFinishMode GetPayFinishMode() const { return mode_; }

    void internalPay(PayMode mode, int itemId, int amount);
    void StartPay(PayMode mode, int amount, int itemId, const std::string& itemName, const std::string& payId,
                  int price);
    // A purchase result from the activity. Returns true when it answered an open purchase (it then
    // reaches the scene now, or the next one that registers).
    bool PayFinish(const std::string& text);
    // The purchases sent and not yet credited (they live in the player record).
    using Purchase = UserDataMgr::OpenPurchase;
    const std::vector<Purchase>& GetOutstanding() const;
    // The activity's messages: event 0 is a purchase result.
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override;

    // The coin pack's display name: the string table's text with its one integer filled in.
    static std::string FormatCoinName(const std::string& format, int coins);
    // Names are cut to what a 200-byte buffer holds.
    static constexpr size_t kMaxNameBytes = 199;

private:
    // Credits the paid purchases to the scene, oldest first, while one is registered.
    void deliverPaid();

    PaymentMgrPayFinishMode mode_ = PAYFINISH_NONE;
    PayFinishScene* nowScene_ = nullptr;
    bool delivering_ = false;
};
