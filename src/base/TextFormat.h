#pragma once

#include <string>

// How the game writes numbers on its panels.
class TextFormat {
public:
    // The digits with a "," before every group of three counted from the right ("1200" -> "1,200").
    static std::string GroupDigits(const std::string& digits);
};
