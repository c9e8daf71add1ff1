#pragma once
// Textures by file. Names are looked up on the asset search path (absolute paths are taken as
// they stand); the cache keeps one reference per texture, whoever draws it keeps another.
// A picture that is missing, cut short or too large is replaced by a 100 x 100 placeholder (a
// tinted framed box), logged once per name. Pictures are read and their headers checked at
// once; their pixels are decoded (and placeholders painted) on the picture threads
// (PicturePool.h), so a texture's size is known at once and its pixels when first needed. A
// picture whose header is sound but whose data cannot be decoded becomes a placeholder of the
// size its header gave, logged the same way, when its pixels are first needed.
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class PendingPixels;
class Texture2D;

class TextureCache {
public:
    static constexpr int kPlaceholderSize = 100;
    /// The pixel size of the file name written on a placeholder.
    static constexpr int kPlaceholderFontSize = 12;

    static TextureCache* getInstance();
    /// Drops the cache and its memory of logged names (the director does this on reset).
    static void destroyInstance();

    /// The texture of a picture file by asset name or absolute path; a placeholder when the
    /// picture cannot be loaded. nullptr only for an empty name.
    Texture2D* addImage(const std::string& nameOrPath);
    /// A texture from an image in memory under a key (replacing what the key held).
    Texture2D* addImage(Image* image, const std::string& key);
    /// The cached texture of a name or key, nullptr when not cached.
    Texture2D* getTextureForKey(const std::string& nameOrKey) const;

    /// Forgets every texture (and FileUtils where it found names); textures still drawn
    /// somewhere stay alive there.
    void removeAllTextures();
    /// Forgets the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& nameOrKey);
    size_t getTextureCount() const { return _textures.size(); }

    /// The key a name is cached under: its resolved full path, else the name itself.
    std::string keyFor(const std::string& nameOrPath) const;

    /// Draws extra marks on every new placeholder (the label code writes the file name).
    using PlaceholderPainter = std::function<void(Image& image, const std::string& name)>;
    static void setPlaceholderPainter(PlaceholderPainter painter);
    /// A fresh placeholder picture for a name (also used by other stand-ins).
    static Image* makePlaceholderImage(const std::string& name);
    /// The pixels of a placeholder of any size for a picture that could not be decoded, with
    /// its log line (once per name) and its count as a stand-in.
    static std::vector<uint8_t> placeholderPixels(const std::string& name, int width, int height,
                                                  const std::string& reason);

private:
    TextureCache() = default;
    ~TextureCache();
    Texture2D* placeholderFor(const std::string& name, const std::string& key, const std::string& reason);
    /// Counts a stand-in picture and logs it (once per name).
    void noteStandIn(const std::string& name, const std::string& reason);

    std::map<std::string, Texture2D*> _textures;  // retained
    std::set<std::string> _loggedNames;
    // by name, kept while the cache lives
    std::map<std::string, std::shared_ptr<PendingPixels>> _placeholderPictures;
    bool _placeholderFontOpened = false;
};

}  // namespace engine
