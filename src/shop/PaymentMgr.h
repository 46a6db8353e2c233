#pragma once
// Purchases: turns a request into the purchase message for the activity and hands each paid result to
// the running scene. Only a result that answers a purchase this run started and that is still open is
// handed on; a repeated or unasked result grants nothing.
#include <list>
#include <string>

#include "app/Notifier.h"
#include "app/Singleton.h"

enum PayMode { PAYMODE_COINS = 1, PAYMODE_ITEMS = 2 };

enum PaymentMgrPayFinishMode { PAYFINISH_NONE = 0, PAYFINISH_LOGIN = 1, PAYFINISH_GAME = 2 };

// A scene that applies purchase results (the location select scene and the fishing scene).
class PayFinishScene {
public:
    virtual ~PayFinishScene() = default;
    virtual void PayFinish(const std::string& text) = 0;
};

class PaymentMgr : public Singleton<PaymentMgr>, public Notifier {
public:
    bool init() override;

    // The scene keeps ownership; it must clear itself (nullptr) when it goes away.
    void SetPayFinishScene(PaymentMgrPayFinishMode mode, PayFinishScene* scene);
    PayFinishScene* GetPayFinishScene() const { return nowScene_; }
    PaymentMgrPayFinishMode GetPayFinishMode() const { return mode_; }

    void internalPay(PayMode mode, int itemId, int amount);
    void StartPay(PayMode mode, int amount, int itemId, const std::string& itemName, const std::string& payId,
                  int price);
    // A purchase result from the activity. Returns true when it answered an open purchase and reached a scene.
    bool PayFinish(const std::string& text);

    // The coin pack's display name: the string table's text with its one integer filled in.
    static std::string FormatCoinName(const std::string& format, int coins);
    // Names are cut to what a 200-byte buffer holds.
    static constexpr size_t kMaxNameBytes = 199;

    struct Purchase {
        int payMode, itemId, amount, price;
    };
    const std::list<Purchase>& GetOutstanding() const { return outstanding_; }

private:
    PaymentMgrPayFinishMode mode_ = PAYFINISH_NONE;
    PayFinishScene* nowScene_ = nullptr;
    std::list<Purchase> outstanding_;
};
