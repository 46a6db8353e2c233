#pragma once
// Headless automation: one JSON command per line in, one JSON answer per line out.
//   {"op":"step","frames":60}                      -> {"ok":true,"frame":60}
//   {"op":"touch","phase":"began","x":568,"y":400}  (design units; began, moved, ended, cancelled)
//   {"op":"key","key":"back","phase":"released"}
//   {"op":"state"}                                  -> {"ok":true,"frame":..,"scene":..., ...}
//   {"op":"screenshot","path":"out.png"}
//   {"op":"clock","now":1773115200} / {"op":"clock","advance":86400}  (wall clock, epoch seconds)
//   {"op":"quit"}
// Ops of the application's own (setOpHandler) come next; anything else answers {"ok":false,"error":"..."} and the run goes on.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/base/Value.h"

namespace eng {

class FixedClock;

class ControlChannel {
public:
    // Adds the game's own fields to the "state" answer.
    using StateProvider = std::function<void(ValueMap& state)>;
    // Writes the current frame to `path`; false with `error` set when it cannot.
    using ScreenshotWriter = std::function<bool(const std::string& path, std::string& error)>;

    void setStateProvider(StateProvider provider) { stateProvider_ = std::move(provider); }
    void setScreenshotWriter(ScreenshotWriter writer) { screenshotWriter_ = std::move(writer); }
    // Most frames one "step" may run (kMaxStep unless set).
    void setMaxStep(long frames) { maxStep_ = frames; }
    // Steps one frame of dt seconds (default: a FrameStepper without a surface).
    using StepFunction = std::function<void(float dt)>;
    void setStepFunction(StepFunction step) { step_ = std::move(step); }
    // The application's own ops: `args` holds the command's strings, numbers and booleans (any other value as
    // an empty Value, so that an op can tell it was given). Returns false for
    // an op it does not know; otherwise fills `answer`, or sets `error` to refuse the command.
    using OpHandler =
        std::function<bool(const std::string& op, const ValueMap& args, ValueMap& answer, std::string& error)>;
    void setOpHandler(OpHandler handler) { opHandler_ = std::move(handler); }
    // Hears every command line before it is handled (a recording keeps them).
    void setCommandTap(std::function<void(const std::string& line)> tap) { commandTap_ = std::move(tap); }
    // A line written after the last answer, when the input ends or "quit" came (a run's summary).
    void setLastLine(std::function<std::string()> lastLine) { lastLine_ = std::move(lastLine); }

    // Handles one command line and returns its one-line answer (without the line break).
    std::string handleLine(const std::string& line);
    // Reads commands until end of input, "quit", a stop signal or an answer that cannot be written;
    // every frame steps exactly 1/60 s.
    void run(std::istream& in, std::ostream& out);
    bool quitRequested() const { return quit_; }

    // Longest accepted command line; longer lines are answered with an error (and never held whole).
    static constexpr size_t kMaxLine = 64 * 1024;
    // Most frames one "step" may run.
    static constexpr long kMaxStep = 60L * 60 * 60;

private:
    // One line without its break; false at the end of input. tooLong: the line passed kMaxLine.
    static bool readLine(std::istream& in, std::string& line, bool& tooLong);

    StateProvider stateProvider_;
    ScreenshotWriter screenshotWriter_;
    long maxStep_ = kMaxStep;
    // Installed by the first "clock" command; from then on the game's wall clock stands still between them.
    std::shared_ptr<FixedClock> clock_;
    StepFunction step_;
    OpHandler opHandler_;
    std::function<void(const std::string& line)> commandTap_;
    std::function<std::string()> lastLine_;
    bool quit_ = false;
};

}  // namespace eng
