/*
 * Converts a tagged value to the kind a caller asks for and falls back to zero, false or an empty
 * result when the kinds don't match. The number getters share two helpers, one to parse text and
 * one to bring doubles into the 64-bit range, and the narrower getters clamp what the wider ones
 * return. Container getters and the key lookup hand out references, either into stored data or to
 * the empty constants kept here.
 */
#include "engine/base/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {
const Bytes kNoBytes;
const ValueVector kNoVector;
const ValueMap kNoMap;
const Value kNull;

// Reads a leading number and ignores what follows it, so "12px" gives 12 while "abc" fails. out is
// written only on success.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || errno == ERANGE) return false;
    out = d;
    return true;
}

int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // The bound is 2^63, one above the largest int64_t, which a double can't hold exactly, hence
    // >= before the cast. In range, the cast drops the fraction: -2.9 gives -2.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}
}  // namespace

bool Value::asBool() const {
    switch (_type) {
        case Type::Bool:
        case Type::Integer: return _int != 0;
        case Type::Real: return _real != 0.0;
        // Exact, case-sensitive matches: "2" is false here although asInt64() makes it 2.
        case Type::String: return _string == "true" || _string == "1" || _string == "YES";
        default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (_type) {
        case Type::Bool:
        case Type::Integer: return _int;
        case Type::Real: return clampToInt64(_real);
        case Type::String: {
            double d;
            return parseDouble(_string, d) ? clampToInt64(d) : 0;
        }
        default: return 0;
    }
}

int Value::asInt() const {
    int64_t v = asInt64();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (_type) {
        case Type::Bool:
        case Type::Integer: return static_cast<double>(_int);
        case Type::Real: return _real;
        case Type::String: {
            double d;
            return parseDouble(_string, d) ? d : 0.0;
        }
        default: return 0.0;
    }
}

float Value::asFloat() const {
    double d = asDouble();
    // A finite double beyond the float range has no float value: clamp instead of overflowing.
    // Infinities and nan convert as they are.
    if (std::isinf(d) || std::isnan(d)) return static_cast<float>(d);
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

std::string Value::asString() const {
    switch (_type) {
        case Type::String: return _string;
        case Type::Bool: return _int ? "true" : "false";
        case Type::Integer: return std::to_string(_int);
        case Type::Real: {
            char buf[64];
            // Seventeen significant digits let the text be parsed back to the same double; 0.1
            // becomes 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", _real);
            return buf;
        }
        default: return {};
    }
}

// Only the matching constructor sets the pointer, so testing it also tests the kind.
const Bytes& Value::asBytes() const { return _bytes ? *_bytes : kNoBytes; }
const ValueVector& Value::asValueVector() const { return _array ? *_array : kNoVector; }
const ValueMap& Value::asValueMap() const { return _map ? *_map : kNoMap; }

const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    // A miss still yields a usable reference, so lookups can be chained through asValueMap()
    // without checks in between.
    return it == map.end() ? kNull : it->second;
}

}  // namespace engine
