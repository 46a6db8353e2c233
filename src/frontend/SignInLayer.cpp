/*
 * Builds a panel of seven reward boxes once, hidden, and afterwards only changes how those boxes
 * look. init() creates the boxes, the note and the touch listener, so it has to succeed before the
 * other methods touch boxes_ or note_. Taps go out as events and change nothing here; the owner
 * answers by calling SignIn() or ShowDayNote(). SetData() and SignIn() both work through mark()
 * for the claimed look and markToday() for the pulse, and count_ is what the note's wording is
 * worked out from.
 */
#include "frontend/SignInLayer.h"

#include <algorithm>
#include <string>

#include "base/TouchHit.h"
#include "data/DataDefine.h"
#include "engine/action/Actions.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {
const char* const kDayLabels[7] = {"day_1th.png", "day_2th.png", "day_3th.png", "day_4th.png",
                                   "day_5th.png", "day_6th.png", "day_7th.png"};
// Positions in the panel's own coordinates, four boxes in the upper row and three in the lower,
// 170 apart. Indexed by day - 1 like the labels above.
const eng::Vec2 kBoxPlaces[7] = {{125, 245}, {295, 245}, {465, 245}, {635, 245},
                                 {200, 100}, {370, 100}, {540, 100}};
}  // namespace

eng::RefPtr<SignInLayer> SignInLayer::create() {
    eng::RefPtr<SignInLayer> layer(new SignInLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SignInLayer::init() {
    eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 100), size.width, size.height)) return false;
    SetName("SignInLayer");
    setName("SignInLayer");
    setVisible(false);

    auto panel = eng::Scale9Sprite::createWithSpriteFrameName("Common_Bg.png");
    panel->setContentSize(eng::Size(772, 429));
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel.get());
    panel_ = panel.get();
    eng::Size ps = panel->getContentSize();

    auto close = eng::Sprite::createWithSpriteFrameName("buttn_3.png");
    close->setPosition(ps.width, ps.height);
    panel->addChild(close.get(), 3);
    close_ = close.get();

    auto title = eng::Sprite::createWithSpriteFrameName("title_daily attendance.png");
    title->setPosition(ps.width / 2, ps.height - 60);
    panel->addChild(title.get(), 3);

    // The loop reads entries 0 to 6, so the sign-in data must hold at least seven rewards, in day
    // order.
    const auto& rewards = DataDefine::GetInstance()->getSignInData();
    for (int d = 1; d <= 7; ++d) {
        const SignInData& reward = rewards[d - 1];
        auto box = eng::Sprite::createWithSpriteFrameName("backgruond_3.png");
        box->setPosition(kBoxPlaces[d - 1]);
        panel->addChild(box.get(), 3);
        eng::Size bs = box->getContentSize();
        float cx = bs.width / 2 + 5;

        auto label = eng::Sprite::createWithSpriteFrameName(kDayLabels[d - 1]);
        label->setPosition(cx, 110);
        box->addChild(label.get());

        auto icon = eng::Sprite::createWithSpriteFrameName(reward.picture);
        icon->setPosition(cx, d == 7 ? 60 : 50);
        // A weapon card is taller than the room under the day's heading: shrunk to fit between the heading
        // and the count.
        const float room = 110 - label->getContentSize().height / 2 - 4 - 8;
        // With a heading 30 high, room is 110 - 15 - 4 - 8 = 83. An icon 120 high is then scaled
        // to about 0.69 and centred at 8 + 41.5 = 49.5, so it spans 8 to 91 and stays 4 below the
        // heading's lower edge at 95. Smaller icons keep their size and place.
        if (icon->getContentSize().height > room) {
            icon->setScale(room / icon->getContentSize().height);
            icon->setPositionY(8 + room / 2);
        }
        box->addChild(icon.get());

        // Only a reward with itemId -999 shows its count in digits; every other one gets the same
        // fixed picture, whatever its count.
        eng::RefPtr<eng::Node> amount;
        if (reward.itemId == -999)
            amount = eng::LabelBMFont::create(std::to_string(reward.count), "fonts/number_1_0.fnt");
        else
            amount = eng::Sprite::createWithSpriteFrameName("image_7.png");
        amount->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        amount->setPosition(cx, 25);
        box->addChild(amount.get());

        // The veil and the stamp start hidden and are made visible by mark().
        auto veil = eng::Sprite::createWithSpriteFrameName("backgruond_3_black.png");
        veil->setPosition(bs.width / 2, bs.height / 2);
        veil->setVisible(false);
        box->addChild(veil.get());
        auto stamp = eng::Sprite::createWithSpriteFrameName("Sign2.png");
        stamp->setPosition(bs.width / 2, bs.height / 2);
        stamp->setVisible(false);
        box->addChild(stamp.get());
        boxes_[d - 1] = {box.get(), veil.get(), stamp.get()};
    }

    // What a tap on a day that is not today's says, over the panel's lower edge.
    auto note = eng::LabelTTF::create("", "fonts/Marker Felt.ttf", 28);
    note->setName("dayNote");
    note->setPosition(ps.width / 2, 22);
    note->setVisible(false);
    panel->addChild(note.get(), 5);
    note_ = note.get();

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // Everything is decided when the finger goes down, and the result is false on every path, so
    // no move or end of the touch is followed. The listener does not swallow touches; while the
    // panel is visible, stopPropagation() is what keeps them from listeners further down. When
    // hidden, the panel lets them pass.
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (!isVisible()) return false;
        event->stopPropagation();
        if (TouchHit::Hits(close_, touch)) {
            Notify(1, "");
            return false;
        }
        // Reports the first box hit, claimed or not, with its day as text. The break keeps one
        // touch to one event.
        for (int d = 1; d <= 7; ++d) {
            if (TouchHit::Hits(boxes_[d - 1].box, touch)) {
                Notify(0, std::to_string(d));
                break;
            }
        }
        return false;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

