#pragma once
// The location select scene: the first scene of the game and the one play returns to. It hosts the main
// layer, the sign-in panel, the gift dialogs, the coin counter and the leave dialog, and does the work for
// their events, for the Back key and for purchase results that arrive while it runs.
#include <array>
#include <string>

#include "base/Observer.h"
#include "engine/scene/Scene.h"
#include "shop/PaymentMgr.h"

namespace eng {
class Sprite;
}
class DialogLayer;
class GiftLayer;
class GoldCounterLayer;
class LoginMainLayer;
class PanelLayer;
class SignInLayer;

class LoginScene : public eng::Scene, public Observer, public PayFinishScene {
public:
    static eng::RefPtr<LoginScene> create();
    ~LoginScene() override;

    // The card of index 0..2 flies up for item type 6, 8 or another.
    void ItemCardAction(int index, int type);
    // The bet stored with items given here: 10 below level 10, 25 below 20, 100 above 29, else 50.
    static int GetCalBet(int level);
    int GetCalBet() const;
    void CheckDailySignReward(int day);
    void PayFinish(const std::string& text) override;
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override;

    // Shows the sign-in panel when the next day can be claimed.
    void OfferSignIn();

    LoginMainLayer* getMainLayer() const { return mainLayer_; }
    SignInLayer* getSignInLayer() const { return signInLayer_; }
    GiftLayer* getGiftLayer() const { return giftLayer_; }
    DialogLayer* getDialogLayer() const { return dialogLayer_; }
    PanelLayer* getPanelLayer() const { return panelLayer_; }
    GoldCounterLayer* getGoldCounterLayer() const { return goldCounter_; }
    eng::Sprite* getCard(int index) const { return index >= 0 && index < 3 ? cards_[index] : nullptr; }
    bool isSignInOffered() const { return signInOffered_; }

    // Coins of the VIP gift for a level (125000 below 20, else 1250000).
    static int VipGiftCoins(int level) { return level < 20 ? 125000 : 1250000; }

protected:
    LoginScene() = default;
    bool init() override;

private:
    // Owned by the scene graph.
    LoginMainLayer* mainLayer_ = nullptr;
    SignInLayer* signInLayer_ = nullptr;
    GiftLayer* giftLayer_ = nullptr;
    PanelLayer* panelLayer_ = nullptr;
    GoldCounterLayer* goldCounter_ = nullptr;
    DialogLayer* dialogLayer_ = nullptr;
    std::array<eng::Sprite*, 3> cards_{};
    bool signInOffered_ = false;
};
