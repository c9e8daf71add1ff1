#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

void initImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }

bool isSofMarker(uint8_t m) {
    return (m >= 0xC0 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// A JPEG ends with the end-of-image marker; a file cut short lacks it (the decoder would
// quietly fill the missing rows with grey).
bool jpegHasEnd(const uint8_t* data, size_t length) {
    size_t from = length > 4096 ? length - 4096 : 1;
    for (size_t i = length - 1; i >= from; --i)
        if (data[i - 1] == 0xFF && data[i] == 0xD9) return true;
    return false;
}

bool pngHasEnd(const uint8_t* data, size_t length) {
    size_t from = length > 256 ? length - 256 : 8;
    for (size_t i = from; i + 4 <= length; ++i)
        if (std::memcmp(data + i, "IEND", 4) == 0) return true;
    return false;
}

std::string lowerExtension(const std::string& path) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

Image* Image::create() {
    auto* img = new Image();
    img->autorelease();
    return img;
}

Image* Image::createWithSize(int width, int height, const Color4B& fill) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto* img = new Image();
    img->_width = width;
    img->_height = height;
    img->_premultiplied = true;
    img->_data.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < img->_data.size(); i += 4) {
        img->_data[i] = fill.r;
        img->_data[i + 1] = fill.g;
        img->_data[i + 2] = fill.b;
        img->_data[i + 3] = fill.a;
    }
    img->autorelease();
    return img;
}

bool Image::peekSize(const uint8_t* data, size_t length, int* width, int* height, bool* isPng) {
    static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data) return false;
    if (length >= 24 && std::memcmp(data, kPngSig, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        uint32_t w = be32(data + 16), h = be32(data + 20);
        if (w > 0x7fffffffu || h > 0x7fffffffu) return false;
        *width = static_cast<int>(w);
        *height = static_cast<int>(h);
        *isPng = true;
        return true;
    }
    if (length >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        size_t i = 2;
        while (i + 4 <= length) {
            if (data[i] != 0xFF) return false;
            uint8_t marker = data[i + 1];
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return false;  // no frame header before the scan
            uint32_t segment = be16(data + i + 2);
            if (segment < 2) return false;
            if (isSofMarker(marker)) {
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
    if (bytes.empty()) {
        _error = error.empty() ? "empty file" : error;
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size());
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    _error.clear();
    _width = _height = 0;
    _data.clear();
    int w = 0, h = 0;
    bool png = false;
    if (!data || length == 0 || !peekSize(data, length, &w, &h, &png)) {
        _error = "not a PNG or JPEG picture";
        return false;
    }
    if (w <= 0 || h <= 0) {
        _error = "picture has no pixels";
        return false;
    }
    if (w > kMaxSide || h > kMaxSide) {
        _error = "picture too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
        return false;
    }
    if (png ? !pngHasEnd(data, length) : !jpegHasEnd(data, length)) {
        _error = "picture data is truncated";
        return false;
    }
    if (length > size_t(std::numeric_limits<int>::max())) {
        _error = "file too large";
        return false;
    }
    initImageLibrary();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (!rw) {
        _error = SDL_GetError();
        return false;
    }
    SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, png ? "PNG" : "JPG");
    if (!surface) {
        _error = std::string("cannot decode: ") + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        _error = std::string("cannot convert: ") + SDL_GetError();
        return false;
    }
    if (rgba->w != w || rgba->h != h) {
        SDL_FreeSurface(rgba);
        _error = "picture size does not match its header";
        return false;
    }
    _width = w;
    _height = h;
    _data.resize(size_t(w) * size_t(h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        std::memcpy(_data.data() + size_t(y) * size_t(w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    _premultiplied = false;
    premultiplyAlpha();
    return true;
}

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
    const uint8_t* p = _data.data() + (size_t(y) * size_t(_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = _data.data() + (size_t(y) * size_t(_width) + size_t(x)) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::premultiplyAlpha() {
    if (_premultiplied) return;
    for (size_t i = 0; i + 3 < _data.size(); i += 4) {
        unsigned a = _data[i + 3];
        if (a == 255) continue;
        _data[i] = static_cast<uint8_t>((_data[i] * a + 127) / 255);
        _data[i + 1] = static_cast<uint8_t>((_data[i + 1] * a + 127) / 255);
        _data[i + 2] = static_cast<uint8_t>((_data[i + 2] * a + 127) / 255);
    }
    _premultiplied = true;
}

void Image::flipVertically() {
    size_t row = size_t(_width) * 4;
    std::vector<uint8_t> tmp(row);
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
        log("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    std::string ext = lowerExtension(path);
    bool jpeg = ext == "jpg" || ext == "jpeg";
    if (!jpeg && ext != "png") {
        log("Image: cannot save \"%s\": only .png, .jpg and .jpeg are written", path.c_str());
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    bool rgb = isToRGB || jpeg;
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(_width) * size_t(_height) * (rgb ? 3 : 4));
    for (size_t i = 0; i + 3 < _data.size(); i += 4) {
        uint8_t r = _data[i], g = _data[i + 1], b = _data[i + 2], a = _data[i + 3];
        if (rgb) {
            // Premultiplied colour is the colour over black; straight colour is kept.
            pixels.push_back(r);
            pixels.push_back(g);
            pixels.push_back(b);
        } else {
            if (_premultiplied && a != 0 && a != 255) {
                r = static_cast<uint8_t>(std::min(255u, (r * 255u + a / 2) / a));
                g = static_cast<uint8_t>(std::min(255u, (g * 255u + a / 2) / a));
                b = static_cast<uint8_t>(std::min(255u, (b * 255u + a / 2) / a));
            } else if (_premultiplied && a == 0) {
                r = g = b = 0;
            }
            pixels.push_back(r);
            pixels.push_back(g);
            pixels.push_back(b);
            pixels.push_back(a);
        }
    }
    initImageLibrary();
    int bpp = rgb ? 3 : 4;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), _width, _height, bpp * 8,
                                                              _width * bpp,
                                                              rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("Image: cannot save \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = jpeg ? IMG_SaveJPG(surface, path.c_str(), 90) : IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log("Image: cannot save \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
