#pragma once
// The save files' scrambler: printable characters (33..126) are rotated within that range by an offset
// that depends on their position; every other byte is kept. Encoded and plain text have equal length.
#include <string>

#include "base/Singleton.h"

class DataEncode : public Singleton<DataEncode> {
public:
    bool init() override { return true; }
    std::string GetEncodeData(const std::string& text) const;
    std::string GetDecodeData(const std::string& text) const;
};
