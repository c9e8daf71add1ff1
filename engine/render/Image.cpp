/*
 * Turns PNG and JPEG bytes into rows of RGBA pixels with premultiplied colour, and turns stored
 * pixels back into files. Loading runs in two stages: inspect() reads the size and looks for a
 * truncated file without decoding, then decodeInspected() calls the matching decoder and
 * premultiplies the result. The decoders rely on that order, because they take the inspected width
 * and height as given and fail when their own header reading disagrees. Saving copies the pixels
 * into the layout the encoder wants, encodes them in memory and hands the finished bytes to the
 * file writer. The static helpers share no mutable state, while an Image carries its size, pixels,
 * premultiplied flag and last error.
 */
#include "engine/render/Image.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/base/FileUtils.h"
#include "engine/base/FileWriter.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

/// No chunk of a game picture is larger; a longer one is damage (or an attack on memory).
constexpr size_t kMaxPngChunk = size_t(64) << 20;
/// Ancillary chunks kept in memory while decoding (text, profiles): far more than any picture has.
constexpr size_t kMaxPngChunkCache = size_t(64) << 20;

// Lets the unique_ptr below release the libspng context on whichever return path is taken.
struct SpngFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngFree>;

struct TjFree {
    void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjFree>;

// Copies the handle's message into a string, so the reason outlives the handle it came from.
std::string tjReason(tjhandle h) { return tjGetErrorStr2(h); }

/// PNG through libspng: limits on the picture's sides and on chunk sizes, every read bounded
/// by the bytes given, CRCs and the compressed stream checked.
bool decodePng(const uint8_t* data, size_t length, int width, int height, std::vector<uint8_t>& out,
               std::string& why) {
    SpngContext ctx(spng_ctx_new(0));
    if (!ctx) {
        why = "out of memory";
        return false;
    }
    // The limits have to be in place before the first read, because libspng applies them while it
    // parses the header and chunks.
    spng_set_image_limits(ctx.get(), Image::kMaxSide, Image::kMaxSide);
    spng_set_chunk_limits(ctx.get(), kMaxPngChunk, kMaxPngChunkCache);
    int rc = spng_set_png_buffer(ctx.get(), data, length);
    spng_ihdr ihdr{};
    if (rc == 0) rc = spng_get_ihdr(ctx.get(), &ihdr);
    // Compares as 64-bit values, so an unsigned header size cannot turn into a matching negative
    // int.
    if (rc == 0 && (int64_t(ihdr.width) != width || int64_t(ihdr.height) != height)) {
        why = "picture size does not match its header";
        return false;
    }
    size_t size = 0;
    if (rc == 0) rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    // Four bytes per RGBA8 pixel: 100 x 50 must give 20,000. The test comes before the resize, so
    // the allocation is bounded by the size the caller already accepted.
    if (rc == 0 && size != size_t(width) * size_t(height) * 4) {
        why = "unexpected decoded size";
        return false;
    }
    if (rc == 0) {
        out.resize(size);
        // SPNG_DECODE_TRNS applies the tRNS chunk, so a palette or colour-key picture gets its
        // transparency in the alpha channel.
        rc = spng_decode_image(ctx.get(), out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    // One exit for a failure in the chain above, since a nonzero rc skips the later calls.
    // Clearing drops rows that were decoded before the error.
    if (rc != 0) {
        out.clear();
        why = std::string("cannot decode: ") + (rc == SPNG_EOF ? "picture data is truncated" : spng_strerror(rc));
        return false;
    }
    return true;
}

/// JPEG through TurboJPEG; a warning (data cut short, a damaged scan) is an error, and
/// progressive files with an absurd number of scans are refused.
bool decodeJpeg(const uint8_t* data, size_t length, int width, int height, std::vector<uint8_t>& out,
                std::string& why) {
    TjHandle h(tjInitDecompress());
    if (!h) {
        // Without a handle there is nothing to ask for the reason, so the handle-less error text
        // is used.
        why = std::string("cannot decode: ") + tjGetErrorStr2(nullptr);
        return false;
    }
    int w = 0, hgt = 0, subsamp = 0, colorspace = 0;
    const auto* src = static_cast<const unsigned char*>(data);
    // The cast to unsigned long keeps the full length even where that type has 32 bits, because
    // inspect() refuses files longer than an int can hold.
    if (tjDecompressHeader3(h.get(), src, static_cast<unsigned long>(length), &w, &hgt, &subsamp, &colorspace) != 0) {
        why = "cannot decode: " + tjReason(h.get());
        return false;
    }
    if (w != width || hgt != height) {
        why = "picture size does not match its header";
        return false;
    }
    out.resize(size_t(width) * size_t(height) * 4);
    // The row pitch is width * 4, so rows are packed with no padding. TurboJPEG fills the alpha
    // byte with 255 for TJPF_RGBA.
    if (tjDecompress2(h.get(), src, static_cast<unsigned long>(length), out.data(), width, width * 4, height,
                      TJPF_RGBA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS | TJFLAG_ACCURATEDCT) != 0) {
        out.clear();
        why = "cannot decode: " + tjReason(h.get());
        return false;
    }
    return true;
}

// Each byte is widened before the shift, since a promoted int would overflow with a high first
// byte. Bytes 00 00 01 00 give 256.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }

// Start-of-frame markers carry the picture size. C4, C8 and CC lie in the same range but mean
// Huffman tables, a reserved code and arithmetic conditioning.
bool isSofMarker(uint8_t m) {
    return (m >= 0xC0 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// A JPEG ends with the end-of-image marker; a file cut short lacks it (the decoder would
// quietly fill the missing rows with grey).
bool jpegHasEnd(const uint8_t* data, size_t length) {
    // Searches only the last 4096 positions, so some trailing bytes after the marker are
    // tolerated. With 10,000 bytes, i runs from 9999 down to 5904. The lower bound is at least 1,
    // which keeps data[i - 1] in range and stops the unsigned counter before it wraps.
    size_t from = length > 4096 ? length - 4096 : 1;
    for (size_t i = length - 1; i >= from; --i)
        if (data[i - 1] == 0xFF && data[i] == 0xD9) return true;
    return false;
}

/// Walks the chunks of a PNG: each must lie whole inside the bytes, up to the end chunk. Only
/// the lengths are read; the decoder checks the rest.
bool pngChunksFit(const uint8_t* data, size_t length, std::string& why) {
    // Starts after the 8-byte signature, so the caller must have checked that it is there; a
    // shorter input would wrap the subtraction below.
    size_t at = 8;
    while (true) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each.
        if (length - at < 12) {
            why = "picture data is truncated (no end chunk)";
            return false;
        }
        uint64_t size = be32(data + at);
        // Subtracting from the remaining bytes instead of adding to the size avoids overflow, and
        // it keeps `at` no greater than length for the next round.
        if (size > length - at - 12) {
            why = "picture data is truncated (a chunk runs past the end of the file)";
            return false;
        }
        bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        // The usual 13-byte IHDR moves `at` from 8 to 33.
        at += 12 + size_t(size);
        if (end) return true;
    }
}

// Gives "png" for "shots/Pic.PNG" and an empty string for "v1.2/pic", where the last dot belongs
// to a directory.
std::string lowerExtension(const std::string& path) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // tolower is undefined for negative values, hence the cast through unsigned char.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Expects packed pixels, three bytes each when rgb is set and four otherwise, matching the colour
// type put in the header.
bool encodePng(const std::vector<uint8_t>& pixels, int width, int height, bool rgb, std::string& out,
               std::string& why) {
    SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        why = "out of memory";
        return false;
    }
    // Must be set before encoding starts; it makes libspng collect the output in memory for
    // spng_get_png_buffer.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = rgb ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int rc = spng_set_ihdr(ctx.get(), &ihdr);
    // SPNG_FMT_PNG says the pixels already have the header's layout, and SPNG_ENCODE_FINALIZE
    // writes the closing chunk.
    if (rc == 0)
        rc = spng_encode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t len = 0;
    // Ownership of the buffer passes to the caller, so it is freed below after the copy. A failure
    // here is reported through rc.
    void* buffer = rc == 0 ? spng_get_png_buffer(ctx.get(), &len, &rc) : nullptr;
    if (!buffer) {
        why = std::string("cannot encode: ") + spng_strerror(rc);
        return false;
    }
    out.assign(static_cast<const char*>(buffer), len);
    std::free(buffer);
    return true;
}

// Expects packed RGB rows. Quality is 90, and TJSAMP_444 keeps colour at full resolution, so sharp
// coloured edges do not bleed.
bool encodeJpeg(const std::vector<uint8_t>& rgbPixels, int width, int height, std::string& out, std::string& why) {
    TjHandle h(tjInitCompress());
    if (!h) {
        why = std::string("cannot encode: ") + tjGetErrorStr2(nullptr);
        return false;
    }
    // A null buffer makes TurboJPEG allocate the output itself; it must go back through tjFree, on
    // failure too.
    unsigned char* buffer = nullptr;
    unsigned long len = 0;
    if (tjCompress2(h.get(), rgbPixels.data(), width, width * 3, height, TJPF_RGB, &buffer, &len, TJSAMP_444, 90,
                    TJFLAG_ACCURATEDCT) != 0) {
        why = "cannot encode: " + tjReason(h.get());
        tjFree(buffer);
        return false;
    }
    out.assign(reinterpret_cast<const char*>(buffer), len);
    tjFree(buffer);
    return true;
}

}  // namespace

Image* Image::create() {
    auto* img = new Image();
    img->autorelease();
    return img;
}

Image* Image::createWithSize(int width, int height, const Color4B& fill) {
    RefPtr<Image> img = createOwned(width, height, fill);
    if (!img) return nullptr;
    // Adds the reference that the autorelease pool will give back. The RefPtr drops its own on
    // return, so without this the pool would release an object already gone.
    img->retain();
    img->autorelease();
    return img.get();
}

// Callers needing the dimensions must read them first, as they are zeroed along with the pixels.
std::vector<uint8_t> Image::takeData() {
    std::vector<uint8_t> out = std::move(_data);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    _data.clear();
    _width = _height = 0;
    return out;
}

RefPtr<Image> Image::createOwned(int width, int height, const Color4B& fill) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto* img = new Image();
    img->_width = width;
    img->_height = height;
    // The fill is stored unchanged yet flagged as premultiplied, so a translucent fill has to be
    // passed already multiplied by its alpha.
    img->_premultiplied = true;
    img->_data.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < img->_data.size(); i += 4) {
        img->_data[i] = fill.r;
        img->_data[i + 1] = fill.g;
        img->_data[i + 2] = fill.b;
        img->_data[i + 3] = fill.a;
    }
    RefPtr<Image> owned(img);
    img->release();  // the RefPtr holds the one reference
    return owned;
}

