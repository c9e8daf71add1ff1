// Textures, the texture cache and picture decoding under the null renderer: sizes are known
// without GL, damaged pictures become placeholders, the cache shares and drops textures.
#include <turbojpeg.h>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/Pictures.h"

using namespace engine;

namespace {

// Follows pictures from encoded bytes to decoded pixels, cached textures and sprites, with no
// renderer present. Tests that need a file write it through the fixture and load it by name from
// the cache, while pixel tests use Image directly, because it keeps colours that can be read back.
// Two parameterized suites feed in broken files and expect a placeholder texture plus a logged
// reason instead of null. The lifetime tests depend on order: the autorelease pool is emptied
// before the cache is asked to drop textures, so that just the real owners count.
class Textures : public testsupport::Headless {
protected:
    // Asked of the director on each call, so the fixture keeps no pointer that could outlive the
    // cache.
    TextureCache* cache() const { return director()->getTextureCache(); }
    testsupport::Pictures pictures;
};

// Writes a number as four bytes, highest first, the order PNG uses. 100000 is 0x000186A0 and
// becomes 00 01 86 A0. Building the string from a character list keeps the zero bytes, which a C
// string would end at.
std::string be32(uint32_t v) {
    return {char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff)};
}

}  // namespace

TEST_F(Textures, SizesOfPicturesAreKnownWithoutGL) {
    pictures.write("wide.png", 37, 12, Color4B(10, 20, 30, 255));
    pictures.write("photo.jpg", 20, 16, Color4B(200, 100, 50, 255));
    // Guards the premise of the test: with a renderer set, the sizes below would prove nothing
    // about working without GL.
    ASSERT_EQ(director()->getRenderer(), nullptr);
    Texture2D* png = cache()->addImage("wide.png");
    Texture2D* jpg = cache()->addImage("photo.jpg");
    ASSERT_NE(png, nullptr);
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(png->getContentSize(), Size(37, 12));
    EXPECT_EQ(jpg->getContentSize(), Size(20, 16));
    EXPECT_FALSE(png->isPlaceholder());
    EXPECT_FALSE(jpg->isPlaceholder());
    EXPECT_EQ(png->getName(), 0u);  // nothing uploaded without GL
    // By absolute path too, sharing the texture of the same file.
    EXPECT_EQ(cache()->addImage(pictures.path("wide.png")), png);
    EXPECT_EQ(cache()->addImage("wide.png"), png);
    EXPECT_EQ(Sprite::create("photo.jpg")->getContentSize(), Size(20, 16));
}

TEST_F(Textures, DecodedPixelsArePremultiplied) {
    // The file holds straight colours; premultiplying happens on loading. For the first pixel 200
    // * 128 / 255 is about 100.4 and gives 100, and likewise 100 gives 50 and 50 gives 25.
    std::string path = pictures.write("half.png", 2, 1, [](int x, int) {
        return x == 0 ? Color4B(200, 100, 50, 128) : Color4B(255, 255, 255, 0);
    });
    RefPtr<Image> img = Image::create();
    ASSERT_TRUE(img->initWithImageFile(path)) << img->getError();
    EXPECT_TRUE(img->hasPremultipliedAlpha());
    EXPECT_EQ(img->getPixel(0, 0), Color4B(100, 50, 25, 128));
    // With alpha 0 the white is lost for good: a fully transparent pixel reads back as all zeros.
    EXPECT_EQ(img->getPixel(1, 0), Color4B(0, 0, 0, 0));
}

