#pragma once
// The item catalogue's rows, an item in stock and a drop in flight.
#include <string>
#include <utility>

enum eCATEGORYITEM {
    CATEGORY_NONE = 0,   // used by no row
    CATEGORY_COINS = 1,  // coin packs; never stocked
    CATEGORY_THUNDER_CHAIN = 2,
    CATEGORY_LIGHT_SWORD = 3,
    CATEGORY_TORPEDO = 4,
    CATEGORY_GIFT_PACK = 5,  // never stocked
};

class CommonItemInfo {
public:
    CommonItemInfo(int id, int stockFlag, std::string name, std::string description, std::string sprite,
                   eCATEGORYITEM category, int bulletType)
        : id(id),
          stockFlag(stockFlag),
          name(std::move(name)),
          description(std::move(description)),
          sprite(std::move(sprite)),
          category(category),
          bulletType(bulletType) {}
    virtual ~CommonItemInfo() = default;

    int id;
    int stockFlag;  // 0: taken out for use at once when obtained; non-zero: stays in stock
    std::string name;
    std::string description;
    std::string sprite;  // frame name of the item's card
    eCATEGORYITEM category;
    int bulletType;  // bullet id the item fires; 0 for coin rows
};

class MoneyItem : public CommonItemInfo {
public:
    MoneyItem(int id, int stockFlag, std::string name, std::string description, std::string sprite, int value,
              int bonus)
        : CommonItemInfo(id, stockFlag, std::move(name), std::move(description), std::move(sprite), CATEGORY_COINS,
                         0),
          value(value),
          bonus(bonus) {}
    int value;  // base coin amount
    int bonus;  // extra coins the shop advertises
};

class BulletItem : public CommonItemInfo {
public:
    using CommonItemInfo::CommonItemInfo;
};

struct OwnItem {
    int itemid = 0;
    int bet = 0;    // the bet at which it was obtained
    int value = 0;  // its coin value
};

struct DropItem {
    int kind = 0;  // 1 thunder chain, 2 light sword, 3 torpedo (= category - 1, the HUD button)
    int itemid = 0;
    int bet = 0;
    int value = 0;
};
