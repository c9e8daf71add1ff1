// Labels: fonts found on the asset path, through fontconfig or by the last resort; damaged and
// absent fonts; measuring without a renderer; wrapping; and, on the offscreen GL path, the
// pixels: text drawn where its box says, aligned in it, with outline and shadow in their own
// colours. Also the file name on placeholder pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/FontCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "tests/support/Offscreen.h"

using namespace engine;
using testsupport::near;
using testsupport::str;

namespace {

// Copies the font file byte for byte through the stream buffer, in binary mode so that nothing is
// translated. If the file can't be opened the result is an empty string, with no exception, so
// both fixtures first assert that the path is not empty.
std::string systemFontBytes() {
    std::ifstream in(FontCache::defaultFontPath(), std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Lit pixels (any channel above the threshold) of a frame region and their bounds.
struct Ink {
    int count = 0;
    // The bounds start inside out, so the first add() sets both ends at once. With a count of 0
    // they stay at 1 << 30 and -1 and mean nothing, so look at count before using them. maxX and
    // maxY are the last lit pixel itself, which puts the far edge of the ink at maxX + 1.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    void add(int x, int y) {
        ++count;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

class LabelFixture : public testsupport::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to measure
        // with an empty font.
        ASSERT_FALSE(FontCache::defaultFontPath().empty()) << "DejaVu Sans is not installed";
        fontBytes = systemFontBytes();
        pictures.writeBytes("fonts/fixture.ttf", fontBytes);
    }
    testsupport::Pictures pictures;  // the asset folder
    // Kept after SetUp so that the damaged font test can cut prefixes from a real font.
    std::string fontBytes;
};

class LabelPixels : public testsupport::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        ASSERT_FALSE(FontCache::defaultFontPath().empty()) << "DejaVu Sans is not installed";
        pictures.writeBytes("fixture.ttf", systemFontBytes());
    }
    // Scans x0 to x1 - 1 and y0 to y1 - 1, so a caller that wants the last column or row must add
    // 1. The threshold drops faint antialiased edges. Black never counts as ink, which makes this
    // useful only over a dark background.
    Ink ink(int x0, int y0, int x1, int y1, int threshold = 100) const {
        Ink k;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color4B c = pixel(x, y);
                if (c.r > threshold || c.g > threshold || c.b > threshold) k.add(x, y);
            }
        return k;
    }
    // Separates the layers of one picture by colour, over the same half-open region as ink(). Edge
    // pixels blended from two colours miss both by more than a small tolerance and are left out.
    Ink inkOf(const Color4B& want, int tolerance, int x0, int y0, int x1, int y1) const {
        Ink k;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (near(pixel(x, y), want, tolerance)) k.add(x, y);
        return k;
    }
};

}  // namespace

// --- fonts and measuring (null renderer) -------------------------------------------------------

TEST_F(LabelFixture, FontOnTheAssetPathIsUsedAndTheSizeFollowsTheText) {
    auto* label = Label::createWithTTF("", "fonts/fixture.ttf", 32);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontFile(), pictures.path("fonts/fixture.ttf"));
    // Empty text has no height either: not even one line is reserved for it.
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // A lineHeight of 0 means not measured yet: the first pass stores it and the later ones
    // compare with it. After the loop lastWidth holds the width of "iiW WWWW", which the two-line
    // text is compared with further down.
    float lastWidth = 0.f, lineHeight = 0.f;
    // Each string extends the one before it, so the width has to grow strictly, also where a space
    // is added.
    for (const char* text : {"i", "ii", "iiW", "iiW W", "iiW WWWW"}) {
        SCOPED_TRACE(text);
        label->setString(text);
        Size s = label->getContentSize();
        EXPECT_GT(s.width, lastWidth);
        if (lineHeight == 0.f) lineHeight = s.height;
        EXPECT_EQ(s.height, lineHeight);  // one line stays one line high
        lastWidth = s.width;
    }
    EXPECT_GE(lineHeight, 32.f);
    EXPECT_LT(lineHeight, 48.f);

    label->setString("iiW\nWWWW WWWW");
    EXPECT_EQ(label->getStringNumLines(), 2);
    // The first line counts with its full height and a further line adds getLineHeight(), which
    // need not be the same number.
    EXPECT_NEAR(label->getContentSize().height, lineHeight + label->getLineHeight(), 0.5f);
    // The width comes from the widest line: "WWWW WWWW" is wider than "iiW WWWW", though "iiW"
    // above it is narrower.
    EXPECT_GT(label->getContentSize().width, lastWidth);

    // a bigger font, a smaller font
    Size at32 = label->getContentSize();
    label->setSystemFontSize(64);
    // Going from 32 to 64 should about double the width, and from 32 to 16 about halve it. The
    // factors 1.8 and 0.6 leave room for glyph widths that don't scale exactly.
    EXPECT_GT(label->getContentSize().width, at32.width * 1.8f);
    label->setTTFConfig(TTFConfig("fonts/fixture.ttf", 16));
    EXPECT_LT(label->getContentSize().width, at32.width * 0.6f);
    EXPECT_TRUE(logs.lines().empty()) << logs.dump();
}

