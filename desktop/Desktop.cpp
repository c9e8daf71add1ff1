/*
 * Carries one run of the game from the command line to the exit code. runDesktop() parses the
 * arguments, start() checks the script and data folder, sets up the host and platform and launches
 * the game, and runToEnd() then alternates due script steps, end checks and single frames. The
 * platform's clock and frame count decide both when script steps play and when the run is over.
 * shutdown() undoes whatever start() had got done; it is reached from runToEnd(), from a failed
 * launch and from the destructor, and the platform is gone after it.
 */
#include "desktop/Desktop.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/GameApplication.h"
#include "app/NativeEntryPoint.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopLog.h"
#include "desktop/QuitSignals.h"
#include "desktop/ScriptCallbacks.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/host/Host.h"
#include "engine/platform/Platform.h"
#include "kit/SpriteWithHue.h"

namespace desktop {
namespace {

constexpr const char* kTag = "ruduvuz";
constexpr double kDesignWidth = 768, kDesignHeight = 1024;
// Allowance for rounding when frame times are compared with script times and limits: a step set
// for 0.5 still plays at a clock of 0.4999999999, not one frame late.
constexpr double kTimeSlack = 1e-9;

const char* stepName(ScriptStep::Kind k) {
    switch (k) {
        case ScriptStep::Kind::Down: return "down";
        case ScriptStep::Kind::Move: return "move";
        case ScriptStep::Kind::Up: return "up";
        case ScriptStep::Kind::Back: return "back";
        case ScriptStep::Kind::Background: return "background";
        case ScriptStep::Kind::Foreground: return "foreground";
        case ScriptStep::Kind::Shot: return "shot";
        case ScriptStep::Kind::Callback: return "callback";
        case ScriptStep::Kind::Quit: return "quit";
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // here when a new kind is added.
    return "?";
}

engine::PlatformView platformView(ViewMode m) {
    switch (m) {
        case ViewMode::Window: return engine::PlatformView::Window;
        case ViewMode::Offscreen: return engine::PlatformView::Offscreen;
        case ViewMode::NoRender: return engine::PlatformView::Headless;
    }
    return engine::PlatformView::Headless;
}

/// "3 pictures", "1 skeleton", "0 particle files".
std::string counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string standInSummary() {
    using engine::StandIn;
    using engine::standInCount;
    size_t pictures = standInCount(StandIn::Picture), skeletons = standInCount(StandIn::Skeleton),
           particles = standInCount(StandIn::ParticleFile), sounds = standInCount(StandIn::Sound),
           fonts = standInCount(StandIn::Font);
    // With 3 pictures and 1 sound replaced, the text below ends in "3 pictures, 0 skeletons, 0
    // particle files, 1 sound"; fonts are named only when there are some.
    if (pictures + skeletons + particles + sounds + fonts == 0) return "every asset was found";
    std::string s = "stand-ins for missing or damaged assets: " + counted(pictures, "picture", "pictures") + ", " +
                    counted(skeletons, "skeleton", "skeletons") + ", " +
                    counted(particles, "particle file", "particle files") + ", " + counted(sounds, "sound", "sounds");
    if (fonts) s += ", " + counted(fonts, "font", "fonts");
    return s;
}

// Adds the counts up again because the summary text does not give the total, which picks the
// priority. A kind added here has to be added to standInSummary() too, or the line could warn
// while saying that every asset was found.
void DesktopRun::logStandInSummary() {
    size_t total = 0;
    for (auto kind : {engine::StandIn::Picture, engine::StandIn::Skeleton, engine::StandIn::ParticleFile,
                      engine::StandIn::Sound, engine::StandIn::Font})
        total += engine::standInCount(kind);
    engine::platformLog(total ? engine::LogPriority::Warn : engine::LogPriority::Info, kTag, "%s",
                        standInSummary().c_str());
}

DesktopRun::DesktopRun(Options options, bool installLog) : _options(std::move(options)), _installLog(installLog) {}

DesktopRun::~DesktopRun() { shutdown(); }

// Reads 0 before start() has made the platform and again after shutdown().
double DesktopRun::clock() const { return _platform ? _platform->clock() : 0.0; }

namespace {

// The C library moves its threshold for serving a large block from the system (rather than
// from the heap) with the blocks freed so far; depending on what was freed before, the GL
// driver's large blocks of each frame then came from the system and went back to it every
// frame (with its page faults and copies: 3 ms frames took 12 to 16 ms). A fixed threshold, the
// most the library would move it to, keeps such blocks in the heap whatever came before. The
// heap gives memory back only beyond twice the address space HeapWarmer has it take ahead.
void keepLargeBlocksInTheHeap() {
#if defined(__GLIBC__)
    // The static makes this happen once per process, however many runs are started in it.
    static const bool done = [] {
        // Setting a threshold by hand also turns off the C library's own adjusting of it.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * HeapWarmer::kReserve));
        return true;
    }();
    (void)done;
#endif
}

}  // namespace

// Each early return leaves the undoing to shutdown(): the destructor calls it after a 2, the
// failed launch calls it directly. The order matters: the log goes in before anything writes to
// it, and the files, seed and host are ready before the game's own code runs.
int DesktopRun::start() {
    keepLargeBlocksInTheHeap();
    _heapWarmer.start();
    if (_installLog) {
        _previousLog = installDesktopLog(_options.logLevel);
        _logInstalled = true;
    } else {
        engine::setLogLevel(_options.logLevel);
    }

    // Everything that can be wrong with the input is found before anything starts.
    if (!_options.scriptFile.empty()) {
        ScriptError err;
        _script = loadScript(_options.scriptFile, &err);
        if (!_script) {
            std::fprintf(stderr, "%s\n", err.describe().c_str());
            return 2;
        }
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Each run counts its own stand-ins and warns once more about each missing asset.
    engine::forgetLoggedOnce();
    if (!_options.dataDir.empty()) {
        if (!engine::FileUtils::createDirectories(_options.dataDir)) {
            std::fprintf(stderr, "ruduvuz: --data: cannot make the folder %s\n", _options.dataDir.c_str());
            return 2;
        }
        files->setWritablePath(_options.dataDir);
    }
    // --assets first, then the usual places (beside the program, the XDG data folders).
    std::vector<std::string> search = _options.assetDirs;
    for (const std::string& dir : engine::FileUtils::defaultSearchPaths()) search.push_back(dir);
    files->setSearchPaths(search);

    // The clock's count is cut to its low 32 bits. The seed is logged either way, so a run started
    // without --seed can be repeated with the number from its log.
    uint32_t seed = _options.seed
                        ? *_options.seed
                        : static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    engine::randomSeed(seed);
    engine::platformLog(engine::LogPriority::Info, kTag, "seed %u", seed);

    _host = std::make_shared<DesktopHost>();
    // The handler is set before _platform exists, hence the test. It only asks for the quit;
    // runToEnd() sees the request at its next pass, so the platform is not torn down inside a call
    // from the game.
    _host->setLeaveHandler([this] {
        if (_platform) _platform->requestQuit();
    });
    engine::setHost(_host);

    engine::PlatformConfig config;
    config.view = platformView(_options.mode);
    config.designSize = engine::Size(kDesignWidth, kDesignHeight);
    config.windowScale = _options.scale;
    config.fixedStep = _script.has_value();
    config.fullscreen = _options.fullscreen;
    config.paceHeadlessFrames = _options.paceHeadless;
    config.warmUpRenderer = true;
    config.warmUpAddition = &SpriteWithHue::addWarmUp;
    _platform = std::make_unique<engine::Platform>(config);
    // Needs the platform for its frame step, and works over *_script, which therefore has to stay
    // in place as long as _steps is used.
    if (_script) _steps.emplace(*_script, _platform->frameStep());

    // As the phone does: the native entry point first, then the platform's start-up.
    nativeEntryPoint();
    // Set before the launch is tried, so that a failed launch also releases the game application
    // in shutdown().
    _started = true;
    if (!_platform->start(keptGameApplication(), GameApplication::kViewTitle)) {
        // The platform said why, in one line.
        shutdown();
        return 1;
    }
    return 0;
}

// Plays, in script order, every step due by now, so several can fall before the same frame.
// Returns false at a quit step, leaving the steps after it unplayed.
bool DesktopRun::runDueSteps(double now) {
    engine::Platform& p = *_platform;
    ScriptStep s;
    while (_steps && _steps->peek() && _steps->peek()->time <= now + kTimeSlack) {
        _steps->next(s);
        // runToEnd() compares this with the frame count to let one more frame run after the last
        // step.
        _lastStepFrame = p.frames();
        engine::platformLog(engine::LogPriority::Verbose, "script", "%.4f line %d: %s", now, s.line, stepName(s.kind));
        switch (s.kind) {
            case ScriptStep::Kind::Down: p.touchBegan(s.finger, s.point); break;
            case ScriptStep::Kind::Move: p.touchMoved(s.finger, s.point); break;
            case ScriptStep::Kind::Up: p.touchEnded(s.finger, s.point); break;
            case ScriptStep::Kind::Back: p.backKey(); break;
            case ScriptStep::Kind::Background: p.enterBackground(); break;
            case ScriptStep::Kind::Foreground: p.enterForeground(); break;
            case ScriptStep::Kind::Shot:
                // A skipped shot only warns and leaves the exit code alone, so the same script can
                // be used without rendering.
                if (_options.mode == ViewMode::NoRender) {
                    engine::platformLog(engine::LogPriority::Warn, kTag, "%s:%d: shot skipped: --no-render draws nothing",
                                        _script->fileName.c_str(), s.line);
                } else if (!p.saveScreenshot(s.file)) {
                    // The run goes on after a failed picture; runToEnd() turns the flag into exit
                    // code 1.
                    _failed = true;
                }
                break;
            case ScriptStep::Kind::Callback: deliverNativeCallback(s.callback, s.args); break;
            case ScriptStep::Kind::Quit: return false;
        }
    }
    return true;
}

int DesktopRun::runToEnd() {
    if (!_platform) return 1;
    engine::Platform& p = *_platform;
    const bool limited = _options.seconds || _options.frames;
    // Script steps come before the end checks, so steps due at the very end time still play. With
    // --frames 0 the steps due at time 0 are played and no frame is run.
    while (true) {
        double now = p.clock();
        if (!runDueSteps(now)) break;
        if (p.quitRequested()) break;
        if (int sig = quitSignal()) {
            engine::platformLog(engine::LogPriority::Info, kTag, "signal %d: ending the run", sig);
            break;
        }
        if (_options.frames && p.frames() >= *_options.frames) break;
        if (_options.seconds && now >= *_options.seconds - kTimeSlack) break;
        // With --seconds or --frames the script's end does not stop the run. Otherwise, if the
        // last step played at frame count 10, the test fails at 10, one frame runs, and the loop
        // ends at 11.
        if (!limited && _options.headless()) {
            if (_script ? (!_steps->peek() && p.frames() > _lastStepFrame)
                        : now >= kDefaultHeadlessSeconds - kTimeSlack)
                break;
        }
        if (_observer) _observer();
        p.stepFrame();
    }
    int code = _failed ? 1 : 0;
    // The picture, the frame count and the clock are all taken before shutdown(), which destroys
    // the platform that p refers to.
    if (!_options.screenshotFile.empty() && !p.saveScreenshot(_options.screenshotFile)) code = 1;
    engine::platformLog(engine::LogPriority::Info, kTag, "run ended after %llu frames, %.3f s",
                        static_cast<unsigned long long>(p.frames()), p.clock());
    logStandInSummary();
    shutdown();
    return code;
}

// Can be called repeatedly and after a partial start: each part is tested and then cleared, so the
// destructor's call after runToEnd() finds nothing left to do. The platform goes before the game
// application and the host, and the previous log sink comes back last, so messages from the
// teardown still reach this run's log.
void DesktopRun::shutdown() {
    _heapWarmer.stop();
    if (_platform) _platform->shutdown();
    _platform.reset();
    if (_started) {
        releaseGameApplication();
        _started = false;
    }
    if (_host) {
        engine::setHost(nullptr);
        _host.reset();
    }
    if (_logInstalled) {
        engine::setLogSink(std::move(_previousLog));
        _logInstalled = false;
    }
}

int runDesktop(const std::vector<std::string>& args) {
    ParseResult parsed = parseOptions(args);
    switch (parsed.action) {
        case ParseResult::Action::Exit:
            std::fputs(parsed.output.c_str(), stdout);
            return parsed.exitCode;
        case ParseResult::Action::Fail:
            std::fputs(parsed.output.c_str(), stderr);
            return parsed.exitCode;
        case ParseResult::Action::Run:
            break;
    }
    // Done before start-up; runToEnd() polls quitSignal() between frames and ends the run in the
    // normal way, with its picture and summary.
    installQuitSignals();
    DesktopRun run(parsed.options);
    // Returning here destroys run, which cleans up what start() had begun.
    if (int code = run.start(); code != 0) return code;
    return run.runToEnd();
}

int runDesktop(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runDesktop(args);
}

}  // namespace desktop
