/*
 * Carries a picture's pixels from memory, a file or a decoding job to the GPU, at the first draw
 * rather than at creation. getName() and drawTexture() are the ways in: both call enterContext(),
 * which waits for pending pixels and then compares _generation with the live GL context, and
 * upload when nothing is there yet. A picture ends up in a texture of its own (_name) or in a
 * region of a shared page (_page, _pageRect). Once uploaded, pixels that a file can supply again
 * are dropped from memory, and adoptContext() reads them back when a new context or a move out of
 * a page needs them.
 */
#include "engine/render/Texture2D.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/PicturePool.h"
#include "engine/render/TextureCache.h"

namespace engine {

Texture2D* Texture2D::createWithImage(Image* image) {
    auto* t = new Texture2D();
    if (!t->initWithImage(image)) {
        delete t;
        return nullptr;
    }
    // The caller owns no reference yet and must retain the texture to keep it.
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    auto* t = new Texture2D();
    if (!t->initWithData(rgba, width, height, premultiplied)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    // Needs no GL context: just the size is recorded here, and upload() makes the storage later.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    auto* t = new Texture2D();
    t->_width = width;
    t->_height = height;
    t->_renderTarget = true;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createPending(int width, int height, std::shared_ptr<PendingPixels> pixels, bool shared,
                                    const std::string& name) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->_width = width;
    t->_height = height;
    t->_pending = std::move(pixels);
    t->_pendingShared = shared;
    t->_pendingName = name;
    t->autorelease();
    return t;
}

// Requires a non-null _pending, which waitForPixels() checks. It is const, and the fields it fills
// are mutable, because queries such as isOpaque() can be the first to need the pixels.
void Texture2D::settle() const {
    std::shared_ptr<PendingPixels> pending = std::move(_pending);
    _pending.reset();
    pending->wait();
    if (pending->failed()) {
        // The header looked right but the pixels could not be decoded: a stand-in of the
        // size the picture promised (sprites have laid out from it already).
        _pixels = TextureCache::placeholderPixels(_pendingName, _width, _height, pending->error());
        // The flag also makes dropReadablePixels() keep these pixels, which no file read could
        // restore.
        _placeholder = true;
        _opaque = true;
        _path = _pendingName;
        return;
    }
    // A shared result stays inside its job object for the other textures that use it, and
    // _sharedPixels keeps that object alive. An unshared one is moved into _pixels.
    _opaque = pending->opaque();
    if (_pendingShared)
        _sharedPixels = std::move(pending);
    else
        _pixels = pending->takePixels();
}

// Does not block. A job that is done but not yet settled counts as decoded, although _pending is
// still set.
bool Texture2D::isDecoding() const { return _pending && !_pending->isDone(); }

bool Texture2D::canUploadAhead() const { return !_pending || (_pending->isDone() && !_pending->failed()); }

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight(), image->hasPremultipliedAlpha());
}

bool Texture2D::initWithData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0) return false;
    // Invalid input has returned by now, leaving the old picture intact. Releasing sets
    // _generation to 0, so the next draw adopts the context afresh and uploads the new pixels.
    releaseGL();
    _pending.reset();  // pixels still being made elsewhere are superseded
    _sharedPixels.reset();
    _width = width;
    _height = height;
    _pixels.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    _opaque = true;
    // One alpha below 255 makes the picture non-opaque. Premultiplied input can stop there, but
    // straight input must be scanned to the end because each such pixel still has to be
    // multiplied.
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        unsigned a = _pixels[i + 3];
        if (a == 255) continue;
        _opaque = false;
        if (premultiplied) break;
        // Adding 127 rounds to nearest: colour 100 at alpha 130 gives 13127 / 255 = 51, where
        // plain division would give 50.
        for (int k = 0; k < 3; ++k) _pixels[i + k] = static_cast<uint8_t>((_pixels[i + k] * a + 127) / 255);
    }
    return true;
}

bool Texture2D::updateWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight(), image->hasPremultipliedAlpha());
}

