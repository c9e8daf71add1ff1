// Asset search path, reading whole files with their errors, and the writable path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/base/FileWriter.h"
#include "engine/render/RenderCaches.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

using engine::FileUtils;
using testsupport::TempDir;

namespace {

/// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

class Files : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::destroyInstance(); }
    void TearDown() override { FileUtils::destroyInstance(); }
    FileUtils* files() { return FileUtils::getInstance(); }
    TempDir dir;
    testsupport::LogCapture logs;
};

std::string executableFolder() {
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::filesystem::path(std::string(exe, size_t(n))).parent_path().string() + "/" : std::string();
}

// Beside the program, then the XDG data home, then each XDG data folder; relative XDG entries
// do not count, and unset variables mean their documented defaults.
TEST_F(Files, DefaultSearchPathIsBesideTheProgramThenTheXdgDataFolders) {
    const std::string exeDir = executableFolder();
    ASSERT_FALSE(exeDir.empty());
    ScopedEnv home("HOME", dir.file("user").c_str());
    struct Case {
        const char* dataHome;  // nullptr: unset
        const char* dataDirs;
        std::vector<std::string> after;  // the folders after the one beside the program
    } cases[] = {
        {nullptr, nullptr,
         {dir.file("user/.local/share/ruduvuz/assets/"), "/usr/local/share/ruduvuz/assets/",
          "/usr/share/ruduvuz/assets/"}},
        {"", "", {dir.file("user/.local/share/ruduvuz/assets/"), "/usr/local/share/ruduvuz/assets/",
                  "/usr/share/ruduvuz/assets/"}},
        {"relative/data", "/opt/a/:relative::/opt/b",
         {dir.file("user/.local/share/ruduvuz/assets/"), "/opt/a/ruduvuz/assets/", "/opt/b/ruduvuz/assets/"}},
        {"/srv/me", "/opt/a:/srv/me/../me2", {"/srv/me/ruduvuz/assets/", "/opt/a/ruduvuz/assets/",
                                              "/srv/me/../me2/ruduvuz/assets/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " | " + (c.dataDirs ? c.dataDirs : "(unset)"));
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
        std::vector<std::string> wanted = {exeDir + "assets/"};
        wanted.insert(wanted.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(FileUtils::defaultSearchPaths(), wanted);
    }
}

TEST_F(Files, AssetsAreFoundInTheXdgFoldersInTheirOrder) {
    ScopedEnv dataHome("XDG_DATA_HOME", dir.file("home").c_str());
    ScopedEnv dataDirs("XDG_DATA_DIRS", (dir.file("first") + ":" + dir.file("second")).c_str());
    dir.write("home/ruduvuz/assets/all.png", "home");
    dir.write("first/ruduvuz/assets/all.png", "first");
    dir.write("second/ruduvuz/assets/all.png", "second");
    dir.write("first/ruduvuz/assets/two.png", "first");
    dir.write("second/ruduvuz/assets/two.png", "second");
    dir.write("second/ruduvuz/assets/last.png", "second");
    files()->setSearchPaths(FileUtils::defaultSearchPaths());
    for (auto [name, from] : {std::pair{"all.png", "home"}, {"two.png", "first"}, {"last.png", "second"}}) {
        EXPECT_EQ(files()->getStringFromFile(name), from) << name;
        EXPECT_EQ(files()->fullPathForFilename(name), dir.file(std::string(from) + "/ruduvuz/assets/" + name));
    }
    EXPECT_EQ(files()->fullPathForFilename("none.png"), "");
}

// A folder named relative to the working directory is taken from it when it is set: what is
// found through it is an absolute path, valid whatever looks it up again.
TEST_F(Files, RelativeFoldersAreTakenFromTheWorkingDirectoryOnce) {
    dir.write("assets1/pic.png", "picture");
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    for (const char* form : {"assets1", "./assets1", "assets1/", "./assets1/"}) {
        SCOPED_TRACE(form);
        files()->setSearchPaths({form});
        EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{dir.file("assets1/")});
        std::string full = files()->fullPathForFilename("pic.png");
        EXPECT_EQ(full, dir.file("assets1/pic.png"));
        EXPECT_TRUE(files()->isFileExist(full));
        files()->setSearchPaths({});
        files()->addSearchPath(form);
        EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{dir.file("assets1/")});
    }
    files()->setWritablePath("data1");
    EXPECT_EQ(files()->getWritablePath(), dir.file("data1/"));
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    // Moving away afterwards changes nothing.
    EXPECT_EQ(files()->fullPathForFilename("pic.png"), dir.file("assets1/pic.png"));
    EXPECT_EQ(files()->getWritablePath(), dir.file("data1/"));
}

TEST_F(Files, RelativeNamesAreLookedUpInSearchOrder) {
    dir.write("first/both.png", "from first");
    dir.write("second/both.png", "from second");
    dir.write("second/sub/only.png", "only in second");
    std::filesystem::create_directories(dir.file("first/folder.png"));
    files()->setSearchPaths({dir.file("first"), dir.file("second/")});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{dir.file("first/"), dir.file("second/")}));

    struct Case {
        std::string name;
        std::string fullPath;  // empty: not found
    };
    const Case cases[] = {
        {"both.png", dir.file("first/both.png")},
        {"sub/only.png", dir.file("second/sub/only.png")},
        {"missing.png", ""},
        {"folder.png", ""},  // a folder is not a file
        {"", ""},
        {std::string("both.png\0.txt", 13), ""},
        {dir.file("second/both.png"), dir.file("second/both.png")},
        {"/absolute/but/missing.png", "/absolute/but/missing.png"},  // absolute names as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files()->fullPathForFilename(c.name), c.fullPath);
        bool exists = !c.fullPath.empty() && c.fullPath != "/absolute/but/missing.png";
        EXPECT_EQ(files()->isFileExist(c.name), exists);
    }

    files()->addSearchPath(dir.file("second"), /*front=*/true);
    EXPECT_EQ(files()->fullPathForFilename("both.png"), dir.file("second/both.png"));
    EXPECT_EQ(files()->getStringFromFile("both.png"), "from second");
    EXPECT_TRUE(files()->isDirectoryExist(dir.file("first/folder.png")));
    EXPECT_FALSE(files()->isDirectoryExist(dir.file("first/both.png")));
}

