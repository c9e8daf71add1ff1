/*
 * Turns property list text into a value tree in two stages: pugixml builds an XML tree, then a
 * recursive walk converts it and enforces the rules XML itself does not know. Containers recurse
 * through parseValue with a growing depth, while leaves have their text gathered first and then
 * converted by element name. The first failure records a message in the parser and returns false
 * through every level, so no partial tree reaches the caller. The dictionary entry point adds a
 * check of the root's kind and turns failures into a log line.
 */
#include "engine/base/Plist.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "engine/base/Codec.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool isBlank(std::string_view s) { return trim(s).empty(); }

/// Decimal integer with an optional sign; values beyond 64 bits are clamped.
bool parseInteger(std::string_view text, int64_t& out) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A sign with no digits, or blank text, is refused here.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // Accumulate the magnitude saturating at 2^63, then apply the sign.
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t mag = 0;
    for (char c : s) {
        unsigned d = unsigned(c - '0');
        // Tests whether mag * 10 + d would pass 2^63 without overflowing. For 9223372036854775808
        // the last step has mag 922337203685477580 and d 8, which just fits; a final 9 saturates
        // instead. Stopping early is fine because every character was already checked to be a
        // digit.
        if (mag > (limit - d) / 10) {
            mag = limit;
            break;
        }
        mag = mag * 10 + d;
    }
    if (negative) {
        // A magnitude of 2^63 has no positive int64_t to negate, so the minimum is given directly.
        out = mag >= limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(mag);
    } else {
        out = mag >= limit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(mag);
    }
    return true;
}

// strtod follows the decimal mark of the process locale, and under some locales "1.5" would stop
// at the point. A fixed C locale, created once and kept, avoids that.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

