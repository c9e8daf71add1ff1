#pragma once
// Fixture pictures written by tests into a fresh folder that is put first on the asset search
// path while the object lives (and taken off again afterwards).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class Pictures {
public:
    Pictures();
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    /// A PNG (or, by extension, JPEG) of one straight (not premultiplied) colour; returns
    /// its full path.
    std::string write(const std::string& name, int width, int height, const engine::Color4B& color);
    /// A picture whose pixel (x, y), y from the top, is given by the function.
    std::string write(const std::string& name, int width, int height,
                      const std::function<engine::Color4B(int x, int y)>& pixel);
    /// Raw bytes under a name (damaged pictures).
    std::string writeBytes(const std::string& name, const std::string& bytes);
    /// The bytes of a file written before.
    std::string bytesOf(const std::string& name) const;
    std::string path(const std::string& name) const { return _dir.file(name); }
    const std::string& folder() const { return _dir.path(); }

private:
    TempDir _dir;
    std::vector<std::string> _previousSearchPaths;
};

}  // namespace testsupport
