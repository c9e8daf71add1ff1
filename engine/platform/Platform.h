#pragma once
// The desktop platform shell: what the phone's host application does for the engine, on SDL2.
//
// Start-up goes as on a phone: the application gives its GL context attributes, the platform
// makes the view (a window, an offscreen GL surface, or a window-less view without GL) and
// the renderer and hands them to the director, then reports that launching has finished.
// Each frame is one Director::mainLoop: in a window on the real clock (or on fixed steps when
// asked), offscreen and without GL always on fixed steps of the frame step. The window keeps
// the design's aspect when resized (the design area is letterboxed) and its input and life
// cycle reach the game through SdlInput. Input in design units can also be fed in directly
// (scripts, tests). Shutting down ends the director, then the sound, then SDL.
#include "engine/render/DriverWarmUp.h"
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Types.h"
#include "engine/platform/Application.h"
#include "engine/platform/SdlInput.h"

namespace engine {

class GLView;

enum class PlatformView {
    Window,     ///< a resizable desktop window with GL
    Offscreen,  ///< GL on a hidden offscreen surface of the design size
    Headless,   ///< no window and no GL: nothing is drawn
};

struct PlatformConfig {
    PlatformView view = PlatformView::Window;
    Size designSize{768, 1024};
    /// Window size = design size x scale; none: fit the screen.
    std::optional<float> windowScale;
    double frameStep = 1.0 / 60.0;
    /// Window runs only: fixed steps instead of the real clock (the other views always step).
    bool fixedStep = false;
    /// Window runs only: a frame lasts at least one frame step (no busy loop without vsync).
    bool paceFrames = true;
    /// Headless runs too: each frame lasts at least one frame step of the real clock, as on a
    /// display (the game still steps by the fixed step), so the picture threads have the time
    /// between frames a player's screen gives them.
    bool paceHeadlessFrames = false;
    /// Window runs only: open the sound device (headless runs stay silent).
    bool openAudio = true;
    /// Window runs only: start full screen (F11 and Alt+Enter toggle it).
    bool fullscreen = false;
    /// Draw what the scenes draw with once at start-up, so the GL driver compiles its shader
    /// variants then rather than in the first scenes' frames (engine/render/DriverWarmUp.h),
    /// and load fontconfig's font list then too.
    bool warmUpRenderer = false;
    /// The game's own part of that warm-up (nodes drawn with programs of its own).
    WarmUpAddition warmUpAddition;
};

class Platform {
public:
    explicit Platform(const PlatformConfig& config);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// Start-up as a phone host does it (see above); the view gets the title. False, with one
    /// error line in the log (the reason, also in startError()), when the view cannot be made
    /// or the application does not launch. A window needs a display: SDL's offscreen and dummy
    /// video drivers are refused (the Offscreen view is for runs without one).
    bool start(Application* app, const std::string& title);
    /// Makes the view of the configured kind and gives it to the director (start() calls it
    /// when the director has no view). nullptr, with a log line, when it cannot be made.
    GLView* makeView(const std::string& title);

    /// Why start() failed ("" when it did not).
    const std::string& startError() const { return _error; }

    /// One frame.
    void stepFrame();
    /// Seconds of frames run so far (also while the director is paused).
    double clock() const { return _clock; }
    uint64_t frames() const { return _frames; }
    bool isFixedStep() const;
    double frameStep() const { return _config.frameStep; }
    const PlatformConfig& config() const { return _config; }

    /// The window was closed or a quit was asked for.
    bool quitRequested() const;
    void requestQuit() { _quit = true; }

    // --- input in design units, delivered at once (between frames) ----------------------------
    void touchBegan(int id, const Vec2& p);
    void touchMoved(int id, const Vec2& p);
    void touchEnded(int id, const Vec2& p);
    /// The back key: pressed and released.
    void backKey();
    /// The application leaves the screen (fingers down are cancelled) / comes back.
    void enterBackground();
    void enterForeground();

    /// Draws the running scene into a picture of the design size and saves it as PNG (an
    /// absolute path, or relative to the working directory). False, with a log line, without
    /// GL or when the file cannot be written.
    bool saveScreenshot(const std::string& path);

    SdlInput& input() { return _input; }
    GLView* view() const;

    /// Ends the director (scenes, renderer, view), the sound engine and SDL, in that order.
    /// Safe to call more than once.
    void shutdown();

private:
    GLView* fail(const std::string& why);
    GLView* makeWindow(const std::string& title);

    PlatformConfig _config;
    std::string _error;
    SdlInput _input;
    bool _sdlStarted = false;
    bool _audioOpened = false;
    bool _started = false;
    bool _quit = false;
    double _clock = 0;
    uint64_t _frames = 0;
    bool _hasLastFrame = false;
    std::chrono::steady_clock::time_point _lastFrame;
};

}  // namespace engine
