/*
 * Turns bytes into base64 text and back, and packs or unpacks zlib and gzip data in memory. The
 * decoders clear the output first, and each failure goes through one helper that empties it again
 * and stores the reason, so a caller is not left with partial data. Base64 works out its size
 * before it allocates, while inflate grows the output in chunks and watches the total. No state is
 * kept between calls.
 */
#include "engine/base/Codec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace engine {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool fail(std::string* error, Bytes& out, std::string why) {
    out.clear();
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

std::string base64Encode(const uint8_t* data, size_t size) {
    std::string s;
    // Each started group of 3 bytes becomes 4 characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    s.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22,
        // 5 and 46, or "TWFu".
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        s += kAlphabet[(v >> 18) & 63];
        s += kAlphabet[(v >> 12) & 63];
        s += kAlphabet[(v >> 6) & 63];
        s += kAlphabet[v & 63];
    }
    if (size - i == 1) {
        uint32_t v = uint32_t(data[i]) << 16;
        s += kAlphabet[(v >> 18) & 63];
        s += kAlphabet[(v >> 12) & 63];
        s += "==";
    } else if (size - i == 2) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        s += kAlphabet[(v >> 18) & 63];
        s += kAlphabet[(v >> 12) & 63];
        s += kAlphabet[(v >> 6) & 63];
        s += '=';
    }
    return s;
}

bool base64Decode(std::string_view text, Bytes& out, std::string* error, size_t maxOutput) {
    out.clear();
    // First pass: validate and count, so the output is sized once and capped before allocating.
    size_t symbols = 0, padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (sextet(c) < 0)
            return fail(error, out, "invalid base64 character at offset " + std::to_string(i));
        if (padding > 0) return fail(error, out, "base64 text continues after the '=' padding");
        ++symbols;
    }
    if (padding > 2) return fail(error, out, "too much base64 padding");
    // A single symbol left over holds 6 bits, too few for a byte.
    if (symbols % 4 == 1) return fail(error, out, "base64 text has an impossible length");
    // Padding may be absent but not partial: "QQ" and "QQ==" pass, while "QQ=" has 2 + 1 = 3
    // characters and fails.
    if (padding > 0 && (symbols + padding) % 4 != 0)
        return fail(error, out, "base64 padding does not complete the last group");
    // Two symbols left over give 1 byte and three give 2, so 7 symbols make 3 + 2 = 5 bytes.
    size_t bytes = symbols / 4 * 3 + (symbols % 4 == 0 ? 0 : symbols % 4 - 1);
    if (bytes > maxOutput)
        return fail(error, out, "base64 data of " + std::to_string(bytes) + " bytes exceeds the limit of " +
                                    std::to_string(maxOutput));
    out.reserve(bytes);
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        int v = sextet(static_cast<unsigned char>(ch));
        if (v < 0) continue;  // white space and padding, already validated
        // Old bits may fall off the top of acc, since at most its low 12 bits are still wanted.
        // The 4 or 2 bits left after a short last group are dropped.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    return true;
}

bool looksCompressed(const uint8_t* data, size_t size) {
    if (size < 2) return false;
    if (data[0] == 0x1f && data[1] == 0x8b) return true;                  // gzip member
    // The two bytes read as a big-endian number must divide by 31: 0x789C is 30876 = 31 * 996.
    // Other data can match by chance, so this is only a hint.
    return (data[0] & 0x0f) == 8 && (data[0] >> 4) <= 7 &&                // deflate, window <= 32K
           ((unsigned(data[0]) << 8) | data[1]) % 31 == 0;               // header check bits
}

bool inflateBytes(const uint8_t* data, size_t size, Bytes& out, std::string* error, size_t maxOutput) {
    out.clear();
    if (size == 0) return fail(error, out, "no compressed data");
    z_stream zs{};
    // 15 window bits + 32: accept both zlib and gzip headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return fail(error, out, "cannot start the decompressor");
    const size_t kChunk = 64 * 1024;
    size_t offset = 0;
    int rc = Z_OK;
    std::string why;
    while (true) {
        // avail_in is an unsigned int, so input beyond UINT_MAX bytes is fed in slices.
        if (zs.avail_in == 0 && offset < size) {
            size_t n = std::min<size_t>(size - offset, UINT_MAX);
            zs.next_in = const_cast<Bytef*>(data + offset);
            zs.avail_in = static_cast<uInt>(n);
            offset += n;
        }
        // One byte beyond the cap shows that the output would be too large.
        size_t left = maxOutput - out.size();
        // With nothing left, one byte is still offered, so a stream that fits exactly can reach
        // its end marker. The size check below leaves the loop before the subtraction above could
        // wrap.
        size_t room = left >= kChunk ? kChunk : left + 1;
        size_t before = out.size();
        out.resize(before + room);
        zs.next_out = out.data() + before;
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(before + (room - zs.avail_out));
        if (rc == Z_STREAM_END) break;
        if (rc == Z_NEED_DICT) { why = "compressed data needs a preset dictionary"; break; }
        if (rc == Z_DATA_ERROR) { why = std::string("damaged compressed data") + (zs.msg ? std::string(": ") + zs.msg : ""); break; }
        if (rc == Z_MEM_ERROR) { why = "out of memory while decompressing"; break; }
        if (out.size() > maxOutput) { why = "decompressed data exceeds the limit of " + std::to_string(maxOutput) + " bytes"; break; }
        // Input used up with output space to spare means the stream stopped early. A full output
        // buffer proves nothing, as zlib may hold more, so the loop goes round again.
        if (rc == Z_BUF_ERROR || (zs.avail_in == 0 && offset >= size && zs.avail_out != 0)) {
            why = "compressed data is truncated";
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return fail(error, out, why);
    // The stream can end in the same call that wrote the extra byte, and the loop then leaves
    // before its own size check.
    if (out.size() > maxOutput)
        return fail(error, out, "decompressed data exceeds the limit of " + std::to_string(maxOutput) + " bytes");
    return true;
}

Bytes deflateBytes(const uint8_t* data, size_t size, CompressFormat format) {
    if (size > UINT_MAX) return {};
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper.
    int windowBits = format == CompressFormat::Gzip ? 15 + 16 : 15;
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst-case size, so one Z_FINISH call can complete the stream. Any
    // result but Z_STREAM_END returns empty bytes.
    Bytes out(deflateBound(&zs, static_cast<uLong>(size)) + 32);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? zs.total_out : 0);
    deflateEnd(&zs);
    return out;
}

}  // namespace engine
