/*
 * Keeps one quad in step with a texture region and hands it to the renderer. Creation goes through
 * build, which runs one init form; these lead to the three-argument initWithTexture, which resets
 * the shared fields and fills the quad. Later changes of rectangle, frame or flip recompute
 * positions and texture coordinates from _rect, _rectRotated, _frameOffset, _contentSize and the
 * flip flags. draw submits the stored quad as it is, so code that changes one of those fields must
 * refresh the quad itself.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/UploadAhead.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

// Runs one init form on a new sprite. A failed init deletes the object before it reaches the
// autorelease pool, so nothing else can still refer to it; a successful one is returned
// autoreleased, and the caller must retain it or add it to a parent to keep it.
template <class F>
Sprite* Sprite::build(F&& init) {
    auto* s = new Sprite();
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite::Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }

Sprite* Sprite::create() { return build([](Sprite* s) { return s->init(); }); }
Sprite* Sprite::create(const std::string& f) { return build([&](Sprite* s) { return s->initWithFile(f); }); }
Sprite* Sprite::create(const std::string& f, const Rect& r) {
    return build([&](Sprite* s) { return s->initWithFile(f, r); });
}
Sprite* Sprite::createWithTexture(Texture2D* t) { return build([&](Sprite* s) { return s->initWithTexture(t); }); }
Sprite* Sprite::createWithTexture(Texture2D* t, const Rect& r, bool rotated) {
    return build([&](Sprite* s) { return s->initWithTexture(t, r, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* f) {
    return build([&](Sprite* s) { return s->initWithSpriteFrame(f); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& n) {
    return build([&](Sprite* s) { return s->initWithSpriteFrameName(n); });
}

// A null texture with an empty rectangle is a valid set-up: the quad has no area, and draw returns
// early until a rectangle is set.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return false;
    return initWithTexture(tex);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return false;
    return initWithTexture(tex, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // A null texture gives an empty rectangle here instead of a failure.
    Rect r = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, r, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    _anchorPoint = Vec2(0.5f, 0.5f);
    // The flip flags and the offset must be reset before setTextureRect, which reads them while
    // computing the corners. Values left from an earlier init would shift or mirror the new
    // picture.
    _flippedX = _flippedY = false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _frameOffset = Vec2::ZERO;
    _texture = texture;
    setTextureRect(rect, rotated, rect.size);
    // setTextureRect leaves vertex colours alone, so they are filled separately.
    updateColor();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    // Sets the sprite up as if the frame were neither turned nor trimmed; setSpriteFrame below
    // then replaces rotation, offset and content size with the frame's own.
    if (!initWithTexture(frame->getTexture(), frame->getRect())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return false;
    return initWithSpriteFrame(f);
}

// --- picture ----------------------------------------------------------------------------------------

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture.get()) return;
    _texture = texture;
    // Only a sprite whose rectangle is empty in both directions takes the whole texture; otherwise
    // the chosen region is kept.
    if (texture && _rect.size.width <= 0 && _rect.size.height <= 0) {
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
        return;
    }
    // The rectangle is in pixels but the coordinates are fractions of the texture, so they change
    // with its size: x = 32 is 0.5 in a texture 64 wide and 0.25 in one 128 wide.
    updateQuadTexCoords();
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    // When no texture is returned, the sprite keeps its old picture.
    if (!tex) return;
    _texture = tex;
    // An offset left from a trimmed frame would push the whole picture off centre, so it goes
    // before the corners are computed.
    _frameOffset = Vec2::ZERO;
    setTextureRect(Rect(Vec2::ZERO, tex->getContentSize()), false, tex->getContentSize());
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // Must come before updateQuadPositions, which centres the region inside _contentSize.
    setContentSize(untrimmedSize);
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (frame->getTexture() != _texture.get()) _texture = frame->getTexture();
    _frameOffset = frame->getOffset();
    Size original = frame->getOriginalSize();
    // A frame without an untrimmed size counts as untrimmed. With a content size of zero the
    // region would be centred on the node's origin.
    if (original.width <= 0 && original.height <= 0) original = frame->getRect().size;
    setTextureRect(frame->getRect(), frame->isRotated(), original);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (f) setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The content size doubles as the untrimmed size, as setTextureRect stores it there. Flips are
    // not part of a frame and are not carried over.
    return SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _frameOffset, _contentSize);
}

// Offset and untrimmed size are not compared, so two frames that differ only in trimming count as
// the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated;
}

// --- flipping ----------------------------------------------------------------------------------------

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // Both updates are needed: swapped texture coordinates mirror the pixels, while the mirrored
    // offset moves a trimmed region to the other side of the content box.
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateQuadPositions();
    updateQuadTexCoords();
}

// --- shading ----------------------------------------------------------------------------------------------

void Sprite::setGLProgram(GLProgram* program) {
    // A state of its own, so uniforms set on it later touch this sprite only. States without
    // uniform values still batch with every other sprite of the same program.
    _programState = program ? GLProgramState::create(program) : nullptr;
}

// Looks up the standard program without creating a state, unlike getGLProgramState.
GLProgram* Sprite::getGLProgram() const {
    if (_programState) return _programState->getGLProgram();
    return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
}

void Sprite::setGLProgramState(GLProgramState* state) { _programState = state; }

// Creating the state here has a lasting effect: once _programState is set, draw no longer marks
// the sprite as opaque.
GLProgramState* Sprite::getGLProgramState() {
    if (!_programState)
        _programState = GLProgramState::create(
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return _programState.get();
}

// --- quad ---------------------------------------------------------------------------------------------------

void Sprite::updateQuadPositions() {
    float w = _rect.size.width, h = _rect.size.height;
    float ox = _flippedX ? -_frameOffset.x : _frameOffset.x;
    float oy = _flippedY ? -_frameOffset.y : _frameOffset.y;
    // Content width 100, region width 60 and offset 5 give x from 25 to 85. Flipped, the offset
    // becomes -5 and the range 15 to 75, the exact mirror image within the box.
    float x0 = (_contentSize.width - w) * 0.5f + ox;
    float y0 = (_contentSize.height - h) * 0.5f + oy;
    float x1 = x0 + w, y1 = y0 + h;
    _quad.tl.x = x0;
    _quad.tl.y = y1;
    _quad.bl.x = x0;
    _quad.bl.y = y0;
    _quad.tr.x = x1;
    _quad.tr.y = y1;
    _quad.br.x = x1;
    _quad.br.y = y0;
}

void Sprite::updateQuadTexCoords() {
    // Without a texture there is no size to divide by, so the quad spans the full 0 to 1 range.
    if (!_texture) {
        _quad.tl.u = _quad.bl.u = 0.f;
        _quad.tr.u = _quad.br.u = 1.f;
        _quad.tl.v = _quad.tr.v = 0.f;
        _quad.bl.v = _quad.br.v = 1.f;
        return;
    }
    float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    // Avoids dividing by zero; the previous coordinates stay.
    if (tw <= 0 || th <= 0) return;
    if (_rectRotated) {
        // Stored turned a quarter clockwise: the region is rect.height wide in the texture.
        float left = _rect.origin.x / tw, right = (_rect.origin.x + _rect.size.height) / tw;
        float top = _rect.origin.y / th, bottom = (_rect.origin.y + _rect.size.width) / th;
        // The picture's horizontal axis runs along v in the texture, so a horizontal flip swaps
        // top and bottom, and a vertical one left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        // For origin (10, 20), size 30 x 40 and a 100 x 100 texture, left is 0.1, right 0.5, top
        // 0.2 and bottom 0.5. Unflipped, the bottom edge then runs from (0.1, 0.2) to (0.1, 0.5).
        _quad.bl.u = left;
        _quad.bl.v = top;
        _quad.br.u = left;
        _quad.br.v = bottom;
        _quad.tl.u = right;
        _quad.tl.v = top;
        _quad.tr.u = right;
        _quad.tr.v = bottom;
    } else {
        float left = _rect.origin.x / tw, right = (_rect.origin.x + _rect.size.width) / tw;
        float top = _rect.origin.y / th, bottom = (_rect.origin.y + _rect.size.height) / th;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.tl.u = left;
        _quad.tl.v = top;
        _quad.bl.u = left;
        _quad.bl.v = bottom;
        _quad.tr.u = right;
        _quad.tr.v = top;
        _quad.br.u = right;
        _quad.br.v = bottom;
    }
}

void Sprite::updateColor() {
    // The premultiplied colour matches the default blend function, ALPHA_PREMULTIPLIED.
    Color4B c = premultiplied(_displayedColor, _displayedOpacity);
    _quad.tl.color = _quad.bl.color = _quad.tr.color = _quad.br.color = c;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    if (!renderer) return;
    if (_rect.size.width <= 0 || _rect.size.height <= 0) return;
    DrawState s;
    // May be null: a sprite with a rectangle but no texture is still submitted.
    s.texture = _texture.get();
    s.programState = _programState.get();
    s.blend = _blendFunc;
    s.globalZ = Renderer::globalZOf(this);
    // An opaque picture shown at full opacity with the standard program covers what is below.
    s.opaque = _texture && _texture->isOpaque() && !_programState && _quad.tl.color.a == 255 &&
               _quad.bl.color.a == 255 && _quad.tr.color.a == 255 && _quad.br.color.a == 255;
    renderer->drawQuads(transform, &_quad, 1, s);
}

void Sprite::listDrawResources(DrawResources& out) {
    out.add(_texture.get());
    // Without a state of its own the sprite lists just its texture; the standard program is not
    // reported.
    if (_programState) {
        out.add(_programState->getGLProgram());
        _programState->listTextures(out);
    }
}

}  // namespace engine