// Every kind of PNG a picture tool writes decodes to the same straight colours (then
// premultiplied): grey, grey with alpha, palette with transparency, 16 bits, RGB.
TEST_F(Textures, EveryKindOfPngDecodes) {
    struct Case {
        const char* name;
        std::string bytes;
        Color4B first, second;  // pixels (0, 0) and (1, 0), premultiplied
    };
    using testsupport::pngFromRows;
    // Two palette entries, red and blue, with alpha 255 and 128. Blue therefore comes out
    // premultiplied as (0, 0, 128, 128). The explicit lengths are required because the data
    // contains zero bytes.
    const std::string palette = testsupport::pngChunk("PLTE", std::string("\xff\x00\x00\x00\x00\xff", 6)) +
                                testsupport::pngChunk("tRNS", std::string("\xff\x80", 2));
    // The numbers after width and height are bit depth and PNG colour type. In the 1-bit row 0x40
    // is binary 01000000, so the first pixel is black and the second white. In the 16-bit rows a
    // sample is two bytes, and 0x8000 comes down to 128.
    const Case cases[] = {
        {"grey 8", pngFromRows(2, 1, 8, 0, {std::string("\x00\xff", 2)}), Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255)},
        {"grey 1", pngFromRows(2, 1, 1, 0, {std::string("\x40", 1)}), Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255)},
        {"grey alpha", pngFromRows(2, 1, 8, 4, {std::string("\xc8\x80\xff\x00", 4)}), Color4B(100, 100, 100, 128),
         Color4B(0, 0, 0, 0)},
        {"palette", pngFromRows(2, 1, 8, 3, {std::string("\x00\x01", 2)}, palette), Color4B(255, 0, 0, 255),
         Color4B(0, 0, 128, 128)},
        {"rgb 16", pngFromRows(2, 1, 16, 2, {std::string("\xff\xff\x00\x00\x80\x00\x00\x00\x00\x00\xff\xff", 12)}),
         Color4B(255, 0, 128, 255), Color4B(0, 0, 255, 255)},
        {"rgba 16", pngFromRows(2, 1, 16, 6, {std::string("\xff\xff\x00\x00\x00\x00\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00", 16)}),
         Color4B(255, 0, 0, 255), Color4B(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Image> img = Image::create();
        ASSERT_TRUE(img->initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()))
            << img->getError();
        // Checked with ASSERT so that the pixel reads below stay inside the picture.
        ASSERT_EQ(img->getWidth(), 2);
        ASSERT_EQ(img->getHeight(), 1);
        EXPECT_EQ(img->getPixel(0, 0), c.first);
        EXPECT_EQ(img->getPixel(1, 0), c.second);
    }
}

// A grey JPEG (one component) comes out as grey RGBA.
TEST_F(Textures, GreyJpegDecodes) {
    tjhandle h = tjInitCompress();
    ASSERT_NE(h, nullptr);
    std::vector<unsigned char> grey(16 * 8);
    // Left half 40, right half 220. The edge falls at x = 8, on the border between two 8 x 8 JPEG
    // blocks, so each block is flat and loses little in compression.
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = i % 16 < 8 ? 40 : 220;
    // A null pointer with length 0 lets TurboJPEG allocate the output itself; such a buffer has to
    // be released with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long len = 0;
    ASSERT_EQ(tjCompress2(h, grey.data(), 16, 16, 8, TJPF_GRAY, &jpeg, &len, TJSAMP_GRAY, 95, 0), 0);
    tjDestroy(h);
    RefPtr<Image> img = Image::create();
    bool ok = img->initWithImageData(jpeg, len);
    // The result is stored first and the buffer freed before the ASSERT, which would leave the
    // function on failure and skip the release.
    tjFree(jpeg);
    ASSERT_TRUE(ok) << img->getError();
    for (int x : {0, 15}) {
        Color4B p = img->getPixel(x, 3);
        int want = x < 8 ? 40 : 220;
        // JPEG is lossy, so the level gets a tolerance; the three channels must still equal each
        // other exactly.
        EXPECT_NEAR(p.r, want, 6);
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
        EXPECT_EQ(p.a, 255);
    }
}

struct BadPicture {
    const char* name;
    // Produces the file's content, given the fixture's pictures to start from. An empty function
    // means that no file is written at all.
    std::function<std::string(testsupport::Pictures&)> bytes;
    // Text that must appear in the log, so a picture refused for the wrong reason fails the test.
    const char* reason;
    /// The placeholder's size: 100 x 100 when the file itself is refused; the size its header
    /// gives when only decoding its data fails (sprites have laid out from it by then).
    Size size = Size(100, 100);
};

class BadPictures : public Textures, public ::testing::WithParamInterface<BadPicture> {};

