// Level 16's camera studio without a renderer: the studio at set-up, the cycles of seven poses
// and six backdrops with their guards, the capture's file, the photo popup's input and its
// timing, the camera refused while the popup opens or closes, a failed save, what the
// level-complete popup hides and ignores, the flares under the popups, and the replay back to
// the repairs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Globals.h"
#include "engine/base/FileUtils.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"
#include "levels/photo/Phase16_ShootingItems.h"
#include "menus/SettingPanel.h"
#include "tests/game/ShootingViewFixture.h"
#include "tests/support/FullFolder.h"

using namespace shootingview;
using engine::SkeletonNode;
using engine::Vec2;
using testsupport::kSlack;

namespace {

constexpr const char* kButtonSound = "Other button.mp3";
// The popup opens after 0.2 s over 0.5 s, closes in 0.2 s; the buttons bounce 0.4 s.
constexpr double kOpening = 0.7;
constexpr double kClosing = 0.2;
constexpr double kBounce = 0.4;

using Phase16_ShootingViewTest = ShootingViewTest;

TEST_F(Phase16_ShootingViewTest, SetUpShowsPoseOneBeforeBackdropOneWithThePanelsButtonsAndNoStory) {
    IsPhoto_Repair_Part2 = false;
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(IsPhoto_Repair_Part2);
    EXPECT_EQ(studio->getPoseIndex(), 1);
    EXPECT_EQ(studio->getPoseCount(), 7);
    EXPECT_EQ(studio->getBackgroundIndex(), 1);
    for (int p = 1; p <= Studio::kPoseCount; ++p) EXPECT_EQ(studio->getPose(p)->isVisible(), p == 1) << p;
    EXPECT_EQ(studio->getCurrentPose()->getPosition(), Studio::kPoses[0].place);
    EXPECT_EQ(pictureOf(studio->getFrameBackdrop()), "Phase16_Camera_FrameBG_1.png");
    // Tall screen: the layer squeezed, the background stretched.
    EXPECT_FLOAT_EQ(studio->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(studio->getBackground()->getScaleY(), 1.3f);
    EXPECT_EQ(studio->getStoryCharacter(), nullptr);
    EXPECT_EQ(studio->getParticleSetup(), nullptr);
    SettingPanel* panel = studio->getPanel();
    EXPECT_TRUE(panel->getDoneButton()->isVisible());
    EXPECT_TRUE(panel->getMenuButton()->isVisible());
    EXPECT_FALSE(panel->getSkipButton()->isVisible());
    // The panel is the last node of z 0; the photo popup, closed, stands above it.
    EXPECT_EQ(studio->getPhotoPopup()->getLocalZOrder(), Studio::kPhotoPopupZ);
    EXPECT_TRUE(studio->isPhotoPopupClosed());
    engine::Node* lastOfZero = nullptr;
    for (engine::Node* child : studio->getChildren())
        if (child->getLocalZOrder() == 0 &&
            (!lastOfZero || child->getOrderOfArrival() > lastOfZero->getOrderOfArrival()))
            lastOfZero = child;
    EXPECT_EQ(lastOfZero, panel);
    // The back key's listener comes on after 1 s and does nothing.
    EXPECT_FALSE(studio->getKeyListener()->isEnabled());
    advance(1.0 + kSlack);
    EXPECT_TRUE(studio->getKeyListener()->isEnabled());
    back();
    EXPECT_EQ(running<Studio>(), studio);
}

// Seven taps at least 1 s apart bring pose 1 back, each pose at its place; a tap within the
// second after a change does nothing.
TEST_F(Phase16_ShootingViewTest, PosesCycleThroughSevenAtMostOncePerSecond) {
    ASSERT_NE(start(), nullptr);
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        tapBox(studio->getCurrentPose());
        const int expected = n % 7 + 1;
        EXPECT_EQ(studio->getPoseIndex(), expected);
        for (int p = 1; p <= Studio::kPoseCount; ++p) EXPECT_EQ(studio->getPose(p)->isVisible(), p == expected);
        EXPECT_EQ(studio->getCurrentPose()->getPosition(), Studio::kPoses[expected - 1].place);
        advance(0.9);
        tapBox(studio->getCurrentPose());
        EXPECT_EQ(studio->getPoseIndex(), expected) << "within the guard";
        advance(0.1 + kSlack);
    }
    EXPECT_EQ(studio->getPoseIndex(), 1);
    // No animation is ever started on a pose.
    for (int p = 1; p <= Studio::kPoseCount; ++p) EXPECT_TRUE(animationOn(studio->getPose(p), 1).empty());
}

// Six taps on the background button bring backdrop 1 back; a tap during its 0.4 s bounce
// changes nothing.
TEST_F(Phase16_ShootingViewTest, BackdropsCycleThroughSixAndABouncingButtonIsNotHit) {
    ASSERT_NE(start(), nullptr);
    engine::Sprite* button = studio->getBackgroundButton();
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const size_t before = plays(kButtonSound);
        tapNode(button);
        const int expected = n % 6 + 1;
        EXPECT_EQ(studio->getBackgroundIndex(), expected);
        EXPECT_EQ(pictureOf(studio->getFrameBackdrop()), Studio::backdropPicture(expected));
        EXPECT_EQ(plays(kButtonSound), before + 1);
        advance(0.2);
        EXPECT_NEAR(button->getScaleX(), 0.9f, 0.02f);
        tapNode(button);
        EXPECT_EQ(studio->getBackgroundIndex(), expected) << "during the bounce";
        advance(kBounce - 0.2 + kSlack);
        EXPECT_FLOAT_EQ(button->getScaleX(), 1.f);
    }
    EXPECT_EQ(pictureOf(studio->getFrameBackdrop()), "Phase16_Camera_FrameBG_1.png");
}

