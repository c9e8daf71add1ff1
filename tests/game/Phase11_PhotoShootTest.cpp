// Level 11, the photo shoot: the studio at set-up, the five backdrops with their props, glows,
// sparkles and cheer loop, the pose cycle and its guard, the background button's bounce, the
// posing cycle with its pose sounds, the flash flicker, the flares and their silence, the
// story and popup guards, what the popups stop and what goes on, and the level played with
// every asset missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "levels/photo/Phase11_PhotoShoot.h"
#include "menus/ExitPopUp.h"
#include "tests/game/PhotoShootFixture.h"

using namespace photoshoot;
using engine::AudioCall;
using engine::SkeletonNode;
using engine::Sprite;
using engine::Vec2;

namespace {

using Level = Phase11_PhotoShoot;

// Entry p - 1 belongs to pose p, here and in kPoseSounds. The file numbers don't follow the pose
// numbers: pose 3, for example, uses Pose_5. The mixed upper and lower case is part of the names.
const char* const kPoseSkeletons[5] = {"Pose_1", "pose_2", "Pose_5", "pose_6", "pose_7"};
// An empty entry marks a pose without a sound. The tests look at the first character before they
// use an entry, so a silent pose needs an empty string, not a null pointer.
const char* const kPoseSounds[5] = {"Pose_1_pose.mp3", "Pose_2_pose.mp3", "Pose_5_pose.mp3", "", ""};
constexpr const char* kCheer = "cheer.mp3";
constexpr const char* kFlash = "flash light.mp3";

/// Pose p's place on backdrop b.
Vec2 place(int p, int b) { return Level::kPosePlaces[static_cast<size_t>(p - 1)][static_cast<size_t>(b - 1)]; }

// Fixture for a level with its assets present. The backdrop and pose helpers wait until the tapped
// control is free again, so tests can chain them without the next tap being refused.
class Phase11Test : public PhotoShootTest {
protected:
    // The base set-up runs first, because the lines after it already use the assets and audio
    // members.
    void SetUp() override {
        PhotoShootTest::SetUp();
        writeCommonAssets();
        for (const char* pose : kPoseSkeletons) writePose(pose);
        for (int n = 1; n <= 5; ++n) {
            assets->writePicture("Phs11_Bg" + std::to_string(n) + ".png", 64, 64);
            // In the Item1 and Camera1 names the last number is the pose, not the backdrop: these
            // two props change their picture with every pose, so each needs five files. The Bg
            // pictures above are numbered by backdrop.
            assets->writePicture("Phs11_Bg1_Item1_" + std::to_string(n) + ".png", 50, 50);
            assets->writePicture("Phs11_Bg3_Camera1_" + std::to_string(n) + ".png", 50, 50);
        }
        for (const char* name : {"Phs17_Flash1.png", "Phs17_Flash2.png", "Phs11_Bg1_Item2.png", "Phs11_Bg3_Camera2.png"})
            assets->writePicture(name, 64, 64);
        assets->writePicture("Ph9_Sticker_Shine.png", 20, 20);
        assets->writePicture("Phs17_Glow.png", 40, 40);
        assets->writePicture("Phs11_BG_Button.png", 80, 80);
        assets->writePicture("Phs11_CameraButton.png", 80, 80);
        // Sounds last long enough that a new one finds the last one still playing.
        audio->setDefaultDuration(5.0);
    }

    Level* start() { return startLevel<Level>(); }
    /// The level with its story skipped as soon as it starts.
    Level* startInPlay() {
        // A null level is handed back as it is, so the ASSERT_NE in the calling test reports the
        // failed start instead of a crash here.
        Level* level = start();
        if (level) skipStoryOnceStarted(level);
        return level;
    }

