/*
 * Tracks one touch over a set of buttons and activates the one it is lifted from. The listener's
 * callbacks drive it: onTouchBegan() claims the touch and sets tracking_, onTouchMoved() changes
 * the selection through select(), and onTouchEnded() activates what is still selected. Disabling
 * the menu or leaving the scene ends the tracking, so the rest of that touch does nothing.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Runtime.h"
#include "engine/input/EventDispatcher.h"

namespace eng {

RefPtr<Menu> Menu::create() { return create({}); }

RefPtr<Menu> Menu::create(const std::vector<MenuItem*>& items) {
    RefPtr<Menu> menu(new Menu());
    if (!menu->init()) return nullptr;
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    const RuntimeServices& services = Runtime::get();
    Size visible = services.visibleSize();
    Vec2 origin = services.visibleOrigin();
    // With a visible area of 960x640 at origin (0, 0) the menu sits at (480, 320), so an item at
    // (0, 0) is in the middle of the screen.
    setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The callbacks hold a bare this; ~Node removes the listeners registered for this node before
    // it goes.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return true;
}

void Menu::onEnter() {
    // Registered on entering, so a menu that was removed with cleanup listens again when it comes back.
    if (!listener_->isRegistered()) getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    Layer::onEnter();
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        select(nullptr);
        tracking_ = false;
    }
}

void Menu::removeChild(Node* child, bool cleanup) {
    // A removed item must not be activated when the finger lifts.
    if (child && child == selected_.get()) {
        selected_->unselected();
        selected_.reset();
    }
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    select(nullptr);
    tracking_ = false;
    Layer::onExit();
}

bool Menu::isShownOnScreen() const {
    // A hidden ancestor hides the menu without changing its own flag, so the whole chain is
    // checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::getItemAt(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Last drawn is on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(worldPoint);
        if (Rect(Vec2::ZERO, item->getContentSize()).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (selected_) selected_->selected();
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one is tracked.
    if (tracking_ || !enabled_ || !isShownOnScreen()) return false;
    MenuItem* item = getItemAt(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    select(getItemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    // The callback may drop the last reference to the menu or item. The item is unselected before
    // it runs.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selected_;
    select(nullptr);
    if (item && enabled_) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    tracking_ = false;
    select(nullptr);
}

}  // namespace eng
