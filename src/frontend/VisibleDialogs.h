#pragma once
// The dialogs a player sees right now, by name, for automation ("state" of the control channel).
#include <string>
#include <vector>

namespace eng {
class Node;
}

class VisibleDialogs {
public:
    // Names of the shown dialogs under `root`, in drawing order: "SignInLayer", "SettingLayer",
    // "ShopUILayerNew", "VIPGift", "BestGift", "ItemDialog", "LeaveDialog", "ProgressBar".
    static std::vector<std::string> List(eng::Node* root);
};
