#pragma once
// A listener of notifiers. It must call UnRegediterAllNotifier before it is destroyed.
#include <cstdint>
#include <list>
#include <string>

class Notifier;

class Observer {
public:
    Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    virtual ~Observer() = default;

    virtual void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) = 0;

    // Null changes nothing.
    void RegediterNotifier(Notifier* notifier);
    // Forgets the notifier in this observer's own list only.
    void UnRegediterNotifier(Notifier* notifier);
    // Leaves every notifier in the list and empties it.
    void UnRegediterAllNotifier();

private:
    std::list<Notifier*> notifiers_;
};
