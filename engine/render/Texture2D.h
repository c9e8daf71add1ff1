#pragma once
// A picture the renderer can draw: its size is known as soon as it is made (also without GL);
// its pixels go to the GPU the first time a GL renderer draws it. Colours are premultiplied
// by alpha. Reference counted: whoever draws a texture keeps a reference, so a sprite keeps
// its picture after the texture cache has been emptied.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image;
class GLRenderer;
class PendingPixels;

class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888 };

    /// A texture holding a copy of the image's pixels (premultiplied on the way in).
    static Texture2D* createWithImage(Image* image);
    /// A texture of RGBA pixels, rows from the top.
    static Texture2D* createWithData(const uint8_t* rgba, int width, int height, bool premultiplied);
    /// A texture whose pixels live only on the GPU (render targets): transparent at first.
    static Texture2D* createRenderTarget(int width, int height);
    /// A texture of a known size whose pixels are being made on another thread (a picture
    /// decoding, a placeholder painting). Its pixels are waited for where they are needed:
    /// the upload, isOpaque(), isPlaceholder(), waitForPixels(). `shared`: other textures take
    /// the same result (their pixels are copied, not moved). When the job fails, `name` is the
    /// picture named in the log line and the texture becomes a placeholder of its size.
    static Texture2D* createPending(int width, int height, std::shared_ptr<PendingPixels> pixels, bool shared,
                                    const std::string& name);

    bool initWithImage(Image* image);
    bool initWithData(const uint8_t* rgba, int width, int height, bool premultiplied);
    /// Replaces the pixels (and size) with the image's; the next draw uploads them.
    bool updateWithImage(Image* image);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    Size getContentSizeInPixels() const { return getContentSize(); }
    PixelFormat getPixelFormat() const { return PixelFormat::RGBA8888; }
    bool hasPremultipliedAlpha() const { return true; }

    /// The file the pixels came from (empty for pictures made in memory).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& p) { _path = p; }
    /// True for the stand-in of a picture that could not be loaded.
    bool isPlaceholder() const {
        if (!_placeholder) waitForPixels();
        return _placeholder;
    }
    /// Every pixel of the picture is opaque (render targets never count as opaque).
    bool isOpaque() const {
        waitForPixels();
        return _opaque && !_renderTarget;
    }
    /// Blocks until pixels made on another thread are here (at once for every other texture).
    void waitForPixels() const {
        if (_pending) settle();
    }
    /// True while the pixels are still being made elsewhere (not waited for yet).
    bool hasPendingPixels() const { return _pending != nullptr; }
    /// True unless pixels made on another thread are still on their way (waiting would block)
    /// or could not be made (the stand-in and its log line wait for the first draw).
    bool canUploadAhead() const;
    /// Its pixels are still being decoded on a picture thread.
    bool isDecoding() const;
    void setPlaceholder(bool p) { _placeholder = p; }
    bool isRenderTarget() const { return _renderTarget; }

    /// Smooth (linear) or blocky (nearest) sampling; smooth by default.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAlias() const { return _antiAlias; }

    /// The GL texture name of a texture of its own, uploading the pixels first when needed
    /// (a picture in a shared page leaves it). 0 without a live GL renderer.
    uint32_t getName();
    /// True when the pixels are on the GPU of the live renderer (in a texture of their own or
    /// in a shared page).
    bool isUploaded() const;

    /// For the renderer: the texture a draw of this picture binds, uploading first when
    /// needed. A small picture goes into a shared page of pictures (see PictureAtlas); then
    /// the page is returned and `rect` says where the picture lies in it (u, v of its top-left
    /// corner and its width and height, in the page's coordinates). Otherwise this texture,
    /// and `rect` is left alone. nullptr without a live GL renderer.
    Texture2D* drawTexture(const float*& rect);
    /// Keeps the picture out of the shared pages (for a program that reads its texture
    /// coordinates for more than sampling this picture); a picture in one leaves it.
    void setOwnTexture(bool own);
    /// True while the picture lies in a shared page of the live renderer.
    bool isInPage() const;

    ~Texture2D() override;

private:
    friend class GLRenderer;
    friend class PictureAtlas;
    Texture2D() = default;
    /// An empty page for PictureAtlas (its texels are written picture by picture).
    static Texture2D* createPage(int side, bool antiAlias);
    /// Forgets GL objects of a context that is gone and reads dropped pixels again.
    void adoptContext(uint64_t generation);
    /// Leaves the shared page the picture lies in, if any, for a texture of its own.
    void leavePage();
    /// Tells the live renderer's pages that the picture is no longer in one of them.
    void forgetPage();
    /// Waits for the pixels and takes the live GL context on; false when there is none.
    bool enterContext();
    /// The pixels to upload (nullptr when there are none yet).
    const uint8_t* uploadPixels() const;
    /// Drops the CPU copy of pixels that can be read again from their file.
    void dropReadablePixels();
    void upload();
    void releaseGL();
    void settle() const;
    /// Gives a render target its storage and clears it to transparent through a framebuffer;
    /// false when that framebuffer cannot be made (the caller uploads zeros instead).
    bool clearedByTheDriver();

    int _width = 0;
    int _height = 0;
    // CPU copy until uploaded (kept when it cannot be reloaded); mutable for the pixels that
    // arrive from another thread when first asked for.
    mutable std::vector<uint8_t> _pixels;
    mutable std::shared_ptr<PendingPixels> _pending;
    // Pixels shared with other textures (a placeholder's picture), used in place of a copy.
    mutable std::shared_ptr<const PendingPixels> _sharedPixels;
    bool _pendingShared = false;
    std::string _pendingName;
    mutable std::string _path;
    mutable bool _placeholder = false;
    mutable bool _opaque = false;
    bool _renderTarget = false;
    bool _antiAlias = true;
    bool _paramsDirty = true;
    bool _isPage = false;
    bool _ownTexture = false;
    // The shared page holding the picture (owned by the renderer's atlas), and where.
    Texture2D* _page = nullptr;
    float _pageRect[4] = {0, 0, 1, 1};

    // GL side, owned through the renderer's context generation.
    uint64_t _generation = 0;
    uint32_t _name = 0;
    uint32_t _fbo = 0;
    uint32_t _depthStencil = 0;
};

}  // namespace engine
