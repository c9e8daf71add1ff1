/*
 * Turns the command line into Options, or into a text to print with an exit code. parseOptions()
 * walks the arguments once: plain switches are handled in the loop, while options with a value go
 * through a table of setters that check the value and store it, or hand back an error text. The
 * first error ends the parse. Rules that involve two options are applied after the loop, so the
 * order of the arguments does not matter to them.
 */
#include "desktop/Options.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

#include "desktop/TextParse.h"

#ifndef RUDUVUZ_VERSION
// Used when the build does not define a version.
#define RUDUVUZ_VERSION "0.0.0"
#endif

namespace desktop {
namespace fs = std::filesystem;

namespace {

// The --scale error text spells this limit out as 8, so the two have to change together.
constexpr float kMaxScale = 8.0f;

std::string lower(const std::string& s) {
    std::string out = s;
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isDirectory(const std::string& path) {
    // With the error code the call does not throw; a path that cannot be examined counts as no
    // folder.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool endsWithPng(const std::string& path) {
    // The case of the ending does not matter, so "END.PNG" passes. A file named just ".png" has no
    // extension and is refused.
    std::string ext = lower(fs::path(path).extension().string());
    return ext == ".png";
}

/// The folder a file would be written into.
fs::path folderOf(const std::string& file) {
    // Made absolute first because a bare "end.png" has an empty parent path; this way its folder
    // is the current one.
    fs::path p = fs::absolute(fs::path(file));
    return p.parent_path();
}

}  // namespace

std::string versionText() { return std::string("ruduvuz ") + RUDUVUZ_VERSION; }

std::string usageText(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "Plays the game in a window, or headless for tests and demos.\n"
           "\n"
           "Options:\n"
           "  --assets DIR        look pictures, sounds and other assets up in DIR\n"
           "                      (repeatable: searched in the order given)\n"
           "  --data DIR          keep the settings and saved pictures in DIR\n"
           "                      (default $XDG_DATA_HOME/ruduvuz, else ~/.local/share/ruduvuz)\n"
           "  --headless          no window: draw with GL offscreen, fixed step of 1/60 s\n"
           "  --no-render         no window and no GL at all (game logic only), fixed step\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --frames N          stop after N frames\n"
           "  --script FILE       play the timed commands in FILE (see the README)\n"
           "  --screenshot FILE   save a 768 x 1024 PNG picture of the game when the run ends\n"
           "  --seed N            seed the random source (default: from the clock)\n"
           "  --scale F           window of 768 x 1024 times F (default: fit the screen;\n"
           "                      never larger than the screen)\n"
           "  --fullscreen        start the window full screen (F11 or Alt+Enter toggles)\n"
           "  --log-level LEVEL   verbose, debug, info, warn or error (default info)\n"
           "  --version           print the version and exit\n"
           "  --help              print this help and exit\n";
}

std::optional<engine::LogPriority> parseLogLevel(const std::string& text) {
    static const std::map<std::string, engine::LogPriority> names = {
        {"verbose", engine::LogPriority::Verbose}, {"v", engine::LogPriority::Verbose},
        {"debug", engine::LogPriority::Debug},     {"d", engine::LogPriority::Debug},
        {"info", engine::LogPriority::Info},       {"i", engine::LogPriority::Info},
        {"warn", engine::LogPriority::Warn},       {"warning", engine::LogPriority::Warn},
        {"w", engine::LogPriority::Warn},          {"error", engine::LogPriority::Error},
        {"e", engine::LogPriority::Error},
    };
    // The keys are all lower case, so "WARN" finds "warn".
    auto it = names.find(lower(text));
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// The setters and fail() work on r by reference, so options stored before an error remain in the
// result; callers have to look at the action first.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&r](const std::string& message) {
        r.action = ParseResult::Action::Fail;
        r.exitCode = 2;
        r.output = "ruduvuz: " + message + "\n\n" + usageText();
        return r;
    };

