#pragma once
// The dialogs a player sees right now, by name, for automation ("state" of the control channel), and the
// Back key's way of closing the topmost of them.
#include <string>
#include <vector>

namespace eng {
class Node;
}

class VisibleDialogs {
public:
    // Names of the shown dialogs under `root`, in drawing order: "SignInLayer", "SettingLayer",
    // "ShopUILayerNew", "VIPGift", "BestGift", "ItemDialog", "LeaveDialog", "HelpLayer", "PauseLayer",
    // "ProgressBar".
    static std::vector<std::string> List(eng::Node* root);
    // Closes the topmost shown dialog as its close button would (the leave dialog's close, the shop's close,
    // the pause panel's Resume ...); false when none is shown or the topmost cannot be closed (the loading
    // bar).
    static bool CloseTopmost(eng::Node* root);
};
