#pragma once
// The services the running engine offers to nodes and caches: the current scheduler, action runner and
// event dispatcher, the main-thread queue, the visible size and the scene change. The Director installs
// them when it is made and clears them when it goes; the lower floors read them here instead of reaching
// up to the Director.
#include <cstdint>
#include <functional>

#include "engine/base/Types.h"

namespace eng {

class ActionRunner;
class EventDispatcher;
class Scene;
class Scheduler;

struct RuntimeServices {
    Scheduler* scheduler = nullptr;
    ActionRunner* actionRunner = nullptr;
    EventDispatcher* eventDispatcher = nullptr;
    // Runs a task on the main thread at the start of the next frame (callable from any thread).
    std::function<void(std::function<void()>)> performInMainThread;
    // Design units.
    std::function<Size()> visibleSize;
    std::function<Vec2()> visibleOrigin;
    std::function<void(Scene*)> replaceScene;
    // Tells installs apart: a new one may hand out the same addresses as the last.
    uint64_t serial = 0;
};

class Runtime {
public:
    // The installed services; when none are installed the maker runs first (it installs them).
    static const RuntimeServices& get();
    static void install(RuntimeServices services);
    // Only clears what `serial` installed.
    static void clear(uint64_t serial);
    // Called by get() when nothing is installed (the Director registers its getInstance).
    static void setMaker(std::function<void()> maker);
};

}  // namespace eng
