/*
 * Turns stop signals into a flag for run loops to poll: the handler only stores the signal's
 * number, a later one replacing it.
 */
#include "engine/platform/StopSignal.h"

#include <csignal>
#include <initializer_list>

namespace eng {

namespace {
// A volatile sig_atomic_t can be written whole by a handler that interrupts its reader.
volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int signal) { gStopSignal = signal; }
}  // namespace

void StopSignal::install() {
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = 0;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &stop, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int StopSignal::requested() { return gStopSignal; }

void StopSignal::reset() { gStopSignal = 0; }

}  // namespace eng
