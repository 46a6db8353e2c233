/*
 * Runs the location select: the player steps through four locations with the arrows and starts the
 * voyage with a tap on the sail. index_ (0 to 3) is the chosen location, and the sea picture,
 * titles, neighbour previews, lock badge and bubbles all follow it. A step darkens the sea, swaps
 * the pictures while it is dark and brightens it again; changing_ holds off further steps
 * meanwhile. Tapping an open location sets starting_, which shuts out input while the textures
 * load and the departure plays, and then EnterPlay hands over to the fishing. Touches and keys end
 * in the same methods.
 */
#include "frontend/LoginMainLayer.h"

#include "base/AndroidEventMgr.h"
#include "base/AppRoutes.h"
#include "base/PersonalAudioEngine.h"
#include "base/TouchHit.h"
#include "data/DataDefine.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/cache/ShaderCache.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleFire.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "frontend/HelpLayer.h"
#include "frontend/LoginSprite.h"
#include "frontend/ProgressBar.h"
#include "frontend/VisibleDialogs.h"
#include "items/ChannelPay.h"
#include "items/ItemMgr.h"

namespace {

// Keys of the location rows for index 0 to 3: index 2 reads row 20. For index 1 to 3 the key
// equals index * 10, the figure shown on the lock badge and in the locked note.
const int kLocationKeys[4] = {1, 10, 20, 30};
const int kArrowActionTag = 7001;

struct ShaderFiles {
    const char* name;
    const char* vertex;
    const char* fragment;
};
// The names by which program() finds the files; "Login" is the sea of an open location, "LoginWar"
// that of a locked one, "gray" the locked sail and "WaterSuper" the departure.
const ShaderFiles kShaders[] = {
    {"Login", "shader/WaterWave.vsh", "shader/WaterWave.fsh"},
    {"LoginWar", "shader/WaterWaveWar.vsh", "shader/WaterWaveWar.fsh"},
    {"WaterSuper", "shader/WaterSuper.vsh", "shader/WaterSuper.fsh"},
    {"gray", "shader/gray.vsh", "shader/gray.fsh"},
};

// A program from the cache, built from its files on first need.
eng::ShaderProgram* program(const std::string& name) {
    eng::ShaderCache* cache = eng::ShaderCache::getInstance();
    if (eng::ShaderProgram* p = cache->getProgram(name)) return p;
    for (const ShaderFiles& s : kShaders)
        if (name == s.name) return cache->addProgramFromFiles(s.name, s.vertex, s.fragment);
    return cache->getProgram(name);
}

eng::ShaderProgram* plainProgram() {
    return eng::ShaderCache::getInstance()->getProgram(eng::ShaderCache::kPositionTextureColorNoMvp);
}

// "tool_bg.png" with its picture centred on it.
eng::RefPtr<eng::Sprite> sideButton(const char* picture) {
    auto bg = eng::Sprite::createWithSpriteFrameName("tool_bg.png");
    auto top = eng::Sprite::createWithSpriteFrameName(picture);
    top->setPosition(bg->getContentSize().width / 2, bg->getContentSize().height / 2);
    bg->addChild(top.get());
    return bg;
}

LoginMainLayer::PlayEntry& playEntry() {
    // One entry shared by all instances and created on first use, so SetPlayEntry may be called
    // before any select exists.
    static LoginMainLayer::PlayEntry entry;
    return entry;
}

}  // namespace

void LoginMainLayer::SetPlayEntry(PlayEntry entry) { playEntry() = std::move(entry); }

void LoginMainLayer::EnterPlay(const std::string& background, int location) {
    // An entry set through SetPlayEntry takes the place of the usual route altogether.
    if (playEntry())
        playEntry()(background, location);
    else
        AppRoutes::EnterFishing(background, location);
}

const std::vector<std::string>& LoginMainLayer::PlayTextures() {
    // Handed to the progress bar when the sail is tapped, so these are loaded before the departure
    // begins.
    static const std::vector<std::string> paths = {
        "image/common_ui2.pvr.ccz",  "image/cannon.pvr.ccz",     "image/bullet.pvr.ccz",
        "fonts/score_right_top.png", "image/Background_001.jpg", "image/Background_002.jpg",
        "image/Background_003.jpg",  "image/cute.pvr.ccz",       "image/cute_big.pvr.ccz"};
    return paths;
}

