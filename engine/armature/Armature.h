#pragma once
// An animated skeleton built from an armature file: one node per bone (nested like the bones), each
// showing its picture with a Sprite. The armature advances its animation with its node's scheduler.
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

class Armature : public Node {
public:
    // The armature of that name from ArmatureDataManager; null (logged) when none is loaded.
    static RefPtr<Armature> create(const std::string& name);

    ArmatureAnimation* getAnimation() const { return animation_.get(); }
    const ArmatureData* getArmatureData() const { return data_.get(); }
    const std::string& getArmatureName() const { return data_->name; }

    // The node of a bone (its transform is the bone's pose); null for an unknown bone.
    Node* getBoneNode(const std::string& bone) const;
    // The picture of a bone.
    Sprite* getBoneSprite(const std::string& bone) const;
    // Display index shown (-1: none); -2 for an unknown bone.
    int getBoneDisplay(const std::string& bone) const;

    void update(float dt) override;
    ~Armature() override;

private:
    friend class ArmatureAnimation;
    Armature() = default;
    bool initWithData(ArmatureData* data);
    void setBonePose(size_t bone, const BonePose& pose);
    void setBoneDisplay(size_t bone, int display);
    BonePose getBonePose(size_t bone) const { return bones_[bone].pose; }

    struct Bone {
        RefPtr<Node> node;
        RefPtr<Sprite> sprite;
        std::vector<RefPtr<SpriteFrame>> frames;  // per display; null when the frame is missing
        BonePose pose;
        int display = -1;
    };

    RefPtr<ArmatureData> data_;
    RefPtr<ArmatureAnimation> animation_;
    std::vector<Bone> bones_;
};

}  // namespace eng