// Missing, damaged, cut short and oversized pictures: a placeholder and one log line naming the
// file, also when asked for again.
TEST_P(BadPictures, BecomePlaceholdersLoggedOnce) {
    const BadPicture& c = GetParam();
    std::string name = std::string(c.name);
    if (c.bytes) pictures.writeBytes(name, c.bytes(pictures));
    Texture2D* t = cache()->addImage(name);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->getContentSize(), c.size);
    // A sprite made from a bad picture is a working one with the placeholder's size, not null.
    auto* s = Sprite::create(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), c.size);
    // Emptying the cache forces the next request to load the file again. The count below must
    // still be 1 after three requests, so the memory of what was logged has to outlive the cached
    // texture.
    cache()->removeAllTextures();
    cache()->addImage(name);
    // The quotes are part of the search, so the name does not match inside a longer one.
    EXPECT_EQ(logs.count("\"" + name + "\""), 1u) << logs.dump();
    EXPECT_TRUE(logs.contains(c.reason)) << logs.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPictures,
    ::testing::Values(
        BadPicture{"missing.png", nullptr, "not found"},
        BadPicture{"garbage.png", [](testsupport::Pictures&) { return std::string("this is not a picture"); },
                   "not a PNG or JPEG"},
        BadPicture{"empty.png", [](testsupport::Pictures&) { return std::string(); }, "empty"},
        BadPicture{"cut.png",
                   [](testsupport::Pictures& p) {
                       // Coordinates run to 63, so x * 4 reaches 252 at most and fits a colour
                       // channel.
                       p.write("whole.png", 64, 64, [](int x, int y) { return Color4B(x * 4, y * 4, 7, 255); });
                       std::string b = p.bytesOf("whole.png");
                       // Half of the file still includes the header, yet the expected size is the
                       // default 100 x 100: a truncated file is refused as a whole, before its 64
                       // x 64 counts.
                       return b.substr(0, b.size() / 2);
                   },
                   "truncated"},
        BadPicture{"cut.jpg",
                   [](testsupport::Pictures& p) {
                       p.write("whole.jpg", 64, 64, [](int x, int y) { return Color4B(x * 4, y * 4, 7, 255); });
                       std::string b = p.bytesOf("whole.jpg");
                       return b.substr(0, b.size() / 2);
                   },
                   "truncated"},
        BadPicture{"huge.png",
                   [](testsupport::Pictures& p) {
                       // A real picture whose header claims 100000 x 100000 pixels.
                       p.write("small.png", 4, 4, Color4B::WHITE);
                       std::string b = p.bytesOf("small.png");
                       // In a PNG the width sits at bytes 16 to 19 and the height at 20 to 23,
                       // after the 8-byte signature and the 8 bytes of chunk length and type. Just
                       // these eight bytes are replaced; the chunk's checksum is left as it was,
                       // and the reason expected is still the size.
                       return b.substr(0, 16) + be32(100000) + be32(100000) + b.substr(24);
                   },
                   "too large"},
        BadPicture{"damaged.png",
                   [](testsupport::Pictures& p) {
                       p.write("good.png", 32, 32, Color4B(1, 2, 3, 255));
                       std::string b = p.bytesOf("good.png");
                       // Signature and header chunk take the first 33 bytes and stay intact, so
                       // the size still reads as 32 x 32. The last 20 bytes, with the 12-byte end
                       // chunk, are kept too, so the file does not look cut short. Adding 20 to i,
                       // instead of subtracting it from the unsigned size, avoids wrapping on a
                       // short file.
                       for (size_t i = 40; i + 20 < b.size(); ++i) b[i] = char(0x5a);
                       return b;
                   },
                   "cannot decode", Size(32, 32)}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts just letters, digits and underscores in these names, so "cut.png"
        // becomes "cut_png". The extension stays in, which keeps it distinct from "cut_jpg".
        for (auto& ch : n)
            if (ch == '.') ch = '_';
        return n;
    });

class HostilePictures : public Textures, public ::testing::WithParamInterface<testsupport::HostilePicture> {};