// The outputs are written only on success. A zero width or height can still be returned as
// success; inspect() turns those away.
bool Image::peekSize(const uint8_t* data, size_t length, int* width, int* height, bool* isPng) {
    static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data) return false;
    // 24 bytes reach just past the height: signature at 0, chunk length at 8, type at 12, width at
    // 16, height at 20.
    if (length >= 24 && std::memcmp(data, kPngSig, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        uint32_t w = be32(data + 16), h = be32(data + 20);
        // Larger values would not fit the int outputs.
        if (w > 0x7fffffffu || h > 0x7fffffffu) return false;
        *width = static_cast<int>(w);
        *height = static_cast<int>(h);
        *isPng = true;
        return true;
    }
    if (length >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        // Walks the JPEG segments from just after the start-of-image marker until a frame header
        // turns up.
        size_t i = 2;
        while (i + 4 <= length) {
            if (data[i] != 0xFF) return false;
            uint8_t marker = data[i + 1];
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            // These markers stand alone with no length field, so only their two bytes are skipped.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return false;  // no frame header before the scan
            // The length counts its own two bytes but not the marker, so a value below 2 is
            // malformed. A 16-byte segment at 2 puts the next marker at 20.
            uint32_t segment = be16(data + i + 2);
            if (segment < 2) return false;
            if (isSofMarker(marker)) {
                // From the marker: two bytes marker, two length, one sample precision, then height
                // at 5 and width at 7, ending at 9.
                if (i + 9 > length) return false;
                *height = static_cast<int>(be16(data + i + 5));
                *width = static_cast<int>(be16(data + i + 7));
                *isPng = false;
                return true;
            }
            i += 2 + segment;
        }
    }
    return false;
}

