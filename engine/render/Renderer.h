#pragma once
// What the scene graph asks of a renderer. The GL ES 3 renderer implements it; without a
// renderer (the director has none) nothing is drawn and nodes keep all their state.
//
// Only renderScene and drawSolidRect must be provided; the other entries do nothing by default
// (recording renderers in tests).
//
// Nodes hand in their geometry during the visit; the renderer queues it and carries it out
// when the frame (or a render texture) is finished, or when render() is called. Commands are
// stable-sorted by global z, so within one global z they keep scene-graph order.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class GLProgram;
class GLProgramState;
class Node;
class Scene;
class Texture2D;

/// How a piece of geometry is drawn. Consecutive draws with the same texture, program and
/// blend function go out in one draw call (a state with its own uniform values batches only
/// with itself, one with callbacks never).
struct DrawState {
    Texture2D* texture = nullptr;           ///< nullptr: plain colour (a white texel)
    GLProgramState* programState = nullptr; ///< nullptr: the standard texture-colour program
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    float globalZ = 0.f;
    /// Every pixel drawn is opaque, so blending with premultiplied alpha leaves exactly what
    /// drawing without blending does: the draw may join a blended batch, and a batch of opaque
    /// draws only is drawn without blending.
    bool opaque = false;
};

class Renderer : public Ref {
public:
    /// Draws a whole frame of the scene (clear, visit, carry out).
    virtual void renderScene(Scene* scene) = 0;

    /// A filled rectangle of the given size in node space (colour not yet premultiplied).
    virtual void drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color,
                               float globalZ) = 0;
    /// Quads in node space (colours premultiplied), moved into the scene by `transform`.
    virtual void drawQuads(const AffineTransform& transform, const Quad* quads, size_t count,
                           const DrawState& state) {}
    /// Indexed triangles in node space (colours premultiplied). Indices refer to `vertices`;
    /// a command with an index out of range is dropped (and logged once).
    virtual void drawTriangles(const AffineTransform& transform, const Vertex* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, const DrawState& state) {}

    // --- clipping (used by ClippingNode) ----------------------------------------------------
    /// Starts a clipped group: what is drawn until beginClipContent() is the stencil (only
    /// its pixels with alpha above the threshold count when the threshold is below 1).
    virtual void beginClip(float globalZ, float alphaThreshold, bool inverted) {}
    /// What is drawn until endClip() shows only inside (or, inverted, outside) the stencil.
    virtual void beginClipContent() {}
    virtual void endClip() {}

    // --- render targets (used by RenderTexture) ---------------------------------------------
    /// Whatever is drawn until endRenderTarget() goes into the texture, whose pixels map one
    /// to one onto design units from its lower-left corner.
    virtual void beginRenderTarget(Texture2D* target) {}
    /// Clears the current render target (what was queued for it is drawn first). Mask bits:
    /// 1 colour, 2 depth, 4 stencil.
    virtual void clearRenderTarget(const Color4F& color, float depth, int stencil, int mask) {}
    /// Draws what was queued for the target into it, then goes back to the previous target.
    virtual void endRenderTarget() {}
    /// Carries out the drawing queued so far for the current target.
    virtual void render() {}
    /// Reads a render target's pixels (rows from the bottom, premultiplied RGBA).
    virtual bool readRenderTarget(Texture2D* target, uint8_t* out) { return false; }

    /// Draw calls issued during the last frame.
    virtual int lastDrawCalls() const { return 0; }
    /// Runs of consecutive draws with one texture in the last frame (what batching can reach).
    virtual int lastTextureRuns() const { return 0; }

    // --- work ahead of a first draw (see UploadAhead) -----------------------------------------
    /// Puts the texture on the GPU now (a picture's upload, a render target's storage) when
    /// its first draw would do it; true when that was done. False when there was nothing to
    /// do, its pixels are still being decoded, or there is no GPU.
    virtual bool prepareTexture(Texture2D* texture) { return false; }
    /// Compiles and links the program now when its first draw would; true when that was done.
    virtual bool prepareProgram(GLProgram* program) { return false; }
    /// Between frames: draws the nodes (each by itself, a clipping node with what it clips)
    /// with every write to every target scissored away, so nothing on screen or in a render
    /// target changes; what the driver does at the first draw of a state (its shader variants,
    /// its view of each picture) is done by then. Counted in no frame's figures. True when it
    /// drew; false without a GPU or while a frame is being drawn.
    virtual bool drawUnseen(Node* const* nodes, size_t count) { return false; }

    /// Carries out the drawing queued by the director's renderer now; does nothing when the
    /// director has none (logic tests).
    static void renderQueued();

    /// The global z a node draws with: its own when set (not 0), else its nearest ancestor's,
    /// so a global z sorts a whole subtree.
    static float globalZOf(const Node* node);
};

}  // namespace engine