    // The current pose is asked for at every tap, since each accepted tap puts another skeleton in
    // its place.
    void tapHeroine(Level* level) { tapBox(level->getCurrentPose()); }
    /// A tap on the background button, then its bounce waited out.
    void nextBackdrop(Level* level) {
        tapNode(level->getBackgroundButton());
        // waitFor gives a negative value when the time runs out, which this check turns into a
        // failure. A fatal assertion in a helper leaves only the helper, so the calling test
        // carries on with its own checks.
        ASSERT_GE(waitFor([level] { return level->getBackgroundButton()->getNumberOfRunningActions() == 0; }, 1.0),
                  0.0);
    }
    /// A tap on the heroine, then the pose guard waited out.
    void nextPose(Level* level) {
        tapHeroine(level);
        // The guard is an action running on the background node, not on the pose, which is why the
        // background is the node to watch here.
        ASSERT_GE(waitFor([level] { return level->getBackground()->getNumberOfRunningActions() == 0; }, 1.5), 0.0);
    }
    // Glow numbers start at 1 and the vector at 0, so glow g is found at index g - 1, also in the
    // flare times that are recorded from this list.
    static std::vector<const engine::Node*> glows(const Level* level) {
        std::vector<const engine::Node*> out;
        for (int g = 1; g <= Level::kGlowCount; ++g) out.push_back(level->getGlow(g));
        return out;
    }
    static std::set<int> shownGlows(const Level* level) {
        std::set<int> shown;
        for (int g = 1; g <= Level::kGlowCount; ++g)
            if (level->getGlow(g)->isVisible()) shown.insert(g);
        return shown;
    }
    /// The backdrops whose lamps show (every lamp of such a backdrop, none of the others).
    static std::set<int> shownLamps(const Level* level) {
        // Backdrop 1 is left out because it has no lamps to ask for; with it showing, the set is
        // empty. Lamp indexes start at 0, and one visible lamp puts its backdrop into the set.
        std::set<int> shown;
        for (int b = 2; b <= 5; ++b)
            for (int k = 0; k < level->getLampCount(b); ++k)
                if (level->getLamp(b, k)->isVisible()) shown.insert(b);
        return shown;
    }
};

// Both ends are included: range(3, 8) holds the six numbers 3 to 8. If first is greater than last,
// the set is empty.
std::set<int> range(int first, int last) {
    std::set<int> s;
    for (int g = first; g <= last; ++g) s.insert(g);
    return s;
}

// --- set-up ---------------------------------------------------------------------------------------

TEST_F(Phase11Test, SetUpShowsBackdropOneAndPoseOne) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    EXPECT_EQ(pictureOf(level->getBackground()), "Phs11_Bg1.png");
    EXPECT_EQ(level->getBackground()->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.f);

