/*
 * Before each digit, counts those still to come: "1200" has three left at index 1.
 */
#include "base/TextFormat.h"

std::string TextFormat::GroupDigits(const std::string& digits) {
    std::string out;
    const size_t n = digits.size();
    out.reserve(n + n / 3);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
