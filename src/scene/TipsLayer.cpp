/*
 * Builds its pictures once, hidden, and later shows them as an announcement or a dialog over the
 * scene. ShowTips starts the level-up animation; a frame event in it starts the unlock animation,
 * and the end of that one hides the layer, gives shooting back and notifies the observer. The
 * chain hangs on listeners that are added when the layer enters the stage and removed when it
 * leaves. While visible, the layer keeps touches from what lies beneath and turns presses on its
 * buttons into notifications.
 */
#include "scene/TipsLayer.h"

#include "base/TextFormat.h"
#include "data/DataDefine.h"
#include "engine/action/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"

using eng::RefPtr;
using eng::Vec2;

namespace {

constexpr const char* kLevelUpFile = "dragon/levelup.xml";
constexpr const char* kUnlockFile = "dragon/unlock.xml";
constexpr const char* kArmatureSheet = "dragon/bonus.plist";
constexpr const char* kLevelUpArmature = "Level_up";
constexpr const char* kUnlockArmature = "Unlock";
constexpr const char* kLevelUpAnimation = "levelup";
constexpr const char* kRewardFont = "fonts/money_text.fnt";
constexpr const char* kGiftFont = "fonts/number_1_0.fnt";
constexpr const char* kFirstPreview = "image/Background_002.jpg";
// Also the size of the gift panel. Child positions with x = 277 are centred, being half of 554.
const eng::Size kDialogSize(554, 429);
const eng::Size kPreviewFrameSize(360, 220);
// Inside the 360 x 220 frame this leaves a border of 30 at the sides and 20 above and below.
const eng::Size kPreviewSize(300, 180);

RefPtr<eng::Sprite> frameSprite(const char* frame, Vec2 position) {
    RefPtr<eng::Sprite> s = eng::Sprite::createWithSpriteFrameName(frame);
    s->setPosition(position);
    return s;
}

// A button picture with its caption picture at its centre.
RefPtr<eng::Sprite> captionedButton(const char* caption, float captionScale) {
    RefPtr<eng::Sprite> button = eng::Sprite::createWithSpriteFrameName("button.png");
    RefPtr<eng::Sprite> text = eng::Sprite::createWithSpriteFrameName(caption);
    const eng::Size size = button->getContentSize();
    text->setPosition(size.width / 2, size.height / 2);
    text->setScale(captionScale);
    button->addChild(text.get());
    return button;
}

}  // namespace

// Gives null when the base layer cannot be initialised. Missing armatures do not count as failure.
RefPtr<TipsLayer> TipsLayer::create() {
    RefPtr<TipsLayer> layer(new TipsLayer());
    return layer->initLayer() ? layer : nullptr;
}

TipsLayer::~TipsLayer() = default;

// The order matters: the build methods take their layout from the content size that initWithColor
// sets, and SetGiftGoldNumber needs the label made by buildGiftOffer. The layer starts hidden and
// is shown on demand.
bool TipsLayer::initLayer() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, NORMAL_OPACITY), visible.width, visible.height)) return false;
    SetName("TipsLayer");
    buildAnimations();
    buildChgBGDialog();
    buildGiftOffer();
    SetGiftGoldNumber(1);

    RefPtr<eng::EventListenerTouchOneByOne> listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    setVisible(false);
    return true;
}