    // One scale per pose, in pose order; each is expected on both axes.
    const float scales[5] = {0.58f, 0.41f, 0.58f, 0.81f, 0.8f};
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE("pose " + std::to_string(p));
        SkeletonNode* pose = level->getPose(p);
        EXPECT_EQ(pose->isVisible(), p == 1);
        // The hidden poses stand at their places for backdrop 1 as well, not just the visible one.
        EXPECT_EQ(pose->getPosition(), place(p, 1));
        EXPECT_FLOAT_EQ(pose->getScaleX(), scales[p - 1]);
        EXPECT_FLOAT_EQ(pose->getScaleY(), scales[p - 1]);
        EXPECT_EQ(pose->getLocalZOrder(), 2);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(level->getPoseSparkle(p, k)->getParent(), pose);
    }
    // place() reads the level's own table, so a comparison with it alone would pass whatever the
    // table held. The literal positions here and in the next check pin two entries of that table.
    EXPECT_EQ(level->getPose(1)->getPosition(), Vec2(339, 103));
    EXPECT_EQ(place(1, 2), Vec2(401, 46));
    EXPECT_EQ(level->getPoseSparkle(2, 3)->getPosition(), Vec2(101, 1323));

    EXPECT_TRUE(level->getStudioItem(1)->isVisible());
    EXPECT_TRUE(level->getStudioItem(2)->isVisible());
    EXPECT_FALSE(level->getStudioCamera(1)->isVisible());
    EXPECT_FALSE(level->getStudioCamera(2)->isVisible());
    EXPECT_TRUE(shownLamps(level).empty());
    EXPECT_EQ(shownGlows(level), range(1, 2));
    // The shown glows start at scale 0, so they are visible as nodes but cover nothing on the
    // screen until their first flare.
    for (int g = 1; g <= Level::kGlowCount; ++g) EXPECT_FLOAT_EQ(level->getGlow(g)->getScaleX(), 0.f) << g;
    for (int s = 1; s <= Level::kSparkleCount; ++s) {
        EXPECT_TRUE(level->getSparkle(s)->isVisible()) << s;
        EXPECT_EQ(level->getSparkle(s)->getOpacity(), 0) << s;
    }
    // The offset of 132 moves items near the bottom down and those near the top up. This item
    // lands at 149 - 132 = 17, and the lamp in the next check at 1010 + 132 = 1142.
    EXPECT_EQ(level->getStudioItem(1)->getPosition(), Vec2(663, 149 - 132));
    EXPECT_EQ(level->getLamp(4, 3)->getPosition(), Vec2(748, 1010 + 132));
    EXPECT_EQ(level->getLamp(5, 0)->getPosition(), Vec2(66, 106 - 132));
    EXPECT_EQ(level->getBeam(5, 1)->getLocalZOrder(), -1);
    EXPECT_EQ(level->getBeam(4, 0)->getOpacity(), 150);

    EXPECT_TRUE(level->getFlash(1)->isVisible());
    EXPECT_FALSE(level->getFlash(2)->isVisible());
    EXPECT_EQ(level->getFlash(1)->getLocalZOrder(), 49);
    EXPECT_EQ(level->getBackgroundButton()->getPosition(), Vec2(700, 950 + 132));
    // An x of 70000 puts this button far outside the scene, whose centre is at x 384, so it can't
    // be seen or reached even while its visible flag is set.
    EXPECT_EQ(level->getCameraButton()->getPosition(), Vec2(70000, 820 + 132));

    SettingPanel* panel = level->getPanel();
    EXPECT_EQ(panel->getTag(), 1212);
    EXPECT_EQ(panel->getLocalZOrder(), 1000);
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    EXPECT_EQ(level->getStoryText()->getDimensions(), engine::Size(300, 125));
    EXPECT_EQ(level->getParticleSetup(), nullptr);

    // The sparkles of a hidden pose stay hidden with it and twinkle on.
    advance(3.5);
    // An opacity below 255 shows that the twinkle actions have run on these children although
    // their parent pose is hidden.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(level->getPose(2)->isVisible());
        EXPECT_LT(level->getPoseSparkle(2, k)->getOpacity(), 255) << k;
    }
}

// The studio music starts at set-up; the music switch only sets its volume.
class Phase11MusicTest : public Phase11Test, public ::testing::WithParamInterface<int> {};

