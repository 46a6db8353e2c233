/*
 * The whole panel is built once in init and starts hidden; afterwards only label texts and
 * visibility change. The list rows fill slots 0 to 2 of the member arrays and the featured pack
 * slot 3, in the order of kPackItems, so one index ties a pack's node, its labels and its item
 * together. ResetShopItem replaces the placeholder texts and should run before the panel is shown.
 * A touch on a pack or on the close button goes out through Notify, and nothing is bought here.
 */
#include "shop/ShopUILayerNew.h"

#include "base/TextFormat.h"
#include "base/TouchHit.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "items/ChannelPay.h"
#include "items/ItemData.h"
#include "items/ItemMgr.h"

namespace {

// The caller has to add the result to a parent, which then keeps it alive once the returned
// reference is gone.
eng::RefPtr<eng::Scale9Sprite> slice(const char* frame, float w, float h) {
    auto s = eng::Scale9Sprite::createWithSpriteFrameName(frame);
    s->setContentSize(eng::Size(w, h));
    return s;
}

// "backgruond_7.png" with the coin picture centred on it.
eng::RefPtr<eng::Sprite> coinIcon() {
    auto bg = eng::Sprite::createWithSpriteFrameName("backgruond_7.png");
    auto coin = eng::Sprite::createWithSpriteFrameName("moneyHD_005.png");
    coin->setPosition(bg->getContentSize().width / 2, bg->getContentSize().height / 2);
    bg->addChild(coin.get());
    return bg;
}

// The returned pointer does not own the label: it is good only while the parent keeps its child.
eng::LabelBMFont* addLabel(eng::Node* parent, const char* font, const std::string& text, eng::Vec2 anchor,
                           eng::Vec2 position, int z) {
    auto label = eng::LabelBMFont::create(text, font);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label.get(), z);
    return label.get();
}

}  // namespace

eng::RefPtr<ShopUILayerNew> ShopUILayerNew::create() {
    eng::RefPtr<ShopUILayerNew> layer(new ShopUILayerNew());
    // A failed init gives null, so a layer handed out by create has all its nodes in place.
    if (!layer->init()) return nullptr;
    return layer;
}

std::string ShopUILayerNew::NumberStringAddPoint(const std::string& text) { return TextFormat::GroupDigits(text); }

