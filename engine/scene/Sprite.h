#pragma once
// A node showing a picture (a texture region) as one quad. Its content size is the picture's
// (or frame's untrimmed) size. Colour and opacity tint the picture; vertex colours are
// premultiplied by the displayed opacity. Flipping mirrors the picture, not the children.
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class GLProgram;
class GLProgramState;
class SpriteFrame;
class Texture2D;

class Sprite : public Node, public Flippable {
public:
    /// A sprite without a picture (content size 0; a texture rectangle set later draws in
    /// its colour).
    static Sprite* create();
    /// The picture file by asset name or path (a placeholder when it cannot be loaded);
    /// nullptr for an empty name.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A frame of the sprite-frame cache; nullptr when there is none of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // Set-up. The texture forms end in initWithTexture(texture, rect, rotated); the frame
    // form passes the frame's texture and rectangle on and then shows the frame.
    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // --- picture ---------------------------------------------------------------------------
    /// Another texture; the rectangle stays (a sprite that had no picture takes the whole
    /// texture).
    virtual void setTexture(Texture2D* texture);
    /// Another picture file: texture, rectangle and content size follow the picture.
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture.get(); }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    /// Shows a frame: its texture, rectangle, offset and untrimmed size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    /// A new frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // --- Flippable --------------------------------------------------------------------------
    void setFlippedX(bool flipped) override;
    void setFlippedY(bool flipped) override;
    bool isFlippedX() const override { return _flippedX; }
    bool isFlippedY() const override { return _flippedY; }

    // --- blending and shading ---------------------------------------------------------------
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    /// Draws with a program (through a new program state of this sprite's own).
    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const;
    /// Draws with the given program state (uniforms and callbacks).
    void setGLProgramState(GLProgramState* state);
    /// The sprite's own program state; made for the standard program when none was set, so
    /// uniforms set on it never reach other sprites.
    GLProgramState* getGLProgramState();

    /// The quad in node space as it will be drawn.
    const Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void listDrawResources(DrawResources& out) override;

protected:
    Sprite();
    template <class F>
    static Sprite* build(F&& init);
    /// Refreshes the vertex colours from the displayed colour and opacity.
    void updateColor() override;
    void updateQuadPositions();
    void updateQuadTexCoords();

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _frameOffset;  ///< centre of the region relative to the untrimmed picture's centre
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<GLProgramState> _programState;
    Quad _quad;
};

}  // namespace engine
