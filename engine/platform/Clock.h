#pragma once
// Wall-clock time for the game: "now" in epoch seconds and local midnights. Tests set a fixed clock.
#include <cstdint>
#include <functional>
#include <memory>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the epoch.
    virtual int64_t now() const = 0;
    // The local midnight that begins the day holding `epochSeconds` (local time zone, DST aware).
    virtual int64_t localMidnight(int64_t epochSeconds) const;
    // The local calendar date of `epochSeconds` as a day number (1970-01-01 is 0). Two times fall on the
    // same day, or on following days, by their dates: a day of 23 or 25 hours counts as one.
    static int64_t localDay(int64_t epochSeconds);
    // The local month of `epochSeconds`, 0 (January) to 11.
    static int localMonth(int64_t epochSeconds);

    // The clock in use; the system clock unless a test installed another.
    static Clock& get();
    // The clock in use, shared (a clock that wraps it keeps it alive).
    static std::shared_ptr<Clock> getShared();
    // Installs a clock (nullptr restores the system clock).
    static void set(std::shared_ptr<Clock> clock);
};

class SystemClock : public Clock {
public:
    int64_t now() const override;
};

// A clock that stands still until moved.
class FixedClock : public Clock {
public:
    explicit FixedClock(int64_t t) : t_(t) {}
    int64_t now() const override { return t_; }
    void setNow(int64_t t) { t_ = t; }
    void advance(int64_t seconds) { t_ += seconds; }

private:
    int64_t t_;
};

// A clock that starts at a given time and runs on by `elapsed()` seconds: real time in a window, the
// frames' time in a stepped run (so that a seeded headless run reads the same times on every run).
class StartedClock : public Clock {
public:
    StartedClock(int64_t start, std::function<double()> elapsed) : start_(start), elapsed_(std::move(elapsed)) {}
    int64_t now() const override;

private:
    int64_t start_;
    std::function<double()> elapsed_;
};

}  // namespace eng