eng::RefPtr<LoginMainLayer> LoginMainLayer::create() {
    eng::RefPtr<LoginMainLayer> layer(new LoginMainLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LoginMainLayer::init() {
    if (!Layer::init()) return false;
    SetName("LoginMainLayer");
    setName("LoginMainLayer");
    starting_ = changing_ = pendingLock_ = false;
    sailPressed_ = leftPressed_ = rightPressed_ = false;
    // Keeps the sail from answering until the first title's delay has run out; OnTitleAcitonFinish
    // clears it.
    firstTitleRunning_ = true;
    index_ = 0;
    DataDefine* data = DataDefine::GetInstance();
    for (int i = 0; i < 4; ++i) {
        // A missing row leaves the path and title of that index empty.
        if (const LocationData* row = data->getLocationData(kLocationKeys[i])) {
            bgPaths_[i] = row->backgroundPicture;
            titleFrames_[i] = row->titlePicture;
        }
    }

    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const float W = size.width, H = size.height;

    // The sea.
    auto background = LoginSprite::create(bgPaths_[0]);
    background->setAnchorPoint(eng::Vec2(0, 0));
    background->setPosition(0, 0);
    eng::Size bs = background->getContentSize();
    // Width and height are scaled separately, so the picture fills the screen without bars: 1024 x
    // 768 on a 1280 x 720 screen gets 1.25 and 0.9375. The test keeps an empty picture from
    // causing a division by zero.
    if (bs.width > 0 && bs.height > 0) background->setScale(W / bs.width, H / bs.height);
    background->setShaderProgram(program("Login"));
    background->getUniforms()["u_windowsize"] = {H};
    addChild(background.get(), -100);
    background_ = background.get();
    // Starts fully transparent and is darkened for each change of location. As a child it is
    // scaled with the sea picture; the double size lets it cover the screen down to a scale of one
    // half.
    auto fade = eng::LayerColor::create(eng::Color4B(0, 0, 0, 0), 2 * W, 2 * H);
    background->addChild(fade.get());
    fade_ = fade.get();

    // The title logo with its sparks.
    auto logo = eng::Sprite::create("image/logo_font.png");
    logo->setAnchorPoint(eng::Vec2(0.5f, 0));
    // Starts beyond the left edge, from where startEntrance moves it in.
    logo->setPosition(-200, H / 3);
    addChild(logo.get(), 150);
    logo_ = logo.get();
    const char* sparks[2] = {"effect/ard4_bomb04.plist", "effect/ard4_bomb05.plist"};
    for (int i = 0; i < 2; ++i) {
        auto p = eng::ParticleSystem::create(sparks[i]);
        p->setPosition(40, 165);
        // LoadNextSneceCallback finds the sparks by these names, "par0" and "par1", to stop them.
        logo->addChild(p.get(), 0, std::string("par") + std::to_string(i));
    }

    // The wheel: one picture in four mirrored quarters.
    auto wheel = eng::Node::create();
    // Starts 400 below its line, at -256 on a screen 720 high; startEntrance raises it to 40.
    wheel->setPosition(W * 0.5f, H * 0.2f - 400);
    addChild(wheel.get());
    wheel_ = wheel.get();
    // Each quarter is hung by the corner that meets the hub. The 0.996 in place of 1 lets a
    // mirrored quarter reach slightly over the middle line, 1 unit for a picture 250 wide, so that
    // the joins overlap.
    const struct {
        bool fx, fy;
        eng::Vec2 anchor;
    } quarters[4] = {{false, false, {0, 0}},
                     {true, false, {0.996f, 0}},
                     {false, true, {0, 0.996f}},
                     {true, true, {0.996f, 0.996f}}};
    for (const auto& q : quarters) {
        auto r = eng::Sprite::createWithSpriteFrameName("rudder.png");
        r->setFlippedX(q.fx);
        r->setFlippedY(q.fy);
        r->setAnchorPoint(q.anchor);
        wheel->addChild(r.get());
    }
    auto sail = eng::Sprite::createWithSpriteFrameName("sail_bg.png");
    sail->setShaderProgram(plainProgram());
    wheel->addChild(sail.get());
    sail_ = sail.get();
    const eng::Size ss = sail->getContentSize();
    auto sailPicture = eng::Sprite::createWithSpriteFrameName("sail.png");
    sailPicture->setPosition(ss.width / 2, ss.height / 2);
    sail->addChild(sailPicture.get());
    sailPicture_ = sailPicture.get();

    // The lock badge on the sail.
    auto badge = eng::Node::create();
    badge->setPosition(ss.width / 2 - 60, 80);
    // Shown by ChgChooseBGTexture when a step ends on a locked location.
    badge->setVisible(false);
    sail->addChild(badge.get());
    lockBadge_ = badge.get();
    // The padlock with "Lv 20" beside each other under it, in the part of the sail above the screen's
    // bottom edge (the wheel sits half below it and sways).
    auto lock = eng::Sprite::createWithSpriteFrameName("loginlock.png");
    lock->setPosition(60, 47);
    badge->addChild(lock.get());
    auto lv = eng::Sprite::createWithSpriteFrameName("lv.png");
    lv->setPosition(42, 4);
    badge->addChild(lv.get());
    // The glyph strip starts at "0" with cells of 23 x 28, so the label is for digits; the "Lv"
    // beside it is a picture of its own.
    auto lockLabel = eng::LabelAtlas::create("", "fonts/score_right_top.png", 23, 28, "0");
    lockLabel->setAnchorPoint(eng::Vec2(0, 0.5f));
    lockLabel->setPosition(lv->getPositionX() + lv->getContentSize().width / 2 + 2, 4);
    badge->addChild(lockLabel.get());
    lockLabel_ = lockLabel.get();

    // The location's name plate.
    auto plate = eng::Sprite::createWithSpriteFrameName("scene_bg.png");
    plate->setPosition(W / 2, H / 2);
    addChild(plate.get());
    namePlate_ = plate.get();
    auto title =
        eng::Sprite::createWithSpriteFrameName(titleFrames_[0].empty() ? "LoginTitle_1.png" : titleFrames_[0]);
    title->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
    plate->addChild(title.get());
    titleFrame_ = title.get();

    // The arrows with the neighbours' titles.
    auto left = eng::Sprite::createWithSpriteFrameName("arrow.png");
    left->setFlippedX(true);
    // High enough that the neighbour's name under the arrow stays on the screen.
    left->setPosition(W / 2 - 250, 95);
    left->setOpacity(127);
    // The first location has no left neighbour; openOnPlayersLocation shows the arrow if the
    // select opens further on.
    left->setVisible(false);
    addChild(left.get(), 3);
    leftArrow_ = left.get();
    auto right = eng::Sprite::createWithSpriteFrameName("arrow.png");
    right->setPosition(W / 2 + 250, 95);
    right->setOpacity(127);
    addChild(right.get(), 3);
    rightArrow_ = right.get();
    // Hangs a neighbour's title at half size under its arrow. Being a child, it goes away whenever
    // the arrow is hidden.
    auto preview = [](eng::Sprite* arrow, const std::string& frame) {
        auto p = eng::Sprite::createWithSpriteFrameName(frame);
        p->setScale(0.5f);
        eng::Size as = arrow->getContentSize();
        p->setPosition(as.width * 0.5f, -as.height * 0.25f + 18);
        arrow->addChild(p.get(), 3);
        return p.get();
    };
    leftPreview_ = preview(leftArrow_, titleFrames_[0]);
    rightPreview_ = preview(rightArrow_, titleFrames_[1]);

    // What opens a locked location, for a moment after a tap on its sail: above the name plate, so the name
    // stays readable, and clear of the wheel below.
    auto note = eng::LabelTTF::create("", "fonts/Marker Felt.ttf", 30);
    note->setName("lockedNote");
    note->setPosition(W / 2, H / 2 + 84);
    note->setVisible(false);
    addChild(note.get(), 150);
    lockedNote_ = note.get();

    // Side buttons: the tool button always, the others by channel.
    const struct {
        const char* picture;
        eng::Vec2 place;
    } buttons[4] = {{"tool_1_2.png", {W - 50, 100}},
                    {"more game.png", {50, 100}},
                    {"question mark.png", {150, 100}},
                    {"bang.png", {W - 150, 100}}};
    for (int i = 0; i < 4; ++i) {
        auto b = sideButton(buttons[i].picture);
        b->setPosition(buttons[i].place);
        b->setVisible(i == 0);
        addChild(b.get());
        sideButtons_[i] = b.get();
    }

    PersonalAudioEngine::GetInstance()->playMusic(1);

    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        event->stopPropagation();
        onTouchBegan(touch);
        // Claims each touch, so that its end is reported too; the taps are decided there.
        return true;
    };
    listener->onTouchEnded = [this](eng::Touch* touch, eng::Event*) { onTouchEnded(touch); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::EventKeyboard::KeyCode key, eng::Event*) { onKeyPressed(key); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys.get(), this);

    // The location must be settled first: startEntrance fades the left arrow in only if it is
    // visible by then, and the bubbles are placed by index_.
    openOnPlayersLocation();
    startEntrance();
    setChannelButtons();
    TitleAciton(kFirstTitleDelay);
    SetBubbleParticle(index_, false);
    return true;
}

// The select opens where the player last fished, when that location is open.
void LoginMainLayer::openOnPlayersLocation() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    // The stored location counts from 1, so a stored 3 gives index 2. Index 0 is already set up,
    // and a value out of range or a locked location also leaves the select on the first one.
    const int index = user->getCurrentLevel() - 1;
    if (index <= 0 || index > 3 || IsLocked(index, user->getLevel())) return;
    index_ = index;
    titleFrame_->setSpriteFrame(titleFrames_[index_]);
    leftPreview_->setSpriteFrame(titleFrames_[index_ - 1]);
    // The last location has no right neighbour, and titleFrames_[4] would lie past the end.
    if (index_ <= 2) rightPreview_->setSpriteFrame(titleFrames_[index_ + 1]);
    background_->setTexture(bgPaths_[index_]);
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const eng::Size bs = background_->getContentSize();
    if (bs.width > 0 && bs.height > 0) background_->setScale(size.width / bs.width, size.height / bs.height);
    leftArrow_->setVisible(true);
    rightArrow_->setVisible(index_ <= 2);
}

