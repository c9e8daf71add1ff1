// Level 18, the gym: the exercise taking turns between visits, which taps count, the bar filling
// early, the outcome at the timer's end, the 5.5 s without touches, the cheers and the idle voice,
// the menu that cancels nothing, the popup that opens once whatever opened it, and the level
// played through from its tile with and without its files.
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"
#include "levels/chores/Phase19_GymView.h"
#include "menus/ExitPopUp.h"
#include "tests/game/ChoresFixture.h"
#include "tests/game/LevelFlowFixture.h"

namespace {

using namespace chores;
using engine::Vec2;
using Level = Phase19_GymView;

constexpr const char* kWellDoneTitle = "Level_Complete_Welldone.png";
constexpr const char* kComeOn = "come on.mp3";
constexpr const char* kTired = "i am feeling tired.mp3";
constexpr const char* kTreadmillVoice = "Tap on the alternate buttons for the walking on the treadmill.mp3";
constexpr const char* kBikeVoice = "Tap on the alternate buttons for the cycling.mp3";
constexpr float kRun = 0.3f;  // "Run", "Run_EB" and "Tired"

class GymTest : public ChoresLevelTest {
protected:
    void SetUp() override {
        ChoresLevelTest::SetUp();
        if (!withLevelFiles()) return;
        // The buttons are far apart, so a tap between them hits neither.
        assets->writePicture("Phase19_Treadmill_button1.png", 120, 120);
        assets->writePicture("Phase19_Treadmill_button2.png", 120, 120);
        assets->writePicture("Phase19_Timelapse1.png", 80, 80);
        assets->writePicture("Common_Progressbar.png", 300, 20);
        assets->writePicture(kWellDoneTitle, 200, 60);
        assets->writePicture(Level::kTryAgainTitle, 220, 60);
        const std::vector<testsupport::FixtureAssets::Anim> gestures = {
            {"Left", 0.4f}, {"Right", 0.4f}, {"Random", 0.4f}, {"Idle_EB", 0.2f}, {"Idle", 0.5f}};
        auto run = gestures;
        run.push_back({"Run", kRun});
        run.push_back({"Run_EB", kRun});
        assets->writeSkeleton("Run", run);
        auto cycle = gestures;
        cycle.push_back({"Tired", kRun});
        assets->writeSkeleton("Girl_Cycle", cycle);
    }
    virtual bool withLevelFiles() const { return true; }

    /// The level with its story skipped as soon as it starts and touches on (5.5 s after set-up).
    Level* startInPlay() {
        Level* level = startLevel<Level>();
        if (!level) return nullptr;
        skipStoryOnceStarted(level);
        skipTime = now();
        waitUntilTouchesOn(level);
        return level;
    }
    void waitUntilTouchesOn(Level* level) {
        ASSERT_GE(waitFor([level] { return level->getTouchListener()->isEnabled(); }, 6.0), 0.0);
    }
    void tapLeft(Level* level) { tapNode(level->getLeftButton()); }
    void tapRight(Level* level) { tapNode(level->getRightButton()); }
    /// n taps, left and right in turn starting on the left, one frame apart.
    void alternate(Level* level, int n) {
        for (int i = 0; i < n; ++i) {
            if (i % 2 == 0)
                tapLeft(level);
            else
                tapRight(level);
            step(1);
        }
    }
    /// n taps continuing the alternation from the button that may be tapped now.
    void goOn(Level* level, int n) {
        for (int i = 0; i < n; ++i) {
            if (level->getLeftButton()->getOpacity() == Level::kReady)
                tapLeft(level);
            else
                tapRight(level);
            step(1);
        }
    }
    static std::string currentOnTrack1(const engine::SkeletonNode* skeleton) {
        const engine::TrackEntry* e = skeleton->getCurrent(1);
        return e && e->getAnimation() ? e->getAnimation()->getName() : std::string();
    }