TEST_F(LabelFixture, AbsentFontFallsBackWithOneLogLine) {
    auto* wanted = Label::createWithTTF("Hello there", "fonts/fixture.ttf", 30);
    auto* absent = Label::createWithTTF("Hello there", "arial.ttf", 30);
    ASSERT_NE(absent, nullptr);
    EXPECT_FALSE(absent->getFontFile().empty());
    EXPECT_NE(absent->getFontFile(), pictures.path("arial.ttf"));
    EXPECT_GT(absent->getContentSize().width, 0.f);
    EXPECT_GT(absent->getContentSize().height, 0.f);
    // fontconfig's stand-in measures like a real font of that size
    EXPECT_NEAR(absent->getContentSize().height, wanted->getContentSize().height, 12.f);
    // The message is tied to the font name, not to the label or its size: the second label below
    // asks for the same name at 12 and then at 40 and adds no line.
    EXPECT_EQ(logs.count("arial.ttf"), 1u) << logs.dump();

    // the same name again, and changes to the label, log nothing more
    auto* again = Label::createWithTTF("Bye", "arial.ttf", 12);
    again->setString("Bye now");
    again->setSystemFontSize(40);
    EXPECT_EQ(logs.count("arial.ttf"), 1u) << logs.dump();
}

TEST_F(LabelFixture, DamagedFontsFallBackAndNeverCrash) {
    // The cases break at different depths: no bytes, no font signature, a header without its table
    // directory, a directory whose tables are cut off, and a valid signature followed by 0xff
    // bytes, so that the table count in the header reads 65535.
    struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"text file", "this is not a font at all\n"},
        {"random bytes", std::string(4096, '\x5a')},
        {"font header only", fontBytes.substr(0, 12)},
        {"cut after the table directory", fontBytes.substr(0, 1000)},
        {"font signature then garbage", fontBytes.substr(0, 4) + std::string(20000, '\xff')},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh name for each case, broken0.ttf, broken1.ttf and so on, because a name that has
        // already been reported is not logged again and the count of 1 below would fail.
        std::string name = "broken" + std::to_string(i++) + ".ttf";
        std::string path = pictures.writeBytes(name, c.bytes);
        logs.clear();
        auto* label = Label::createWithTTF("Ag Ag", name, 24, Size(0, 0), TextHAlignment::CENTER);
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->getFontFile(), path);
        EXPECT_FALSE(label->getFontFile().empty());
        EXPECT_GT(label->getContentSize().width, 0.f);
        EXPECT_NE(label->getTexture(), nullptr);  // drawn into a picture (no GL needed)
        EXPECT_EQ(logs.count(name), 1u) << logs.dump();
    }
    // Half a font: it may still open; whatever it gives, measuring and drawing stay safe.
    pictures.writeBytes("half.ttf", fontBytes.substr(0, fontBytes.size() / 2));
    auto* half = Label::createWithTTF("The quick brown fox, 0123456789 !?", "half.ttf", 24);
    // Called for its effect: asking for the texture draws the text, so the glyph outlines are read
    // as well as the measurements. The second string brings in letters the first one lacks, such
    // as j, m and z, and so reaches other glyphs of the cut file.
    half->getTexture();
    half->setString("jumps over the lazy dog");
    half->getTexture();
}

