// Pictures decoded and placeholders painted on the picture threads: a texture knows its size at
// once, its pixels, opaqueness and stand-in state are the same whatever the threads' timing
// (and the same as with no threads at all), and the caches can go away while jobs run.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/PicturePool.h"
#include "engine/render/RenderCaches.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/Offscreen.h"
#include "tests/support/Pictures.h"

using namespace engine;

namespace {

// The colour a fixture picture has at (x, y): distinct per picture, with alpha where asked.
Color4B fixtureColour(int index, int x, int y, bool seeThrough) {
    const uint8_t a = seeThrough && (x + y) % 3 == 0 ? 128 : 255;
    return Color4B(uint8_t(10 + index * 7), uint8_t(x * 5), uint8_t(y * 5), a);
}

struct PictureCase {
    const char* name;
    int width, height;
    bool seeThrough;
};

const PictureCase kPictures[] = {
    {"opaque.png", 37, 12, false},
    {"alpha.png", 16, 16, true},
    {"photo.jpg", 24, 20, false},
    {"wide_alpha.png", 64, 8, true},
};

// Run with no picture threads (the job runs at once) and with several.
class PictureThreads : public testsupport::Headless, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Headless::SetUp();
        PicturePool::shared().setThreads(GetParam());
    }
    void TearDown() override {
        Headless::TearDown();
        PicturePool::shared().setThreads(PicturePool::defaultThreads());
    }
    TextureCache* cache() const { return director()->getTextureCache(); }
    std::vector<std::string> writeFixtures(int copies) {
        std::vector<std::string> names;
        for (int k = 0; k < copies; ++k)
            for (int i = 0; i < int(std::size(kPictures)); ++i) {
                const PictureCase& c = kPictures[i];
                std::string name = std::to_string(k) + "_" + c.name;
                pictures.write(name, c.width, c.height,
                               [i, c](int x, int y) { return fixtureColour(i, x, y, c.seeThrough); });
                names.push_back(name);
            }
        return names;
    }
    testsupport::Pictures pictures;
};

// Many pictures asked for at once: every size is there before any pixel, every opaqueness is
// right once waited for, and none is taken for a stand-in.
TEST_P(PictureThreads, SizesComeAtOnceAndPixelsWhenNeeded) {
    std::vector<std::string> names = writeFixtures(6);
    std::vector<Texture2D*> textures;
    for (const std::string& name : names) textures.push_back(cache()->addImage(name));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const PictureCase& c = kPictures[i % std::size(kPictures)];
        ASSERT_NE(textures[i], nullptr);
        EXPECT_EQ(textures[i]->getContentSize(), Size(float(c.width), float(c.height)));
        EXPECT_TRUE(textures[i]->hasPendingPixels());
    }
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const PictureCase& c = kPictures[i % std::size(kPictures)];
        EXPECT_EQ(textures[i]->isOpaque(), !c.seeThrough);
        EXPECT_FALSE(textures[i]->isPlaceholder());
        EXPECT_FALSE(textures[i]->hasPendingPixels());
    }
    EXPECT_FALSE(logs.contains("cannot load picture")) << logs.dump();
}

