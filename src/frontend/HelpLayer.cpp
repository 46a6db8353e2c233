/*
 * Shows two columns of help text on a panel that takes all touches until it is closed. Open puts
 * the panel on a host node, or finds the one already there, and the host then owns it. Closing
 * hides the panel, tells the observers and takes it off its host, in that order, so a closed panel
 * is not used again and the next Open builds a new one. On a platform whose bridge offers customer
 * service, a request goes there and no panel is made.
 */
#include "frontend/HelpLayer.h"

#include "base/AndroidEventMgr.h"
#include "base/TouchHit.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr float kPanelWidth = 1040, kPanelHeight = 580;
// Heights are measured from the panel's bottom edge: a column may fill the space from 470 down to
// 50.
constexpr float kColumnWidth = 455, kColumnTop = 470, kColumnHeight = 420;
constexpr float kLargestFont = 19, kSmallestFont = 12;
}  // namespace

const std::string& HelpLayer::ControlsText() {
    // Built on the first call and kept, so the reference stays valid. The location select's keys
    // named here are handled in LoginMainLayer::onKeyPressed; a change there has to be repeated in
    // this text.
    static const std::string text =
        "CONTROLS\n"
        "Pointer: click or touch the sea to aim and fire; hold to keep firing at the cannon's rate. Tap the "
        "buttons and cards of the screen.\n"
        "Keys: Left/Right or A/D turn the cannon, Space fires (hold it to keep firing), Up/Down or W/S step "
        "the cannon, B steps the bet, 1 2 3 the skills, 4 5 6 the weapon cards, P pauses, Esc closes the "
        "panel on top (or asks to leave), F11 full screen. On the location select Left/Right or A/D pick the "
        "location and Enter or Space sails.\n"
        "Gamepad: left stick aims, A or the right trigger fires, left shoulder steps the bet, right shoulder "
        "the cannon, X Y and d-pad down the skills, d-pad left, up and right the cards, B back, Start "
        "pauses.\n"
        "Losing the window's focus pauses the game too.";
    return text;
}

const std::string& HelpLayer::GameText() {
    // The levels 10, 20 and 30 are plain text here, while the select works out its own as the
    // location's index times 10; keep the two in step.
    static const std::string text =
        "THE GAME\n"
        "Cannon and bet: every shot costs the cannon's level times the bet and gives as much experience; a "
        "bigger shot wins more for each fish it catches. Your level opens bigger cannons and bets.\n"
        "Locations: Coral Lagoon is always open; Shipwreck Cove opens at level 10, Kelp Forest at 20, Deep "
        "Abyss at 30.\n"
        "Skills (top row): pause the fish, lock on the fish you touch, fast fire; each waits a while after "
        "use.\n"
        "Cards (right): a tap arms the weapon for your next shot, which is free: the torpedo bursts into "
        "rockets, the light sword is a beam you sweep, the thunder chain links fish across the sea.\n"
        "Spotlight: out of coins with a weapon in stock, the screen darkens around its card: tap it. Free "
        "coins come every five minutes under the countdown at the top left.";
    return text;
}

eng::RefPtr<HelpLayer> HelpLayer::create() {
    eng::RefPtr<HelpLayer> layer(new HelpLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool HelpLayer::init() {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 150), size.width, size.height)) return false;
    SetName("HelpLayer");
    // Open looks for this node name to find a panel that is already up.
    setName("HelpLayer");

    // The picture frames used here must already be in the sprite frame cache, as this class loads
    // no sheet itself.
    auto panel = eng::Scale9Sprite::createWithSpriteFrameName("Common_Bg.png");
    panel->setContentSize(eng::Size(kPanelWidth, kPanelHeight));
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel.get(), 1);
    panel_ = panel.get();

    auto title = eng::Sprite::createWithSpriteFrameName("title_help.png");
    title->setPosition(kPanelWidth / 2, kPanelHeight - 44);
    panel->addChild(title.get(), 2);

    // Inside the panel's corner, so that it stays on the screen with the panel.
    auto close = eng::Sprite::createWithSpriteFrameName("buttn_3.png");
    const eng::Size cs = close->getContentSize();
    close->setPosition(kPanelWidth - cs.width / 2 - 6, kPanelHeight - cs.height / 2 - 6);
    panel->addChild(close.get(), 2);
    close_ = close.get();

    // Two columns; the text shrinks until it fits its box.
    const std::string* texts[2] = {&ControlsText(), &GameText()};
    // The space left over is shared by the two sides and the middle: (1040 - 910) / 3 is about
    // 43.3, so the columns start at 43.3 and 541.7.
    const float margin = (kPanelWidth - 2 * kColumnWidth) / 3;
    for (int i = 0; i < 2; ++i) {
        auto label = eng::LabelTTF::create(*texts[i], kFont, kLargestFont, eng::TextHAlignment::LEFT);
        // A height of 0 lets the label grow with its lines, which is what the loop below measures.
        label->setDimensions(eng::Size(kColumnWidth, 0));
        // Goes down from size 19 one step at a time and stops at the first that fits. At 12 it
        // ends in any case, and the text stays at that size even if it is taller than the box.
        for (float f = kLargestFont; f > kSmallestFont && label->getContentSize().height > kColumnHeight; f -= 1)
            label->setFontSize(f - 1);
        // Hung by the top left corner, so both columns begin at the same height however long they
        // are.
        label->setAnchorPoint(eng::Vec2(0, 1));
        label->setPosition(margin + i * (kColumnWidth + margin), kColumnTop);
        panel->addChild(label.get(), 2);
        columns_.push_back(label.get());
    }

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (!isVisible()) return false;
        event->stopPropagation();
        // ClosePanel takes the layer off its host and may free it, so no member may be used after
        // this call.
        if (TouchHit::Hits(close_, touch)) ClosePanel();
        return true;  // modal: the touch goes nowhere else
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

void HelpLayer::ClosePanel() {
    // A second call, also one made by an observer during Notify, ends here, because the panel is
    // hidden before the event goes out. The closed event is therefore sent once.
    if (!isVisible()) return;
    setVisible(false);
    eng::RefPtr<HelpLayer> self(this);  // alive through the observers and the removal
    Notify(EVENT_CLOSED, "");
    removeFromParent();
}

HelpLayer* HelpLayer::Open(eng::Node* host) {
    if (!host) return nullptr;
    // The cast passes over a node of another type that happens to have the same name.
    if (auto* open = dynamic_cast<HelpLayer*>(host->getChildByName("HelpLayer"))) return open;
    eng::RefPtr<HelpLayer> layer = create();
    if (!layer) return nullptr;
    host->addChild(layer.get(), Z_ORDER);
    // The host holds the panel; the pointer must not be kept past the closing.
    return layer.get();
}

void HelpLayer::OpenOrAskForService(eng::Node* host) {
    // HasBridge is asked first, and a bridge without customer service is treated like none at all:
    // both open the panel.
    AndroidBridge* bridge = AndroidEventMgr::HasBridge() ? AndroidEventMgr::GetBridge() : nullptr;
    if (bridge && bridge->HasCustomerService())
        AndroidEventMgr::GetInstance()->SendMessageToJava(TO_ANDROID_SERVICE, "");
    else
        Open(host);
}
