#pragma once
// What every fuzz target shares: quiet logs, a fixed clock and time zone, and a data directory of its
// own under /tmp (one per process, so parallel fuzzers never share a save).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"

namespace fuzzenv {

inline const std::string& DataDir() {
    static const std::string dir = [] {
        std::string d =
            (std::filesystem::temp_directory_path() / ("reefshot-fuzz-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::setLogToStderr(false);
    setenv("TZ", "UTC", 1);
    tzset();
    eng::Clock::set(std::make_shared<eng::FixedClock>(1773115200));
    eng::FileUtils::getInstance()->setWritablePath(DataDir());
    eng::FileUtils::getInstance()->setSearchPaths({REEFSHOT_BUILD_ASSET_DIR, REEFSHOT_SOURCE_ASSET_DIR});
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(DataDir(), ec);
    });
}

// Writes the input as a file in the data directory and returns its full path.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = DataDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// A check that fuzzing must never see fail: abort, so that libFuzzer keeps the input.
inline void Expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzzenv
