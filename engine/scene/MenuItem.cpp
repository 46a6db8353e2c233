/*
 * Holds a button's state and callback, and for the sprite version swaps the picture that shows
 * that state. The Menu calls selected(), unselected() and activate(); MenuItemSprite extends the
 * state changes with updateImagesVisibility(), which makes one of up to three child pictures
 * visible. The picture pointers are plain, because the child list owns the nodes.
 */
#include "engine/scene/MenuItem.h"

#include "engine/base/Log.h"

namespace eng {

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    RefPtr<MenuItem> item(new MenuItem());
    if (!item->init()) return nullptr;
    item->callback_ = std::move(callback);
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or the whole scene); keep both alive until it returns.
    RefPtr<MenuItem> keep(this);
    // A copy is run, since the callback may call setCallback() and so replace the function being
    // executed.
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Set directly: unselected() is not called, so an override must not count on it here.
    if (!enabled) selected_ = false;
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) {
        log("MenuItemSprite::create: no normal picture given");
        return nullptr;
    }
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    if (!item->init()) return nullptr;
    item->callback_ = std::move(callback);
    item->setNormalImage(normal);
    if (!item->normal_) return nullptr;  // the picture belonged to another node (logged)
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

// Empties the slot before the new picture is checked, so a refused one leaves no pointer to the
// removed node. One picture cannot fill two slots, as it has a parent after the first.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = nullptr;
    if (!image) return;
    if (image->getParent()) {
        log("MenuItemSprite: the picture already has a parent");
        return;
    }
    addChild(image);
    // With both at (0, 0) the picture's lower left corner meets the item's.
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(0, 0);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        log("MenuItemSprite::setNormalImage: a normal picture is required");
        return;
    }
    replaceImage(normal_, image);
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // A disabled item without a disabled picture shows the normal one, even if a selected picture
    // exists.
    Node* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

}  // namespace eng
