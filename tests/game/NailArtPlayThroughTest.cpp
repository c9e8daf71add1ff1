// Levels 7 and 9 played as a player plays them: the tile on level selection, the story, a nail
// shape from the strip, a page turned, the smoother, a paint stroke, the dryer, stickers (one
// added, dragged onto a nail, resized, turned and coloured; another added and deleted), the share
// step of the hand, the cotton's wipe that knocks the sticker off, and the panel's done button to
// the level-complete popup; once with every picture, skeleton and sound of the level, once with
// none of them. Every step is aimed at where the nodes stand, so the stand-ins play it too.
#include <gtest/gtest.h>

#include "engine/scene/Slider.h"
#include "kit/SpriteWithHue.h"
#include "menus/LevelScreen.h"
#include "tests/game/NailArtFixture.h"

using namespace nailart;

namespace {

struct Road {
    const char* name;
    int level;
    bool withAssets;
};

class NailArtPlayThroughTest : public NailArtTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        NailArtTest::SetUp();
        if (!GetParam().withAssets) {
            assetsDir = std::make_unique<testsupport::TempDir>();
            engine::FileUtils::getInstance()->setSearchPaths({assetsDir->path()});
        } else {
            for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
        }
    }
};

TEST_P(NailArtPlayThroughTest, FromTheTileToTheLevelCompletePopup) {
    const Road& road = GetParam();
    WhichLevel = road.level;
    NailArtScene* s = road.level == 9 ? static_cast<NailArtScene*>(openFromLevelSelection<NailPaint_Hand_Main>(9))
                                      : openFromLevelSelection<NailPaint_Feet_Main>(7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Selected_View, road.level == 9 ? 1 : 2);

    // The story plays out (with no skeleton it shrinks to its fixed 2 s).
    ASSERT_GE(waitFor([] { return Is_Story_Popup; }, 2.0), 0.0);
    ASSERT_GE(waitFor([] { return !Is_Story_Popup; }, 8.0), 0.0);
    EXPECT_TRUE(s->getMenuButton()->isVisible());

    // A shape from the second page.
    NailPaint_Hand_Step_1* picker = s->getShapePicker();
    tapNode(picker->strip().Next_Button);
    advance(0.6);
    tapNode(picker->strip().thumb(6));
    EXPECT_EQ(s->visibleMask(), 7);
    EXPECT_GT(s->getNextStepButton()->getNumberOfRunningActions(), 0u);  // the hint on next

    // Through the painting steps: polish, paint, dry, on to the cotton and wipe.
    pressNext(s);
    advance(1.1);
    const engine::Vec2 grip = centre(s->getSmoother());
    drag(grip, screen(s, s->getNailShine(0)->getPosition() + engine::Vec2(10.f, 0.f)), 0.5);
    EXPECT_GT(s->getNailShine(0)->getOpacity(), 0);
    pressNext(s);
    advance(3.0);  // the sparkle's hold on the sounds
    drag(screen(s, engine::Vec2(300.f, 500.f)), screen(s, engine::Vec2(400.f, 520.f)), 0.5);
    EXPECT_GT(s->getStampCount(), 0u);
    EXPECT_GT(plays("Nail paint.mp3"), 0u);
    pressNext(s);
    EXPECT_FALSE(s->getNextStepButton()->isVisible());
    dry(s);
    ASSERT_TRUE(s->areNailsDried());

    // Stickers: one from the second page of categories onto a nail.
    goToStep(s, 5);
    EXPECT_EQ(lastMultiTouch(), "multitouchon");
    advance(1.1);
    const int tag = addSticker(s, 6, 11);
    ASSERT_EQ(tag, 3000);
    EXPECT_EQ(plays("Sparkle 4.mp3"), 1u);
    EXPECT_TRUE(sceneButtonsShown(s));
    pressAt(0, s, engine::Vec2(650.f, 250.f));  // nothing there: the outline goes
    releaseAt(0, s, engine::Vec2(650.f, 250.f));
    EXPECT_TRUE(shownOutlines(s).empty());
    const engine::Vec2 nail = s->getNailShine(1)->getPosition();
    pressAt(0, s, s->getSticker(tag)->getPosition());
    moveTo(0, s, nail + engine::Vec2(0.f, -40.f));
    moveTo(0, s, nail + engine::Vec2(0.f, -80.f));
    releaseAt(0, s, nail + engine::Vec2(0.f, -80.f));
    const int placed = s->getNextStickerTag() - 1;
    engine::Sprite* sticker = s->getSticker(placed);
    ASSERT_NE(sticker, nullptr);
    EXPECT_NEAR(sticker->getPositionY(), nail.y, 1e-2f);
    // Larger by its resize handle, turned by its turn handle, coloured by its colour handle.
    const engine::Vec2 resize = handlePoint(s, placed, NailArtScene::kResizeHandleTag);
    pressAt(0, s, resize);
    moveTo(0, s, nail + (resize - nail) * 1.2f);
    releaseAt(0, s, nail + (resize - nail) * 1.2f);
    EXPECT_NEAR(sticker->getScale(), 1.2f, 1e-3f);
    const engine::Vec2 turn = handlePoint(s, placed, NailArtScene::kTurnHandleTag);
    pressAt(0, s, turn);
    moveTo(0, s, nail + engine::Vec2(0.f, 100.f));
    releaseAt(0, s, nail + engine::Vec2(0.f, 100.f));
    EXPECT_NEAR(sticker->getRotation(), 44.f, 1e-2f);
    const engine::Vec2 colour = handlePoint(s, placed, NailArtScene::kColourHandleTag);
    pressAt(0, s, colour);
    releaseAt(0, s, colour);
    engine::Slider* slider = s->getHueSlider();
    ASSERT_TRUE(slider->isVisible());
    const engine::Size track = slider->getContentSize();
    drag(slider->convertToWorldSpace(engine::Vec2(track.width * 0.5f, track.height * 0.5f)),
         slider->convertToWorldSpace(engine::Vec2(track.width * 0.75f, track.height * 0.5f)), 0.3);
    EXPECT_GT(NailArtScene::stickerPicture(sticker)->getHue(), 3.f);
    // A second sticker, deleted again.
    const int second = addSticker(s, 2, 9);
    ASSERT_GT(second, placed);
    const engine::Vec2 del = handlePoint(s, second, NailArtScene::kDeleteHandleTag);
    pressAt(0, s, del);
    releaseAt(0, s, del);
    EXPECT_EQ(s->getSticker(second), nullptr);
    EXPECT_FALSE(slider->isVisible());

    // The hand's share step (its button never shows), then the cotton, which knocks the sticker off.
    pressNext(s);
    EXPECT_EQ(s->getCurrentStep(), road.level == 9 ? 6 : 7);
    EXPECT_EQ(lastMultiTouch(), "multitouchoff");
    if (road.level == 9) {
        EXPECT_EQ(s->getShareButton()->getPosition(), engine::Vec2(378.f, 35.f));
        advance(1.1);
        pressNext(s);
    }
    ASSERT_EQ(s->getCurrentStep(), 7);
    drag(centre(s->getCotton()), screen(s, engine::Vec2(300.f, 500.f)), 0.5);
    EXPECT_GT(plays("nail filer.mp3"), 0u);
    drag(centre(s->getCotton()), screen(s, nail - engine::Vec2(0.f, NailArtScene::kCottonWipeLift)), 0.5);
    EXPECT_GT(sticker->getNumberOfRunningActions(), 0u);
    advance(3.1);
    EXPECT_FLOAT_EQ(sticker->getPositionY(), -300.f);
    EXPECT_EQ(sticker->getParent(), s);

    SettingPanel* panel = s->getPanel();
    ASSERT_TRUE(panel->getDoneButton()->isVisible());
    openPopupWithDone(panel);
    EXPECT_FALSE(s->getMenuButton()->isVisible());

    // Under the popup the strip takes nothing.
    tapNode(picker->strip().thumb(7));
    EXPECT_EQ(s->visibleMask(), 7);
}

INSTANTIATE_TEST_SUITE_P(Levels, NailArtPlayThroughTest,
                         ::testing::Values(Road{"FeetWithAssets", 7, true}, Road{"HandWithAssets", 9, true},
                                           Road{"FeetWithoutAssets", 7, false},
                                           Road{"HandWithoutAssets", 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
