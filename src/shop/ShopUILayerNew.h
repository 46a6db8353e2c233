#pragma once
// The shop panel: three coin packs in a list and a featured pack, with the coins, bonus and price for the
// player's level and the running channel. Any scene can host it; it reports on the notifier
// "ShopUILayerNew": 0 closed, 1 with "1".."3" (a list row) or "4" (the featured pack). The host buys
// items 9, 10, 11 and 12 for them in pay mode 1.
#include <array>
#include <string>

#include "base/ClosablePanel.h"
#include "base/Notifier.h"
#include "engine/scene/LayerColor.h"

namespace eng {
class LabelBMFont;
class Sprite;
}  // namespace eng

class ShopUILayerNew : public eng::LayerColor, public Notifier, public ClosablePanel {
public:
    static eng::RefPtr<ShopUILayerNew> create();

    void Show() { setVisible(true); }
    // Hides the shop and raises event 0.
    void Close();
    // The Back key closes the shop as its close button does.
    void ClosePanel() override { Close(); }
    const char* PanelName() const override { return "ShopUILayerNew"; }
    // Recomputes every label for the level.
    void ResetShopItem(int level);
    void ShowPayGiftTips();
    void HidePayGiftTips();
    // "4000" -> "4,000".
    static std::string NumberStringAddPoint(const std::string& text);

    // Row 1..3, or 4 for the featured pack.
    eng::Node* getPack(int row) const { return row >= 1 && row <= 4 ? packs_[row - 1] : nullptr; }
    eng::LabelBMFont* getCoinLabel(int row) const { return row >= 1 && row <= 4 ? coins_[row - 1] : nullptr; }
    eng::LabelBMFont* getBonusLabel(int row) const { return row >= 1 && row <= 4 ? bonus_[row - 1] : nullptr; }
    eng::Node* getBonusTag(int row) const { return row >= 1 && row <= 4 ? bonusTags_[row - 1] : nullptr; }
    eng::LabelBMFont* getPriceLabel(int row) const { return row >= 1 && row <= 4 ? prices_[row - 1] : nullptr; }
    eng::Node* getCloseButton() const { return close_; }
    eng::Node* getPanel() const { return panel_; }
    eng::Node* getPhone() const { return phone_; }
    bool isPayGiftTipsShown() const;

    // The items the rows sell, row 1 first.
    static constexpr int kPackItems[4] = {9, 10, 11, 12};

protected:
    ShopUILayerNew() = default;
    bool init() override;

private:
    // Owned by the scene graph.
    eng::Node* panel_ = nullptr;
    eng::Node* close_ = nullptr;
    eng::Node* phone_ = nullptr;
    std::array<eng::Node*, 4> packs_{};
    std::array<eng::LabelBMFont*, 4> coins_{};
    std::array<eng::LabelBMFont*, 4> bonus_{};
    std::array<eng::Node*, 4> bonusTags_{};
    std::array<eng::LabelBMFont*, 4> prices_{};
    std::array<eng::Node*, 5> giftTips_{};  // three skill icons, the text and the strip
};
