/*
 * Collects draws into queues, merges them into batches and plays them into the frame or a render
 * texture. Draw calls copy transformed geometry to the innermost Target; executeTarget then walks
 * its queues by global z, appendToBatch and flush build _ops, and submit uploads the geometry once
 * and issues the GL calls in order. renderScene runs this for a frame, beginRenderTarget and
 * endRenderTarget for a texture within it. The batch arrays and _ops are shared between targets
 * and reset at the start of each. g_generation tells which renderer's context is live.
 */
#include "engine/render/GLRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

GLRenderer* g_current = nullptr;
// 0 means no live context. A renderer whose _generation differs from it has been replaced, and the
// methods that compare the two then refuse to work.
uint64_t g_generation = 0;
// Goes up and is not reset, so programs that remember a generation cannot mistake a new context
// for an earlier one.
uint64_t g_generationCounter = 0;
// Cached GL bindings of the live context (0: unknown / nothing).
GLuint g_boundTexture = 0;
// Lets drawBatch skip a bind the context already has. Code that changes or deletes bindings
// elsewhere reports it through the note functions below.
GLuint g_boundProgram = 0;

// Indices are 16 bits wide, so a batch can address vertices 0 to 65535.
constexpr size_t kMaxBatchVertices = 65536;
// 65536 / 4 = 16384 quads; the last one starts at vertex 16383 * 4 = 65532 and ends at 65535, the
// highest 16-bit index.
constexpr size_t kMaxQuadsPerCommand = kMaxBatchVertices / 4;
constexpr int kStencilBits = 8;

// Column-major matrix that maps x from 0..w to -1..1, and y from 0..h likewise: with w = 800, x =
// 400 gives 400 * 2 / 800 - 1 = 0. Both sizes must be above zero.
void ortho(float* m, float w, float h) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = 2.f / w;
    m[5] = 2.f / h;
    m[10] = -1.f / 1024.f;
    m[12] = -1.f;
    m[13] = -1.f;
    m[15] = 1.f;
}

}  // namespace

// One queued drawing step. Triangles refer to ranges of the target's vertex and index arrays;
// groups to another queue of the same target; clip steps to the clip list.
struct GLRenderer::Command {
    enum class Kind : uint8_t { Triangles, Group, ClipBegin, ClipContent, ClipEnd };
    Kind kind = Kind::Triangles;
    float z = 0.f;
    // For Triangles: first vertex, vertex count, first index, index count. A Group keeps its
    // queue's index in `a`, ClipBegin its entry in `clips`.
    uint32_t a = 0, b = 0, c = 0, d = 0;
    // Plain pointers; the target's `kept` list holds the references.
    Texture2D* texture = nullptr;
    GLProgramState* state = nullptr;
    BlendFunc blend;
    bool opaque = false;
};

// One step of carrying out a target: a batch to draw, or a stencil step of a clipping node.
struct GLRenderer::Op {
    enum class Kind : uint8_t { Draw, ClipBegin, ClipContent, ClipEnd };
    Kind kind = Kind::Draw;
    BatchKey key;                                    // Draw
    uint32_t vertexStart = 0, vertexCount = 0;       // Draw: in _batchVertices
    uint32_t indexStart = 0, indexCount = 0;         // Draw: in _batchIndices
    bool firstOpaque = false;                        // Draw: its first piece is opaque and drawn "over"
    int layer = 0;                                   // clip steps: the stencil bit (ClipEnd: layers left)
    bool inverted = false;                           // ClipBegin
};

// The work collected for one surface until executeTarget carries it out. A retired target is
// reused for another surface.
struct GLRenderer::Target {
    Texture2D* texture = nullptr;  // retained; nullptr: the view's frame
    int pixelWidth = 0, pixelHeight = 0;
    float designWidth = 0.f, designHeight = 0.f;
    std::vector<std::vector<Command>> queues{1};  // the first `used` are this frame's; the rest kept
    uint32_t used = 1;
    // Stack of queue indexes; the last one receives new commands. It holds 1 entry outside clips,
    // 3 inside one clip and 5 inside two, because a clip opens its own queue plus one for its
    // stencil or content.
    std::vector<uint32_t> open{0};
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    struct Clip {
        float threshold;
        bool inverted;
    };
    std::vector<Clip> clips;
    std::vector<Ref*> kept;  // retained until carried out
    bool executing = false;
    bool clearPending = false;  // the frame: cleared when first carried out

    // Empties the lists and keeps their memory for the next frame.
    void reset() {
        for (uint32_t i = 0; i < used && i < queues.size(); ++i) queues[i].clear();
        used = 1;
        open.assign(1, 0);
        vertices.clear();
        indices.clear();
        clips.clear();
        // The commands that point at these objects are already gone, so releasing them leaves no
        // dangling pointer in the queues.
        for (Ref* r : kept) r->release();
        kept.clear();
    }
    ~Target() {
        reset();
        if (texture) texture->release();
    }
    // Adds a fresh queue as the next command of queue `parent` and makes it the open one;
    // returns its index.
    uint32_t openGroup(uint32_t parent, float z = 0.f) {
        Command g;
        g.kind = Command::Kind::Group;
        g.z = z;
        // `used` is at most queues.size(), so appending one queue is enough. With one queue and
        // used = 1, the group gets index 1 and queue 1 is appended. Queues are named by index
        // because appending can move them.
        g.a = used++;
        if (g.a == queues.size()) queues.emplace_back();
        queues[g.a].clear();
        queues[parent].push_back(g);
        open.push_back(g.a);
        return g.a;
    }
};

// --- life ----------------------------------------------------------------------------------------

GLRenderer* GLRenderer::current() { return g_current; }
uint64_t GLRenderer::contextGeneration() { return g_generation; }

void GLRenderer::checkGLError(const char* operation) {
#ifndef NDEBUG
    if (g_generation == 0) return;
    // The loop is bounded, so a context that goes on reporting errors cannot hold it for ever.
    for (int i = 0; i < 8; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        log("GL error 0x%04x after %s", static_cast<unsigned>(e), operation);
    }
#else
    (void)operation;
#endif
}

