/*
 * Writes a matching set of Spine files as plain text, in which slot names tie each JSON attachment
 * to its atlas region and one base name ties the files together.
 */
#include "tests/support/FixtureAssets.h"

#include <filesystem>
#include <sstream>

namespace testsupport {

void FixtureAssets::writeSkeleton(const std::string& base, const std::vector<Anim>& animations,
                                  const std::vector<std::string>& slots) {
    std::ostringstream atlas;
    // Counts at least one region, so an empty slot list still gives a 16 pixel wide page; three
    // slots give 48.
    int pageW = 16 * static_cast<int>(slots.empty() ? 1 : slots.size());
    atlas << "\n" << base << ".png\nsize: " << pageW << ",16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (size_t i = 0; i < slots.size(); ++i)
        atlas << slots[i] << "\n  rotate: false\n  xy: " << i * 16 << ", 0\n  size: 16, 16\n  orig: 16, 16\n"
              << "  offset: 0, 0\n  index: -1\n";
    writeBytes(base + ".atlas", atlas.str());
    writePicture(base + ".png", pageW, 16);

    std::ostringstream json;
    json << "{\n\"skeleton\": { \"spine\": \"3.7.94\", \"width\": 16, \"height\": 16 },\n"
         << "\"bones\": [ { \"name\": \"root\" } ],\n\"slots\": [";
    // Names go in unescaped, so they must hold no quotes or backslashes.
    for (size_t i = 0; i < slots.size(); ++i)
        json << (i ? ", " : " ") << "{ \"name\": \"" << slots[i] << "\", \"bone\": \"root\", \"attachment\": \""
             << slots[i] << "\" }";
    json << " ],\n\"skins\": { \"default\": {";
    for (size_t i = 0; i < slots.size(); ++i)
        json << (i ? ", " : " ") << "\"" << slots[i] << "\": { \"" << slots[i]
             << "\": { \"x\": " << i * 20 << ", \"width\": 16, \"height\": 16 } }";
    json << " } },\n\"animations\": {";
    // Both keys hold angle 0, so nothing moves; the second key only stretches the animation to its
    // duration.
    for (size_t i = 0; i < animations.size(); ++i)
        json << (i ? ",\n" : "\n") << "  \"" << animations[i].name
             << "\": { \"bones\": { \"root\": { \"rotate\": [ { \"time\": 0, \"angle\": 0 }, { \"time\": "
             << animations[i].duration << ", \"angle\": 0 } ] } } }";
    json << "\n}\n}\n";
    writeBytes(base + ".json", json.str());
}

void FixtureAssets::remove(const std::string& name) {
    // With the error code overload a file that is already gone does not throw.
    std::error_code ec;
    std::filesystem::remove(path(name), ec);
}

}  // namespace testsupport
