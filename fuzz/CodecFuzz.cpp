// base64 and zlib / gzip: decoding is capped and a round trip gives the bytes back.
#include <string_view>

#include "engine/base/Codec.h"
#include "fuzz/FuzzTarget.h"

RUDUVUZ_FUZZ_TARGET(codec) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A refused decode is acceptable; what traps is a successful one larger than the cap of 1 <<
    // 20 = 1048576 bytes.
    engine::Bytes out;
    constexpr size_t kCap = size_t(1) << 20;
    if (engine::base64Decode(text, out, nullptr, kCap) && out.size() > kCap) __builtin_trap();
    engine::Bytes inflated;
    if (engine::inflateBytes(data, size, inflated, nullptr, kCap) && inflated.size() > kCap) __builtin_trap();
    engine::Bytes raw(data, data + size), back;
    if (!engine::base64Decode(engine::base64Encode(raw), back) || back != raw) __builtin_trap();
    // The input's length picks the format: 5 bytes go through gzip, 4 through zlib.
    engine::Bytes packed = engine::deflateBytes(raw, size % 2 ? engine::CompressFormat::Gzip : engine::CompressFormat::Zlib);
    // Emptied so that the result of the base64 round trip can't satisfy the next comparison.
    back.clear();
    if (!engine::inflateBytes(packed, back) || back != raw) __builtin_trap();
    return 0;
}
