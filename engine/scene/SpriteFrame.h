#pragma once
// A picture region to show on a sprite: a texture, the rectangle in it (in texture pixels),
// whether the region is stored turned by 90 degrees, and for trimmed pictures the offset of
// the region's centre from the untrimmed picture's centre and the untrimmed size.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    /// The region of a picture file (looked up through the texture cache).
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    /// The whole of a picture file.
    static SpriteFrame* createWithFile(const std::string& filename);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& r) { _rect = r; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool r) { _rotated = r; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& o) { _offset = o; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& s) { _originalSize = s; }

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
