#pragma once
// "How to play": the controls (pointer, keys, gamepad) and what the cannon, the bet, the locations, the
// skills, the cards and the spotlight do, on a panel in the game's art over a darkened screen. It takes
// every touch while shown. Events of the notifier "HelpLayer" (text empty): 1 closed (its close button or
// the Back key); it leaves its parent then.
#include <string>
#include <vector>

#include "base/ClosablePanel.h"
#include "base/Notifier.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"

class HelpLayer : public eng::LayerColor, public Notifier, public ClosablePanel {
public:
    static constexpr uint32_t EVENT_CLOSED = 1;
    static constexpr int Z_ORDER = 9000;  // above the scenes' own panels

    static eng::RefPtr<HelpLayer> create();
    // Shows the panel over `host` (once: an open one is returned); it removes itself when closed.
    static HelpLayer* Open(eng::Node* host);
    // The phone asks its activity for customer service; the desktop, which has none, opens the panel.
    static void OpenOrAskForService(eng::Node* host);

    void ClosePanel() override;
    const char* PanelName() const override { return "HelpLayer"; }

    // The two columns' texts as shown (tests, the README).
    static const std::string& ControlsText();
    static const std::string& GameText();
    eng::Node* getPanel() const { return panel_; }
    eng::Node* getCloseButton() const { return close_; }
    const std::vector<eng::LabelTTF*>& getColumns() const { return columns_; }

private:
    HelpLayer() = default;
    bool init() override;

    eng::Node* panel_ = nullptr;
    eng::Node* close_ = nullptr;
    std::vector<eng::LabelTTF*> columns_;
};