void LoginMainLayer::startEntrance() {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const float W = size.width, H = size.height;
    logo_->runAction(
        eng::Sequence::create({eng::EaseBackOut::create(eng::MoveTo::create(0.8f, eng::Vec2(W / 2, H * 0.25f))),
                               eng::DelayTime::create(0.2f),
                               eng::Spawn::create({eng::MoveTo::create(0.7f, eng::Vec2(W / 2, H * 0.35f)),
                                                   eng::ScaleTo::create(0.9f, 1.2f)})}));
    // The sway only turns the wheel and the next action only moves it, so the two can run side by
    // side.
    wheel_->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::RotateTo::create(0.8f, -12), eng::RotateTo::create(1.0f, 15)})));
    wheel_->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.2f), eng::EaseBackIn::create(eng::MoveTo::create(1.5f, eng::Vec2(W / 2, 40)))}));
    // The arrows and their previews have their opacity animated separately, here and in the steps,
    // the previews coming in 0.3 seconds earlier.
    rightArrow_->setOpacity(0);
    rightArrow_->runAction(eng::Sequence::create({eng::DelayTime::create(1.8f), eng::FadeIn::create(0.5f)}));
    rightPreview_->setOpacity(0);
    rightPreview_->runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::FadeIn::create(0.5f)}));
    if (leftArrow_->isVisible()) {
        leftArrow_->setOpacity(0);
        leftArrow_->runAction(eng::Sequence::create({eng::DelayTime::create(1.8f), eng::FadeIn::create(0.5f)}));
        leftPreview_->setOpacity(0);
        leftPreview_->runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::FadeIn::create(0.5f)}));
    }
}