// Where a name was found, and that it was found nowhere, is remembered; a picture put in place
// after a miss is found once the search path changes, it is written through the engine, a
// folder is made through it or the caches are purged. Written by other means (a copy behind
// the program's back), it stays unseen until one of these.
TEST_F(Files, ANameMissedOnceIsFoundOnceSomethingMayHaveChanged) {
    // Beside the folder (a std::ofstream, not the engine's writer, and no FileUtils call).
    auto writeBehindItsBack = [](const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    };
    struct Case {
        const char* what;
        bool seenAtOnce;  // without the step, right after the write
        std::function<void(FileUtils*, const std::string& folder, const std::string& file)> write, step;
    };
    const Case cases[] = {
        {"written through the engine", true,
         [](FileUtils*, const std::string&, const std::string& file) { ASSERT_TRUE(engine::writeFileSafely(file, "new")); },
         [](FileUtils*, const std::string&, const std::string&) {}},
        {"behind its back, then the search path is set again", false,
         [&](FileUtils*, const std::string&, const std::string& file) { writeBehindItsBack(file, "new"); },
         [](FileUtils* f, const std::string& folder, const std::string&) { f->setSearchPaths({folder}); }},
        {"behind its back, then a folder is added to the search path", false,
         [&](FileUtils*, const std::string&, const std::string& file) { writeBehindItsBack(file, "new"); },
         [](FileUtils* f, const std::string& folder, const std::string&) { f->addSearchPath(folder + "/other"); }},
        {"behind its back, then the cached entries are purged", false,
         [&](FileUtils*, const std::string&, const std::string& file) { writeBehindItsBack(file, "new"); },
         [](FileUtils* f, const std::string&, const std::string&) { f->purgeCachedEntries(); }},
        {"behind its back, then the render caches are purged", false,
         [&](FileUtils*, const std::string&, const std::string& file) { writeBehindItsBack(file, "new"); },
         [](FileUtils*, const std::string&, const std::string&) { engine::purgeRenderCaches(); }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The search folder exists in one round and is made only with the file in the next.
        for (bool folderFirst : {true, false}) {
            SCOPED_TRACE(folderFirst ? "the folder was there" : "the folder came with the file");
            const std::string folder = dir.file("round" + std::to_string(round++));
            const std::string file = folder + "/sub/late.png";
            if (folderFirst) std::filesystem::create_directories(folder);
            files()->setSearchPaths({folder});
            EXPECT_EQ(files()->fullPathForFilename("sub/late.png"), "");
            EXPECT_FALSE(files()->isFileExist("sub/late.png"));
            std::filesystem::create_directories(folder + "/sub");
            c.write(files(), folder, file);
            EXPECT_EQ(files()->fullPathForFilename("sub/late.png"), c.seenAtOnce ? file : "") << "right after the write";
            c.step(files(), folder, file);
            EXPECT_EQ(files()->fullPathForFilename("sub/late.png"), file);
            EXPECT_TRUE(files()->isFileExist("sub/late.png"));
            EXPECT_EQ(files()->getStringFromFile("sub/late.png"), "new");
        }
    }
}

// A folder made through the engine may be a search folder that did not exist: what is put in it
// afterwards is found. And a name found in a later folder gives way to the same name written
// into an earlier one.
TEST_F(Files, FoldersMadeAndFilesWrittenThroughTheEngineEndWhatWasRemembered) {
    const std::string first = dir.file("first"), second = dir.file("second");
    dir.write("second/pic.png", "second");
    files()->setSearchPaths({first, second});
    EXPECT_EQ(files()->fullPathForFilename("pic.png"), second + "/pic.png");
    EXPECT_EQ(files()->fullPathForFilename("other.png"), "");
    ASSERT_TRUE(FileUtils::createDirectories(first));
    std::ofstream(first + "/other.png") << "made later";
    EXPECT_EQ(files()->fullPathForFilename("other.png"), first + "/other.png");
    ASSERT_TRUE(engine::writeFileSafely(first + "/pic.png", "first"));
    EXPECT_EQ(files()->fullPathForFilename("pic.png"), first + "/pic.png");
    EXPECT_EQ(files()->getStringFromFile("pic.png"), "first");

    // Links count by what they point at: a file is found, a folder or nothing is not.
    std::filesystem::create_symlink(second + "/pic.png", second + "/to_file.png");
    std::filesystem::create_directory_symlink(first, second + "/to_folder.png");
    std::filesystem::create_symlink(second + "/none.png", second + "/dangling.png");
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("to_file.png"), second + "/to_file.png");
    EXPECT_EQ(files()->getStringFromFile("to_file.png"), "second");
    EXPECT_EQ(files()->fullPathForFilename("to_folder.png"), "");
    EXPECT_EQ(files()->fullPathForFilename("dangling.png"), "");
}