TEST_P(Phase11MusicTest, MusicFollowsTheSwitch) {
    // The switch has to be set before the level starts, since the volume is checked straight after
    // set-up. With 0 the track is still expected to be playing, only at volume 0.
    music = GetParam();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(audio->backgroundMusic(), "camera view music.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), GetParam() == 0 ? 0.f : 1.f);
}

INSTANTIATE_TEST_SUITE_P(Switch, Phase11MusicTest, ::testing::Values(1, 0));

// --- backdrops ------------------------------------------------------------------------------------

TEST_F(Phase11Test, BackdropsCycleWithTheirPropsGlowsSparklesAndCheer) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // What one tap on the background button must lead to. The rows build on each other, as each
    // tap starts from the backdrop the row before it left.
    struct Row {
        int backdrop;
        bool items, cameras;
        std::set<int> glows;
        bool sparkles, cheer;
    };
    // Six taps from backdrop 1 go through all five and past the wrap from 5 to 1, then reach
    // backdrop 2 a second time, which shows that the cheer starts again after a full round.
    const std::vector<Row> rows = {
        {2, false, false, range(3, 8), false, true},  {3, false, true, range(1, 2), true, false},
        {4, false, true, range(1, 2), false, false},  {5, false, false, range(9, 17), false, true},
        {1, true, false, range(1, 2), true, false},   {2, false, false, range(3, 8), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("backdrop " + std::to_string(row.backdrop));
        // The id and the mark are both taken before the tap: the tap may replace the id, and the
        // stop being looked for has to fall after the mark. An id of 0 means no cheer has been
        // started, so there is nothing to look for.
        const unsigned cheerBefore = level->getCheerId();
        const size_t m = mark();
        nextBackdrop(level);
        EXPECT_EQ(level->getBackgroundIndex(), row.backdrop);
        EXPECT_EQ(pictureOf(level->getBackground()), "Phs11_Bg" + std::to_string(row.backdrop) + ".png");
        EXPECT_EQ(level->getStudioItem(1)->isVisible(), row.items);
        EXPECT_EQ(level->getStudioItem(2)->isVisible(), row.items);
        EXPECT_EQ(level->getStudioCamera(1)->isVisible(), row.cameras);
        EXPECT_EQ(level->getStudioCamera(2)->isVisible(), row.cameras);
        EXPECT_EQ(shownLamps(level), row.backdrop == 1 ? std::set<int>{} : std::set<int>{row.backdrop});
        EXPECT_EQ(shownGlows(level), row.glows);
        for (int s = 1; s <= Level::kSparkleCount; ++s) EXPECT_EQ(level->getSparkle(s)->isVisible(), row.sparkles);
        // At most one loop, and the one before is stopped by its id.
        EXPECT_EQ(playing(kCheer), row.cheer ? 1u : 0u);
        // The play call is looked up only when a cheer is expected, because the result is
        // dereferenced at once.
        if (row.cheer) {
            EXPECT_TRUE(audio->playCallFor(level->getCheerId())->loop);
        }
        if (cheerBefore != 0) {
            EXPECT_TRUE(stoppedSince(m, cheerBefore));
        }
        // No pose tap happens in this test, so the current pose is still pose 1 and only its place
        // changes with the backdrop.
        EXPECT_EQ(level->getCurrentPose()->getPosition(), place(1, row.backdrop));
    }
}

TEST_F(Phase11Test, BackgroundButtonIsBusyForItsBounce) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    Sprite* button = level->getBackgroundButton();
    tapNode(button);
    const double t0 = now();
    EXPECT_EQ(level->getBackgroundIndex(), 2);
    EXPECT_EQ(plays("Tap Button.mp3"), 1u);

    advance(0.3);
    EXPECT_GT(button->getScaleX(), 1.f) << "the bounce runs";
    // This moment has to stay inside the bounce, so 0.65 must remain below kButtonBusy; otherwise
    // the tap would be accepted and the check would fail.
    stepTo(t0 + 0.65);
    tapNode(button);
    EXPECT_EQ(level->getBackgroundIndex(), 2) << "a tap during the bounce changes nothing";
    EXPECT_EQ(plays("Tap Button.mp3"), 1u);

    // waitFor returns a time on the same clock as now(), so taking t0 away gives the length of the
    // bounce. The refused tap must not have lengthened it.
    const double free = waitFor([button] { return button->getNumberOfRunningActions() == 0; }, 1.0);
    EXPECT_NEAR(free - t0, Level::kButtonBusy, kSlack);
    // The bounce must end at exactly the starting scale, or the button would grow or shrink a
    // little with every tap.
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.f);
    tapNode(button);
    EXPECT_EQ(level->getBackgroundIndex(), 3);
}

// --- poses ------------------------------------------------------------------------------------------