void LoginMainLayer::setChannelButtons() {
    // Terminal and Egame channels get all three extra buttons. A mixed Egame channel gets just the
    // first, and only for SIM service type 3; a game base channel gets the first without that
    // condition. On any other channel the tool button stands alone.
    const std::string channel = AndroidEventMgr::GetInstance()->GetChannelID();
    eng::Node* more = sideButtons_[1];
    eng::Node* help = sideButtons_[2];
    eng::Node* third = sideButtons_[3];
    if (ChannelPay::IsTerminalChannel(channel) || ChannelPay::IsEgameChannel(channel)) {
        more->setVisible(true);
        help->setVisible(true);
        third->setVisible(true);
    } else if (ChannelPay::IsMixedEgameChannel(channel)) {
        more->setVisible(AndroidEventMgr::GetInstance()->GetCN_SimServiceType() == 3);
    } else if (ChannelPay::IsGameBaseChannel(channel)) {
        more->setVisible(true);
    }
    sideButtons_[0]->setVisible(true);
}

void LoginMainLayer::TitleAciton(float delay) {
    // A title still waiting or fading is dropped, together with its callback, so after quick
    // changes only the latest one reports.
    namePlate_->stopAllActions();
    titleFrame_->stopAllActions();
    namePlate_->setOpacity(0);
    titleFrame_->setOpacity(0);
    // The name stays on its plate once it has faded in, open location or locked: the select always says
    // where the sail goes.
    namePlate_->runAction(eng::Sequence::create({eng::DelayTime::create(delay),
                                                 eng::CallFunc::create([this] { OnTitleAcitonFinish(); }),
                                                 eng::FadeIn::create(0.5f)}));
    titleFrame_->runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::FadeIn::create(0.5f)}));
}