bool ShopUILayerNew::init() {
    eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 100), size.width, size.height)) return false;
    // Its pictures live in the second interface sheet: whatever scene hosts the panel, it loads them.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui1.plist");
    // Both sheets must be loaded before the first slice below, since the nodes look up their
    // frames by name.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui2.plist");
    SetName("ShopUILayerNew");
    setName("ShopUILayerNew");
    // While hidden, the touch handler below ignores everything, so the host's own controls keep
    // working until Show.
    setVisible(false);
    const eng::Vec2 centre(0.5f, 0.5f);

    auto panel = slice("Common_Bg.png", 772, 429);
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel.get());
    panel_ = panel.get();
    // Everything on the panel is placed in its own coordinates from the bottom-left corner. At 772
    // by 429 the title stands at x 386, y 369.
    const eng::Size ps = panel->getContentSize();

    auto title = eng::Sprite::createWithSpriteFrameName("title_stored value.png");
    title->setPosition(ps.width / 2, ps.height - 60);
    panel->addChild(title.get(), 3);
    auto close = eng::Sprite::createWithSpriteFrameName("buttn_3.png");
    close->setPosition(ps.width, ps.height);
    panel->addChild(close.get(), 3);
    close_ = close.get();
    auto phone = eng::Sprite::createWithSpriteFrameName("phone.png");
    // In the panel's free top-left corner: over the featured pack it would sit behind its bonus banner.
    phone->setAnchorPoint(eng::Vec2(0, 1));
    phone->setPosition(70, ps.height - 24);
    phone->setVisible(!ChannelPay::HasRole(ChannelPay::CURRENT_CHANNEL_NAME, kChannelHidesPhone));
    panel->addChild(phone.get(), 3);
    phone_ = phone.get();

    // The featured pack.
    auto featured = slice("backgruond_6.png", 332, 286);
    featured->setAnchorPoint(eng::Vec2(1, 0));
    // The anchor is the bottom-right corner, so the pack covers x 390 to 722 and y 28 to 314. The
    // list rows end at x 386, which leaves a gap of 4.
    featured->setPosition(ps.width - 50, 28);
    panel->addChild(featured.get(), 3);
    const eng::Size fs = featured->getContentSize();
    auto tag = slice("backgruond_4.png", 200, 50);
    tag->setAnchorPoint(eng::Vec2(1, 1));
    tag->setPosition(fs.width + 3, fs.height);
    featured->addChild(tag.get(), 3);
    // Being a child of the banner, the bonus label moves and hides with it.
    bonus_[3] = addLabel(tag.get(), "fonts/number_4_0.fnt", "A0", centre,
                         eng::Vec2(tag->getContentSize().width / 2 + 5, tag->getContentSize().height / 2 + 5), 3);
    coins_[3] = addLabel(featured.get(), "fonts/number_1_0.fnt", "x0", centre, eng::Vec2(220, 210), 3);
    coins_[3]->setScale(1.2f);
    auto icon = coinIcon();
    icon->setAnchorPoint(eng::Vec2(0, 1));
    icon->setPosition(20, fs.height - 20);
    featured->addChild(icon.get(), 3);
    prices_[3] = addLabel(featured.get(), "fonts/number_2_0.fnt", "R0 > R0", centre, eng::Vec2(168, 30), 3);
    auto strike = eng::Sprite::createWithSpriteFrameName("line.png");
    // The line is a child of the price label, placed near its left end, so that it strikes through
    // the first, doubled price and follows the label.
    strike->setPosition(28, 9);
    prices_[3]->addChild(strike.get());
    packs_[3] = featured.get();
    bonusTags_[3] = tag.get();

    // The big pack's skill strip, small enough that it ends above the pack's price.
    const float iconHeight = icon->getContentSize().height;
    const char* skills[3] = {"pause.png", "lock.png", "speed.png"};
    constexpr float kSkillScale = 0.72f;
    float iconBottom = fs.height - 24 - iconHeight;
    for (int i = 0; i < 3; ++i) {
        auto s = eng::Sprite::createWithSpriteFrameName(skills[i]);
        s->setAnchorPoint(eng::Vec2(0, 1));
        s->setScale(kSkillScale);
        // getContentSize does not include the scale, so width and height are multiplied by it
        // here. Icons 50 wide after scaling would stand at x 20, 80 and 140.
        const float w = s->getContentSize().width * kSkillScale;
        s->setPosition(20 + i * (w + 10), fs.height - 24 - iconHeight);
        featured->addChild(s.get(), 3);
        giftTips_[i] = s.get();
        // After the loop this holds the bottom edge of the last icon, and the text and the strip
        // hang from it. Changing the scale therefore moves both.
        iconBottom = fs.height - 24 - iconHeight - s->getContentSize().height * kSkillScale;
    }
    auto tipText = eng::Sprite::createWithSpriteFrameName("text_1.png");
    tipText->setAnchorPoint(eng::Vec2(0, 1));
    tipText->setPosition(20, iconBottom - 2);
    featured->addChild(tipText.get(), 3);
    auto strip = eng::Sprite::createWithSpriteFrameName("backgruond_10.png");
    strip->setAnchorPoint(eng::Vec2(0, 1));
    strip->setPosition(20, iconBottom - 2 - tipText->getContentSize().height);
    featured->addChild(strip.get(), 3);
    // The order matters only for slot 0, which isPayGiftTipsShown reads on behalf of all five.
    giftTips_[3] = tipText.get();
    giftTips_[4] = strip.get();

    // The list.
    // Rows side by side without overlapping; each one's bonus banner inside its own top edge.
    const float rowY[3] = {218, 122, 26};
    for (int r = 0; r < 3; ++r) {
        auto row = slice("Common_Bg_03.png", 332, 96);
        row->setAnchorPoint(eng::Vec2(0, 0));
        row->setPosition(54, rowY[r]);
        panel->addChild(row.get(), 3);
        const eng::Size rs = row->getContentSize();
        auto rowIcon = coinIcon();
        rowIcon->setAnchorPoint(eng::Vec2(0, 0));
        rowIcon->setPosition(10, 6);
        row->addChild(rowIcon.get());
        auto badge = eng::Sprite::createWithSpriteFrameName("backgruond_8.png");
        badge->setAnchorPoint(eng::Vec2(0, 0));
        badge->setPosition(-10, 0);
        row->addChild(badge.get(), 4);
        auto rowTag = slice("backgruond_4.png", 190, 36);
        rowTag->setAnchorPoint(eng::Vec2(1, 1));
        rowTag->setPosition(rs.width - 4, rs.height - 4);
        row->addChild(rowTag.get(), 3);
        bonus_[r] =
            addLabel(rowTag.get(), "fonts/number_4_0.fnt", "A0", centre,
                     eng::Vec2(rowTag->getContentSize().width / 2, rowTag->getContentSize().height / 2 + 5), 3);
        bonus_[r]->setScale(0.9f);
        // The amount leaves the price its room at the row's right end.
        coins_[r] = addLabel(rowIcon.get(), "fonts/number_1_0.fnt", "x0", eng::Vec2(0, 0.5f),
                             eng::Vec2(96, rowIcon->getContentSize().height / 2 - 12), 0);
        coins_[r]->setScale(0.8f);
        // Anchored at its bottom-right corner, a longer price grows to the left and stays inside
        // the row.
        prices_[r] =
            addLabel(row.get(), "fonts/number_2_0.fnt", "R0", eng::Vec2(1, 0), eng::Vec2(rs.width - 10, 6), 0);
        packs_[r] = row.get();
        bonusTags_[r] = rowTag.get();
    }
    // The first row sells item 9, which has no bonus; ResetShopItem leaves its bonus text alone as
    // well.
    bonusTags_[0]->setVisible(false);
    bonus_[0]->setVisible(false);

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // The action happens on touch down, and returning false means no move or end of the touch is
    // followed.
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (!isVisible()) return false;
        // Stopping the event, not the return value, keeps a touch on the open panel from going
        // further, even when it hits no button.
        event->stopPropagation();
        if (TouchHit::Hits(close_, touch)) {
            Close();
            // Leaving here keeps a touch that closes the shop from also reporting a pack.
            return false;
        }
        for (int r = 1; r <= 4; ++r) {
            if (TouchHit::Hits(packs_[r - 1], touch)) {
                // The text carries the row counted from 1, while the arrays count from 0:
                // packs_[3] is reported as "4". The break limits one touch to one pack.
                Notify(1, std::to_string(r));
                break;
            }
        }
        return false;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

