/*
 * Shifts printable characters round a 94-character ring, with one routine serving both directions.
 */
#include "economy/DataEncode.h"

#include <cstddef>

namespace {
constexpr int kFirst = 33;
constexpr int kSpan = 94;  // the printable characters 33..126
// Offsets by position, repeating. Changing them makes every existing save unreadable.
constexpr int kOffsets[] = {17, 5, 71, 38, 2, 59, 23, 88, 44, 11, 66, 30, 81, 7, 52, 93, 26, 40, 63, 14};
constexpr size_t kOffsetCount = sizeof(kOffsets) / sizeof(kOffsets[0]);

std::string rotate(const std::string& text, int direction) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        int c = static_cast<unsigned char>(out[i]);
        // Skipped bytes still use up their position, so decoding meets the same offsets.
        if (c < kFirst || c >= kFirst + kSpan) continue;
        int shifted = (c - kFirst + direction * kOffsets[i % kOffsetCount]) % kSpan;
        // The remainder keeps the dividend's sign: decoding '!' at position 0 gives -17, lifted to
        // 77, which is 'n'.
        if (shifted < 0) shifted += kSpan;
        out[i] = static_cast<char>(kFirst + shifted);
    }
    return out;
}
}  // namespace

std::string DataEncode::GetEncodeData(const std::string& text) const { return rotate(text, 1); }

std::string DataEncode::GetDecodeData(const std::string& text) const { return rotate(text, -1); }