// The armature data has to be loaded before the armatures are created by name. Either may fail to
// load; its pointer and those of its children then stay null, which is why the other methods test
// them before use.
void TipsLayer::buildAnimations() {
    const eng::Size visible = getContentSize();
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    armatures->addArmatureFileInfo(kLevelUpFile, kArmatureSheet);
    armatures->addArmatureFileInfo(kUnlockFile, kArmatureSheet);

    levelUp_ = eng::Armature::create(kLevelUpArmature);
    if (!levelUp_) {
        eng::log("TipsLayer: no armature %s; level-ups show without it", kLevelUpArmature);
    } else {
        levelUp_->setPosition(visible.width / 2, visible.height / 2);
        levelUp_->setVisible(false);
        addChild(levelUp_.get());
        rewardLabel_ = eng::LabelBMFont::create("000000", kRewardFont);
        rewardLabel_->setPosition(5, 40);
        // As a child of the armature, the label is shown and hidden together with it.
        levelUp_->addChild(rewardLabel_.get(), 10);
    }

    unlock_ = eng::Armature::create(kUnlockArmature);
    if (!unlock_) {
        eng::log("TipsLayer: no armature %s; level-ups show without it", kUnlockArmature);
    } else {
        unlock_->setPosition(visible.width / 2, visible.height / 4);
        unlock_->setVisible(false);
        addChild(unlock_.get());
        // Only a first picture; ShowTips sets the one that fits the record.
        unlockPicture_ = eng::Sprite::createWithSpriteFrameName("card_3.png");
        unlock_->addChild(unlockPicture_.get(), 10);
        cannonPlate_ = eng::Sprite::create();
        // Anchored at its bottom centre, so the label position from the cannon table places the
        // middle of the plate's lower edge.
        cannonPlate_->setAnchorPoint(Vec2(0.5f, 0));
        unlockPicture_->addChild(cannonPlate_.get());
    }
}

void TipsLayer::buildChgBGDialog() {
    const eng::Size visible = getContentSize();
    dialog_ = eng::Scale9Sprite::createWithSpriteFrameName("Common_Bg.png");
    dialog_->setPreferredSize(kDialogSize);
    dialog_->setAnchorPoint(Vec2(0.5f, 0.5f));
    dialog_->setPosition(visible.width / 2, visible.height / 2);
    dialog_->setVisible(false);
    addChild(dialog_.get());

    dialog_->addChild(frameSprite("title_unlock.png", Vec2(277, 369)).get());
    previewFrame_ = eng::Scale9Sprite::createWithSpriteFrameName("backgruond_6.png");
    previewFrame_->setPreferredSize(kPreviewFrameSize);
    previewFrame_->setAnchorPoint(Vec2(0.5f, 0.5f));
    previewFrame_->setPosition(277, 199);
    dialog_->addChild(previewFrame_.get());
    // Shown at its own size until ShowChgBG_Dialog sets a location's picture and scales it to fit.
    preview_ = eng::Sprite::create(kFirstPreview);
    preview_->setAnchorPoint(Vec2(0.5f, 0.5f));
    preview_->setPosition(kPreviewFrameSize.width / 2, kPreviewFrameSize.height / 2);
    previewFrame_->addChild(preview_.get());

    goButton_ = captionedButton("button_sail.png", 0.8f);
    goButton_->setScale(1.1f);
    goButton_->setPosition(277, 59);
    dialog_->addChild(goButton_.get());
}