// Stand-ins: missing pictures get their 100 x 100 placeholder at once, and a picture whose data
// cannot be decoded becomes a placeholder of its header's size when first needed, logged once.
TEST_P(PictureThreads, DamagedDataBecomesAPlaceholderOfItsSize) {
    pictures.write("good.png", 40, 30, Color4B(1, 2, 3, 255));
    std::string bytes = pictures.bytesOf("good.png");
    for (size_t i = 40; i + 20 < bytes.size(); ++i) bytes[i] = char(0x5a);
    pictures.writeBytes("damaged.png", bytes);
    Texture2D* damaged = cache()->addImage("damaged.png");
    Texture2D* missing = cache()->addImage("missing.png");
    ASSERT_NE(damaged, nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(damaged->getContentSize(), Size(40, 30));
    EXPECT_EQ(missing->getContentSize(), Size(100, 100));
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_FALSE(logs.contains("\"damaged.png\"")) << "logged before its pixels were needed";
    EXPECT_TRUE(damaged->isPlaceholder());
    EXPECT_TRUE(damaged->isOpaque());
    EXPECT_EQ(damaged->getContentSize(), Size(40, 30));
    EXPECT_EQ(logs.count("\"damaged.png\""), 1u) << logs.dump();
    EXPECT_TRUE(logs.contains("cannot decode")) << logs.dump();
    EXPECT_EQ(logs.count("\"missing.png\""), 1u) << logs.dump();
}

// The caches are dropped (as on a director reset) while pictures still decode and placeholders
// still paint; sprites keep their textures, which still get their pixels.
TEST_P(PictureThreads, CachesGoAwayWhileJobsRun) {
    std::vector<std::string> names = writeFixtures(4);
    std::vector<RefPtr<Sprite>> sprites;
    for (const std::string& name : names) sprites.emplace_back(Sprite::create(name));
    for (int i = 0; i < 20; ++i) sprites.emplace_back(Sprite::create("absent_" + std::to_string(i) + ".png"));
    purgeRenderCaches();
    for (size_t i = 0; i < sprites.size(); ++i) {
        ASSERT_NE(sprites[i], nullptr);
        Texture2D* t = sprites[i]->getTexture();
        if (i < names.size())
            EXPECT_EQ(t->isOpaque(), !kPictures[i % std::size(kPictures)].seeThrough) << names[i];
        else
            EXPECT_TRUE(t->isPlaceholder());
    }
}

// A picture missing at first and put in place afterwards: written through the engine it is
// loaded by the next request; copied in behind the engine's back it is found once the cache is
// emptied (the search path's memory of the miss goes with it).
TEST_P(PictureThreads, APicturePutInPlaceAfterAMissIsLoaded) {
    Texture2D* missing = cache()->addImage("late.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
    pictures.write("late.png", 30, 20, Color4B(9, 8, 7, 255));
    Texture2D* loaded = cache()->addImage("late.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getContentSize(), Size(30, 20));
    EXPECT_FALSE(loaded->isPlaceholder());

    EXPECT_TRUE(cache()->addImage("copied.png")->isPlaceholder());
    std::ofstream(pictures.path("copied.png"), std::ios::binary) << pictures.bytesOf("late.png");
    EXPECT_TRUE(cache()->addImage("copied.png")->isPlaceholder()) << "the miss is remembered";
    cache()->removeAllTextures();
    Texture2D* copied = cache()->addImage("copied.png");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getContentSize(), Size(30, 20));
    EXPECT_FALSE(copied->isPlaceholder());
    EXPECT_EQ(logs.count("cannot load picture"), 2u) << logs.dump();
}

// A burst of jobs given at once (a few wake-ups for all of them) ends exactly as jobs given and
// waited for one by one, whatever waits for them: a wait on the last or the first, a drain, the
// workers' stop.
TEST_P(PictureThreads, ABurstOfJobsEndsAsJobsGivenOneByOne) {
    // A job's pixels: a pattern of its number, big enough that the jobs overlap.
    auto pattern = [](int n) {
        std::vector<uint8_t> px(64 * 64 * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 31 + size_t(n) * 7) % 251);
        return px;
    };
    using Results = std::vector<std::shared_ptr<PendingPixels>>;
    struct Mode {
        const char* what;
        bool eachWaited;                     // waited for before the next is given
        std::function<void(Results&)> then;  // after every job is given
        bool allDoneAfter = false;           // every job has run when `then` returns
    };
    const Mode modes[] = {
        {"one by one", true, [](Results&) {}},
        {"a wait on the last", false, [](Results& r) { r.back()->wait(); }},
        {"a wait on the first", false, [](Results& r) { r.front()->wait(); }},
        {"a drain", false, [](Results&) { PicturePool::shared().drain(); }, true},
        {"the workers' stop", false, [](Results&) { PicturePool::shared().stopWorkers(); }, true},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        PicturePool::shared().setThreads(GetParam());  // no worker running yet
        Results results;
        for (int n = 0; n < 24; ++n) {
            results.push_back(std::make_shared<PendingPixels>());
            PicturePool::shared().submit(results.back(), [n, pattern](PendingPixels& out) {
                if (n % 5 == 4) return out.fail("job " + std::to_string(n) + " fails");
                out.finish(pattern(n), n % 2 == 0);
            });
            if (mode.eachWaited) results.back()->wait();
        }
        mode.then(results);
        if (mode.allDoneAfter)
            for (auto& r : results) EXPECT_TRUE(r->isDone());
        for (int n = 0; n < 24; ++n) {
            SCOPED_TRACE(n);
            PendingPixels& r = *results[size_t(n)];
            r.wait();
            ASSERT_TRUE(r.isDone());
            EXPECT_EQ(r.failed(), n % 5 == 4);
            if (r.failed()) {
                EXPECT_EQ(r.error(), "job " + std::to_string(n) + " fails");
                continue;
            }
            EXPECT_EQ(r.opaque(), n % 2 == 0);
            EXPECT_TRUE(r.pixels() == pattern(n));
        }
    }
}

// Many placeholders asked for in one go (a scene of missing pictures) are made in a burst and
// are all there when their pixels are asked for, in any order, as with no threads at all.
TEST_P(PictureThreads, PlaceholdersOfAFrameArePaintedTogether) {
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 40; ++i) textures.push_back(cache()->addImage("gone_" + std::to_string(i) + ".png"));
    for (Texture2D* t : textures) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getContentSize(), Size(100, 100));
        EXPECT_TRUE(t->isPlaceholder());
    }
    // Asked for in reverse: the last given is waited for first.
    for (auto it = textures.rbegin(); it != textures.rend(); ++it) {
        EXPECT_TRUE((*it)->isOpaque());
        EXPECT_FALSE((*it)->hasPendingPixels());
    }
    EXPECT_EQ(logs.count("cannot load picture"), 40u);
}