TEST_F(LabelFixture, SystemFontByFamily) {
    auto* label = Label::createWithSystemFont("Hello", "DejaVu Sans", 24);
    ASSERT_NE(label, nullptr);
    // A label made from a family name doesn't count as TTF, even though the family is resolved to
    // a font file that getFontFile() reports.
    EXPECT_FALSE(label->isUsingTTF());
    EXPECT_NE(label->getFontFile().find("DejaVuSans"), std::string::npos) << label->getFontFile();
    EXPECT_GT(label->getContentSize().width, 0.f);
    EXPECT_EQ(label->getSystemFontName(), "DejaVu Sans");
    label->setSystemFontSize(48);
    EXPECT_EQ(label->getSystemFontSize(), 48.f);
    // a family the system lacks still gives fontconfig's nearest font
    auto* other = Label::createWithSystemFont("Hello", "No Such Family Anywhere", 24);
    EXPECT_FALSE(other->getFontFile().empty());
    EXPECT_GT(other->getContentSize().width, 0.f);
    // Unlike an absent font file, a family that had to be replaced is not logged.
    EXPECT_TRUE(logs.lines().empty()) << logs.dump();
}

// The text's picture is made again only when something about it changed: setting what it
// already has keeps the picture.
TEST_F(LabelFixture, TextPictureIsKeptWhileNothingAboutItChanges) {
    RefPtr<Label> label = Label::createWithSystemFont("Hello", "DejaVu Sans", 24);
    label->enableShadow(Color4B(0, 0, 0, 128), Size(2, -2), 1);
    label->enableOutline(Color4B(255, 0, 0, 255), 2);
    RefPtr<Texture2D> first = label->getTexture();
    ASSERT_NE(first.get(), nullptr);
    // The cases run in order on one label and their changes add up. Those expecting the same
    // picture must come first, while the label still has the text, shadow and outline set above;
    // after "other outline colour", for example, setting red again would be a real change.
    const struct {
        const char* what;
        std::function<void(Label*)> set;
        bool same;
    } cases[] = {
        {"same text", [](Label* l) { l->setString("Hello"); }, true},
        {"same shadow", [](Label* l) { l->enableShadow(Color4B(0, 0, 0, 128), Size(2, -2), 1); }, true},
        {"same outline", [](Label* l) { l->enableOutline(Color4B(255, 0, 0, 255), 2); }, true},
        {"same colour", [](Label* l) { l->setTextColor(l->getTextColor()); }, true},
        {"other shadow", [](Label* l) { l->enableShadow(Color4B(0, 0, 0, 200), Size(2, -2), 1); }, false},
        {"other outline colour", [](Label* l) { l->enableOutline(Color4B(0, 0, 255, 255), 2); }, false},
        {"other text", [](Label* l) { l->setString("Hello!"); }, false},
    };
    for (const auto& c : cases) {
        // The reference keeps the old texture alive during the comparison. Without it the old one
        // could be freed and a new one placed at the same address, and the two pointers would
        // compare equal though the picture was remade.
        RefPtr<Texture2D> before = label->getTexture();
        c.set(label.get());
        EXPECT_EQ(label->getTexture() == before.get(), c.same) << c.what;
    }
}

