#pragma once
// The OpenGL ES 3 renderer. It draws the running scene onto the view's frame with the design
// space fitted exactly, batches geometry (consecutive draws with the same texture, program
// and blend function share one draw call), draws premultiplied alpha throughout, clips with
// the stencil buffer and renders into textures through framebuffer objects.
//
// A batch ends where the texture changes, and also where the program changes, where a
// program state with its own uniforms or callbacks starts or ends, at each step of a clipping
// node (stencil pass, content, end), where the blend function changes (an opaque draw joins a
// premultiplied batch; a batch of opaque draws only is drawn without blending), when a batch
// reaches 65,536 vertices, and between render targets.
//
// Each target's geometry is gathered into batches first, then written once into one vertex and
// one index buffer that persist (grown when a frame needs more, written in place at a running
// offset within the frame) and drawn batch by batch; the command lists keep their memory from
// frame to frame, so a steady frame allocates nothing here.
//
// It needs the view's GL context to be current when it is made and while it draws. Textures
// and programs made before (or without) a renderer are uploaded and built on first use.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class GLProgram;
class GLView;
class Image;
class PictureAtlas;

class GLRenderer : public Renderer {
public:
    /// A renderer for the view's current GL context; nullptr when the view has no GL.
    static GLRenderer* create(GLView* view);
    /// The live renderer, or nullptr.
    static GLRenderer* current();
    /// A number that changes with every renderer made; 0 while there is none. GL objects
    /// made under another number belong to a context that is gone.
    static uint64_t contextGeneration();
    /// In debug builds logs every pending GL error with the operation that caused it.
    static void checkGLError(const char* operation);

    // Renderer
    void renderScene(Scene* scene) override;
    void drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color,
                       float globalZ) override;
    void drawQuads(const AffineTransform& transform, const Quad* quads, size_t count,
                   const DrawState& state) override;
    void drawTriangles(const AffineTransform& transform, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const DrawState& state) override;
    void beginClip(float globalZ, float alphaThreshold, bool inverted) override;
    void beginClipContent() override;
    void endClip() override;
    void beginRenderTarget(Texture2D* target) override;
    void clearRenderTarget(const Color4F& color, float depth, int stencil, int mask) override;
    void endRenderTarget() override;
    void render() override;
    bool readRenderTarget(Texture2D* target, uint8_t* out) override;
    int lastDrawCalls() const override { return _lastFrameDrawCalls; }
    int lastTextureRuns() const override { return _lastFrameTextureRuns; }
    bool prepareTexture(Texture2D* texture) override;
    bool prepareProgram(GLProgram* program) override;
    bool drawUnseen(Node* const* nodes, size_t count) override;

    /// Draw calls issued since this renderer was made.
    uint64_t totalDrawCalls() const { return _totalDrawCalls; }
    /// Colour the frame is cleared with (default opaque black).
    void setClearColor(const Color4F& c) { _clearColor = c; }

    /// What a frame clears. Depth is never read (no depth test) and every clipping node clears
    /// its own stencil bit before it draws its stencil, so neither is cleared, for the frame
    /// or for a render target. The frame's colour is cleared unless the first thing drawn is an
    /// opaque, unclipped rectangle over the whole frame (then the clear would leave no pixel
    /// behind); a letterboxed frame is always cleared, for its bars. A render target's colour is
    /// cleared only when the game asks for it (begin with clear, or clear).
    enum ClearBits : int { kClearColor = 1, kClearDepth = 2, kClearStencil = 4 };
    /// The buffers the last frame's clear covered (kClear* bits).
    int lastFrameClears() const { return _lastFrameClears; }
    /// On: every frame clears colour, depth and stencil, and a render target clears all the
    /// game asks for, needed or not (the reference the pixels of the usual way are checked
    /// against).
    void setClearEveryBuffer(bool on) { _clearEveryBuffer = on; }
    /// Pixels of the frame size.
    Size getFrameSize() const;
    int getMaxTextureSize() const { return _maxTextureSize; }
    /// Small pictures drawn from here on go into shared pages (PictureAtlas), so draws of
    /// different pictures batch; on by default. Off: each new picture gets a texture of its
    /// own (pictures already in a page stay there).
    void setPictureAtlas(bool on);
    /// The shared pages.
    PictureAtlas* pictureAtlas() { return _atlas.get(); }
    /// Pages of pictures held now (their textures count once each).
    size_t picturePageCount() const;
    /// Waits until GL has carried out everything issued so far (benchmarks).
    void finish();

    /// Reads pixels of the last frame (rows from the bottom, RGBA). On a double-buffered
    /// window read them in the after-frame callback, before the buffers are swapped.
    bool readPixels(int x, int y, int width, int height, uint8_t* out);
    /// The last frame as an upright picture.
    Image* captureFrame();
    /// Runs at the end of every frame, before the view swaps buffers (screenshots).
    void setAfterFrameCallback(std::function<void()> fn) { _afterFrame = std::move(fn); }

    // Bookkeeping hooks for textures and programs (their GL state changed behind our back).
    static void noteTextureBindingChanged();
    static void noteTextureDeleted(uint32_t name);
    static void noteProgramChanged();
    static void noteProgramDeleted(uint32_t name);

    ~GLRenderer() override;

