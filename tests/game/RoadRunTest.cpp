// The road into the game in the built program: a headless run whose script taps play on the
// main menu and then the first tile of level selection reaches level 1's first scene.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace

TEST(RoadRun, AScriptThatTapsPlayAndTheFirstTileReachesLevelOne) {
    std::string path = testsupport::gameBinary();
    if (path.empty() || access(path.c_str(), X_OK) != 0) GTEST_SKIP() << "the ruduvuz program is not built";
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/assets");

    // Play at (160, 358) in the menu's layer; tile 1 in the first slot of level selection.
    const engine::Vec2 tile = LevelScreen::slotPosition(0);
    std::ostringstream script;
    script << "# the splash gives way at 1 s; level selection answers 2 s after it opens\n"
           << "1.5 tap 160 " << shownY(358, MainScreen::kLayerScaleY) << "\n"
           << "4.5 tap " << tile.x << " " << shownY(tile.y, 1.0f) << "\n";
    dir.write("road.txt", script.str());

    testsupport::ProgramOutcome r = testsupport::runProgram(path,
                       {"--headless", "--seconds", "7", "--seed", "7", "--data", dir.path() + "/data", "--assets",
                        dir.path() + "/assets", "--script", dir.file("road.txt")},
                       dir.path());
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
