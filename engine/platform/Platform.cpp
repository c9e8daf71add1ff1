#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

#include <algorithm>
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
#include "engine/render/GLRenderer.h"
#include "engine/scene/RenderTexture.h"

namespace engine {

Platform::Platform(const PlatformConfig& config) : _config(config), _input(config.designSize) {
    if (!(_config.frameStep > 0)) _config.frameStep = 1.0 / 60.0;
}

Platform::~Platform() { shutdown(); }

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
            _sdlStarted = true;
            SDLGLView* v = SDLGLView::createOffscreen(design, title);
            if (v) v->setEventHandler([this](const SDL_Event& e) { _input.handle(e); });
            view = v;
            break;
        }
        case PlatformView::Window: {
            _sdlStarted = true;
            // Fingers are fingers and the mouse is the mouse: SDL makes up neither from the other.
            SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
            SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
            Size usable;
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                SDL_Rect r;
                if (SDL_GetDisplayUsableBounds(0, &r) == 0) usable = Size(float(r.w), float(r.h));
            }
            Size size = windowSizeFor(design, usable, _config.windowScale);
            SDLGLView* v = SDLGLView::createWithWindow(title, size, true);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the view holds video open while it lives
            if (v) {
                v->setLetterboxed(true);
                int w = 0, h = 0;
                SDL_GetWindowSize(v->getWindow(), &w, &h);
                if (w > 0 && h > 0) _input.setWindowSize(Size(float(w), float(h)));
                v->setEventHandler([this](const SDL_Event& e) { _input.handle(e); });
            }
            view = v;
            break;
        }
    }
    if (!view) {
        platformLog(LogPriority::Error, "Platform", "cannot make the %s view",
                    _config.view == PlatformView::Window ? "window" : "offscreen");
        return nullptr;
    }
    director->setOpenGLView(view);
    if (view->isOpenGLReady()) {
        GLRenderer* renderer = GLRenderer::create(view);
        if (!renderer) {
            platformLog(LogPriority::Error, "Platform", "cannot make the GL renderer");
            return nullptr;
        }
        director->setRenderer(renderer);
    }
    return view;
}

bool Platform::start(Application* app, const std::string& title) {
    if (_started) return true;
    if (!app) {
        platformLog(LogPriority::Error, "Platform", "no application to start");
        return false;
    }
    Director* director = Director::getInstance();
    // The attributes are the application's to choose; the view makes its context with them.
    SDLGLView::setContextAttrs(app->prepareGLContext());
    if (_config.view == PlatformView::Window && _config.openAudio) _audioOpened = SdlAudioEngine::install();
    AudioEngine::setFileResolver([](const std::string& file) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        return path.empty() ? file : path;
    });
    if (!director->getOpenGLView() && !makeView(title)) return false;
    director->setFixedStep(isFixedStep());
    director->setAnimationInterval(_config.frameStep);
    AutoreleasePool::current().clear();
    _started = true;
    if (!app->finishLaunching()) {
        platformLog(LogPriority::Error, "Platform", "the application did not finish launching");
        return false;
    }
    return true;
}

void Platform::stepFrame() {
    Director* director = Director::getInstance();
    auto now = std::chrono::steady_clock::now();
    if (_config.view == PlatformView::Window && _config.paceFrames && _hasLastFrame) {
        double spent = std::chrono::duration<double>(now - _lastFrame).count();
        if (spent < _config.frameStep) {
            SDL_Delay(static_cast<Uint32>((_config.frameStep - spent) * 1000.0));
            now = std::chrono::steady_clock::now();
        }
    }
    double dt = _config.frameStep;
    if (!isFixedStep() && _hasLastFrame)
        dt = std::clamp(std::chrono::duration<double>(now - _lastFrame).count(), 0.0, 0.25);
    _lastFrame = now;
    _hasLastFrame = true;
    director->mainLoop(static_cast<float>(dt));
    _clock = isFixedStep() ? static_cast<double>(_frames + 1) * _config.frameStep : _clock + dt;
    ++_frames;
}

bool Platform::quitRequested() const {
    if (_quit || _input.quitRequested()) return true;
    Director* director = Director::getInstance();
    if (director->isEnded()) return true;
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
        d->keyPressed(EventKeyboard::KeyCode::KEY_BACK);
        d->keyReleased(EventKeyboard::KeyCode::KEY_BACK);
    }
}

void Platform::enterBackground() {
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
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(path, ec).string();
    if (ec) absolute = path;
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
    if (!_started && !_sdlStarted && !_audioOpened) return;
    // Scenes, textures held by them, the renderer and the view (with its GL context) go first.
    Director::reset();
    AutoreleasePool::current().clear();
    AudioEngine::end();
    AudioEngine::setFileResolver(nullptr);
    if (_sdlStarted || _audioOpened) SDL_Quit();
    _started = _sdlStarted = _audioOpened = false;
}

}  // namespace engine
