#pragma once
// A read-only JSON tree that keeps the members of an object in file order, duplicates
// included (a look-up by key finds the first). Skeleton files rely on both: animations and
// skins are walked in the order they were written, and a repeated name keeps every entry.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonValue {
public:
    enum class Type { Null, Boolean, Number, String, Array, Object };

    /// Parses a whole document. Nesting deeper than maxDepth is refused as an error.
    /// On failure returns nothing and, when given, fills `error` with a short reason.
    static std::optional<JsonValue> parse(std::string_view text, std::string* error = nullptr,
                                          size_t maxDepth = 200);

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isBoolean() const { return _type == Type::Boolean; }
    bool isNumber() const { return _type == Type::Number; }
    bool isString() const { return _type == Type::String; }
    bool isArray() const { return _type == Type::Array; }
    bool isObject() const { return _type == Type::Object; }

    bool boolean() const { return _bool; }
    double number() const { return _number; }
    const std::string& string() const { return _string; }

    /// Items of an array or members of an object (0 for other types).
    size_t size() const { return _items.size(); }
    const JsonValue& at(size_t i) const { return _items[i]; }
    /// Key of member i of an object.
    const std::string& keyAt(size_t i) const { return _keys[i]; }
    /// First member with that key, or nullptr (also for non-objects).
    const JsonValue* find(std::string_view key) const;

    static const char* typeName(Type t);

private:
    friend class JsonTreeBuilder;
    Type _type = Type::Null;
    bool _bool = false;
    double _number = 0.0;
    std::string _string;
    std::vector<JsonValue> _items;
    std::vector<std::string> _keys;  // objects: one key per item
};

}  // namespace engine
