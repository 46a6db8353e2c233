/*
 * Collects dialog names by walking the tree depth first from the given root. A hidden node ends
 * its branch, and so does a recognised dialog, whose children are never searched.
 */
#include "frontend/VisibleDialogs.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/ProgressBar.h"

namespace {

void walk(eng::Node* node, std::vector<std::string>& out) {
    if (!node->isVisible()) return;
    if (auto* gifts = dynamic_cast<GiftLayer*>(node)) {
        if (gifts->getVIPDialog()->isVisible()) out.push_back("VIPGift");
        if (gifts->getBestDialog()->isVisible()) out.push_back("BestGift");
        if (gifts->getItemDialog()->isVisible()) out.push_back("ItemDialog");
        return;
    }
    if (auto* leave = dynamic_cast<DialogLayer*>(node)) {
        if (leave->IsLeaveDialogShown()) out.push_back("LeaveDialog");
        return;
    }
    // These strings must equal the node names the panels set for themselves, or a shown panel goes
    // unreported.
    const std::string& name = node->getName();
    if (name == "SignInLayer" || name == "SettingLayer" || name == "ShopUILayerNew") {
        out.push_back(name);
        return;
    }
    // hasInstance is asked first, so getInstance is reached only when a progress bar already
    // exists.
    if (ProgressBar::hasInstance() && node == ProgressBar::getInstance()->getOverlay()) {
        out.push_back("ProgressBar");
        return;
    }
    for (const auto& child : node->getChildren()) walk(child.get(), out);
}

}  // namespace

std::vector<std::string> VisibleDialogs::List(eng::Node* root) {
    std::vector<std::string> out;
    if (root) walk(root, out);
    return out;
}
