/*
 * Serves wall-clock time through one shared, replaceable clock, created on first use as the system
 * clock.
 */
#include "engine/platform/Clock.h"

#include <ctime>

namespace eng {

namespace {
std::shared_ptr<Clock>& current() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
}  // namespace

int64_t Clock::localMidnight(int64_t epochSeconds) const {
    time_t t = static_cast<time_t>(epochSeconds);
    struct tm lt {};
    localtime_r(&t, &lt);
    lt.tm_hour = 0;
    lt.tm_min = 0;
    lt.tm_sec = 0;
    // With -1, mktime works out for itself whether summer time holds at midnight; on a change day
    // that can differ from the given time.
    lt.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&lt));
}

Clock& Clock::get() { return *current(); }

std::shared_ptr<Clock> Clock::getShared() { return current(); }

void Clock::set(std::shared_ptr<Clock> clock) {
    current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

int64_t SystemClock::now() const { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace eng
