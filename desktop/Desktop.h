#pragma once
// The desktop program: starts the game as a phone host would, shows it in a window (or runs
// it headless), feeds it the mouse, fingers, keys and a script, and ends it cleanly.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/HeapWarmer.h"
#include "desktop/Options.h"
#include "desktop/Script.h"
#include "engine/base/Log.h"

namespace engine {
class Platform;
}

namespace desktop {

class DesktopHost;

/// The whole program for its arguments (without the program name); returns the exit code:
/// 0 after a run, 1 when the run could not start or finish (no window, no GL, a picture that
/// could not be saved), 2 for a bad option or a bad script.
int runDesktop(const std::vector<std::string>& args);
int runDesktop(int argc, char** argv);

/// The line that ends a run's log: how many pictures, skeletons, particle files and sounds (and
/// fonts, when any) were replaced by stand-ins, or "every asset was found".
std::string standInSummary();

/// One run of the game (what runDesktop does once the options are read).
///
/// The clock: a window runs on real time, except with a script, when it steps by 1/60 s as
/// headless runs always do, so a script gives the same frames everywhere. Script steps due at
/// a time run before the first frame that starts at or after it; a picture taken at T shows
/// the game as it stands after the frames before T. The run ends at --seconds or --frames,
/// at `quit`, when the window is closed, when the main menu hands the back key to the host,
/// or, headless with none of these, one frame after the script's last step (after 10 s
/// without a script). Its log ends with the count of stand-ins for missing assets.
class DesktopRun {
public:
    /// Headless runs with nothing else to end them stop after this much game time.
    static constexpr double kDefaultHeadlessSeconds = 10.0;

    /// installLog: route the logs to standard error (tests keep their own log capture).
    explicit DesktopRun(Options options, bool installLog = true);
    ~DesktopRun();

    /// Reads the script, sets up files, seed, host and sound, and starts the game. 0 when it
    /// runs; 2 for a bad script or data folder (nothing started); 1 when start-up failed.
    int start();
    /// Runs to the end, saves the --screenshot picture and shuts down. The exit code.
    int runToEnd();

    /// Called before every frame, after the script steps due then (tests look at the game).
    void setFrameObserver(std::function<void()> fn) { _observer = std::move(fn); }

    engine::Platform* platform() const { return _platform.get(); }
    DesktopHost* host() const { return _host.get(); }
    /// Game time of the run (also while the game is in the background).
    double clock() const;

private:
    bool runDueSteps(double now);
    void logStandInSummary();
    void shutdown();

    Options _options;
    bool _installLog;
    bool _logInstalled = false;
    engine::LogSink _previousLog;
    std::optional<Script> _script;
    std::optional<ScriptStepper> _steps;  ///< over *_script
    bool _quit = false;
    bool _failed = false;
    uint64_t _lastStepFrame = 0;
    std::unique_ptr<engine::Platform> _platform;
    std::shared_ptr<DesktopHost> _host;
    bool _started = false;
    std::function<void()> _observer;
    HeapWarmer _heapWarmer;
};

}  // namespace desktop