void LoginMainLayer::OnTitleAcitonFinish() {
    // Comes when the delay is over and before the plate fades in. The flag matters for the first
    // title only, but event 1 goes out after each one.
    firstTitleRunning_ = false;
    Notify(1, "");
}

// Visibility alone decides, so hiding an arrow, even for a moment, also switches off its touch
// area and its key.
bool LoginMainLayer::ArrowAnswers(const eng::Sprite* arrow) { return arrow->isVisible(); }

void LoginMainLayer::OnChooseBGLeftClcik() {
    // changing_ stays set until the fade has ended, 1.4 seconds after the step.
    if (starting_ || changing_) return;
    changing_ = true;
    // Callers ask ArrowAnswers first; the bound also keeps index_ from falling below 0.
    if (index_ > 0) --index_;
    ChgChooseBGTexture();
    // Ends the entrance fades as well, which is why the opacities are set outright below.
    for (eng::Sprite* a : {leftArrow_, rightArrow_}) a->stopAllActions();
    // The other arrow is away for 1.5 seconds, just longer than the change itself. It can always
    // come back, since a step to the left leaves a location on the right.
    rightArrow_->runAction(
        eng::Sequence::create({eng::Hide::create(), eng::DelayTime::create(1.5f), eng::Show::create()}));
    rightPreview_->setOpacity(255);
    leftArrow_->setOpacity(255);
    rightArrow_->setOpacity(255);
    leftPreview_->stopAllActions();
    // The preview still has the old title until the sea is dark at 0.7 seconds; it fades in from
    // 0.8, with the new one.
    leftPreview_->setOpacity(0);
    if (index_ < 1) {
        // At the end of the range the arrow goes away for good: faded out, it no longer answers taps.
        leftArrow_->runAction(eng::Sequence::create({eng::FadeOut::create(1.0f), eng::Hide::create()}));
    } else {
        leftArrow_->runAction(
            eng::Sequence::create({eng::FadeTo::create(0.8f, 60), eng::FadeTo::create(0.6f, 255)}));
        leftPreview_->runAction(eng::Sequence::create({eng::DelayTime::create(0.8f), eng::FadeIn::create(0.5f)}));
    }
    wheel_->runAction(eng::RotateTo::create(1.0f, -1080));
}

void LoginMainLayer::OnChooseBGRightClcik() {
    if (starting_ || changing_) return;
    changing_ = true;
    // Mirrors the step to the left; index_ stops at 3, the last location.
    if (index_ <= 2) ++index_;
    ChgChooseBGTexture();
    for (eng::Sprite* a : {leftArrow_, rightArrow_}) a->stopAllActions();
    leftArrow_->runAction(
        eng::Sequence::create({eng::Hide::create(), eng::DelayTime::create(1.5f), eng::Show::create()}));
    leftPreview_->setOpacity(255);
    leftArrow_->setOpacity(255);
    rightArrow_->setOpacity(255);
    rightPreview_->stopAllActions();
    rightPreview_->setOpacity(0);
    // Only index 3 has nothing to its right, so there the arrow fades out and is then hidden.
    if (index_ > 2) {
        rightArrow_->runAction(eng::Sequence::create({eng::FadeOut::create(1.0f), eng::Hide::create()}));
    } else {
        rightArrow_->runAction(
            eng::Sequence::create({eng::FadeTo::create(0.8f, 60), eng::FadeTo::create(0.6f, 255)}));
        rightPreview_->runAction(eng::Sequence::create({eng::DelayTime::create(0.8f), eng::FadeIn::create(0.5f)}));
    }
    wheel_->runAction(eng::RotateTo::create(1.0f, 1080));
}

