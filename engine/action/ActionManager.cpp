#include "engine/action/ActionManager.h"

#include <algorithm>
#include <array>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/sched/Scheduler.h"

namespace eng {

namespace {
// Every live manager, for removeAllActionsEverywhere (main thread only, like all of the scene graph).
std::vector<ActionManager*>& liveManagers() {
    static std::vector<ActionManager*> managers;
    return managers;
}
}  // namespace

RefPtr<ActionManager> ActionManager::create() { return RefPtr<ActionManager>(new ActionManager()); }

ActionManager::ActionManager() { liveManagers().push_back(this); }

void ActionManager::removeAllActionsEverywhere() {
    // Removing actions may destroy nodes and with them their own managers: walk a copy, checking each is
    // still alive.
    std::vector<ActionManager*> managers = liveManagers();
    for (ActionManager* m : managers) {
        auto& live = liveManagers();
        if (std::find(live.begin(), live.end(), m) == live.end()) continue;
        RefPtr<ActionManager> keep(m->getReferenceCount() > 0 ? m : nullptr);
        m->removeAllActions();
    }
}

ActionManager::~ActionManager() {
    auto& live = liveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (scheduler_) scheduler_->unscheduleUpdate(this);
    // Releasing targets may run node destructors that call back here; empty the containers first.
    std::vector<std::unique_ptr<Element>> dead;
    dead.swap(elements_);
    byTarget_.clear();
}

ActionManager::Element* ActionManager::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: an action needs a target");
        return;
    }
    RefPtr<Action> keep(action);
    Element* e = find(target);
    if (!e) {
        auto fresh = std::make_unique<Element>();
        fresh->target = target;
        fresh->paused = paused;
        e = fresh.get();
        elements_.push_back(std::move(fresh));
        byTarget_[target] = e;
    }
    for (const Slot& s : e->actions) {
        if (s.action.get() == action) {
            log("ActionManager::addAction: the action already runs on this target");
            return;
        }
    }
    e->actions.push_back({keep, walking_ > 0 ? walkSerial_ : 0});
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element& e, size_t index) {
    // A removed action is stopped, so that a composite stops its children at once; the element still
    // holds the target meanwhile, as stop() may touch it.
    RefPtr<Action> dying = e.actions[index].action;
    if (dying) --e.live;
    if (walking_ > 0) {
        e.actions[index].action.reset();
        e.holes = true;
        needsCompact_ = true;
        if (dying) dying->stop();
        if (dying && dying.get() == stepping_) steppedAndRemoved_ = std::move(dying);
        return;
    }
    e.actions.erase(e.actions.begin() + static_cast<long>(index));
    if (dying) dying->stop();
    if (e.actions.empty() && !e.removed) removeElement(e);
}

