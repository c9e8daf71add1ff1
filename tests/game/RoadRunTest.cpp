// The road into the game in the built program: a headless run whose script taps play on the
// main menu and then the first tile of level selection reaches level 1's first scene.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// Where a point of a scene's layer is shown: the main menu's layer is squeezed to 0.8 about its
// centre, and from the first main menu on every scene stands at vertical scale 0.91 on its
// bottom edge.
constexpr float kSceneScale = 0.91f;
float shownY(float layerY, float layerScaleY) { return (512 + layerScaleY * (layerY - 512)) * kSceneScale; }

// The built program on the road into level 1: play on the main menu at 1.5 s, the first tile
// of level selection at 4.5 s, headless for `seconds`, with more options.
testsupport::ProgramOutcome runRoadIntoLevelOne(testsupport::TempDir& dir, const std::string& seconds,
                                                std::vector<std::string> more = {}) {
    std::filesystem::create_directories(dir.path() + "/assets");
    // Play at (160, 358) in the menu's layer; tile 1 in the first slot of level selection.
    const engine::Vec2 tile = LevelScreen::slotPosition(0);
    std::ostringstream script;
    script << "# the splash gives way at 1 s; level selection answers 2 s after it opens\n"
           << "1.5 tap 160 " << shownY(358, MainScreen::kLayerScaleY) << "\n"
           << "4.5 tap " << tile.x << " " << shownY(tile.y, 1.0f) << "\n";
    dir.write("road.txt", script.str());
    std::vector<std::string> args = {"--headless", "--seconds", seconds, "--seed", "7", "--data",
                                     dir.path() + "/data", "--assets", dir.path() + "/assets", "--script",
                                     dir.file("road.txt")};
    args.insert(args.end(), more.begin(), more.end());
    return testsupport::runProgram(testsupport::gameBinary(), args, dir.path());
}

bool programBuilt() {
    std::string path = testsupport::gameBinary();
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

}  // namespace

TEST(RoadRun, AScriptThatTapsPlayAndTheFirstTileReachesLevelOne) {
    if (!programBuilt()) GTEST_SKIP() << "the ruduvuz program is not built";
    testsupport::TempDir dir;
    testsupport::ProgramOutcome r = runRoadIntoLevelOne(dir, "7");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The screens in the order they were reported.
    size_t menu = r.err.find("sendScreen \"darnevoy: MainScreen\"");
    size_t selection = r.err.find("sendScreen \"darnevoy: LevelScreen\"");
    size_t level = r.err.find("sendScreen \"Brindlewick : Wakeup\"");
    ASSERT_NE(menu, std::string::npos) << r.err;
    ASSERT_NE(selection, std::string::npos) << r.err;
    ASSERT_NE(level, std::string::npos) << r.err;
    EXPECT_LT(menu, selection);
    EXPECT_LT(selection, level);
}

// At the verbose level the log tells what a player hears and sees: the wake-up scene's alarm
// loop starts, and is stopped by its own id once she is awake.
TEST(RoadRun, AVerboseRunShowsTheAlarmLoopStartedAndStoppedByItsId) {
    if (!programBuilt()) GTEST_SKIP() << "the ruduvuz program is not built";
    testsupport::TempDir dir;
    testsupport::ProgramOutcome r = runRoadIntoLevelOne(dir, "16", {"--log-level", "verbose"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const size_t scene = r.err.find("V/director: scene switch: Wakeup\n");
    ASSERT_NE(scene, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("V/director: scene switch: TransitionRoundFade to Wakeup\n"), std::string::npos) << r.err;
    std::smatch started;
    const std::regex play("V/audio: play effect ([0-9]+) \"Clock Alarm.mp3\" loop\n");
    ASSERT_TRUE(std::regex_search(r.err, started, play)) << r.err;
    EXPECT_GT(size_t(started.position(0)), scene) << "the alarm starts in the wake-up scene";
    const std::string stop = "V/audio: stop effect " + started[1].str() + " \"Clock Alarm.mp3\" loop\n";
    const size_t stopped = r.err.find(stop);
    ASSERT_NE(stopped, std::string::npos) << stop << r.err;
    EXPECT_GT(stopped, size_t(started.position(0)));
    EXPECT_EQ(r.err.find(stop, stopped + 1), std::string::npos) << "stopped once";
}
