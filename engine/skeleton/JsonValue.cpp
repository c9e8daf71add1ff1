/*
 * Turns JSON text into a JsonValue tree without recursion, from the events of nlohmann's SAX
 * parser. Open containers wait on a stack; a finished value goes through add(), which places it in
 * the innermost open container or makes it the root. A handler that returns false stops the parse,
 * and JsonValue::parse then reports the stored message. Look-ups scan members in file order.
 */
#include "engine/skeleton/JsonValue.h"

#include <nlohmann/json.hpp>

namespace engine {

// Builds the tree from nlohmann's event parser, so that member order and repeated keys survive.
class JsonTreeBuilder {
public:
    using json = nlohmann::json;
    explicit JsonTreeBuilder(size_t maxDepth) : _maxDepth(maxDepth) {}

    bool null() { return add(JsonValue{}); }
    bool boolean(bool v) {
        JsonValue j;
        j._type = JsonValue::Type::Boolean;
        j._bool = v;
        return add(std::move(j));
    }
    // All numbers become double, so integers beyond 2^53 in magnitude may lose their lowest
    // digits.
    bool number_integer(json::number_integer_t v) { return number(static_cast<double>(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return number(static_cast<double>(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return number(static_cast<double>(v)); }
    bool string(json::string_t& v) {
        JsonValue j;
        j._type = JsonValue::Type::String;
        j._string = std::move(v);
        return add(std::move(j));
    }
    bool binary(json::binary_t&) { return add(JsonValue{}); }
    bool start_object(size_t) { return open(JsonValue::Type::Object); }
    // The key arrives before its value, which may itself be a whole container, so it waits in the
    // entry of the object it belongs to until add() takes it.
    bool key(json::string_t& k) {
        _pendingKeys.back() = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(size_t) { return open(JsonValue::Type::Array); }
    bool end_array() { return close(); }
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        if (_error.empty()) _error = ex.what();
        (void)position;
        return false;
    }

    std::optional<JsonValue> result() {
        if (!_done || !_error.empty()) return std::nullopt;
        return std::move(_root);
    }
    const std::string& error() const { return _error; }

private:
    bool number(double v) {
        JsonValue j;
        j._type = JsonValue::Type::Number;
        j._number = v;
        return add(std::move(j));
    }
    bool open(JsonValue::Type t) {
        // Checked before the push, so with maxDepth 200 the 200th nested container still opens and
        // the 201st ends the parse.
        if (_stack.size() >= _maxDepth) {
            _error = "nested deeper than " + std::to_string(_maxDepth) + " levels";
            return false;
        }
        JsonValue j;
        j._type = t;
        _stack.push_back(std::move(j));
        _pendingKeys.emplace_back();
        return true;
    }
    bool close() {
        // The container must leave the stack before add() runs, so that it lands in its parent
        // rather than in itself.
        JsonValue j = std::move(_stack.back());
        _stack.pop_back();
        _pendingKeys.pop_back();
        return add(std::move(j));
    }
    bool add(JsonValue v) {
        if (_stack.empty()) {
            _root = std::move(v);
            _done = true;
            return true;
        }
        JsonValue& top = _stack.back();
        // Keys are stored only for objects and always together with an item, which keeps _keys[i]
        // paired with _items[i].
        if (top._type == JsonValue::Type::Object) top._keys.push_back(std::move(_pendingKeys.back()));
        top._items.push_back(std::move(v));
        return true;
    }

    size_t _maxDepth;
    std::vector<JsonValue> _stack;
    // Grows and shrinks with _stack; arrays get an entry too, though it stays unused.
    std::vector<std::string> _pendingKeys;
    JsonValue _root;
    bool _done = false;
    std::string _error;
};

std::optional<JsonValue> JsonValue::parse(std::string_view text, std::string* error, size_t maxDepth) {
    JsonTreeBuilder builder(maxDepth);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // Exceptions thrown while building are turned into the same empty result as a syntax
        // error.
        if (error) *error = e.what();
        return std::nullopt;
    }
    auto r = ok ? builder.result() : std::nullopt;
    if (!r && error) *error = builder.error().empty() ? "not a JSON document" : builder.error();
    return r;
}

const JsonValue* JsonValue::find(std::string_view key) const {
    if (_type != Type::Object) return nullptr;
    for (size_t i = 0; i < _keys.size(); ++i)
        if (_keys[i] == key) return &_items[i];
    return nullptr;
}

const char* JsonValue::typeName(Type t) {
    switch (t) {
        case Type::Null: return "null";
        case Type::Boolean: return "boolean";
        case Type::Number: return "number";
        case Type::String: return "string";
        case Type::Array: return "array";
        case Type::Object: return "object";
    }
    return "?";
}

}  // namespace engine
