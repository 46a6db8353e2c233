#pragma once
// The fishing scene's announcements: the level-up animation with its coin reward, the unlock animation
// that shows what the level brings, the change-location dialog and the (always hidden) gift offer.
// Events of the notifier "TipsLayer" (text empty): 1 the announcement ended, 2 the change-location
// dialog's go button, 3 and 4 the gift offer's buy and close buttons.
#include <functional>
#include <string>

#include "base/Notifier.h"
#include "data/LocationData.h"
#include "engine/armature/Armature.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

class TipsLayer : public eng::LayerColor, public Notifier {
public:
    static constexpr const char* LEVELUP_LISTENER_KEY = "dbe_tip_ani01";
    static constexpr const char* UNLOCK_LISTENER_KEY = "dbe_tip_ani02";
    static constexpr uint8_t NORMAL_OPACITY = 100;
    static constexpr uint8_t DIALOG_OPACITY = 200;

    // How the layer reaches the cannon's touch layer: whether shooting is disabled, and switching it.
    struct ShootSwitch {
        std::function<bool()> getDisableShoot;
        std::function<void(bool)> setDisableShoot;
    };

    static eng::RefPtr<TipsLayer> create();
    ~TipsLayer() override;

    void SetShootSwitch(ShootSwitch shootSwitch) { shootSwitch_ = std::move(shootSwitch); }

    void ShowTips(const TipsData& tips);
    // path: the picture shown in the dialog's preview (a location's background).
    void ShowChgBG_Dialog(const std::string& backgroundPath);
    void HideChgBG_Dialog();
    bool IsChgBGDialogVisable() const;
    // "x125,000" below level 20, "x1,250,000" from level 20.
    void SetGiftGoldNumber(int level);
    // The gift offer stays hidden: these do nothing.
    void ShowGiftPay_Dialog() {}
    void HideGiftPay_Dialog() {}
    void Close();
    void HideLayer();
    // "1200" -> "1,200"; strings of up to three characters stay as they are.
    static std::string NumberStringAddPoint(const std::string& digits);

    // The unlock animation's completion: ends the announcement.
    void onAniEnd(eng::Armature* armature, eng::MovementEventType type, const std::string& animationName);

    const TipsData& getShowingTips() const { return tips_; }
    bool isShootBlocked() const { return shootBlocked_; }
    eng::Armature* getLevelUpArmature() const { return levelUp_.get(); }
    eng::Armature* getUnlockArmature() const { return unlock_.get(); }
    eng::LabelBMFont* getRewardLabel() const { return rewardLabel_.get(); }
    eng::Sprite* getUnlockPicture() const { return unlockPicture_.get(); }
    eng::Sprite* getCannonPlate() const { return cannonPlate_.get(); }
    eng::Node* getChgBGDialog() const { return dialog_.get(); }
    eng::Sprite* getBackgroundPreview() const { return preview_.get(); }
    eng::Node* getGoButton() const { return goButton_.get(); }
    eng::Node* getGiftOffer() const { return giftOffer_.get(); }
    eng::Node* getGiftBuyButton() const { return giftBuy_.get(); }
    eng::Node* getGiftCloseButton() const { return giftClose_.get(); }
    eng::LabelBMFont* getGiftGoldLabel() const { return giftGold_.get(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

private:
    TipsLayer() = default;
    bool initLayer();
    void buildAnimations();
    void buildChgBGDialog();
    void buildGiftOffer();
    void listenToAnimations();
    void onLevelUpFrameEvent();
    // The picture that tells what the record unlocks; empty for none. Shows the cannon plate for a cannon.
    std::string choosePicture(const TipsData& tips);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    static bool hits(eng::Node* button, eng::Touch* touch);

    ShootSwitch shootSwitch_;
    TipsData tips_;
    bool shootBlocked_ = false;
    eng::RefPtr<eng::Armature> levelUp_;
    eng::RefPtr<eng::Armature> unlock_;
    eng::RefPtr<eng::LabelBMFont> rewardLabel_;
    eng::RefPtr<eng::Sprite> unlockPicture_;
    eng::RefPtr<eng::Sprite> cannonPlate_;
    eng::RefPtr<eng::Scale9Sprite> dialog_;
    eng::RefPtr<eng::Sprite> preview_;
    eng::RefPtr<eng::Scale9Sprite> previewFrame_;
    eng::RefPtr<eng::Sprite> goButton_;
    eng::RefPtr<eng::Node> giftOffer_;
    eng::RefPtr<eng::Scale9Sprite> giftPanel_;
    eng::RefPtr<eng::Sprite> giftBuy_;
    eng::RefPtr<eng::Sprite> giftClose_;
    eng::RefPtr<eng::LabelBMFont> giftGold_;
};
