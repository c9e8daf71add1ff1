#pragma once
// Reader of XML property lists into a value tree.
//
// Accepted: a <plist> element holding one value, or a bare value element as the root. Values:
// <dict> (<key> followed by exactly one value, repeated; a repeated key keeps the later value),
// <array>, <string>, <key> text, <integer> (decimal, optional sign; beyond 64 bits it is
// clamped), <real> (decimal with optional exponent, or inf/infinity; beyond the double range
// it is clamped to the largest double; nan is refused), <true/>, <false/>, <data> (base64,
// white space allowed) and <date> (kept as its text). Comments, processing instructions and a
// DOCTYPE are skipped; entities are never fetched.
//
// Refused, with an error naming the line: malformed XML (unclosed or mismatched tags), an
// unknown element, a key without a value or a value without a key, text where only elements
// belong, an element inside a text value, a number that does not parse, broken base64 and
// nesting deeper than kPlistMaxDepth containers.
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

constexpr int kPlistMaxDepth = 64;

/// Parses a property list. On failure `out` is null and `error` tells what and where.
bool parsePlist(std::string_view xml, Value& out, std::string& error);

/// A property list whose root is a dictionary. On any failure (including a root of another
/// kind) logs one line naming `sourceName` and returns an empty map.
ValueMap plistDictFromString(std::string_view xml, const std::string& sourceName = "<string>");

}  // namespace engine