// The camera tap hides the panel's buttons and writes a window-size upright RGB picture; the
// popup opens 0.7 s later and then answers only to its close button, which brings the panel's
// buttons back and closes it in 0.2 s.
TEST_F(Phase16_ShootingViewTest, TheCameraSavesThePictureAndThePopupTakesOnlyItsCloseButton) {
    ASSERT_NE(start(), nullptr);
    SettingPanel* panel = studio->getPanel();
    const std::string path = Studio::photoPath();
    EXPECT_EQ(path, engine::FileUtils::getInstance()->getWritablePath() + "Image_Save.png");
    ASSERT_FALSE(std::filesystem::exists(path));

    tapNode(studio->getCameraButton());
    EXPECT_EQ(plays(kButtonSound), 1u);
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    EXPECT_FALSE(panel->getMenuButton()->isVisible());
    const PngHeader h = pngHeader(path);
    EXPECT_TRUE(h.png);
    EXPECT_EQ(h.width, 768);
    EXPECT_EQ(h.height, 1024);
    EXPECT_TRUE(h.rgb);
    EXPECT_FLOAT_EQ(studio->getEquipmentLayer()->getScaleX(), 1.f);
    EXPECT_EQ(studio->getPhoto()->getTexture()->getPath(), path);
    EXPECT_TRUE(studio->getPhoto()->isVisible());
    EXPECT_FLOAT_EQ(studio->getPhoto()->getScaleX(), 0.88f);
    EXPECT_FLOAT_EQ(studio->getPhoto()->getScaleY(), 0.85f);

    advance(kOpening - 0.1);
    EXPECT_FALSE(studio->isPhotoPopupOpen());
    advance(0.1 + kSlack);
    ASSERT_TRUE(studio->isPhotoPopupOpen());

    // Open: the heroine, the buttons, the photo and the frame do nothing.
    const size_t before = plays(kButtonSound);
    tapBox(studio->getCurrentPose());
    tapNode(studio->getBackgroundButton());
    tapNode(studio->getCameraButton());
    tapNode(studio->getPhotoFrame());
    EXPECT_EQ(studio->getPoseIndex(), 1);
    EXPECT_EQ(studio->getBackgroundIndex(), 1);
    EXPECT_EQ(plays(kButtonSound), before);
    EXPECT_TRUE(studio->isPhotoPopupOpen());
    EXPECT_FALSE(panel->getDoneButton()->isVisible());

    tapNode(studio->getCloseButton());
    EXPECT_EQ(plays(kButtonSound), before + 1);
    EXPECT_TRUE(panel->getDoneButton()->isVisible());
    EXPECT_TRUE(panel->getMenuButton()->isVisible());
    advance(kClosing - 0.05);
    EXPECT_GT(studio->getPhotoPopup()->getScaleX(), 0.f);
    advance(0.05 + kSlack);
    EXPECT_TRUE(studio->isPhotoPopupClosed());
}

