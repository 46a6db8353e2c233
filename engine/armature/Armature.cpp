/*
 * Turns loaded armature data into a tree of scene nodes that an animation can move. Creation looks
 * the data up by name, gives each bone a node and a sprite, applies the setup pose and then shows
 * the first frame of the default animation if there is one. After that the scheduler calls update,
 * which passes the time to the animation, and the animation writes back through setBonePose and
 * setBoneDisplay. Both sides address bones by their index in the data.
 */
#include "engine/armature/Armature.h"

#include <climits>
#include <cmath>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"

namespace eng {
namespace {
// The data reader refuses z values beyond 1e9 in size, and INT_MIN / 2 is about -1.07e9, so it
// sorts below the lowest z a file can give.
constexpr int kPictureZ = INT_MIN / 2;  // a bone's picture lies under its child bones
}

RefPtr<Armature> Armature::create(const std::string& name) {
    ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        log("Armature::create: no armature named '%s' is loaded", name.c_str());
        return nullptr;
    }
    RefPtr<Armature> armature(new Armature());
    return armature->initWithData(data) ? armature : nullptr;
}

bool Armature::initWithData(ArmatureData* data) {
    if (!Node::init()) return false;
    data_ = data;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    bones_.resize(data->bones.size());
    for (size_t i = 0; i < data->bones.size(); ++i) {
        const BoneData& bd = data->bones[i];
        Bone& bone = bones_[i];
        bone.node = Node::create();
        bone.node->setName(bd.name);
        bone.node->setCascadeOpacityEnabled(true);
        bone.node->setCascadeColorEnabled(true);
        // A parent is listed before its children, so its node already exists here; a root bone
        // (-1) hangs on the armature itself.
        Node* parent = bd.parent >= 0 ? bones_[bd.parent].node.get() : static_cast<Node*>(this);
        parent->addChild(bone.node, bd.z);
        bone.sprite = Sprite::create();
        bone.sprite->setVisible(false);
        bone.node->addChild(bone.sprite, kPictureZ);
        for (const BoneDisplayData& display : bd.displays) {
            SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(display.frame);
            if (!frame)
                log("Armature '%s': bone '%s': sprite frame '%s' is missing", data->name.c_str(), bd.name.c_str(),
                    display.frame.c_str());
            // A missing frame is stored as null so that positions in this list still match the
            // display indices.
            bone.frames.emplace_back(frame);
        }
        setBonePose(i, bd.setup);
        setBoneDisplay(i, bd.display);
    }
    // The bones must be complete by now, because showFirstFrame poses them through this armature.
    animation_ = makeRef<ArmatureAnimation>(this);
    scheduleUpdate();
    // The default animation only gives the first pose: playing it here would fire its events (and complete)
    // behind the back of a caller that keeps the armature hidden until it is needed.
    if (const AnimationData* first = data->getAnimation(data->defaultAnimation))
        animation_->showFirstFrame(*first);
    return true;
}

Armature::~Armature() {
    if (animation_) animation_->armature_ = nullptr;  // someone may still hold the animation
}

void Armature::update(float dt) {
    RefPtr<Armature> self(this);  // a listener may remove the armature from its parent
    RefPtr<ArmatureAnimation> animation = animation_;
    animation->update(dt);
}

void Armature::setBonePose(size_t index, const BonePose& pose) {
    Bone& bone = bones_[index];
    bone.pose = pose;
    bone.node->setPosition(Vec2(pose.x, pose.y));
    bone.node->setRotation(pose.rotation);
    bone.node->setScale(pose.scaleX, pose.scaleY);
    // Clamping first keeps the cast within a byte; rounding then takes 127.6 to 128.
    bone.node->setOpacity(static_cast<uint8_t>(std::lround(std::fmin(std::fmax(pose.opacity, 0.0f), 255.0f))));
}

void Armature::setBoneDisplay(size_t index, int display) {
    Bone& bone = bones_[index];
    if (bone.display == display) return;
    bone.display = display;
    const BoneData& bd = data_->bones[index];
    // An index of -1, one past the list, or a missing frame hides the sprite, but the index stays
    // stored and getBoneDisplay still reports it.
    bool shown = display >= 0 && display < static_cast<int>(bone.frames.size()) && bone.frames[display];
    if (!shown) {
        bone.sprite->setVisible(false);
        return;
    }
    const BoneDisplayData& dd = bd.displays[display];
    bone.sprite->setSpriteFrame(bone.frames[display].get());
    bone.sprite->setAnchorPoint(dd.anchor);
    bone.sprite->setPosition(dd.offset);
    bone.sprite->setVisible(true);
}

Node* Armature::getBoneNode(const std::string& name) const {
    int i = data_->boneIndex(name);
    return i < 0 ? nullptr : bones_[i].node.get();
}

Sprite* Armature::getBoneSprite(const std::string& name) const {
    int i = data_->boneIndex(name);
    return i < 0 ? nullptr : bones_[i].sprite.get();
}

int Armature::getBoneDisplay(const std::string& name) const {
    int i = data_->boneIndex(name);
    return i < 0 ? -2 : bones_[i].display;
}

}  // namespace eng
