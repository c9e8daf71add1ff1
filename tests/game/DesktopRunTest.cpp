// The desktop program end to end: the built binary headless, without GL, with bad scripts and
// in a real window under Xvfb; and a script run in-process, watching what reaches the game.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "desktop/Desktop.h"
#include "desktop/Options.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Platform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/FontCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "levels/morning/Wakeup.h"
#include "menus/LevelScreen.h"
#include "tests/game/MenuFixture.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

using Outcome = testsupport::ProgramOutcome;
using testsupport::runProgram;

/// Fresh data and asset folders and the common arguments of a run of the binary.
class DesktopBinary : public ::testing::Test {
protected:
    void SetUp() override {
        program = testsupport::gameBinary();
        if (program.empty() || access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "RUDUVUZ_BINARY_DIR/ruduvuz not built";
        engine::FileUtils::createDirectories(dir.path() + "/assets");
    }
    // Pictures loaded by the test are autoreleased, and no frame drains the pool here.
    void TearDown() override { engine::AutoreleasePool::current().clear(); }
    std::vector<std::string> common(std::vector<std::string> more) const {
        std::vector<std::string> a = {"--data", dir.path() + "/data", "--assets", dir.path() + "/assets", "--seed", "7"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    Outcome run(std::vector<std::string> args, const std::map<std::string, std::string>& env = {}) {
        return runProgram(program, common(std::move(args)), dir.path(), env);
    }

    std::string program;
    testsupport::TempDir dir;
};

engine::RefPtr<engine::Image> loadPicture(const std::string& path) {
    engine::RefPtr<engine::Image> img(engine::Image::create());
    EXPECT_TRUE(img->initWithImageFile(path)) << path << ": " << img->getError();
    return img;
}

TEST_F(DesktopBinary, HeadlessRunSavesADesignSizePicture) {
    std::string shot = dir.path() + "/out.png";
    Outcome o = run({"--headless", "--seconds", "3", "--screenshot", shot});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    auto img = loadPicture(shot);
    EXPECT_EQ(img->getWidth(), 768);
    EXPECT_EQ(img->getHeight(), 1024);
    // The log: the host's calls, the run's length.
    EXPECT_NE(o.err.find("I/ruduvuz: host: setTrackerWithTrackingId "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("run ended after 180 frames"), std::string::npos) << o.err;
}

// A window needs a display: without one (or on SDL's drivers that show nothing) the run does not
// go on unseen but ends at once with one line.
TEST_F(DesktopBinary, AWindowWithoutADisplayExitsWithOneLine) {
    const std::map<std::string, std::string> cases[] = {
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}},
        {{"SDL_VIDEODRIVER", "dummy"}},
    };
    for (const auto& env : cases) {
        SCOPED_TRACE(env.rbegin()->second.empty() ? "no display" : env.rbegin()->second);
        // --seconds only keeps a run that wrongly goes on from hanging the test.
        Outcome o = run({"--seconds", "5"}, env);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_NE(o.err.find("E/Platform: cannot open a window: no display ("), std::string::npos) << o.err;
        size_t errors = 0;
        for (size_t at = o.err.find("E/"); at != std::string::npos; at = o.err.find("E/", at + 2)) ++errors;
        EXPECT_EQ(errors, 1u) << o.err;
        EXPECT_EQ(o.err.find("run ended"), std::string::npos) << o.err;
    }
}

// The back key on the main menu is handed to the host, which leaves as a phone's app does.
TEST_F(DesktopBinary, TheBackKeyOnTheMainMenuEndsTheRun) {
    std::string script = dir.path() + "/back.txt";
    writeFile(script, "4 back\n6 quit\n");  // the main menu listens for the key a moment after it shows
    Outcome o = run({"--no-render", "--script", script}, {{"SDL_VIDEODRIVER", "no-such-driver"}});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("I/ruduvuz: host: getInstance\nI/ruduvuz: the back key on the main menu: leaving\n"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("run ended after 240 frames"), std::string::npos) << o.err;
}

// The default log: info and above, each missing asset once at warn, one summary at the end.
TEST_F(DesktopBinary, TheDefaultLogNamesEachMissingAssetOnceAndSumsThemUp) {
    Outcome o = run({"--no-render", "--seconds", "3"}, {{"SDL_VIDEODRIVER", "no-such-driver"}});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err.find("D/"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("V/"), std::string::npos) << o.err;
    const std::string missing = "TextureCache: cannot load picture \"Ms_Bg.png\" (file not found)";
    size_t first = o.err.find(missing);
    EXPECT_NE(first, std::string::npos) << o.err;
    EXPECT_EQ(o.err.find(missing, first + 1), std::string::npos) << "named twice:\n" << o.err;
    EXPECT_NE(o.err.find("I/ruduvuz: host: sendScreen \"darnevoy: MainScreen\""), std::string::npos) << o.err;
    // The summary comes last, after the run's length.
    size_t ended = o.err.find("I/ruduvuz: run ended after 180 frames");
    size_t summary = o.err.find("W/ruduvuz: stand-ins for missing or damaged assets: ");
    ASSERT_NE(ended, std::string::npos) << o.err;
    ASSERT_NE(summary, std::string::npos) << o.err;
    EXPECT_GT(summary, ended);
    EXPECT_NE(o.err.find(" pictures, ", summary), std::string::npos) << o.err;
    // --log-level debug brings the engine's and the game's own lines back.
    Outcome debug = run({"--no-render", "--seconds", "3", "--log-level", "debug"}, {{"SDL_VIDEODRIVER", "no-such-driver"}});
    EXPECT_NE(debug.err.find("D/main: nativeEntryPoint\n"), std::string::npos) << debug.err;
}

// cmake --install puts the program, its desktop entry and icon under the prefix; installed
// assets in <prefix>/share/ruduvuz/assets are found through $XDG_DATA_DIRS.
TEST_F(DesktopBinary, InstallsTheProgramAndAValidDesktopEntryUnderAPrefix) {
    const char* buildDir = std::getenv("RUDUVUZ_BINARY_DIR");
    if (!buildDir || !*buildDir) GTEST_SKIP() << "RUDUVUZ_BINARY_DIR not set";
    testsupport::TempDir prefix;
    Outcome install = runProgram(RUDUVUZ_CMAKE_COMMAND, {"--install", buildDir, "--prefix", prefix.path()}, dir.path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    const std::string program = prefix.file("bin/ruduvuz"), entry = prefix.file("share/applications/ruduvuz.desktop");
    EXPECT_EQ(access(program.c_str(), X_OK), 0) << program;
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix.file("share/icons/hicolor/scalable/apps/ruduvuz.svg")));
    std::string text = testsupport::TempDir::read(entry);
    EXPECT_NE(text.find("\nExec=ruduvuz\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=ruduvuz\n"), std::string::npos) << text;

    std::string validator;
    for (const char* d : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (access((std::string(d) + "/desktop-file-validate").c_str(), X_OK) == 0) validator = std::string(d) + "/desktop-file-validate";
    if (!validator.empty()) {
        Outcome valid = runProgram(validator, {entry}, dir.path());
        EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
        EXPECT_EQ(valid.out + valid.err, "") << "hints or warnings";
    }

    Outcome version = runProgram(program, {"--version"}, dir.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "ruduvuz 0.1.0\n");
    testsupport::Pictures picture;
    prefix.write("share/ruduvuz/assets/Splash.png",
                 testsupport::TempDir::read(picture.write("Splash.png", 8, 8, engine::Color4B(10, 20, 30, 255))));
    Outcome played = runProgram(program, {"--no-render", "--frames", "10", "--data", dir.path() + "/data"}, dir.path(),
                                {{"XDG_DATA_HOME", dir.path() + "/home"}, {"XDG_DATA_DIRS", prefix.file("share")},
                                 {"SDL_VIDEODRIVER", "no-such-driver"}});
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.err.find("\"Splash.png\""), std::string::npos) << played.err;
}

TEST_F(DesktopBinary, NoRenderRunsWithoutAnyGL) {
    // A video driver that does not exist: anything that touches SDL video or GL fails.
    std::map<std::string, std::string> noVideo = {{"SDL_VIDEODRIVER", "no-such-driver"}};
    Outcome o = run({"--no-render", "--frames", "30", "--log-level", "info"}, noVideo);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("run ended after 30 frames"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("D/"), std::string::npos) << "debug lines pass --log-level info:\n" << o.err;
    Outcome gl = run({"--headless", "--frames", "30"}, noVideo);
    EXPECT_EQ(gl.exitCode, 1) << "the broken driver should stop a GL run:\n" << gl.err;
}

TEST_F(DesktopBinary, ScriptedCallbacksReachTheGameInOrder) {
    std::string script = dir.path() + "/script.txt";
    writeFile(script,
              "0.5 callback InternetTrueCallback\n"
              "1.0 callback getMoreAppExtras 4,5\n"
              "1.5 callback ScaleMyView \" 91\"\n");
    Outcome o = run({"--no-render", "--script", script, "--log-level", "verbose"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::vector<std::string> wanted = {"V/script: 0.5000 line 1: callback", "Internet True Callback",
                                       "V/script: 1.0000 line 2: callback", "MoreAppExtras : 4", "MoreAppExtras : 5",
                                       "V/script: 1.5000 line 3: callback", "91 View Scale"};
    size_t at = 0;
    for (const std::string& w : wanted) {
        size_t found = o.err.find(w, at);
        ASSERT_NE(found, std::string::npos) << "'" << w << "' missing or out of order in\n" << o.err;
        at = found + w.size();
    }
    // The script's last step was at 1.5 s: the run stops one frame after it.
    EXPECT_NE(o.err.find("run ended after 91 frames"), std::string::npos) << o.err;
}

TEST_F(DesktopBinary, BadScriptsNameFileAndLineAndStartNothing) {
    struct Case {
        std::string text;
        std::string message;  // after the script's path
    } cases[] = {
        {"1 tap 10 10\n2 wave 1 2\n", ":2: unknown command 'wave'"},
        {"# taps\n1 tap 10 ten\n", ":2: tap: bad number 'ten' for Y"},
        {"1 shot\n", ":1: shot: missing FILE"},
        {"\n1 shot " + dir.path() + "/missing/folder/a.png\n", ":2: shot: no such folder"},
    };
    std::string script = dir.path() + "/bad.txt";
    for (const Case& c : cases) {
        writeFile(script, c.text);
        Outcome o = run({"--no-render", "--script", script});
        EXPECT_EQ(o.exitCode, 2) << c.text;
        EXPECT_NE(o.err.find(script + c.message), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("nativeEntryPoint"), std::string::npos) << "the game started:\n" << o.err;
    }
    Outcome missing = run({"--no-render", "--script", dir.path() + "/none.txt"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find(dir.path() + "/none.txt: cannot read the script: no such file"), std::string::npos)
        << missing.err;
    Outcome badOption = run({"--no-render", "--frames", "many"});
    EXPECT_EQ(badOption.exitCode, 2);
    EXPECT_NE(badOption.err.find("Usage: ruduvuz"), std::string::npos);
}

/// An X server of its own on a free display, for as long as the test runs.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        int rc = posix_spawnp(&_pid, "Xvfb", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            _pid = 0;
            close(fds[0]);
            return;
        }
        // Xvfb writes the display number once it accepts clients (EOF if it gives up).
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) _display = ":" + number;
    }
    ~Xvfb() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            int status;
            waitpid(_pid, &status, 0);
        }
    }
    const std::string& display() const { return _display; }

