// The checked file writer and its users (pictures, settings): a write that cannot finish is
// reported with its reason and leaves the old file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/FileWriter.h"
#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "engine/render/Image.h"
#include "tests/support/FullFolder.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

using testsupport::FullFolder;
using testsupport::TempDir;
using testsupport::WriteLimit;

namespace {

const std::string kOld = "the old contents, which must survive";

/// A picture large enough that its file passes any small write cap.
engine::RefPtr<engine::Image> noisyPicture() {
    engine::RefPtr<engine::Image> img(engine::Image::createWithSize(96, 96));
    uint32_t x = 1;
    for (int y = 0; y < 96; ++y)
        for (int i = 0; i < 96; ++i) {
            x = x * 1664525u + 1013904223u;
            img->setPixel(i, y, engine::Color4B(uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), 255));
        }
    return img;
}

std::string bigText() { return std::string(64 * 1024, 'n'); }

}  // namespace

TEST(FileWriter, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    std::string path = dir.write("a.bin", kOld);
    std::string why;
    ASSERT_TRUE(engine::writeFileSafely(path, bigText(), &why)) << why;
    EXPECT_EQ(TempDir::read(path), bigText());
    EXPECT_FALSE(TempDir::exists(path + ".tmp"));
    // A temporary file left by a run killed while writing is taken over.
    dir.write("a.bin.tmp", "half");
    ASSERT_TRUE(engine::writeFileSafely(path, std::string("new"), &why)) << why;
    EXPECT_EQ(TempDir::read(path), "new");
    EXPECT_FALSE(TempDir::exists(path + ".tmp"));
}

TEST(FileWriter, AWriteThatFailsSaysWhyAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& path, std::string* why)> write;
    };
    const Case cases[] = {
        {"bytes", [](const std::string& p, std::string* why) { return engine::writeFileSafely(p, bigText(), why); }},
        {"picture",
         [](const std::string& p, std::string* why) {
             testsupport::LogCapture logs;
             bool ok = noisyPicture()->saveToFile(p, false);
             engine::AutoreleasePool::current().clear();
             *why = logs.dump();
             return ok;
         }},
        {"settings",
         [](const std::string& p, std::string* why) {
             testsupport::LogCapture logs;
             engine::UserDefault store(p);
             store.setStringForKey("big", bigText());
             bool ok = store.flush();
             *why = logs.dump();
             return ok;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullFolder full;
        std::string name = std::string("target_") + c.name + ".png";
        // The settings store reads its file first: the old one must be a good settings file.
        std::string old = std::string(c.name) == "settings"
                              ? engine::UserDefault::encode({{"kept", engine::Value(1)}})
                              : kOld;
        std::string path = full.write(name, old);
        full.fill();
        std::string why;
        bool ok;
        {
            WriteLimit limit(full);
            ok = c.write(path, &why);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(why.find(full.reason()), std::string::npos) << why;
        EXPECT_EQ(TempDir::read(path), old);
        EXPECT_FALSE(TempDir::exists(path + ".tmp"));
    }
}

TEST(FileWriter, AMissingFolderIsAReasonToo) {
    TempDir dir;
    std::string why;
    EXPECT_FALSE(engine::writeFileSafely(dir.file("no/such/folder/a.bin"), std::string("x"), &why));
    EXPECT_NE(why.find("creating the temporary file: No such file or directory"), std::string::npos) << why;
    EXPECT_FALSE(engine::writeFileSafely(dir.path() + "/", std::string("x"), &why));
}
