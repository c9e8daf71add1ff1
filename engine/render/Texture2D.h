#pragma once
// A picture the renderer can draw: its size is known as soon as it is made (also without GL);
// its pixels go to the GPU the first time a GL renderer draws it. Colours are premultiplied
// by alpha. Reference counted: whoever draws a texture keeps a reference, so a sprite keeps
// its picture after the texture cache has been emptied.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image;
class GLRenderer;

class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888 };

    /// A texture holding a copy of the image's pixels (premultiplied on the way in).
    static Texture2D* createWithImage(Image* image);
    /// A texture of RGBA pixels, rows from the top.
    static Texture2D* createWithData(const uint8_t* rgba, int width, int height, bool premultiplied);
    /// A texture whose pixels live only on the GPU (render targets): transparent at first.
    static Texture2D* createRenderTarget(int width, int height);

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
    bool isPlaceholder() const { return _placeholder; }
    /// Every pixel of the picture is opaque (render targets never count as opaque).
    bool isOpaque() const { return _opaque && !_renderTarget; }
    void setPlaceholder(bool p) { _placeholder = p; }
    bool isRenderTarget() const { return _renderTarget; }

    /// Smooth (linear) or blocky (nearest) sampling; smooth by default.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAlias() const { return _antiAlias; }

    /// The GL texture name, uploading the pixels first when needed. 0 without a live GL
    /// renderer.
    uint32_t getName();
    /// True when the pixels are on the GPU of the live renderer.
    bool isUploaded() const;

    ~Texture2D() override;

private:
    friend class GLRenderer;
    Texture2D() = default;
    void upload();
    void releaseGL();

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;  // CPU copy until uploaded (kept when it cannot be reloaded)
    std::string _path;
    bool _placeholder = false;
    bool _opaque = false;
    bool _renderTarget = false;
    bool _antiAlias = true;
    bool _paramsDirty = true;

    // GL side, owned through the renderer's context generation.
    uint64_t _generation = 0;
    uint32_t _name = 0;
    uint32_t _fbo = 0;
    uint32_t _depthStencil = 0;
};

}  // namespace engine
