#pragma once
// Fixture assets for game tests: the fixture pictures' folder (first on the asset search path
// while the object lives) with writers for the other files the game loads by name: skeletons
// (json with an atlas of the same base name) with chosen animations and slots, and any text.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Pictures.h"

namespace testsupport {

class FixtureAssets : public Pictures {
public:
    const std::string& dir() const { return folder(); }

    /// A w x h PNG of one straight (not premultiplied) RGBA colour.
    std::string writePicture(const std::string& name, int w, int h, uint8_t r = 255, uint8_t g = 255,
                             uint8_t b = 255, uint8_t a = 255) {
        return write(name, w, h, engine::Color4B(r, g, b, a));
    }

    struct Anim {
        std::string name;
        float duration;  ///< seconds (the last key's time)
    };
    /// "<base>.json" and "<base>.atlas" (page "<base>.png", one 16 x 16 region per slot, the page
    /// picture written too). Every slot shows a region of its own name on the root bone, slot i
    /// 20 i units to the right.
    void writeSkeleton(const std::string& base, const std::vector<Anim>& animations,
                       const std::vector<std::string>& slots = {"body"});
    std::string writeText(const std::string& name, const std::string& text) { return writeBytes(name, text); }
    /// Deletes a file written before.
    void remove(const std::string& name);
};

}  // namespace testsupport
