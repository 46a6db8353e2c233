#pragma once
// One number for the state of a session that matters: the frame count, the random generator, the
// player record and owned items, the odds engine, and every node under the running scene (name, tag,
// order, position, rotation, scale, visibility), so fish and bullets count wherever they live. Two runs
// that end with the same hash ended in the same state.
#include <cstdint>
#include <string>

class StateHash {
public:
    static uint64_t Compute();
    // 16 lower-case hex digits.
    static std::string ToHex(uint64_t hash);
};
