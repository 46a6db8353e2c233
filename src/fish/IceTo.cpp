/*
 * Tints a node and ramps its opacity with the action's progress, then near the end acts on the
 * node's parent, whose clock is the one restored.
 */
#include "fish/IceTo.h"

#include "engine/scene/Node.h"
#include "fish/Fish.h"

eng::RefPtr<IceTo> IceTo::create(float duration, const eng::Color3B& color, bool restore) {
    eng::RefPtr<IceTo> action(new IceTo());
    action->initWithDuration(duration);
    action->color_ = color;
    action->restore_ = restore;
    return action;
}

void IceTo::update(float t) {
    if (!target_) return;
    target_->setColor(color_);
    // Progress 0.5 gives opacity 127, as the cast drops the fraction.
    target_->setOpacity(static_cast<uint8_t>(t * 255));
    if (restore_ && t > 0.9f) {
        // Cleared first, so later steps above 0.9 leave the clock alone.
        restore_ = false;
        eng::Node* parent = target_->getParent();
        if (auto* fish = dynamic_cast<Fish*>(parent)) {
            // A fish keeps hurrying when the sea is being cleared.
            fish->RestoreTimeScale(0);
        } else if (parent) {
            parent->getScheduler()->setTimeScale(1);
        }
    }
}

eng::RefPtr<eng::Action> IceTo::clone() const { return IceTo::create(duration_, color_, true); }