void TipsLayer::buildGiftOffer() {
    const eng::Size visible = getContentSize();
    giftOffer_ = eng::Node::create();
    giftOffer_->setVisible(false);
    addChild(giftOffer_.get());

    RefPtr<eng::Node> burst = eng::Node::create();
    burst->setPosition(visible.width / 2, visible.height / 2);
    // One picture of the burst's top-left quarter, mirrored into the other three.
    const float signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto& sign : signs) {
        RefPtr<eng::Sprite> light = eng::Sprite::createWithSpriteFrameName("gift_light.png");
        // The anchor puts the picture's bottom-right corner at the centre of the burst. Negative
        // scales mirror it about that point: {-1, 1} gives the top-right quarter and {1, -1} the
        // bottom-left.
        light->setAnchorPoint(Vec2(1, 0));
        light->setScale(3.3f * sign[0], 3.3f * sign[1]);
        burst->addChild(light.get());
    }
    // One full turn every five seconds, without end.
    burst->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.0f, 360)));
    giftOffer_->addChild(burst.get());

    giftPanel_ = eng::Scale9Sprite::createWithSpriteFrameName("Common_Bg.png");
    giftPanel_->setPreferredSize(kDialogSize);
    giftPanel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    giftPanel_->setPosition(visible.width / 2, visible.height / 2);
    giftOffer_->addChild(giftPanel_.get());
    giftPanel_->addChild(frameSprite("font_01.png", Vec2(277, 369)).get());
    giftPanel_->addChild(frameSprite("moneyHD_005.png", Vec2(100, 270)).get());
    giftGold_ = eng::LabelBMFont::create("x125,000", kGiftFont);
    giftGold_->setScale(1.5f);
    giftGold_->setPosition(320, 260);
    giftPanel_->addChild(giftGold_.get());
    giftPanel_->addChild(frameSprite("font_03.png", Vec2(150, 180)).get());
    giftPanel_->addChild(frameSprite("card_3.png", Vec2(260, 180)).get());
    giftPanel_->addChild(frameSprite("font_02.png", Vec2(400, 180)).get());
    giftPanel_->addChild(frameSprite("font_04.png", Vec2(275, 110)).get());
    giftBuy_ = captionedButton("button_Confirm.png", 1);
    giftBuy_->setPosition(380, 60);
    giftPanel_->addChild(giftBuy_.get());
    giftClose_ = captionedButton("button_Confirm_01.png", 1);
    giftClose_->setColor(eng::Color3B(128, 128, 128));
    giftClose_->setPosition(180, 60);
    giftPanel_->addChild(giftClose_.get());
    giftPanel_->addChild(frameSprite("image_3.png", Vec2(20, 379)).get());
    // The mirror image of the ornament above: 534 is 554 - 20, the same distance from the other
    // edge.
    RefPtr<eng::Sprite> mirrored = frameSprite("image_3.png", Vec2(534, 379));
    mirrored->setFlippedX(true);
    giftPanel_->addChild(mirrored.get());
}

std::string TipsLayer::NumberStringAddPoint(const std::string& digits) { return TextFormat::GroupDigits(digits); }

// -1 marks an unset field, and the first set one wins in the order reserved, skill, item, cannon.
// onLevelUpFrameEvent tests in the same order; the two must stay in step, or the picture would not
// match the animation.
std::string TipsLayer::choosePicture(const TipsData& tips) {
    // The plate may still be showing from an earlier cannon, so it is hidden first and only shown
    // again for a cannon found in the table.
    if (cannonPlate_) cannonPlate_->setVisible(false);
    if (tips.reserved != -1) return "";
    if (tips.skillCount != -1) return "speed.png";
    if (tips.itemCount != -1) {
        // The picture numbers run against the item value: 1 shows card_3 and 3 shows card_1.
        switch (tips.itemCount) {
            case 1: return "card_3.png";
            case 2: return "card_2.png";
            case 3: return "card_1.png";
            default: return "";
        }
    }
    if (tips.cannonId == -1) return "";
    const auto& cannons = DataDefine::GetInstance()->getCannonDataMap();
    auto it = cannons.find(tips.cannonId);
    // An id missing from the table gets a stock cannon picture without a plate.
    if (it == cannons.end()) return "cn_10.png";
    if (cannonPlate_) {
        cannonPlate_->setSpriteFrame(it->second.labelSprite);
        cannonPlate_->setPosition(it->second.labelPos);
        cannonPlate_->setVisible(true);
    }
    return it->second.spriteName;
}

