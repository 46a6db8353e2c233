/*
 * Delivers events from a list of observers that handlers may change during delivery. delivering_
 * counts nested Notify calls; while it is above zero, RemoveObserver only marks entries, and the
 * outermost call erases them at its end.
 */
#include "base/Notifier.h"

#include <iterator>

#include "base/Observer.h"

Notifier::~Notifier() { NotifyUnRegediter(); }

void Notifier::AddObserver(Observer* observer) { observers_.push_back({observer, false}); }

void Notifier::RemoveObserver(Observer* observer) {
    // While a delivery walks the list, entries are only marked so that the walk stays valid.
    for (auto it = observers_.begin(); it != observers_.end();) {
        if (it->observer == observer && !it->removed) {
            if (delivering_ > 0) {
                it->removed = true;
                ++it;
            } else {
                it = observers_.erase(it);
            }
        } else {
            ++it;
        }
    }
}

void Notifier::Notify(uint32_t event, const std::string& text) {
    // Observers added by a handler land beyond this count and first hear the next event. Nothing
    // is erased during the walk, so the count stays true.
    size_t count = observers_.size();
    ++delivering_;
    auto it = observers_.begin();
    for (size_t i = 0; i < count && it != observers_.end(); ++i, ++it) {
        if (it->removed) continue;
        std::string name = name_;
        std::string copy = text;
        it->observer->MyOnEvnet(name, event, copy);
    }
    if (--delivering_ == 0) purgeRemoved();
}

void Notifier::NotifyUnRegediter() {
    for (auto& e : observers_)
        if (!e.removed) e.observer->UnRegediterNotifier(this);
}

void Notifier::purgeRemoved() {
    observers_.remove_if([](const Entry& e) { return e.removed; });
}
