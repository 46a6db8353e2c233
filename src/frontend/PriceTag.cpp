/*
 * Looks up an item's price and shows it in a label that is a child of the button and is found
 * again by its name, so callers need not store a pointer. Attach adds a new label on each call;
 * Update rewrites the one it finds and does nothing without one.
 */
#include "frontend/PriceTag.h"

#include "engine/scene/LabelTTF.h"
#include "items/ItemMgr.h"
#include "shop/PaymentMgr.h"

std::string PriceTag::Text(int itemId) {
    std::string code;
    // Starting at 0 means that a lookup which writes no price gives "Free".
    int price = 0;
    ItemMgr::GetInstance()->getChannelPay().getPayData(PAYMODE_ITEMS, itemId, code, price);
    return price > 0 ? "$" + std::to_string(price) : std::string("Free");
}

eng::LabelTTF* PriceTag::Attach(eng::Node* button, int itemId, Place place) {
    if (!button) return nullptr;
    eng::RefPtr<eng::LabelTTF> label = eng::LabelTTF::create(Text(itemId), "fonts/Marker Felt.ttf", 30);
    label->setName("price");
    label->setColor(eng::Color3B(190, 255, 150));
    const eng::Size b = button->getContentSize();
    if (place == Place::Right) {
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setPosition(b.width + 12, b.height / 2);
    } else {
        label->setPosition(b.width / 2, -22);
    }
    button->addChild(label.get(), 5);
    return label.get();
}

void PriceTag::Update(eng::Node* button, int itemId) {
    if (!button) return;
    if (auto* label = dynamic_cast<eng::LabelTTF*>(button->getChildByName("price")))
        label->setString(Text(itemId));
}
