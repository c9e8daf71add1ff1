// Level 20, the pool photo shoot: the pool at set-up, the water's 25 frames, the two poses with
// their guard and the camera's pictures, the posing cycle, the story guard and the skip, the
// flares and their silence with the popup, the popup's hook, and the level played with every
// asset missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/photo/Swimming_PhotoShoot.h"
#include "tests/game/AwardPoolFixture.h"

using namespace awardpool;
using photoshoot::kCycle;
using engine::SkeletonNode;
using engine::Sprite;
using engine::Vec2;

namespace {

using Level = Swimming_PhotoShoot;

constexpr const char* kFlash = "flash light.mp3";

// The number is pasted straight into the file name, so cameraPicture(3) is
// "Swimming_Bottom_Camera3.png". The tests compare these names with what pictureOf reports for a
// sprite.
std::string cameraPicture(int n) { return "Swimming_Bottom_Camera" + std::to_string(n) + ".png"; }
std::string waterPicture(int n) { return "Swimming_Water_Effect" + std::to_string(n) + ".png"; }

class SwimmingTest : public AwardPoolTest {
protected:
    // The base set-up runs first, and all pictures are written here because each test builds its
    // level only afterwards, through start() or startSkipped.
    void SetUp() override {
        AwardPoolTest::SetUp();
        writeCommonAssets();
        writePoolPoses();
        for (const char* name : {"Swimming_Bg.png", "Swimming_Tree.png", "Swimming_Bg_Up.png"})
            assets->writePicture(name, 64, 64);
        // Picture 1 is up at set-up; 2 and 3 belong to the poses of the same number.
        for (int n = 1; n <= 3; ++n) assets->writePicture(cameraPicture(n), 40, 40);
        assets->writePicture("Phs17_Glow.png", 40, 40);
        assets->writePicture("Phs11_CameraButton.png", 80, 80);
        // The water frames are the stand-in picture: their names still show which one is up.
    }

    // The story has not been skipped here, so taps on the heroine are ignored until it ends or the
    // test calls skipStory().
    Level* start() { return startLevel<Level>(); }
    // The pose is asked for at each tap, so the tap lands on whichever one is shown after earlier
    // changes.
    void tapHeroine(Level* level) { tapBox(level->getCurrentPose()); }
};

// --- set-up ---------------------------------------------------------------------------------------

TEST_F(SwimmingTest, SetUpShowsPoseTwoInThePool) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    EXPECT_EQ(level->getBackground()->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.f);
    EXPECT_EQ(level->getWater()->getPosition(), Vec2(384, 307));
    EXPECT_EQ(level->getTree()->getPosition(), Vec2(27, 783));
    EXPECT_EQ(level->getTree()->getLocalZOrder(), 2);
    EXPECT_EQ(level->getPoolEdge()->getLocalZOrder(), 2);

    // Poses are numbered 2 and 3; there is no pose 1.
    EXPECT_EQ(level->getPoseIndex(), 2);
    struct Row {
        int pose;
        float scale;
        Vec2 place;
    };
    // Both poses exist and are placed from the start. A pose change only has to swap which one is
    // visible, so the hidden pose 3 must already have its scale and place.
    for (const Row& row : {Row{2, 0.51f, {414, 262}}, Row{3, 0.57f, {371, 0}}}) {
        SCOPED_TRACE("pose " + std::to_string(row.pose));
        SkeletonNode* pose = level->getPose(row.pose);
        EXPECT_EQ(pose->isVisible(), row.pose == 2);
        EXPECT_FLOAT_EQ(pose->getScaleX(), row.scale);
        EXPECT_FLOAT_EQ(pose->getScaleY(), row.scale);
        EXPECT_EQ(pose->getPosition(), row.place);
        EXPECT_EQ(pose->getLocalZOrder(), 0);
    }
    // Numbers just outside 2 and 3 give null instead of the nearest pose.
    EXPECT_EQ(level->getPose(1), nullptr);
    EXPECT_EQ(level->getPose(4), nullptr);

