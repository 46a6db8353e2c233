/*
 * Converts between the kinds a property-list value can hold. Each as… method switches on
 * getType(), which is the index of the alternative held in data_, and ends in a neutral result for
 * kinds it cannot convert, so callers may read without checking the type first. valueAt relies on
 * this: a missing key gives the shared Null, so nested lookups can be chained. The const container
 * accessors never alter the value, while the mutable ones turn it into the kind asked for.
 */
#include "engine/base/Value.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace eng {

const Value Value::Null;

namespace {
// The const accessors return references, so their empty results must be objects that outlive the
// call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Numbers beyond an int's range give its nearest end and not-a-number gives 0: a file may hold any
// number, and converting one out of range would be undefined.
int saturatedInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    // The cast drops the fraction towards zero: 3.9 gives 3 and -3.9 gives -3, while 3e9 has
    // already returned INT_MAX above.
    return static_cast<int>(v);
}

// strtol clamps to long's range by itself; this narrows the rest where long is wider than int.
int saturatedInt(long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v)); }
}  // namespace

bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_);
        case Type::INTEGER: return std::get<int>(data_) != 0;
        case Type::FLOAT: return std::get<float>(data_) != 0;
        case Type::DOUBLE: return std::get<double>(data_) != 0;
        case Type::STRING: {
            const auto& s = std::get<std::string>(data_);
            // Only these three texts are false, so "0.0" and "no" count as true.
            return !(s.empty() || s == "0" || s == "false");
        }
        default: return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER: return std::get<int>(data_);
        case Type::FLOAT: return saturatedInt(static_cast<double>(std::get<float>(data_)));
        case Type::DOUBLE: return saturatedInt(std::get<double>(data_));
        // Parsing stops at the first character that is not part of the number: "12px" gives 12 and
        // "abc" gives 0.
        case Type::STRING: return saturatedInt(std::strtol(std::get<std::string>(data_).c_str(), nullptr, 10));
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER: return std::get<int>(data_);
        case Type::FLOAT: return std::get<float>(data_);
        case Type::DOUBLE: return std::get<double>(data_);
        case Type::STRING: return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
        default: return 0;
    }
}

float Value::asFloat() const {
    // A double beyond a float's range becomes an infinity, as IEEE rounding would make it.
    double d = asDouble();
    // Not-a-number fails both comparisons and passes through the cast unchanged.
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(d);
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? "true" : "false";
        case Type::INTEGER: return std::to_string(std::get<int>(data_));
        case Type::FLOAT: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::get<float>(data_)));
            return buf;
        }
        case Type::DOUBLE: {
            char buf[32];
            // Seventeen significant digits let strtod read back the same double; 0.1 therefore
            // prints as 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(data_));
            return buf;
        }
        case Type::STRING: return std::get<std::string>(data_);
        default: return "";
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto* v = std::get_if<ValueVector>(&data_)) return *v;
    return kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    if (auto* m = std::get_if<ValueMap>(&data_)) return *m;
    return kEmptyMap;
}
ValueVector& Value::asValueVector() {
    // Asking for a mutable vector discards whatever other kind was held, which lets a null value
    // be filled in place.
    if (!std::holds_alternative<ValueVector>(data_)) data_ = ValueVector();
    return std::get<ValueVector>(data_);
}
ValueMap& Value::asValueMap() {
    if (!std::holds_alternative<ValueMap>(data_)) data_ = ValueMap();
    return std::get<ValueMap>(data_);
}

const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

}  // namespace eng