bool Image::initWithImageFile(const std::string& path) {
    _error.clear();
    std::string error;
    Bytes bytes = FileUtils::getInstance()->getDataFromFile(path, &error);
    // Covers both a failed read and a file of zero length; the latter gets the fallback text when
    // no error was reported.
    if (bytes.empty()) {
        _error = error.empty() ? "empty file" : error;
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size());
}

// The order of the tests matters: peekSize() guarantees the signature and minimum length that the
// truncation checks index into. The outputs are written only when every test passes, and `why` may
// be null.
bool Image::inspect(const uint8_t* data, size_t length, int* width, int* height, bool* isPng, std::string* why) {
    int w = 0, h = 0;
    bool png = false;
    std::string reason;
    if (!data || length == 0 || !peekSize(data, length, &w, &h, &png))
        reason = "not a PNG or JPEG picture";
    else if (w <= 0 || h <= 0)
        reason = "picture has no pixels";
    else if (w > kMaxSide || h > kMaxSide)
        reason = "picture too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    else if (png ? !pngChunksFit(data, length, reason) : !jpegHasEnd(data, length)) {
        // pngChunksFit() supplies its own reason, while jpegHasEnd() only answers yes or no.
        if (reason.empty()) reason = "picture data is truncated";
    } else if (length > size_t(std::numeric_limits<int>::max()))
        reason = "file too large";
    if (!reason.empty()) {
        if (why) *why = reason;
        return false;
    }
    *width = w;
    *height = h;
    *isPng = png;
    return true;
}

