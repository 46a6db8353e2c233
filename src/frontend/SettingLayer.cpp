/*
 * Builds the settings panel in init, hidden until the host shows it, and turns touches into
 * notifier events or save transfers. A switch change sets a flag, redraws the pictures from the
 * flags and then notifies, so a listener finds the new state in place. Events 0 to 2 come from the
 * buttons, 3 to 6 from the switches, and 7 and 8 from the sliders with the volume as text. The
 * panel only reports: applying and storing the settings is left to the listener.
 */
#include "frontend/SettingLayer.h"

#include <cstdio>

#include "base/TouchHit.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "frontend/SaveTransfer.h"
#include "frontend/VolumeSlider.h"

namespace {

// The caption is a child centred in the button's own space, so it moves and scales with the
// button. The returned reference keeps the button alive until the caller gives it a parent.
eng::RefPtr<eng::Sprite> captionedButton(const char* caption) {
    auto button = eng::Sprite::createWithSpriteFrameName("button.png");
    auto text = eng::Sprite::createWithSpriteFrameName(caption);
    eng::Size s = button->getContentSize();
    text->setPosition(s.width / 2, s.height / 2);
    button->addChild(text.get());
    return button;
}

}  // namespace

eng::RefPtr<SettingLayer> SettingLayer::create() {
    eng::RefPtr<SettingLayer> layer(new SettingLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SettingLayer::init() {
    eng::Size size = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 100), size.width, size.height)) return false;
    // Its pictures live in the second interface sheet: whatever scene hosts the panel, it loads them.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui1.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui2.plist");
    SetName("SettingLayer");
    setName("SettingLayer");
    setVisible(false);

    auto panel = eng::Scale9Sprite::createWithSpriteFrameName("Common_Bg.png");
    // Tall enough for the volume sliders under the switches.
    panel->setContentSize(eng::Size(554, 520));
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel.get(), 3);
    panel_ = panel.get();
    const eng::Size ps = panel->getContentSize();

    auto title = eng::Sprite::createWithSpriteFrameName("title_systenset.png");
    title->setPosition(ps.width / 2, ps.height - 60);
    panel->addChild(title.get(), 3);

    auto close = eng::Sprite::createWithSpriteFrameName("buttn_3.png");
    close->setPosition(ps.width, ps.height);
    panel->addChild(close.get(), 3);
    close_ = close.get();

    // Returns the whole box as the touch area and hands out the switch picture for showSwitches to
    // change. The picture starts as "on.png" without reading the flag. Both pointers are unowned
    // and last as long as the panel holds the nodes.
    auto box = [&](float x, const char* caption, eng::Sprite*& switchOut) {
        auto b = eng::Scale9Sprite::createWithSpriteFrameName("backgruond_11.png");
        b->setContentSize(eng::Size(140, 130));
        b->setPosition(x, 340);
        panel->addChild(b.get(), 3);
        auto text = eng::Sprite::createWithSpriteFrameName(caption);
        text->setPosition(70, 90);
        b->addChild(text.get(), 3);
        auto sw = eng::Sprite::createWithSpriteFrameName("on.png");
        sw->setPosition(70, 40);
        b->addChild(sw.get(), 3);
        switchOut = sw.get();
        return b.get();
    };
    // Two boxes 140 wide leave 274 of the panel's 554, split into three equal gaps of about 91.3,
    // so the centres lie near 161.3 and 392.7.
    musicBox_ = box((ps.width - 280) / 3 + 70, "text_4.png", musicSwitch_);
    soundBox_ = box(2 * (ps.width - 280) / 3 + 70 + 140, "text_3.png", soundSwitch_);

    // ---- the volume sliders, one under each switch: events 7 (music) and 8 (sound) with the volume
    auto slider = [&](eng::Node* under, uint32_t event) {
        // The event number is captured by value because the callback outlives this call. Its
        // second argument is ignored, so each call sends an event; 0.5 goes out as "0.50".
        auto s = VolumeSlider::create(170, [this, event](float value, bool) {
            char text[16];
            std::snprintf(text, sizeof text, "%.2f", value);
            Notify(event, text);
        });
        // 65 is half the box's height and 38 the distance below its lower edge: 340 - 65 - 38 puts
        // the slider at 237.
        s->setPosition(under->getPositionX(), under->getPositionY() - 65 - 38);
        panel->addChild(s.get(), 3);
        return s.get();
    };
    musicSlider_ = slider(musicBox_, 7);
    soundSlider_ = slider(soundBox_, 8);
    // ---- end of the volume sliders

    auto bar = eng::Scale9Sprite::createWithSpriteFrameName("backgruond_2.png");
    bar->setContentSize(eng::Size(458, 136));
    bar->setAnchorPoint(eng::Vec2(0.5f, 0));
    bar->setPosition(ps.width / 2, 35);
    panel->addChild(bar.get(), 3);
    const eng::Size bs = bar->getContentSize();
    auto left = eng::Sprite::createWithSpriteFrameName("backgruond_8.png");
    left->setAnchorPoint(eng::Vec2(0, 0));
    left->setPosition(-10, 0);
    bar->addChild(left.get(), 3);
    auto right = eng::Sprite::createWithSpriteFrameName("backgruond_8_1.png");
    right->setAnchorPoint(eng::Vec2(1, 0));
    right->setPosition(bs.width + 10, 0);
    bar->addChild(right.get(), 3);

    auto ret = captionedButton("button_returns.png");
    auto service = captionedButton("button_customer service.png");
    float bw = ret->getContentSize().width;
    ret->setAnchorPoint(eng::Vec2(0, 0.5f));
    // With the anchor on the left edge, x is where the button begins. For buttons 160 wide the
    // three gaps are (458 - 320) / 3 = 46, so they begin at 46 and 252 and the second ends 46
    // before the bar does.
    ret->setPosition((bs.width - 2 * bw) / 3, bs.height / 2);
    bar->addChild(ret.get(), 3);
    service->setAnchorPoint(eng::Vec2(0, 0.5f));
    service->setPosition(2 * (bs.width - 2 * bw) / 3 + bw, bs.height / 2);
    bar->addChild(service.get(), 3);
    return_ = ret.get();
    service_ = service.get();
    // This is decided once, so a transfer installed later adds no buttons to this panel. It must
    // follow the two assignments above, since addTransferButtons moves return_ and service_.
    if (SaveTransfer::Get()) addTransferButtons(bar.get());

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // While the panel is shown, a touch that arrives here stops here, on a button or not. Buttons
    // act on touch down, and returning false means that no move or end of the touch is followed.
    // The tests run in order and only the first hit acts.
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (!isVisible()) return false;
        event->stopPropagation();
        if (TouchHit::Hits(close_, touch)) {
            Notify(2, "");
        } else if (TouchHit::Hits(return_, touch)) {
            Notify(0, "");
        } else if (TouchHit::Hits(service_, touch)) {
            Notify(1, "");
        } else if (TouchHit::Hits(musicBox_, touch)) {
            On_Off_Music();
        } else if (TouchHit::Hits(soundBox_, touch)) {
            // The transfer is asked for again at each touch, because Install can have replaced it
            // or set it to null since the buttons were made.
            On_Off_Sound();
        } else if (export_ && SaveTransfer::Get() && TouchHit::Hits(export_, touch)) {
            SaveTransfer::Get()->ExportSaves();
        } else if (import_ && SaveTransfer::Get() && TouchHit::Hits(import_, touch)) {
            SaveTransfer::Get()->ImportSaves();
        }
        return false;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

