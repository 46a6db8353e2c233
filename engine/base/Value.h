#pragma once
// A property-list value: nothing, bool, int, float, double, string, vector or map of values.
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::NONE; }

    // Conversions are lenient, as plists store numbers as text at times: a string "12" gives 12,
    // an unconvertible value gives 0 / false / "". A number beyond an int's range gives the nearest end
    // (not-a-number gives 0).
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // The held vector or map; an empty one when the value holds something else.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const { return data_ == o.data_; }

    static const Value Null;

private:
    std::variant<std::monostate, bool, int, float, double, std::string, ValueVector, ValueMap> data_;
};

// Looks a key up in a map; Value::Null when it is missing.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace eng
