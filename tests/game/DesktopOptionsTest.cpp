// The desktop program's command line, scripts, log lines and host, without running the game.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "desktop/Desktop.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopLog.h"
#include "desktop/Options.h"
#include "desktop/Script.h"
#include "desktop/ScriptCallbacks.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

using namespace desktop;

namespace {

// Options arrive both as name then value and as name=value. The test creates neither the data
// folder nor s.txt, yet parsing is expected to give Run, so neither has to exist at this stage.
TEST(DesktopOptions, ReadsEveryOption) {
    testsupport::TempDir dir;
    std::string shot = dir.path() + "/out.png";
    ParseResult r = parseOptions({"--assets", dir.path(), "--assets=" + dir.path() + "/", "--data", dir.path() + "/data",
                                  "--headless", "--fullscreen", "--seconds", "2.5", "--frames=90", "--script", "s.txt", "--screenshot",
                                  shot, "--seed", "4294967295", "--scale", "0.5", "--log-level", "WARN"});
    // An assertion, not an expectation: after a refused command line the option checks below would
    // only add noise, and the output holds the reason.
    ASSERT_EQ(r.action, ParseResult::Action::Run) << r.output;
    const Options& o = r.options;
    // A repeated --assets adds a folder instead of replacing the last one. Order is kept and the
    // text stays as typed, trailing slash included.
    EXPECT_EQ(o.assetDirs, (std::vector<std::string>{dir.path(), dir.path() + "/"}));
    EXPECT_EQ(o.dataDir, dir.path() + "/data");
    EXPECT_EQ(o.mode, ViewMode::Offscreen);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.frames, 90u);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.screenshotFile, shot);
    // 4294967295 is the largest 32-bit unsigned value, so this is the top accepted seed; the next
    // number up is refused in the bad-option table.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.scale, 0.5f);
    // The level was given as WARN in capitals, so matching must not insist on lower case.
    EXPECT_EQ(o.logLevel, engine::LogPriority::Warn);
    EXPECT_TRUE(o.fullscreen);

    ParseResult none = parseOptions({});
    EXPECT_EQ(none.action, ParseResult::Action::Run);
    EXPECT_EQ(none.options.mode, ViewMode::Window);
    EXPECT_FALSE(none.options.seed);
    EXPECT_FALSE(none.options.fullscreen);
    EXPECT_EQ(none.options.logLevel, engine::LogPriority::Info);
    // With both switches in this order, the mode that draws nothing is the result.
    EXPECT_EQ(parseOptions({"--headless", "--no-render"}).options.mode, ViewMode::NoRender);
}

// A valid option ahead of --help does not start a run. The text is handed back in the result's
// output, which is what lets the test search it.
TEST(DesktopOptions, HelpAndVersionExitAtOnce) {
    ParseResult help = parseOptions({"--seconds", "1", "--help"});
    EXPECT_EQ(help.action, ParseResult::Action::Exit);
    EXPECT_EQ(help.exitCode, 0);
    // This list is kept by hand, so a new option needs an entry here for its help text to be
    // checked.
    for (const char* opt : {"--assets", "--data", "--headless", "--no-render", "--seconds", "--frames", "--script",
                            "--screenshot", "--seed", "--scale", "--fullscreen", "--log-level", "--version", "--help"})
        EXPECT_NE(help.output.find(opt), std::string::npos) << opt;
    ParseResult version = parseOptions({"--version"});
    EXPECT_EQ(version.action, ParseResult::Action::Exit);
    // A backward search that starts at position 0 can only match at position 0, so this tests that
    // the output begins with the program name and a space.
    EXPECT_EQ(version.output.rfind("ruduvuz ", 0), 0u);
}