// 0 stands for unknown, so the next drawBatch binds its picture again.
void GLRenderer::noteTextureBindingChanged() { g_boundTexture = 0; }
// GL may give a deleted name to a new texture; a stale match would then skip the bind.
void GLRenderer::noteTextureDeleted(uint32_t name) {
    if (g_boundTexture == name) g_boundTexture = 0;
}
void GLRenderer::noteProgramChanged() { g_boundProgram = 0; }
void GLRenderer::noteProgramDeleted(uint32_t name) {
    if (g_boundProgram == name) g_boundProgram = 0;
}

GLRenderer* GLRenderer::create(GLView* view) {
    if (!view || !view->isOpenGLReady()) {
        log("GLRenderer: the view has no GL context");
        return nullptr;
    }
    auto* r = new GLRenderer();
    // On failure the destructor undoes what initGL had set up, including the global current
    // renderer.
    if (!r->initGL(view)) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

bool GLRenderer::initGL(GLView* view) {
    _view = view;
    // From here an earlier renderer no longer matches g_generation, and its destructor leaves GL
    // names alone.
    _generation = ++g_generationCounter;
    g_generation = _generation;
    g_current = this;
    g_boundTexture = g_boundProgram = 0;
    // Drops errors left by earlier GL code, so the check at the end sees those of this set-up.
    while (glGetError() != GL_NO_ERROR) {
    }

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    // The vertex array remembers the index buffer and the enabled attributes, so binding it in
    // executeTarget brings them back. The pointers set here are replaced in drawBatch.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    // Two floats per position; GL fills in z = 0 and w = 1 for the shader's vec4.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);

    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Multiplying by white leaves a vertex colour as it is, so plain fills can use the textured
    // program.
    _white = Texture2D::createWithData(white, 2, 2, true);
    _white->retain();
    _atlas = std::make_unique<PictureAtlas>(_maxTextureSize);

    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        log("GLRenderer: GL error 0x%04x while setting up", static_cast<unsigned>(e));
        return false;
    }
    return true;
}

GLRenderer::~GLRenderer() {
    // Goes first, while g_generation still matches, so a program freed with the queued commands
    // can still delete its GL name.
    _targets.clear();
    _spareTargets.clear();
    // Once another renderer has taken over, these names may stand for objects of its context, so
    // just the reference to the white texture is dropped.
    if (g_generation == _generation && _generation != 0) {
        if (_white) _white->release();
        _white = nullptr;
        // Pictures still in a page keep pointing at it, but only for this context, which ends.
        _atlas.reset();
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_ibo) glDeleteBuffers(1, &_ibo);
        if (_vao) glDeleteVertexArrays(1, &_vao);
    } else if (_white) {
        _white->release();
    }
    if (g_current == this) {
        g_current = nullptr;
        g_generation = 0;
    }
}

Size GLRenderer::getFrameSize() const { return _view ? _view->getFrameSize() : Size::ZERO; }

void GLRenderer::finish() {
    if (g_generation == _generation) glFinish();
}

uint32_t GLRenderer::whiteTextureName() { return _white ? _white->getName() : 0; }

void GLRenderer::setPictureAtlas(bool on) {
    if (_atlas) _atlas->setTakesNewPictures(on);
}

size_t GLRenderer::picturePageCount() const { return _atlas ? _atlas->pageCount() : 0; }

// --- collecting ---------------------------------------------------------------------------------

GLRenderer::Target& GLRenderer::top() {
    if (_targets.empty()) pushTarget(nullptr);  // drawing outside a frame goes to the screen
    return *_targets.back();
}

// Takes a retired target when there is one, for the memory its lists kept. The new target is the
// innermost and receives the draws until it is retired or another is pushed.
void GLRenderer::pushTarget(Texture2D* texture) {
    std::unique_ptr<Target> t;
    if (!_spareTargets.empty()) {
        t = std::move(_spareTargets.back());
        _spareTargets.pop_back();
    } else {
        t = std::make_unique<Target>();
    }
    t->texture = texture;
    if (texture) {
        texture->retain();
        t->pixelWidth = texture->getPixelsWide();
        t->pixelHeight = texture->getPixelsHigh();
        t->designWidth = float(t->pixelWidth);
        t->designHeight = float(t->pixelHeight);
    } else {
        Size frame = getFrameSize();
        t->pixelWidth = static_cast<int>(frame.width);
        t->pixelHeight = static_cast<int>(frame.height);
        Size design = frame;
        if (_view && _view->hasDesignResolution()) design = _view->getDesignResolutionSize();
        // ortho divides by these sizes, so an empty view counts as 1.
        t->designWidth = design.width > 0 ? design.width : 1.f;
        t->designHeight = design.height > 0 ? design.height : 1.f;
    }
    _targets.push_back(std::move(t));
}

void GLRenderer::addCommand(const Command& c) {
    Target& t = top();
    t.queues[t.open.back()].push_back(c);
}

// Moves the vertices into the target's space now, so draws with different transforms can share a
// batch. The indices still count from this command's own first vertex; appendToBatch shifts them.
void GLRenderer::addGeometry(const AffineTransform& tr, const Vertex* v, size_t vc, const uint16_t* idx, size_t ic,
                             const DrawState& s) {
    Target& t = top();
    Command c;
    c.kind = Command::Kind::Triangles;
    c.z = s.globalZ;
    c.a = static_cast<uint32_t>(t.vertices.size());
    c.b = static_cast<uint32_t>(vc);
    c.c = static_cast<uint32_t>(t.indices.size());
    c.d = static_cast<uint32_t>(ic);
    c.texture = s.texture;
    c.state = s.programState;
    c.blend = s.blend;
    c.opaque = s.opaque;
    if (c.texture) {
        // The caller may drop the texture before the target is carried out. Each command takes its
        // own reference, which reset() gives back.
        c.texture->retain();
        t.kept.push_back(c.texture);
    }
    if (c.state) {
        c.state->retain();
        t.kept.push_back(c.state);
    }
    t.vertices.reserve(t.vertices.size() + vc);
    for (size_t i = 0; i < vc; ++i) {
        Vertex out = v[i];
        // With a = d = 2, b = c = 0, tx = 10 and ty = 0, the point (3, 4) moves to (16, 8).
        out.x = tr.a * v[i].x + tr.c * v[i].y + tr.tx;
        out.y = tr.b * v[i].x + tr.d * v[i].y + tr.ty;
        t.vertices.push_back(out);
    }
    t.indices.insert(t.indices.end(), idx, idx + ic);
    t.queues[t.open.back()].push_back(c);
}

