#pragma once
// Opacity changes (0-255). Whether children fade too is the node's cascade setting.
#include <cstdint>

#include "engine/action/Action.h"

namespace eng {

// Fades to `opacity` from the node's opacity when the action starts. No reverse.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float seconds, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    FadeTo() = default;
    bool initWithDuration(float seconds, uint8_t opacity);

    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// Fades to full opacity; its reverse is a FadeOut.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float seconds);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    FadeIn() = default;
};

// Fades to transparent; its reverse is a FadeIn.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float seconds);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    FadeOut() = default;
};

}  // namespace eng