void LoginMainLayer::ChgChooseBGTexture() {
    if (starting_) return;
    PersonalAudioEngine::GetInstance()->playSound(3, false);
    const bool locked = IsLocked(index_, UserDataMgr::GetInstance()->getLevel());
    // Holds the result for SetChooseBGTexture, which changes the shaders 0.7 seconds later.
    pendingLock_ = locked;
    fade_->stopAllActions();
    // Darkens for 0.7 seconds, swaps the pictures behind the black, brightens for 0.7 and then
    // allows the next step.
    fade_->runAction(
        eng::Sequence::create({eng::FadeIn::create(0.7f), eng::CallFunc::create([this] { SetChooseBGTexture(); }),
                               eng::FadeOut::create(0.7f), eng::CallFunc::create([this] { ChangeBGFinish(); })}));
    // 1.4 seconds is the length of both fades, so the name appears once the sea is bright again.
    TitleAciton(1.4f);
    if (locked) {
        lockBadge_->setVisible(true);
        // The badge changes at once, not in the dark: index 3 shows 30 and the sail's picture
        // makes way for the padlock.
        lockLabel_->setString(std::to_string(index_ * 10));
        sailPicture_->setVisible(false);
    } else {
        lockBadge_->setVisible(false);
        sailPicture_->setVisible(true);
    }
    SetBubbleParticle(index_, locked);
}

void LoginMainLayer::SetChooseBGTexture() {
    // A fade still running when the sail is tapped must not replace the departure's shader.
    if (starting_) return;
    if (pendingLock_) {
        sail_->setShaderProgram(program("gray"));
        background_->setShaderProgram(program("LoginWar"));
    } else {
        sail_->setShaderProgram(plainProgram());
        background_->setShaderProgram(program("Login"));
    }
    titleFrame_->setSpriteFrame(titleFrames_[index_]);
    if (index_ > 0) leftPreview_->setSpriteFrame(titleFrames_[index_ - 1]);
    if (index_ <= 2) rightPreview_->setSpriteFrame(titleFrames_[index_ + 1]);
    background_->setTexture(bgPaths_[index_]);
    // Measured again because the new picture may have another size than the last.
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    eng::Size bs = background_->getContentSize();
    if (bs.width > 0 && bs.height > 0) background_->setScale(size.width / bs.width, size.height / bs.height);
    pendingLock_ = false;
}

void LoginMainLayer::ChangeBGFinish() { changing_ = false; }

void LoginMainLayer::SetBubbleParticle(int index, bool locked) {
    // Guards the four-entry table below.
    if (index < 0 || index > 3) return;
    // The emitter is made on the first call and then moved and recoloured for each location.
    if (!bubble_) {
        auto p = eng::ParticleFire::createWithTotalParticles(8);
        p->setTexture("image/bubble_1.png");
        addChild(p.get());
        bubble_ = p.get();
    }
    // The colours for an open location are set on each call, so the tint of a locked one does not
    // linger after moving on.
    bubble_->setStartColor(eng::Color4F(1, 1, 1, 0.7f));
    bubble_->setEndColor(eng::Color4F(1, 1, 1, 0.1f));
    bubble_->setBlendAdditive(true);
    bubble_->setStartSize(15);
    bubble_->setStartSizeVar(5);
    bubble_->setEndSize(25);
    bubble_->setEndSizeVar(10);
    bubble_->setPosVar(eng::Vec2(20, 20));
    bubble_->setLocalZOrder(-1);
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // Positions are fractions of the screen: index 3 on 1280 x 720 puts the bubbles at 1088, 72.
    // The colours in the table are used only while the location is locked.
    const struct {
        float x, y;
        eng::Color4F start, end;
    } places[4] = {
        {0.6f, 0.48f, {1, 1, 1, 0.7f}, {1, 1, 1, 0.1f}},
        {0.28f, 0.38f, {0.3f, 0.3f, 0.3f, 0.7f}, {0.2f, 0.2f, 0.2f, 0.1f}},
        {0.77f, 0.42f, {0.6f, 0.2f, 0.6f, 0.7f}, {0.35f, 0.2f, 0.4f, 0.1f}},
        {0.85f, 0.1f, {0.3f, 0.3f, 0.6f, 0.7f}, {0.4f, 0.4f, 0.4f, 0.1f}},
    };
    bubble_->setPosition(size.width * places[index].x, size.height * places[index].y);
    if (locked) {
        bubble_->setStartColor(places[index].start);
        bubble_->setEndColor(places[index].end);
    }
}

void LoginMainLayer::StopBubbleParticle() {
    if (!bubble_) return;
    bubble_->resetSystem();
    // Has to come after the reset, which sets the emitter going again.
    bubble_->stopSystem();
}

