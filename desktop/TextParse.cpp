/*
 * Turns text into a double, an integer or a flag, and answers nullopt for whatever does not fit.
 * Both number readers drop one leading plus sign, let std::from_chars convert and then require
 * that it consumed the whole text; parseFlag compares a lower-case copy with fixed words. The
 * functions share no state and can be called in any order.
 */
#include "desktop/TextParse.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace desktop {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative char values, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars takes no leading '+'; allow it as people write it.
    std::string_view body = text;
    if (body.front() == '+') body.remove_prefix(1);
    if (body.empty() || body.front() == '+') return std::nullopt;
    // Only plain decimal digits, a point, an exponent and a sign: no "inf", "nan" or "0x".
    for (char c : body) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '-' ||
              c == '+'))
            return std::nullopt;
    }
    double v = 0.0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    // Text such as "1.5-2" passes the character check but stops the conversion early, which the
    // end pointer shows.
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view body = text;
    if (body.front() == '+') body.remove_prefix(1);
    if (body.empty() || body.front() == '+') return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, 10);
    // A value beyond 64 bits sets ec; "12a" leaves end before the a.
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return v;
}

std::optional<bool> parseFlag(std::string_view text) {
    std::string s = lower(text);
    if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
    if (s == "false" || s == "0" || s == "no" || s == "off") return false;
    return std::nullopt;
}

}  // namespace desktop
