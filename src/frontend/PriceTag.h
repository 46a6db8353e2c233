#pragma once
// The price under a button that buys, from the purchase table of the running channel: "$19", or "Free"
// where the table asks nothing for the product.
#include <string>

#include "engine/base/Ref.h"

namespace eng {
class LabelTTF;
class Node;
}  // namespace eng

class PriceTag {
public:
    // The text for item `itemId` of the item purchases (the gifts and weapon packs).
    static std::string Text(int itemId);
    enum class Place { Right, Below };
    // Hangs a price label beside or under `button` (a child of it, named "price") and returns it; null
    // without a button.
    static eng::LabelTTF* Attach(eng::Node* button, int itemId, Place place = Place::Right);
    // Sets the label of a button that has one.
    static void Update(eng::Node* button, int itemId);
};
