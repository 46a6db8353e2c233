#pragma once
// Locations, sign-in rewards and level-up tips of the data book.
#include <cstdint>
#include <string>

struct LocationData {
    std::string name;  // from the string table
    std::string wordPicture;
    std::string titlePicture;
    std::string backgroundPicture;
};

struct SignInData {
    int itemId = -999;  // -999 means coins
    int count = 1000;
    std::string picture = "moneyHD_005.png";
    std::string text;
};

// What a level unlocks; -1 means nothing of that kind.
struct TipsData {
    int32_t level = -1;
    int32_t cannonId = -1;
    int32_t itemCount = -1;
    int32_t skillCount = -1;
    int32_t reserved = -1;  // -1 in every row
};
