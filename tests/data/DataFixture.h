/*
 * Keeps tests that read game data apart from one another: each gets its own directory on disk and
 * new file and data singletons. A test calls book(), which writes the string table first and then
 * asks for the data instance, so that an instance created by that call finds the file in place.
 */
#pragma once
// A string table in a temporary search path, and a fresh data book per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/DataDefine.h"
#include "engine/io/FileUtils.h"

inline const char* kStringTableXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>String_1</key><string>Coral Bay</string>
<key>String_2</key><string>Kelp Forest</string>
<key>String_3</key><string>Sunken Ship</string>
<key>String_4</key><string>Deep Trench</string>
<key>String_7</key><string>%d coins</string>
<key>String_8</key><string>Torpedo</string>
<key>String_9</key><string>Light sword</string>
<key>String_10</key><string>Thunder chain</string>
<key>String_13</key><string>%d gold</string>
</dict></plist>
)";

class DataBookTest : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override {
        // The process id separates test runs going on at the same time, and the test name
        // separates tests within one process.
        root = (std::filesystem::temp_directory_path() /
                ("reefshot-data-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        std::filesystem::create_directories(root + "/Data");
        eng::FileUtils::destroyInstance();
        eng::FileUtils::getInstance()->setSearchPaths({root});
        DataDefine::DestroyInstance();
        DataDefine::SetScreenScale(1.0f);
    }
    void TearDown() override {
        DataDefine::DestroyInstance();
        DataDefine::SetScreenScale(1.0f);
        eng::FileUtils::destroyInstance();
        std::filesystem::remove_all(root);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    void writeStringTable(const std::string& text) { std::ofstream(root + "/Data/StringTable.xml") << text; }
    DataDefine* book(const std::string& stringTable = kStringTableXml) {
        writeStringTable(stringTable);
        return DataDefine::GetInstance();
    }
};
