// The wake-up scene: the timeline of its wake-up sequence, the alarm stopped by its id, the
// random wake-up line with its switch time, the sequence started once however the story ends,
// and no switch from under the level-complete popup.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/game/Level1Fixture.h"

using namespace level1;

namespace {

constexpr const char* kAlarm = "Clock Alarm.mp3";
// When each step comes, from the start of the sequence.
constexpr double kStep1 = 1.6666;
constexpr double kAlarmStart = kStep1 + 0.5;
constexpr double kStep2 = kStep1 + 3.3332;
constexpr double kStep3 = kStep2 + 0.5;
constexpr double kAlarmStop = kStep2 + 1.0;

class WakeupTest : public Level1Test {
protected:
    void SetUp() override {
        Level1Test::SetUp();
        // Voice lines that play on long enough to be heard across the steps.
        for (const auto& line : Wakeup::kWakeUpLines) audio->setDuration(line.voice, 10.0);
        audio->setDuration("It's time to wake her up for a special day.mp3", 5.0);
    }

    /// A new wake-up scene as the running one (a fresh record of sounds and log lines).
    Wakeup* start() {
        audio->stopAllEffects();
        audio->clearCalls();
        logs.clear();
        sceneStart = now();
        if (director()->getRunningScene()) {
            director()->replaceScene(Wakeup::createScene());
            step(1);
        } else {
            runScene(Wakeup::createScene());
        }
        Wakeup* level = running<Wakeup>();
        EXPECT_NE(level, nullptr);
        return level;
    }

    /// Waits for the sequence to start; its start time.
    double sequenceStart(Wakeup* level, double limit = 10.0) {
        return waitFor([level] { return level->hasWakeUpStarted(); }, limit);
    }

    /// Taps the panel's skip button (it acts after its 0.2 s bounce).
    void tapSkip(Wakeup* level) {
        ASSERT_TRUE(level->getPanel()->getSkipButton()->isVisible());
        tapNode(level->getPanel()->getSkipButton());
    }

    /// Skips the story as soon as it has started.
    void skipOnceStarted(Wakeup* level) {
        ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
        level->skipStory();
    }

