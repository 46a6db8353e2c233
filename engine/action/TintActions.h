#pragma once
// Colour changes of a node (its own colour; whether children follow is the node's cascade setting).
#include <cstdint>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace eng {

// Tints to `color` from the node's colour when the action starts. No reverse.
class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float seconds, const Color3B& color);
    static RefPtr<TintTo> create(float seconds, uint8_t r, uint8_t g, uint8_t b) {
        return create(seconds, Color3B(r, g, b));
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    TintTo() = default;
    bool initWithDuration(float seconds, const Color3B& color);

    Color3B to_;
    Color3B from_;
};

// Adds the given amounts (each -255..255) to the node's colour channels, clamped to 0..255.
class TintBy : public ActionInterval {
public:
    static RefPtr<TintBy> create(float seconds, int16_t dr, int16_t dg, int16_t db);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    TintBy() = default;
    bool initWithDuration(float seconds, int16_t dr, int16_t dg, int16_t db);

    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

}  // namespace eng
