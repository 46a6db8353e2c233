#pragma once
// A layer of MenuItems that turns touches into button presses: a touch that begins on an item selects it,
// moving the finger selects the item under it (or none), lifting the finger activates the selected item.
// A menu claims and swallows only touches that begin on an enabled, visible item.
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace eng {

class Menu : public Layer {
public:
    // Placed at the centre of the visible area; items are positioned relative to the menu's origin.
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(const std::vector<MenuItem*>& items);
    bool init() override;

    // A disabled menu ignores touches (and drops the selection it had).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item under the finger now, or null.
    MenuItem* getSelectedItem() const { return selected_.get(); }

    void removeChild(Node* child, bool cleanup = true) override;
    void onEnter() override;
    void onExit() override;

    // The topmost enabled, visible item at `worldPoint`, or null.
    MenuItem* getItemAt(const Vec2& worldPoint) const;

protected:
    Menu() = default;
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    void select(MenuItem* item);
    bool isShownOnScreen() const;

    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<MenuItem> selected_;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace eng