// No texture is set, which makes appendToBatch pick a white one, so the vertex colour decides the
// pixels. Empty or fully see-through rectangles add no command.
void GLRenderer::drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color,
                               float globalZ) {
    if (size.width <= 0 || size.height <= 0 || color.a == 0) return;
    Color4B pc = premultiplied(color);
    Quad q;
    q.tl = {0, size.height, 0, 0, pc};
    q.bl = {0, 0, 0, 1, pc};
    q.tr = {size.width, size.height, 1, 0, pc};
    q.br = {size.width, 0, 1, 1, pc};
    DrawState s;
    s.globalZ = globalZ;
    // An opaque fill replaces what is below; saying so spares the blending work.
    s.opaque = color.a == 255;
    drawQuads(transform, &q, 1, s);
}

void GLRenderer::drawQuads(const AffineTransform& transform, const Quad* quads, size_t count,
                           const DrawState& state) {
    if (!quads || count == 0) return;
    static thread_local std::vector<uint16_t> indices;
    while (count > 0) {
        // 40000 quads become three commands of 16384, 16384 and 7232.
        size_t n = std::min(count, kMaxQuadsPerCommand);
        indices.resize(n * 6);
        for (size_t i = 0; i < n; ++i) {
            auto base = static_cast<uint16_t>(i * 4);
            uint16_t* p = &indices[i * 6];
            // tl, bl, tr  and  tr, bl, br
            p[0] = base;
            p[1] = static_cast<uint16_t>(base + 1);
            p[2] = static_cast<uint16_t>(base + 2);
            p[3] = static_cast<uint16_t>(base + 2);
            p[4] = static_cast<uint16_t>(base + 1);
            p[5] = static_cast<uint16_t>(base + 3);
        }
        // Relies on Quad being four vertices in the order tl, bl, tr, br without padding; the
        // index pattern above and firstDrawCoversTarget count on that order as well.
        addGeometry(transform, reinterpret_cast<const Vertex*>(quads), n * 4, indices.data(), n * 6, state);
        quads += n;
        count -= n;
    }
}

void GLRenderer::drawTriangles(const AffineTransform& transform, const Vertex* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, const DrawState& state) {
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    // The command is not split, since its indices may join any of its vertices.
    if (vertexCount > kMaxBatchVertices) {
        logOnce("GLRenderer:triangles:size", "GLRenderer: a triangle command with %zu vertices is too large; dropped",
                vertexCount);
        return;
    }
    // In a merged batch a stray index would pick a vertex of another command, so the indices are
    // checked before anything is stored.
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) {
            logOnce("GLRenderer:triangles:index",
                    "GLRenderer: a triangle index (%u) is outside its %zu vertices; command dropped",
                    static_cast<unsigned>(indices[i]), vertexCount);
            return;
        }
    // Leftover indices that make no whole triangle are cut: 8 become 6.
    addGeometry(transform, vertices, vertexCount, indices, indexCount - indexCount % 3, state);
}

// A clip becomes one group in the open queue, holding ClipBegin, the stencil group, ClipContent,
// the content group and ClipEnd. The outer group carries globalZ while the steps inside have z 0,
// so sorting moves the clip as a unit and cannot reorder its steps. beginClipContent and endClip
// must follow, in that order.
void GLRenderer::beginClip(float globalZ, float alphaThreshold, bool inverted) {
    Target& t = top();
    uint32_t clipQueue = t.openGroup(t.open.back(), globalZ);

    Command begin;
    begin.kind = Command::Kind::ClipBegin;
    begin.a = static_cast<uint32_t>(t.clips.size());
    t.clips.push_back({alphaThreshold, inverted});
    t.queues[clipQueue].push_back(begin);

    t.openGroup(clipQueue);  // the stencil group
}

void GLRenderer::beginClipContent() {
    Target& t = top();
    // Three open queues are the least a clip needs: the base queue, the clip's own and the
    // stencil's.
    if (t.open.size() < 3) {
        logOnce("GLRenderer:clip:content", "GLRenderer: clip content begun without a clip");
        return;
    }
    t.open.pop_back();  // the stencil group
    uint32_t clipQueue = t.open.back();
    Command content;
    content.kind = Command::Kind::ClipContent;
    t.queues[clipQueue].push_back(content);
    t.openGroup(clipQueue);  // the children group
}

void GLRenderer::endClip() {
    Target& t = top();
    if (t.open.size() < 3) {
        logOnce("GLRenderer:clip:end", "GLRenderer: clip ended without a clip");
        return;
    }
    t.open.pop_back();  // the content group
    uint32_t clipQueue = t.open.back();
    Command end;
    end.kind = Command::Kind::ClipEnd;
    t.queues[clipQueue].push_back(end);
    // Closes the clip's own queue, so later draws go to the queue that was open before beginClip.
    t.open.pop_back();
}

void GLRenderer::beginRenderTarget(Texture2D* target) {
    if (!target) return;
    pushTarget(target);
}

void GLRenderer::clearRenderTarget(const Color4F& color, float depth, int stencil, int mask) {
    Target& t = top();
    // Outside a clip, draws queued before the clear are carried out first, so the clear wipes them
    // as the order of calls asks.
    render();
    if (t.executing) return;
    // Depth and stencil are never read before being written in a frame: only colour is due.
    if (!_clearEveryBuffer) mask &= kClearColor;
    if (mask == 0) return;
    bindTarget(t);
    clearBuffers(mask, color, depth, stencil);
    checkGLError("glClear (render target)");
}