    double skipTime = 0;
};

// Visit by visit: the treadmill, the bike (a replay counts as a visit), the treadmill again; each
// with its skeleton, its instruction voice and its tap animation.
TEST_F(GymTest, TheExerciseTakesTurnsBetweenVisits) {
    struct Visit {
        Level::Mode mode;
        const char* skeletonAnimation;  // only that exercise's skeleton has it
        const char* voice;
    };
    const Visit visits[] = {{Level::Mode::Treadmill, "Run", kTreadmillVoice},
                            {Level::Mode::Bike, "Tired", kBikeVoice},
                            {Level::Mode::Treadmill, "Run", kTreadmillVoice}};
    WhichLevel = 18;
    Level* level = startInPlay();
    for (size_t v = 0; v < std::size(visits); ++v) {
        SCOPED_TRACE(v);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getMode(), visits[v].mode);
        EXPECT_NE(level->getExerciseSkeleton()->findAnimation(visits[v].skeletonAnimation), nullptr);
        EXPECT_EQ(plays(visits[v].voice), 1u);
        tapLeft(level);
        const std::string anim = currentOnTrack1(level->getExerciseSkeleton());
        if (visits[v].mode == Level::Mode::Treadmill)
            EXPECT_TRUE(anim == "Run" || anim == "Run_EB") << anim;
        else
            EXPECT_EQ(anim, "Tired");
        EXPECT_TRUE(isBusy(level->getBusyTimer()));
        audio->clearCalls();
        if (v == 0) {
            // The replay of the popup builds the next visit.
            openPopup(level->getPanel());
            tapNode(level->getPanel()->getReplayButton());
            ASSERT_GE(waitFor([this] { return Character_Direction == 2 && running<Level>() != nullptr; }, 3.0), 0.0);
            level = running<Level>();
            skipStoryOnceStarted(level);
            waitUntilTouchesOn(level);
        } else {
            level = startInPlay();
        }
    }
}

// Only a tap on the button not tapped last counts (with its sound and bounce); the first tap may be
// on either button; a tap beside both does nothing.
TEST_F(GymTest, OnlyAlternateTapsCount) {
    struct Case {
        const char* taps;  // L left, R right, x between the buttons
        int counted;
    };
    const Case cases[] = {{"LLRR", 2}, {"RRL", 2}, {"xLxLR", 2}, {"LRLRL", 5}, {"xx", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        Level* level = startInPlay();
        ASSERT_NE(level, nullptr);
        const Vec2 between = (level->getLeftButton()->getPosition() + level->getRightButton()->getPosition()) / 2.f;
        const size_t sounds = plays("Tap Button.mp3");
        for (const char* t = c.taps; *t; ++t) {
            if (*t == 'L') tapLeft(level);
            if (*t == 'R') tapRight(level);
            if (*t == 'x') tapInLevel(level, between);
            step(1);
        }
        EXPECT_EQ(level->getTapCount(), c.counted);
        EXPECT_EQ(plays("Tap Button.mp3") - sounds, static_cast<size_t>(c.counted));
        EXPECT_NEAR(level->getProgress(), 0.4f * static_cast<float>(c.counted), 1e-3f);
        if (c.counted > 0) {
            const bool leftLast = c.taps[std::string(c.taps).find_last_of("LR")] == 'L';
            EXPECT_EQ(level->getLeftButton()->getOpacity(), leftLast ? Level::kTappedLast : Level::kReady);
            EXPECT_EQ(level->getRightButton()->getOpacity(), leftLast ? Level::kReady : Level::kTappedLast);
            EXPECT_TRUE(isParked(level->getHintHand())) << "the hint ends with the first tap";
        }
    }
}

// 248 taps stand at 99.2 %; the 249th fills the bar, stops the timer where it is and opens the popup
// 0.3 s later as a success. Taps in those 0.3 s and the timer's end change nothing.
TEST_F(GymTest, TheFullBarEndsTheWorkoutEarlyOnce) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    alternate(level, 248);
    EXPECT_NEAR(level->getProgress(), 99.2f, 1e-3f);
    EXPECT_FALSE(level->isWorkoutOver());
    EXPECT_GT(level->getRadialTimer()->getNumberOfRunningActions(), 0u);

    goOn(level, 1);
    const double full = now() - testsupport::kStep;
    EXPECT_FLOAT_EQ(level->getProgress(), 100.f);
    EXPECT_EQ(level->getRadialTimer()->getNumberOfRunningActions(), 0u);
    const float timerLeft = level->getRadialTimer()->getPercentage();
    EXPECT_GT(timerLeft, 0.f);
    EXPECT_FALSE(level->getPanel()->getDoneButton()->isVisible());
    EXPECT_FALSE(level->getPanel()->getMenuButton()->isVisible());
    EXPECT_GE(audio->count(engine::AudioCall::Kind::StopAllEffects), 1u);

    goOn(level, 3);  // before the popup is asked for
    EXPECT_EQ(level->getTapCount(), 249);
    const double asked = waitFor([level] { return level->getPanel()->isPopupRequested(); }, 1.0);
    ASSERT_GE(asked, 0.0);
    EXPECT_NEAR(asked - full, Level::kPopupDelay, 2 * kSlack);

    stepTo(skipTime + Level::kWorkoutSeconds + 1.0);
    EXPECT_EQ(pictureOf(level->getPanel()->getPopupTitle()), kWellDoneTitle);
    EXPECT_FLOAT_EQ(level->getRadialTimer()->getPercentage(), timerLeft);
    EXPECT_TRUE(level->getPanel()->isPopupOpen());
}

