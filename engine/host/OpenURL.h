#pragma once
// Opening a web address with the system's opener (xdg-open on the desktop). The address is
// handed to the opener as one argument of a new process (posix_spawnp); no shell ever sees it,
// so blanks, quotes, ';' or "$(...)" in it are just characters of the address.
//
// Refused with a log line, without starting anything: an address that does not begin with a
// scheme ("https:", "mailto:", ...) — this also keeps an address from passing for an option of
// the opener — and one holding a NUL byte.
#include <functional>
#include <string>

namespace engine {

/// Starts the opener for the address; false (with a log line) when the address is refused or
/// the opener could not be started. Does not wait for the opener unless told to (see below);
/// the finished opener is reaped in the background.
bool openURL(const std::string& url);

/// The opener program, looked up on PATH unless it holds a '/'. Empty restores "xdg-open".
void setURLOpener(const std::string& program);
std::string getURLOpener();
/// When on, openURL waits for the opener to finish (tests).
void setURLOpenerWaits(bool wait);

/// Replaces the process start entirely (game tests record the addresses); an empty function
/// restores it. The handler gets addresses that passed the checks above.
using URLHandler = std::function<bool(const std::string& url)>;
void setURLHandler(URLHandler handler);

/// True for an address the opener may be given (scheme first, no NUL byte).
bool isOpenableURL(const std::string& url);

}  // namespace engine