    Sprite* camera = level->getShotCamera();
    EXPECT_EQ(pictureOf(camera), cameraPicture(1));
    // Items at the bottom are shifted down by 132 and items at the top up by 132: here y is 0 -
    // 132, the first glow is at 211 - 132 = 79, and the camera button at 950 + 132 = 1082.
    EXPECT_EQ(camera->getPosition(), Vec2(384, -132));
    EXPECT_EQ(camera->getAnchorPoint(), Vec2(0.5f, 0.f));
    EXPECT_EQ(camera->getLocalZOrder(), 10);
    // At scale 0 a glow can't be seen, so no flare is showing when the level opens.
    for (int g = 1; g <= photo::kStageGlowCount; ++g) EXPECT_FLOAT_EQ(level->getGlow(g)->getScaleX(), 0.f) << g;
    EXPECT_EQ(level->getGlow(1)->getPosition(), Vec2(118, 211 - 132));
    EXPECT_EQ(level->getCameraButton()->getPosition(), Vec2(70000, 950 + 132));
    EXPECT_EQ(level->getCameraButton()->getLocalZOrder(), 10);

    SettingPanel* panel = level->getPanel();
    EXPECT_EQ(panel->getLocalZOrder(), 1000);
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    EXPECT_EQ(level->getParticleSetup(), nullptr);
    EXPECT_FLOAT_EQ(level->getStoryText()->getFontSize(), 30.f);
}

TEST_F(SwimmingTest, WaterShowsItsTwentyFiveFramesInTwoAndAHalfSeconds) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    Sprite* water = level->getWater();
    // The list starts with the picture shown before any step, while changes records only later
    // switches. So changes[i] is the moment shown[i + 1] appeared.
    std::vector<std::string> shown{pictureOf(water)};
    std::vector<double> changes;
    // 180 steps are 3 s, enough for one round of 2.5 s and the start of the next.
    for (int f = 0; f < 60 * 3; ++f) {
        step(1);
        if (pictureOf(water) != shown.back()) {
            shown.push_back(pictureOf(water));
            changes.push_back(now());
        }
    }
    // This must be an assertion: the lines below read shown[25] and changes[24], which would be
    // out of range if the water had stopped early.
    ASSERT_GE(shown.size(), 27u);
    for (int n = 1; n <= 25; ++n) EXPECT_EQ(shown[static_cast<size_t>(n - 1)], waterPicture(n));
    EXPECT_EQ(shown[25], waterPicture(1)) << "and round again";
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 0.1, kSlack);
    // changes[0] is frame 2 appearing and changes[24] is frame 1 coming back, which is 24 steps of
    // 0.1 s. Checking the sum catches a drift that each single gap could hide within its slack.
    EXPECT_NEAR(changes[24] - changes[0], 2.4, kSlack);
}

// --- poses ------------------------------------------------------------------------------------------

TEST_F(SwimmingTest, PosesAlternateWithTheirGuardAndCameraPictures) {
    // The story has to be out of the way, since it blocks the taps this test is about.
    Level* level = startSkipped<Level>();
    ASSERT_NE(level, nullptr);
    // The level starts in pose 2, so the first tap leads to 3. The list ends on 2, which the tap
    // beside her relies on further down.
    for (int expected : {3, 2, 3, 2}) {
        SCOPED_TRACE("to pose " + std::to_string(expected));
        tapHeroine(level);
        const double t0 = now();
        EXPECT_EQ(level->getPoseIndex(), expected);
        EXPECT_EQ(level->getPose(2)->isVisible(), expected == 2);
        EXPECT_EQ(level->getPose(3)->isVisible(), expected == 3);
        // The table starts with pose 2, hence the offset: pose 2 is entry 0 and pose 3 is entry 1.
        EXPECT_EQ(level->getCurrentPose()->getPosition(), Level::kPoses[static_cast<size_t>(expected - 2)].place);
        EXPECT_EQ(pictureOf(level->getShotCamera()), cameraPicture(expected));

        // A second tap within the guard changes nothing; the guard ends after 1 s.
        advance(0.5);
        tapHeroine(level);
        EXPECT_EQ(level->getPoseIndex(), expected);
        // The guard is an action running on the background, so it is over when that node has none
        // left. Measuring from t0 also shows that the ignored tap at 0.5 s did not prolong it; a
        // restarted guard would end at 1.5 s.
        const double free = waitFor([level] { return level->getBackground()->getNumberOfRunningActions() == 0; }, 1.0);
        EXPECT_NEAR(free - t0, 1.0, kSlack);
    }
    EXPECT_EQ(plays("Tap Button.mp3"), 0u) << "a pose change has no sound";
    // A tap beside her changes nothing.
    tap(700, 900);
    EXPECT_EQ(level->getPoseIndex(), 2);
}

