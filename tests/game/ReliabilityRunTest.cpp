// The built program under trouble: a picture that cannot be saved, signals, scripts of long
// drags, hostile pictures in place of the game's own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "desktop/Script.h"
#include "engine/base/FileUtils.h"
#include "tests/support/FullFolder.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using testsupport::TempDir;

class ProgramUnderTrouble : public ::testing::Test {
protected:
    void SetUp() override {
        program = testsupport::gameBinary();
        if (program.empty() || access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built";
        engine::FileUtils::createDirectories(dir.file("assets"));
    }
    std::vector<std::string> common(std::vector<std::string> more) const {
        std::vector<std::string> a = {"--data", dir.file("data"), "--assets", dir.file("assets"), "--seed", "7"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    testsupport::ProgramOutcome run(std::vector<std::string> args) {
        return testsupport::runProgram(program, common(std::move(args)), dir.path());
    }

    /// Starts the program without waiting; its standard error goes to stderr.txt of the folder.
    pid_t start(std::vector<std::string> args) {
        std::vector<std::string> all = {program};
        for (auto& a : common(std::move(args))) all.push_back(a);
        std::vector<char*> argv;
        for (auto& s : all) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        return rc == 0 ? pid : -1;
    }
    /// Waits until the standard error of the started program holds the text (false when the
    /// program ended first).
    bool waitForLog(pid_t pid, const std::string& text) {
        while (TempDir::read(dir.file("stderr.txt")).find(text) == std::string::npos) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    static int waitEnd(pid_t pid) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string program;
    TempDir dir;
};

}  // namespace

// A screenshot onto a full file system: the run exits 1 naming the reason, the picture that
// was there stays as it was and no temporary file is left.
TEST_F(ProgramUnderTrouble, AScreenshotThatCannotBeWrittenFailsTheRunAndKeepsTheOldPicture) {
    testsupport::FullFolder full;
    const std::string old = testsupport::plainPng(4, 4);
    std::string shot = full.write("shot.png", old);
    full.fill();
    testsupport::ProgramOutcome o;
    {
        // Without a tmpfs of its own, a cap on file sizes stands in for the full disk.
        testsupport::WriteLimit limit(full, 4096);
        o = run({"--headless", "--frames", "3", "--screenshot", shot});
    }
    EXPECT_EQ(o.exitCode, 1) << o.err;
    if (full.mounted()) {
        EXPECT_NE(o.err.find("cannot save the picture " + shot), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    }
    EXPECT_EQ(o.err.find("picture saved"), std::string::npos) << o.err;
    EXPECT_EQ(TempDir::read(shot), old);
    EXPECT_FALSE(TempDir::exists(shot + ".tmp"));
}

// The first SIGTERM ends the run as its end would (exit 0, the run's last line); a second
// signal ends the program at once, even when the first one has not been acted on.
TEST_F(ProgramUnderTrouble, ASecondSignalEndsTheProgramAtOnce) {
    const std::vector<std::string> forever = {"--no-render", "--seconds", "1000000"};
    pid_t first = start(forever);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitForLog(first, "I/ruduvuz: seed 7")) << TempDir::read(dir.file("stderr.txt"));
    kill(first, SIGTERM);
    EXPECT_EQ(waitEnd(first), 0);
    std::string err = TempDir::read(dir.file("stderr.txt"));
    EXPECT_NE(err.find("signal 15: ending the run"), std::string::npos) << err;
    EXPECT_NE(err.find("run ended after"), std::string::npos) << err;

    // Stopped, the program gets SIGINT and SIGTERM; on waking it runs both handlers before its
    // main loop can look at the first.
    pid_t second = start(forever);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(waitForLog(second, "I/ruduvuz: seed 7"));
    kill(second, SIGSTOP);
    kill(second, SIGINT);
    kill(second, SIGTERM);
    kill(second, SIGCONT);
    int code = waitEnd(second);
    EXPECT_TRUE(code == 128 + SIGTERM || code == 128 + SIGINT) << code;
    err = TempDir::read(dir.file("stderr.txt"));
    EXPECT_NE(err.find("second signal, ending at once"), std::string::npos) << err;
    EXPECT_EQ(err.find("run ended after"), std::string::npos) << err;
}

// Forty drags of an hour each over a run of one second: the steps are made as they come due.
TEST_F(ProgramUnderTrouble, AScriptOfLongDragsRunsInLittleMemory) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += std::to_string(i * 0.01) + " drag 10 10 700 1000 3600\n";
    std::string script = dir.write("drags.txt", text);

    desktop::ScriptError err;
    auto parsed = desktop::parseScript(text, "drags.txt", &err);
    ASSERT_TRUE(parsed) << err.describe();
    desktop::ScriptStepper stepper(*parsed, 1.0 / 60);
    desktop::ScriptStep s;
    int downs = 0, moves = 0;
    while (stepper.peek() && stepper.peek()->time <= 1.0 && stepper.next(s)) {
        downs += s.kind == desktop::ScriptStep::Kind::Down;
        moves += s.kind == desktop::ScriptStep::Kind::Move;
    }
    EXPECT_EQ(downs, 40);
    EXPECT_GT(moves, 40 * 30);
    EXPECT_LE(stepper.pending(), 40u);  // one step per drag waits, not an hour of moves

    auto o = run({"--no-render", "--seconds", "1", "--script", script});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    struct rusage ru {};
    getrusage(RUSAGE_CHILDREN, &ru);
    // The expanded script took gigabytes; the program with its sanitizers needs a few hundred MB.
    EXPECT_LT(ru.ru_maxrss, 1024L * 1024) << "KiB";
}

// A hostile picture as the splash (the first picture the game shows): the run goes on with a
// stand-in, logs the reason, and ends as asked.
TEST_F(ProgramUnderTrouble, HostilePicturesInPlaceOfTheGamesOwnDoNotStopIt) {
    for (const auto& p : testsupport::hostilePictures()) {
        if (p.name.size() < 4 || p.name.compare(p.name.size() - 4, 4, ".png") != 0) continue;
        SCOPED_TRACE(p.name);
        dir.write("assets/Splash.png", p.bytes);
        auto o = run({"--headless", "--seconds", "2", "--screenshot", dir.file("out.png")});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(o.err.find("\"Splash.png\" (" ), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(p.reason), std::string::npos) << o.err;
    }
}

// The limits of a script: its size, its number of commands, the length of a drag.
TEST(ScriptLimits, ScriptsOverTheirLimitsAreRefusedBeforeTheRun) {
    TempDir dir;
    std::string many;
    for (size_t i = 0; i <= desktop::kMaxScriptCommands; ++i) many += "0 back\n";
    desktop::ScriptError err;
    EXPECT_FALSE(desktop::parseScript(many, "many.txt", &err));
    EXPECT_EQ(err.describe(), "many.txt:100001: more than 100000 commands");

    std::string big = dir.write("big.txt", std::string(desktop::kMaxScriptFileBytes + 1, '#'));
    EXPECT_FALSE(desktop::loadScript(big, &err));
    EXPECT_EQ(err.reason, "cannot read the script: larger than 1 MiB");

    EXPECT_FALSE(desktop::parseScript("0 drag 0 0 1 1 3600.5\n", "long.txt", &err));
    EXPECT_EQ(err.reason, "drag: SECONDS 3600.5 is longer than an hour");
    EXPECT_TRUE(desktop::parseScript("0 drag 0 0 1 1 3600\n", "hour.txt", &err));
}
