/*
 * Owns an off-screen texture, directs the renderer into it between begin() and end(), and shows it
 * through a sprite of its own. visitNode() and clearNow() also work outside such a pair, opening
 * and closing the target themselves. _begun and _beganOn record the open target and the renderer
 * it was opened on, which is told to close it only if it is still the director's. Reading back
 * runs from readPixels() through newImage() to saveToFile().
 */
#include "engine/scene/RenderTexture.h"

#include "engine/render/UploadAhead.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {

RenderTexture::RenderTexture() { _anchorPoint = Vec2(0.5f, 0.5f); }

RenderTexture::~RenderTexture() {
    // Closes a target left open, so that the renderer does not go on drawing into it after this
    // object is gone. The stored pointer is compared with the director's renderer before it is
    // used, because the old renderer may no longer exist.
    if (_begun && _beganOn && _beganOn == Director::getInstance()->getRenderer()) _beganOn->endRenderTarget();
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format) {
    auto* rt = new RenderTexture();
    if (!rt->initWithWidthAndHeight(width, height, format)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat) {
    // Each side must be 1 to 8192 pixels; this is checked before any texture is made.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        log("RenderTexture: bad size %d x %d", width, height);
        return false;
    }
    _texture = Texture2D::createRenderTarget(width, height);
    if (!_texture) return false;
    _sprite = Sprite::createWithTexture(_texture.get());
    // GL keeps the first row at the bottom; flipping shows the picture upright.
    _sprite->setFlippedY(true);
    setContentSize(Size(float(width), float(height)));
    // Puts the sprite at the middle of the content box: (100, 50) for a 200 x 100 picture.
    _sprite->setPosition(Vec2(width * 0.5f, height * 0.5f));
    return true;
}

RenderTexture* RenderTexture::captureScene(Scene* scene) {
    Director* d = Director::getInstance();
    if (!scene) scene = d->getRunningScene();
    Size win = d->getWinSize();
    // Fractions of a window size are cut off, and a window without area gives nullptr through the
    // size check.
    RenderTexture* rt = create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!rt) return nullptr;
    rt->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    // Opaque black, so places the scene leaves uncovered are solid; with no scene at all the
    // picture is plain black.
    rt->beginWithClear(0, 0, 0, 1);
    if (scene) rt->visitNode(scene);
    rt->end();
    return rt;
}

void RenderTexture::begin() {
    // Pairs do not nest on one object: a second begin() opens nothing, and the first end() closes
    // the target.
    if (_begun) {
        logOnce("RenderTexture:begin", "RenderTexture: begin() while already begun; ignored");
        return;
    }
    // Set even without a renderer, so that begin() and end() still pair up.
    _begun = true;
    _beganOn = Director::getInstance()->getRenderer();
    if (_beganOn) _beganOn->beginRenderTarget(_texture.get());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) { beginWithClear(r, g, b, a, 1.f, 0); }
void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
    beginWithClear(r, g, b, a, depth, 0);
}
void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    // The clear must follow begin(), which makes this picture the target. The mask joins the three
    // bits used singly by clear(), clearDepth() and clearStencil().
    if (_beganOn) _beganOn->clearRenderTarget(Color4F(r, g, b, a), depth, stencil, 1 | 2 | 4);
}

void RenderTexture::end() {
    if (!_begun) {
        logOnce("RenderTexture:end", "RenderTexture: end() without begin(); ignored");
        return;
    }
    // The state is reset whatever happens to the renderer, so begin() can be called again. A
    // renderer that has replaced the first one is not told to end a target it did not begin.
    _begun = false;
    Renderer* r = _beganOn;
    _beganOn = nullptr;
    if (r && r == Director::getInstance()->getRenderer()) r->endRenderTarget();
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    Renderer* r = Director::getInstance()->getRenderer();
    if (!r) return;
    // Inside an open pair the node joins the drawing under way; calling end() here would close the
    // caller's target too early.
    bool wrap = !_begun;
    if (wrap) begin();
    node->visit(r, AffineTransform::IDENTITY, 0);
    if (wrap) end();
}

