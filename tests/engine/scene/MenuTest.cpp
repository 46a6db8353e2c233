/*
 * Drives a Menu with simulated touches and checks which item is selected, which picture it shows
 * and which callbacks run. A touch is queued at the Director and delivered by the next mainLoop,
 * which leads it to the menu in the running scene. An item is selected while the finger is over
 * it, and its callback runs when the finger lifts there. The callbacks append to one string, so
 * tests check both the items and their order.
 */
#include "engine/scene/Menu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {
using Phase = EventTouch::EventCode;

// Two 40 x 20 buttons in a menu at (500, 100): "prev" centred at (421, 100), "next" at (582.5, 100).
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        texture = Texture2D::createWithPixels(40, 20, std::vector<uint8_t>(40 * 20 * 4, 255), false);
        prev = makeItem("prev");
        next = makeItem("next");
        prev->setPosition(-79, 0);
        next->setPosition(82.5f, 0);
        menu = Menu::create({prev.get(), next.get()});
        menu->setPosition(500, 100);
        scene->addChild(menu);
    }
    // The fixture gives up its references to the nodes first, then destroys the Director that runs
    // the scene.
    void TearDown() override {
        menu.reset();
        prev.reset();
        next.reset();
        scene.reset();
        Director::destroyInstance();
    }
    // Makes an item whose three pictures share one texture but are separate sprites, since a
    // sprite that is already in use is refused. The callback logs the name and the sender.
    RefPtr<MenuItemSprite> makeItem(const std::string& name) {
        auto item = MenuItemSprite::create(Sprite::createWithTexture(texture), Sprite::createWithTexture(texture),
                                           Sprite::createWithTexture(texture), [this, name](Ref* sender) {
                                               pressed += name + ",";
                                               lastSender = sender;
                                           });
        return item;
    }
    // Runs one loop step after queueing, so the touch has taken effect when this returns. Phases
    // use the same id, 1, and so belong to one finger.
    void touch(Phase phase, float x, float y) {
        Director::getInstance()->queueTouch(phase, 1, x, y);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    void tap(float x, float y) {
        touch(Phase::BEGAN, x, y);
        touch(Phase::ENDED, x, y);
    }

    RefPtr<Scene> scene;
    RefPtr<Texture2D> texture;
    RefPtr<MenuItemSprite> prev, next;
    RefPtr<Menu> menu;
    std::string pressed;
    Ref* lastSender = nullptr;
};
}  // namespace

TEST_F(MenuTest, TapOnAnItemCallsItsCallbackWithItself) {
    tap(421, 100);
    EXPECT_EQ(pressed, "prev,");
    EXPECT_EQ(lastSender, prev.get());
    // "next" covers x 562.5 to 602.5 and y 90 to 110, so this point lies just inside its upper
    // right corner.
    tap(600, 108);
    EXPECT_EQ(pressed, "prev,next,");
    EXPECT_EQ(lastSender, next.get());
}

TEST_F(MenuTest, TouchOutsideTheItemsDoesNothing) {
    tap(500, 100);  // between the buttons
    // The upper edge is at 100 + 10 = 110, one unit below this touch.
    tap(421, 111);  // just above prev
    EXPECT_EQ(pressed, "");
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndShowsTheSelectedPicture) {
    touch(Phase::BEGAN, 421, 100);
    EXPECT_EQ(menu->getSelectedItem(), prev.get());
    EXPECT_TRUE(prev->isSelected());
    EXPECT_TRUE(prev->getSelectedImage()->isVisible());
    EXPECT_FALSE(prev->getNormalImage()->isVisible());
    touch(Phase::MOVED, 580, 100);
    EXPECT_FALSE(prev->isSelected());
    EXPECT_TRUE(prev->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getSelectedItem(), next.get());
    touch(Phase::MOVED, 500, 300);  // off every item
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    // Lifting the finger away from the items is how a press is called off: no callback runs.
    touch(Phase::ENDED, 500, 300);
    EXPECT_EQ(pressed, "");
}

TEST_F(MenuTest, SlidingOntoAnotherItemActivatesThatOne) {
    touch(Phase::BEGAN, 421, 100);
    touch(Phase::MOVED, 582, 100);
    touch(Phase::ENDED, 582, 100);
    EXPECT_EQ(pressed, "next,");
}

TEST_F(MenuTest, DisabledItemsAndMenusIgnoreTouches) {
    prev->setEnabled(false);
    EXPECT_TRUE(prev->getDisabledImage()->isVisible());
    EXPECT_FALSE(prev->getNormalImage()->isVisible());
    tap(421, 100);
    EXPECT_EQ(pressed, "");
    prev->setEnabled(true);
    // The item is enabled again here, so only the menu's own switch can hold the touch back.
    menu->setEnabled(false);
    tap(421, 100);
    tap(582, 100);
    EXPECT_EQ(pressed, "");
    menu->setEnabled(true);
    tap(421, 100);
    EXPECT_EQ(pressed, "prev,");
}

TEST_F(MenuTest, HiddenMenusAndItemsIgnoreTouches) {
    // First a hidden item in a visible menu, then a visible item in a hidden menu.
    next->setVisible(false);
    tap(582, 100);
    menu->setVisible(false);
    tap(421, 100);
    EXPECT_EQ(pressed, "");
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // The menu leaves the scene while it is still handling the touch. The fixture's reference
    // keeps it alive, so its parent can be checked afterwards.
    next->setCallback([this](Ref*) {
        pressed += "gone,";
        menu->removeFromParent();
    });
    tap(582, 100);
    EXPECT_EQ(pressed, "gone,");
    EXPECT_EQ(menu->getParent(), nullptr);
    tap(582, 100);
    EXPECT_EQ(pressed, "gone,");
}

TEST_F(MenuTest, ItemsAreTintedThroughTheirPictures) {
    prev->setColor(Color3B(128, 128, 128));
    // The colour is set on the item, but the picture is what gets drawn, so its displayed colour
    // has to follow.
    EXPECT_EQ(prev->getNormalImage()->getDisplayedColor(), Color3B(128, 128, 128));
    prev->setColor(Color3B::WHITE);
    EXPECT_EQ(prev->getNormalImage()->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(MenuTest, ScaledItemsAreHitOverTheirScaledArea) {
    next->setScale(2);  // 80 x 40 around (582.5, 100)
    // Inside the scaled area, which reaches to (622.5, 120), but outside the unscaled one, which
    // ends at (602.5, 110).
    tap(620, 118);
    EXPECT_EQ(pressed, "next,");
}

TEST_F(MenuTest, AMenuPutBackAfterCleanupListensAgain) {
    // Cleanup takes away the menu's touch listening, so entering the scene again has to set it up
    // anew.
    menu->removeFromParentAndCleanup(true);
    scene->addChild(menu);
    tap(421, 100);
    EXPECT_EQ(pressed, "prev,");
}

TEST_F(MenuTest, ItemsNeedANormalPicture) {
    LogCapture capture;
    EXPECT_FALSE(MenuItemSprite::create(nullptr, nullptr, nullptr));
    EXPECT_TRUE(capture.contains("normal picture"));
    // This picture already belongs to "prev", and a node can have only one parent, so the new item
    // is refused.
    EXPECT_FALSE(MenuItemSprite::create(prev->getNormalImage(), nullptr, nullptr));  // already in use
}
