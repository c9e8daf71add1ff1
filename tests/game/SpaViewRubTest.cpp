// The face spa's rub-off layers on the real GL path: the face snapshot covers a fresh mask so the
// screen does not change, the brush stamps erase the cover along the stroke so the mask shows
// there and only there, and the dark circles move into their own texture.
#include <gtest/gtest.h>

#include <memory>

#include "app/Globals.h"
#include "engine/base/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "levels/care/SpaView.h"
#include "tests/game/GamePixelsFixture.h"
#include "tests/game/SpaViewFixture.h"
#include "tests/support/Offscreen.h"

using engine::Color4B;
using engine::Vec2;
using testsupport::near;
using testsupport::str;

namespace {

class SpaViewRubTest : public testsupport::GamePixels {
protected:
    void SetUp() override {
        GamePixels::SetUp();
        spa::writeSpaAssets(*assets);
        // The panel's and the story's pictures: clear, so only the face shows.
        for (const char* name : {"Level_Complete_Popup.png", "Level_Complete_Welldone.png", "PopUp_Bg.png",
                                 "Setting_Done.png", "Setting_Skip.png", "Setting_menu.png", "Setting_replay.png",
                                 "P2_popup.png"})
            assets->writePicture(name, 8, 8, 0, 0, 0, 0);
        // No story character: the level is in play at once.
        runScene(SpaView::createScene());
        for (engine::Node* child : director()->getRunningScene()->getChildren())
            if (auto* l = dynamic_cast<SpaView*>(child)) level = l;
        ASSERT_NE(level, nullptr);
        // Without the character's animations the story is over in two seconds.
        advance(1.2);
        ASSERT_GE(waitFor([this] { return !level->isStoryRunning(); }, 5.0), 0.0);
    }
    void TearDown() override {
        level = nullptr;
        GamePixels::TearDown();
    }

    Vec2 screenOf(const Vec2& layerPoint) const { return level->convertToWorldSpace(layerPoint); }
    Color4B screenPixel(const Vec2& layerPoint) const {
        const Vec2 s = screenOf(layerPoint);
        return pixel(int(s.x), int(s.y));
    }
    /// A pixel of a render texture at a point of the level layer (the textures cover the window
    /// one design unit per pixel).
    static Color4B texel(engine::RenderTexture* rt, const Vec2& p) {
        engine::RefPtr<engine::Image> img = rt->newImage();
        return img->getPixel(int(p.x), img->getHeight() - 1 - int(p.y));
    }
    void pressAt(const engine::Node* icon) {
        const engine::Size s = icon->getContentSize();
        const Vec2 at = icon->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
        press(0, at.x, at.y);
        finger = at;
    }
    void moveToLayer(const Vec2& p) {
        finger = screenOf(p);
        move(0, finger.x, finger.y);
    }

    SpaView* level = nullptr;
    Vec2 finger;
};

const Color4B kSkin{230, 180, 150, 255};
const Color4B kGreen{0, 255, 0, 255};

}  // namespace

TEST_F(SpaViewRubTest, TheSnapshotCoversTheFreshMaskAndTheStrokeErasesItAlongItsPath) {
    // Points of the face inside the mask's area and clear of the dirt, the eyes and the brows.
    const Vec2 probes[] = {{300, 280}, {450, 290}, {384, 300}, {300, 200}};
    drawFrame();
    for (const Vec2& p : probes) ASSERT_TRUE(near(screenPixel(p), kSkin, 3)) << str(screenPixel(p));

    pressAt(level->getMaskBrush(0));
    ASSERT_EQ(level->getToolInHand(), SpaView::kMaskBrush);
    ASSERT_EQ(level->getFaceMask(0)->getOpacity(), 255);
    drawFrame();
    // The green mask is on, under the snapshot: the screen is unchanged.
    for (const Vec2& p : probes) EXPECT_TRUE(near(screenPixel(p), kSkin, 3)) << str(screenPixel(p));
    EXPECT_TRUE(near(texel(level->getCoverTexture(), {300, 280}), kSkin, 3));

    // A stroke from a to b: the stamps stand 180 above and 10 right of the finger.
    const Vec2 a(260, 100), b(360, 100), shift(10, 180);
    moveToLayer(a);
    moveToLayer(b);
    drawFrame();
    for (float t : {0.3f, 0.5f, 0.9f}) {
        const Vec2 on = a + (b - a) * t + shift;
        EXPECT_EQ(texel(level->getCoverTexture(), on).a, 0) << "t " << t;
        EXPECT_TRUE(near(screenPixel(on), kGreen, 3)) << str(screenPixel(on)) << " t " << t;
    }
    // Beside the path the cover stays.
    const Vec2 mid = a + (b - a) * 0.5f + shift;
    for (const Vec2& off : {b + shift + Vec2(40, 0), mid + Vec2(0, 30), mid - Vec2(0, 30)}) {
        EXPECT_EQ(texel(level->getCoverTexture(), off).a, 255) << off.x << "," << off.y;
        EXPECT_TRUE(near(screenPixel(off), kSkin, 3)) << str(screenPixel(off));
    }
    release(0, finger.x, finger.y);
}

TEST_F(SpaViewRubTest, AMoveOfOneUnitOrLessStampsNothing) {
    auto erased = [this] {
        engine::RefPtr<engine::Image> img = level->getCoverTexture()->newImage();
        int n = 0;
        for (int y = 250; y < 310; ++y)
            for (int x = 280; x < 340; ++x) n += img->getPixel(x, img->getHeight() - 1 - y).a == 0;
        return n;
    };
    pressAt(level->getMaskBrush(0));
    ASSERT_EQ(level->getToolInHand(), SpaView::kMaskBrush);
    ASSERT_EQ(erased(), 0);
    moveToLayer({300, 100});
    const int first = erased();
    ASSERT_GT(first, 0);
    moveToLayer({300.5f, 100});
    EXPECT_EQ(erased(), first);
    moveToLayer({304, 100});
    EXPECT_GT(erased(), first);
    release(0, finger.x, finger.y);
}

TEST_F(SpaViewRubTest, TheDarkCirclesMoveIntoTheirOwnTextureAtTheFirstPickUp) {
    const Vec2 dark = level->getDarkCircles()->getPosition();
    drawFrame();
    const Color4B shown = screenPixel(dark);
    for (int i = 0; i < 4; ++i) {
        level->controlNextPrev(level->getNextArrow());
        advance(0.5);
    }
    ASSERT_EQ(level->getPage(), 5);
    level->controlNextPrev(level->getPrevArrow());
    advance(0.5);
    ASSERT_EQ(level->getPage(), 4);
    pressAt(level->getDarkCircleRemover());
    ASSERT_EQ(level->getRubTarget(), level->getCircleTexture());
    drawFrame();
    // The picture itself now lies behind the face; the texture shows the circles where they were.
    EXPECT_EQ(level->getDarkCircles()->getLocalZOrder(), -1);
    EXPECT_TRUE(near(texel(level->getCircleTexture(), dark), Color4B(90, 60, 90, 255), 3));
    EXPECT_TRUE(near(screenPixel(dark), shown, 3)) << str(screenPixel(dark)) << " was " << str(shown);
    release(0, finger.x, finger.y);
}