TEST_F(Phase11Test, PosesCycleFromFiveToOneWithTheirGuard) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    nextBackdrop(level);
    nextBackdrop(level);  // backdrop 3: studio camera 1 shows
    // Starting from pose 1, the fifth tap wraps from 5 back to 1 and the sixth shows that the
    // cycle goes on from there.
    for (int expected : {2, 3, 4, 5, 1, 2}) {
        SCOPED_TRACE("to pose " + std::to_string(expected));
        tapHeroine(level);
        const double t0 = now();
        EXPECT_EQ(level->getPoseIndex(), expected);
        for (int p = 1; p <= 5; ++p) EXPECT_EQ(level->getPose(p)->isVisible(), p == expected);
        EXPECT_EQ(level->getCurrentPose()->getPosition(), place(expected, 3));
        EXPECT_EQ(pictureOf(level->getStudioCamera(1)), "Phs11_Bg3_Camera1_" + std::to_string(expected) + ".png");
        // Studio item 1 is hidden on backdrop 3, yet its picture follows the pose too, so it is
        // already right when backdrop 1 comes back.
        EXPECT_EQ(pictureOf(level->getStudioItem(1)), "Phs11_Bg1_Item1_" + std::to_string(expected) + ".png");

        // A second tap within the guard changes nothing; the guard ends after 1 s.
        advance(0.5);
        tapHeroine(level);
        EXPECT_EQ(level->getPoseIndex(), expected);
        // The guard is measured from the accepted tap. Had the refused tap at 0.5 s restarted it,
        // the result would be about 1.5 s instead of 1.0.
        const double free = waitFor([level] { return level->getBackground()->getNumberOfRunningActions() == 0; }, 1.0);
        EXPECT_NEAR(free - t0, 1.0, kSlack);
    }
    // The two plays come from the two backdrop taps at the start; the twelve taps on the heroine
    // add none.
    EXPECT_EQ(plays("Tap Button.mp3"), 2u) << "the pose tap has no sound of its own";

    // A backdrop change moves the current pose to its new place.
    nextBackdrop(level);
    EXPECT_EQ(level->getCurrentPose()->getPosition(), place(2, 4));
}

TEST_F(Phase11Test, PosingRepeatsWithItsSoundAndTheSummedDurations) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    // Pose 1 poses from set-up on, also while the story is shown.
    ASSERT_GE(waitFor([this] { return plays(kPoseSounds[0]) == 2; }, 3.0), 0.0);
    // The upper bound allows 0.1 s more than the animation, since a new cycle may begin up to 0.1
    // s after the last one has ended.
    const double cycle = playTime(kPoseSounds[0], 1) - playTime(kPoseSounds[0], 0);
    EXPECT_GE(cycle, kCycle - kSlack);
    EXPECT_LE(cycle, kCycle + 0.1 + kSlack);
    EXPECT_EQ(animationOn(level->getPose(1), 1), "Pose");

    level->skipStory();
    for (int p = 2; p <= 5; ++p) {
        SCOPED_TRACE("pose " + std::to_string(p));
        // The id must be read before the pose changes, as the new pose's first cycle can replace
        // it.
        const unsigned last = level->getPoseSoundId();
        const size_t m = mark();
        nextPose(level);
        // The new pose's first cycle started within 0.1 s of the change and cut the last sound.
        EXPECT_GT(level->getPose(p)->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(stoppedSince(m, last));
        const std::string sound = kPoseSounds[p - 1];
        if (!sound.empty()) {
            // nextPose waits out the guard of about 1 s, long enough for the new pose to speak
            // once. The sound lasts 5 s by the fixture's default, so it must still be playing
            // here.
            EXPECT_EQ(playsSince(m, sound), 1u);
            EXPECT_EQ(playing(sound), 1u);
        }
        for (int q = 1; q <= 5; ++q) {
            // The first character tells whether pose q has a sound at all; silent poses have no
            // name to look up.
            if (q != p && *kPoseSounds[q - 1]) {
                EXPECT_EQ(playing(kPoseSounds[q - 1]), 0u) << q;
            }
        }
    }
    // Poses 4 and 5 say nothing, cycle after cycle.
    const size_t m = mark();
    // Time for two whole cycles even with the longest start delay: 2 * (kCycle + 0.1) is kCycle *
    // 2 + 0.2, and the extra 0.3 covers that.
    advance(2 * kCycle + 0.3);
    for (const char* sound : kPoseSounds) {
        if (*sound) {
            EXPECT_EQ(playsSince(m, sound), 0u) << sound;
        }
    }
}

