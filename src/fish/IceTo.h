#pragma once
// The hit tint: the fish picture takes a colour and fades in over the duration; past 90 % of it the fish's
// clock is restored (once) when the restore flag is set.
#include "engine/action/Action.h"
#include "engine/base/Types.h"

class IceTo : public eng::ActionInterval {
public:
    static eng::RefPtr<IceTo> create(float duration, const eng::Color3B& color, bool restore);

    void update(float t) override;
    eng::RefPtr<eng::Action> clone() const override;
    // Nothing undoes the tint.
    eng::RefPtr<eng::Action> reverse() const override { return nullptr; }

protected:
    IceTo() = default;

    eng::Color3B color_;
    bool restore_ = false;
};