TEST_F(SwimmingTest, ThePoseShownRepeatsItsPosingCycle) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    // From set-up on, also while the story runs: a new "Pose" entry every cycle (within 0.1 s).
    SkeletonNode* pose2 = level->getPose(2);
    std::vector<double> starts;
    // The last entry is held, so a new entry can never take its freed address and pass for it.
    engine::RefPtr<engine::TrackEntry> last;
    for (int f = 0; f < 60 * 4; ++f) {
        step(1);
        engine::TrackEntry* entry = pose2->getCurrent(1);
        // Repeats carry the same animation name, so a new cycle is recognised by a different entry
        // on track 1. Entries of other animations are remembered in last but not counted.
        if (entry && entry != last.get() && animationOn(pose2, 1) == "Pose") starts.push_back(now());
        last = entry;
    }
    ASSERT_GE(starts.size(), 2u);
    EXPECT_LE(starts[0], 0.1 + kSlack);
    for (size_t i = 1; i < starts.size(); ++i) {
        // A cycle may start up to 0.1 s late but not early, beyond the slack.
        EXPECT_GE(starts[i] - starts[i - 1], kCycle - kSlack);
        EXPECT_LE(starts[i] - starts[i - 1], kCycle + 0.1 + kSlack);
    }
    // The story is still running after these 4 s, so the cycles counted above all came without the
    // player being able to touch her.
    EXPECT_TRUE(level->isStoryRunning());
    EXPECT_EQ(level->getPose(3)->getCurrent(1), nullptr) << "the hidden pose rests";

    // Without the skip the following tap would be ignored and pose 3 would not come up.
    level->skipStory();
    tapHeroine(level);
    ASSERT_EQ(level->getPoseIndex(), 3);
    SkeletonNode* pose3 = level->getPose(3);
    const double begun = waitFor([pose3] { return animationOn(pose3, 1) == "Pose"; }, 0.5);
    EXPECT_GE(begun, 0.0) << "the new pose starts posing within 0.1 s";
    EXPECT_GT(pose3->getNumberOfRunningActions(), 0u);
}

// --- guards -----------------------------------------------------------------------------------------

TEST_F(SwimmingTest, TouchesAreIgnoredUntilTheWalkOutEnds) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    const double started = now();
    // Walking in, speaking, walking out (to the frame before it ends): ignored.
    for (double at : {0.2, 2.0, 4.0, 4.45}) {
        // Each moment is measured from the start of the story, so the time spent on one tap does
        // not shift the next.
        stepTo(started + at);
        ASSERT_TRUE(level->isStoryRunning()) << at;
        tapHeroine(level);
        EXPECT_EQ(level->getPoseIndex(), 2) << at;
        // An ignored tap must not start the guard either, or it could swallow the first tap after
        // the story.
        EXPECT_FALSE(level->getBackground()->getNumberOfRunningActions() > 0) << at;
    }
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 1.0), 0.0);
    EXPECT_NEAR(now() - started, kStoryEnd - kStoryStart, kSlack);
    tapHeroine(level);
    EXPECT_EQ(level->getPoseIndex(), 3);
}