// While the popup opens or closes the scene's own input applies (the heroine changes pose
// behind it), but the camera takes no picture: it would draw the half-open popup.
TEST_F(Phase16_ShootingViewTest, TheCameraTakesNoPictureWhileThePopupOpensOrCloses) {
    ASSERT_NE(start(), nullptr);
    const std::string path = Studio::photoPath();
    tapNode(studio->getCameraButton());
    ASSERT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);

    advance(kBounce + kSlack);  // the button's bounce is over, the popup still opening
    ASSERT_TRUE(isBusy(studio->getPhotoPopup()));
    const size_t before = plays(kButtonSound);
    tapNode(studio->getCameraButton());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(plays(kButtonSound), before);
    EXPECT_FALSE(isBusy(studio->getCameraButton()));
    tapBox(studio->getCurrentPose());
    EXPECT_EQ(studio->getPoseIndex(), 2) << "behind the opening popup";

    ASSERT_GE(waitFor([this] { return studio->isPhotoPopupOpen(); }, 1.0), 0.0);
    tapNode(studio->getCloseButton());
    advance(0.1);
    tapNode(studio->getCameraButton());
    EXPECT_FALSE(std::filesystem::exists(path)) << "while closing";
    ASSERT_GE(waitFor([this] { return studio->isPhotoPopupClosed(); }, 1.0), 0.0);
    capture();
    EXPECT_TRUE(std::filesystem::exists(path));
}

// Two captures: the second is read anew from the file (the cache was emptied), and pictures on
// screen keep theirs.
TEST_F(Phase16_ShootingViewTest, EveryCaptureReadsTheFileAnewAndTheSceneKeepsItsPictures) {
    ASSERT_NE(start(), nullptr);
    capture();
    engine::RefPtr<engine::Texture2D> first = studio->getPhoto()->getTexture();
    closePhoto();
    tapNode(studio->getBackgroundButton());
    advance(kBounce + kSlack);
    capture();
    EXPECT_NE(studio->getPhoto()->getTexture(), first.get());
    EXPECT_EQ(studio->getPhoto()->getTexture()->getPath(), Studio::photoPath());
    EXPECT_EQ(pictureOf(studio->getFrameBackdrop()), Studio::backdropPicture(2));
    EXPECT_EQ(pictureOf(studio->getBackground()), "Phase16_Camera_BG.png");
    EXPECT_FALSE(studio->getBackground()->getTexture()->isPlaceholder());
}

// A save that fails (the writable path cannot be made) is logged and the popup shows the
// picture just taken, never a stand-in or the last capture.
TEST_F(Phase16_ShootingViewTest, AFailedSaveIsLoggedAndThePopupShowsThePictureJustTaken) {
    ASSERT_NE(start(), nullptr);
    capture();
    engine::RefPtr<engine::Texture2D> first = studio->getPhoto()->getTexture();
    closePhoto();

    const std::filesystem::path blocker = std::filesystem::path(dataDir->path()) / "a file";
    std::ofstream(blocker) << "not a folder";
    engine::FileUtils::getInstance()->setWritablePath((blocker / "photos").string());
    capture();
    EXPECT_TRUE(logs.contains("could not be saved"));
    engine::Texture2D* shown = studio->getPhoto()->getTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, first.get());
    EXPECT_FALSE(shown->isPlaceholder());
    EXPECT_TRUE(studio->getPhoto()->isVisible());
    EXPECT_EQ(shown->getPixelsWide(), 768);
    EXPECT_EQ(shown->getPixelsHigh(), 1024);
    closePhoto();
    EXPECT_TRUE(studio->getPanel()->getDoneButton()->isVisible());
}

// A save that fails for want of room leaves the last capture's file as it was, and the popup
// shows the picture just taken, not that stale file.
TEST_F(Phase16_ShootingViewTest, AFullFolderKeepsTheOldFileAndThePopupShowsTheNewPicture) {
    ASSERT_NE(start(), nullptr);
    testsupport::FullFolder full;
    const std::string stale = fileBytes(assets->writePicture("stale.png", 10, 10));
    ASSERT_FALSE(stale.empty());
    full.write(Studio::kPhotoFile, stale);
    full.fill();
    engine::FileUtils::getInstance()->setWritablePath(full.path());
    {
        testsupport::WriteLimit limit(full);
        tapNode(studio->getCameraButton());
    }
    EXPECT_TRUE(logs.contains("could not be saved"));
    EXPECT_EQ(fileBytes(Studio::photoPath()), stale);
    engine::Texture2D* shown = studio->getPhoto()->getTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPixelsWide(), 768);
    EXPECT_EQ(shown->getPixelsHigh(), 1024);
    EXPECT_NE(shown->getPath(), Studio::photoPath());
    ASSERT_GE(waitFor([this] { return studio->isPhotoPopupOpen(); }, 2.0), 0.0);
    engine::FileUtils::getInstance()->setWritablePath(dataDir->path());
}

