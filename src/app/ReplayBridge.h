#pragma once
// The desktop activity during a replay: it reports the recorded channel and SIM type and quits on the
// exit message as in the recording, but its store stays silent: every activity message, the store's
// answers among them, comes from the recording, at the frame it came in.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "base/DesktopBridge.h"

class ReplayBridge : public DesktopBridge {
public:
    using Messages = std::multimap<uint64_t, std::pair<int, std::string>>;  // frame -> type, text

    ReplayBridge(const GameSettings& settings, Messages messages);

    void SendMessageToJava(int event, const std::string& text) override;
    // Delivers the messages recorded for the running frame, in their order.
    void Tick(float dt) override;

private:
    Messages messages_;
};
