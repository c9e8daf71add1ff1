#pragma once
// Texture atlas of a skeleton (the packer's text format): pages, each an image with its size
// and sampling settings, and the named regions packed into them.
//
// Page textures are not loaded with the atlas. The first time a drawer asks a page for its
// texture, the page calls the atlas's texture loader (or the process-wide default one) with the
// image path; without a loader a page has no texture and nothing of it is drawn.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

enum class AtlasFilter { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest,
                         MipMapNearestLinear, MipMapLinearLinear };
enum class AtlasWrap { ClampToEdge, Repeat, MirroredRepeat };

struct AtlasPage;

/// Loads the texture of a page; returns the texture object (or nullptr when it cannot).
using AtlasTextureLoader = std::function<RefPtr<Ref>(const AtlasPage& page)>;

struct AtlasPage {
    std::string name;   ///< image file name as written in the atlas
    std::string path;   ///< image path: the folder the atlas file was found in, joined with the name
    int width = 0, height = 0;
    std::string format = "RGBA8888";
    AtlasFilter minFilter = AtlasFilter::Nearest, magFilter = AtlasFilter::Nearest;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge, vWrap = AtlasWrap::ClampToEdge;

    /// The page texture, loaded on first use through the loader; nullptr when there is none.
    Ref* getTexture() const;
    bool isTextureLoaded() const { return _loadTried; }

private:
    friend class Atlas;
    const AtlasTextureLoader* _loader = nullptr;  // the atlas's loader (lives as long as the atlas)
    mutable RefPtr<Ref> _texture;
    mutable bool _loadTried = false;
};

struct AtlasRegion {
    std::string name;
    int pageIndex = 0;
    const AtlasPage* page = nullptr;
    /// Packed rectangle in the page, pixels, y down from the page's top edge. With rotate the
    /// picture is stored turned a quarter counter-clockwise, taking height x width pixels.
    int x = 0, y = 0;
    int width = 0, height = 0;  ///< packed size of the picture (as drawn upright)
    int originalWidth = 0, originalHeight = 0;  ///< size before blank edges were stripped
    int offsetX = 0, offsetY = 0;  ///< where the packed part sits in the original, from bottom left
    int index = -1;
    bool rotate = false;
    /// Texture coordinates of the packed rectangle (v down), u2/v2 at the far corner.
    float u = 0, v = 0, u2 = 0, v2 = 0;
    std::vector<int> splits;  ///< nine-patch splits (4 numbers) when given
    std::vector<int> pads;    ///< nine-patch pads (4 numbers) when given
};

class Atlas : public Ref {
public:
    /// Reads an atlas file (a relative name through the asset search path). Returns nullptr
    /// (autoreleased otherwise) and logs one line naming the file when it is missing or
    /// damaged. `loader` overrides the default texture loader.
    static Atlas* createFromFile(const std::string& path, AtlasTextureLoader loader = {});
    /// Reads atlas text; `dir` is the folder page images are looked up in; `name` names the
    /// source in the error. On failure returns nullptr and sets `error` (no log line).
    static Atlas* createFromText(const std::string& text, const std::string& dir, AtlasTextureLoader loader,
                                 std::string* error, const std::string& name = "atlas");

    /// The loader used by atlases created without one (the texture cache installs itself here).
    static void setDefaultTextureLoader(AtlasTextureLoader loader);
    static const AtlasTextureLoader& getDefaultTextureLoader();

    const std::string& getPath() const { return _path; }
    size_t getPageCount() const { return _pages.size(); }
    const AtlasPage& getPage(size_t i) const { return *_pages[i]; }
    size_t getRegionCount() const { return _regions.size(); }
    const AtlasRegion& getRegion(size_t i) const { return *_regions[i]; }
    /// First region of that name, or nullptr.
    const AtlasRegion* findRegion(const std::string& name) const;

private:
    Atlas() = default;
    std::string _path;
    AtlasTextureLoader _loader;
    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<std::unique_ptr<AtlasRegion>> _regions;
};

}  // namespace engine