TEST_F(SwimmingTest, SkipMakesTheHeroineTappableAtOnce) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    advance(1.0);
    // This tap is ignored, which shows that the later change to pose 3 is owed to the skip.
    tapHeroine(level);
    EXPECT_EQ(level->getPoseIndex(), 2);
    level->skipStory();
    EXPECT_FALSE(Is_Story_Popup);
    EXPECT_FALSE(level->getStoryBackdrop()->isVisible());
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -640 - 132));
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    tapHeroine(level);
    EXPECT_EQ(level->getPoseIndex(), 3);
}

// --- the popup -------------------------------------------------------------------------------------

TEST_F(SwimmingTest, PopupHidesTheCameraButtonStopsThePosingAndSilencesTheFlares) {
    Level* level = startSkipped<Level>();
    ASSERT_NE(level, nullptr);
    // The flares sound while the popup is closed.
    size_t m = mark();
    FlareWatch open = watchFlares(stageGlows(level));
    stepWatching(open, 7.0);
    // At least one flare is required, otherwise the comparison below could pass with no flares and
    // no sounds.
    EXPECT_GT(open.shownFlares, 0u);
    // One sound belongs to each flare. The difference of 1 allows for a flare at the edge of the
    // watched 7 s, whose sound falls on the other side.
    EXPECT_NEAR(static_cast<double>(playsSince(m, kFlash)), static_cast<double>(open.shownFlares), 1.0);

    openPopup(level->getPanel());
    EXPECT_FALSE(level->getCameraButton()->isVisible());
    // A fresh mark leaves out the sounds made before the popup opened.
    m = mark();
    FlareWatch closed = watchFlares(stageGlows(level));
    stepWatching(closed, 7.0);
    EXPECT_GT(closed.shownFlares, 0u) << "the glows flare on behind the popup";
    EXPECT_EQ(playsSince(m, kFlash), 0u);

    // No new posing cycle, and the pose no longer changes.
    SkeletonNode* pose = level->getCurrentPose();
    // The cycle already under way may finish, so the wait allows a full kCycle and a little more.
    ASSERT_GE(waitFor([pose] { return pose->getNumberOfRunningActions() == 0; }, kCycle + 0.5), 0.0);
    // A next cycle would begin within 0.1 s, so half a second of rest shows that none follows.
    advance(0.5);
    EXPECT_EQ(pose->getNumberOfRunningActions(), 0u);
    tapHeroine(level);
    EXPECT_EQ(level->getPoseIndex(), 2);
    // The water ripples on.
    const std::string water = pictureOf(level->getWater());
    // 0.15 s is longer than one water frame of 0.1 s, so the picture must have changed, and far
    // too short to come round to the same one.
    advance(0.15);
    EXPECT_NE(pictureOf(level->getWater()), water);
}

// --- missing assets ----------------------------------------------------------------------------------

// Without any picture, skeleton or sound the level shows stand-ins and plays to its popup.
class SwimmingStandInTest : public AwardPoolTest {};

// The fixture derives from AwardPoolTest directly, so none of the files SwimmingTest writes exist
// here.
TEST_F(SwimmingStandInTest, PlaysToThePopupWithEveryAssetMissing) {
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->getCurrentPose()->isPlaceholder());
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 5.0), 0.0);
    for (int expected : {3, 2, 3}) {
        tapBox(level->getCurrentPose());
        EXPECT_EQ(level->getPoseIndex(), expected);
        // Just over the 1 s guard; a shorter wait would let it swallow the next tap.
        advance(1.05);
    }
    EXPECT_EQ(pictureOf(level->getShotCamera()), cameraPicture(3));
    openPopupWithDone(level->getPanel());
    EXPECT_FALSE(level->getCameraButton()->isVisible());
}

}  // namespace
