/*
 * Supplies wall-clock time through one replaceable shared clock and turns epoch seconds into local
 * dates by the C library's time zone rules.
 */
#include "engine/platform/Clock.h"

#include <cmath>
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
    // With -1, mktime works out for itself whether summer time holds at midnight; the flag left
    // from the later hour can differ on a changeover day.
    lt.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&lt));
}

namespace {
struct tm localTime(int64_t epochSeconds) {
    time_t t = static_cast<time_t>(epochSeconds);
    struct tm lt {};
    localtime_r(&t, &lt);
    return lt;
}

// Days from 1970-01-01 to the proleptic Gregorian date y-m-d (m 1..12).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years count from March, so a leap day ends its year: 1970-01-01 becomes year 1969, era 4,
    // yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
}  // namespace

int64_t Clock::localDay(int64_t epochSeconds) {
    struct tm lt = localTime(epochSeconds);
    return daysFromCivil(static_cast<int64_t>(lt.tm_year) + 1900, lt.tm_mon + 1, lt.tm_mday);
}

int Clock::localMonth(int64_t epochSeconds) { return localTime(epochSeconds).tm_mon; }

Clock& Clock::get() { return *current(); }

std::shared_ptr<Clock> Clock::getShared() { return current(); }

void Clock::set(std::shared_ptr<Clock> clock) {
    current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

int64_t SystemClock::now() const { return static_cast<int64_t>(std::time(nullptr)); }

int64_t StartedClock::now() const {
    const double e = elapsed_ ? elapsed_() : 0;
    // Whole seconds only: 2.9 elapsed adds 2, and a missing, negative or non-finite elapsed time
    // adds nothing.
    return start_ + (std::isfinite(e) && e > 0 ? static_cast<int64_t>(std::floor(e)) : 0);
}

}  // namespace eng