TEST_F(LabelFixture, BoxWrapsAtItsWidthAndOtherwiseFollowsTheText) {
    auto* label = Label::createWithTTF("one two three four five six seven", "fonts/fixture.ttf", 24,
                                       Size(150, 0), TextHAlignment::LEFT, TextVAlignment::TOP);
    // The width is the box's own, not that of the longest line. The height given as 0 is left to
    // follow the number of lines.
    EXPECT_EQ(label->getContentSize().width, 150.f);
    ASSERT_GT(label->getStringNumLines(), 2);
    // Measures one line at a time, with the same font and size but no box, so its width is the
    // true width of that line.
    auto* probe = Label::createWithTTF("", "fonts/fixture.ttf", 24);
    std::string joined;
    for (const std::string& line : label->getLines()) {
        probe->setString(line);
        EXPECT_LE(probe->getContentSize().width, 150.f) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ') << line;  // wrapped lines start at a word
        // The space at a break belongs to neither line, so putting one back between lines must
        // give the original text.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, "one two three four five six seven");  // nothing lost or doubled
    // The probe still holds the last line, so its height is that of a single line. Four lines, for
    // instance, should measure that height plus 3 line heights.
    EXPECT_NEAR(label->getContentSize().height,
                probe->getContentSize().height + (label->getStringNumLines() - 1) * label->getLineHeight(), 0.5f);

    // a word longer than the box is broken between characters
    label->setString("abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(label->getStringNumLines(), 1);
    for (const std::string& line : label->getLines()) {
        probe->setString(line);
        EXPECT_LE(probe->getContentSize().width, 150.f) << line;
    }
    // a fixed height stays, whatever the text
    label->setDimensions(150, 40);
    EXPECT_EQ(label->getContentSize(), Size(150, 40));
    // no box: one line, as wide as the text
    label->setDimensions(0, 0);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_GT(label->getContentSize().width, 150.f);
}

TEST_F(LabelFixture, OutlineWidensTheTextAndBadSizesAreTamed) {
    auto* label = Label::createWithTTF("Yes", "fonts/fixture.ttf", 40);
    Size plain = label->getContentSize();
    label->enableOutline(Color4B::BLACK, 2);
    // The outline adds its width on both sides: 2 left and 2 right, 2 above and 2 below, hence 4
    // in each direction.
    EXPECT_EQ(label->getContentSize(), Size(plain.width + 4, plain.height + 4));
    label->enableShadow(Color4B::BLACK, Size(5, -5), 3);  // the shadow draws outside the box
    EXPECT_EQ(label->getContentSize(), Size(plain.width + 4, plain.height + 4));
    label->disableEffect();
    // disableEffect() takes away outline and shadow together, and the size returns exactly to what
    // it was, with no rounding left behind.
    EXPECT_EQ(label->getContentSize(), plain);

    // Zero, negative, huge and not-a-number sizes. The comparison with 0 is false for NaN, so it
    // also proves that a NaN size doesn't leak into the measured height. Asking for the texture
    // sends the same sizes through drawing.
    for (float size : {0.f, -5.f, 1e9f, std::nanf("")}) {
        label->setSystemFontSize(size);
        EXPECT_GE(label->getContentSize().height, 0.f);
        label->getTexture();
    }
    label->setDimensions(-10, -10);
    // Negative dimensions become 0, which means no box.
    EXPECT_EQ(label->getDimensions(), Size(0, 0));
    // a box far beyond any screen is cut down, and so is its picture
    label->setSystemFontSize(40);
    // The loop above ended on NaN, so the size is set back to 40 before the box is tried. Layout
    // and picture have limits of their own: the content size is held to kMaxBox, the texture to a
    // bound derived from kMaxPictureSide.
    label->setDimensions(1e12f, 1e12f);
    EXPECT_LE(label->getContentSize().width, TextLayout::kMaxBox);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_LE(label->getTexture()->getPixelsWide(), 2 * TextLayout::kMaxPictureSide + 2);
    EXPECT_TRUE(logs.contains("too large")) << logs.dump();
}

TEST_F(LabelFixture, PlaceholderPictureCarriesTheFileName) {
    RefPtr<Image> named = TextureCache::makePlaceholderImage("missing_picture.png");
    RefPtr<Image> other = TextureCache::makePlaceholderImage("other.png");
    // The painter is static state shared with other tests in the process. It is put back before
    // the first ASSERT, since a failing one leaves the test at once and would otherwise leave
    // later placeholders without names.
    TextureCache::setPlaceholderPainter(nullptr);
    RefPtr<Image> bare = TextureCache::makePlaceholderImage("missing_picture.png");
    TextureCache::setPlaceholderPainter(&TextLayout::paintPlaceholderName);
    // Counts pixels that differ, walking the size of a and reading b at the same places, so b must
    // be at least as large.
    auto differing = [](const Image& a, const Image& b) {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (!(a.getPixel(x, y) == b.getPixel(x, y))) ++n;
        return n;
    };
    ASSERT_EQ(named->getWidth(), TextureCache::kPlaceholderSize);
    // Both pictures were made for the same file name, so the painter is what sets them apart. The
    // next check compares two painted names, which rules out a fixed text.
    EXPECT_GT(differing(*named, *bare), 50);   // text was written
    EXPECT_GT(differing(*named, *other), 50);  // and it is the name
    // the frame is left alone
    for (int i = 0; i < TextureCache::kPlaceholderSize; ++i) EXPECT_EQ(named->getPixel(i, 0), bare->getPixel(i, 0));
}

// --- pixels --------------------------------------------------------------------------------------

TEST_F(LabelPixels, DrawsItsTextInsideItsBoxAndMoreTextDrawsMore) {
    auto* scene = Scene::create();
    auto* shortLabel = Label::createWithTTF("Ii", "fixture.ttf", 40);
    auto* longLabel = Label::createWithTTF("IiIiIiIi", "fixture.ttf", 40);
    // The anchor is the middle of the label, so these are centres. They lie far enough apart that
    // the two boxes don't overlap; otherwise shared pixels would count twice in the sum below.
    shortLabel->setPosition(200, 800);
    longLabel->setPosition(400, 400);
    scene->addChild(shortLabel);
    scene->addChild(longLabel);
    runScene(scene);
    drawFrame();

    Ink all = ink(0, 0, kWidth, kHeight);
    Rect a = shortLabel->getBoundingBox(), b = longLabel->getBoundingBox();
    // Converting to int rounds the low edges down, and the 1 added at the high edges takes in a
    // partly covered last pixel, as ink() stops before its upper bounds.
    Ink inA = ink(int(a.getMinX()), int(a.getMinY()), int(a.getMaxX()) + 1, int(a.getMaxY()) + 1);
    Ink inB = ink(int(b.getMinX()), int(b.getMinY()), int(b.getMaxX()) + 1, int(b.getMaxY()) + 1);
    EXPECT_GT(inA.count, 50);
    // The long text is the short one four times over, so about four times the ink is expected; 3
    // leaves some slack.
    EXPECT_GT(inB.count, inA.count * 3);
    EXPECT_EQ(all.count, inA.count + inB.count);  // nothing outside the boxes
    // white glyphs: some pixels are fully lit
    EXPECT_GT(countPixels(int(b.getMinX()), int(b.getMinY()), int(b.getMaxX()), int(b.getMaxY()), Color4B::WHITE, 3), 50);
    // At most one draw call for each label.
    EXPECT_LE(drawCalls(), 2);
}

TEST_F(LabelPixels, AlignmentPlacesTheTextInItsBox) {
    // nine boxes of 200 x 150, one per alignment pair
    const TextHAlignment hs[] = {TextHAlignment::LEFT, TextHAlignment::CENTER, TextHAlignment::RIGHT};
    const TextVAlignment vs[] = {TextVAlignment::TOP, TextVAlignment::CENTER, TextVAlignment::BOTTOM};
    auto* scene = Scene::create();
    std::vector<Label*> labels;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* l = Label::createWithTTF("HH", "fixture.ttf", 40, Size(200, 150), hs[c], vs[r]);
            l->setAnchorPoint(Vec2(0, 0));
            // The origin is at the bottom left, so row 0 goes highest: y is 700, 400 and 100, and
            // x is 30, 280 and 530. Boxes 200 wide leave gaps of 50, far more than the margin of 5
            // used when looking for ink, so no neighbour's text is counted.
            l->setPosition(30 + c * 250, 100 + (2 - r) * 300);
            scene->addChild(l);
            labels.push_back(l);
        }
    runScene(scene);
    drawFrame();

    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE("column " + std::to_string(c) + ", row " + std::to_string(r));
            // The labels were added row by row, so row 1, column 2 is at index 5.
            Rect box = labels[size_t(r * 3 + c)]->getBoundingBox();
            Ink k = ink(int(box.getMinX()) - 5, int(box.getMinY()) - 5, int(box.getMaxX()) + 5, int(box.getMaxY()) + 5);
            // Fatal, because the distances below make no sense with the bounds of an empty Ink.
            ASSERT_GT(k.count, 100);
            // Free space between the ink and each side of the box. With a box from 30 to 230 and
            // ink from 34 to 93, left is 34 - 30 = 4 and right is 230 - 94 = 136, which passes as
            // left-aligned.
            float left = float(k.minX) - box.getMinX(), right = box.getMaxX() - float(k.maxX + 1);
            float bottom = float(k.minY) - box.getMinY(), top = box.getMaxY() - float(k.maxY + 1);
            const float side = 8.f;  // glyphs have a little space of their own
            switch (hs[c]) {
                case TextHAlignment::LEFT: EXPECT_LT(left, side); EXPECT_GT(right, 60.f); break;
                case TextHAlignment::CENTER: EXPECT_NEAR(left, right, 3.f); break;
                case TextHAlignment::RIGHT: EXPECT_LT(right, side); EXPECT_GT(left, 60.f); break;
            }
            // capital letters leave the line's descent free below them and some room above
            switch (vs[r]) {
                case TextVAlignment::TOP: EXPECT_LT(top, 14.f); EXPECT_GT(bottom, 80.f); break;
                // What is centred is the whole line, including the descent that capitals don't
                // use, so the tolerance is 12 here against 3 for the horizontal case.
                case TextVAlignment::CENTER: EXPECT_NEAR(top, bottom, 12.f); EXPECT_GT(top, 40.f); break;
                case TextVAlignment::BOTTOM: EXPECT_LT(bottom, 16.f); EXPECT_GT(top, 80.f); break;
            }
        }
}