// The done button works at once; the level-complete popup hides the background and camera
// buttons, and touches on their places are ignored; no pulse, no burst.
TEST_F(Phase16_ShootingViewTest, TheLevelCompletePopupHidesTheButtonsAndTakesTheStudiosTouches) {
    ASSERT_NE(start(), nullptr);
    SettingPanel* panel = studio->getPanel();
    EXPECT_FALSE(donePulses(panel));
    const Vec2 backgroundButton = centre(studio->getBackgroundButton());
    const Vec2 cameraButton = centre(studio->getCameraButton());
    openPopupWithDone(panel);
    EXPECT_FALSE(studio->getBackgroundButton()->isVisible());
    EXPECT_FALSE(studio->getCameraButton()->isVisible());
    tap(backgroundButton);
    tap(cameraButton);
    tapBox(studio->getCurrentPose());
    EXPECT_EQ(studio->getBackgroundIndex(), 1);
    EXPECT_TRUE(studio->isPhotoPopupClosed());
    EXPECT_FALSE(std::filesystem::exists(Studio::photoPath()));
    EXPECT_EQ(studio->getPoseIndex(), 1);
}

// The flash glows flare with their sound under the photo popup and under the level-complete
// popup alike (nothing hides them), each within 3.6 to 6.6 s.
TEST_F(Phase16_ShootingViewTest, TheFlashGlowsFlareWithTheirSoundUnderBothPopups) {
    ASSERT_NE(start(), nullptr);
    std::vector<const engine::Node*> glows;
    for (int g = 1; g <= Studio::kFlashGlowCount; ++g) glows.push_back(studio->getFlashGlow(g));
    capture();
    FlareWatch photoWatch = watchFlares(glows);
    size_t before = plays("flash light.mp3");
    stepWatching(photoWatch, 6.7);
    EXPECT_TRUE(studio->isPhotoPopupOpen());
    EXPECT_GE(photoWatch.shownFlares, 3u);
    EXPECT_EQ(plays("flash light.mp3") - before, photoWatch.shownFlares);
    closePhoto();

    openPopupWithDone(studio->getPanel());
    FlareWatch popupWatch = watchFlares(glows);
    before = plays("flash light.mp3");
    stepWatching(popupWatch, 6.7);
    EXPECT_GE(popupWatch.shownFlares, 3u);
    EXPECT_EQ(plays("flash light.mp3") - before, popupWatch.shownFlares);
    // The up-lights' glows pulse between 200 and 100.
    for (int n = 1; n <= 2; ++n) {
        EXPECT_GE(studio->getUpLightGlow(n)->getOpacity(), 100);
        EXPECT_LE(studio->getUpLightGlow(n)->getOpacity(), 255);
        EXPECT_TRUE(isBusy(studio->getUpLightGlow(n)));
    }
}

// Replay from the camera studio goes back to the repairs, with the flag cleared.
TEST_F(Phase16_ShootingViewTest, ReplayFromTheStudioLandsOnTheRepairsWithTheFlagCleared) {
    WhichLevel = 16;
    ASSERT_NE(start(), nullptr);
    openPopupWithDone(studio->getPanel());
    tapNode(studio->getPanel()->getReplayButton());
    ASSERT_GE(waitFor([this] { return running<Phase16_ShootingItems>() != nullptr; }, 3.0), 0.0);
    EXPECT_FALSE(IsPhoto_Repair_Part2);
}

// Without any of its files the studio shows stand-ins and still takes and shows a picture.
TEST_F(Phase16_ShootingViewTest, WithoutAnyOfItsFilesTheStudioStillTakesAPicture) {
    for (const auto& entry : std::filesystem::directory_iterator(assets->dir()))
        std::filesystem::remove_all(entry.path());
    ASSERT_NE(start(), nullptr);
    tapBox(studio->getCurrentPose());
    EXPECT_EQ(studio->getPoseIndex(), 2);
    tapNode(studio->getBackgroundButton());
    EXPECT_EQ(studio->getBackgroundIndex(), 2);
    advance(kBounce + kSlack);
    capture();
    EXPECT_TRUE(pngHeader(Studio::photoPath()).png);
    closePhoto();
    openPopupWithDone(studio->getPanel());
}

}  // namespace