private:
    struct Command;
    struct Target;
    GLRenderer() = default;
    bool initGL(GLView* view);

    Target& top();
    void pushTarget(Texture2D* texture);
    /// Pops the top render target (carried out already) and keeps it for reuse.
    void retireTarget();
    void addCommand(const Command& c);
    void addGeometry(const AffineTransform& t, const Vertex* v, size_t vc, const uint16_t* idx, size_t ic,
                     const DrawState& s);
    struct Op;
    void executeTarget(Target& t);
    void executeQueue(Target& t, uint32_t queue);
    void appendToBatch(Target& t, const Command& c);
    /// Ends the batch being gathered (it becomes one draw of the target).
    void flush();
    /// Writes the gathered geometry into the buffers and carries out the target's draws and
    /// stencil steps in order.
    void submit();
    void drawBatch(const Op& op, size_t vertexBase, size_t indexBase);
    void bindTarget(Target& t);
    /// Binds a render target's framebuffer, giving it its storage and framebuffer first when it
    /// has none in this context.
    void bindTargetStorage(Texture2D* tex, int width, int height);
    /// Clears the bound target's buffers of the mask (kClear* bits).
    static void clearBuffers(int mask, const Color4F& color, float depth, int stencil);
    /// The frame's clear, once its draws are gathered (before they are carried out).
    void clearFrame(const Target& t);
    /// Whether the first draw gathered leaves no pixel of the target showing through.
    bool firstDrawCoversTarget(const Target& t) const;
    void clipBegin(float threshold, bool inverted);
    void clipContent();
    void clipEnd();
    void replayClip(const Op& op);
    uint32_t whiteTextureName();

    RefPtr<GLView> _view;
    std::vector<std::unique_ptr<Target>> _targets;
    Texture2D* _white = nullptr;
    std::unique_ptr<PictureAtlas> _atlas;
    uint32_t _vao = 0, _vbo = 0, _ibo = 0;
    int _maxTextureSize = 0;
    Color4F _clearColor{0, 0, 0, 1};
    int _lastFrameClears = 0;
    bool _clearEveryBuffer = false;
    bool _unseen = false;  // drawUnseen is drawing: every target's writes are scissored away
    std::function<void()> _afterFrame;

    std::vector<std::unique_ptr<Target>> _spareTargets;  // render targets kept for reuse

    // execution state: the target's geometry in batches, and the steps that draw it
    std::vector<Vertex> _batchVertices;
    std::vector<uint16_t> _batchIndices;  // relative to the first vertex of their batch
    size_t _batchVertexStart = 0, _batchIndexStart = 0;
    struct BatchKey {
        Texture2D* texture = nullptr;
        GLProgram* program = nullptr;
        GLProgramState* state = nullptr;
        BlendFunc blend;
        float alphaThreshold = -1.f;
        bool closed = false;  // a state with callbacks: nothing joins it
        bool opaque = false;  // every draw in it is opaque: drawn without blending
    } _batch;
    bool _batchFirstOpaque = false;  // the batch being gathered began with an opaque draw
    std::vector<Op> _ops;
    std::vector<std::pair<float, uint32_t>> _order;  // scratch of executeQueue, used as a stack
    Texture2D* _runTexture = nullptr;
    // The persistent buffers: capacity and the write position within the frame, in bytes.
    size_t _vboCapacity = 0, _iboCapacity = 0;
    size_t _vboUsed = 0, _iboUsed = 0;
    float _projection[16] = {};
    BlendFunc _currentBlend;
    bool _blendKnown = false;
    bool _blendEnabled = true;
    struct ClipLayer {
        bool active = false;
        int layer = 0;
        float threshold = 1.f;
        bool inverted = false;
    };
    std::vector<ClipLayer> _clipStack;
    int _activeClipLayers = 0;
    std::vector<float> _stencilPasses;  // thresholds of open stencil passes
    int _skippedStencilPasses = 0;

    int _frameDrawCalls = 0;
    int _lastFrameDrawCalls = 0;
    int _frameTextureRuns = 0;
    int _lastFrameTextureRuns = 0;
    uint64_t _totalDrawCalls = 0;
    uint64_t _generation = 0;
};

}  // namespace engine
