#pragma once
// An off-screen picture the game draws into: begin (optionally clearing), visit nodes into it
// with their own transforms, end. The drawing is carried out at end() (or when the renderer is
// told to render), not at the end of the frame. Its pixels map one to one onto design units
// from its lower-left corner. The node itself shows the picture as an ordinary sprite, upright,
// centred on the node's position.
//
// Without a renderer (logic tests) nothing is drawn: the picture stays transparent, but it can
// still be read and saved.
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Image;
class Scene;
class Sprite;

class RenderTexture : public Node {
public:
    enum class ImageFormat { PNG, JPEG };

    /// A transparent RGBA8888 picture of width x height pixels; nullptr for a bad size.
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888);
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format);

    /// A picture of the window's size holding the scene (the running one by default) as it
    /// is drawn now.
    static RenderTexture* captureScene(Scene* scene = nullptr);

    void begin();
    /// begin() and clear to the colour (components 0..1, premultiplied).
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    bool isBegun() const { return _begun; }
    /// Visits a node into the picture with its own transform (as if it had no parent).
    /// Between begin() and end() any visit goes into the picture; this is the short form.
    void visitNode(Node* node);
    /// Clears to a colour now (inside or outside begin/end).
    void clear(float r, float g, float b, float a);
    void clearDepth(float depth);
    void clearStencil(int stencil);

    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }
    int getPixelsWide() const { return _texture ? _texture->getPixelsWide() : 0; }
    int getPixelsHigh() const { return _texture ? _texture->getPixelsHigh() : 0; }

    /// The picture's pixels (premultiplied RGBA); upright (rows from the top) when flipped,
    /// else rows from the bottom.
    Image* newImage(bool flipImage = true);
    /// Reads the picture into rows from the bottom (RGBA, premultiplied).
    bool readPixels(std::vector<uint8_t>& out);
    /// Saves into the writable path (an absolute name is taken as it stands). The format
    /// follows the extension: ".png" (with or without alpha), ".jpg" or ".jpeg" (RGB).
    bool saveToFile(const std::string& filename, bool withAlpha = true);
    bool saveToFile(const std::string& filename, ImageFormat format, bool withAlpha = true);
    /// Where saveToFile(filename) writes.
    static std::string pathFor(const std::string& filename);

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void listDrawResources(DrawResources& out) override;
    ~RenderTexture() override;

protected:
    RenderTexture();
    void clearNow(const Color4F& c, float depth, int stencil, int mask);

    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _begun = false;
    Renderer* _beganOn = nullptr;
};

}  // namespace engine