// Moving the saves out and in (where the platform has a way): two smaller buttons in the bar, each under
// the button above it, which rise to make room. Under the panel they would lie over the HUD's coins.
void SettingLayer::addTransferButtons(eng::Node* bar) {
    constexpr float kScale = 0.65f, kMargin = 8;
    const eng::Size bs = bar->getContentSize();
    // In a bar 136 high with buttons 60 high, the upper row is centred at 136 - 8 - 30 = 98 and
    // spans 68 to 128; the scaled lower row is centred at 27.5 and spans 8 to 47.
    const float rowTop = bs.height - kMargin - return_->getContentSize().height / 2;
    return_->setPositionY(rowTop);
    service_->setPositionY(rowTop);
    auto button = [&](const char* caption, const eng::Node* above) {
        auto b = eng::Sprite::createWithSpriteFrameName("button.png");
        const eng::Size s = b->getContentSize();
        if (auto text = eng::LabelTTF::create(caption, "fonts/Marker Felt.ttf", 27)) {
            text->setPosition(s.width / 2, s.height / 2);
            b->addChild(text.get());
        }
        b->setScale(kScale);
        // The button above is anchored at its left edge, so half the unscaled width is added to
        // reach its middle: 46 + 80 = 126 for a width of 160.
        b->setPosition(above->getPositionX() + s.width / 2, kMargin + kScale * s.height / 2);
        bar->addChild(b.get(), 3);
        return b.get();
    };
    export_ = button("Export saves", return_);
    import_ = button("Import saves", service_);
}

// Redraws both pictures from the flags, whichever of them changed. The pictures are used without a
// null test, so init must have run.
void SettingLayer::showSwitches() {
    musicSwitch_->setSpriteFrame(IsMusicOn ? "on.png" : "off.png");
    soundSwitch_->setSpriteFrame(IsSoundOn ? "on.png" : "off.png");
}

// Moves the sliders only: the on and off flags stay as they are, so a volume of 0 does not turn a
// switch off.
void SettingLayer::initVolumes(float music, float sound) {
    if (musicSlider_) musicSlider_->setValue(music);
    if (soundSlider_) soundSlider_->setValue(sound);
}

// Sends no event, so a host can load its settings here without hearing them back as changes by the
// player.
void SettingLayer::initMusicSoundSetting(bool music, bool sound) {
    IsMusicOn = music;
    IsSoundOn = sound;
    showSwitches();
}

// Notifies even when the state was already the same. Music sends 5 for on and 6 for off;
// SetSoundBtn does the same with 3 and 4.
void SettingLayer::SetMusicBtn(bool on) {
    IsMusicOn = on;
    showSwitches();
    Notify(on ? 5 : 6, "");
}

void SettingLayer::SetSoundBtn(bool on) {
    IsSoundOn = on;
    showSwitches();
    Notify(on ? 3 : 4, "");
}

// Going through the setter gives a tap the same redraw and event as a direct call.
void SettingLayer::On_Off_Music() { SetMusicBtn(!IsMusicOn); }

void SettingLayer::On_Off_Sound() { SetSoundBtn(!IsSoundOn); }
