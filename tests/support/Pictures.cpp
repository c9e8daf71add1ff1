/*
 * Writes generated pictures and raw bytes into a temporary folder that the asset search can see.
 * The constructor puts that folder on the shared FileUtils search path, and the destructor puts
 * the earlier list back before the folder member is deleted. Single-colour pictures go through the
 * per-pixel overload.
 */
#include "tests/support/Pictures.h"

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

namespace testsupport {

Pictures::Pictures() {
    auto* files = engine::FileUtils::getInstance();
    _previousSearchPaths = files->getSearchPaths();
    files->addSearchPath(_dir.path(), true);
}

// Replaces the whole list, so paths added meanwhile are dropped too; overlapping objects must end
// in reverse order of creation.
Pictures::~Pictures() { engine::FileUtils::getInstance()->setSearchPaths(_previousSearchPaths); }

std::string Pictures::write(const std::string& name, int width, int height, const engine::Color4B& color) {
    return write(name, width, height, [color](int, int) { return color; });
}

std::string Pictures::write(const std::string& name, int width, int height,
                            const std::function<engine::Color4B(int x, int y)>& pixel) {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            engine::Color4B c = pixel(x, y);
            // Four bytes per pixel, rows packed without padding: at width 10, pixel (3, 2) starts
            // at byte (2 * 10 + 3) * 4 = 92.
            uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    engine::RefPtr<engine::Image> img = engine::Image::create();
    img->initWithRawData(px.data(), width, height, false);
    std::string full = _dir.file(name);
    img->saveToFile(full, false);
    return full;
}

std::string Pictures::writeBytes(const std::string& name, const std::string& bytes) { return _dir.write(name, bytes); }

std::string Pictures::bytesOf(const std::string& name) const { return TempDir::read(_dir.file(name)); }

}  // namespace testsupport