void ActionManager::removeElement(Element& e) {
    if (e.removed) return;
    auto it = byTarget_.find(e.target.get());
    if (it != byTarget_.end() && it->second == &e) byTarget_.erase(it);
    if (walking_ > 0) {
        e.removed = true;
        needsCompact_ = true;
        return;
    }
    auto pos = std::find_if(elements_.begin(), elements_.end(), [&e](auto& p) { return p.get() == &e; });
    if (pos == elements_.end()) return;
    std::unique_ptr<Element> dead = std::move(*pos);
    elements_.erase(pos);
    // `dead` goes last: releasing its target may destroy the node, which calls back here.
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Usually the action still knows its target: look there first.
    if (Element* e = find(action->getOriginalTarget())) {
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i].action.get() == action) {
                removeSlot(*e, i);
                return;
            }
        }
    }
    for (auto& ep : elements_) {
        Element& e = *ep;
        if (e.removed) continue;
        for (size_t i = 0; i < e.actions.size(); ++i) {
            if (e.actions[i].action.get() == action) {
                removeSlot(e, i);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions[i].action.get();
        if (a && a->getTag() == tag) {
            removeSlot(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    RefPtr<Node> keep(target);
    for (size_t i = e->actions.size(); i-- > 0;) {
        // removeSlot may drop the element when it empties; look it up again each round.
        e = find(target);
        if (!e || i >= e->actions.size()) break;
        Action* a = e->actions[i].action.get();
        if (a && a->getTag() == tag) removeSlot(*e, i);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // A target runs one or two actions: those are held in place, more on the heap.
    constexpr size_t kInPlace = 4;
    std::array<RefPtr<Action>, kInPlace> few;
    std::vector<RefPtr<Action>> more;
    size_t count = 0;
    for (auto& slot : e->actions) {
        if (!slot.action) continue;
        if (count < kInPlace)
            few[count] = std::move(slot.action);
        else
            more.push_back(std::move(slot.action));
        ++count;
        slot.action.reset();
    }
    e->live = 0;
    e->holes = true;
    needsCompact_ = needsCompact_ || walking_ > 0;
    // Stopped while the element still holds the target: stop() may touch it.
    for (size_t i = 0; i < count && i < kInPlace; ++i) few[i]->stop();
    for (auto& a : more) a->stop();
    if (stepping_) {
        for (size_t i = 0; i < count && i < kInPlace; ++i)
            if (few[i].get() == stepping_) steppedAndRemoved_ = std::move(few[i]);
        for (auto& a : more)
            if (a.get() == stepping_) steppedAndRemoved_ = std::move(a);
    }
    if (Element* still = find(target)) removeElement(*still);
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& e : elements_)
        if (!e->removed) targets.push_back(e->target.get());
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->actions)
        if (s.action && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (const Slot& s : e->actions) n += s.action ? 1 : 0;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : elements_) {
        if (e->removed) continue;
        for (const Slot& s : e->actions) n += s.action ? 1 : 0;
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    if (walking_ > 0) {
        log("ActionManager::update: called from inside its own update; ignored");
        return;
    }
    RefPtr<ActionManager> keep(getReferenceCount() > 0 ? this : nullptr);
    ++walkSerial_;
    ++walking_;
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        Element& e = *elements_[i];
        if (e.removed || e.paused) continue;
        for (size_t j = 0; j < e.actions.size(); ++j) {
            if (!e.actions[j].action || e.actions[j].addedInWalk == walkSerial_) continue;
            Action* a = e.actions[j].action.get();
            stepping_ = a;
            a->step(dt);
            if (!e.removed && a->isDone() && j < e.actions.size() && e.actions[j].action.get() == a) {
                a->stop();
                e.actions[j].action.reset();
                --e.live;
                e.holes = true;
                needsCompact_ = true;
            }
            stepping_ = nullptr;
            steppedAndRemoved_.reset();
            if (e.removed || e.paused) break;
        }
        if (e.live == 0) needsCompact_ = true;
    }
    --walking_;
    if (needsCompact_) compact();
}

void ActionManager::compact() {
    needsCompact_ = false;
    // The ended elements gather in a buffer kept between frames, so that a frame in which fish swim on
    // and nets end allocates nothing here.
    std::vector<std::unique_ptr<Element>> dead;
    dead.swap(deadBuffer_);
    size_t kept = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element& e = *elements_[i];
        if (e.holes) {
            e.actions.erase(
                std::remove_if(e.actions.begin(), e.actions.end(), [](const Slot& s) { return !s.action; }),
                e.actions.end());
            e.holes = false;
        }
        if (!e.removed && e.actions.empty()) {
            auto it = byTarget_.find(e.target.get());
            if (it != byTarget_.end() && it->second == &e) byTarget_.erase(it);
            e.removed = true;
        }
        // Live elements close up in their order; the ended ones go to `dead`.
        if (e.removed)
            dead.push_back(std::move(elements_[i]));
        else if (kept++ != i)
            elements_[kept - 1] = std::move(elements_[i]);
    }
    elements_.resize(kept);
    // `dead` releases its targets here, after the containers are consistent.
    dead.clear();
    if (deadBuffer_.capacity() < dead.capacity()) deadBuffer_.swap(dead);
}

void ActionManager::scheduleOn(Scheduler* scheduler, int priority) {
    RefPtr<ActionManager> keep(getReferenceCount() > 0 ? this : nullptr);
    if (scheduler_) scheduler_->unscheduleUpdate(this);
    scheduler_ = scheduler;
    if (scheduler_) scheduler_->scheduleUpdate(this, priority, false, [this](float dt) { update(dt); });
}

Scheduler* ActionManager::getScheduler() const { return scheduler_.get(); }

// Node's side of its own action manager. Every ActionRunner is an ActionManager: the interface only keeps
// the scene floor from including this one.
void Node::setActionManager(ActionManager* manager) { setActionRunner(manager); }

ActionManager* Node::getActionManager() const { return static_cast<ActionManager*>(actionManager_.get()); }

}  // namespace eng
