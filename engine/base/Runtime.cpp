/*
 * Keeps one shared set of services and a flag telling whether it is installed.
 */
#include "engine/base/Runtime.h"

#include <utility>

#include "engine/base/Log.h"

namespace eng {

namespace {
bool gInstalled = false;

RuntimeServices& services() {
    static RuntimeServices s;
    return s;
}

std::function<void()>& maker() {
    static std::function<void()> m;
    return m;
}
}  // namespace

const RuntimeServices& Runtime::get() {
    if (!gInstalled) {
        if (maker()) maker()();
        // Checked again because the maker may not have called install; the caller then gets null
        // pointers and empty functions.
        if (!gInstalled) log("Runtime: no engine services are installed");
    }
    return services();
}

void Runtime::install(RuntimeServices given) {
    services() = std::move(given);
    gInstalled = true;
}

void Runtime::clear(uint64_t serial) {
    // With serial 2 installed, clear(1) from an earlier owner changes nothing.
    if (!gInstalled || services().serial != serial) return;
    services() = RuntimeServices();
    gInstalled = false;
}

void Runtime::setMaker(std::function<void()> m) { maker() = std::move(m); }

}  // namespace eng