// --- flashes and flares ------------------------------------------------------------------------------

TEST_F(Phase11Test, FlashesTakeTurnsEveryTenthOfASecond) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    Sprite* flash1 = level->getFlash(1);
    Sprite* flash2 = level->getFlash(2);
    expectFlashesTakeTurns(flash1, flash2, 70, 10);
    // A fatal failure inside the helper ends only the helper, so the test has to leave by itself
    // before it goes on to the popup.
    if (HasFatalFailure()) return;

    // The popup cancels the flicker with whichever flash was shown.
    openPopup(level->getPanel());
    // Which flash was showing depends on the moment the popup opened, so the state is read rather
    // than assumed. At one turn each tenth of a second, half a second would show a flicker that
    // still ran.
    const bool shown1 = flash1->isVisible();
    advance(0.5);
    EXPECT_EQ(flash1->isVisible(), shown1);
    EXPECT_NE(flash2->isVisible(), shown1);
}

TEST_F(Phase11Test, GlowsFlareWithTheirOwnWaits) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    const double t0 = now();
    FlareWatch w = watchFlares(glows(level));
    // Long enough for two flares of the slowest glow: a wait of 6 s and a period of 6.6 s put its
    // second flare at about 12.8 s.
    stepWatching(w, 14.0);
    for (int g = 1; g <= Level::kGlowCount; ++g) {
        SCOPED_TRACE("glow " + std::to_string(g));
        const auto& times = w.flareTimes[static_cast<size_t>(g - 1)];
        ASSERT_GE(times.size(), 2u);
        // It passes 1.05 just before its peak, 0.2 s after its wait.
        const double base = g <= 2 ? 3.0 : 1.5;
        // For example, a first flare seen 4.2 s after t0 gives a wait of 4.0 s. That lies within 3
        // to 6 s for glows 1 and 2, and their next flares must then follow every 4.6 s.
        const double wait = times[0] - t0 - 0.2;
        EXPECT_GE(wait, base - kSlack);
        EXPECT_LE(wait, 2 * base + kSlack);
        // One wait for good: every period is that wait and the flare's 0.6 s.
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], wait + 0.6, 2 * kSlack);
    }
}

TEST_F(Phase11Test, FlaresSoundOnlyForShownGlowsAndNeverWithThePopup) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // The loop below taps until the wanted backdrop is reached: no tap for 1, one for 2, and three
    // more for 5. These three backdrops show three different groups of glows.
    for (int b : {1, 2, 5}) {
        SCOPED_TRACE("backdrop " + std::to_string(b));
        while (level->getBackgroundIndex() != b) nextBackdrop(level);
        const size_t m = mark();
        FlareWatch w = watchFlares(glows(level));
        // The longest period is 6 + 0.6 = 6.6 s, so within 8 s every glow flares at least once,
        // shown or hidden.
        stepWatching(w, 8.0);
        EXPECT_GT(w.hiddenFlares, 0u) << "hidden glows flare too";
        EXPECT_GT(w.shownFlares, 0u);
        const double sounds = static_cast<double>(playsSince(m, kFlash));
        // The tolerance of one is for a flare at the edge of the window, whose sound and counted
        // peak can fall on different sides of it.
        EXPECT_NEAR(sounds, static_cast<double>(w.shownFlares), 1.0) << "one sound per flare of a glow shown";
    }

    openPopup(level->getPanel());
    const size_t m = mark();
    FlareWatch w = watchFlares(glows(level));
    stepWatching(w, 8.0);
    EXPECT_GT(w.shownFlares, 0u) << "the glows go on flaring behind the popup";
    EXPECT_EQ(playsSince(m, kFlash), 0u);
}