// Makes no GL call, so it works without a context. getName() applies the filter later, and
// drawTexture() moves a picture out of a page whose filter no longer matches.
void Texture2D::setAntiAliasTexParameters() {
    if (!_antiAlias) _paramsDirty = true;
    _antiAlias = true;
}

void Texture2D::setAliasTexParameters() {
    if (_antiAlias) _paramsDirty = true;
    _antiAlias = false;
}

// A non-zero name is not enough, since it may come from a context that is gone. Generation 0
// stands for no context at all and must not match itself.
bool Texture2D::isUploaded() const {
    return (_name != 0 || _page) && _generation != 0 && _generation == GLRenderer::contextGeneration();
}

bool Texture2D::isInPage() const {
    return _page && _generation != 0 && _generation == GLRenderer::contextGeneration();
}

void Texture2D::adoptContext(uint64_t generation) {
    // Made in an earlier GL context (or never uploaded): the old names are gone with it.
    _name = _fbo = _depthStencil = 0;
    _page = nullptr;
    _generation = generation;
    _paramsDirty = true;
    // Render targets and pages have no file behind them, and shared pixels are still in memory, so
    // none of them is read again.
    if (!_renderTarget && !_isPage && _pixels.empty() && !_sharedPixels && !_path.empty()) {
        // Pixels were dropped after an earlier upload; read the file again.
        RefPtr<Image> img = Image::create();
        // The size must still match, because sprites were laid out from it. If it differs, _pixels
        // stays empty and upload() produces a transparent picture.
        if (img->initWithImageFile(_path) && img->getWidth() == _width && img->getHeight() == _height)
            _pixels.assign(img->getData(), img->getData() + img->getDataLen());
    }
}

void Texture2D::forgetPage() {
    GLRenderer* r = GLRenderer::current();
    // Must run before _page is cleared, since isInPage() tests it. A page from an earlier context
    // is not touched, just forgotten.
    if (isInPage() && r && r->pictureAtlas()) r->pictureAtlas()->remove(this);
    _page = nullptr;
}

// Passing the unchanged generation keeps the texture adopted, while _name is 0, so the next
// getName() or drawTexture() uploads again.
void Texture2D::leavePage() {
    if (!_page) return;
    forgetPage();
    // What was uploaded into the page is read again for the texture's next upload.
    adoptContext(_generation);
}

bool Texture2D::enterContext() {
    const uint64_t gen = GLRenderer::contextGeneration();
    if (gen == 0) return false;
    // Has to come before adoptContext(): with the pixels still pending, _pixels would be empty and
    // a texture with a path would decode its file a second time.
    waitForPixels();
    if (_generation != gen) adoptContext(gen);
    return true;
}

const uint8_t* Texture2D::uploadPixels() const {
    if (_sharedPixels) return _sharedPixels->pixels().empty() ? nullptr : _sharedPixels->pixels().data();
    return _pixels.empty() ? nullptr : _pixels.data();
}

void Texture2D::dropReadablePixels() {
    // Pictures read from a file can be read again; drop the CPU copy.
    if (!_path.empty() && !_placeholder) {
        _pixels.clear();
        _pixels.shrink_to_fit();
    }
}

void Texture2D::setOwnTexture(bool own) {
    _ownTexture = own;
    if (own && isInPage()) leavePage();
}

uint32_t Texture2D::getName() {
    if (!enterContext()) return 0;
    if (_page) leavePage();  // asked for a texture of its own
    if (_name == 0) upload();
    // upload() sets the flag too, so a new texture gets its filters here. GL's default minifying
    // filter expects mipmaps, and without them the texture would be incomplete.
    if (_paramsDirty) {
        glBindTexture(GL_TEXTURE_2D, _name);
        GLint filter = _antiAlias ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        _paramsDirty = false;
        GLRenderer::noteTextureBindingChanged();
    }
    return _name;
}

