// The road into the game in the built program: a headless run whose script taps play on the
// main menu and then the first tile of level selection reaches level 1's first scene.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

/// The program: in RUDUVUZ_BINARY_DIR when that is set, else beside this test program.
std::string program() {
    if (const char* dir = std::getenv("RUDUVUZ_BINARY_DIR"); dir && *dir) return std::string(dir) + "/ruduvuz";
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "ruduvuz").string();
}

struct ProgramRun {
    int exitCode = -1;
    std::string err;
};

/// Runs the program to its end; its standard output and error go to files of the folder.
ProgramRun runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder) {
    std::vector<std::string> argStrings = {path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::string outPath = folder + "/stdout.txt", errPath = folder + "/stderr.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramRun r;
    int rc = posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        r.err = std::string("cannot start: ") + std::strerror(rc);
        return r;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = readFile(errPath);
    return r;
}

// Where a point of a scene's layer is shown: the main menu's layer is squeezed to 0.8 about its
// centre, and from the first main menu on every scene stands at vertical scale 0.91 on its
// bottom edge.
constexpr float kSceneScale = 0.91f;
float shownY(float layerY, float layerScaleY) { return (512 + layerScaleY * (layerY - 512)) * kSceneScale; }

}  // namespace

TEST(RoadRun, AScriptThatTapsPlayAndTheFirstTileReachesLevelOne) {
    std::string path = program();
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

    ProgramRun r = runProgram(path,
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
