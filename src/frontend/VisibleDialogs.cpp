/*
 * Finds the shown dialogs by walking the scene tree and pairs each with an action that does what
 * its close button does. List() uses only the names, CloseTopmost() only the last entry. Both
 * collect afresh on each call, so nothing is remembered between calls.
 */
#include "frontend/VisibleDialogs.h"

#include <functional>

#include "base/ClosablePanel.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/ProgressBar.h"
#include "frontend/SettingLayer.h"
#include "frontend/SignInLayer.h"

namespace {

// The close actions hold plain pointers to the panels, so a list must be used at once and not kept
// while the tree changes.
struct Shown {
    std::string name;
    std::function<void()> close;  // as the panel's close button does; empty: not closable (the loading bar)
};

// A hidden node ends the walk for its whole branch, so a dialog under a hidden parent is not
// listed. A recognised panel ends it too: its own children are not searched for further dialogs.
void walk(eng::Node* node, std::vector<Shown>& out) {
    if (!node->isVisible()) return;
    if (auto* panel = dynamic_cast<ClosablePanel*>(node)) {
        out.push_back({panel->PanelName(), [panel] { panel->ClosePanel(); }});
        return;
    }
    if (auto* gifts = dynamic_cast<GiftLayer*>(node)) {
        // Each dialog's close button raises its event: 2 VIP, 4 best, 6 item.
        if (gifts->getVIPDialog()->isVisible()) out.push_back({"VIPGift", [gifts] { gifts->Notify(2, ""); }});
        if (gifts->getBestDialog()->isVisible()) out.push_back({"BestGift", [gifts] { gifts->Notify(4, ""); }});
        if (gifts->getItemDialog()->isVisible()) out.push_back({"ItemDialog", [gifts] { gifts->Notify(6, ""); }});
        return;
    }
    if (auto* leave = dynamic_cast<DialogLayer*>(node)) {
        if (leave->IsLeaveDialogShown()) out.push_back({"LeaveDialog", [leave] { leave->Notify(3, ""); }});
        return;
    }
    const std::string& name = node->getName();
    if (auto* signIn = dynamic_cast<SignInLayer*>(node); signIn && name == "SignInLayer") {
        out.push_back({name, [signIn] { signIn->Notify(1, ""); }});
        return;
    }
    if (auto* settings = dynamic_cast<SettingLayer*>(node); settings && name == "SettingLayer") {
        out.push_back({name, [settings] { settings->Notify(2, ""); }});
        return;
    }
    // hasInstance() is asked first so that looking for the bar does not call getInstance() when
    // there is none.
    if (ProgressBar::hasInstance() && node == ProgressBar::getInstance()->getOverlay()) {
        out.push_back({"ProgressBar", nullptr});
        return;
    }
    for (const auto& child : node->getChildren()) walk(child.get(), out);
}

}  // namespace

std::vector<std::string> VisibleDialogs::List(eng::Node* root) {
    std::vector<Shown> shown;
    if (root) walk(root, shown);
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.name);
    return out;
}

bool VisibleDialogs::CloseTopmost(eng::Node* root) {
    std::vector<Shown> shown;
    if (root) walk(root, shown);
    // Only the last entry is considered. A loading bar on top has an empty close action, so the
    // result is false and the dialogs beneath it stay open.
    if (shown.empty() || !shown.back().close) return false;
    shown.back().close();
    return true;
}
