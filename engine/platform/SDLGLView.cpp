#include "engine/platform/SDLGLView.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/base/Log.h"

namespace engine {
namespace {
GLContextAttrs g_contextAttrs;
}  // namespace

void SDLGLView::setContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }
GLContextAttrs SDLGLView::getContextAttrs() { return g_contextAttrs; }
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer: keep every library loaded so far (the GL driver among them)
// mapped until the process ends. The driver keeps some allocations for the life of the process;
// if its library were unloaded before the leak check, those would show as leaks of an unknown
// module instead of memory still held by a loaded library.
void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void pinLoadedLibraries() {}
#endif

}  // namespace

SDLGLView* SDLGLView::createWithWindow(const std::string& name, const Size& frameSize, bool resizable) {
    auto* v = new SDLGLView();
    if (!v->init(name, frameSize, false, resizable)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

SDLGLView* SDLGLView::createOffscreen(const Size& frameSize, const std::string& name) {
    auto* v = new SDLGLView();
    if (!v->init(name, frameSize, true, false)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool SDLGLView::init(const std::string& name, const Size& frameSize, bool offscreen, bool resizable) {
    _name = name;
    _offscreen = offscreen;
    int w = static_cast<int>(frameSize.width), h = static_cast<int>(frameSize.height);
    if (w <= 0 || h <= 0) {
        log("SDLGLView: bad frame size %d x %d", w, h);
        return false;
    }
    if (offscreen && SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("SDLGLView: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    _videoInitialised = true;

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    const GLContextAttrs& a = g_contextAttrs;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount > 0 ? a.multisamplingCount : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    _window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!_window) {
        log("SDLGLView: cannot create the %s: %s", offscreen ? "offscreen surface" : "window", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        log("SDLGLView: cannot create a GL ES 3.0 context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    pinLoadedLibraries();
    setSwapInterval(offscreen ? 0 : 1);
    refreshFrameSize();
    return true;
}

void SDLGLView::refreshFrameSize() {
    if (!_window) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    if (dw > 0 && dh > 0) _frameSize = Size(float(dw), float(dh));
}

void SDLGLView::setViewName(const std::string& n) {
    GLView::setViewName(n);
    if (_window) SDL_SetWindowTitle(_window, n.c_str());
}

void SDLGLView::makeCurrent() {
    if (_window && _context) SDL_GL_MakeCurrent(_window, _context);
}

void SDLGLView::setSwapInterval(int interval) {
    if (_context) SDL_GL_SetSwapInterval(interval);
}

void SDLGLView::swapBuffers() {
    if (!_window || !_context) return;
    SDL_GL_SwapWindow(_window);
    // An offscreen surface shows nothing, so nothing would ever make the driver carry out the
    // queued frames: finish each one, or a long headless run keeps growing.
    if (_offscreen) glFinish();
}

void SDLGLView::pollEvents() {
    if (!_videoInitialised) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) _shouldClose = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshFrameSize();
        if (_handler) _handler(e);
    }
}

void SDLGLView::end() { _shouldClose = true; }

SDLGLView::~SDLGLView() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    // SDL video (and with it the EGL display and the GL driver) stays up for the rest of the
    // process: shutting it down and starting it again for every view costs time and leaves
    // the driver's allocations behind in an unloaded library.
}

}  // namespace engine