/// Decimal real (digits, optional point, optional exponent) or inf/infinity with an optional
/// sign. Results beyond the double range are clamped to +-DBL_MAX; nan is refused.
bool parseReal(std::string_view text, double& out) {
    std::string s(trim(text));
    if (s.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    std::string rest = s.substr(i);
    for (auto& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Handled before the digit scan, which would refuse a word.
    if (rest == "inf" || rest == "infinity") {
        out = negative ? -DBL_MAX : DBL_MAX;
        return true;
    }
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, while "." and "e5" do
    // not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    // The whole text must match, since strtod would quietly accept the "12" of "12px". Hexadecimal
    // forms such as "0x10" also end here.
    if (i != s.size()) return false;
    errno = 0;
    double d = strtod_l(s.c_str(), nullptr, cLocale());
    if (!std::isfinite(d)) d = d < 0 ? -DBL_MAX : DBL_MAX;  // overflow (ERANGE gives +-HUGE_VAL)
    out = d;
    return true;
}

// Serves one document. It keeps only a view of the source, which must outlive it, and the message
// of the failure.
class Parser {
public:
    explicit Parser(std::string_view src) : _src(src) {}

    bool parseDocument(Value& out) {
        pugi::xml_document doc;
        // The extra flag keeps white space that is an element's only content, so a <string>
        // holding one space keeps it. Other blank runs between tags are dropped.
        pugi::xml_parse_result r = doc.load_buffer(_src.data(), _src.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
        if (!r) return failAt(r.offset, std::string("malformed XML: ") + r.description());
        pugi::xml_node root;
        for (pugi::xml_node n : doc.children()) {
            if (n.type() == pugi::node_element) {
                if (root) return failAt(n, "more than one root element");
                root = n;
            } else if ((n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) && !isBlank(n.value())) {
                return failAt(n, "text outside the root element");
            }
        }
        if (!root) return failAt(-1, "no root element");
        if (std::strcmp(root.name(), "plist") == 0) {
            pugi::xml_node value;
            // Comments are not kept in the tree with these parse flags, so a child that is not an
            // element is checked as text.
            for (pugi::xml_node n : root.children()) {
                if (n.type() == pugi::node_element) {
                    if (value) return failAt(n, "<plist> holds more than one value");
                    value = n;
                } else if (!isBlank(n.value())) {
                    return failAt(n, "text directly inside <plist>");
                }
            }
            if (!value) return failAt(root, "<plist> holds no value");
            // From here a wrapped value and a bare root element take the same path.
            root = value;
        }
        return parseValue(root, 0, out);
    }

    const std::string& error() const { return _error; }

private:
    bool failAt(ptrdiff_t offset, const std::string& what) {
        if (offset >= 0 && static_cast<size_t>(offset) <= _src.size()) {
            size_t line = 1;
            for (size_t i = 0; i < static_cast<size_t>(offset); ++i)
                if (_src[i] == '\n') ++line;
            _error = "line " + std::to_string(line) + ": " + what;
        } else {
            _error = what;
        }
        return false;
    }
    bool failAt(const pugi::xml_node& n, const std::string& what) { return failAt(n.offset_debug(), what); }

    /// The text of a leaf element; refuses element children.
    bool textOf(const pugi::xml_node& n, std::string& out) {
        out.clear();
        for (pugi::xml_node c : n.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                // Text may arrive in several pieces, split by a CDATA section or a comment, so the
                // pieces are joined: "a<!-- x -->b" reads as "ab".
                out += c.value();
            } else if (c.type() == pugi::node_element) {
                return failAt(c, "<" + std::string(c.name()) + "> inside <" + n.name() + ">, which holds text only");
            }
        }
        return true;
    }

    // Cuts quoted text to 40 bytes, so a huge value cannot flood the error message.
    static std::string shown(const std::string& s) {
        std::string t = s.size() > 40 ? s.substr(0, 40) + "..." : s;
        return "\"" + t + "\"";
    }

    bool parseValue(const pugi::xml_node& n, int depth, Value& out) {
        const std::string name = n.name();
        if (name == "dict" || name == "array") {
            // The root has depth 0, so 64 nested containers pass and the 65th is refused. This
            // bounds the recursion; a leaf inside the deepest container is still accepted.
            if (depth >= kPlistMaxDepth)
                return failAt(n, "nesting deeper than " + std::to_string(kPlistMaxDepth) + " levels");
            return name == "dict" ? parseDict(n, depth, out) : parseArray(n, depth, out);
        }
        std::string text;
        // Runs before the name is examined, so an unknown element with an element child is
        // reported for that child rather than for its own name.
        if (!textOf(n, text)) return false;
        if (name == "string" || name == "date") {
            out = Value(std::move(text));
        } else if (name == "integer") {
            int64_t v = 0;
            if (!parseInteger(text, v)) return failAt(n, "<integer> holds " + shown(text) + ", not an integer");
            out = Value(v);
        } else if (name == "real") {
            double v = 0;
            if (!parseReal(text, v)) return failAt(n, "<real> holds " + shown(text) + ", not a number");
            out = Value(v);
        } else if (name == "true" || name == "false") {
            if (!isBlank(text)) return failAt(n, "<" + name + "/> must be empty");
            out = Value(name == "true");
        } else if (name == "data") {
            Bytes bytes;
            std::string why;
            if (!base64Decode(text, bytes, &why)) return failAt(n, "<data>: " + why);
            out = Value(std::move(bytes));
        } else if (name == "key") {
            return failAt(n, "<key> outside a <dict>");
        } else {
            return failAt(n, "unknown element <" + name + ">");
        }
        return true;
    }

    bool parseDict(const pugi::xml_node& n, int depth, Value& out) {
        ValueMap map;
        pugi::xml_node c = n.first_child();
        // Each round consumes a key and its value, then resumes at the sibling after the value.
        while (c) {
            if (c.type() != pugi::node_element) {
                if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !isBlank(c.value()))
                    return failAt(c, "text inside <dict> outside any <key>");
                c = c.next_sibling();
                continue;
            }
            if (std::strcmp(c.name(), "key") != 0)
                return failAt(c, "<" + std::string(c.name()) + "> in <dict> without a <key> before it");
            std::string key;
            if (!textOf(c, key)) return false;
            pugi::xml_node v = c.next_sibling();
            while (v && v.type() != pugi::node_element) {
                if ((v.type() == pugi::node_pcdata || v.type() == pugi::node_cdata) && !isBlank(v.value()))
                    return failAt(v, "text after <key> " + shown(key) + " where its value belongs");
                v = v.next_sibling();
            }
            // A second <key> where the value belongs means the first has none; the error points at
            // the first.
            if (!v || std::strcmp(v.name(), "key") == 0) return failAt(c, "<key> " + shown(key) + " has no value");
            Value value;
            if (!parseValue(v, depth + 1, value)) return false;
            map[key] = std::move(value);
            c = v.next_sibling();
        }
        out = Value(std::move(map));
        return true;
    }

    bool parseArray(const pugi::xml_node& n, int depth, Value& out) {
        ValueVector items;
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element) {
                if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !isBlank(c.value()))
                    return failAt(c, "text inside <array> outside any value");
                continue;
            }
            Value value;
            if (!parseValue(c, depth + 1, value)) return false;
            items.push_back(std::move(value));
        }
        out = Value(std::move(items));
        return true;
    }

    std::string_view _src;
    std::string _error;
};

}  // namespace

bool parsePlist(std::string_view xml, Value& out, std::string& error) {
    Parser p(xml);
    Value v;
    if (!p.parseDocument(v)) {
        out = Value();
        error = p.error();
        return false;
    }
    out = std::move(v);
    error.clear();
    return true;
}

ValueMap plistDictFromString(std::string_view xml, const std::string& sourceName) {
    Value v;
    std::string error;
    if (!parsePlist(xml, v, error)) {
        log("property list '%s' is damaged (%s); using an empty dictionary", sourceName.c_str(), error.c_str());
        return {};
    }
    // Well-formed lists with another root, such as an <array>, parse successfully and are turned
    // away here, before the value is read as a map.
    if (v.getType() != Value::Type::Dict) {
        log("property list '%s' does not hold a dictionary at its root; using an empty dictionary",
            sourceName.c_str());
        return {};
    }
    return v.asValueMap();
}

}  // namespace engine