// Pictures made to hang or fool a decoder: each gives the placeholder and a log line naming the
// file and the reason, and the test ends (a decoder that loops would hang it here). Those that
// only the decoder finds out keep the size their header gives.
TEST_P(HostilePictures, GiveThePlaceholderAndTheReason) {
    const auto& c = GetParam();
    pictures.writeBytes(c.name, c.bytes);
    Texture2D* t = cache()->addImage(c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    Size size(100, 100);
    int w = 0, h = 0;
    bool png = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    // If the header can be read, its size is expected; if inspect() refuses the bytes, the default
    // of 100 x 100 stands. The placeholder must agree with the engine's own header check, so a
    // change to that check moves this expectation as well.
    if (Image::inspect(bytes, c.bytes.size(), &w, &h, &png, nullptr)) size = Size(float(w), float(h));
    EXPECT_EQ(t->getContentSize(), size);
    EXPECT_EQ(logs.count("\"" + c.name + "\""), 1u) << logs.dump();
    EXPECT_TRUE(logs.contains(c.reason)) << logs.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, HostilePictures, ::testing::ValuesIn(testsupport::hostilePictures()),
                         testsupport::hostilePictureTestName);

TEST_F(Textures, SpritesKeepTheirPictureAfterTheCacheIsEmptied) {
    pictures.write("a.png", 8, 8, Color4B::WHITE);
    pictures.write("b.png", 8, 8, Color4B::WHITE);
    // Held by a RefPtr because the pool is emptied below; an autoreleased sprite without an owner
    // would be gone by then, and its texture perhaps with it.
    RefPtr<Sprite> s = Sprite::create("a.png");
    Texture2D* a = s->getTexture();
    RefPtr<Texture2D> probeB = cache()->addImage("b.png");
    AutoreleasePool::current().clear();
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    EXPECT_EQ(s->getTexture(), a);
    EXPECT_EQ(a->getContentSize(), Size(8, 8));
    // A fresh load reads the file again.
    pictures.write("a.png", 5, 3, Color4B::WHITE);
    Texture2D* again = cache()->addImage("a.png");
    // The sprite still holds the old texture, so its address cannot have been reused and different
    // pointers really mean different textures.
    EXPECT_NE(again, a);
    EXPECT_EQ(again->getContentSize(), Size(5, 3));
}

TEST_F(Textures, RemoveUnusedKeepsWhatSomeoneDraws) {
    pictures.write("used.png", 4, 4, Color4B::WHITE);
    pictures.write("idle.png", 4, 4, Color4B::WHITE);
    RefPtr<Sprite> s = Sprite::create("used.png");
    cache()->addImage("idle.png");
    // Drops pending autorelease references first, so that none of them can make the idle texture
    // look as if it were in use.
    AutoreleasePool::current().clear();
    cache()->removeUnusedTextures();
    EXPECT_NE(cache()->getTextureForKey("used.png"), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("idle.png"), nullptr);
}

TEST_F(Textures, ImagesFromMemoryGoUnderTheirKey) {
    RefPtr<Image> img = Image::createWithSize(3, 2, Color4B(255, 0, 0, 255));
    // The key is just a name here; no file called "made" has to exist.
    Texture2D* t = cache()->addImage(img.get(), "made");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache()->getTextureForKey("made"), t);
    EXPECT_EQ(t->getContentSize(), Size(3, 2));
    EXPECT_EQ(cache()->addImage(""), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
}

TEST_F(Textures, SavedPicturesReadBackAsWritten) {
    RefPtr<Image> img = Image::createWithSize(4, 3, Color4B(0, 0, 0, 0));
    img->setPixel(0, 0, Color4B(255, 0, 0, 255));
    img->setPixel(3, 2, Color4B(64, 32, 0, 128));  // premultiplied: straight (128, 64, 0)
    std::string withAlpha = dataDir->file("alpha.png");
    std::string rgb = dataDir->file("rgb.png");
    // The second argument chooses whether alpha is dropped: false keeps it, true writes opaque
    // RGB.
    ASSERT_TRUE(img->saveToFile(withAlpha, false));
    ASSERT_TRUE(img->saveToFile(rgb, true));
    RefPtr<Image> a = Image::create();
    ASSERT_TRUE(a->initWithImageFile(withAlpha));
    EXPECT_EQ(a->getPixel(0, 0), Color4B(255, 0, 0, 255));
    // Saving and loading convert in opposite directions: 64 becomes 64 * 255 / 128, rounded to
    // 128, and on loading 128 * 128 / 255 gives 64 again. Such a round trip can be off by one for
    // other values, so new test colours need checking by hand.
    EXPECT_EQ(a->getPixel(3, 2), Color4B(64, 32, 0, 128));
    RefPtr<Image> b = Image::create();
    ASSERT_TRUE(b->initWithImageFile(rgb));
    EXPECT_EQ(b->getPixel(3, 2), Color4B(64, 32, 0, 255));  // the colour over black, opaque
    // A pixel that was never set is fully transparent in the source and turns into opaque black.
    EXPECT_EQ(b->getPixel(1, 1), Color4B(0, 0, 0, 255));
    // The format follows the file name's ending, and one that is not supported makes the call
    // return false.
    EXPECT_FALSE(img->saveToFile(dataDir->file("picture.gif")));
}