void LoginMainLayer::LoadWaterSuper() {
    background_->setShaderProgram(program("WaterSuper"));
    // The departure's wave starts from time 0, and updatewater then adds each frame's time.
    background_->setzwaytime(0);
}

void LoginMainLayer::updatewater(float dt) { background_->addtime(dt); }

eng::Rect LoginMainLayer::SailArea() const {
    eng::Rect b = sail_->getBoundingBox();
    // In the coordinates of the sail's parent, 60 wider on both sides and 100 higher: a box of 200
    // x 160 at 10, 20 becomes 320 x 260 at -50, 20. The box follows the sail's scale, so it is a
    // little smaller while the sail is pressed.
    return eng::Rect(b.getMinX() - 60, b.getMinY(), b.size.width + 120, b.size.height + 100);
}

eng::Rect LoginMainLayer::LeftArrowArea() const {
    eng::Rect b = leftArrow_->getBoundingBox();
    // Reaches 100 further out to the left and 50 above and below; the right edge stays that of the
    // arrow.
    return eng::Rect(b.getMinX() - 100, b.getMinY() - 50, b.size.width + 100, b.size.height + 100);
}

eng::Rect LoginMainLayer::RightArrowArea() const {
    eng::Rect b = rightArrow_->getBoundingBox();
    // Reaches 50 to the left but only 20 to the right, the added width of 70 being the sum of the
    // two.
    return eng::Rect(b.getMinX() - 50, b.getMinY() - 50, b.size.width + 70, b.size.height + 100);
}

void LoginMainLayer::onTouchBegan(eng::Touch* touch) {
    if (starting_) return;
    // A touch on a side button marks nothing as pressed, so a sail or arrow area that overlaps the
    // button does not react to it.
    for (eng::Node* b : sideButtons_)
        if (b->isVisible() && TouchHit::Hits(b, touch)) return;
    if (SailArea().containsPoint(TouchHit::InParent(sail_, touch))) {
        PersonalAudioEngine::GetInstance()->playSound(3, false);
        sail_->runAction(
            eng::Spawn::create({eng::TintTo::create(0.2f, 125, 125, 125), eng::ScaleTo::create(0.2f, 0.9f)}));
        // Only remembered here; the tap counts if the touch also ends within the area.
        sailPressed_ = true;
    } else if (ArrowAnswers(leftArrow_) && LeftArrowArea().containsPoint(TouchHit::InParent(leftArrow_, touch))) {
        leftPressed_ = true;
    } else if (ArrowAnswers(rightArrow_) &&
               RightArrowArea().containsPoint(TouchHit::InParent(rightArrow_, touch))) {
        rightPressed_ = true;
    }
}

void LoginMainLayer::onTouchEnded(eng::Touch* touch) {
    if (starting_) return;
    // Brings the sail back to full size and colour even if the finger has slid off it.
    if (sailPressed_)
        sail_->runAction(
            eng::Spawn::create({eng::TintTo::create(0.2f, 255, 255, 255), eng::ScaleTo::create(0.2f, 1)}));
    AndroidEventMgr* bridge = AndroidEventMgr::GetInstance();
    auto hit = [&](eng::Node* b) { return b->isVisible() && TouchHit::Hits(b, touch); };
    // Side buttons come first and go by where the touch ends. The sail and the arrows also need
    // their pressed flag from the start of the touch.
    if (hit(sideButtons_[0])) {
        PersonalAudioEngine::GetInstance()->playSound(3, false);
        HelpLayer::OpenOrAskForService(eng::Director::getInstance()->getRunningScene());
    } else if (hit(sideButtons_[1])) {
        bridge->SendMessageToJava(TO_ANDROID_MORE_GAMES, "");
    } else if (hit(sideButtons_[2])) {
        bridge->SendMessageToJava(TO_ANDROID_HELP, "");
    } else if (hit(sideButtons_[3])) {
        bridge->SendMessageToJava(TO_ANDROID_THIRD_BUTTON, "");
    } else if (sailPressed_ && SailArea().containsPoint(TouchHit::InParent(sail_, touch))) {
        OnSailTapped();
    } else if (leftPressed_ && ArrowAnswers(leftArrow_) &&
               LeftArrowArea().containsPoint(TouchHit::InParent(leftArrow_, touch))) {
        OnChooseBGLeftClcik();
    } else if (rightPressed_ && ArrowAnswers(rightArrow_) &&
               RightArrowArea().containsPoint(TouchHit::InParent(rightArrow_, touch))) {
        OnChooseBGRightClcik();
    }
    // Cleared whatever was hit, so a press cannot carry over to the next touch.
    sailPressed_ = leftPressed_ = rightPressed_ = false;
}

