#pragma once
// The leave dialog: asks the player to confirm quitting and offers the VIP gift once more. Built from
// "quit/quit.json"; it only reports its buttons (notifier with the empty name):
// 1 "YesBtn" (quit confirmed), 2 "NoBtn", 3 "CloseBtn", 4 "GetBtn" (buy the gift).
#include <optional>
#include <string>

#include "base/Notifier.h"
#include "engine/scene/LayerColor.h"

class DialogLayer : public eng::LayerColor, public Notifier {
public:
    // `level` only picks the coin text of the gift.
    static eng::RefPtr<DialogLayer> create(int level);

    void ShowLeaveDailog();
    void CloseLeaveDialog();
    void CloseDialog();
    // White when the gift may be bought, grey when not; the button reports taps either way.
    void SetLeaveDialogGiftGetBtnState(bool on);
    void ChgLeaveDialogGoldNumber(const std::string& text);
    void ShowDialogYesNo() {}
    void ShowDialogOK() {}

    bool IsLeaveDialogShown() const;
    eng::Node* getLayoutRoot() const { return root_; }
    eng::Node* getGetBtn() const { return getBtn_; }
    eng::Node* getYesBtn() const { return yesBtn_; }
    eng::Node* getNoBtn() const { return noBtn_; }
    eng::Node* getCloseBtn() const { return closeBtn_; }
    eng::Node* getGoldLabel() const { return goldLabel_; }

    // The coin text of the VIP gift for a level: "x125,000" below 20, "x1,250,000" from 20.
    // The item "Get it!" buys (the scenes ask the store for it).
    static constexpr int kGiftItem = 21;
    static std::string VipGoldText(int level);

    static constexpr const char* kLayoutFile = "quit/quit.json";

protected:
    DialogLayer() = default;
    bool initWithLevel(int level);

private:
    // Owned by the scene graph.
    eng::Node* root_ = nullptr;
    eng::Node* getBtn_ = nullptr;
    eng::Node* yesBtn_ = nullptr;
    eng::Node* noBtn_ = nullptr;
    eng::Node* closeBtn_ = nullptr;
    eng::Node* goldLabel_ = nullptr;
    std::optional<float> labelHome_;  // the count's place in the layout, for a count that fits
};