void ShopUILayerNew::Close() {
    // The panel is hidden before the event goes out, so a listener already finds it closed.
    setVisible(false);
    Notify(0, "");
}

void ShopUILayerNew::ResetShopItem(int level) {
    // These are the level steps of PaymentMgr::internalPay. If they differ, the panel promises
    // another sum than the purchase carries.
    const int m = level <= 0 ? 10 : (level < 20 ? 50 : 500);
    const bool terminal = ChannelPay::IsTerminalChannel(ChannelPay::CURRENT_CHANNEL_NAME);
    ItemMgr* items = ItemMgr::GetInstance();
    const ChannelPay& pay = items->getChannelPay();
    auto grouped = [](long long n) { return NumberStringAddPoint(std::to_string(n)); };
    for (int r = 0; r < 4; ++r) {
        const int itemId = kPackItems[r];
        std::string code;
        int price = 0;
        pay.getPayData(1, itemId, code, price);
        long long coins = 10000, bonus = 0;
        if (itemId != 9) {
            // A missing row or one of another kind gives null here, and the labels then show 10000
            // coins and no bonus.
            const auto* money = dynamic_cast<const MoneyItem*>(items->getItemInfo(itemId));
            if (money) {
                // The value includes the bonus, so the two labels add up to what is bought. With
                // value 6000, bonus 2000 and level 20 they show 200,000 and 100,000, together 6000
                // * 500 / 10 = 300000. The cast comes before the multiplication so that it runs in
                // 64 bits.
                coins = static_cast<long long>(money->value - money->bonus) * m / 10;
                bonus = static_cast<long long>(money->bonus) * m / 10;
            }
        }
        // The fixed total is split evenly between both labels, so the amount bought is twice this
        // number. Level 0 keeps the computed values.
        if (itemId == 12 && terminal && level >= 1) coins = bonus = level >= 20 ? 500000 : 50000;
        coins_[r]->setString("x" + grouped(coins));
        if (itemId != 9) bonus_[r]->setString("A" + grouped(bonus));
        // The featured pack shows twice its price as the struck-out one: a price of 30 reads "R60
        // > R30".
        if (itemId == 12)
            prices_[r]->setString("R" + std::to_string(2 * price) + " > R" + std::to_string(price));
        else
            prices_[r]->setString("R" + std::to_string(price));
    }
}

void ShopUILayerNew::ShowPayGiftTips() {
    // This needs the nodes made by init, as the slots are not checked for null.
    for (eng::Node* n : giftTips_) n->setVisible(true);
}

void ShopUILayerNew::HidePayGiftTips() {
    for (eng::Node* n : giftTips_) n->setVisible(false);
}

bool ShopUILayerNew::isPayGiftTipsShown() const { return giftTips_[0] && giftTips_[0]->isVisible(); }
