#pragma once
// What a game benchmark needs before its first scene: the built assets, a scratch save folder of its own
// (never the player's), the managers, and the interface sheet every screen uses. Once per program.
#include <filesystem>
#include <string>

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"

inline void prepareGame(const std::string& saveFolder) {
    static bool done = false;
    if (done) return;
    done = true;
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({REEFSHOT_BUILD_ASSET_DIR, REEFSHOT_SOURCE_ASSET_DIR});
    std::string dir = (std::filesystem::temp_directory_path() / saveFolder).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    files->setWritablePath(dir);
    AppDelegate::Init();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui.plist");
    eng::setLogToStderr(false);
}