    // Options that take a value, with what they do with it (an error text, or empty).
    using Setter = std::function<std::string(const std::string&)>;
    // An option added here needs nothing more in the loop below, which finds it by name and
    // accepts both "--name value" and "--name=value".
    const std::map<std::string, Setter> valued = {
        {"--assets",
         [&](const std::string& v) -> std::string {
             if (!isDirectory(v)) return "--assets: no such folder: " + v;
             o.assetDirs.push_back(v);
             return {};
         }},
        {"--data",
         [&](const std::string& v) -> std::string {
             std::error_code ec;
             if (v.empty()) return "--data: the folder name is empty";
             // A path that does not exist yet is accepted; DesktopRun::start() creates the folder.
             if (fs::exists(v, ec) && !fs::is_directory(v, ec)) return "--data: not a folder: " + v;
             o.dataDir = v;
             return {};
         }},
        {"--seconds",
         [&](const std::string& v) -> std::string {
             auto n = parseNumber(v);
             if (!n || *n < 0) return "--seconds: not a number of seconds (0 or more): " + v;
             o.seconds = *n;
             return {};
         }},
        {"--frames",
         [&](const std::string& v) -> std::string {
             auto n = parseInteger(v);
             // The sign is tested before the cast, which would turn -1 into a huge frame count.
             if (!n || *n < 0) return "--frames: not a number of frames (0 or more): " + v;
             o.frames = static_cast<uint64_t>(*n);
             return {};
         }},
        {"--script",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--script: the file name is empty";
             // Only the name is checked here. The file is read in DesktopRun::start(), which
             // reports a bad script with the same exit code 2.
             o.scriptFile = v;
             return {};
         }},
        {"--screenshot",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--screenshot: the file name is empty";
             if (!endsWithPng(v)) return "--screenshot: the picture must be a .png file: " + v;
             // Checked now so that a mistyped folder is found before the run and not when the
             // picture is saved at its end.
             if (!isDirectory(folderOf(v).string())) return "--screenshot: no such folder for " + v;
             o.screenshotFile = v;
             return {};
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             auto n = parseInteger(v);
             // The range is tested on the wider integer, because the cast below would quietly wrap
             // 4294967296 to 0.
             if (!n || *n < 0 || *n > int64_t(UINT32_MAX)) return "--seed: not a seed (0 to 4294967295): " + v;
             o.seed = static_cast<uint32_t>(*n);
             return {};
         }},
        {"--scale",
         [&](const std::string& v) -> std::string {
             auto n = parseNumber(v);
             if (!n || *n <= 0 || *n > kMaxScale) return "--scale: not a scale above 0 and up to 8: " + v;
             o.scale = static_cast<float>(*n);
             return {};
         }},
        {"--log-level",
         [&](const std::string& v) -> std::string {
             auto l = parseLogLevel(v);
             if (!l) return "--log-level: not a level (verbose, debug, info, warn, error): " + v;
             o.logLevel = *l;
             return {};
         }},
    };

    // Kept apart until the loop is done, so that --no-render wins over --headless in either order.
    bool noRender = false, headless = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes effect at once: arguments after it are not looked at, but an error before it has
        // already ended the parse.
        if (arg == "--help" || arg == "-h") {
            r.action = ParseResult::Action::Exit;
            r.exitCode = 0;
            r.output = usageText();
            return r;
        }
        if (arg == "--version") {
            r.action = ParseResult::Action::Exit;
            r.exitCode = 0;
            r.output = versionText() + "\n";
            return r;
        }
        if (arg == "--headless") {
            headless = true;
            continue;
        }
        if (arg == "--no-render") {
            noRender = true;
            continue;
        }
        if (arg == "--fullscreen") {
            o.fullscreen = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        // Splits at the first "=" only, so "--data=a=b" gives the value "a=b". Arguments without
        // the two leading dashes are left whole.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        auto it = valued.find(name);
        if (it == valued.end()) {
            // The bare forms were handled above, so these names get here only with a value
            // attached, as in "--headless=1".
            if (name == "--headless" || name == "--no-render" || name == "--fullscreen" || name == "--help" ||
                name == "--version")
                return fail(name + " takes no value");
            return fail(arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg);
        }
        // The next argument is taken whatever it looks like: "--data --headless" names a folder
        // "--headless". An inline value may be empty, as in "--seed=", and then the setter judges
        // it instead of the next argument being used.
        if (!inlineValue) {
            if (i + 1 >= args.size()) return fail(name + " needs a value");
            value = args[++i];
        }
        if (std::string err = it->second(value); !err.empty()) return fail(err);
    }

    if (noRender) {
        o.mode = ViewMode::NoRender;
    } else if (headless) {
        o.mode = ViewMode::Offscreen;
    }
    // Can only be judged once all arguments are read, since either option may come first. Shots
    // inside a script are not refused here; the run skips them with a warning.
    if (o.mode == ViewMode::NoRender && !o.screenshotFile.empty())
        return fail("--screenshot needs a picture, which --no-render does not draw");
    return r;
}

}  // namespace desktop
