#pragma once
// Start-up settings from the command line, handed by main to the application delegate.
#include <optional>
#include <string>

struct GameSettings {
    std::optional<long> seed;         // --seed K: srand48(K) instead of the time
    std::string channel = "desktop";  // --channel: the distribution channel id the bridge reports
    int sim = 4;                      // --sim: the SIM operator type the bridge reports
    bool storeApproves = true;        // --store approve|decline: the simulated store's answer to purchases
    bool storeAsks = false;           // in a window without --store: a sheet asks the player before each one
};
