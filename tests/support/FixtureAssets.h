#pragma once
// Fixture assets for game tests: a fresh folder put at the front of the asset search path while
// the object lives, and writers for the files the game loads by name: pictures of chosen sizes
// and colours (PNG), and skeletons (json with an atlas of the same base name) with chosen
// animations and slots.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace testsupport {

class FixtureAssets {
public:
    FixtureAssets();
    ~FixtureAssets();
    FixtureAssets(const FixtureAssets&) = delete;
    FixtureAssets& operator=(const FixtureAssets&) = delete;

    const std::string& dir() const { return _dir.path(); }
    std::string path(const std::string& name) const { return _dir.file(name); }

    /// A w x h PNG filled with one straight (not premultiplied) RGBA colour.
    std::string writePicture(const std::string& name, int w, int h, uint8_t r = 255, uint8_t g = 255,
                             uint8_t b = 255, uint8_t a = 255);

    struct Anim {
        std::string name;
        float duration;  ///< seconds (the last key's time)
    };
    /// "<base>.json" and "<base>.atlas" (page "<base>.png", one 16 x 16 region per slot, the page
    /// picture written too). Every slot shows a region of its own name on the root bone.
    void writeSkeleton(const std::string& base, const std::vector<Anim>& animations,
                       const std::vector<std::string>& slots = {"body"});
    /// Any text file.
    std::string writeText(const std::string& name, const std::string& text);
    /// Deletes a file written before.
    void remove(const std::string& name);

    /// PNG bytes of a w x h picture of one colour.
    static std::string encodePng(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

private:
    TempDir _dir;
};

}  // namespace testsupport
