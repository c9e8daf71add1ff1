#include "tests/support/HostilePictures.h"

#include <zlib.h>

#include <cstdint>

namespace testsupport {
namespace {

std::string be32(uint32_t v) {
    return {char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff)};
}
std::string be16(uint32_t v) { return {char((v >> 8) & 0xff), char(v & 0xff)}; }

/// length, type, data, CRC of type and data; `claimed` overrides the length field.
std::string chunk(const std::string& type, const std::string& data, int64_t claimed = -1) {
    std::string td = type + data;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(td.data()), static_cast<uInt>(td.size()));
    return be32(claimed < 0 ? uint32_t(data.size()) : uint32_t(claimed)) + td + be32(uint32_t(crc));
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

std::string ihdr(uint32_t w, uint32_t h) { return chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5)); }

/// Rows of w RGBA pixels, each behind filter byte 0, compressed.
std::string idatOf(int w, int h, unsigned rgba, bool noisy) {
    std::string rows;
    uint32_t x = 12345;
    for (int y = 0; y < h; ++y) {
        rows += '\0';
        for (int i = 0; i < w; ++i)
            for (int c = 0; c < 4; ++c) {
                x = x * 1103515245u + 12345u;
                rows += noisy ? char(x >> 24) : char((rgba >> (24 - 8 * c)) & 0xff);
            }
    }
    uLongf len = compressBound(static_cast<uLong>(rows.size()));
    std::string out(len, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 6);
    out.resize(len);
    return out;
}

std::string iend() { return chunk("IEND", ""); }

/// Start of image, a baseline frame header of w x h with three components, nothing else.
std::string jpegHeader(uint32_t w, uint32_t h) {
    std::string sof = std::string("\xFF\xC0", 2) + be16(17) + char(8) + be16(h) + be16(w) + char(3);
    for (int c = 1; c <= 3; ++c) sof += std::string{char(c), char(0x11), char(0)};
    return std::string("\xFF\xD8", 2) + sof;
}

}  // namespace

std::string pngChunk(const std::string& type, const std::string& data) { return chunk(type, data); }

std::string pngFromRows(int w, int h, int bitDepth, int colorType, const std::vector<std::string>& rows,
                        const std::string& beforeData) {
    std::string raw;
    for (const auto& r : rows) raw += '\0' + r;
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::string z(len, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    z.resize(len);
    std::string header = be32(uint32_t(w)) + be32(uint32_t(h)) + char(bitDepth) + char(colorType) + std::string(3, '\0');
    return kSignature + chunk("IHDR", header) + beforeData + chunk("IDAT", z) + iend();
}

std::string plainPng(int w, int h, unsigned rgba) {
    return kSignature + ihdr(uint32_t(w), uint32_t(h)) + chunk("IDAT", idatOf(w, h, rgba, false)) + iend();
}

std::string hostilePictureTestName(const ::testing::TestParamInfo<HostilePicture>& info) {
    std::string n = info.param.name;
    for (auto& ch : n)
        if (ch == '.') ch = '_';
    return n;
}

std::vector<HostilePicture> hostilePictures() {
    std::vector<HostilePicture> out;
    // The picture is whole, then a second data chunk claims a megabyte the file does not have;
    // the end chunk is still there, so a glance at the file's end finds nothing wrong.
    out.push_back({"chunk_past_end.png",
                   kSignature + ihdr(16, 16) + chunk("IDAT", idatOf(16, 16, 0xff0000ffu, false)) +
                       chunk("IDAT", "\x78\x9c\x01\x02", 1 << 20) + iend(),
                   "a chunk runs past the end"});
    // The same past the end of an ancillary chunk before the data.
    out.push_back({"text_past_end.png",
                   kSignature + ihdr(16, 16) + chunk("tEXt", "Comment\0x", 0x7ffffff0) +
                       chunk("IDAT", idatOf(16, 16, 0xff0000ffu, false)) + iend(),
                   "a chunk runs past the end"});
    std::string noisy = idatOf(64, 64, 0, true);
    out.push_back({"truncated.png", kSignature + ihdr(64, 64) + chunk("IDAT", noisy).substr(0, noisy.size() / 2),
                   "truncated"});
    // Cut inside the picture data, with a well-formed end chunk after the cut.
    out.push_back({"truncated_end_kept.png",
                   kSignature + ihdr(64, 64) + chunk("IDAT", noisy.substr(0, noisy.size() / 2)) + iend(),
                   "cannot decode"});
    std::string svg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                      "<rect width=\"16\" height=\"16\" fill=\"red\"/></svg>";
    out.push_back({"jpeg_header_svg_body.jpg", jpegHeader(16, 16) + svg + std::string("\xFF\xD9", 2), "cannot decode"});
    out.push_back({"jpeg_header_png_body.jpg", jpegHeader(16, 16) + plainPng(16, 16) + std::string("\xFF\xD9", 2),
                   "cannot decode"});
    out.push_back({"over_limit.png",
                   kSignature + ihdr(8193, 8193) + chunk("IDAT", idatOf(1, 1, 0, false)) + iend(), "too large"});
    out.push_back({"over_limit.jpg", jpegHeader(9000, 16) + std::string("\xFF\xD9", 2), "too large"});
    return out;
}

}  // namespace testsupport