Texture2D* Texture2D::drawTexture(const float*& rect) {
    if (!enterContext()) return nullptr;
    if (_page) {
        // Filtering is a property of the whole GL texture, so a picture can stay in a page just
        // while both want the same kind.
        if (!_ownTexture && _page->_antiAlias == _antiAlias) {
            rect = _pageRect;
            return _page;
        }
        leavePage();  // its sampling changed: a page of the other kind
    }
    if (_name == 0) {
        GLRenderer* r = GLRenderer::current();
        PictureAtlas* atlas = r ? r->pictureAtlas() : nullptr;
        // place() must have set _page and _pageRect when it returns true, as both are handed out
        // below. The pixels are dropped after it, not before, because it reads them.
        if (atlas && atlas->accepts(this) && atlas->place(this, uploadPixels())) {
            dropReadablePixels();
            rect = _pageRect;
            return _page;
        }
    }
    getName();
    return this;
}

Texture2D* Texture2D::createPage(int side, bool antiAlias) {
    if (side <= 0) return nullptr;
    auto* t = new Texture2D();
    t->_width = t->_height = side;
    t->_isPage = true;
    // Fixed at creation, because drawTexture() compares each picture's own setting with it.
    t->_antiAlias = antiAlias;
    t->autorelease();
    return t;
}

void Texture2D::upload() {
    glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Clamping stops linear filtering from blending an edge with the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _paramsDirty = true;
    GLRenderer::noteTextureBindingChanged();

    GLRenderer* r = GLRenderer::current();
    int maxSide = r ? r->getMaxTextureSize() : 0;
    if (maxSide > 0 && (_width > maxSide || _height > maxSide)) {
        // Larger than this GPU takes: one placeholder-coloured texel instead.
        logOnce("Texture2D:size:" + _path, "Texture2D: \"%s\" (%d x %d) is larger than this GPU takes (%d); drawn as a box",
                _path.c_str(), _width, _height, maxSide);
        // The single texel stretches over the whole sprite, since _width and _height keep the
        // picture's size. Returning here also leaves _pixels in memory.
        const uint8_t box[4] = {230, 80, 200, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, box);
        return;
    }
    // The order matters: pages, shared pictures and render targets all have an empty _pixels and
    // must be tested before that case. clearedByTheDriver() does its work inside the condition,
    // and when it fails control falls through to the upload of zeros.
    if (_isPage) {
        // Written picture by picture; texels between pictures are never sampled.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else if (_sharedPixels) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     _sharedPixels->pixels().data());
    } else if (_renderTarget && clearedByTheDriver()) {
        // Transparent at first: cleared by the driver (its own threads fill it) rather than
        // copied from a screen of zeros made here.
    } else if (_pixels.empty()) {
        // A render target starts transparent; so does a picture whose file went away.
        _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
        // The zeros can be large (1920 x 1080 takes 8,294,400 bytes) and are freed at once. An
        // empty _pixels also lets a later context try the file again.
        _pixels.clear();
        _pixels.shrink_to_fit();
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
        dropReadablePixels();
    }
    GLRenderer::checkGLError("glTexImage2D");
}

// Expects _name to be bound. Storage allocated with nullptr has undefined contents, so the texture
// is attached to a temporary framebuffer and cleared there.
bool Texture2D::clearedByTheDriver() {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _name, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // The clear obeys the scissor test, the colour mask and the clear colour: kept as found.
        GLfloat colour[4];
        GLboolean mask[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // With the scissor test left on, texels outside its box would stay undefined.
        if (scissor) glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
    // The earlier framebuffer is bound again first, so deleting the temporary one cannot reset the
    // binding to 0.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &fbo);
    glBindTexture(GL_TEXTURE_2D, _name);
    return complete;
}

void Texture2D::releaseGL() {
    forgetPage();
    // Names from an earlier context are not deleted, because the live one may have given the same
    // numbers to other objects.
    if (_generation != 0 && _generation == GLRenderer::contextGeneration()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
        if (_name) glDeleteTextures(1, &_name);
        GLRenderer::noteTextureDeleted(_name);
    }
    _name = _fbo = _depthStencil = 0;
    _generation = 0;
}

Texture2D::~Texture2D() { releaseGL(); }

}  // namespace engine
