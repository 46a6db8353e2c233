#pragma once
// Actions that happen at once: call-backs, visibility, removal, placement.
#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace eng {

// Calls a function (an empty one does nothing).
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> func);

    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    CallFunc() = default;

    std::function<void()> func_;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> func);

    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    CallFuncN() = default;

    std::function<void(Node*)> func_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // Hide

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // Show

protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    ToggleVisibility() = default;
};

// Removes the target from its parent; cleanup also stops its actions, timers and listeners. No reverse.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    RemoveSelf() = default;

    bool cleanup_ = true;
};

// Puts the target at a position (parent space). No reverse.
class Place : public ActionInstant {
public:
    static RefPtr<Place> create(const Vec2& position);
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    Place() = default;

    Vec2 position_;
};

// Mirrors a Sprite left-right (FlipX) or top-bottom (FlipY); other targets are left alone.
class FlipX : public ActionInstant {
public:
    static RefPtr<FlipX> create(bool flipped);
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // the opposite flip

protected:
    FlipX() = default;

    bool flipped_ = false;
};

class FlipY : public ActionInstant {
public:
    static RefPtr<FlipY> create(bool flipped);
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    FlipY() = default;

    bool flipped_ = false;
};

}  // namespace eng