// Starts the announcement and returns at once; the rest follows from the animation listeners, up
// to onAniEnd.
void TipsLayer::ShowTips(const TipsData& tips) {
    // The reward shown is 100 coins a level, so level 12 reads "1,200". The LL makes the product
    // 64 bits wide. This only sets the text and credits nothing.
    if (rewardLabel_) rewardLabel_->setString(NumberStringAddPoint(std::to_string(100LL * tips.level)));
    setVisible(true);
    const std::string picture = choosePicture(tips);
    if (unlockPicture_) {
        if (!picture.empty()) {
            unlockPicture_->setSpriteFrame(picture);
            unlockPicture_->setVisible(true);
        } else {
            unlockPicture_->setVisible(false);
        }
    }
    if (levelUp_) {
        levelUp_->setVisible(true);
        // The armature was paused when the layer entered or the last announcement ended, so it is
        // resumed before it plays.
        levelUp_->getAnimation()->resume();
        levelUp_->getAnimation()->play(kLevelUpAnimation);
    }
    // Kept because onLevelUpFrameEvent picks the unlock animation from it later.
    tips_ = tips;
    if (rewardLabel_) {
        // A sequence left from an earlier announcement would go on changing the scale against the
        // new one.
        rewardLabel_->stopAllActions();
        rewardLabel_->setScale(0);
        // The label waits 0.2 s, grows in 0.2 s, stays for 1.7 s and shrinks in 0.2 s, 2.3 s in
        // all.
        rewardLabel_->runAction(eng::Sequence::create({
            eng::DelayTime::create(0.2f),
            eng::ScaleTo::create(0.2f, 1.0f),
            eng::DelayTime::create(1.7f),
            eng::ScaleTo::create(0.2f, 0.0f),
        }));
    }
    // Without a getter shooting counts as disabled already, so nothing is switched. shootBlocked_
    // records that this call did the switching, so onAniEnd does not lift a block that was there
    // before.
    const bool disabled = shootSwitch_.getDisableShoot ? shootSwitch_.getDisableShoot() : true;
    if (!disabled) {
        if (shootSwitch_.setDisableShoot) shootSwitch_.setDisableShoot(true);
        shootBlocked_ = true;
    } else {
        shootBlocked_ = false;
    }
    // Without its animations the announcement would never end: end it at once.
    if (!levelUp_ || !unlock_) onAniEnd(nullptr, eng::MovementEventType::COMPLETE, "");
}

// Second stage of the announcement, run by a frame event of the level-up animation. "unlock6" is
// for a record with none of the four fields set.
void TipsLayer::onLevelUpFrameEvent() {
    // Without this armature ShowTips has already ended the announcement.
    if (!unlock_) return;
    const char* animation = "unlock6";
    if (tips_.reserved != -1)
        animation = "unlock5";
    else if (tips_.skillCount != -1)
        animation = "unlock4";
    else if (tips_.itemCount != -1)
        animation = "unlock1";
    else if (tips_.cannonId != -1)
        animation = "unlock2";
    unlock_->setVisible(true);
    unlock_->getAnimation()->resume();
    unlock_->getAnimation()->play(animation);
}

// Events other than COMPLETE are ignored, so the start of an animation does not end the
// announcement. ShowTips also calls this directly, with a null armature, when an animation is
// missing; the armature argument is therefore not used.
void TipsLayer::onAniEnd(eng::Armature* /*armature*/, eng::MovementEventType type,
                         const std::string& /*animationName*/) {
    if (type != eng::MovementEventType::COMPLETE) return;
    for (eng::Armature* a : {levelUp_.get(), unlock_.get()}) {
        if (!a) continue;
        a->getAnimation()->stop();
        a->setVisible(false);
        // Left paused until the next ShowTips or frame event resumes it.
        a->getAnimation()->pause();
    }
    if (shootBlocked_) {
        shootBlocked_ = false;
        if (shootSwitch_.setDisableShoot) shootSwitch_.setDisableShoot(false);
    }
    setVisible(false);
    // Comes last, when the layer is hidden and shooting restored, so an observer that shows the
    // next announcement from this callback does not have it hidden again.
    Notify(1, "");
}

