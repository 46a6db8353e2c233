/*
 * Checks the coin shop's price rows, bonus tags, touch handling and gift tips against numbers
 * worked out by hand. Make builds a shop on a chosen channel and level and subscribes log_ to it;
 * the tests then read the label text or tap nodes and look at what log_ received. The shop starts
 * hidden, so a test that taps it must call Show first. Amounts depend on level and channel, and
 * ResetShopItem recomputes them on a shop that already exists.
 */
#include <gtest/gtest.h>

#include "engine/input/EventListener.h"
#include "engine/scene/LabelBMFont.h"
#include "frontend/FrontFixture.h"
#include "items/ItemMgr.h"
#include "shop/ShopUILayerNew.h"

namespace {

class ShopUILayerNewTest : public FrontFixture {
protected:
    // The order matters: the channel is set before ItemMgr is first asked for, because ItemMgr
    // reads it then. The local smart pointer ends with this method, so the raw pointer returned
    // relies on the scene holding its child.
    ShopUILayerNew* Make(const std::string& channel, int level) {
        UseChannel(channel);
        ItemMgr::GetInstance();  // reads the channel
        RunPlainScene();
        auto shop = ShopUILayerNew::create();
        scene_->addChild(shop.get());
        shop->ResetShopItem(level);
        log_.RegediterNotifier(shop.get());
        return shop.get();
    }
    struct Row {
        std::string coins, bonus, price;
    };
    static Row Labels(ShopUILayerNew* shop, int row) {
        return {shop->getCoinLabel(row)->getString(), shop->getBonusLabel(row)->getString(),
                shop->getPriceLabel(row)->getString()};
    }
    EventLog log_;
};

// Row 2 splits the pack: the coins label shows (4800 - 800) x 5 = 20,000 and the bonus label 800 x
// 5 = 4,000, together 24,000. Row 1 has no bonus, so its tag and label must both be hidden.
TEST_F(ShopUILayerNewTest, PacksAtLevelFive) {
    ShopUILayerNew* shop = Make("desktop", 5);
    EXPECT_EQ(Labels(shop, 1).coins, "x10,000");
    EXPECT_FALSE(shop->getBonusTag(1)->isVisible());
    EXPECT_FALSE(shop->getBonusLabel(1)->isVisible());
    EXPECT_EQ(Labels(shop, 1).price, "R4");
    EXPECT_EQ(Labels(shop, 2).coins, "x20,000");  // (4800 - 800) x 50 / 10
    EXPECT_EQ(Labels(shop, 2).bonus, "A4,000");
    EXPECT_EQ(Labels(shop, 2).price, "R8");
    EXPECT_EQ(Labels(shop, 3).coins, "x37,500");  // (10500 - 3000) x 5
    EXPECT_EQ(Labels(shop, 3).bonus, "A15,000");
    EXPECT_EQ(Labels(shop, 3).price, "R15");
    EXPECT_EQ(Labels(shop, 4).coins, "x75,000");
    EXPECT_EQ(Labels(shop, 4).bonus, "A75,000");
    EXPECT_EQ(Labels(shop, 4).price, "R60 > R30");
    EXPECT_FALSE(shop->isVisible());
}

// At level 20 the multiplier is 500 instead of 50, so row 2 shows 4000 x 500 / 10 = 200,000. Row 1
// ignores the level.
TEST_F(ShopUILayerNewTest, LevelTwentyIsTenTimesLevelFiveExceptTheSmallPack) {
    ShopUILayerNew* shop = Make("desktop", 20);
    EXPECT_EQ(Labels(shop, 1).coins, "x10,000");
    EXPECT_EQ(Labels(shop, 2).coins, "x200,000");
    EXPECT_EQ(Labels(shop, 2).bonus, "A40,000");
    EXPECT_EQ(Labels(shop, 3).coins, "x375,000");
    EXPECT_EQ(Labels(shop, 4).coins, "x750,000");
    EXPECT_EQ(Labels(shop, 4).bonus, "A750,000");
    shop->ResetShopItem(0);  // multiplier 10
    EXPECT_EQ(Labels(shop, 2).coins, "x4,000");
    EXPECT_EQ(Labels(shop, 2).bonus, "A800") << "three digits carry no comma";
}

// Here row 4 gives 50,000 plus 50,000 instead of the 75,000 plus 75,000 of the desktop channel,
// and its price pair changes with it.
TEST_F(ShopUILayerNewTest, TerminalChannelFeaturedPack) {
    ShopUILayerNew* shop = Make("Q7_Play_Terminal", 5);
    EXPECT_EQ(Labels(shop, 4).coins, "x50,000");
    EXPECT_EQ(Labels(shop, 4).bonus, "A50,000");
    EXPECT_EQ(Labels(shop, 4).price, "R40 > R20");
    EXPECT_EQ(Labels(shop, 3).coins, "x37,500") << "the other packs follow the general rule";
    shop->ResetShopItem(25);
    EXPECT_EQ(Labels(shop, 4).coins, "x500,000");
    EXPECT_EQ(Labels(shop, 4).bonus, "A500,000");
}

TEST_F(ShopUILayerNewTest, TapsReportPacksAndCloseAndStopAtTheShop) {
    ShopUILayerNew* shop = Make("desktop", 5);
    int beneath = 0;
    auto under = eng::EventListenerTouchOneByOne::create();
    // Counts the touches that get past the shop. It returns false so that it never claims one
    // itself.
    under->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++beneath;
        return false;
    };
    scene_->getEventDispatcher()->addEventListenerWithFixedPriority(under.get(), 1);
    TapNode(shop->getPack(2));
    EXPECT_TRUE(log_.entries.empty()) << "a hidden shop hears nothing";
    EXPECT_EQ(beneath, 1);
    shop->Show();
    Frames(1);
    for (int r = 1; r <= 4; ++r) TapNode(shop->getPack(r));
    // This point lies on no pack: it must be stopped by the shop yet add no log entry.
    Tap(3, 3);
    EXPECT_EQ(beneath, 1);
    ASSERT_EQ(log_.entries.size(), 4u);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(log_.entries[r - 1].event, 1u);
        EXPECT_EQ(log_.entries[r - 1].text, std::to_string(r));
    }
    EXPECT_TRUE(shop->isVisible());
    TapNode(shop->getCloseButton());
    EXPECT_FALSE(shop->isVisible());
    ASSERT_EQ(log_.entries.size(), 5u);
    // Event 0 is the close report; event 1 carries the row number as text.
    EXPECT_EQ(log_.entries[4].event, 0u);
}

TEST_F(ShopUILayerNewTest, GiftTipsShowAndHideTogether) {
    ShopUILayerNew* shop = Make("desktop", 5);
    shop->HidePayGiftTips();
    EXPECT_FALSE(shop->isPayGiftTipsShown());
    shop->ShowPayGiftTips();
    EXPECT_TRUE(shop->isPayGiftTipsShown());
}

}  // namespace
