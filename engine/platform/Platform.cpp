/*
 * Connects the application, the director, the view, input and audio, and drives the frames.
 * Starting prepares the context attributes, makes a view and, where GL is ready, a renderer, then
 * lets the application launch. Each frame step works out a time step and hands it to the
 * director's main loop, while SDL events reach the input object through the handler set on the
 * view. Shutting down releases the director's objects before SDL itself. Most methods go through
 * the shared director, so they act on whatever view and dispatcher it holds at that moment.
 */
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/SDLGLView.h"
#include "engine/render/DriverWarmUp.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/FontCache.h"
#include "engine/scene/RenderTexture.h"

namespace engine {
namespace {
/// The smallest window: a quarter of the design size.
constexpr float kMinimumWindowScale = 0.25f;

bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

Platform::Platform(const PlatformConfig& config) : _config(config), _input(config.designSize) {
    // Written as a negated comparison so that NaN is replaced too, along with zero and negative
    // steps.
    if (!(_config.frameStep > 0)) _config.frameStep = 1.0 / 60.0;
}

Platform::~Platform() { shutdown(); }

// Headless and offscreen runs are fixed step whatever the configuration says; only a window can
// follow real time.
bool Platform::isFixedStep() const { return _config.view != PlatformView::Window || _config.fixedStep; }

GLView* Platform::view() const { return Director::getInstance()->getOpenGLView(); }

GLView* Platform::makeView(const std::string& title) {
    Director* director = Director::getInstance();
    const Size& design = _config.designSize;
    GLView* view = nullptr;
    switch (_config.view) {
        case PlatformView::Headless:
            view = GLView::createHeadless(design, title);
            break;
        case PlatformView::Offscreen: {
            // Marked before the view is attempted, so shutdown() still quits SDL when creation
            // fails halfway.
            _sdlStarted = true;
            SDLGLView* v = SDLGLView::createOffscreen(design, title);
            if (v) v->setEventHandler([this](const SDL_Event& e) { _input.handle(e); });
            view = v;
            break;
        }
        case PlatformView::Window:
            _sdlStarted = true;
            view = makeWindow(title);
            if (!view) return nullptr;  // said why
            break;
    }
    // A failed window has already returned with its own message, so a null view here comes from
    // the offscreen case.
    if (!view) return fail("cannot make the offscreen view: " + SDLGLView::lastError());
    director->setOpenGLView(view);
    // A headless view reports no GL and therefore gets no renderer, which saveScreenshot() later
    // checks for.
    if (view->isOpenGLReady()) {
        GLRenderer* renderer = GLRenderer::create(view);
        if (!renderer) return fail("cannot make the GL renderer");
        director->setRenderer(renderer);
    }
    return view;
}

// Records and logs the reason, then returns null so that view-making code can fail in a single
// return statement.
GLView* Platform::fail(const std::string& why) {
    _error = why;
    platformLog(LogPriority::Error, "Platform", "%s", why.c_str());
    return nullptr;
}

GLView* Platform::makeWindow(const std::string& title) {
    const Size& design = _config.designSize;
    // Fingers are fingers and the mouse is the mouse: SDL makes up neither from the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // No display named and no driver asked for: nothing to show a window on (and the display
    // libraries SDL would try print their own complaints first).
    if (!hasEnv("SDL_VIDEODRIVER") && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY"))
        return fail("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot open a window: no display (") + SDL_GetError() + ")");
    // Without a display SDL falls back to drivers that show nothing: a window run must not
    // go on unseen (and, without a limit, for ever).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        // The message is built before video is shut down because the driver name belongs to SDL.
        std::string why = std::string("cannot open a window: no display (SDL video driver \"") +
                          (driver ? driver : "none") + "\")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    Size usable;
    SDL_Rect r;
    // If the query fails, `usable` keeps no area, and windowSizeFor() applies the configured scale
    // uncapped, or 1 when there is none.
    if (SDL_GetDisplayUsableBounds(0, &r) == 0) usable = Size(float(r.w), float(r.h));
    bool clamped = false;
    Size size = windowSizeFor(design, usable, _config.windowScale, &clamped);
    // `clamped` is set only when a scale was given, so reading the optional here is valid.
    if (clamped)
        platformLog(LogPriority::Info, "Platform", "a window of scale %g does not fit the screen's %.0f x %.0f; %.0f x %.0f instead",
                    double(*_config.windowScale), double(usable.width), double(usable.height), double(size.width),
                    double(size.height));
    SDLGLView* v = SDLGLView::createWithWindow(title, size, true);
    // SDL counts the users of a subsystem, so this gives back only the reference taken above. If
    // the view could not be made, nothing here keeps video open.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the view holds video open while it lives
    if (!v) return fail("cannot open a window: " + SDLGLView::lastError());
    v->setLetterboxed(true);
    // Small enough for any screen, large enough to tap on.
    const Size least = windowSizeFor(design, Size(), kMinimumWindowScale);
    // A 960 x 640 design gives a minimum of 240 x 160. The empty usable size passed above means no
    // screen limit applies.
    SDL_SetWindowMinimumSize(v->getWindow(), int(least.width), int(least.height));
    if (_config.fullscreen) v->setFullscreen(true);
    // The window manager or fullscreen may have changed the requested size, so input mapping takes
    // the size the window really has.
    int w = 0, h = 0;
    SDL_GetWindowSize(v->getWindow(), &w, &h);
    if (w > 0 && h > 0) _input.setWindowSize(Size(float(w), float(h)));
    // The handler captures this object by pointer, so the view must not deliver events after the
    // Platform is gone.
    v->setEventHandler([this](const SDL_Event& e) { _input.handle(e); });
    return v;
}

bool Platform::start(Application* app, const std::string& title) {
    if (_started) return true;
    if (!app) {
        fail("no application to start");
        return false;
    }
    // The order matters from here: attributes must be set before makeView() creates the context,
    // and view and timing must be ready before the application builds its scene.
    Director* director = Director::getInstance();
    // The attributes are the application's to choose; the view makes its context with them.
    SDLGLView::setContextAttrs(app->prepareGLContext());
    // Turns sound names into full paths when the audio engine asks. A name that is not found is
    // counted, warned about once per name and handed back unchanged.
    AudioEngine::setFileResolver([](const std::string& file) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        if (!path.empty()) return path;
        countStandIn(StandIn::Sound, file);
        logWarnOnce("sound:" + file, "AudioEngine: cannot find sound \"%s\" in the asset search path; playing silence",
                    file.c_str());
        return file;
    });
    // A view the director already holds is kept, and in that case no renderer is made here.
    if (!director->getOpenGLView() && !makeView(title)) return false;
    if (_config.view == PlatformView::Window && _config.openAudio) _audioOpened = SdlAudioEngine::install();
    director->setFixedStep(isFixedStep());
    director->setAnimationInterval(_config.frameStep);
    AutoreleasePool::current().clear();
    // Set before launching, so shutdown() does its teardown even when the application refuses to
    // launch. For a headless run without audio this is the only flag that gets it past its early
    // return.
    _started = true;
    if (!app->finishLaunching()) {
        fail("the application did not finish launching");
        return false;
    }
    if (_config.warmUpRenderer) {
        FontCache::warmUp();
        warmUpDriver(director->getRenderer(), _config.warmUpAddition);
        AutoreleasePool::current().clear();
    }
    return true;
}

void Platform::stepFrame() {
    Director* director = Director::getInstance();
    auto now = std::chrono::steady_clock::now();
    // Windowed and windowless runs have separate pacing switches, so tests can run as fast as the
    // machine allows.
    const bool paced = _config.view == PlatformView::Window ? _config.paceFrames : _config.paceHeadlessFrames;
    if (paced && _hasLastFrame) {
        double spent = std::chrono::duration<double>(now - _lastFrame).count();
        if (spent < _config.frameStep) {
            // The wait is cut to whole milliseconds: with a step of 16.67 ms and 10 ms spent, it
            // asks for 6 ms. The clock is then read again so that the measured step includes the
            // sleep.
            SDL_Delay(static_cast<Uint32>((_config.frameStep - spent) * 1000.0));
            now = std::chrono::steady_clock::now();
        }
    }
    double dt = _config.frameStep;
    // The first frame has no predecessor and uses the configured step. Later real-time steps are
    // capped, so a two-second stall advances the game by 0.25 s only.
    if (!isFixedStep() && _hasLastFrame)
        dt = std::clamp(std::chrono::duration<double>(now - _lastFrame).count(), 0.0, 0.25);
    _lastFrame = now;
    _hasLastFrame = true;
    director->mainLoop(static_cast<float>(dt));
    // Fixed-step time is multiplied out from the frame count, not summed, so rounding errors do
    // not build up: 600 frames of 1/60 s give 10 s. The count is raised afterwards, hence the + 1.
    _clock = isFixedStep() ? static_cast<double>(_frames + 1) * _config.frameStep : _clock + dt;
    ++_frames;
}

bool Platform::quitRequested() const {
    if (_quit || _input.quitRequested()) return true;
    Director* director = Director::getInstance();
    if (director->isEnded()) return true;
    // Only an SDL view has a window that can be closed; for other views the cast gives null and
    // the answer is false.
    if (auto* v = dynamic_cast<SDLGLView*>(director->getOpenGLView())) return v->windowShouldClose();
    return false;
}

void Platform::touchBegan(int id, const Vec2& p) {
    if (auto* d = Director::getInstance()->getEventDispatcher()) d->touchesBegan({{id, p}});
}
void Platform::touchMoved(int id, const Vec2& p) {
    if (auto* d = Director::getInstance()->getEventDispatcher()) d->touchesMoved({{id, p}});
}
void Platform::touchEnded(int id, const Vec2& p) {
    if (auto* d = Director::getInstance()->getEventDispatcher()) d->touchesEnded({{id, p}});
}

void Platform::backKey() {
    if (auto* d = Director::getInstance()->getEventDispatcher()) {
        // Press and release are sent in the same call, so listeners see a complete keystroke and
        // the key is not left held.
        d->keyPressed(EventKeyboard::KeyCode::KEY_BACK);
        d->keyReleased(EventKeyboard::KeyCode::KEY_BACK);
    }
}

void Platform::enterBackground() {
    // Touches are cancelled first, so no finger is still down when the game's background hook
    // runs; their release events might not arrive while the app is away.
    if (auto* d = Director::getInstance()->getEventDispatcher()) d->cancelAllTouches();
    if (Application* app = Application::getInstance()) app->enterBackground();
}

void Platform::enterForeground() {
    if (Application* app = Application::getInstance()) app->enterForeground();
}

bool Platform::saveScreenshot(const std::string& path) {
    Director* director = Director::getInstance();
    if (!director->getRenderer()) {
        platformLog(LogPriority::Warn, "Platform", "no picture %s: nothing is drawn without GL", path.c_str());
        return false;
    }
    // The error code form reports failure without throwing; the path is then used as given.
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(path, ec).string();
    if (ec) absolute = path;
    // Capturing draws with GL, which acts on the context current on this thread, so the view's
    // context is selected first.
    if (auto* v = dynamic_cast<SDLGLView*>(director->getOpenGLView())) v->makeCurrent();
    RenderTexture* picture = RenderTexture::captureScene(director->getRunningScene());
    if (!picture || !picture->saveToFile(absolute, false)) {
        platformLog(LogPriority::Error, "Platform", "cannot save the picture %s", absolute.c_str());
        return false;
    }
    platformLog(LogPriority::Info, "Platform", "picture saved: %s", absolute.c_str());
    return true;
}

void Platform::shutdown() {
    // Makes a repeated call do nothing, as when the destructor follows an explicit shutdown.
    if (!_started && !_sdlStarted && !_audioOpened) return;
    // Scenes, textures held by them, the renderer and the view (with its GL context) go first.
    Director::reset();
    // Objects whose last reference is in the pool are destroyed here, while SDL is still running
    // for their cleanup.
    AutoreleasePool::current().clear();
    AudioEngine::end();
    AudioEngine::setFileResolver(nullptr);
    // A headless run without audio did not start SDL through this object, so it leaves SDL alone.
    if (_sdlStarted || _audioOpened) SDL_Quit();
    _started = _sdlStarted = _audioOpened = false;
}

}  // namespace engine