// Pairs sit on both sides of a limit or a rule: seed 4294967296 is one past the 32-bit range, and
// -1 after --seconds is taken as its value and refused as a number, not read as another option.
// NaN needs its own case because it compares false with everything, so a plain test for zero or
// less would let it through.
TEST(DesktopOptions, BadOptionsPrintTheReasonAndUsageAndExitTwo) {
    testsupport::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        // Matched as a part of the output, so an entry may leave out the option name or the path
        // around it.
        std::string reason;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument stray"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "soon"}, "--seconds: not a number"},
        {{"--seconds", "-1"}, "--seconds: not a number"},
        {{"--seconds", "inf"}, "--seconds: not a number"},
        {{"--frames", "1.5"}, "--frames: not a number"},
        {{"--seed", "-3"}, "--seed: not a seed"},
        {{"--seed", "4294967296"}, "--seed: not a seed"},
        {{"--scale", "0"}, "--scale: not a scale"},
        {{"--scale", "nan"}, "--scale: not a scale"},
        {{"--log-level", "loud"}, "--log-level: not a level"},
        {{"--assets", dir.path() + "/missing"}, "--assets: no such folder"},
        {{"--screenshot", dir.path() + "/no/such/out.png"}, "--screenshot: no such folder"},
        {{"--screenshot", dir.path() + "/out.jpg"}, "must be a .png file"},
        {{"--no-render", "--screenshot", dir.path() + "/out.png"}, "--no-render does not draw"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
    };
    for (const Case& c : cases) {
        ParseResult r = parseOptions(c.args);
        EXPECT_EQ(r.action, ParseResult::Action::Fail) << c.args[0];
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("Usage: ruduvuz"), std::string::npos);
    }
}

// --- scripts ------------------------------------------------------------------------------------

std::optional<Script> parse(const std::string& text, ScriptError* err = nullptr) {
    // Takes the error when the caller passes no place for one, so the parser is handed a valid
    // pointer either way.
    ScriptError local;
    // The name demo.txt is only a label for error messages; the script text comes from the string.
    return parseScript(text, "demo.txt", err ? err : &local);
}

