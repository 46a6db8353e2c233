/*
 * Turns notice board events into one reusable plate node. MyOnEvnet sets the text, the sizes and
 * the remaining time, building the node on first use. The scheduled tick then puts the node on the
 * running scene, places it, counts down and fades it. hide detaches the node but keeps it for the
 * next notice, so the node gets its parent in tick and not when the event arrives.
 */
#include "frontend/ScreenNotice.h"

#include <algorithm>

#include "base/NoticeBoard.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"

namespace {
ScreenNotice* gNotice = nullptr;
constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr float kFontSize = 26;
constexpr float kPaddingX = 34, kPaddingY = 16;
// A longer text wraps: the plate stays clear of the gift button on the left and the cards on the right.
constexpr float kMaxTextWidth = 760;
// The plate's top edge: below the HUD's top row and the title's lettering, above the location's name plate;
// more lines grow downwards.
constexpr float kTopY = 478;
}  // namespace

void ScreenNotice::Install() {
    if (gNotice) return;
    gNotice = new ScreenNotice();
}

void ScreenNotice::Uninstall() {
    delete gNotice;
    gNotice = nullptr;
}

ScreenNotice* ScreenNotice::GetInstance() { return gNotice; }

void ScreenNotice::Show(const std::string& text) { NoticeBoard::Post(text); }

ScreenNotice::ScreenNotice() {
    RegediterNotifier(NoticeBoard::GetInstance());
    // The Director's own clock: neither a paused scene nor a change of scenes stops the countdown.
    scheduler_ = eng::Director::getInstance()->getScheduler();
    // The address of tickKey_ is the key under which the destructor finds this update again; its
    // value is not used. The callback captures this, so it must be unscheduled before the object
    // goes.
    scheduler_->scheduleUpdate(&tickKey_, 0, false, [this](float dt) { tick(dt); });
}

ScreenNotice::~ScreenNotice() {
    UnRegediterAllNotifier();
    scheduler_->unscheduleUpdate(&tickKey_);
    hide();
}

void ScreenNotice::MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) {
    if (name != "NoticeBoard" || event != NoticeBoard::EVENT_SHOW || text.empty()) return;
    text_ = text;
    remaining_ = SHOW_SECONDS;
    if (!node_) build();
    // Clearing the dimensions first lets the text be measured at its natural width, and only a
    // width above 760 turns wrapping on. Without the reset, a short notice after a wrapped one
    // would keep the wide box.
    label_->setDimensions(eng::Size(0, 0));
    label_->setString(text);
    if (label_->getContentSize().width > kMaxTextWidth) label_->setDimensions(eng::Size(kMaxTextWidth, 0));
    eng::Size t = label_->getContentSize();
    // A label of 200 by 30 gives a plate of 268 by 62; one only 20 high would give 52 and is
    // raised to 56.
    eng::Size plate(t.width + 2 * kPaddingX, std::max(56.0f, t.height + 2 * kPaddingY));
    plate_->setContentSize(plate);
    node_->setContentSize(plate);
    label_->setPosition(plate.width / 2, plate.height / 2);
    // The notice before this one may have left the node partly faded or hidden.
    node_->setOpacity(255);
    node_->setVisible(true);
}

void ScreenNotice::build() {
    node_ = eng::Node::create();
    node_->setName(NODE_NAME);
    node_->setAnchorPoint(eng::Vec2(0.5f, 1));
    node_->setCascadeOpacityEnabled(true);
    plate_ = eng::Scale9Sprite::createWithSpriteFrameName("notice_bg.png", eng::Rect(20, 20, 32, 16));
    plate_->setAnchorPoint(eng::Vec2::ZERO);
    node_->addChild(plate_);
    label_ = eng::LabelTTF::create("", kFont, kFontSize, eng::TextHAlignment::CENTER);
    label_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    node_->addChild(label_);
}

void ScreenNotice::tick(float dt) {
    if (!node_ || remaining_ <= 0) return;
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (scene && node_->getParent() != scene) {
        // The node_ reference keeps the node alive between its two parents.
        node_->removeFromParentAndCleanup(false);
        scene->addChild(node_, Z_ORDER);
    }
    eng::Size visible = director->getVisibleSize();
    node_->setPosition(visible.width / 2, std::min(kTopY, visible.height));
    remaining_ -= dt;
    if (remaining_ <= 0) {
        hide();
        return;
    }
    // Stays at 1 until 0.4 seconds are left, then falls evenly: 0.1 seconds left gives 0.25, an
    // opacity of 63.
    const float alpha = std::min(1.0f, remaining_ / FADE_SECONDS);
    node_->setOpacity(static_cast<uint8_t>(255 * alpha));
}

void ScreenNotice::hide() {
    remaining_ = 0;
    text_.clear();
    if (node_) {
        node_->removeFromParentAndCleanup(false);
        node_->setVisible(false);
    }
}
