#pragma once
// Buttons of a Menu. An item is a node whose content box is its touch area; the Menu selects it while a
// finger is on it and activates it when the finger lifts there.
#include <functional>

#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    // Called with the item as sender.
    using Callback = std::function<void(Ref*)>;

    static RefPtr<MenuItem> create(Callback callback = nullptr);
    // Anchor in the middle; colour and opacity pass on to the item's pictures.
    bool init() override;

    // Runs the callback when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // A disabled item cannot be selected or activated.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // The touch area in the parent's space (the bounding box).
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;

    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn by pictures for its normal, selected and disabled looks. Missing selected or disabled
// pictures leave the normal one showing. The pictures become children placed at the item's origin; the
// item takes the normal picture's size.
class MenuItemSprite : public MenuItem {
public:
    // Null (and a log line) without a normal picture or when it already has a parent. The item keeps the
    // pictures.
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Callback callback);
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled, Callback callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    // Replaces a picture (null removes a selected or disabled one; a null normal picture is refused).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

protected:
    MenuItemSprite() = default;
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;  // children of the item
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace eng
