#pragma once
// What an armature file holds once loaded (format: ArmatureFormat.md beside this file).
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

// A bone's transform relative to its parent bone. Degrees clockwise; opacity 0-255.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
};

struct BoneDisplayData {
    std::string frame;
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones, listed earlier; -1 for a root bone
    int z = 0;
    BonePose setup;
    int display = 0;  // -1: no picture
    std::vector<BoneDisplayData> displays;
};

enum class TweenEasing { Linear, In, Out, InOut, Step };

// A key with every value filled in (values the file leaves out are carried from the previous key).
struct KeyFrameData {
    int frame = 0;
    BonePose pose;
    int display = 0;
    TweenEasing ease = TweenEasing::Linear;
};

struct BoneTrackData {
    int bone = 0;
    std::vector<KeyFrameData> keys;  // strictly increasing frames
};

struct AnimationEventData {
    enum class Kind { Frame, Sound };
    Kind kind = Kind::Frame;
    int frame = 0;
    std::string name;
};

struct AnimationData {
    std::string name;
    int duration = 1;  // frames
    float frameRate = 60;
    int loop = 1;    // play count; 0 forever
    int fadeIn = 0;  // frames
    std::vector<BoneTrackData> tracks;
    std::vector<AnimationEventData> events;  // by frame, file order within a frame

    double seconds() const { return duration / static_cast<double>(frameRate); }
};

class ArmatureData : public Ref {
public:
    std::string name;
    std::string file;  // the armature file it came from
    std::string defaultAnimation;
    std::vector<BoneData> bones;
    std::map<std::string, AnimationData> animations;

    int boneIndex(const std::string& boneName) const {
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i].name == boneName) return static_cast<int>(i);
        return -1;
    }
    const AnimationData* getAnimation(const std::string& animationName) const {
        auto it = animations.find(animationName);
        return it == animations.end() ? nullptr : &it->second;
    }
};

}  // namespace eng
