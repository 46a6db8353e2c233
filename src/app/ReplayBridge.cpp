/*
 * Stands between the game and the desktop bridge while a recording plays: purchases going out are
 * logged and dropped, other outgoing messages pass to DesktopBridge, and Tick hands
 * AndroidEventMgr the messages recorded for the engine's current frame.
 */
#include "app/ReplayBridge.h"

#include "base/AndroidEventMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

ReplayBridge::ReplayBridge(const GameSettings& settings, Messages messages)
    : DesktopBridge(settings), messages_(std::move(messages)) {}

void ReplayBridge::SendMessageToJava(int event, const std::string& text) {
    if (event == TO_ANDROID_PAY) {
        eng::log("replay: purchase sent; its answer, if any, comes from the recording");
        return;
    }
    DesktopBridge::SendMessageToJava(event, text);
}

void ReplayBridge::Tick(float) {
    // The lookup wants exactly this frame number, so messages recorded for a frame without a Tick
    // stay undelivered.
    uint64_t frame = eng::Director::getInstance()->getTotalFrames();
    // Messages leave the list before delivery: a handler may end the run or start another purchase.
    auto range = messages_.equal_range(frame);
    std::vector<std::pair<int, std::string>> due;
    for (auto it = range.first; it != range.second; ++it) due.push_back(it->second);
    messages_.erase(range.first, range.second);
    for (const auto& [type, text] : due) AndroidEventMgr::OnNativeMessage(type, text);
}