// Does not check the day: callers must pass 1 to 7, as SetData() does by its loop bounds and
// SignIn() by its early return.
void SignInLayer::mark(int day) {
    boxes_[day - 1].veil->setVisible(true);
    boxes_[day - 1].stamp->setVisible(true);
}

// A count of 3 marks days 1 to 3 and makes day 4 pulse. A count of 0 marks nothing and makes day 1
// pulse; with 7, markToday() gets 8 and no box pulses.
void SignInLayer::SetData(int count) {
    count_ = count;
    for (int d = 1; d <= 7 && d <= count; ++d) mark(d);
    markToday(count + 1);
}

// The box to tap today glows and breathes; the others stay still.
void SignInLayer::markToday(int day) {
    // Stopping the pulse can leave a box partly enlarged and tinted, so scale and colour are put
    // back by hand. All seven are reset, which spares the caller from knowing which one was
    // pulsing.
    for (int d = 1; d <= 7; ++d) {
        eng::Node* box = boxes_[d - 1].box;
        box->stopActionByTag(kTodayTag);
        box->setScale(1);
        box->setColor(eng::Color3B::WHITE);
    }
    // A day outside 1 to 7 means no day is today's; SignIn() passes 0 for just that.
    today_ = day >= 1 && day <= 7 ? day : 0;
    if (!today_) return;
    eng::Node* box = boxes_[today_ - 1].box;
    // One cycle lasts a second: half a second up to 1.06 and yellowish, half a second back to
    // scale 1 and white. It ends where it began, so the repeat shows no jump.
    eng::RefPtr<eng::RepeatForever> pulse = eng::RepeatForever::create(eng::Sequence::create(
        {eng::Spawn::create({eng::ScaleTo::create(0.5f, 1.06f), eng::TintTo::create(0.5f, 255, 236, 150)}),
         eng::Spawn::create({eng::ScaleTo::create(0.5f, 1.0f), eng::TintTo::create(0.5f, 255, 255, 255)})}));
    pulse->setTag(kTodayTag);
    box->runAction(pulse.get());
}

// With count_ 2, day 3 is today's. Day 2 is then already taken, day 4 gives ahead = 4 - 3 = 1 and
// opens tomorrow, and day 5 gives 2 and opens in 2 days. Days outside 1 to 7 leave the note as it
// is.
void SignInLayer::ShowDayNote(int day) {
    if (day < 1 || day > 7) return;
    std::string text;
    const int ahead = day - (count_ + 1);
    if (day <= count_)
        text = "Day " + std::to_string(day) + " is already taken";
    else if (ahead <= 1)
        text = "Day " + std::to_string(day) + " opens tomorrow";
    else
        text = "Day " + std::to_string(day) + " opens in " + std::to_string(ahead) + " days";
    note_->setString(text);
    // An earlier note may still be waiting or fading. Without the stop its Hide would cut the new
    // text short, and without the reset the text would start half transparent.
    note_->stopAllActions();
    note_->setOpacity(255);
    note_->setVisible(true);
    note_->runAction(
        eng::Sequence::create({eng::DelayTime::create(1.5f), eng::FadeOut::create(0.5f), eng::Hide::create()}));
}

void SignInLayer::SignIn(int day) {
    if (day < 1 || day > 7) return;
    mark(day);
    // The count never goes down: signing day 3 when count_ is 5 leaves it at 5.
    count_ = std::max(count_, day);
    markToday(0);
    eng::Node* stamp = boxes_[day - 1].stamp;
    // Ends any earlier drop first, so that two scale actions do not work on the same stamp.
    stamp->stopAllActions();
    stamp->setScale(3);
    stamp->runAction(eng::ScaleTo::create(0.3f, 1));
    Close();
}
