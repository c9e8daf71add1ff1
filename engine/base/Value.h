#pragma once
// A value tree as read from property lists: null, bool, integer, real, string, bytes, array or
// dictionary. Numeric getters convert between number kinds and parse numeric strings; every
// getter answers a default for the wrong kind instead of failing. Values are immutable once
// built; copies share their containers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;
using Bytes = std::vector<uint8_t>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Array, Dict };

    Value() = default;
    Value(bool b) : _type(Type::Bool), _int(b ? 1 : 0) {}
    Value(int i) : _type(Type::Integer), _int(i) {}
    Value(int64_t i) : _type(Type::Integer), _int(i) {}
    Value(double d) : _type(Type::Real), _real(d) {}
    Value(float f) : _type(Type::Real), _real(f) {}
    Value(const char* s) : _type(Type::String), _string(s ? s : "") {}
    Value(std::string s) : _type(Type::String), _string(std::move(s)) {}
    Value(Bytes b) : _type(Type::Data), _bytes(std::make_shared<Bytes>(std::move(b))) {}
    Value(ValueVector v) : _type(Type::Array), _array(std::make_shared<ValueVector>(std::move(v))) {}
    Value(ValueMap m) : _type(Type::Dict), _map(std::make_shared<ValueMap>(std::move(m))) {}

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isNumber() const { return _type == Type::Integer || _type == Type::Real || _type == Type::Bool; }

    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    /// Finite values clamped to the float range; infinities and nan as they are.
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;
    /// Empty for other kinds.
    const Bytes& asBytes() const;
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

private:
    Type _type = Type::Null;
    int64_t _int = 0;
    double _real = 0.0;
    std::string _string;
    std::shared_ptr<Bytes> _bytes;
    std::shared_ptr<ValueVector> _array;
    std::shared_ptr<ValueMap> _map;
};

/// Looks a key up in a dictionary; a null value when absent.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace engine
