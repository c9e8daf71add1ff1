/*
 * Replaces Xlib's error handler with one that records or logs, so the program survives an X error.
 * catchXErrors() installs it, a HeldXErrors object switches it from logging to recording, and
 * takeXError() collects the first recorded text. The mutex guards that text and the hold count;
 * without Xlib's header everything here does nothing.
 */
#include "engine/platform/XErrors.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define RUDUVUZ_HAVE_XLIB 1
#endif

namespace engine {

#ifdef RUDUVUZ_HAVE_XLIB
namespace {

// Xlib is the one SDL loaded; it is looked up, never loaded here.
using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using GetErrorText = int (*)(Display*, int, char*, int);
using Sync = int (*)(Display*, Bool);

std::mutex g_mutex;
std::string g_first;
// Counts the living HeldXErrors objects, so holds can be nested.
int g_held = 0;
GetErrorText g_getErrorText = nullptr;
Sync g_sync = nullptr;

int recordError(Display* display, XErrorEvent* e) {
    char text[256] = "";
    if (g_getErrorText) g_getErrorText(display, e->error_code, text, sizeof text);
    char line[400];
    std::snprintf(line, sizeof line, "X error %s (error code %d) on request %d.%d", text[0] ? text : "?",
                  int(e->error_code), int(e->request_code), int(e->minor_code));
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_held > 0) {
            // Later errors are dropped while one is waiting, as they often only follow from the
            // first.
            if (g_first.empty()) g_first = line;
            return 0;
        }
    }
    platformLog(LogPriority::Warn, "X11", "%s", line);
    return 0;
}

Display* displayOf(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the call and fails without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace

void catchXErrors() {
    static bool installed = false;
    // Set only after success, so a call made before SDL's video has started does no harm and a
    // later one can still install the handler.
    if (installed) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    g_getErrorText = reinterpret_cast<GetErrorText>(dlsym(xlib, "XGetErrorText"));
    g_sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
    if (!set) return;
    set(&recordError);
    installed = true;
}

HeldXErrors::HeldXErrors() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only the outermost hold clears old text; an inner one keeps what was already recorded.
    if (g_held++ == 0) g_first.clear();
}

HeldXErrors::~HeldXErrors() {
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_held;
}

std::string takeXError(SDL_Window* window) {
    // The sync must come before the lock: it can run recordError() on this thread, which takes the
    // same non-recursive mutex. Call this while the hold lives, or errors arriving here are logged
    // instead of returned.
    if (Display* d = displayOf(window); d && g_sync) g_sync(d, False);
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string first;
    first.swap(g_first);
    return first;
}

#else

void catchXErrors() {}
HeldXErrors::HeldXErrors() = default;
HeldXErrors::~HeldXErrors() = default;
std::string takeXError(SDL_Window*) { return {}; }

#endif

}  // namespace engine