void GLRenderer::clearBuffers(int mask, const Color4F& color, float depth, int stencil) {
    GLbitfield bits = 0;
    if (mask & kClearColor) {
        glClearColor(color.r, color.g, color.b, color.a);
        // glClear obeys the write masks, so the mask of a buffer is opened before that buffer is
        // cleared.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (mask & kClearDepth) {
        glClearDepthf(depth);
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask & kClearStencil) {
        glClearStencil(stencil);
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    glDepthMask(GL_FALSE);  // nothing draws into depth
}

void GLRenderer::endRenderTarget() {
    // The frame's own target has no texture and must stay on the stack, so a call without a
    // matching begin is turned away here.
    if (_targets.empty() || !_targets.back()->texture) {
        logOnce("GLRenderer:target:end", "GLRenderer: render target ended without one begun");
        return;
    }
    executeTarget(*_targets.back());
    retireTarget();
}

void GLRenderer::render() {
    if (_targets.empty()) return;
    Target& t = *_targets.back();
    if (t.open.size() != 1) return;  // inside a clip: carried out with the clip
    // A render target, or the frame itself (drawn now, on top of what is already there).
    executeTarget(t);
}

// --- carrying out -----------------------------------------------------------------------------------

void GLRenderer::bindTarget(Target& t) {
    if (t.texture) {
        Texture2D* tex = t.texture;
        bindTargetStorage(tex, t.pixelWidth, t.pixelHeight);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A letterboxed view draws the design area into its part of the frame only.
        if (_view && _view->isLetterboxed()) {
            // The projection still spans the design size; the viewport alone fits it into this
            // rectangle.
            Rect vp = _view->getViewportRect();
            glViewport(static_cast<GLint>(vp.origin.x), static_cast<GLint>(vp.origin.y),
                       static_cast<GLsizei>(vp.size.width), static_cast<GLsizei>(vp.size.height));
            return;
        }
    }
    glViewport(0, 0, t.pixelWidth, t.pixelHeight);
}

// The framebuffer and its depth-stencil buffer are made at the first bind and kept on the texture,
// so later binds just select them.
void GLRenderer::bindTargetStorage(Texture2D* tex, int width, int height) {
    GLuint name = tex->getName();
    if (tex->_fbo != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, tex->_fbo);
        return;
    }
    glGenFramebuffers(1, &tex->_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, tex->_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    glGenRenderbuffers(1, &tex->_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, tex->_depthStencil);
    // The 8 stencil bits are what kStencilBits counts on for nested clips in a texture.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, tex->_depthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        log("GLRenderer: render target %d x %d incomplete (0x%04x)", width, height, static_cast<unsigned>(status));
    checkGLError("render target set-up");
}

// True means GL work was started here; false means that nothing was needed or that it cannot be
// done now.
bool GLRenderer::prepareTexture(Texture2D* texture) {
    if (!texture || g_generation != _generation) return false;
    if (!texture->canUploadAhead()) return false;
    const bool upload = !texture->isUploaded();
    const bool storage = texture->isRenderTarget() && (upload || texture->_fbo == 0);
    if (!upload && !storage) return false;
    if (storage) {
        GLint previous = 0;
        // bindTargetStorage leaves the texture's framebuffer bound, so the one bound before is
        // noted and put back.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        bindTargetStorage(texture, texture->getPixelsWide(), texture->getPixelsHigh());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    } else {
        const float* rect = nullptr;
        // The same call a draw makes in appendToBatch, made early. The texture it returns and the
        // rectangle are not needed here.
        texture->drawTexture(rect);
    }
    return true;
}

namespace {

// An empty scissor box: draws and clears still go through the driver's state validation but
// write no pixel.
void scissorEverythingAway() {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
}

}  // namespace

// Sends nodes through the normal batching and GL draws without a pixel reaching the screen. It
// refuses unless the frame's own target exists, is innermost and is idle. Draws already queued for
// the frame are carried out unseen as well, so the queue should be empty when this is called.
bool GLRenderer::drawUnseen(Node* const* nodes, size_t count) {
    if (g_generation != _generation || count == 0) return false;
    if (_targets.empty() || _targets.back()->texture || _targets.back()->executing) return false;
    // Targets are held by unique_ptr, so this reference survives when a node pushes a render
    // target and _targets grows.
    Target& screen = *_targets.back();
    // The unseen draws would count in the frame's statistics, so the counters are saved here and
    // put back at the end.
    const int draws = _frameDrawCalls, runs = _frameTextureRuns;
    const uint64_t total = _totalDrawCalls;
    _unseen = true;
    scissorEverythingAway();
    // Keeps executeTarget from calling clearFrame, as this is not the start of a frame.
    screen.clearPending = false;
    for (size_t i = 0; i < count; ++i) {
        Node* node = nodes[i];
        if (!node) continue;
        // A clipping node goes through visit, which takes the parent's transform; other nodes go
        // straight to draw with their own.
        if (dynamic_cast<ClippingNode*>(node)) {
            Node* parent = node->getParent();
            node->visit(this, parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY, 0);
        } else {
            node->draw(this, node->getNodeToWorldTransform(), 0);
        }
    }
    while (_targets.back()->texture) {
        executeTarget(*_targets.back());
        retireTarget();
    }
    executeTarget(screen);
    glDisable(GL_SCISSOR_TEST);
    _unseen = false;
    _frameDrawCalls = draws;
    _frameTextureRuns = runs;
    _totalDrawCalls = total;
    return true;
}

// True means a build was attempted, not that it worked. A program with a known error is not tried
// again.
bool GLRenderer::prepareProgram(GLProgram* program) {
    if (!program || g_generation != _generation) return false;
    if (program->isLinked() || program->hasError()) return false;
    program->link();
    return true;
}

// Works in two phases: gathering turns the queues into _ops without drawing, then submit plays
// them. The clear sits between the two, because clearFrame looks at the first op to decide whether
// it is needed. The target is reset at the end, so its commands are carried out once.
void GLRenderer::executeTarget(Target& t) {
    // If a callback run by submit calls render(), the flag keeps this target from being started
    // again halfway.
    if (t.executing) return;
    t.executing = true;
    bindTarget(t);
    ortho(_projection, t.designWidth, t.designHeight);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Must follow the glDisable above, or unseen draws would show.
    if (_unseen) scissorEverythingAway();
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    _blendEnabled = true;
    glActiveTexture(GL_TEXTURE0);
    // Other code may have changed GL state since the last target, so the first blending batch sets
    // its function afresh, and the cached bindings below are dropped for the same reason.
    _blendKnown = false;
    g_boundProgram = 0;
    g_boundTexture = 0;
    _batch = BatchKey{};
    _batchVertices.clear();
    _batchIndices.clear();
    _batchVertexStart = _batchIndexStart = 0;
    _ops.clear();
    _order.clear();
    _runTexture = nullptr;
    _clipStack.clear();
    _activeClipLayers = 0;
    _stencilPasses.clear();
    _skippedStencilPasses = 0;

    executeQueue(t, 0);
    flush();
    if (t.clearPending) {
        t.clearPending = false;
        clearFrame(t);
    }
    submit();

    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    _blendEnabled = true;
    glBindVertexArray(0);
    checkGLError("executing draw commands");
    t.executing = false;
    t.reset();
}

void GLRenderer::executeQueue(Target& t, uint32_t queueIndex) {
    if (queueIndex >= t.used) return;
    const size_t n = t.queues[queueIndex].size();
    bool sameZ = true;
    for (size_t i = 1; i < n && sameZ; ++i) sameZ = t.queues[queueIndex][i].z == t.queues[queueIndex][0].z;
    // Global z sorts the queue, equal z keeps the order of arrival. The scratch list is a stack
    // shared with the groups below, so it is read by index.
    const size_t first = _order.size();
    for (size_t i = 0; i < n; ++i) _order.emplace_back(t.queues[queueIndex][i].z, static_cast<uint32_t>(i));
    // Pairs compare by z, then by index, which keeps equal z in order of arrival: z values 1, 0, 1
    // give the order 1, 0, 2.
    if (!sameZ) std::sort(_order.begin() + static_cast<std::ptrdiff_t>(first), _order.end());
    for (size_t k = 0; k < n; ++k) {
        const Command& c = t.queues[queueIndex][_order[first + k].second];
        switch (c.kind) {
            case Command::Kind::Triangles: appendToBatch(t, c); break;
            case Command::Kind::Group: executeQueue(t, c.a); break;
            case Command::Kind::ClipBegin:
                // Ends the open batch, or draws from both sides of the stencil change could merge
                // into one.
                flush();
                if (c.a < t.clips.size()) clipBegin(t.clips[c.a].threshold, t.clips[c.a].inverted);
                break;
            case Command::Kind::ClipContent:
                flush();
                clipContent();
                break;
            case Command::Kind::ClipEnd:
                flush();
                clipEnd();
                break;
        }
    }
    // Drops this level's entries, so the calling level finds its own part of the list as it left
    // it.
    _order.resize(first);
}

namespace {
// Premultiplied "over": an opaque draw under it leaves the same pixels as no blending at all.
bool joinsOpaque(const BlendFunc& b) { return b == BlendFunc::ALPHA_PREMULTIPLIED || b == BlendFunc::DISABLE; }
}  // namespace

void GLRenderer::appendToBatch(Target& t, const Command& c) {
    if (_skippedStencilPasses > 0) return;  // stencil of a clip nested too deep
    // Program names held as strings once, so looking them up allocates nothing.
    static const std::string kTextureColor(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    static const std::string kAlphaTest(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    BatchKey key;
    // A picture in a shared page binds the page; its texture coordinates move into its place.
    // A plain colour fill draws from the white block of the page being batched, if any.
    Texture2D* picture = c.texture ? c.texture : _white;
    const float* pageRect = nullptr;
    // Staying on the page's texture lets a plain fill between two pictures of that page join their
    // batch.
    if (!c.texture && _batchIndices.size() > _batchIndexStart && (pageRect = PictureAtlas::whiteIn(_batch.texture)))
        key.texture = _batch.texture;
    else
        key.texture = picture->drawTexture(pageRect);
    if (!key.texture) key.texture = picture;
    key.blend = c.blend;
    // Other blend functions, such as additive ones, mix in what is below even at full alpha, so
    // the opaque mark is dropped for them.
    key.opaque = c.opaque && joinsOpaque(c.blend);
    GLProgramCache* cache = GLProgramCache::getInstance();
    // While a clip's stencil is gathered, the alpha-test program replaces the node's own, so the
    // shape follows the picture's alpha. With a threshold of 1 or more there is no test and nodes
    // keep their programs.
    if (!_stencilPasses.empty() && _stencilPasses.back() < 1.f) {
        key.program = cache->getGLProgram(kAlphaTest);
        key.alphaThreshold = _stencilPasses.back();
    } else if (c.state && c.state->getGLProgram()) {
        key.program = c.state->getGLProgram();
        // A state without uniforms is left out of the key, so nodes with different empty states of
        // one program can share a batch.
        if (c.state->getUniformCount() > 0 || c.state->hasCallbacks()) key.state = c.state;
        // Callbacks run once per GL draw and may upload values for one node, so such a batch takes
        // no second command.
        key.closed = c.state->hasCallbacks();
    } else {
        key.program = cache->getGLProgram(kTextureColor);
    }
    // Counts changes of texture along the draw order, whatever else ends a batch.
    if (key.texture != _runTexture) {
        ++_frameTextureRuns;
        _runTexture = key.texture;
    }
    bool blendFits = key.blend == _batch.blend;
    // One opaque side is enough, because its pixels come out the same under either of the two
    // functions. Two see-through draws must agree exactly.
    if (!blendFits && (key.opaque || _batch.opaque) && joinsOpaque(key.blend) && joinsOpaque(_batch.blend))
        blendFits = true;
    const bool same = _batchIndices.size() > _batchIndexStart && !_batch.closed && !key.closed &&
                      key.texture == _batch.texture && key.program == _batch.program && key.state == _batch.state &&
                      blendFits && key.alphaThreshold == _batch.alphaThreshold;
    // With 65000 vertices in the batch, 1000 more would make 66000, above 65536, so a new batch
    // starts.
    if (!same || _batchVertices.size() - _batchVertexStart + c.b > kMaxBatchVertices) {
        flush();
        _batch = key;
        // Kept apart from _batch.opaque, which a later see-through draw can clear;
        // firstDrawCoversTarget asks about the first piece alone.
        _batchFirstOpaque = key.opaque;
    } else if (!key.opaque && _batch.opaque) {
        // A see-through draw joins opaque ones: the batch blends from now on.
        _batch.opaque = false;
        _batch.blend = key.blend;
    }
    // With 8 vertices already in the batch, this command's index 2 is stored as 10.
    auto base = static_cast<uint32_t>(_batchVertices.size() - _batchVertexStart);
    const size_t appended = _batchVertices.size();
    _batchVertices.insert(_batchVertices.end(), t.vertices.begin() + c.a, t.vertices.begin() + c.a + c.b);
    // Maps 0..1 into the picture's place on the page: with a rectangle of {0.5, 0.25, 0.125,
    // 0.125}, u = 1 becomes 0.625 and v = 1 becomes 0.375.
    if (pageRect) {
        for (size_t i = appended; i < _batchVertices.size(); ++i) {
            Vertex& v = _batchVertices[i];
            v.u = pageRect[0] + v.u * pageRect[2];
            v.v = pageRect[1] + v.v * pageRect[3];
        }
    }
    for (uint32_t i = 0; i < c.d; ++i)
        _batchIndices.push_back(static_cast<uint16_t>(base + t.indices[c.c + i]));
}

// Closes the open batch as a Draw op. The op holds ranges, not geometry, so _batchVertices and
// _batchIndices keep growing until submit uploads them together.
void GLRenderer::flush() {
    if (_batchIndices.size() > _batchIndexStart && _batch.program) {
        Op op;
        op.kind = Op::Kind::Draw;
        op.key = _batch;
        op.firstOpaque = _batchFirstOpaque;
        op.vertexStart = static_cast<uint32_t>(_batchVertexStart);
        op.vertexCount = static_cast<uint32_t>(_batchVertices.size() - _batchVertexStart);
        op.indexStart = static_cast<uint32_t>(_batchIndexStart);
        op.indexCount = static_cast<uint32_t>(_batchIndices.size() - _batchIndexStart);
        _ops.push_back(op);
    } else {
        // Nothing to draw (or no program): what was gathered goes.
        _batchVertices.resize(_batchVertexStart);
        _batchIndices.resize(_batchIndexStart);
    }
    _batchVertexStart = _batchVertices.size();
    _batchIndexStart = _batchIndices.size();
    _batch = BatchKey{};
}

namespace {
// Makes room for `bytes` more in the buffer bound at `target`; returns where they go.
size_t reserveStream(GLenum target, size_t bytes, size_t& capacity, size_t& used) {
    // Example: with capacity 0 and 40000 bytes, `want` starts at 65536, is below 80000 and doubles
    // to 131072. Fresh storage is written from 0 again.
    if (used + bytes > capacity) {
        // New storage, twice what this frame has written so far with these bytes, so the next
        // frames like it fit; the old one stays with the driver until the draws that read it
        // are done.
        size_t want = std::max<size_t>(capacity, 64 * 1024);
        while (want < 2 * (used + bytes)) want *= 2;
        glBufferData(target, static_cast<GLsizeiptr>(want), nullptr, GL_DYNAMIC_DRAW);
        capacity = want;
        used = 0;
    }
    size_t at = used;
    // Rounded up to 16 bytes, so 100 bytes take 112 and the next range starts aligned.
    used += (bytes + 15) & ~size_t(15);
    return at;
}
}  // namespace

void GLRenderer::submit() {
    if (_ops.empty()) return;
    size_t vertexBase = 0, indexBase = 0;
    if (!_batchIndices.empty()) {
        const size_t vBytes = _batchVertices.size() * sizeof(Vertex);
        const size_t iBytes = _batchIndices.size() * sizeof(uint16_t);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        vertexBase = reserveStream(GL_ARRAY_BUFFER, vBytes, _vboCapacity, _vboUsed);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexBase), static_cast<GLsizeiptr>(vBytes),
                        _batchVertices.data());
        // The index buffer is part of the vertex array's state.
        indexBase = reserveStream(GL_ELEMENT_ARRAY_BUFFER, iBytes, _iboCapacity, _iboUsed);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indexBase), static_cast<GLsizeiptr>(iBytes),
                        _batchIndices.data());
    }
    // The order must hold: a clip step changes the stencil state that the draws after it depend
    // on.
    for (const Op& op : _ops) {
        if (op.kind == Op::Kind::Draw)
            drawBatch(op, vertexBase, indexBase);
        else
            replayClip(op);
    }
}