INSTANTIATE_TEST_SUITE_P(Threads, PictureThreads, ::testing::Values(0, 1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "_threads"; });

// On the GL path: what is drawn from pictures decoded on the picture threads, and from
// placeholders painted there, is exactly what the same pictures made on the main thread give.
class PicturePixels : public testsupport::Offscreen {
protected:
    // Draws the texture's picture into a render texture of its size and reads it back.
    std::vector<uint8_t> drawn(Texture2D* texture) {
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        RefPtr<RenderTexture> target = RenderTexture::create(w, h);
        RefPtr<Sprite> s = Sprite::createWithTexture(texture);
        s->setAnchorPoint(Vec2(0, 0));
        s->setBlendFunc(BlendFunc::DISABLE);
        target->beginWithClear(0, 0, 0, 0);
        target->visitNode(s.get());
        target->end();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(target->readPixels(pixels));
        return pixels;
    }
};

TEST_F(PicturePixels, DecodedAndPaintedOffTheMainThreadDrawAsMadeHere) {
    struct Case {
        const char* name;
        bool missing;
    };
    const Case cases[] = {{"opaque.png", false}, {"alpha.png", false}, {"photo.jpg", false},
                          {"missing_picture.png", true}};
    for (int i = 0; i < 3; ++i) {
        const PictureCase& c = kPictures[i];
        pictures.write(c.name, c.width, c.height, [i, c](int x, int y) { return fixtureColour(i, x, y, c.seeThrough); });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* offThread = director()->getTextureCache()->addImage(c.name);
        ASSERT_NE(offThread, nullptr);
        RefPtr<Image> here(c.missing ? TextureCache::makePlaceholderImage(c.name) : Image::create());
        if (!c.missing) {
            ASSERT_TRUE(here->initWithImageFile(pictures.path(c.name))) << here->getError();
        }
        RefPtr<Texture2D> mainThread = Texture2D::createWithImage(here.get());
        ASSERT_EQ(offThread->getContentSize(), mainThread->getContentSize());
        EXPECT_EQ(offThread->isOpaque(), mainThread->isOpaque());
        EXPECT_EQ(offThread->isPlaceholder(), c.missing);
        std::vector<uint8_t> a = drawn(offThread), b = drawn(mainThread.get());
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "the pixels differ";
    }
}

}  // namespace
