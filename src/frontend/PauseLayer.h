#pragma once
// The "Paused" panel over a stopped game: a Resume button and a "How to play" button. It takes every touch
// while shown. Events of the notifier "PauseLayer" (text empty): 1 resume (the button or the Back key),
// 2 how to play. The host pauses and resumes the game; the panel only asks.
#include "base/ClosablePanel.h"
#include "base/Notifier.h"
#include "engine/scene/LayerColor.h"

class PauseLayer : public eng::LayerColor, public Notifier, public ClosablePanel {
public:
    static constexpr uint32_t EVENT_RESUME = 1;
    static constexpr uint32_t EVENT_HELP = 2;
    static constexpr int Z_ORDER = 8000;  // above the scene's panels, under the help panel

    static eng::RefPtr<PauseLayer> create();

    void ClosePanel() override;
    const char* PanelName() const override { return "PauseLayer"; }

    eng::Node* getPanel() const { return panel_; }
    eng::Node* getResumeButton() const { return resume_; }
    eng::Node* getHelpButton() const { return help_; }

private:
    PauseLayer() = default;
    bool init() override;

    eng::Node* panel_ = nullptr;
    eng::Node* resume_ = nullptr;
    eng::Node* help_ = nullptr;
};
