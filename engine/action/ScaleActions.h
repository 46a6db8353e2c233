#pragma once
// Scale changes (x and y separately).
#include "engine/action/Action.h"

namespace eng {

// Scales to the given factors, from the node's scale when the action starts. No reverse.
class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float seconds, float scale) { return create(seconds, scale, scale); }
    static RefPtr<ScaleTo> create(float seconds, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    ScaleTo() = default;
    bool initWithDuration(float seconds, float scaleX, float scaleY);

    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
};

// Multiplies the node's scale by the given factors. Its reverse divides (none for a factor of 0).
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float seconds, float factor) { return create(seconds, factor, factor); }
    static RefPtr<ScaleBy> create(float seconds, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    ScaleBy() = default;

    float factorX_ = 1, factorY_ = 1;
};

}  // namespace eng
