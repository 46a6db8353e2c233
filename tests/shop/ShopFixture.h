#pragma once
// The purchase tests' world: a recording bridge on a chosen channel, a string table of our own, and a
// scene that records the results the purchase manager hands it.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/AndroidEventMgr.h"
#include "base/DesktopBridge.h"
#include "base/Observer.h"
#include "base/TestBridge.h"
#include "shop/PaymentMgr.h"
#include "support/GameTestEnv.h"

class RecordingScene : public PayFinishScene {
public:
    void PayFinish(const std::string& text) override { results.push_back(text); }
    std::vector<std::string> results;
};

class ShopTest : public GameTestEnv {
protected:
    void UseChannel(const std::string& channel) {
        auto bridge = std::make_unique<TestBridge>();
        bridge->channel = channel;
        bridge_ = bridge.get();
        AndroidEventMgr::SetBridge(std::move(bridge));
        std::string tables = dir_ + "/tables";
        std::filesystem::create_directories(tables + "/Data");
        std::ofstream(tables + "/Data/StringTable.xml")
            << "<plist><dict><key>String_8</key><string>Torpedo</string>"
               "<key>String_13</key><string>%d coins</string>"
               "<key>String_15</key><string>Best gift</string>"
               "<key>String_16</key><string>VIP gift</string></dict></plist>";
        eng::FileUtils::getInstance()->addSearchPath(tables, true);
    }
    TestBridge* bridge_ = nullptr;
};
