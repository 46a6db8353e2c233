#pragma once
// The gift dialogs: the VIP gift, the best gift and the single-item offer, built from their layout files.
// They only report their buttons on the notifier "GiftLayer" (empty texts): 1 VIP "GetBtn", 2 VIP
// "CloseBtn", 3 best "GetBtn", 4 best "CloseBtn", 5 item "GetBtn", 6 item "CloseBtn". A button counts only
// while its dialog is shown.
#include <string>

#include "base/Notifier.h"
#include "engine/scene/LayerColor.h"

class GiftLayer : public eng::LayerColor, public Notifier {
public:
    // `level` only picks the coin text of the VIP gift.
    static eng::RefPtr<GiftLayer> create(int level);

    // Items whose price the VIP and best gifts' buttons show.
    static constexpr int kVIPGiftItem = 18;
    static constexpr int kBestGiftItem = 16;
    void ShowVIPGift();
    void HideVIPGift();
    void ShowBestGift();
    void HideBestGift();
    // Items 3, 5 and 7 (the weapons sold singly) set the offered item and its card; any item shows the
    // dialog.
    void ShowItemDialog(int itemId);
    void HideItemDialog();
    void ChgVIPGiftGoldNumber(const std::string& text);
    // "1250000" -> "1,250,000".
    static std::string NumberStringAddPoint(const std::string& text);

    int getshowingItemID() const { return showingItemID; }
    void setshowingItemID(int id) { showingItemID = id; }

    eng::Node* getVIPDialog() const { return vipRoot_; }
    eng::Node* getBestDialog() const { return bestRoot_; }
    eng::Node* getItemDialog() const { return itemRoot_; }
    eng::Node* getButton(int event) const;
    eng::Node* getVIPGoldLabel() const { return vipGoldLabel_; }
    eng::Node* getItemPicture() const { return itemPicture_; }
    // The best gift's price picture ("PriceSprite").
    eng::Node* getPriceSprite() const { return priceSprite_; }

    static constexpr const char* kBestGiftFile = "BestGiftDialog/BestGiftDialog.json";
    static constexpr const char* kVIPGiftFile = "NewUi_vip/VIPDialog.json";
    static constexpr const char* kItemFile = "Item/Item.json";

protected:
    GiftLayer() = default;
    bool initWithLevel(int level);

private:
    eng::Node* loadDialog(const char* file);

    int showingItemID = 0;
    // Owned by the scene graph.
    eng::Node* vipRoot_ = nullptr;
    eng::Node* bestRoot_ = nullptr;
    eng::Node* itemRoot_ = nullptr;
    eng::Node* buttons_[6] = {};  // by event number - 1
    eng::Node* vipGoldLabel_ = nullptr;
    eng::Node* itemPicture_ = nullptr;
    eng::Node* priceSprite_ = nullptr;
};
