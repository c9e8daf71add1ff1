#include "engine/render/TextureCache.h"

#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/PicturePool.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/FontCache.h"
#include "engine/scene/TextLayout.h"

namespace engine {
namespace {
TextureCache* g_cache = nullptr;
// The file name is written across every placeholder unless someone installs another painter.
TextureCache::PlaceholderPainter g_painter = &TextLayout::paintPlaceholderName;

// Placeholder colours: a pink-violet box inside a dark frame.
constexpr Color4B kPlaceholderFill{230, 80, 200, 255};
constexpr Color4B kPlaceholderFrame{60, 0, 60, 255};
constexpr int kPlaceholderFrameWidth = 4;
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

TextureCache::~TextureCache() {
    removeAllTextures();
    // Jobs still painting use the font cache, which may go next; no worker outlives the cache.
    PicturePool::shared().stopWorkers();
}

void TextureCache::setPlaceholderPainter(PlaceholderPainter painter) { g_painter = std::move(painter); }

namespace {
// The placeholder of a name at a size: the framed box, then whatever the painter adds.
RefPtr<Image> paintPlaceholder(const std::string& name, int width, int height,
                               const TextureCache::PlaceholderPainter& painter) {
    RefPtr<Image> img = Image::createOwned(width, height, kPlaceholderFill);
    if (!img) return nullptr;
    // The frame: the top and bottom bands whole, the sides of the rows between.
    const int frameW = std::min(kPlaceholderFrameWidth, width), frameH = std::min(kPlaceholderFrameWidth, height);
    const int innerX = width - frameW, innerY = height - frameH;
    for (int y = 0; y < height; ++y) {
        const bool band = y < frameH || y >= innerY;
        for (int x = 0; x < width; x = (band || x + 1 < frameW || x >= innerX) ? x + 1 : innerX)
            img->setPixel(x, y, kPlaceholderFrame);
    }
    if (painter) painter(*img, name);
    return img;
}
}  // namespace

Image* TextureCache::makePlaceholderImage(const std::string& name) {
    RefPtr<Image> img = paintPlaceholder(name, kPlaceholderSize, kPlaceholderSize, g_painter);
    img->retain();
    img->autorelease();
    return img.get();
}

std::vector<uint8_t> TextureCache::placeholderPixels(const std::string& name, int width, int height,
                                                     const std::string& reason) {
    getInstance()->noteStandIn(name, reason);
    RefPtr<Image> img = paintPlaceholder(name, width, height, g_painter);
    return img ? img->takeData() : std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0);
}

std::string TextureCache::keyFor(const std::string& nameOrPath) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(nameOrPath);
    return full.empty() ? nameOrPath : full;
}

void TextureCache::noteStandIn(const std::string& name, const std::string& reason) {
    countStandIn(StandIn::Picture, name);
    if (_loggedNames.insert(name).second)
        logWarn("TextureCache: cannot load picture \"%s\" (%s); drawing a placeholder", name.c_str(), reason.c_str());
}

Texture2D* TextureCache::placeholderFor(const std::string& name, const std::string& key, const std::string& reason) {
    noteStandIn(name, reason);
    // The picture of a name is painted once (its text written), on a picture thread, even when
    // its texture is dropped between scenes and asked for again.
    std::shared_ptr<PendingPixels>& picture = _placeholderPictures[name];
    if (!picture) {
        picture = std::make_shared<PendingPixels>();
        PlaceholderPainter painter = g_painter;
        // The font is opened here once, so the threads only draw with it (the font cache's lock
        // is not waited for while the threads paint).
        if (painter && !_placeholderFontOpened) {
            FontCache::getInstance()->font(FontCache::defaultFontPath(), kPlaceholderFontSize);
            _placeholderFontOpened = true;
        }
        PicturePool::shared().submit(picture, [name, painter](PendingPixels& out) {
            RefPtr<Image> img = paintPlaceholder(name, kPlaceholderSize, kPlaceholderSize, painter);
            if (!img) return out.fail("cannot paint a placeholder");
            out.finish(img->takeData(), true);
        });
    }
    Texture2D* tex = Texture2D::createPending(kPlaceholderSize, kPlaceholderSize, picture, true, name);
    tex->setPlaceholder(true);
    tex->setPath(name);
    tex->retain();
    _textures[key] = tex;
    return tex;
}

Texture2D* TextureCache::addImage(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(nameOrPath);
    std::string key = full.empty() ? nameOrPath : full;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    if (full.empty() || !files->isFileExist(full)) return placeholderFor(nameOrPath, key, "file not found");

    // Read and checked here (a missing, cut-short or oversized picture is known at once, as a
    // 100 x 100 placeholder); decoded on a picture thread while the scene goes on building.
    std::string error;
    auto bytes = std::make_shared<Bytes>();
    files->readFile(full, *bytes, &error);
    if (bytes->empty()) return placeholderFor(nameOrPath, key, error.empty() ? "empty file" : error);
    int w = 0, h = 0;
    bool png = false;
    if (!Image::inspect(bytes->data(), bytes->size(), &w, &h, &png, &error))
        return placeholderFor(nameOrPath, key, error);
    auto pixels = std::make_shared<PendingPixels>();
    PicturePool::shared().submit(pixels, [bytes, w, h, png](PendingPixels& out) {
        std::vector<uint8_t> rgba;
        bool opaque = false;
        std::string why;
        if (Image::decodeInspected(bytes->data(), bytes->size(), w, h, png, rgba, &opaque, &why))
            out.finish(std::move(rgba), opaque);
        else
            out.fail(why);
    });
    Texture2D* tex = Texture2D::createPending(w, h, std::move(pixels), false, nameOrPath);
    if (!tex) return placeholderFor(nameOrPath, key, "cannot make a texture");
    tex->setPath(full);
    tex->retain();
    _textures[key] = tex;
    return tex;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) return nullptr;
    Texture2D* tex = Texture2D::createWithImage(image);
    if (!tex) return nullptr;
    tex->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        it->second->release();
        it->second = tex;
    } else {
        _textures[key] = tex;
    }
    return tex;
}

Texture2D* TextureCache::getTextureForKey(const std::string& nameOrKey) const {
    auto it = _textures.find(nameOrKey);
    if (it != _textures.end()) return it->second;
    it = _textures.find(keyFor(nameOrKey));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    // A picture put in place since is found now.
    FileUtils::forgetLookups();
    auto copy = std::move(_textures);
    _textures.clear();
    for (auto& [k, t] : copy) t->release();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> dropped;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            dropped.push_back(it->second);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (Texture2D* t : dropped) t->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& nameOrKey) {
    auto it = _textures.find(nameOrKey);
    if (it == _textures.end()) it = _textures.find(keyFor(nameOrKey));
    if (it == _textures.end()) return;
    Texture2D* t = it->second;
    _textures.erase(it);
    t->release();
}

}  // namespace engine