// At the timer's end (60 s after the workout started) more than 129 taps succeed; 129 fail with the
// try-again title. Either way the buttons hide at once and the popup opens 0.3 s later.
TEST_F(GymTest, TheTimersEndDecidesBySuccessOrTryAgain) {
    struct Case {
        int taps;
        const char* title;
    };
    for (const Case c : {Case{130, kWellDoneTitle}, Case{129, Level::kTryAgainTitle}}) {
        SCOPED_TRACE(c.taps);
        Level* level = startInPlay();
        ASSERT_NE(level, nullptr);
        alternate(level, c.taps);
        const double over = waitFor([level] { return level->isWorkoutOver(); }, 61.0);
        ASSERT_GE(over, 0.0);
        EXPECT_NEAR(over - skipTime, Level::kWorkoutSeconds, 2 * kSlack);
        EXPECT_FLOAT_EQ(level->getRadialTimer()->getPercentage(), 0.f);
        EXPECT_FALSE(level->getPanel()->getDoneButton()->isVisible());
        EXPECT_EQ(pictureOf(level->getPanel()->getPopupTitle()), c.title);
        const double asked = waitFor([level] { return level->getPanel()->isPopupRequested(); }, 1.0);
        ASSERT_GE(asked, 0.0);
        EXPECT_NEAR(asked - over, Level::kPopupDelay, 2 * kSlack);
        // The young woman gestures once and then idles, looping.
        const std::string gesture = currentOnTrack1(level->getExerciseSkeleton());
        EXPECT_TRUE(gesture == "Left" || gesture == "Right" || gesture == "Random") << gesture;
        ASSERT_GE(waitFor([level] { return level->getPanel()->isPopupOpen(); }, 1.0), 0.0);
        advance(1.2);
        const engine::TrackEntry* idle = level->getExerciseSkeleton()->getCurrent(1);
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->getAnimation()->getName(), "Idle");
        EXPECT_TRUE(idle->getLoop());
    }
}

// The fault: the done button opened the popup with few taps; the timer's end used to turn its title
// into try-again and open it again. Now the timer stops with the popup and nothing follows.
TEST_F(GymTest, AfterTheDoneButtonTheTimersEndDoesNothing) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    alternate(level, 10);
    openPopupWithDone(level->getPanel());
    EXPECT_TRUE(level->isWorkoutOver());
    EXPECT_EQ(level->getRadialTimer()->getNumberOfRunningActions(), 0u);
    const size_t stops = audio->count(engine::AudioCall::Kind::StopAllEffects);
    stepTo(skipTime + Level::kWorkoutSeconds + 1.0);
    EXPECT_EQ(pictureOf(level->getPanel()->getPopupTitle()), kWellDoneTitle);
    EXPECT_EQ(audio->count(engine::AudioCall::Kind::StopAllEffects), stops) << "no second opening";
    EXPECT_GT(level->getRadialTimer()->getPercentage(), 0.f);
    EXPECT_EQ(level->getTapCount(), 10);
}

// The level's listener stays off for 5.5 s from set-up, also when the story is skipped at once
// (the timer already runs); taps before then count nothing.
TEST_F(GymTest, NoTouchesBeforeFiveAndAHalfSecondsEvenAfterSkip) {
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    const double setUp = now() - testsupport::kStep;
    skipStoryOnceStarted(level);
    EXPECT_GT(level->getRadialTimer()->getNumberOfRunningActions(), 0u);
    stepTo(setUp + 5.4);
    tapLeft(level);
    EXPECT_EQ(level->getTapCount(), 0);
    const double on = waitFor([level] { return level->getTouchListener()->isEnabled(); }, 1.0);
    ASSERT_GE(on, 0.0);
    EXPECT_NEAR(on - setUp, Level::kTouchesFrom, 2 * kSlack);
    tapLeft(level);
    EXPECT_EQ(level->getTapCount(), 1);
}

// Cheers come on accepted taps at most every 4 s. Up to 40 % the draw picks among the first four
// (its two low bits), above 40 % among all five, so "i am feeling tired" only then.
TEST_F(GymTest, CheersEveryFourSecondsAndTiredOnlyAboveForty) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    struct Case {
        int tapsBefore;    // accepted taps before the cheering one
        uint32_t draw;     // the cheer's draw
        const char* cheer;
    };
    // Each tap draws the run animation first, then the cheer.
    const Case cases[] = {{0, 4, kComeOn}, {1, 3, "fentastic.mp3"}, {101, 4, kTired}, {102, 6, "Doing great.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cheer);
        goOn(level, c.tapsBefore - level->getTapCount());
        ASSERT_GE(waitFor([level] { return !level->isCheerLocked(); }, 4.5), 0.0);
        const size_t from = mark();
        engine::scriptRandom32({0, c.draw});
        goOn(level, 1);
        EXPECT_EQ(playedSince(from), (std::vector<std::string>{"Tap Button.mp3", c.cheer}));
        const double cheered = now();
        // No other cheer until the lock opens 4 s later.
        EXPECT_TRUE(level->isCheerLocked());
        const double open = waitFor([level] { return !level->isCheerLocked(); }, 4.5);
        EXPECT_NEAR(open - cheered, Level::kCheerLockSeconds, 2 * kSlack);
    }
    const size_t from = mark();
    goOn(level, 2);
    const auto played = playedSince(from);
    EXPECT_EQ(played.size(), 3u) << "a cheer on the first tap after the lock, none on the next";
}