TEST(DesktopScript, ReadsEveryCommand) {
    auto s = parse("# a demo\n"
                   "\n"
                   "0.5 tap 100 200   # the play button\n"
                   "1 down 3 10.5 -20\n"
                   "1.25 move 3 11 21\n"
                   "1.5 up 3 12 22\n"
                   "2 drag 0 0 768 1024 0.5\n"
                   "3 back\n"
                   "3.5 background\n"
                   "4 foreground\n"
                   "4.5 shot \"picture one.png\"\n"
                   "5 callback getMorePath \"/tmp/more app.png\"\n"
                   "5 callback getMoreAppExtras 1,-2,3\n"
                   "5 callback getMoreAppImgPath a.png,b.png -\n"
                   "6 quit\n");
    // Stops here on a failed parse, since the lines below read through the optional.
    ASSERT_TRUE(s);
    using K = ScriptCommand::Kind;
    std::vector<K> kinds;
    for (auto& c : s->commands) kinds.push_back(c.kind);
    // Fifteen lines of text give thirteen commands: the comment line and the blank line yield
    // none. The three callbacks that share second 5 stay in written order.
    EXPECT_EQ(kinds, (std::vector<K>{K::Tap, K::Down, K::Move, K::Up, K::Drag, K::Back, K::Background, K::Foreground,
                                     K::Shot, K::Callback, K::Callback, K::Callback, K::Quit}));
    EXPECT_EQ(s->commands[0].line, 3);
    EXPECT_EQ(s->commands[0].point, engine::Vec2(100, 200));
    EXPECT_EQ(s->commands[1].finger, 3);
    // Coordinates may be fractional or negative; the parser does not hold them to the screen.
    EXPECT_EQ(s->commands[1].point, engine::Vec2(10.5f, -20));
    EXPECT_EQ(s->commands[4].to, engine::Vec2(768, 1024));
    EXPECT_EQ(s->commands[4].seconds, 0.5);
    EXPECT_EQ(s->commands[8].file, "picture one.png");
    EXPECT_EQ(s->commands[9].callback, "getMorePath");
    // Quotes keep a path with a space as one word and are themselves removed. The callback's name
    // is stored apart from its arguments.
    EXPECT_EQ(s->commands[9].args, (std::vector<std::string>{"/tmp/more app.png"}));
    // A lone dash is how a script writes an empty list, while an empty piece between two commas is
    // kept as an empty string.
    EXPECT_EQ(splitListWord("-"), (std::vector<std::string>{}));
    EXPECT_EQ(splitListWord("a,,b"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(DesktopScript, BadLinesNameFileLineAndReason) {
    struct Case {
        std::string text;
        // The line the error must name, counted from 1. Blank lines count, so the case that opens
        // with two of them expects 3.
        int line;
        std::string reason;
    } cases[] = {
        {"1 tap 1 2\n2 jump 3 4\n", 2, "unknown command 'jump'"},
        {"x tap 1 2\n", 1, "bad time 'x'"},
        {"-1 tap 1 2\n", 1, "must not be negative"},
        {"1\n", 1, "a time with no command"},
        {"\n\n1 tap 1 two\n", 3, "tap: bad number 'two' for Y"},
        {"1 tap 1\n", 1, "tap: missing Y"},
        {"1 tap 1 2 3\n", 1, "tap: too many words"},
        {"1 down one 2 3\n", 1, "down: bad finger ID 'one'"},
        {"1 move -1 2 3\n", 1, "finger ID -1 is outside"},
        {"1 drag 0 0 1 1\n", 1, "drag: missing SECONDS"},
        {"1 drag 0 0 1 1 -2\n", 1, "must not be negative"},
        {"1 shot\n", 1, "shot: missing FILE"},
        {"1 shot /no/such/folder/a.png\n", 1, "shot: no such folder"},
        {"1 shot out.bmp\n", 1, "must be a .png file"},
        {"1 callback\n", 1, "callback: missing NAME"},
        {"1 callback Nope\n", 1, "unknown callback 'Nope'"},
        {"1 callback PauseView now\n", 1, "takes no arguments"},
        {"1 callback isMoreAppShowFromService maybe\n", 1, "bad flag 'maybe'"},
        {"1 callback getMoreAppExtras 1,x\n", 1, "bad number 'x'"},
        {"1 callback getMoreAppExtras 99999999999\n", 1, "does not fit"},
        {"1 back \"unfinished\n", 1, "unfinished quote"},
        {"1 quit now\n", 1, "quit: too many words"},
    };
    for (const Case& c : cases) {
        // A fresh error for each case, so a line or reason left from the case before cannot
        // satisfy the checks.
        ScriptError err;
        EXPECT_FALSE(parse(c.text, &err)) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_NE(err.reason.find(c.reason), std::string::npos) << err.reason;
        // The description must start with file, line and a colon; the first case gives
        // "demo.txt:2: ".
        EXPECT_EQ(err.describe().rfind("demo.txt:" + std::to_string(c.line) + ": ", 0), 0u) << err.describe();
    }
}

TEST(DesktopScript, MissingOrBinaryFileIsReported) {
    testsupport::TempDir dir;
    ScriptError err;
    EXPECT_FALSE(loadScript(dir.path() + "/none.txt", &err));
    // With no file to read there is no line to blame, so the description goes straight from the
    // path to the reason.
    EXPECT_EQ(err.describe(), dir.path() + "/none.txt: cannot read the script: no such file");
    // The path exists but is the folder itself, which must give a different reason from a missing
    // file.
    EXPECT_FALSE(loadScript(dir.path(), &err));
    EXPECT_NE(err.reason.find("not a regular file"), std::string::npos);
    std::string bin = dir.path() + "/bin.txt";
    // The explicit length of 3 matters: the literal starts with a zero byte, and without the
    // length the string would be empty. The unnamed stream is destroyed at the end of this
    // statement, which flushes and closes the file before it is loaded.
    std::ofstream(bin, std::ios::binary) << "1 tap 1 2\n" << std::string("\0\1\2", 3);
    EXPECT_FALSE(loadScript(bin, &err));
    EXPECT_EQ(err.line, 2);
}

// Taps and drags are expanded into down, move and up steps. The drag lasts 0.05 s, or three
// frames, so its moves land at thirds of the way: 10,20 then 20,40 then 30,60, with the up at the
// same time as the last move. Steps are sorted by time, so quit comes last though written first,
// and equal times keep script order: the drag's down precedes the tap's.
TEST(DesktopScript, StepsComeInTimeOrderWithDragsOneMoveAFrame) {
    auto s = parse("1 quit\n"
                   "0 drag 0 0 30 60 0.05\n"  // three frames of 1/60 s
                   "0 tap 5 5\n"
                   "0.5 back\n"
                   "0.5 shot a.png\n");
    ASSERT_TRUE(s);
    std::vector<std::string> got;
    for (const ScriptStep& st : scriptSteps(*s, 1.0 / 60)) {
        // Indexed by the step kind's number, so the order must match the enumerators; a kind added
        // in the middle would shift the names after it.
        const char* names[] = {"down", "move", "up", "back", "background", "foreground", "shot", "callback", "quit"};
        char buf[96];
        // Four decimals hide floating-point noise in the times, so one frame reads 0.0167 and the
        // texts can be compared exactly.
        std::snprintf(buf, sizeof buf, "%.4f %s %.0f,%.0f", st.time, names[int(st.kind)], st.point.x, st.point.y);
        got.push_back(buf);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"0.0000 down 0,0", "0.0000 down 5,5", "0.0000 up 5,5", "0.0167 move 10,20",
                                             "0.0333 move 20,40", "0.0500 move 30,60", "0.0500 up 30,60",
                                             "0.5000 back 0,0", "0.5000 shot 0,0", "1.0000 quit 0,0"}));
    // A drag of no time still moves once, a frame later.
    auto quick = parse("2 drag 1 1 9 9 0\n");
    auto steps = scriptSteps(*quick, 1.0 / 60);
    // Down, one move and up. The count is asserted because the checks below index into the list.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].point, engine::Vec2(9, 9));
    // The up shares the move's time, one frame after second 2; the tolerance allows for rounding
    // in the sum.
    EXPECT_NEAR(steps[2].time, 2 + 1.0 / 60, 1e-12);
}

// --- log lines ------------------------------------------------------------------------------------

TEST(DesktopLog, OneLinePerEntryWithPriorityAndTagOfPlatformLines) {
    engine::LogLine platform{true, engine::LogPriority::Debug, "main", "nativeEntryPoint"};
    engine::LogLine game{false, engine::LogPriority::Debug, "", "MoreAppExtras : 3\n"};
    engine::LogLine twoLines{false, engine::LogPriority::Debug, "", "a\nb"};
    // A platform line gets its priority's initial and its tag in front; a game line is its text
    // alone, less the trailing newline.
    EXPECT_EQ(formatDesktopLogLine(platform), "D/main: nativeEntryPoint");
    EXPECT_EQ(formatDesktopLogLine(game), "MoreAppExtras : 3");
    // A newline inside the text becomes a backslash and the letter n, which keeps one entry on one
    // output line.
    EXPECT_EQ(formatDesktopLogLine(twoLines), "a\\nb");

    engine::LogLine info{true, engine::LogPriority::Info, "ruduvuz", "host: adshow"};
    EXPECT_TRUE(passesLogLevel(info, engine::LogPriority::Info));
    EXPECT_FALSE(passesLogLevel(info, engine::LogPriority::Warn));
    EXPECT_TRUE(passesLogLevel(game, engine::LogPriority::Debug));
    EXPECT_FALSE(passesLogLevel(game, engine::LogPriority::Info));
    // A game line can carry a priority above debug. It then passes a higher level but is still
    // written without a prefix.
    engine::LogLine missing{false, engine::LogPriority::Warn, "", "TextureCache: cannot load picture \"a.png\""};
    EXPECT_TRUE(passesLogLevel(missing, engine::LogPriority::Warn));
    EXPECT_EQ(formatDesktopLogLine(missing), "TextureCache: cannot load picture \"a.png\"");
}

TEST(DesktopLog, SinkWritesWholeLinesAtTheLevel) {
    // A temporary file the system removes once it is closed, so the sink's real output can be read
    // back.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // The sink that was in place is kept so that it can be put back below.
    engine::LogSink previous = installDesktopLog(engine::LogPriority::Info, f);
    engine::log("dropped: engine lines count as debug");
    engine::platformLog(engine::LogPriority::Debug, "main", "dropped too");
    engine::platformLog(engine::LogPriority::Warn, "GLRenderer", "kept %d", 1);
    engine::logWarn("TextureCache: cannot load picture \"%s\"", "a.png");
    // Must come before the file is closed, or later log calls would still go to a closed stream.
    engine::setLogSink(std::move(previous));
    // The level is shared by the whole process too, so it is set back to debug for the tests that
    // follow.
    engine::setLogLevel(engine::LogPriority::Debug);
    // Besides going back to the start, this is required between writing and reading on the same
    // stream.
    std::rewind(f);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // An exact match, so it also proves that both debug entries were dropped and that each kept
    // entry ends in one newline.
    EXPECT_EQ(std::string(buf, n), "W/GLRenderer: kept 1\nTextureCache: cannot load picture \"a.png\"\n");
}

TEST(DesktopLog, TheSummaryCountsEachStandInOnceByKind) {
    using engine::StandIn;
    // The counts outlive a single test, so they are cleared here and again at the end; otherwise
    // the totals would depend on what ran before.
    engine::forgetLoggedOnce();
    EXPECT_EQ(desktop::standInSummary(), "every asset was found");
    // Three calls but two names: the repeated a.png is not counted again.
    for (const char* name : {"a.png", "b.png", "a.png"}) engine::countStandIn(StandIn::Picture, name);
    engine::countStandIn(StandIn::Skeleton, "a.json");
    engine::countStandIn(StandIn::Sound, "a.png");  // a name of another kind counts there
    // Particle files are listed even at zero, whereas fonts appear only once one has been counted,
    // as the next summary shows.
    EXPECT_EQ(desktop::standInSummary(),
              "stand-ins for missing or damaged assets: 2 pictures, 1 skeleton, 0 particle files, 1 sound");
    engine::countStandIn(StandIn::Font, "Marker Felt.ttf");
    engine::countStandIn(StandIn::ParticleFile, "fx.plist");
    EXPECT_EQ(desktop::standInSummary(),
              "stand-ins for missing or damaged assets: 2 pictures, 1 skeleton, 1 particle file, 1 sound, 1 font");
    engine::forgetLoggedOnce();
    EXPECT_EQ(desktop::standInSummary(), "every asset was found");
}

// --- the desktop host ------------------------------------------------------------------------------

class DesktopHostTest : public testsupport::Headless {};

// The loop runs over the host's own method table, so a method added there is tried without a
// change here.
TEST_F(DesktopHostTest, AnswersEveryBridgeMethodAndLogsIt) {
    auto desk = std::make_shared<DesktopHost>();
    engine::setHost(desk);
    for (const auto& m : DesktopHost::methods()) {
        // The argument has to fit the signature: methods that take text get a sample string, the
        // others a default argument.
        engine::HostArg arg = engine::hostArgKindOf(m.signature) == engine::HostArg::Kind::Text
                                  ? engine::HostArg::text("darnevoy: MainScreen")
                                  : engine::HostArg();
        EXPECT_TRUE(engine::callHostStaticMethod(m.role, m.name, m.signature, arg)) << m.name;
    }
    EXPECT_TRUE(logs.hasLine("host: showMore"));
    EXPECT_TRUE(logs.hasLine("host: sendScreen \"darnevoy: MainScreen\""));
    for (const auto& l : logs.lines())
        if (l.text.rfind("host: ", 0) == 0) {
            EXPECT_TRUE(l.platform);
            EXPECT_EQ(l.priority, engine::LogPriority::Info);
        }
    // The total equals the size of the table, so a method that logged twice or an extra host line
    // would show.
    EXPECT_EQ(logs.count("host: "), DesktopHost::methods().size());
    // Not a method of the host: missing, as on a host that lacks it.
    EXPECT_FALSE(engine::callHostStaticMethod(engine::HostRole::MainActivity, "rateUs", "()V"));
    // The text form of sendScreen was answered in the loop; asked for with a signature that takes
    // no argument it counts as missing, so the name alone is not enough.
    EXPECT_FALSE(engine::callHostStaticMethod(engine::HostRole::Analytics, "sendScreen", "()V"));
}

TEST_F(DesktopHostTest, KeepsTheMultiTouchSwitch) {
    auto desk = std::make_shared<DesktopHost>();
    engine::setHost(desk);
    EXPECT_FALSE(desk->isMultiTouchOn());
    engine::callHostStaticMethod(engine::HostRole::GLView, "multitouchon", "()V");
    EXPECT_TRUE(desk->isMultiTouchOn());
    // The switch has to reach the touch dispatcher as well as the host's own flag, and the two are
    // checked together after each call.
    EXPECT_TRUE(dispatcher()->isMultiTouchEnabled());
    engine::callHostStaticMethod(engine::HostRole::GLView, "multitouchoff", "()V");
    EXPECT_FALSE(desk->isMultiTouchOn());
    EXPECT_FALSE(dispatcher()->isMultiTouchEnabled());
}

}  // namespace
