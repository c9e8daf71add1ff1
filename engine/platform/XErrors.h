#pragma once
// X errors on the desktop: Xlib's own handler prints the error and ends the process (a GL context
// the X server refuses ends in "BadValue ... X_GLXCreateContext" before the program can say
// anything). While a window is made, errors are recorded instead, logged and reported.
#include <string>

struct SDL_Window;

namespace engine {

/// Installs the recording handler (once per process) when SDL talks to an X server; nothing
/// otherwise.
void catchXErrors();

/// While an object of this kind lives, X errors are recorded for takeXError instead of being
/// logged as they come (outside, each is logged at warn and the program goes on).
struct HeldXErrors {
    HeldXErrors();
    ~HeldXErrors();
    HeldXErrors(const HeldXErrors&) = delete;
    HeldXErrors& operator=(const HeldXErrors&) = delete;
};

/// Waits until the X server has answered everything sent for the window (when it has one on X)
/// and returns the first X error recorded (while held) since the last call, or "".
std::string takeXError(SDL_Window* window = nullptr);

}  // namespace engine
