#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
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

TextureCache::~TextureCache() { removeAllTextures(); }

void TextureCache::setPlaceholderPainter(PlaceholderPainter painter) { g_painter = std::move(painter); }

Image* TextureCache::makePlaceholderImage(const std::string& name) {
    Image* img = Image::createWithSize(kPlaceholderSize, kPlaceholderSize, kPlaceholderFill);
    // The frame: the top and bottom bands whole, the sides of the rows between.
    const int inner = kPlaceholderSize - kPlaceholderFrameWidth;
    for (int y = 0; y < kPlaceholderSize; ++y) {
        const bool band = y < kPlaceholderFrameWidth || y >= inner;
        for (int x = 0; x < kPlaceholderSize; x = (band || x + 1 < kPlaceholderFrameWidth || x >= inner) ? x + 1 : inner)
            img->setPixel(x, y, kPlaceholderFrame);
    }
    if (g_painter) g_painter(*img, name);
    return img;
}

std::string TextureCache::keyFor(const std::string& nameOrPath) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(nameOrPath);
    return full.empty() ? nameOrPath : full;
}

Texture2D* TextureCache::placeholderFor(const std::string& name, const std::string& key, const std::string& reason) {
    if (_loggedNames.insert(name).second)
        log("TextureCache: cannot load picture \"%s\" (%s); drawing a placeholder", name.c_str(), reason.c_str());
    // The picture of a name is made once (its text is rasterised), even when its texture is
    // dropped between scenes and asked for again.
    RefPtr<Image>& picture = _placeholderPictures[name];
    if (!picture) picture = makePlaceholderImage(name);
    Texture2D* tex = Texture2D::createWithImage(picture.get());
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

    RefPtr<Image> img = Image::create();
    if (!img->initWithImageFile(full)) return placeholderFor(nameOrPath, key, img->getError());
    Texture2D* tex = Texture2D::createWithImage(img.get());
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
