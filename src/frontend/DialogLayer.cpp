/*
 * Puts the quit confirmation over a dimmed screen and turns a touch on one of its buttons into a
 * numbered notification; what a button leads to is left to the observers. The button and label
 * nodes are looked up by name once, while the layer is built, and one that was not found stays
 * null and is skipped later. Showing and closing only switch visibility, so the same layer can be
 * opened again and again. The coin text may change at any time and is fitted anew between the coin
 * and the buy button.
 */
#include "frontend/DialogLayer.h"

#include "base/TouchHit.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "frontend/PriceTag.h"
#include "frontend/UiLayoutExporter.h"

std::string DialogLayer::VipGoldText(int level) { return level < 20 ? "x125,000" : "x1,250,000"; }

eng::RefPtr<DialogLayer> DialogLayer::create(int level) {
    eng::RefPtr<DialogLayer> layer(new DialogLayer());
    if (!layer->initWithLevel(level)) return nullptr;
    return layer;
}

bool DialogLayer::initWithLevel(int level) {
    eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 100), size.width, size.height)) return false;
    setName("DialogLayer");
    // Stays hidden until ShowLeaveDailog; the touch listener ignores a hidden layer.
    setVisible(false);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui1.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui2.plist");

    UiLayoutExporter loader;
    eng::RefPtr<eng::Node> root = loader.CreateMyLayout(kLayoutFile, true);
    if (!root) {
        // An empty dialog still shows the dim and answers the Back key's way out through its owner.
        eng::log("DialogLayer: %s is missing; the leave dialog has no buttons", kLayoutFile);
        root = eng::Node::create();
    }
    // From here on root_ must not be null: showing, the shown test and the touch handler use it
    // unchecked.
    root_ = root.get();
    addChild(root_);
    getBtn_ = UiLayoutExporter::GetNodeByName(root_, "GetBtn");
    yesBtn_ = UiLayoutExporter::GetNodeByName(root_, "YesBtn");
    noBtn_ = UiLayoutExporter::GetNodeByName(root_, "NoBtn");
    closeBtn_ = UiLayoutExporter::GetNodeByName(root_, "CloseBtn");
    goldLabel_ = UiLayoutExporter::GetNodeByName(root_, "BitmapLabel_20_1");
    // "Get it!" buys today's gift: its price stands under it.
    PriceTag::Attach(getBtn_, kGiftItem, PriceTag::Place::Below);
    // Has to follow the lookups above, because the fitting reads goldLabel_, getBtn_ and root_.
    ChgLeaveDialogGoldNumber(VipGoldText(level));

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (!isVisible()) return false;
        // Stopped before any button is tested, so a touch on the bare dim does not reach the
        // listeners behind either.
        event->stopPropagation();
        if (!root_->isVisible()) return false;
        const std::pair<eng::Node*, uint32_t> buttons[] = {
            {getBtn_, 4}, {yesBtn_, 1}, {noBtn_, 2}, {closeBtn_, 3}};
        // The first hit wins, so one touch sends one notification at most.
        for (const auto& [button, id] : buttons) {
            if (button && TouchHit::Hits(button, touch)) {
                Notify(id, "");
                break;
            }
        }
        return false;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

void DialogLayer::ShowLeaveDailog() {
    setVisible(true);
    root_->setVisible(true);
}

void DialogLayer::CloseLeaveDialog() { setVisible(false); }

void DialogLayer::CloseDialog() { setVisible(false); }

bool DialogLayer::IsLeaveDialogShown() const { return isVisible() && root_->isVisible(); }

void DialogLayer::SetLeaveDialogGiftGetBtnState(bool on) {
    if (getBtn_) getBtn_->setColor(on ? eng::Color3B(255, 255, 255) : eng::Color3B(100, 100, 100));
}

void DialogLayer::ChgLeaveDialogGoldNumber(const std::string& text) {
    auto* label = dynamic_cast<eng::LabelBMFont*>(goldLabel_);
    if (!label) return;
    label->setString(text);
    // The count stands between the coins and "Get it!": a longer one (the gift from level 20) shrinks into
    // that room instead of running under the button.
    eng::Node* coin = UiLayoutExporter::GetNodeByName(root_, "coin");
    // Bounding boxes are in the parent's coordinates and can be compared only among siblings;
    // otherwise the text is set but not fitted.
    if (!coin || !getBtn_ || coin->getParent() != label->getParent() || getBtn_->getParent() != label->getParent())
        return;
    constexpr float kGap = 8;
    const float left = coin->getBoundingBox().getMaxX() + kGap;
    const float right = getBtn_->getBoundingBox().getMinX() - kGap;
    const float width = label->getContentSize().width;
    // Kept before the first move, or a short text would later return to the centre used for a
    // shrunken one.
    if (!labelHome_) labelHome_ = label->getPositionX();
    if (width <= right - left || width <= 0) {
        label->setScale(1);
        label->setPositionX(*labelHome_);
        return;
    }
    // With the coin ending at 200 and the button starting at 340, the room runs from 208 to 332: a
    // text 155 wide gets scale 0.8 and is centred at 270.
    label->setScale((right - left) / width);
    label->setPositionX((left + right) / 2);
}