// 20 s without a taken touch play "come on" (below 40 % either draw), counted from set-up and
// through the story; a taken touch (beside the buttons too) starts the count again.
TEST_F(GymTest, IdleVoiceAfterTwentySecondsWithoutATouch) {
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    const double setUp = now() - testsupport::kStep;
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    tapLeft(level);  // refused while the story runs: the count goes on
    const double first = waitFor([this] { return plays(kComeOn) == 1; }, 21.0);
    ASSERT_GE(first, 0.0);
    EXPECT_NEAR(first - setUp, Level::kIdleVoiceSeconds, 2 * kSlack);

    const Vec2 between = (level->getLeftButton()->getPosition() + level->getRightButton()->getPosition()) / 2.f;
    stepTo(first + 10.0);
    tapInLevel(level, between);
    const double touched = now();
    const double second = waitFor([this] { return plays(kComeOn) == 2; }, 21.0);
    ASSERT_GE(second, 0.0);
    EXPECT_NEAR(second - touched, Level::kIdleVoiceSeconds, 1.0 + kSlack);
    EXPECT_EQ(plays(kTired), 0u);
}

// The menu button cancels nothing here: under the exit popup everything stands still, and after no
// the timer, the gestures and the idle count go on; the timer still ends the workout.
TEST_F(GymTest, TheMenuCancelsNothing) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    alternate(level, 4);
    SettingPanel* panel = level->getPanel();
    tapNode(panel->getMenuButton());
    advance(0.25);
    ExitPopUp* popup = levelflow::exitPopupIn(panel);
    ASSERT_NE(popup, nullptr);
    const float timer = level->getRadialTimer()->getPercentage();
    const int idle = level->getIdleSeconds();
    advance(3.0);
    EXPECT_FLOAT_EQ(level->getRadialTimer()->getPercentage(), timer);
    EXPECT_EQ(level->getIdleSeconds(), idle);

    tapNode(popup->getNoButton());
    ASSERT_GE(waitFor([panel] { return levelflow::exitPopupIn(panel) == nullptr; }, 1.0), 0.0);
    advance(2.0);
    EXPECT_LT(level->getRadialTimer()->getPercentage(), timer);
    EXPECT_GT(level->getIdleSeconds(), idle);
    EXPECT_TRUE(isBusy(level->getExerciseSkeleton())) << "the gestures go on";
    goOn(level, 1);
    EXPECT_EQ(level->getTapCount(), 5);
    EXPECT_GE(waitFor([level] { return level->isWorkoutOver(); }, 62.0), 0.0);
    EXPECT_EQ(pictureOf(panel->getPopupTitle()), Level::kTryAgainTitle);
    EXPECT_GE(waitFor([panel] { return panel->isPopupOpen(); }, 1.0), 0.0);
}

// From the tile: the story skipped, 249 taps, the success popup; with the level's own files and
// with none of them (stand-in pictures and skeletons).
class GymPlayThrough : public GymTest, public ::testing::WithParamInterface<bool> {
protected:
    bool withLevelFiles() const override { return GetParam(); }
};

TEST_P(GymPlayThrough, FromItsTileToThePopup) {
    WhichLevel = 18;
    Level* level = openFromLevelSelection<Level>(18);
    ASSERT_NE(level, nullptr);
    skipStoryOnceStarted(level);
    skipTime = now();
    waitUntilTouchesOn(level);
    goOn(level, 249);
    EXPECT_EQ(level->getTapCount(), 249);
    ASSERT_GE(waitFor([level] { return level->getPanel()->isPopupOpen(); }, 1.0), 0.0);
    EXPECT_NE(pictureOf(level->getPanel()->getPopupTitle()), Level::kTryAgainTitle);
    EXPECT_EQ(level->getParticleSetup()->getChildrenCount(), 0u) << "no phase burst in this level";
}

INSTANTIATE_TEST_SUITE_P(Files, GymPlayThrough, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "WithFiles" : "WithoutFiles"; });

}  // namespace
