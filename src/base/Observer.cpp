#include "base/Observer.h"

#include "base/Notifier.h"

void Observer::RegediterNotifier(Notifier* notifier) {
    if (!notifier) return;
    notifier->AddObserver(this);
    notifiers_.push_back(notifier);
}

void Observer::UnRegediterNotifier(Notifier* notifier) { notifiers_.remove(notifier); }

void Observer::UnRegediterAllNotifier() {
    // The list is emptied too: a notifier may die afterwards, and a second call must not reach it.
    std::list<Notifier*> notifiers;
    notifiers.swap(notifiers_);
    for (Notifier* n : notifiers) n->RemoveObserver(this);
}
