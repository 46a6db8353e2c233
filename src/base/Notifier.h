#pragma once
// The source of events: every event reaches each registered observer as (name, event number, text).
#include <cstdint>
#include <list>
#include <string>

class Observer;

class Notifier {
public:
    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;
    // Tells every observer to forget this notifier first.
    ~Notifier();

    void SetName(const std::string& name) { name_ = name; }
    std::string GetName() const { return name_; }
    // Appends without a duplicate check: an observer added twice hears each event twice.
    void AddObserver(Observer* observer);
    void RemoveObserver(Observer* observer);
    // Delivers to the observers registered when the call began, in registration order.
    void Notify(uint32_t event, const std::string& text);
    void NotifyUnRegediter();

private:
    struct Entry {
        Observer* observer;
        bool removed;
    };
    std::list<Entry> observers_;
    std::string name_;
    int delivering_ = 0;
    void purgeRemoved();
};