void RenderTexture::clearNow(const Color4F& c, float depth, int stencil, int mask) {
    Renderer* r = Director::getInstance()->getRenderer();
    if (!r) return;
    // With the target already open only the clear is sent. Otherwise the target is opened just for
    // it, straight on the renderer, and _begun stays false.
    if (_begun) {
        r->clearRenderTarget(c, depth, stencil, mask);
    } else {
        r->beginRenderTarget(_texture.get());
        r->clearRenderTarget(c, depth, stencil, mask);
        r->endRenderTarget();
    }
}

// The last argument selects what is cleared: 1 colour, 2 depth, 4 stencil. Values for parts
// outside the mask are only fill-ins.
void RenderTexture::clear(float r, float g, float b, float a) { clearNow(Color4F(r, g, b, a), 1.f, 0, 1); }
void RenderTexture::clearDepth(float depth) { clearNow(Color4F(), depth, 0, 2); }
void RenderTexture::clearStencil(int stencil) { clearNow(Color4F(), 1.f, stencil, 4); }

bool RenderTexture::readPixels(std::vector<uint8_t>& out) {
    int w = getPixelsWide(), h = getPixelsHigh();
    // Four bytes per pixel, zeroed first so that the result is transparent when there is no
    // renderer: 200 x 100 gives 80000 bytes.
    out.assign(size_t(w) * size_t(h) * 4, 0);
    Renderer* r = Director::getInstance()->getRenderer();
    if (!r) return true;  // nothing was ever drawn: transparent
    return r->readRenderTarget(_texture.get(), out.data());
}

Image* RenderTexture::newImage(bool flipImage) {
    std::vector<uint8_t> px;
    if (!readPixels(px) || px.empty()) return nullptr;
    Image* img = Image::create();
    if (!img->initWithRawData(px.data(), getPixelsWide(), getPixelsHigh(), true)) return nullptr;
    // readPixels() delivers the bottom row first; flipping puts the top row first.
    if (flipImage) img->flipVertically();
    return img;
}

std::string RenderTexture::pathFor(const std::string& filename) {
    if (FileUtils::isAbsolutePath(filename)) return filename;
    return FileUtils::getInstance()->getWritablePath() + filename;
}

bool RenderTexture::saveToFile(const std::string& filename, bool withAlpha) {
    Image* img = newImage(true);
    if (!img) return false;
    return img->saveToFile(pathFor(filename), !withAlpha);
}

bool RenderTexture::saveToFile(const std::string& filename, ImageFormat format, bool withAlpha) {
    std::string name = filename;
    auto dot = name.find_last_of('.');
    // A dot in a folder name does no harm: for "shots.v1/pic" this yields ".v1/pic", which matches
    // no known extension, so one is added.
    std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    bool isJpeg = ext == ".jpg" || ext == ".jpeg" || ext == ".JPG" || ext == ".JPEG";
    bool isPng = ext == ".png" || ext == ".PNG";
    // An extension that does not fit the format is kept and the right one appended: "shot.jpg"
    // saved as PNG becomes "shot.jpg.png".
    if (format == ImageFormat::JPEG && !isJpeg) name += ".jpg";
    if (format == ImageFormat::PNG && !isPng) name += ".png";
    return saveToFile(name, format == ImageFormat::PNG && withAlpha);
}

void RenderTexture::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    if (!renderer || !_sprite) return;
    // The picture is not a child: it draws with the node's global z.
    _sprite->setGlobalZOrder(Renderer::globalZOf(this));
    _sprite->visit(renderer, transform, flags);
}

void RenderTexture::listDrawResources(DrawResources& out) {
    if (_sprite) _sprite->listDrawResources(out);
    else out.add(_texture.get());
}

}  // namespace engine