    double sceneStart = 0;
};

TEST_F(WakeupTest, StepsOfTheSequenceComeAtTheirTimesAndOnlyTheAlarmIsStoppedByItsId) {
    Wakeup* level = start();
    engine::SkeletonNode* heroine = level->getHeroine();
    engine::SkeletonNode* clock = level->getAlarmClock();
    EXPECT_EQ(currentAnimation(heroine, 1), "Sleep");
    EXPECT_FLOAT_EQ(clock->getPositionX(), 926.f);
    EXPECT_FLOAT_EQ(clock->getPositionY(), 95.f);

    // The story ends by itself and starts the sequence.
    const double s = sequenceStart(level);
    ASSERT_GE(s, 0.0);
    EXPECT_NEAR(s - sceneStart, kStoryEnd, 2 * kSlack);
    EXPECT_EQ(plays("sleep.mp3"), 0u);

    // A tap changes nothing.
    stepTo(s + 1.0);
    tap(384, 512);

    // Step 1: the heroine sleeps on, the clock slides in ringing; the alarm loop 0.5 s later.
    stepTo(s + kStep1 + kSlack);
    EXPECT_NEAR(playTime("sleep.mp3"), s + kStep1, kSlack);
    stepTo(s + kStep1 + 0.55);
    EXPECT_FLOAT_EQ(clock->getPositionX(), 626.f);
    EXPECT_EQ(currentAnimation(clock, 1), "Tap");
    ASSERT_EQ(plays(kAlarm), 1u);
    ASSERT_NE(audio->playCallFor(playId(kAlarm)), nullptr);
    const engine::AudioCall alarm = *audio->playCallFor(playId(kAlarm));
    EXPECT_TRUE(alarm.loop);
    EXPECT_NEAR(alarm.time, s + kAlarmStart, kSlack);
    EXPECT_EQ(level->getAlarmSoundId(), alarm.id);

    // Step 2: she wakes up.
    stepTo(s + kStep2 + kSlack);
    EXPECT_EQ(currentAnimation(heroine, 1), "wakeup");
    EXPECT_TRUE(audio->isEffectPlaying(alarm.id));

    // Step 3: her line, which is still playing when the alarm stops 0.5 s later.
    stepTo(s + kStep3 + kSlack);
    EXPECT_TRUE(logs.hasLine("Wake up Done"));
    ASSERT_GE(level->getChosenLine(), 0);
    const char* voice = Wakeup::kWakeUpLines[level->getChosenLine()].voice;
    EXPECT_NEAR(playTime(voice), s + kStep3, kSlack);

    stepTo(s + kAlarmStop + 0.35);
    EXPECT_NEAR(stopTime(alarm.id), s + kAlarmStop, kSlack);
    EXPECT_FALSE(audio->isEffectPlaying(alarm.id));
    EXPECT_TRUE(audio->isEffectPlaying(playId(voice)));
    EXPECT_EQ(audio->count(engine::AudioCall::Kind::StopAllEffects), 0u);
    EXPECT_FLOAT_EQ(clock->getPositionX(), 926.f);

    // Her cut hair never shows.
    EXPECT_FLOAT_EQ(slotAlpha(heroine, "Cut_Hair"), 0.f);
}

TEST_F(WakeupTest, TheSeededWakeUpLineSetsTheMomentOfTheSwitch) {
    // Seeds chosen so that each of the three lines comes once.
    struct Case {
        uint32_t seed;
        int line;
    };
    const Case cases[] = {{2, 0}, {1, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        engine::randomSeed(c.seed);

        Wakeup* level = start();
        skipOnceStarted(level);
        ASSERT_TRUE(level->hasWakeUpStarted());
        const double s = now();
        ASSERT_GE(waitFor([level] { return level->getChosenLine() >= 0; }, 7.0), 0.0);
        EXPECT_EQ(level->getChosenLine(), c.line);
        const Wakeup::WakeUpLine& line = Wakeup::kWakeUpLines[c.line];
        EXPECT_NEAR(playTime(line.voice), s + kStep3, kSlack);

        // The closing burst after the line's time, the round fade 1 s later, the second scene after it.
        const double burst = waitFor([this] { return plays("PARTICLE.mp3") > 0; }, 6.0);
        EXPECT_NEAR(playTime("PARTICLE.mp3"), s + kStep3 + line.replaceAfter, kSlack);
        EXPECT_NEAR(burst, s + kStep3 + line.replaceAfter, kSlack);
        const double fade = waitFor([this] { return director()->getRunningScene()->isTransition(); }, 2.0);
        EXPECT_NEAR(fade, burst + Wakeup::kBurstToSwitch, 2 * kSlack);
        const double second = waitFor([this] { return running<P2_TeethBrush>() != nullptr; }, 2.0);
        EXPECT_NEAR(second, fade + Wakeup::kSwitchDuration, 3 * kSlack);
        EXPECT_EQ(WhichLevel, 1);
    }
}

TEST_F(WakeupTest, TheSequenceRunsOnceWhetherTheStoryEndsOrIsSkipped) {
    constexpr const char* kStoryVoice = "It's time to wake her up for a special day.mp3";
    // The story starts at 1 s; the character walks in for 0.5 s, then speaks.
    struct Case {
        const char* name;
        double skipAt;  // seconds after set-up; 0: no skip
        size_t storyVoices;
    };
    const Case cases[] = {{"story ends", 0, 1}, {"skip during the walk-in", 1.2, 0}, {"skip while she speaks", 2.2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);

        Wakeup* level = start();
        if (c.skipAt > 0) {
            stepTo(sceneStart + c.skipAt);
            tapSkip(level);
        }
        const double s = sequenceStart(level);
        ASSERT_GE(s, 0.0);
        if (c.skipAt > 0) {
            EXPECT_NEAR(s - sceneStart, c.skipAt + SettingPanel::kButtonDelay, 2 * kSlack);
            // The skip silenced the story before the sequence began.
            const engine::AudioCall* stopAll = audio->lastCall(engine::AudioCall::Kind::StopAllEffects);
            ASSERT_NE(stopAll, nullptr);
            EXPECT_LE(stopAll->time, s);
        }

        // Neither a second skip nor the hook itself starts it again.
        level->skipStory();
        level->Entry_Sound();
        stepTo(s + kStep3 + 0.1);
        EXPECT_EQ(plays(kStoryVoice), c.storyVoices);
        EXPECT_EQ(plays("sleep.mp3"), 1u);
        EXPECT_EQ(plays(kAlarm), 1u);
        EXPECT_EQ(logs.count("Wake up Done"), 1u);
        EXPECT_FALSE(Is_Story_Popup);
        EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    }
}

TEST_F(WakeupTest, TheLevelCompletePopupEndsTheSequenceWhereItStands) {
    // Seconds after the start of the sequence at which done is tapped.
    // Seed 3 gives line 3: the burst 4.08 s after step 3.
    const double burst = kStep3 + 4.08;
    struct Case {
        const char* name;
        double tapAt;
        size_t alarms;
        size_t bursts;
    };
    const Case cases[] = {{"before the alarm starts", kStep1 + 0.1, 0, 0},
                          {"while the alarm rings", kAlarmStart + 1.0, 1, 0},
                          {"while her line plays", kStep3 + 0.5, 1, 0},
                          {"between the burst and the switch", burst + 0.3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::randomSeed(3);

        Wakeup* level = start();
        skipOnceStarted(level);
        const double s = now();
        stepTo(s + c.tapAt);
        tapNode(level->getPanel()->getDoneButton());
        ASSERT_GE(waitFor([level] { return level->getPanel()->isPopupOpen(); }, 1.0), 0.0);

        advance(12.0);
        EXPECT_EQ(running<Wakeup>(), level);
        EXPECT_FALSE(director()->getRunningScene()->isTransition());
        EXPECT_EQ(plays(kAlarm), c.alarms);
        EXPECT_EQ(plays("PARTICLE.mp3"), c.bursts);
        for (unsigned id : audio->playingEffects()) EXPECT_NE(audio->playCallFor(id)->file, kAlarm);
    }
}

}  // namespace