// --- guards and popups ---------------------------------------------------------------------------------

TEST_F(Phase11Test, TouchesAreRefusedDuringTheStoryAndWithThePopup) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    // Walking in, speaking, walking out: nothing changes, and no tap sound.
    for (double at : {0.2, 2.0, 4.3}) {
        // These are times on the test clock, 1.2, 3.0 and 5.3 s, not offsets from the wait above.
        // They fit a story that starts at about 1 s; the assertion after this line fails if that
        // timing moves, so the refusals are never tested outside the story.
        stepTo(1.0 + at);
        ASSERT_TRUE(level->isStoryRunning());
        tapNode(level->getBackgroundButton());
        tapHeroine(level);
        EXPECT_EQ(level->getBackgroundIndex(), 1);
        EXPECT_EQ(level->getPoseIndex(), 1);
    }
    EXPECT_EQ(plays("Tap Button.mp3"), 0u);

    // Once the story has ended on its own, both work.
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 6.0), 0.0);
    // The two controls have separate guards, so the background button's bounce doesn't hold back
    // the heroine's tap that follows at once.
    tapNode(level->getBackgroundButton());
    tapHeroine(level);
    EXPECT_EQ(level->getBackgroundIndex(), 2);
    EXPECT_EQ(level->getPoseIndex(), 2);

    // Both the bounce and the 1 s pose guard must be over before the popup opens. Otherwise the
    // refused taps below could be put down to them and would prove nothing about the popup.
    advance(1.1);
    openPopup(level->getPanel());
    EXPECT_FALSE(level->getBackgroundButton()->isVisible());
    EXPECT_FALSE(level->getCameraButton()->isVisible());
    tapNode(level->getBackgroundButton());
    tapHeroine(level);
    EXPECT_EQ(level->getBackgroundIndex(), 2);
    EXPECT_EQ(level->getPoseIndex(), 2);
}

// A skip during the walk-in parks the character below its walking height and ends the story
// for good; the heroine answers at once.
TEST_F(Phase11Test, SkipDuringTheWalkInEndsTheStoryAtOnce) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    // The walking height is 80 - 640 - 132 = -692. The parked height checked after the skip is
    // -772, which is 80 lower.
    EXPECT_EQ(level->getStoryCharacter()->getPositionY(), 80 - 640 - 132) << "it walks at the lifted height";
    advance(0.2);
    tapNode(level->getPanel()->getSkipButton());
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 0.5), 0.0);
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -640 - 132));
    EXPECT_EQ(level->getStoryBubble()->getOpacity(), 0);
    EXPECT_EQ(level->getStoryText()->getOpacity(), 0);
    EXPECT_FALSE(Is_Story_Popup);
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    tapHeroine(level);
    EXPECT_EQ(level->getPoseIndex(), 2);
    // Six seconds outlast the rest of the story, so a leftover action would by then have moved the
    // character or started the speech.
    advance(6.0);
    EXPECT_EQ(plays("It's time for the photo-shoot let me give some amazing poses.mp3"), 0u);
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -640 - 132));
}

TEST_F(Phase11Test, PopupStopsTheSoundsAndSchedulesButNotTheStudio) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    nextBackdrop(level);  // backdrop 2: the cheer and swaying lamps
    ASSERT_EQ(playing(kCheer), 1u);
    advance(0.2);
    openPopup(level->getPanel());
    EXPECT_EQ(playing(kCheer), 0u);
    EXPECT_EQ(playing(kPoseSounds[0]), 0u);

    const size_t m = mark();
    // The rotation and the beam's opacity are read after the popup has opened, so a later
    // difference can only come from actions that run on behind it.
    Sprite* lamp = level->getLamp(2, 0);
    const float rotation = lamp->getRotation();
    const uint8_t beam = level->getBeam(2, 0)->getOpacity();
    advance(2 * kCycle + 0.3);
    EXPECT_EQ(playsSince(m, kPoseSounds[0]), 0u) << "no new posing cycle";
    EXPECT_NE(lamp->getRotation(), rotation) << "the lamps sway on";
    EXPECT_NE(level->getBeam(2, 0)->getOpacity(), beam) << "the beams pulse on";
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->backgroundMusic(), "camera view music.mp3");
}

