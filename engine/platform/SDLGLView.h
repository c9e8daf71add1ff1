#pragma once
// A view with a real GL ES 3.0 context through SDL2: a desktop window, or a hidden surface of
// SDL's offscreen video driver (EGL; Mesa's llvmpipe on machines without a GPU). Both go
// through the same code; only the video driver and the window flags differ. The context has
// 8-bit RGBA, a 24-bit depth buffer and an 8-bit stencil buffer.
#include <functional>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class SDLGLView : public GLView {
public:
    /// The bits per channel and multisampling of the contexts made from now on (the
    /// application's choice; by default 8-bit RGBA, depth 24, stencil 8, no multisampling).
    static void setContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getContextAttrs();

    /// A window of the given size in pixels. nullptr (and a log line) when SDL or GL fails.
    static SDLGLView* createWithWindow(const std::string& name, const Size& frameSize, bool resizable = false);
    /// A hidden offscreen surface of the given size (headless runs and pixel tests).
    static SDLGLView* createOffscreen(const Size& frameSize, const std::string& name = "offscreen");

    bool isOpenGLReady() const override { return _context != nullptr; }
    void swapBuffers() override;
    /// Pumps SDL's events: each goes to the event handler; a quit request marks the view.
    void pollEvents() override;
    void end() override;
    void setViewName(const std::string& n) override;

    /// Why the last view could not be made ("" when the last one was made).
    static const std::string& lastError();

    /// A window full screen (on the desktop's resolution) or back in its window. F11 and
    /// Alt+Enter toggle it while events are pumped.
    void setFullscreen(bool on);
    bool isFullscreen() const { return _fullscreen; }

    bool isOffscreen() const { return _offscreen; }
    /// The user asked to close the window (or end() was called).
    bool windowShouldClose() const { return _shouldClose; }
    void makeCurrent();
    void setSwapInterval(int interval);
    /// Receives every SDL event that pollEvents() takes from the queue.
    void setEventHandler(std::function<void(const SDL_Event&)> handler) { _handler = std::move(handler); }
    SDL_Window* getWindow() const { return _window; }

    ~SDLGLView() override;

private:
    SDLGLView() = default;
    bool init(const std::string& name, const Size& frameSize, bool offscreen, bool resizable);
    bool fail(const std::string& why);
    void refreshFrameSize();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
    bool _fullscreen = false;
    bool _shouldClose = false;
    bool _videoInitialised = false;
    std::function<void(const SDL_Event&)> _handler;
};

}  // namespace engine
