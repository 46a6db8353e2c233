/*
 * Asks the player to confirm a purchase and passes the decision to a callback. Ask() words the
 * question, builds the sheet and hands it to the running scene, which then keeps it alive. The
 * buttons end in close(), while a scene that goes away ends in onExit(). Both empty answer_ before
 * they call the callback, and that is what keeps the answer to a single call.
 */
#include "frontend/StoreSheet.h"

#include <cctype>

#include "base/TextFormat.h"
#include "base/TouchHit.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
// The shop's buttons write counts as "10,000": the sheet writes the product's counts the same way.
std::string GroupCounts(const std::string& text) {
    std::string out;
    size_t i = 0;
    // Copies the text while rewriting runs of digits: "10000 Coins and 500 Gems" becomes "10,000
    // Coins and 500 Gems".
    while (i < text.size()) {
        // Finds the end of the digit run that starts at i. The cast matters for bytes above 127,
        // which as a negative char would be undefined input for isdigit.
        size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == i) {
            out += text[i++];
            continue;
        }
        const std::string digits = text.substr(i, end - i);
        out += digits.size() >= 4 ? TextFormat::GroupDigits(digits) : digits;
        i = end;
    }
    return out;
}
}  // namespace

std::string StoreSheet::Question(const std::string& product, int price) {
    return "Buy " + (product.empty() ? std::string("this") : GroupCounts(product)) + " for $" +
           TextFormat::GroupDigits(std::to_string(price)) + "?";
}

StoreSheet* StoreSheet::Ask(const std::string& product, int price, Answer answer) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        eng::log("desktop store: no scene to ask in; the purchase is cancelled");
        // The callback runs here before Ask() returns, so a caller must not count on having the
        // sheet pointer by then.
        if (answer) answer(false);
        return nullptr;
    }
    eng::RefPtr<StoreSheet> sheet(new StoreSheet());
    if (!sheet->initWith(Question(product, price), std::move(answer))) return nullptr;
    scene->addChild(sheet.get(), kZOrder);
    // The pointer is not an owning one: it is good only as long as the scene or another reference
    // holds the sheet.
    return sheet.get();
}

bool StoreSheet::initWith(const std::string& question, Answer answer) {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 150), size.width, size.height)) return false;
    setName("StoreSheet");
    answer_ = std::move(answer);
    // Has to come before the frames below are looked up by name; the sheet may open over a scene
    // that has not loaded this sheet of frames.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui1.plist");

    auto panel = eng::Scale9Sprite::createWithSpriteFrameName("Common_Bg.png");
    panel->setContentSize(eng::Size(560, 230));
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel.get());
    const eng::Size ps = panel->getContentSize();

    auto label = eng::LabelTTF::create(question, "fonts/Marker Felt.ttf", 30);
    label->setName("question");
    // A long product name shrinks rather than running past the panel.
    const float room = ps.width - 60;
    // The panel is 560 wide, which leaves room 500: a label 625 wide is scaled to 0.8, a shorter
    // one stays as it is.
    if (label->getContentSize().width > room) label->setScale(room / label->getContentSize().width);
    label->setPosition(ps.width / 2, ps.height - 75);
    panel->addChild(label.get());
    question_ = label.get();

    auto buy = eng::Sprite::createWithSpriteFrameName("dialog_btn_buy.png");
    buy->setName("buy");
    buy->setPosition(ps.width / 2 - 110, 65);
    panel->addChild(buy.get());
    buy_ = buy.get();
    auto cancel = eng::Sprite::createWithSpriteFrameName("dialog_btn_cancel.png");
    cancel->setName("cancel");
    cancel->setPosition(ps.width / 2 + 110, 65);
    panel->addChild(cancel.get());
    cancel_ = cancel.get();

    // Modal: every touch stops here; only the two buttons answer.
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, without which onTouchEnded would not be called.
    listener->onTouchBegan = [](eng::Touch*, eng::Event* event) {
        event->stopPropagation();
        return true;
    };
    // Only the place where the finger lifts counts. Lifting it outside both buttons leaves the
    // question open.
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        if (TouchHit::Hits(buy_, touch))
            Buy();
        else if (TouchHit::Hits(cancel_, touch))
            Cancel();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

// The order matters. removeFromParent() leads to onExit(), which would answer false if answer_
// were still set, so it is emptied first. self keeps the sheet alive after the scene lets go of
// it. The callback runs last, when the sheet is already off the scene, and a second call finds no
// answer to give.
void StoreSheet::close(bool buy) {
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    eng::RefPtr<StoreSheet> self(this);
    removeFromParent();
    if (answer) answer(buy);
}

void StoreSheet::onExit() {
    eng::LayerColor::onExit();
    // The scene went away with the question open: as a cancelled sheet.
    if (answer_) {
        // Emptied before the call here too, so that a callback which comes back to this sheet
        // cannot be answered again.
        Answer answer = std::move(answer_);
        answer_ = nullptr;
        answer(false);
    }
}
