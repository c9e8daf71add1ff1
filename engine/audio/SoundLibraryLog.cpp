/*
 * Finds ALSA's handler setter at run time, so nothing here links against that library, and points
 * it at a function that passes each message to the platform log. Call it before SDL opens the
 * audio device.
 */
#include "engine/audio/SoundLibraryLog.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

// The handler type of snd_lib_error_set_handler.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);

void toLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    // err may be a negative errno: -2 and 2 print the same text, and 0 adds none.
    platformLog(LogPriority::Verbose, "ALSA", "%s:%d:(%s) %s%s%s", file ? file : "?", line, function ? function : "?",
                text, err ? ": " : "", err ? std::strerror(err < 0 ? -err : err) : "");
}

bool needed() {
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0);
}

}  // namespace

void quietSoundLibrary() {
    static bool done = false;
    if (done || !needed()) return;
    // Set before loading, so a missing library is not tried again; a skipped driver leaves it
    // unset.
    done = true;
    // Stays loaded for the rest of the process: the library keeps the handler.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&toLog);
}

}  // namespace engine