TEST_F(Files, WholeFilesAreReadOrRefusedWithAReason) {
    const std::string binary("\x89PNG\0\r\n\x1a\0\xff", 10);
    dir.write("image.png", binary);
    dir.write("ten.bin", std::string(10, 'x'));
    dir.write("eleven.bin", std::string(11, 'x'));
    dir.write("empty.txt", "");
    std::filesystem::create_directories(dir.file("folder"));
    files()->setSearchPaths({dir.path()});
    files()->setMaxFileSize(10);

    struct Case {
        std::string name;
        bool ok;
        std::string content;
        std::string errorFragment;
    };
    const Case cases[] = {
        {"image.png", true, binary, ""},
        {dir.file("image.png"), true, binary, ""},
        {"ten.bin", true, std::string(10, 'x'), ""},
        {"empty.txt", true, "", ""},
        {"eleven.bin", false, "", "larger than the limit of 10 bytes"},
        {"missing.png", false, "", "not found"},
        {dir.file("missing.png"), false, "", "No such file"},
        {dir.file("folder"), false, "", "not a regular file"},
        {"", false, "", "empty file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = "unset";
        engine::Bytes data = files()->getDataFromFile(c.name, &error);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.content);
        std::string text = files()->getStringFromFile(c.name);
        EXPECT_EQ(text, c.content);
        if (c.ok) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
            EXPECT_NE(error.find("'" + c.name + "'"), std::string::npos) << error;  // names the file
        }
    }
    EXPECT_TRUE(logs.lines().empty()) << logs.dump();  // reading reports, the caller decides to log
}

TEST_F(Files, WritablePathFollowsXdgDataHomeThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME", dir.file("xdg").c_str());
    ScopedEnv home("HOME", dir.file("home").c_str());
    EXPECT_EQ(FileUtils::defaultWritablePath(), dir.file("xdg/ruduvuz/"));
    EXPECT_FALSE(TempDir::exists(dir.file("xdg/ruduvuz")));
    EXPECT_EQ(files()->getWritablePath(), dir.file("xdg/ruduvuz/"));
    EXPECT_TRUE(files()->isDirectoryExist(dir.file("xdg/ruduvuz")));  // created on demand
    {
        ScopedEnv relative("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
        EXPECT_EQ(FileUtils::defaultWritablePath(), dir.file("home/.local/share/ruduvuz/"));
    }
    {
        ScopedEnv unset("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(files()->getWritablePath(), dir.file("home/.local/share/ruduvuz/"));
        EXPECT_TRUE(files()->isDirectoryExist(dir.file("home/.local/share/ruduvuz")));
    }
}

TEST_F(Files, WritablePathCanBeSetAndIsCreatedOnDemand) {
    files()->setWritablePath(dir.file("data/deeper"));
    EXPECT_FALSE(TempDir::exists(dir.file("data")));
    EXPECT_EQ(files()->getWritablePath(), dir.file("data/deeper/"));
    EXPECT_TRUE(files()->isDirectoryExist(dir.file("data/deeper")));

    // Removed behind our back: asked for again, it is made again.
    std::filesystem::remove_all(dir.file("data"));
    files()->getWritablePath();
    EXPECT_TRUE(files()->isDirectoryExist(dir.file("data/deeper")));

    // A file in the way: the path is still answered, with one log line.
    dir.write("blocked", "");
    files()->setWritablePath(dir.file("blocked/data"));
    EXPECT_EQ(files()->getWritablePath(), dir.file("blocked/data/"));
    EXPECT_EQ(logs.count("cannot create the writable folder"), 1u) << logs.dump();

    ScopedEnv xdg("XDG_DATA_HOME", dir.file("xdg").c_str());
    files()->setWritablePath("");
    EXPECT_EQ(files()->getWritablePath(), dir.file("xdg/ruduvuz/"));
}

}  // namespace
