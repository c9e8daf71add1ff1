// Skeletons on the offscreen GL path: attachments drawn from their atlas page, slot alpha and
// node opacity blended as premultiplied alpha, draw order, batching, a missing page picture, and
// the placeholder's box with its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/skeleton/SkeletonNode.h"
#include "tests/support/Offscreen.h"

using namespace engine;
using testsupport::near;
using testsupport::str;

namespace {

// One page: a red square on the left half, a blue one on the right.
const char* const kAtlas = R"(
page.png
size: 128,64
format: RGBA8888
filter: Nearest,Nearest
repeat: none
red
  rotate: false
  xy: 0, 0
  size: 64, 64
  orig: 64, 64
  offset: 0, 0
  index: -1
blue
  rotate: false
  xy: 64, 0
  size: 64, 64
  orig: 64, 64
  offset: 0, 0
  index: -1
)";

// "body" (red) centred on the root, "glass" (blue) 40 to the right and drawn over it; "Fade"
// takes the body's alpha from 1 to 0 in 1 s.
const char* const kSkeleton = R"({
"bones": [ { "name": "root" } ],
"slots": [ { "name": "body", "bone": "root", "attachment": "red" },
           { "name": "glass", "bone": "root", "attachment": "blue" } ],
"skins": { "default": {
  "body": { "red": { "width": 64, "height": 64 } },
  "glass": { "blue": { "x": 40, "width": 64, "height": 64 } }
} },
"animations": { "Fade": { "slots": { "body": { "color": [ { "time": 0, "color": "ffffffff" },
                                                          { "time": 1, "color": "ffffff00" } ] } } } }
})";

class SkeletonPixels : public testsupport::Offscreen {
protected:
    SkeletonNode* hero(const std::string& atlasText = kAtlas) {
        pictures.write("page.png", 128, 64, [](int x, int) {
            return x < 64 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
        });
        std::string json = pictures.writeBytes("hero.json", kSkeleton);
        std::string atlas = pictures.writeBytes("hero.atlas", atlasText);
        auto* n = SkeletonNode::createWithFile(json, atlas);
        EXPECT_FALSE(n->isPlaceholder()) << logs.dump();
        n->setPosition(200, 300);
        return n;
    }
    // On screen: red alone at x 168..208, both at 208..232, blue alone at 232..272 (y 268..332).
    Color4B redAlone() const { return pixel(185, 300); }
    Color4B overlap() const { return pixel(220, 300); }
    Color4B blueAlone() const { return pixel(255, 300); }
};

}  // namespace

TEST_F(SkeletonPixels, SlotAlphaAndNodeOpacityBlendAsPremultipliedAlpha) {
    auto* scene = Scene::create();
    auto* n = hero();
    scene->addChild(n);
    runScene(scene);

    struct Case {
        const char* name;
        float body, glass;
        uint8_t opacity;
        Color4B red, both, blue;
    } cases[] = {
        {"opaque", 1, 1, 255, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"body at half", 0.5f, 1, 255, {128, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"glass at half", 1, 0.5f, 255, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 128, 255}},
        {"body hidden", 0, 1, 255, {0, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"node at half", 1, 1, 128, {128, 0, 0, 255}, {64, 0, 128, 255}, {0, 0, 128, 255}},
        {"all hidden", 0, 0, 255, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        n->findSlot("body")->color.a = c.body;
        n->findSlot("glass")->color.a = c.glass;
        n->setOpacity(c.opacity);
        drawFrame();
        EXPECT_TRUE(near(redAlone(), c.red, 3)) << str(redAlone());
        EXPECT_TRUE(near(overlap(), c.both, 3)) << str(overlap());
        EXPECT_TRUE(near(blueAlone(), c.blue, 3)) << str(blueAlone());
        EXPECT_TRUE(near(pixel(150, 300), Color4B(0, 0, 0, 255), 0));  // nothing beside it
    }
    // both slots share a page and a blend: one draw call
    n->findSlot("body")->color.a = 1;
    n->findSlot("glass")->color.a = 1;
    drawFrame();
    EXPECT_EQ(drawCalls(), 1);
}

TEST_F(SkeletonPixels, AnimatedSlotAlphaShows) {
    auto* scene = Scene::create();
    auto* n = hero();
    scene->addChild(n);
    runScene(scene);
    n->setAnimation(0, "Fade", false);
    advance(0.5);
    drawFrame();
    float a = n->findSlot("body")->color.a;
    EXPECT_GT(a, 0.3f);
    EXPECT_LT(a, 0.7f);
    EXPECT_TRUE(near(redAlone(), Color4B(uint8_t(255 * a + 0.5f), 0, 0, 255), 3)) << str(redAlone()) << " at " << a;
    advance(1.0);
    drawFrame();
    EXPECT_TRUE(near(redAlone(), Color4B(0, 0, 0, 255), 1)) << str(redAlone());
    EXPECT_TRUE(near(blueAlone(), Color4B(0, 0, 255, 255), 3));
}

TEST_F(SkeletonPixels, MissingPagePictureDrawsThePlaceholderPicture) {
    std::string atlas = kAtlas;
    atlas.replace(atlas.find("page.png"), 8, "gone.png");
    auto* scene = Scene::create();
    auto* n = hero(atlas);
    scene->addChild(n);
    runScene(scene);
    drawFrame();
    // something is drawn where the attachments are, and the picture is named once
    EXPECT_FALSE(near(redAlone(), Color4B(0, 0, 0, 255), 10)) << str(redAlone());
    drawFrame();
    EXPECT_EQ(logs.count("gone.png"), 1u) << logs.dump();
}

TEST_F(SkeletonPixels, PlaceholderShowsItsBoxAndName) {
    auto* scene = Scene::create();
    auto* node = SkeletonNode::createWithData(nullptr);
    node->setPosition(384, 0);
    scene->addChild(node);
    runScene(scene);
    drawFrame();
    // the frame at the box's left edge, the box faintly filled, and white text across its middle
    EXPECT_TRUE(near(pixel(136, 300), Color4B(200, 60, 160, 255), 2)) << str(pixel(136, 300));
    EXPECT_TRUE(near(pixel(200, 300), Color4B(75, 23, 60, 255), 3)) << str(pixel(200, 300));
    int text = 0, minX = kWidth, maxX = 0;
    for (int y = 600; y < 800; ++y)
        for (int x = 134; x < 634; ++x)
            if (near(pixel(x, y), Color4B::WHITE, 40)) {
                ++text;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(text, 100);
    EXPECT_NEAR((minX + maxX) / 2.f, 384.f, 6.f);
}
