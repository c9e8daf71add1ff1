#pragma once
// Byte codecs for data embedded in files the engine reads: base64 text and zlib or gzip
// streams (a particle file may carry its texture as base64 of a compressed PNG). Every decoder
// takes input it did not write: it checks sizes, caps its output and reports what went wrong.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

/// Output cap of the decoders unless the caller gives one (64 MiB).
constexpr size_t kDefaultDecodeLimit = size_t(64) << 20;

/// Standard base64 with '=' padding.
std::string base64Encode(const uint8_t* data, size_t size);
inline std::string base64Encode(const Bytes& data) { return base64Encode(data.data(), data.size()); }

/// Decodes standard base64 (A-Z a-z 0-9 + /). White space anywhere is skipped; the '='
/// padding may be left out. Fails on any other character, on text after the padding, on a
/// length that cannot be base64 and on output larger than maxOutput. On failure `out` is
/// empty and `error` (when given) says why.
bool base64Decode(std::string_view text, Bytes& out, std::string* error = nullptr,
                  size_t maxOutput = kDefaultDecodeLimit);

enum class CompressFormat { Zlib, Gzip };

/// True when the bytes start like a gzip member or a zlib stream.
bool looksCompressed(const uint8_t* data, size_t size);
inline bool looksCompressed(const Bytes& data) { return looksCompressed(data.data(), data.size()); }

/// Inflates a zlib or gzip stream (told apart by its header). Fails on a damaged or truncated
/// stream and on output larger than maxOutput; bytes after the end of the stream are ignored.
bool inflateBytes(const uint8_t* data, size_t size, Bytes& out, std::string* error = nullptr,
                  size_t maxOutput = kDefaultDecodeLimit);
inline bool inflateBytes(const Bytes& data, Bytes& out, std::string* error = nullptr,
                         size_t maxOutput = kDefaultDecodeLimit) {
    return inflateBytes(data.data(), data.size(), out, error, maxOutput);
}

/// Compresses into a zlib stream or a gzip member (tests and tools write fixture data with it).
Bytes deflateBytes(const uint8_t* data, size_t size, CompressFormat format = CompressFormat::Zlib);
inline Bytes deflateBytes(const Bytes& data, CompressFormat format = CompressFormat::Zlib) {
    return deflateBytes(data.data(), data.size(), format);
}

}  // namespace engine
