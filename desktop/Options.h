#pragma once
// The command line of the desktop program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace desktop {

/// How the program shows the game.
enum class ViewMode {
    Window,     ///< a desktop window (the default)
    Offscreen,  ///< --headless: GL on an offscreen surface, fixed step
    NoRender,   ///< --no-render: no GL at all, fixed step
};

struct Options {
    std::vector<std::string> assetDirs;  ///< --assets, in the order given
    std::string dataDir;                 ///< --data; empty: the default writable folder
    ViewMode mode = ViewMode::Window;
    std::optional<double> seconds;       ///< --seconds: stop after this much game time
    std::optional<uint64_t> frames;      ///< --frames: stop after this many frames
    std::string scriptFile;              ///< --script
    std::string screenshotFile;          ///< --screenshot: taken after the last frame
    std::optional<uint32_t> seed;        ///< --seed; none: from the clock
    std::optional<float> scale;          ///< --scale: window size = design size x scale
    engine::LogPriority logLevel = engine::LogPriority::Info;
    bool fullscreen = false;             ///< --fullscreen: the window starts full screen
    bool paceHeadless = false;           ///< a headless frame waits out its 1/60 s as on a display

    bool headless() const { return mode != ViewMode::Window; }
};

/// What parsing the command line came to.
struct ParseResult {
    enum class Action {
        Run,      ///< start the game with `options`
        Exit,     ///< print `output` to standard output and exit with `exitCode` (--help, --version)
        Fail,     ///< print `output` (the error and the usage) to standard error, exit 2
    };
    Action action = Action::Run;
    Options options;
    std::string output;
    int exitCode = 0;
};

/// The option summary that --help prints.
std::string usageText(const std::string& program = "ruduvuz");
/// "ruduvuz 0.1.0".
std::string versionText();

/// Reads the arguments after the program name. Options take their value as the next argument
/// or after '=' ("--seconds 3", "--seconds=3"). Checks numbers and ranges and that the folders
/// named exist (or can be made, for --data) and that the screenshot's folder exists.
ParseResult parseOptions(const std::vector<std::string>& args);

/// "verbose", "debug", "info", "warn", "error" (or their first letters), any case.
std::optional<engine::LogPriority> parseLogLevel(const std::string& text);

}  // namespace desktop
