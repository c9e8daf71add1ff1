#pragma once
// Strict readers for numbers written on the command line and in scripts: the whole text must
// be the number (no blanks, no trailing characters), and it must fit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

/// A finite decimal number ("3", "-0.5", "1e3"); not "nan", "inf", hexadecimal or empty text.
std::optional<double> parseNumber(std::string_view text);
/// A decimal integer with an optional sign.
std::optional<int64_t> parseInteger(std::string_view text);
/// A flag: "true"/"false", "1"/"0", "yes"/"no", "on"/"off" (any case).
std::optional<bool> parseFlag(std::string_view text);

}  // namespace desktop