bool Image::decodeInspected(const uint8_t* data, size_t length, int width, int height, bool isPng,
                            std::vector<uint8_t>& pixels, bool* opaque, std::string* why) {
    std::string reason;
    if (!(isPng ? decodePng(data, length, width, height, pixels, reason)
                : decodeJpeg(data, length, width, height, pixels, reason))) {
        if (why) *why = reason;
        return false;
    }
    // Both formats take this pass. A JPEG comes through unchanged, since its alpha is 255
    // throughout, and is reported opaque.
    const bool allOpaque = premultiplyPixels(pixels);
    if (opaque) *opaque = allOpaque;
    return true;
}

// Adding 127 before dividing by 255 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255
// = 100. Running it twice darkens the colours again, to 50 here, so callers must know the pixels
// are still straight.
bool Image::premultiplyPixels(std::vector<uint8_t>& rgba) {
    bool opaque = true;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        opaque = false;
        rgba[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
    return opaque;
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    _error.clear();
    // Dropping the old picture first means a failed load leaves the image empty.
    _width = _height = 0;
    _data.clear();
    int w = 0, h = 0;
    bool png = false;
    if (!inspect(data, length, &w, &h, &png, &_error)) return false;
    // Decodes into a local vector, so size, pixels and flag are set together once decoding has
    // succeeded.
    std::vector<uint8_t> pixels;
    if (!decodeInspected(data, length, w, h, png, pixels, nullptr, &_error)) return false;
    _width = w;
    _height = h;
    _data = std::move(pixels);
    _premultiplied = true;
    return true;
}

// The buffer must hold width * height * 4 bytes; its length cannot be checked here. Refused
// arguments set the error and leave the current picture as it was.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    _error.clear();
    if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        _error = "bad raw picture size";
        return false;
    }
    _width = width;
    _height = height;
    _premultiplied = premultiplied;
    _data.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B::TRANSPARENT;
    // Rows are packed: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = _data.data() + (size_t(y) * size_t(_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Positions outside the picture are ignored. The colour is stored as given, so it should be
// premultiplied exactly when the image is.
void Image::setPixel(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = _data.data() + (size_t(y) * size_t(_width) + size_t(x)) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::premultiplyAlpha() {
    // The flag prevents a second multiplication, which would darken translucent pixels.
    if (_premultiplied) return;
    premultiplyPixels(_data);
    _premultiplied = true;
}

void Image::flipVertically() {
    size_t row = size_t(_width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in, stopping at half the height: with 5 rows, 0 trades with 4
    // and 1 with 3, and row 2 stays.
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* a = _data.data() + size_t(y) * row;
        uint8_t* b = _data.data() + size_t(_height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (isEmpty()) {
        logWarn("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    std::string ext = lowerExtension(path);
    bool jpeg = ext == "jpg" || ext == "jpeg";
    if (!jpeg && ext != "png") {
        logWarn("Image: cannot save \"%s\": only .png, .jpg and .jpeg are written", path.c_str());
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // The error_code overload does not throw, and ec is not read; whether the save succeeded is
    // decided by the write at the end.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    bool rgb = isToRGB || jpeg;
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(_width) * size_t(_height) * (rgb ? 3 : 4));
    // Builds a separate copy, so the image keeps its own pixels and premultiplied state.
    for (size_t i = 0; i + 3 < _data.size(); i += 4) {
        uint8_t r = _data[i], g = _data[i + 1], b = _data[i + 2], a = _data[i + 3];
        if (rgb) {
            // Premultiplied colour is the colour over black; straight colour is kept.
            pixels.push_back(r);
            pixels.push_back(g);
            pixels.push_back(b);
        } else {
            if (_premultiplied && a != 0 && a != 255) {
                // Undoes the multiplication with rounding: 100 at alpha 128 gives (25500 + 64) /
                // 128 = 199, so a value that began as 200 may return one off. The cap handles
                // colours larger than their alpha: 200 at alpha 100 would give 510.
                r = static_cast<uint8_t>(std::min(255u, (r * 255u + a / 2) / a));
                g = static_cast<uint8_t>(std::min(255u, (g * 255u + a / 2) / a));
                b = static_cast<uint8_t>(std::min(255u, (b * 255u + a / 2) / a));
            } else if (_premultiplied && a == 0) {
                // At zero alpha the original colour cannot be recovered and the division would be
                // by zero, so black is written.
                r = g = b = 0;
            }
            pixels.push_back(r);
            pixels.push_back(g);
            pixels.push_back(b);
            pixels.push_back(a);
        }
    }
    std::string bytes, why;
    // The write runs only after encoding succeeded, and both steps put their reason in `why` for
    // the one log line.
    if (!(jpeg ? encodeJpeg(pixels, _width, _height, bytes, why)
               : encodePng(pixels, _width, _height, rgb, bytes, why)) ||
        !writeFileSafely(path, bytes, &why)) {
        logWarn("Image: cannot save \"%s\": %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