void TipsLayer::ShowChgBG_Dialog(const std::string& backgroundPath) {
    setVisible(true);
    // A darker backdrop than the announcements use; HideChgBG_Dialog sets it back.
    setOpacity(DIALOG_OPACITY);
    preview_->setTexture(backgroundPath);
    const eng::Size size = preview_->getContentSize();
    // Guards the division. Width and height are scaled separately, so the picture fills 300 x 180
    // whatever its proportions: one of 1200 x 720 gets 0.25 both ways.
    if (size.width > 0 && size.height > 0)
        preview_->setScale(kPreviewSize.width / size.width, kPreviewSize.height / size.height);
    dialog_->setVisible(true);
    // Stops a pop-up still running from an earlier call, then starts again from a tenth of the
    // size, overshoots to 1.3 and settles at 1.
    dialog_->stopAllActions();
    dialog_->setScale(0.1f);
    dialog_->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.5f, 1.3f), eng::ScaleTo::create(0.2f, 1.0f)}));
}

void TipsLayer::HideChgBG_Dialog() {
    setVisible(false);
    // ShowTips does not set the opacity itself, so it has to be restored here.
    setOpacity(NORMAL_OPACITY);
    dialog_->setVisible(false);
}

// Tells the dialog's own flag, which Close and HideLayer leave unchanged as they hide only the
// layer around it.
bool TipsLayer::IsChgBGDialogVisable() const { return dialog_->isVisible(); }

void TipsLayer::SetGiftGoldNumber(int level) { giftGold_->setString(level < 20 ? "x125,000" : "x1,250,000"); }

void TipsLayer::Close() { setVisible(false); }

void TipsLayer::HideLayer() { setVisible(false); }

// The bounding box is in the parent's coordinates, so the touch is converted to that space before
// the test. A button without a parent cannot be hit.
bool TipsLayer::hits(eng::Node* button, eng::Touch* touch) {
    eng::Node* parent = button->getParent();
    if (!parent) return false;
    return button->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

bool TipsLayer::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    // A hidden layer lets the touch go on to the listeners behind it.
    if (!isVisible()) return false;
    // Holds for touches that miss the buttons too, so nothing behind an announcement or dialog
    // reacts to them.
    event->stopPropagation();
    // The buttons act on the press. The else-if chain sends at most one notification per touch,
    // with the dialog ahead of the gift offer.
    if (dialog_->isVisible() && hits(goButton_.get(), touch)) {
        Notify(2, "");
    } else if (giftOffer_->isVisible() && hits(giftBuy_.get(), touch)) {
        Notify(3, "");
    } else if (giftOffer_->isVisible() && hits(giftClose_.get(), touch)) {
        Notify(4, "");
    }
    // False means this listener does not claim the touch, so it gets no move or end for it;
    // stopPropagation has already kept it from the others.
    return false;
}

// Links the stages: a frame event of the level-up animation, whatever its name, starts the unlock
// animation, whose movement events go to onAniEnd. The callbacks hold a plain `this`, and onExit
// removes them by the same keys.
void TipsLayer::listenToAnimations() {
    if (levelUp_)
        levelUp_->getAnimation()->addFrameEventListener(
            LEVELUP_LISTENER_KEY, [this](eng::Armature*, const std::string&, int) { onLevelUpFrameEvent(); });
    if (unlock_)
        unlock_->getAnimation()->addMovementEventListener(
            UNLOCK_LISTENER_KEY, [this](eng::Armature* a, eng::MovementEventType type, const std::string& name) {
                onAniEnd(a, type, name);
            });
}

void TipsLayer::onEnter() {
    LayerColor::onEnter();
    // A layer that comes back onto the screen listens again (it stopped when it left).
    listenToAnimations();
}

// Keeps the hidden armatures from running until ShowTips and onLevelUpFrameEvent resume them.
void TipsLayer::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    if (levelUp_) levelUp_->getAnimation()->pause();
    if (unlock_) unlock_->getAnimation()->pause();
}

// The counterpart of onEnter: the keys must match those in listenToAnimations, or the listeners
// would stay behind.
void TipsLayer::onExit() {
    if (levelUp_) levelUp_->getAnimation()->removeFrameEventListener(LEVELUP_LISTENER_KEY);
    if (unlock_) unlock_->getAnimation()->removeMovementEventListener(UNLOCK_LISTENER_KEY);
    LayerColor::onExit();
}
