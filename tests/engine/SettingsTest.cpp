// The settings store: typed values, defaults, the file surviving a new instance, damaged files
// set aside, and a writer killed at any moment never leaving a broken file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

using engine::UserDefault;
using testsupport::TempDir;

namespace {

class Settings : public ::testing::Test {
protected:
    std::string storePath() const { return dir.file(UserDefault::kFileName); }
    TempDir dir;
    testsupport::LogCapture logs;
};

// Keys and texts that would confuse a line-based or escaped format.
const std::string kAwkward[] = {
    "",
    std::string("nul\0inside", 10),
    "line\nbreaks\r\n",
    "s 3 4\nabc",
    "end 0 00000000\n",
    "ruduvuz settings 1\n",
    "\xff\xfe invalid utf-8 \xc3",
    "quotes \" ' and \\ backslash",
    "Ünïcødé ✓",
    std::string(70000, 'x'),
};

TEST_F(Settings, EveryTypeRoundTripsThroughTheFile) {
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const float floats[] = {0.f, -0.f, 0.1f, 1.0f / 3, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::infinity()};
    const double doubles[] = {0.1, 1.0 / 3, -1e300, std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity()};
    {
        UserDefault store(storePath());
        store.setBoolForKey("on", true);
        store.setBoolForKey("off", false);
        for (size_t i = 0; i < std::size(ints); ++i) store.setIntegerForKey("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(floats); ++i) store.setFloatForKey("float" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(doubles); ++i)
            store.setDoubleForKey("double" + std::to_string(i), doubles[i]);
        store.setDoubleForKey("nan", std::nan(""));
        for (size_t i = 0; i < std::size(kAwkward); ++i) {
            store.setStringForKey("text" + std::to_string(i), kAwkward[i]);
            store.setIntegerForKey("key:" + kAwkward[i], static_cast<int>(i));
        }
        ASSERT_TRUE(store.flush());
    }
    UserDefault again(storePath());
    EXPECT_TRUE(again.getBoolForKey("on"));
    EXPECT_TRUE(again.hasKey("off"));
    EXPECT_FALSE(again.getBoolForKey("off", true));
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(again.getIntegerForKey("int" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        float f = again.getFloatForKey("float" + std::to_string(i));
        EXPECT_EQ(f, floats[i]) << i;
        EXPECT_EQ(std::signbit(f), std::signbit(floats[i])) << i;
    }
    for (size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_EQ(again.getDoubleForKey("double" + std::to_string(i)), doubles[i]) << i;
    EXPECT_TRUE(std::isnan(again.getDoubleForKey("nan")));
    for (size_t i = 0; i < std::size(kAwkward); ++i) {
        EXPECT_EQ(again.getStringForKey("text" + std::to_string(i)), kAwkward[i]) << i;
        EXPECT_EQ(again.getIntegerForKey("key:" + kAwkward[i], -1), static_cast<int>(i)) << i;
    }
    EXPECT_EQ(logs.lines().size(), 0u) << logs.dump();
}

TEST_F(Settings, AbsentKeysReadTheDefaults) {
    UserDefault store(storePath());
    EXPECT_FALSE(store.getBoolForKey("none"));
    EXPECT_EQ(store.getIntegerForKey("none"), 0);
    EXPECT_EQ(store.getFloatForKey("none"), 0.f);
    EXPECT_EQ(store.getDoubleForKey("none"), 0.0);
    EXPECT_EQ(store.getStringForKey("none"), "");
    EXPECT_TRUE(store.getBoolForKey("none", true));
    EXPECT_EQ(store.getIntegerForKey("none", 7), 7);
    EXPECT_EQ(store.getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_EQ(store.getDoubleForKey("none", -4.25), -4.25);
    EXPECT_EQ(store.getStringForKey("none", "fallback"), "fallback");

    // A deleted key is absent again, also for the next instance.
    store.setIntegerForKey("SpineIndex", 3);
    store.setIntegerForKey("kept", 1);
    store.flush();
    store.deleteValueForKey("SpineIndex");
    EXPECT_EQ(store.getIntegerForKey("SpineIndex", -1), -1);
    store.flush();
    UserDefault again(storePath());
    EXPECT_FALSE(again.hasKey("SpineIndex"));
    EXPECT_EQ(again.getKeys(), std::vector<std::string>{"kept"});
}

TEST_F(Settings, ANewStoreReadsOnlyWhatWasFlushed) {
    UserDefault first(storePath());
    first.setFloatForKey("Scale_Ratio", 0.91f);
    first.setStringForKey("1000", "atlas_one");
    first.flush();
    first.setFloatForKey("Scale_Ratio", 0.5f);  // not flushed
    first.setIntegerForKey("SpineResetData", 1003);

    UserDefault second(storePath());
    EXPECT_EQ(second.getFloatForKey("Scale_Ratio"), 0.91f);
    EXPECT_EQ(second.getStringForKey("1000"), "atlas_one");
    EXPECT_FALSE(second.hasKey("SpineResetData"));

    // A later type replaces the earlier one under the same key.
    second.setStringForKey("Scale_Ratio", "now a text");
    second.flush();
    first.reload();
    EXPECT_EQ(first.getStringForKey("Scale_Ratio"), "now a text");
    EXPECT_FALSE(first.hasKey("SpineResetData"));
}

// Every way a file can fail to load; each one is set aside and the store starts empty.
TEST_F(Settings, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    engine::ValueMap values{{"IsFirstTime", engine::Value(false)},
                            {"Scale_Ratio", engine::Value(1.0)},
                            {"SpineResetData", engine::Value(int64_t(1003))},
                            {"1000", engine::Value("atlas")}};
    const std::string good = UserDefault::encode(values);

    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Cut off at every length: whatever a half-written file could look like, it is refused.
    for (size_t n = 0; n < good.size(); ++n) cases.push_back({"prefix " + std::to_string(n), good.substr(0, n)});
    for (size_t at : {size_t(0), size_t(5), good.size() / 2, good.size() - 3}) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        cases.push_back({"byte flipped at " + std::to_string(at), flipped});
    }
    cases.push_back({"extra byte at the end", good + "x"});
    cases.push_back({"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)});
    cases.push_back({"xml settings", "<?xml version=\"1.0\"?><userDefaultRoot><a>1</a></userDefaultRoot>"});
    cases.push_back({"huge length", "ruduvuz settings 1\ns 99999999999999999999 1\nab\nend 1 00000000\n"});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        dir.write(UserDefault::kFileName, c.bytes);
        UserDefault store(storePath());
        EXPECT_TRUE(store.getKeys().empty());
        EXPECT_EQ(logs.lines().size(), 1u) << logs.dump();
        EXPECT_EQ(logs.count("damaged"), 1u);
        // The line names the file and where it went, so a player's report can be followed up.
        EXPECT_TRUE(logs.contains("'" + storePath() + "'")) << logs.dump();
        EXPECT_TRUE(logs.contains("'" + storePath() + ".damaged-1'")) << logs.dump();
        EXPECT_FALSE(TempDir::exists(storePath()));
        ASSERT_TRUE(TempDir::exists(storePath() + ".damaged-1"));
        EXPECT_EQ(TempDir::read(storePath() + ".damaged-1"), c.bytes);
        std::remove((storePath() + ".damaged-1").c_str());
    }

    // The intact file loads; a second damage does not overwrite the first one set aside.
    dir.write(UserDefault::kFileName, good);
    EXPECT_EQ(UserDefault(storePath()).getIntegerForKey("SpineResetData"), 1003);
    dir.write(UserDefault::kFileName, "junk");
    UserDefault{storePath()};
    dir.write(UserDefault::kFileName, "more junk");
    UserDefault store(storePath());
    EXPECT_EQ(TempDir::read(storePath() + ".damaged-1"), "junk");
    EXPECT_EQ(TempDir::read(storePath() + ".damaged-2"), "more junk");
    // After starting empty the store writes a good file again.
    store.setBoolForKey("Ad_Gravity_Bottom", true);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(UserDefault(storePath()).getBoolForKey("Ad_Gravity_Bottom"));
}

TEST_F(Settings, AFolderInPlaceOfTheFileIsSetAside) {
    std::filesystem::create_directories(storePath());
    UserDefault store(storePath());
    EXPECT_EQ(logs.count("damaged"), 1u) << logs.dump();
    store.setIntegerForKey("a", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(UserDefault(storePath()).getIntegerForKey("a"), 1);
}

// A file the program may not read (permission denied) holds the player's values all the same:
// it stays where it is, untouched, the run uses defaults and says so once, and a flush does
// not write the defaults over it. Root reads any file, so the store runs in a child process
// that has given up root.
TEST_F(Settings, AnUnreadableFileIsKeptAsItIsWithItsValues) {
    const std::string good = UserDefault::encode({{"Scale_Ratio", engine::Value(0.91)}, {"music", engine::Value(0)}});
    dir.write(UserDefault::kFileName, good);
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(storePath().c_str(), 0);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        testsupport::LogCapture childLogs;
        std::string report;
        {
            UserDefault store(storePath());
            report += "keys " + std::to_string(store.getKeys().size());
            report += " scale " + std::to_string(store.getFloatForKey("Scale_Ratio", 1.f));
            store.setFloatForKey("Scale_Ratio", 1.f);
            report += store.flush() ? " flushed" : " not flushed";
            store.flush();
        }
        report += " lines " + std::to_string(childLogs.lines().size());
        report += childLogs.count("cannot be read (cannot open it: Permission denied); it is kept") == 1 ? " said" : "";
        ssize_t n = ::write(fds[1], report.data(), report.size());
        ::_exit(n == ssize_t(report.size()) ? 0 : 4);
    }
    ::close(fds[1]);
    std::string report;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(storePath().c_str(), 0644);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(report, "keys 0 scale 1.000000 not flushed lines 1 said");

    // The file is where it was, with its values, and nothing was set aside.
    EXPECT_EQ(TempDir::read(storePath()), good);
    EXPECT_FALSE(TempDir::exists(storePath() + ".damaged-1"));
    EXPECT_FALSE(TempDir::exists(storePath() + ".tmp"));
    UserDefault readable(storePath());
    EXPECT_FLOAT_EQ(readable.getFloatForKey("Scale_Ratio"), 0.91f);
}

TEST_F(Settings, AFailedFlushKeepsThePreviousFile) {
    // The store's folder is a regular file, so nothing can be written below it.
    std::string blocked = dir.write("blocked", "a file, not a folder");
    UserDefault store(blocked + "/UserDefault.settings");
    store.setIntegerForKey("a", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(logs.count("not written"), 1u) << logs.dump();

    // A flush that cannot make its temporary file leaves the old contents in place.
    UserDefault good(storePath());
    good.setIntegerForKey("a", 1);
    ASSERT_TRUE(good.flush());
    std::filesystem::create_directories(storePath() + ".tmp/in-the-way");  // the temporary name is taken
    good.setIntegerForKey("a", 2);
    EXPECT_FALSE(good.flush());
    EXPECT_EQ(UserDefault(storePath()).getIntegerForKey("a"), 1);
}

TEST_F(Settings, TheGlobalStoreFollowsTheWritablePath) {
    TempDir other;
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir.path());
    UserDefault::destroyInstance();
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getFilePath(), dir.path() + "/" + UserDefault::kFileName);
    store->setStringForKey("where", "first");
    store->flush();

    files->setWritablePath(other.path() + "/nested/data");
    EXPECT_EQ(UserDefault::getInstance(), store);  // the same object moves to the new file
    EXPECT_EQ(store->getFilePath(), other.path() + "/nested/data/" + UserDefault::kFileName);
    EXPECT_FALSE(store->hasKey("where"));

    files->setWritablePath(dir.path());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("where"), "first");

    UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
}

// A child process writes and flushes in a loop and is killed at a random moment; the file it
// leaves always loads and holds one whole generation: the last one flushed or the one being
// flushed when the kill came.
TEST_F(Settings, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const std::string blob(48 * 1024, 'b');
    auto writeGeneration = [&](UserDefault& s, int g) {
        s.setIntegerForKey("gen", g);
        s.setDoubleForKey("half", g + 0.5);
        s.setBoolForKey("odd", g % 2 == 1);
        s.setStringForKey("text", "generation " + std::to_string(g) + "\n" + blob);
        s.setStringForKey("key " + std::to_string(g % 5), std::to_string(g));
    };
    // The generation a store holds, or -1 if its values do not belong together.
    auto generationOf = [&](const UserDefault& s) {
        int g = s.getIntegerForKey("gen", -1);
        bool whole = s.getDoubleForKey("half") == g + 0.5 && s.getBoolForKey("odd") == (g % 2 == 1) &&
                     s.getStringForKey("text") == "generation " + std::to_string(g) + "\n" + blob &&
                     s.getStringForKey("key " + std::to_string(g % 5)) == std::to_string(g);
        return whole ? g : -1;
    };
    {
        UserDefault s(storePath());
        writeGeneration(s, 0);
        ASSERT_TRUE(s.flush());
    }

    struct Report {
        char what;  // 'S' flush started, 'D' flush done
        int32_t gen;
    } __attribute__((packed));

    std::mt19937 rng(4242);
    int generation = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            UserDefault s(storePath());
            int g = s.getIntegerForKey("gen");
            for (int k = 1; k <= 500; ++k) {
                writeGeneration(s, g + k);
                Report started{'S', g + k};
                if (::write(fds[1], &started, sizeof started) != sizeof started) ::_exit(2);
                s.flush();
                Report done{'D', g + k};
                if (::write(fds[1], &done, sizeof done) != sizeof done) ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        int lastStarted = generation, lastDone = generation;
        auto take = [&](const Report& r) {
            if (r.what == 'S') lastStarted = r.gen;
            if (r.what == 'D') lastDone = r.gen;
        };
        // Let a random number of reports pass, then kill after a random short spin, so the kill
        // falls at varying points of setting, writing, syncing and renaming.
        int reports = static_cast<int>(rng() % 8);
        Report r;
        for (int i = 0; i < reports && ::read(fds[0], &r, sizeof r) == sizeof r; ++i) take(r);
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 1500);
        while (std::chrono::steady_clock::now() < until) {
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(fds[0], &r, sizeof r) == sizeof r) take(r);
        ::close(fds[0]);

        logs.clear();
        UserDefault check(storePath());
        ASSERT_EQ(logs.lines().size(), 0u) << logs.dump();
        int found = generationOf(check);
        ASSERT_GE(found, 0) << "values from different generations";
        ASSERT_TRUE(found == lastDone || found == lastStarted)
            << "found " << found << ", last flushed " << lastDone << ", last started " << lastStarted;
        generation = found;
    }
    EXPECT_FALSE(TempDir::exists(storePath() + ".damaged-1"));
}

}  // namespace
