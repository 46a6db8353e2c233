#include "engine/action/Sequence.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"

namespace eng {

// The list is taken over, not copied: a net starts one of seven steps several times a frame.
RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    RefPtr<Sequence> a(new Sequence());
    return a->initWithActions(std::move(actions)) ? a : nullptr;
}

bool Sequence::initWithActions(std::vector<RefPtr<FiniteTimeAction>> actions) {
    if (actions.empty()) {
        log("Sequence: no actions given");
        return false;
    }
    double total = 0;
    ends_.reserve(actions.size());
    for (const auto& a : actions) {
        if (!a) {
            log("Sequence: a null action in the list");
            return false;
        }
        total += a->getDuration();
        ends_.push_back(total);
    }
    actions_ = std::move(actions);
    return ActionInterval::initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_) return;
    Node* target = target_;
    const size_t n = actions_.size();
    // At full progress the last stored end is used as it is, since duration_ is that sum narrowed
    // to float.
    const double now = t >= 1.0f ? ends_.back() : std::max(0.0, static_cast<double>(t) * ends_.back());

    // Finish every action whose end has passed, instants included, each exactly once. An end within the
    // time tolerance counts as passed, so float rounding of t never holds a step over to the next frame.
    while (current_ < n && ends_[current_] <= now + kTimeTolerance) {
        FiniteTimeAction* a = actions_[current_].get();
        // An action that a long frame passes over entirely has not been started yet; it still gets
        // its start, end and stop in that order.
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        a->update(1);
        // stop() has already closed the current action, so the cursor is left alone.
        if (!target_) return;  // a call-back stopped this sequence
        a->stop();
        ++current_;
        currentStarted_ = false;
    }
    if (current_ == n) return;

    FiniteTimeAction* a = actions_[current_].get();
    if (!currentStarted_) {
        a->startWithTarget(target);
        currentStarted_ = true;
    }
    const double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
    const double length = ends_[current_] - start;  // > 0 here: a zero-length action was finished above
    // With ends 1 and 3 and now at 1.5, the second action gets (1.5 - 1) / 2 = 0.25. The clamp
    // holds it at 0 when progress falls back before its start.
    a->update(static_cast<float>(std::clamp((now - start) / length, 0.0, 1.0)));
}

RefPtr<Action> Sequence::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(actions_.size());
    for (const auto& a : actions_) {
        RefPtr<FiniteTimeAction> c = a->cloneFinite();
        if (!c) return nullptr;
        copies.push_back(c);
    }
    return Sequence::create(std::move(copies));
}

RefPtr<Action> Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> back;
    back.reserve(actions_.size());
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        RefPtr<FiniteTimeAction> r = (*it)->reverseFinite();
        if (!r) return nullptr;
        back.push_back(r);
    }
    return Sequence::create(std::move(back));
}

}  // namespace eng