private:
    pid_t _pid = 0;
    std::string _display;
};

TEST_F(DesktopBinary, WindowUnderXvfbShowsWhatTheHeadlessRunShowsAndQuits) {
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb could be started";
    std::string script = dir.path() + "/quit.txt";
    writeFile(script, "0.5 tap 384 512\n1 quit\n");
    std::string windowShot = dir.path() + "/window.png", headlessShot = dir.path() + "/headless.png";
    // LeakSanitizer's exit scan of a windowed GL process (X and driver threads) now and then
    // crashes in its own tracer after a clean run; leaks are checked by the headless runs.
    Outcome win = run({"--script", script, "--screenshot", windowShot, "--scale", "1"},
                      {{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"},
                       {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:halt_on_error=1"}});
    ASSERT_EQ(win.exitCode, 0) << win.err;
    EXPECT_NE(win.err.find("run ended after 60 frames"), std::string::npos) << win.err;
    Outcome head = run({"--headless", "--script", script, "--screenshot", headlessShot});
    ASSERT_EQ(head.exitCode, 0) << head.err;

    auto a = loadPicture(windowShot), b = loadPicture(headlessShot);
    ASSERT_EQ(a->getWidth(), 768);
    ASSERT_EQ(a->getHeight(), 1024);
    ASSERT_EQ(b->getWidth(), a->getWidth());
    ASSERT_EQ(b->getHeight(), a->getHeight());
    size_t off = 0;
    for (size_t i = 0; i < a->getDataLen(); ++i)
        if (std::abs(int(a->getData()[i]) - int(b->getData()[i])) > 8) ++off;
    EXPECT_LE(off, a->getDataLen() / 1000) << "channels differing by more than 8";
}

// An X server refusing a GL request (here Mesa's indirect GLX, which turns down the context the
// game asks for first) is reported in the log; Xlib's handler must not end the program.
TEST_F(DesktopBinary, XErrorsAreReportedNotFatal) {
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb could be started";
    Outcome o = run({"--frames", "3", "--scale", "0.5"},
                    {{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}, {"LIBGL_ALWAYS_INDIRECT", "1"}});
    EXPECT_EQ(o.err.find("X Error of failed request"), std::string::npos) << o.err;
    if (o.exitCode == 0) {
        EXPECT_NE(o.err.find("run ended after 3 frames"), std::string::npos) << o.err;
    } else {
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_NE(o.err.find("E/Platform: cannot open a window: "), std::string::npos) << o.err;
    }
}

// Without a sound card the game plays silent and says so once at info; the sound library's own
// complaints ("ALSA lib ... cannot find card") stay out of the player's log. On a machine with
// a sound card the "alsa" case simply plays. A window too large for the screen is made smaller
// with a line, and --fullscreen starts full screen.
TEST_F(DesktopBinary, AWindowWithoutASoundCardPlaysSilentWithOneLine) {
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb could be started";
    for (const char* driver : {"no-such-driver", "alsa"}) {
        SCOPED_TRACE(driver);
        Outcome o = run({"--frames", "3", "--scale", "8", "--fullscreen"},
                        {{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", driver}});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.err.find("ALSA lib"), std::string::npos) << o.err;
        size_t sound = o.err.find("sound device");
        if (std::string(driver) != "alsa" || sound != std::string::npos) {
            EXPECT_NE(o.err.find("I/AudioEngine: no sound device ("), std::string::npos) << o.err;
            EXPECT_EQ(o.err.find("sound device", sound + 1), std::string::npos) << "said twice:\n" << o.err;
        }
        EXPECT_NE(o.err.find("I/Platform: a window of scale 8 does not fit the screen's 1280 x 1024; 768 x 1024 instead"),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find("I/SDLGLView: full screen on"), std::string::npos) << o.err;
    }
}

// --- in-process: what reaches the game, and when -----------------------------------------------

class DesktopScriptRun : public ::testing::Test {
protected:
    void TearDown() override {
        resetGameGlobals();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(engine::FileUtils::defaultSearchPaths());
        engine::FileUtils::getInstance()->setWritablePath("");
    }
    /// A --no-render run of the script with this test's data and (empty) asset folders.
    desktop::Options scriptOptions(const std::string& script) {
        engine::FileUtils::createDirectories(dir.path() + "/assets");
        desktop::ParseResult parsed = desktop::parseOptions(
            {"--no-render", "--script", script, "--data", dir.path() + "/data", "--assets", dir.path() + "/assets"});
        EXPECT_EQ(parsed.action, desktop::ParseResult::Action::Run) << parsed.output;
        return parsed.options;
    }
    testsupport::LogCapture logs;
    testsupport::TempDir dir;
};

TEST_F(DesktopScriptRun, EveryCommandReachesTheGameAtItsTime) {
    std::string script = dir.path() + "/play.txt";
    writeFile(script,
              "0.5 tap 100 200\n"
              "1 drag 10 10 40 70 0.05\n"
              "1.5 back\n"
              "2 background\n"
              "2.5 foreground\n"
              "3 callback getMorePath /tmp/more.png\n"
              "3.5 down 4 300 300\n"
              "3.5 up 4 300 300\n");
    desktop::DesktopRun run(scriptOptions(script), false);
    ASSERT_EQ(run.start(), 0) << logs.dump();

    std::vector<std::string> seen;
    auto note = [&](const std::string& what) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.4f %s", run.clock(), what.c_str());
        seen.push_back(buf);
    };
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    auto touchNote = [&](const char* what) {
        return [&, what](const std::vector<engine::Touch*>& ts, engine::Event*) {
            for (auto* t : ts) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s %d %.0f,%.0f", what, t->getID(), t->getLocation().x,
                              t->getLocation().y);
                note(buf);
            }
        };
    };
    touches->onTouchesBegan = touchNote("began");
    touches->onTouchesMoved = touchNote("moved");
    touches->onTouchesEnded = touchNote("ended");
    d->addEventListenerWithFixedPriority(touches, -1);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](engine::EventKeyboard::KeyCode k, engine::Event*) {
        if (k == engine::EventKeyboard::KeyCode::KEY_BACK) note("back");
    };
    d->addEventListenerWithFixedPriority(keys, -2);
    // The life cycle and the callback show in the game's state at the start of a frame.
    bool paused = false;
    std::string morePath;
    run.setFrameObserver([&]() {
        auto* director = engine::Director::getInstance();
        if (director->isPaused() != paused) {
            paused = director->isPaused();
            note(paused ? "paused, effects volume " + std::to_string(int(engine::AudioEngine::getInstance()->getEffectsVolume()))
                        : "resumed");
        }
        if (MoreAppPath != morePath) {
            morePath = MoreAppPath;
            note("MoreAppPath " + morePath);
        }
    });
    EXPECT_EQ(run.runToEnd(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "0.5000 began 0 100,200", "0.5000 ended 0 100,200",
                        "1.0000 began 0 10,10", "1.0167 moved 0 20,30", "1.0333 moved 0 30,50",
                        "1.0500 moved 0 40,70", "1.0500 ended 0 40,70",
                        "1.5000 back",
                        "2.0000 paused, effects volume 0",  // the game paused at once
                        "2.5000 resumed",
                        "3.0167 MoreAppPath /tmp/more.png", // the host's thread posted; the frame at 3 applied it
                        "3.5000 began 4 300,300", "3.5000 ended 4 300,300"}));
}

}  // namespace

namespace {

/// Runs the test in another working directory and comes back.
class InFolder {
public:
    explicit InFolder(const std::string& dir) : _back(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InFolder() { std::filesystem::current_path(_back); }

private:
    std::filesystem::path _back;
};

std::string particlePlist() {
    std::string keys;
    const std::pair<const char*, const char*> values[] = {
        {"maxParticles", "<integer>10</integer>"}, {"duration", "<real>-1</real>"},
        {"emitterType", "<integer>0</integer>"},   {"particleLifespan", "<real>0.5</real>"},
        {"angle", "<real>90</real>"},               {"speed", "<real>10</real>"},
        {"startParticleSize", "<real>8</real>"},    {"finishParticleSize", "<real>-1</real>"},
        {"startColorRed", "<real>1</real>"},        {"startColorGreen", "<real>1</real>"},
        {"startColorBlue", "<real>1</real>"},       {"startColorAlpha", "<real>1</real>"},
        {"blendFuncSource", "<integer>770</integer>"}, {"blendFuncDestination", "<integer>1</integer>"},
        {"textureFileName", "<string>spark.png</string>"},
    };
    for (auto& [k, v] : values) keys += std::string("<key>") + k + "</key>" + v;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + keys + "</dict></plist>\n";
}

}  // namespace

// An asset folder named relative to the working directory ("assets1", "./assets1") serves every
// kind of file the game loads by name, as the same folder named absolutely does.
TEST_F(DesktopScriptRun, RelativeAssetFoldersServeEveryKindOfFile) {
    testsupport::FixtureAssets assets;
    assets.writePicture("pic.png", 12, 10);
    assets.writePicture("spark.png", 4, 4);
    assets.writeText("tone.wav", "RIFF");
    assets.writeSkeleton("fig", {{"Idle", 1.f}});
    assets.writeText("fx/sparks.plist", particlePlist());
    const std::string systemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const bool haveFont = std::filesystem::is_regular_file(systemFont);
    if (haveFont) assets.writeText("fonts/face.ttf", testsupport::TempDir::read(systemFont));
    const std::filesystem::path folder(assets.dir());
    InFolder here(folder.parent_path().string());
    const std::string name = folder.filename().string();

    for (const std::string& form : {name, "./" + name, name + "/"}) {
        SCOPED_TRACE(form);
        desktop::ParseResult parsed =
            desktop::parseOptions({"--no-render", "--frames", "2", "--data", name + "-data", "--assets", form});
        ASSERT_EQ(parsed.action, desktop::ParseResult::Action::Run) << parsed.output;
        desktop::DesktopRun run(parsed.options, false);
        ASSERT_EQ(run.start(), 0) << logs.dump();

        engine::Texture2D* pic = engine::TextureCache::getInstance()->addImage("pic.png");
        ASSERT_NE(pic, nullptr);
        EXPECT_FALSE(pic->isPlaceholder()) << logs.dump();
        EXPECT_EQ(pic->getPath(), assets.path("pic.png"));
        EXPECT_EQ(engine::AudioEngine::resolvePath("tone.wav"), assets.path("tone.wav"));
        engine::SkeletonNode* fig = engine::SkeletonNode::createWithFile("fig.json", "fig.atlas");
        EXPECT_FALSE(fig->isPlaceholder()) << logs.dump();
        engine::ParticleSystem* sparks = engine::ParticleSystem::create("fx/sparks.plist");
        ASSERT_NE(sparks, nullptr);
        EXPECT_EQ(sparks->getDefinitionName(), assets.path("fx/sparks.plist")) << logs.dump();
        if (haveFont) {
            EXPECT_EQ(engine::FontCache::getInstance()->resolveFile("fonts/face.ttf"), assets.path("fonts/face.ttf"));
        }
        for (auto kind : {engine::StandIn::Skeleton, engine::StandIn::ParticleFile, engine::StandIn::Sound})
            EXPECT_EQ(engine::standInCount(kind), 0u) << logs.dump();
        EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), folder.parent_path().string() + "/" + name + "-data/");
        EXPECT_EQ(run.runToEnd(), 0);
        engine::AutoreleasePool::current().clear();
    }
}

// The example of the README: from the main menu through the level selection into level 1.
TEST_F(DesktopScriptRun, TheExampleScriptReachesTheLevelSelectionAndLevelOne) {
    const std::string script = std::string(RUDUVUZ_SOURCE_DIR) + "/examples/demo.txt";
    ASSERT_TRUE(std::filesystem::is_regular_file(script)) << script;
    desktop::DesktopRun run(scriptOptions(script), false);
    ASSERT_EQ(run.start(), 0) << logs.dump();
    double levelSelection = -1, levelOne = -1;
    run.setFrameObserver([&] {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->isTransition()) return;
        if (levelSelection < 0 && testsupport::findNode<LevelScreen>(scene)) levelSelection = run.clock();
        if (levelOne < 0 && testsupport::findNode<Wakeup>(scene)) levelOne = run.clock();
    });
    EXPECT_EQ(run.runToEnd(), 0);
    EXPECT_GT(levelSelection, 0) << "the level selection never showed";
    EXPECT_GT(levelOne, levelSelection) << "level 1 never showed after it";
}
