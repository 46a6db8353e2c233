#pragma once
// A clean game world for one test: fixed time zone and clock, a fresh writable directory, a fixed seed,
// and every manager destroyed afterwards, in the order the application destroys them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "base/AndroidEventMgr.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/DataEncode.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "items/ItemMgr.h"
#include "shop/PaymentMgr.h"

class GameTestEnv : public ::testing::Test {
protected:
    // 2026-03-10 12:00:00 in Asia/Shanghai (UTC+8, no daylight saving).
    static constexpr int64_t kNoon = 1773115200;

    void SetUp() override {
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        clock_ = std::make_shared<eng::FixedClock>(kNoon);
        eng::Clock::set(clock_);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = (std::filesystem::temp_directory_path() /
                ("reefshot-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name()))
                   .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::FileUtils::getInstance()->setWritablePath(dir_);
        // As the game does: the built tree first, then the hand-written one.
        eng::FileUtils::getInstance()->setSearchPaths({REEFSHOT_BUILD_ASSET_DIR, REEFSHOT_SOURCE_ASSET_DIR});
        srand48(12345);
        // As at launch: the screens change and the run ends through the application.
        AppDelegate::InstallRoutes();
        DestroyManagers();
    }
    void TearDown() override {
        DestroyManagers();
        eng::Clock::set(nullptr);
        std::filesystem::remove_all(dir_);
    }
    // In the application's own order (AppDelegate::Finish), without its saves.
    static void DestroyManagers() {
        for (const AppDelegate::ManagerStep& step : AppDelegate::ManagerDestroyOrder())
            if (step.run) step.run();
    }

    // The engine's director and caches gone, so that the next test starts from an empty engine.
    static void ResetEngine() {
        eng::Director::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        eng::AnimationCache::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
    }

    std::string SavePath(const char* name) const { return dir_ + "/" + name; }

    std::shared_ptr<eng::FixedClock> clock_;
    std::string dir_;
};
