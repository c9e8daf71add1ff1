/*
 * Builds frames that describe a texture region. The factories and clone end in the five-argument
 * createWithTexture, which fills a new object and autoreleases it, so a caller must retain a frame
 * it wants to keep. The file forms first ask TextureCache for the texture and return nullptr when
 * they get none.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    // Zero offset and an untrimmed size equal to the region make a sprite show it centred and
    // unshifted.
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return nullptr;
    return createWithTexture(tex, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* f = new SpriteFrame();
    // A null texture is accepted, as when a sprite without a picture describes itself.
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return nullptr;
    Rect r(Vec2::ZERO, tex->getContentSize());
    return createWithTexture(tex, r);
}

SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
}

}  // namespace engine
