/*
 * Holds the process-wide application pointer and context attributes, and passes the platform's
 * lifecycle calls on to the game's hooks only when the state changes. The context is prepared
 * first, then launching finishes, and background and foreground calls alternate after that.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
Application* g_application = nullptr;
GLContextAttrs g_contextAttrs;
}  // namespace

Application* Application::getInstance() { return g_application; }

Application::Application() {
    if (g_application) logOnce("Application:second", "Application: a second application object was made; it takes over");
    g_application = this;
}

Application::~Application() {
    // When a newer application has taken over, destroying the older one must leave the newer one
    // registered.
    if (g_application == this) g_application = nullptr;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }
GLContextAttrs Application::getGLContextAttrs() { return g_contextAttrs; }

GLContextAttrs Application::prepareGLContext() {
    if (!_contextPrepared) {
        _contextPrepared = true;
        initGLContextAttrs();
    }
    return g_contextAttrs;
}

bool Application::finishLaunching() {
    if (_launched) return _launchResult;
    prepareGLContext();
    // Set before the hook, so a nested call made while launching returns false instead of
    // launching twice.
    _launched = true;
    _launchResult = applicationDidFinishLaunching();
    return _launchResult;
}

void Application::enterBackground() {
    if (!_launched || _inBackground) return;
    _inBackground = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    applicationWillEnterForeground();
}

}  // namespace engine