TEST_F(LabelPixels, OutlineAndShadowKeepTheirColoursWhileTheNodeColourTintsTheGlyphs) {
    auto* scene = Scene::create();
    // A blue background differs from glyphs, outline and shadow alike. On black the outline could
    // not be told from empty space.
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    auto* label = Label::createWithTTF("HH", "fixture.ttf", 80);
    label->setPosition(384, 512);
    label->setColor(Color3B(255, 0, 0));
    label->enableOutline(Color4B(0, 0, 0, 255), 4);
    // No blur, so the shadow stays solid green and matches within the tolerance of 8. Since y
    // grows upwards, -30 moves it down.
    label->enableShadow(Color4B(0, 255, 0, 255), Size(30, -30), 0);
    scene->addChild(label);
    runScene(scene);
    drawFrame();

    Rect box = label->getBoundingBox();
    // The shadow reaches 30 + 4 pixels past the glyphs, so a margin of 40 holds everything the
    // label draws.
    int x0 = int(box.getMinX()) - 40, y0 = int(box.getMinY()) - 40, x1 = int(box.getMaxX()) + 40,
        y1 = int(box.getMaxY()) + 40;
    Ink red = inkOf(Color4B(255, 0, 0, 255), 8, x0, y0, x1, y1);
    Ink black = inkOf(Color4B(0, 0, 0, 255), 8, x0, y0, x1, y1);
    Ink green = inkOf(Color4B(0, 255, 0, 255), 8, x0, y0, x1, y1);
    EXPECT_GT(red.count, 300);    // the glyphs, tinted by the node colour
    EXPECT_GT(black.count, 200);  // the outline around them
    EXPECT_GT(green.count, 200);  // the shadow, 30 right and 30 down
    // The shadow is cast by the outlined shape: its edge lies the 30 of the offset plus the 4 of
    // the outline beyond the red glyphs. The same sum holds downwards.
    EXPECT_NEAR(green.maxX - red.maxX, 30 + 4, 4);
    EXPECT_NEAR(red.minY - green.minY, 30 + 4, 4);
    // the outline rings the glyphs
    EXPECT_LT(black.minX, red.minX);
    EXPECT_GT(black.maxY, red.maxY);

    // fading the label fades everything, outline and shadow included
    label->setOpacity(0);
    drawFrame();
    // Tolerance 0 over the whole region: each pixel must be exactly the background blue, so even a
    // faint trace of outline or shadow fails.
    EXPECT_EQ(countPixels(x0, y0, x1, y1, Color4B(0, 0, 255, 255), 0), (x1 - x0) * (y1 - y0));
}

TEST_F(LabelPixels, ChangedTextIsDrawnAnew) {
    auto* scene = Scene::create();
    auto* label = Label::createWithTTF("I", "fixture.ttf", 60);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    scene->addChild(label);
    runScene(scene);
    drawFrame();
    int before = ink(0, 0, kWidth, kHeight).count;
    label->setString("IIIIII");
    drawFrame();
    int after = ink(0, 0, kWidth, kHeight).count;
    // Six letters against one should give about six times the ink; a picture kept from the old
    // text would give the same count as before.
    EXPECT_GT(after, before * 4);
    label->setString("");
    drawFrame();
    // Empty text must also remove the previous picture from the screen, not just leave it
    // undisturbed.
    EXPECT_EQ(ink(0, 0, kWidth, kHeight).count, 0);
}