TEST_F(Phase11Test, AfterTheExitPopupTheSchedulesStayStoppedAndPlayGoesOn) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    nextBackdrop(level);  // the cheer plays
    SettingPanel* panel = level->getPanel();
    tapNode(panel->getMenuButton());
    ExitPopUp* popup = nullptr;
    // The lambda both polls for the popup and keeps the pointer it finds, so popup is set once
    // this wait has succeeded. It isn't used again after the tap on the No button, as the popup
    // then leaves the panel.
    ASSERT_GE(waitFor([&] { return (popup = testsupport::exitPopupIn(panel)) != nullptr; }, 1.0), 0.0);
    EXPECT_EQ(playing(kCheer), 0u);
    advance(0.5);
    tapNode(popup->getNoButton());
    ASSERT_GE(waitFor([panel] { return testsupport::exitPopupIn(panel) == nullptr; }, 2.0), 0.0);

    // Read once the popup is gone, so that the checks below speak of the time after closing it,
    // not of the time it was open.
    const bool shown1 = level->getFlash(1)->isVisible();
    size_t m = mark();
    advance(2 * kCycle + 0.3);
    EXPECT_EQ(level->getFlash(1)->isVisible(), shown1) << "the flicker stays stopped";
    EXPECT_EQ(playsSince(m, kPoseSounds[0]), 0u) << "the posing stays stopped";
    EXPECT_EQ(playing(kCheer), 0u) << "the cheer stays silent";

    // Backdrop 3, 4, then 5 brings a cheer loop back; poses still change.
    for (int i = 0; i < 3; ++i) nextBackdrop(level);
    EXPECT_EQ(level->getBackgroundIndex(), 5);
    EXPECT_EQ(playing(kCheer), 1u);
    // A pose change is still accepted here, which shows that the guard on the background node ends
    // normally although the schedules are stopped.
    nextPose(level);
    EXPECT_EQ(level->getPoseIndex(), 2);
}

// --- missing assets -------------------------------------------------------------------------------------

// Without any picture, skeleton or sound the level shows stand-ins and plays to its popup:
// every animation lasts 0, so the story is short and posing cycles come every 0.1 s.
class Phase11StandInTest : public PhotoShootTest {};

// This fixture comes straight from PhotoShootTest, so no asset is written and the helpers of
// Phase11Test aren't there. The taps are therefore made directly, each followed by a fixed wait.
TEST_F(Phase11StandInTest, PlaysToThePopupWithEveryAssetMissing) {
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->getCurrentPose()->isPlaceholder());
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 5.0), 0.0);

    // Five accepted taps lead round to backdrop 1 again. The wait of 0.75 s outlasts the button's
    // bounce; a single refused tap would leave the index elsewhere.
    for (int i = 0; i < 5; ++i) {
        tapNode(level->getBackgroundButton());
        advance(0.75);
    }
    EXPECT_EQ(level->getBackgroundIndex(), 1);
    // The stand-in heroine is a tall box; tap it well away from the button.
    for (int i = 0; i < 5; ++i) {
        // Each wait of 1.05 s is just longer than the 1 s guard, so all five taps count and the
        // cycle closes at pose 1.
        tapBox(level->getCurrentPose());
        advance(1.05);
    }
    EXPECT_EQ(level->getPoseIndex(), 1);
    EXPECT_GT(plays("Pose_1_pose.mp3"), 1u);

    openPopupWithDone(level->getPanel());
    EXPECT_FALSE(level->getBackgroundButton()->isVisible());
}

}  // namespace
