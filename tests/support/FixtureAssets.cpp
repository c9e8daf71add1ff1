#include "tests/support/FixtureAssets.h"

#include <zlib.h>

#include <filesystem>
#include <sstream>

#include "engine/base/Codec.h"
#include "engine/base/FileUtils.h"

namespace testsupport {
namespace {

void put32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (i * 8)) & 0xff));
}

void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                             static_cast<uInt>(body.size()))));
}

}  // namespace

FixtureAssets::FixtureAssets() { engine::FileUtils::getInstance()->addSearchPath(_dir.path(), true); }

FixtureAssets::~FixtureAssets() {
    auto* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths(), kept;
    for (auto& p : paths) {
        std::string a = p, b = _dir.path();
        while (!a.empty() && a.back() == '/') a.pop_back();
        if (a != b) kept.push_back(p);
    }
    files->setSearchPaths(kept);
}

std::string FixtureAssets::encodePng(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(png, "IHDR", ihdr);
    engine::Bytes raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < w; ++x) {
            raw.push_back(r);
            raw.push_back(g);
            raw.push_back(b);
            raw.push_back(a);
        }
    }
    engine::Bytes z = engine::deflateBytes(raw);
    chunk(png, "IDAT", std::string(z.begin(), z.end()));
    chunk(png, "IEND", "");
    return png;
}

std::string FixtureAssets::writePicture(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b,
                                        uint8_t a) {
    return _dir.write(name, encodePng(w, h, r, g, b, a));
}

void FixtureAssets::writeSkeleton(const std::string& base, const std::vector<Anim>& animations,
                                  const std::vector<std::string>& slots) {
    std::ostringstream atlas;
    int pageW = 16 * static_cast<int>(slots.empty() ? 1 : slots.size());
    atlas << "\n" << base << ".png\nsize: " << pageW << ",16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (size_t i = 0; i < slots.size(); ++i)
        atlas << slots[i] << "\n  rotate: false\n  xy: " << i * 16 << ", 0\n  size: 16, 16\n  orig: 16, 16\n"
              << "  offset: 0, 0\n  index: -1\n";
    _dir.write(base + ".atlas", atlas.str());
    writePicture(base + ".png", pageW, 16);

    std::ostringstream json;
    json << "{\n\"skeleton\": { \"spine\": \"3.7.94\", \"width\": 16, \"height\": 16 },\n"
         << "\"bones\": [ { \"name\": \"root\" } ],\n\"slots\": [";
    for (size_t i = 0; i < slots.size(); ++i)
        json << (i ? ", " : " ") << "{ \"name\": \"" << slots[i] << "\", \"bone\": \"root\", \"attachment\": \""
             << slots[i] << "\" }";
    json << " ],\n\"skins\": { \"default\": {";
    for (size_t i = 0; i < slots.size(); ++i)
        json << (i ? ", " : " ") << "\"" << slots[i] << "\": { \"" << slots[i]
             << "\": { \"x\": " << i * 20 << ", \"width\": 16, \"height\": 16 } }";
    json << " } },\n\"animations\": {";
    for (size_t i = 0; i < animations.size(); ++i)
        json << (i ? ",\n" : "\n") << "  \"" << animations[i].name
             << "\": { \"bones\": { \"root\": { \"rotate\": [ { \"time\": 0, \"angle\": 0 }, { \"time\": "
             << animations[i].duration << ", \"angle\": 0 } ] } } }";
    json << "\n}\n}\n";
    _dir.write(base + ".json", json.str());
}

std::string FixtureAssets::writeText(const std::string& name, const std::string& text) {
    return _dir.write(name, text);
}

void FixtureAssets::remove(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(_dir.file(name), ec);
}

}  // namespace testsupport
