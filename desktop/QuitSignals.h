#pragma once
// SIGINT and SIGTERM for the desktop program: the first asks the run to end cleanly (it stops
// before its next frame, saves its --screenshot and shuts down as after any run); a second one
// ends the process at once, whatever the main thread is doing, killed by that signal.
namespace desktop {

/// Installs the handlers (and keeps SDL from installing its own). Safe to call again.
void installQuitSignals();
/// A first SIGINT or SIGTERM has arrived; 0 when none has, else the signal's number.
int quitSignal();

}  // namespace desktop
