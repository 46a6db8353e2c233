/*
 * Keeps three dialogs under one dimmed layer and reports their buttons by number. All three are
 * built hidden when the layer is created, and a show method then turns on the layer together with
 * one dialog's root. A hide method turns off the layer as well as its own root, so nothing of the
 * layer is left on the screen. One touch listener serves all the dialogs, going through a button
 * array whose index is the event number less one.
 */
#include "frontend/GiftLayer.h"

#include "base/TextFormat.h"
#include "base/TouchHit.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "frontend/DialogLayer.h"
#include "frontend/PriceTag.h"
#include "frontend/UiLayoutExporter.h"

eng::RefPtr<GiftLayer> GiftLayer::create(int level) {
    eng::RefPtr<GiftLayer> layer(new GiftLayer());
    if (!layer->initWithLevel(level)) return nullptr;
    return layer;
}

std::string GiftLayer::NumberStringAddPoint(const std::string& text) { return TextFormat::GroupDigits(text); }

// Returns a pointer that is never null, since a missing layout is replaced by an empty node. The
// layer owns the dialog through addChild, so the raw pointer is good for as long as the dialog
// stays a child.
eng::Node* GiftLayer::loadDialog(const char* file) {
    UiLayoutExporter loader;
    eng::RefPtr<eng::Node> root = loader.CreateMyLayout(file, true);
    if (!root) {
        eng::log("GiftLayer: %s is missing; that dialog has no buttons", file);
        root = eng::Node::create();
    }
    root->setVisible(false);
    addChild(root.get());
    return root.get();
}

bool GiftLayer::initWithLevel(int level) {
    eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 100), size.width, size.height)) return false;
    // Two names are set: SetName gives the one observers know the notifier by, setName the one of
    // the scene node.
    SetName("GiftLayer");
    setName("GiftLayer");
    setVisible(false);
    auto* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("image/common_ui1.plist");
    frames->addSpriteFramesWithFile("image/common_ui2.plist");

    bestRoot_ = loadDialog(kBestGiftFile);
    buttons_[2] = UiLayoutExporter::GetNodeByName(bestRoot_, "GetBtn");
    buttons_[3] = UiLayoutExporter::GetNodeByName(bestRoot_, "CloseBtn");
    priceSprite_ = UiLayoutExporter::GetNodeByName(bestRoot_, "PriceSprite");

    frames->addSpriteFramesWithFile("NewUi_vip/VIP0.plist");
    vipRoot_ = loadDialog(kVIPGiftFile);
    buttons_[0] = UiLayoutExporter::GetNodeByName(vipRoot_, "GetBtn");
    buttons_[1] = UiLayoutExporter::GetNodeByName(vipRoot_, "CloseBtn");
    vipGoldLabel_ = UiLayoutExporter::GetNodeByName(vipRoot_, "BitmapLabel_19_1");
    // The weapon card says how many it gives, as the sign-in's cards do.
    if (eng::Node* card = UiLayoutExporter::GetNodeByName(vipRoot_, "card")) {
        eng::RefPtr<eng::Sprite> count = eng::Sprite::createWithSpriteFrameName("image_7.png");
        count->setName("cardCount");
        // Centred across the card and 20 above its bottom edge; as a child it moves and hides with
        // the card.
        count->setPosition(card->getContentSize().width / 2, 20);
        card->addChild(count.get(), 2);
    }

    itemRoot_ = loadDialog(kItemFile);
    buttons_[4] = UiLayoutExporter::GetNodeByName(itemRoot_, "GetBtn");
    buttons_[5] = UiLayoutExporter::GetNodeByName(itemRoot_, "CloseBtn");
    itemPicture_ = UiLayoutExporter::GetNodeByName(itemRoot_, "item");

    // Every button that buys says what it costs (the VIP and best gifts have one price whichever scene
    // sells them; the weapon offer's follows the weapon shown).
    PriceTag::Attach(buttons_[0], kVIPGiftItem);
    PriceTag::Attach(buttons_[2], kBestGiftItem);
    // The weapon offer starts with the price of item 3, and ShowItemDialog changes it later.
    // showingItemID is not set here and stays 0 until an offer is made.
    PriceTag::Attach(buttons_[4], 3);

    ChgVIPGiftGoldNumber(DialogLayer::VipGoldText(level));

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (!isVisible()) return false;
        event->stopPropagation();
        // Runs parallel to buttons_, two entries to a dialog: index 4 is the item dialog's
        // "GetBtn", which sends event 5. Both arrays must change together.
        const eng::Node* dialogs[6] = {vipRoot_, vipRoot_, bestRoot_, bestRoot_, itemRoot_, itemRoot_};
        for (int i = 0; i < 6; ++i) {
            // The dialog's own visibility is tested because the buttons of all three dialogs are
            // in the array, hidden ones included.
            if (buttons_[i] && dialogs[i]->isVisible() && TouchHit::Hits(buttons_[i], touch)) {
                Notify(static_cast<uint32_t>(i + 1), "");
                break;
            }
        }
        return false;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

eng::Node* GiftLayer::getButton(int event) const {
    // Numbers outside 1 to 6 give null, and so does a button its layout did not have; callers must
    // test the result.
    return event >= 1 && event <= 6 ? buttons_[event - 1] : nullptr;
}

void GiftLayer::ShowVIPGift() {
    setVisible(true);
    vipRoot_->setVisible(true);
}

void GiftLayer::HideVIPGift() {
    setVisible(false);
    vipRoot_->setVisible(false);
}

void GiftLayer::ShowBestGift() {
    setVisible(true);
    bestRoot_->setVisible(true);
}

void GiftLayer::HideBestGift() {
    setVisible(false);
    bestRoot_->setVisible(false);
}

void GiftLayer::ShowItemDialog(int itemId) {
    // Another item than 3, 5 or 7 leaves the offer as it was. After ShowItemDialog(5) a call with
    // 9 shows "card_2.png" again, with the price and showingItemID still those of item 5.
    const char* card = itemId == 3   ? "card_3.png"
                       : itemId == 5 ? "card_2.png"
                       : itemId == 7 ? "card_1.png"
                                     : nullptr;
    if (card) {
        showingItemID = itemId;
        // The cast gives null when the layout has no such node or it is not a sprite; the price
        // and the offered item are updated all the same.
        if (auto* sprite = dynamic_cast<eng::Sprite*>(itemPicture_)) sprite->setSpriteFrame(card);
        PriceTag::Update(buttons_[4], itemId);
    }
    setVisible(true);
    itemRoot_->setVisible(true);
}

void GiftLayer::HideItemDialog() {
    setVisible(false);
    itemRoot_->setVisible(false);
}

void GiftLayer::ChgVIPGiftGoldNumber(const std::string& text) {
    // Sets the text without fitting its width, unlike the leave dialog's count.
    if (auto* label = dynamic_cast<eng::LabelBMFont*>(vipGoldLabel_)) label->setString(text);
}