void GLRenderer::drawBatch(const Op& op, size_t vertexBase, size_t indexBase) {
    const BatchKey& b = op.key;
    GLProgram* p = b.program;
    GLuint programName = p ? p->getProgram() : 0;
    // A program that cannot be built gives 0; its batch is dropped and the remaining ops still
    // run.
    if (programName == 0 || op.indexCount == 0) return;
    if (g_boundProgram != programName) {
        glUseProgram(programName);
        g_boundProgram = programName;
    }
    // Uniform values belong to the program and the projection to the target, so it is sent with
    // each draw instead of being tracked.
    p->setUniformLocationWithMatrix4fv(p->getUniformLocation(GLProgram::UNIFORM_NAME_PROJECTION), _projection, 1);
    p->setUniformLocationWith1i(p->getUniformLocation(GLProgram::UNIFORM_NAME_TEXTURE), 0);
    if (b.alphaThreshold >= 0.f)
        p->setUniformLocationWith1f(p->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), b.alphaThreshold);
    // Needs the program bound, and comes before the picture's bind because it can change texture
    // bindings.
    if (b.state) b.state->apply();
    GLuint tex = b.texture ? b.texture->getName() : whiteTextureName();
    glActiveTexture(GL_TEXTURE0);
    if (g_boundTexture != tex) {
        glBindTexture(GL_TEXTURE_2D, tex);
        g_boundTexture = tex;
    }
    const bool blend = !b.opaque;
    if (blend != _blendEnabled) {
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        _blendEnabled = blend;
    }
    // The function has no effect while blending is off, so setting it waits for a batch that
    // blends.
    if (blend && (!_blendKnown || _currentBlend != b.blend)) {
        glBlendFunc(b.blend.src, b.blend.dst);
        _currentBlend = b.blend;
        _blendKnown = true;
    }
    // Indices count from the batch's own first vertex, because 16 bits could not name vertex 70000
    // of the whole upload. The attribute pointers are moved to that vertex instead.
    const size_t at = vertexBase + size_t(op.vertexStart) * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(at + offsetof(Vertex, x)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(at + offsetof(Vertex, u)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(at + offsetof(Vertex, color)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(op.indexCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(indexBase + size_t(op.indexStart) * sizeof(uint16_t)));
    checkGLError("glDrawElements");
    ++_frameDrawCalls;
    ++_totalDrawCalls;
}

// --- stencil ---------------------------------------------------------------------------------------
// Gathered in order with the batches: the bookkeeping here decides which program the stencil's
// own draws use; replayClip carries the GL side out when the target is drawn.

void GLRenderer::clipBegin(float threshold, bool inverted) {
    // Eight nested clips use up bits 0 to 7. A ninth is recorded as inactive: appendToBatch drops
    // its stencil draws, and its content is shown under the eight outer clips.
    if (_activeClipLayers >= kStencilBits) {
        logOnce("GLRenderer:clip:depth", "GLRenderer: clipping nested deeper than %d levels is not clipped",
                kStencilBits);
        _clipStack.push_back({false, 0, threshold, inverted});
        ++_skippedStencilPasses;
        return;
    }
    ClipLayer layer{true, _activeClipLayers, threshold, inverted};
    _clipStack.push_back(layer);
    ++_activeClipLayers;
    // From here until clipContent, appendToBatch takes draws as part of the stencil shape and
    // tests them against this threshold.
    _stencilPasses.push_back(threshold);
    Op op;
    op.kind = Op::Kind::ClipBegin;
    op.layer = layer.layer;
    op.inverted = inverted;
    _ops.push_back(op);
}

void GLRenderer::clipContent() {
    if (_clipStack.empty()) return;
    ClipLayer& layer = _clipStack.back();
    if (!layer.active) {
        // The dropped stencil ends here, so the draws that follow are kept again unless an outer
        // stencil is being skipped too.
        --_skippedStencilPasses;
        return;
    }
    if (!_stencilPasses.empty()) _stencilPasses.pop_back();
    Op op;
    op.kind = Op::Kind::ClipContent;
    op.layer = layer.layer;
    _ops.push_back(op);
}

void GLRenderer::clipEnd() {
    if (_clipStack.empty()) return;
    ClipLayer layer = _clipStack.back();
    _clipStack.pop_back();
    // An inactive layer took no bit and queued no op, so there is nothing to undo.
    if (!layer.active) return;
    --_activeClipLayers;
    Op op;
    op.kind = Op::Kind::ClipEnd;
    // After the decrement this is the number of layers still on, which replayClip turns into a
    // mask.
    op.layer = _activeClipLayers;
    _ops.push_back(op);
}

void GLRenderer::replayClip(const Op& op) {
    switch (op.kind) {
        case Op::Kind::ClipBegin: {
            GLuint mask = 1u << op.layer;
            glEnable(GL_STENCIL_TEST);
            // Start this layer's bit as "hidden" (inverted: "shown"), then let the stencil's
            // pixels flip it. Only this bit is written.
            glStencilMask(mask);
            glClearStencil(op.inverted ? 0xFF : 0);
            glClear(GL_STENCIL_BUFFER_BIT);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            // GL_NEVER fails every pixel, so the first operation of glStencilOp applies:
            // GL_REPLACE writes the reference and so sets this bit, while GL_ZERO clears it in an
            // inverted clip. For layer 2 the mask is 1 << 2 = 4.
            glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
            glStencilOp(op.inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
            checkGLError("clip stencil pass");
            break;
        }
        case Op::Kind::ClipContent: {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // For layer 2 this is (2 << 2) - 1 = 7, bits 0 to 2.
            GLuint all = (2u << op.layer) - 1u;  // this layer and every outer one must be set
            // Content must not alter the bits it is tested against.
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, static_cast<GLint>(all), all);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        }
        case Op::Kind::ClipEnd:
            if (op.layer == 0) {
                glDisable(GL_STENCIL_TEST);
            } else {
                // With two layers left this is (1 << 2) - 1 = 3, the test the outer content had
                // before the inner clip began.
                GLuint all = (1u << op.layer) - 1u;
                glStencilFunc(GL_EQUAL, static_cast<GLint>(all), all);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            }
            break;
        case Op::Kind::Draw: break;
    }
}

// Takes the innermost target off the stack without carrying out its commands, so executeTarget has
// to come first. Up to 8 emptied targets are kept for reuse.
void GLRenderer::retireTarget() {
    if (_targets.empty()) return;
    std::unique_ptr<Target> t = std::move(_targets.back());
    _targets.pop_back();
    t->reset();
    if (t->texture) t->texture->release();
    // Target's destructor releases a texture that is still set, so the pointer is cleared after
    // the release above.
    t->texture = nullptr;
    if (_spareTargets.size() < 8) _spareTargets.push_back(std::move(t));
}

// --- frames -------------------------------------------------------------------------------------------

void GLRenderer::renderScene(Scene* scene) {
    if (g_generation != _generation) return;  // another renderer took over
    // Render targets left open outside a frame are carried out first.
    while (!_targets.empty() && _targets.back()->texture) {
        logOnce("GLRenderer:target:open", "GLRenderer: a render target was begun and not ended");
        executeTarget(*_targets.back());
        retireTarget();
    }
    if (_targets.empty()) pushTarget(nullptr);
    // The last frame is done with the buffers (a headless frame is finished; a window's driver
    // keeps what a pending draw still reads): this frame writes them from the start.
    _vboUsed = _iboUsed = 0;
    if (_atlas) _atlas->releaseEmptyPages();
    Target& screen = *_targets.back();
    {
        // The frame's target stays on the stack between frames, so its sizes are read again in
        // case the view has changed.
        Size frame = getFrameSize();
        screen.pixelWidth = static_cast<int>(frame.width);
        screen.pixelHeight = static_cast<int>(frame.height);
        Size design = frame;
        if (_view && _view->hasDesignResolution()) design = _view->getDesignResolutionSize();
        screen.designWidth = design.width > 0 ? design.width : 1.f;
        screen.designHeight = design.height > 0 ? design.height : 1.f;
    }
    // Cleared when carried out, once it is known what the frame draws first.
    screen.clearPending = true;
    // The visit queues the frame's commands; they are drawn by executeTarget below, while a render
    // target ended during the visit is drawn at once.
    if (scene) scene->visit(this, AffineTransform::IDENTITY, 0);
    // Render targets begun during the visit and left open are closed here.
    while (_targets.back()->texture) {
        logOnce("GLRenderer:target:open", "GLRenderer: a render target was begun and not ended");
        executeTarget(*_targets.back());
        retireTarget();
    }
    executeTarget(*_targets.back());
    // The count includes render targets drawn since the last frame ended, not just the frame
    // itself.
    _lastFrameDrawCalls = _frameDrawCalls;
    _frameDrawCalls = 0;
    _lastFrameTextureRuns = _frameTextureRuns;
    _frameTextureRuns = 0;
    // Runs after the counters have moved over, so the callback can read the finished frame's
    // numbers.
    if (_afterFrame) _afterFrame();
}

// Called between gathering and submit, when _ops is complete but nothing is drawn. The colour
// clear is left out when the first draw overwrites the whole target anyway.
void GLRenderer::clearFrame(const Target& t) {
    int clears = kClearColor;
    if (_clearEveryBuffer)
        clears = kClearColor | kClearDepth | kClearStencil;
    else if (firstDrawCoversTarget(t))
        clears = 0;
    _lastFrameClears = clears;
    if (clears == 0) return;
    clearBuffers(clears, _clearColor, 1.f, 0);
    checkGLError("glClear (frame)");
}

bool GLRenderer::firstDrawCoversTarget(const Target& t) const {
    // A letterboxed frame has bars outside what the scene draws.
    if (!t.texture && _view && _view->isLetterboxed()) return false;
    // The first step must be a draw (not a clip's stencil) whose first piece is opaque: drawn
    // without blending, or "over" (premultiplied) with full alpha, its pixels do not depend on
    // what was there. What the same batch draws after it blends over it.
    if (_ops.empty() || _ops.front().kind != Op::Kind::Draw) return false;
    const Op& op = _ops.front();
    // An alpha test could discard pixels and leave holes, and fewer than 4 vertices or 6 indices
    // cannot hold the quad looked for.
    if (!op.firstOpaque || op.key.alphaThreshold >= 0.f || op.vertexCount < 4 || op.indexCount < 6) return false;
    // Its first quad (as drawQuads lays it out: tl, bl, tr and tr, bl, br) must be an upright
    // rectangle over the whole target.
    const uint16_t* idx = &_batchIndices[op.indexStart];
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        if (idx[i] != quad[i]) return false;
    const Vertex* v = &_batchVertices[op.vertexStart];
    const Vertex &tl = v[0], &bl = v[1], &tr = v[2], &br = v[3];
    const bool upright = tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y;
    if (!upright || tl.x == tr.x || tl.y == bl.y) return false;
    for (int i = 0; i < 4; ++i)
        if (v[i].color.a != 255) return false;
    // Taking the smaller and larger side accepts a mirrored quad as well.
    const float x0 = std::min(tl.x, tr.x), x1 = std::max(tl.x, tr.x);
    const float y0 = std::min(tl.y, bl.y), y1 = std::max(tl.y, bl.y);
    // In a 960 x 640 design, a rectangle from (-10, 0) to (970, 640) covers the target; one that
    // ends at x = 959 does not.
    return x0 <= 0.f && y0 <= 0.f && x1 >= t.designWidth && y1 >= t.designHeight;
}

// `out` must hold width * height * 4 bytes. Rows arrive bottom first.
bool GLRenderer::readPixels(int x, int y, int width, int height, uint8_t* out) {
    if (!out || width <= 0 || height <= 0 || g_generation != _generation) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    checkGLError("glReadPixels (frame)");
    return true;
}

Image* GLRenderer::captureFrame() {
    Size frame = getFrameSize();
    int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    if (w <= 0 || h <= 0) return nullptr;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    if (!readPixels(0, 0, w, h, px.data())) return nullptr;
    Image* img = Image::create();
    img->initWithRawData(px.data(), w, h, true);
    // GL delivers the bottom row first, so the picture is turned over to start at the top.
    img->flipVertically();
    return img;
}

// `out` must hold 4 bytes for each pixel of the texture. Rows stay bottom first, unlike those of
// captureFrame.
bool GLRenderer::readRenderTarget(Texture2D* target, uint8_t* out) {
    if (!target || !out || g_generation != _generation) return false;
    // Drawing still queued for this target goes in first.
    for (auto& t : _targets)
        if (t->texture == target && t->open.size() == 1 && !t->executing) executeTarget(*t);
    // Made just to pass to bindTarget. Its destructor releases the texture, which the retain below
    // balances.
    Target probe;
    probe.texture = target;
    target->retain();
    probe.pixelWidth = target->getPixelsWide();
    probe.pixelHeight = target->getPixelsHigh();
    bindTarget(probe);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, probe.pixelWidth, probe.pixelHeight, GL_RGBA, GL_UNSIGNED_BYTE, out);
    checkGLError("glReadPixels (render target)");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace engine
