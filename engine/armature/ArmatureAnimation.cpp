/*
 * Turns elapsed time into bone poses, displays and events for one armature. play picks an
 * animation and resets the play head; update then moves time_, poses the bones through applyPose
 * and sample, and fires the events the step passed over, splitting the step wherever a run ends.
 * Bones are posed before listeners are called, so a listener sees the armature as it stands at
 * that moment. Listeners may call play or stop in the middle of an update: both change
 * generation_, which update and fireEvents compare after their callbacks to give up the old step.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// Absorbs the rounding of frame times summed from float steps (1/60 s does not add up exactly).
constexpr double kTimeEpsilon = 1e-6;

// Maps 0..1 to the share of the way to the next key. At t = 0.5 In gives 0.25 and Out gives 0.75;
// the two halves of InOut meet at 0.5. Step stays at 0, so the pose holds until the next key is
// reached.
double ease(TweenEasing e, double t) {
    switch (e) {
        case TweenEasing::Linear: return t;
        case TweenEasing::In: return t * t;
        case TweenEasing::Out: return 1 - (1 - t) * (1 - t);
        case TweenEasing::InOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case TweenEasing::Step: return 0;
    }
    return t;
}

float mix(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

// Rotation is mixed as a plain number, not the short way round: from 350 to 10 the bone turns back
// through 180.
BonePose mix(const BonePose& a, const BonePose& b, double t) {
    return {mix(a.x, b.x, t),           mix(a.y, b.y, t),           mix(a.rotation, b.rotation, t),
            mix(a.scaleX, b.scaleX, t), mix(a.scaleY, b.scaleY, t), mix(a.opacity, b.opacity, t)};
}

// Pose and display of a track at a frame (fractional).
void sample(const BoneTrackData& track, double frame, BonePose& pose, int& display) {
    // The track must have at least one key, since front() and back() are read unchecked; the
    // loader drops tracks without keys.
    const auto& keys = track.keys;
    // Written so that a frame that is not a number takes the first key instead of searching past the end.
    if (!(frame > keys.front().frame)) {
        pose = keys.front().pose;
        display = keys.front().display;
        return;
    }
    if (frame >= keys.back().frame) {
        pose = keys.back().pose;
        display = keys.back().display;
        return;
    }
    // The two checks above leave a frame strictly between the first and last key, so both
    // neighbours exist. With keys at 0, 10 and 20, frame 10 finds 20 as next and 10 as k0, giving
    // t = 0. Strictly increasing key frames keep the divisor above 0.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](double f, const KeyFrameData& k) { return f < k.frame; });
    const KeyFrameData& k1 = *next;
    const KeyFrameData& k0 = *(next - 1);
    double t = (frame - k0.frame) / (k1.frame - k0.frame);
    pose = mix(k0.pose, k1.pose, ease(k0.ease, t));
    // Pictures are not blended: the earlier key's display stays until the next key's frame.
    display = k0.display;
}

}  // namespace

void ArmatureAnimation::play(const std::string& name, int loop) {
    if (!armature_) return;
    const ArmatureData* data = armature_->getArmatureData();
    const AnimationData* anim = data->getAnimation(name);
    if (!anim) {
        log("ArmatureAnimation::play: armature '%s' has no animation '%s'", data->name.c_str(), name.c_str());
        return;
    }
    // The present poses must be saved before applyPose(0) overwrites them. An empty list means no
    // fade.
    fadeFrom_.clear();
    if (anim->fadeIn > 0)
        for (size_t i = 0; i < data->bones.size(); ++i) fadeFrom_.push_back(armature_->getBonePose(i));
    data_ = armature_->data_;
    anim_ = anim;
    name_ = name;
    time_ = 0;
    loops_ = loop < 0 ? anim->loop : loop;
    runsDone_ = 0;
    runStart_ = true;
    playing_ = true;
    complete_ = false;
    paused_ = false;
    // Raised before any listener runs, so an update that is calling this play from a callback sees
    // that its own step is over.
    ++generation_;
    applyPose(0);
    // Sent last, when the new state is complete, because a listener may call play or stop right
    // here. Events of frame 0 are not fired yet; runStart_ leaves them to the next update.
    emitMovement(MovementEventType::START);
}

void ArmatureAnimation::showFirstFrame(const AnimationData& anim) {
    data_ = armature_->data_;
    anim_ = &anim;
    time_ = 0;
    applyPose(0);
}

void ArmatureAnimation::stop() {
    playing_ = false;
    ++generation_;
}

float ArmatureAnimation::getCurrentFrame() const {
    return anim_ ? static_cast<float>(time_ * anim_->frameRate) : 0.0f;
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_ || !anim_ || !armature_) return;
    // A callback may drop the last other reference to this object; this one keeps the members
    // valid until update returns.
    RefPtr<ArmatureAnimation> self(this);
    const uint64_t generation = generation_;
    const double duration = anim_->seconds();
    // A negative product counts as no time, so the play head does not run backwards.
    double remaining = std::max(0.0, static_cast<double>(dt) * speedScale_);
    // A huge step over a short looping animation: skip whole runs that no one could see.
    if (loops_ == 0 && remaining > duration * 4) remaining = std::fmod(remaining, duration) + duration;
    // Each pass covers at most one run. A step of 2.5 s from the start of a 1 s loop ends one run,
    // then a second, and stops at 0.5 s in the third.
    for (;;) {
        double from = time_, to = time_ + remaining;
        bool inclusive = runStart_;
        runStart_ = false;
        if (to + kTimeEpsilon < duration) {
            time_ = to;
            applyPose(to);
            fireEvents(from, to, inclusive);
            return;
        }
        time_ = duration;
        applyPose(duration);
        // False means a listener called play or stop, so time_ and runsDone_ may already belong to
        // another play and must not be touched.
        if (!fireEvents(from, duration, inclusive)) return;
        ++runsDone_;
        if (loops_ != 0 && runsDone_ >= loops_) {
            // Set before the notification, so that a listener can start the next animation without
            // its state being overwritten afterwards.
            playing_ = false;
            complete_ = true;
            emitMovement(MovementEventType::COMPLETE);
            return;
        }
        emitMovement(MovementEventType::LOOP_COMPLETE);
        if (generation != generation_ || !playing_) return;
        remaining = std::max(0.0, to - duration);
        time_ = 0;
        runStart_ = true;
        if (remaining <= kTimeEpsilon) {
            applyPose(0);
            return;  // frame 0 of the next run fires with the next update
        }
    }
}

bool ArmatureAnimation::fireEvents(double from, double to, bool inclusive) {
    const uint64_t generation = generation_;
    const AnimationData* anim = anim_;
    // A listener that calls play replaces data_; this reference keeps the event list and the name
    // passed to the callback alive.
    RefPtr<ArmatureData> keep = data_;
    for (const AnimationEventData& ev : anim->events) {
        double t = ev.frame / static_cast<double>(anim->frameRate);
        // Leaving out the start keeps an event from firing twice: at 60 frames per second an event
        // of frame 30 fires in the step that ends at 0.5 s, not in the one that begins there.
        bool after = inclusive ? t + kTimeEpsilon >= from : t > from + kTimeEpsilon;
        if (!after || t > to + kTimeEpsilon) continue;
        if (ev.kind == AnimationEventData::Kind::Sound) {
            ArmatureDataManager::getInstance()->dispatchSoundEvent(armature_, ev.name);
        } else {
            // Callbacks may change the list, so the round walks over saved ids and looks each one
            // up again. A listener added meanwhile waits for the next event.
            std::vector<uint64_t> ids;
            for (const auto& l : frameListeners_) ids.push_back(l.id);
            for (uint64_t id : ids) {
                auto it = std::find_if(frameListeners_.begin(), frameListeners_.end(),
                                       [&](const auto& l) { return l.id == id; });
                if (it == frameListeners_.end()) continue;
                FrameEventCallback callback = it->callback;  // the listener may remove itself
                if (callback) callback(armature_, ev.name, ev.frame);
                if (generation != generation_) return false;
            }
        }
        if (generation != generation_) return false;
    }
    return true;
}

void ArmatureAnimation::emitMovement(MovementEventType type) {
    std::vector<uint64_t> ids;
    for (const auto& l : movementListeners_) ids.push_back(l.id);
    std::string name = name_;  // a listener may play another animation
    for (uint64_t id : ids) {
        auto it = std::find_if(movementListeners_.begin(), movementListeners_.end(),
                               [&](const auto& l) { return l.id == id; });
        if (it == movementListeners_.end()) continue;
        MovementEventCallback callback = it->callback;
        if (callback) callback(armature_, type, name);
    }
}

void ArmatureAnimation::applyPose(double time) {
    if (!armature_) return;
    const ArmatureData* data = data_.get();
    double frame = time * anim_->frameRate;
    // Fading takes place in the first run only. With fadeIn 10, frame 5 shows the saved pose and
    // the animation's pose half and half.
    double fade = (!fadeFrom_.empty() && runsDone_ == 0 && frame < anim_->fadeIn) ? frame / anim_->fadeIn : 1.0;
    std::vector<const BoneTrackData*> trackOf(data->bones.size(), nullptr);
    for (const BoneTrackData& t : anim_->tracks) trackOf[t.bone] = &t;
    for (size_t i = 0; i < data->bones.size(); ++i) {
        // A bone without a track goes back to its setup pose and display instead of keeping what
        // an earlier animation left.
        BonePose pose = data->bones[i].setup;
        int display = data->bones[i].display;
        if (trackOf[i]) sample(*trackOf[i], frame, pose, display);
        if (fade < 1.0 && i < fadeFrom_.size()) pose = mix(fadeFrom_[i], pose, fade);
        armature_->setBonePose(i, pose);
        armature_->setBoneDisplay(i, display);
    }
}

template <typename Callback>
void ArmatureAnimation::addListener(std::vector<Listener<Callback>>& list, const std::string& key,
                                    Callback callback) {
    // A replaced callback keeps its place and id, so a round in progress that has not reached it
    // yet calls the new one.
    for (auto& l : list)
        if (l.key == key) {
            l.callback = std::move(callback);
            return;
        }
    list.push_back({key, std::move(callback), nextListenerId_++});
}

void ArmatureAnimation::addMovementEventListener(const std::string& key, MovementEventCallback callback) {
    addListener(movementListeners_, key, std::move(callback));
}

void ArmatureAnimation::removeMovementEventListener(const std::string& key) {
    movementListeners_.erase(std::remove_if(movementListeners_.begin(), movementListeners_.end(),
                                            [&](const auto& l) { return l.key == key; }),
                             movementListeners_.end());
}

void ArmatureAnimation::addFrameEventListener(const std::string& key, FrameEventCallback callback) {
    addListener(frameListeners_, key, std::move(callback));
}

void ArmatureAnimation::removeFrameEventListener(const std::string& key) {
    frameListeners_.erase(std::remove_if(frameListeners_.begin(), frameListeners_.end(),
                                         [&](const auto& l) { return l.key == key; }),
                          frameListeners_.end());
}

bool ArmatureAnimation::hasMovementEventListener(const std::string& key) const {
    return std::any_of(movementListeners_.begin(), movementListeners_.end(),
                       [&](const auto& l) { return l.key == key; });
}

bool ArmatureAnimation::hasFrameEventListener(const std::string& key) const {
    return std::any_of(frameListeners_.begin(), frameListeners_.end(),
                       [&](const auto& l) { return l.key == key; });
}

}  // namespace eng
