#pragma once
// SIGTERM, SIGINT and SIGHUP ask the run to end the normal way (so that the application saves) instead
// of killing the process; SIGPIPE is ignored, so a closed pipe shows as a failed write. Every run loop
// ends when the Director is ending, and the Director counts a caught signal as ending.
namespace eng {

class StopSignal {
public:
    // Installs the handlers (without SA_RESTART: a blocking read returns, so a loop waiting for input
    // notices too).
    static void install();
    // The signal that asked to stop, 0 when none did.
    static int requested();
    // Forgets a caught signal (tests).
    static void reset();
};

}  // namespace eng