void LoginMainLayer::OnSailTapped() {
    // Also reached from the keyboard, so the checks stand here and not in the touch code.
    if (starting_ || firstTitleRunning_) return;
    if (IsLocked(index_, UserDataMgr::GetInstance()->getLevel())) {
        ShowLockedNote();
        return;
    }
    for (eng::Node* b : sideButtons_) b->setVisible(false);
    // From here on the touch and key handlers return at once, and there is no second start.
    starting_ = true;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The callback holds this reference, so the layer is still there when the loading ends, even
    // if it has left the scene.
    eng::RefPtr<LoginMainLayer> self(this);
    ProgressBar::getInstance()->LoadImageX(
        scene, [self] { self->LoadNextSneceCallback(); }, PlayTextures());
}

void LoginMainLayer::onKeyPressed(eng::EventKeyboard::KeyCode key) {
    using Key = eng::EventKeyboard::KeyCode;
    if (starting_) return;
    // A panel over the select (sign-in, gifts, settings, How to play, the leave dialog) has the keys.
    eng::Node* root = getParent() ? getParent() : this;
    if (!VisibleDialogs::List(root).empty()) return;
    switch (key) {
        case Key::KEY_LEFT_ARROW:
        case Key::KEY_A:
            // The keys keep to the same rule as the touches: a hidden arrow does not answer.
            if (ArrowAnswers(leftArrow_)) OnChooseBGLeftClcik();
            break;
        case Key::KEY_RIGHT_ARROW:
        case Key::KEY_D:
            if (ArrowAnswers(rightArrow_)) OnChooseBGRightClcik();
            break;
        case Key::KEY_ENTER:
        case Key::KEY_SPACE:
            PersonalAudioEngine::GetInstance()->playSound(3, false);
            OnSailTapped();
            break;
        default: break;
    }
}

void LoginMainLayer::ShowLockedNote() {
    lockedNote_->setString("Opens at level " + std::to_string(index_ * 10));
    // A further tap restarts the note at full strength, as the last one may have left it faded
    // out. It stands for 1.5 seconds and fades in 0.5.
    lockedNote_->stopAllActions();
    lockedNote_->setOpacity(255);
    lockedNote_->setVisible(true);
    lockedNote_->runAction(
        eng::Sequence::create({eng::DelayTime::create(1.5f), eng::FadeOut::create(0.5f), eng::Hide::create()}));
}

void LoginMainLayer::LoadNextSneceCallback() {
    // Called when the textures are in. The water shader runs until IntoNextSneceCallback,
    // kDepartureSeconds later, while the wheel sinks and the logo fades.
    LoadWaterSuper();
    leftArrow_->setVisible(false);
    rightArrow_->setVisible(false);
    schedule([this](float dt) { updatewater(dt); }, "updatewater");
    scheduleOnce([this](float dt) { IntoNextSneceCallback(dt); }, kDepartureSeconds, "IntoNextSnece");
    StopBubbleParticle();
    // Ends the endless sway; from its resting height of 40 the wheel then drops to -460, below the
    // screen.
    wheel_->stopAllActions();
    wheel_->runAction(eng::MoveBy::create(2.0f, eng::Vec2(0, -500)));
    logo_->runAction(eng::FadeOut::create(1.5f));
    for (const char* name : {"par0", "par1"})
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(logo_->getChildByName(name))) p->stopSystem();
    PersonalAudioEngine::GetInstance()->playSound(19, false);
}

void LoginMainLayer::IntoNextSneceCallback(float) {
    // The name must match the one given to schedule, or the water would go on being advanced.
    unschedule("updatewater");
    background_->setShaderProgram(
        eng::ShaderCache::getInstance()->getProgram(eng::ShaderCache::kPositionTextureColor));
    // Black multiplied into the picture leaves the screen dark for the change of scene.
    background_->setColor(eng::Color3B(0, 0, 0));
    AndroidEventMgr::GetInstance()->OnQ7_Event(ItemMgr::GetInstance()->getChannelPay().getEventData(5),
                                               index_ + 1);
    // Sent before EnterPlay, so observers hear of the departure before the next scene is asked
    // for.
    Notify(2, "");
    // Locations count from 1 outside this class; index 2 is passed on as location 3.
    EnterPlay(bgPaths_[index_], index_ + 1);
}
