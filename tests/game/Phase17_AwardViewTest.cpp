// Level 17, the award show: the stage at set-up, the show's timeline with fixed animation
// lengths (announcement, hand-over, the three questions and answers with their voices and font
// sizes, the hide, the pulse and the burst), the skip, the random animations and their
// mapping, the flicker, the rays and flares, what the popups stop and what goes on, touches,
// and the show played with every asset missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Random.h"
#include "kit/Helpers.h"
#include "engine/scene/Label.h"
#include "levels/photo/Phase17_AwardView.h"
#include "menus/ExitPopUp.h"
#include "tests/game/AwardPoolFixture.h"

using namespace awardpool;
using engine::SkeletonNode;
using engine::Sprite;
using engine::Vec2;

namespace {

using Level = Phase17_AwardView;

constexpr const char* kCheer = "cheer.mp3";
constexpr const char* kFlash = "flash light.mp3";
constexpr const char* kAnnouncement = "Ladies and gentlemen hold your breathe .mp3";
constexpr const char* kStoryVoice = "i was waiting for this day since long, and finally it has came.mp3";

class Phase17Test : public AwardPoolTest {
protected:
    void SetUp() override {
        AwardPoolTest::SetUp();
        writeCommonAssets();
        writeAwardCast();
        for (const char* name : {"Phs17_Bg.png", "Phs17_Flash1.png", "Phs17_Flash2.png"})
            assets->writePicture(name, 64, 64);
        for (const char* name : {"Phs17_Camera.png", "Phs17_Camera2.png", "Phs17_Rays.png", "Phs17_Table.png",
                                 "Phs17_Talking_Popup.png", "Phs11_Bg5_Char_Shadow.png"})
            assets->writePicture(name, 40, 40);
        assets->writePicture("Phs17_Glow.png", 40, 40);
        // Voices last long enough that a cut would show.
        audio->setDefaultDuration(5.0);
    }

    Level* start() { return startLevel<Level>(); }
    /// Waits until the star starts a random animation of those before the award; the time then.
    double waitForRandomPick(const SkeletonNode* star, double limit = 5.0) {
        return waitFor([star] {
            const std::string shown = animationOn(star, 1);
            for (const char* name : {"Left", "Random_1", "Right", "Laugh"})
                if (shown == name) return true;
            return false;
        }, limit);
    }
    /// Waits until the voice has played `n` times; the game time then.
    double waitForVoice(const std::string& voice, double limit, size_t n = 1) {
        return waitFor([&] { return plays(voice) >= n; }, limit);
    }
};

// --- set-up ---------------------------------------------------------------------------------------

TEST_F(Phase17Test, SetUpBuildsTheStage) {
    const double t0 = now();
    Level* level = start();
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    EXPECT_EQ(level->getBackground()->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.f);
    EXPECT_EQ(level->getFlash(1)->getLocalZOrder(), 100);
    EXPECT_TRUE(level->getFlash(1)->isVisible());
    EXPECT_FALSE(level->getFlash(2)->isVisible());

    Sprite* camera = level->getCamera();
    EXPECT_EQ(pictureOf(camera), "Phs17_Camera.png");
    EXPECT_EQ(camera->getPosition(), Vec2(384, -132));
    EXPECT_EQ(camera->getAnchorPoint(), Vec2(0.5f, 0.f));
    EXPECT_EQ(camera->getLocalZOrder(), 10);

    const float rayXs[3] = {150, 400, 650};
    for (int n = 1; n <= Level::kRayCount; ++n) {
        EXPECT_EQ(level->getRay(n)->getPosition(), Vec2(rayXs[n - 1], 1100 + 132)) << n;
        EXPECT_EQ(level->getRay(n)->getAnchorPoint(), Vec2(0.5f, 1.f)) << n;
    }
    EXPECT_EQ(level->getTable()->getPosition(), Vec2(183, 484));
    EXPECT_FLOAT_EQ(level->getTable()->getScaleX(), 1.2f);
    EXPECT_EQ(level->getTable()->getLocalZOrder(), 5);

    const Vec2 glowPlaces[5] = {{118, 211 - 132}, {387, 165 - 132}, {637, 204 - 132}, {246, 108 - 132}, {557, 76 - 132}};
    for (int g = 1; g <= photo::kStageGlowCount; ++g) {
        EXPECT_EQ(level->getGlow(g)->getPosition(), glowPlaces[g - 1]) << g;
        EXPECT_FLOAT_EQ(level->getGlow(g)->getScaleX(), 0.f) << g;
        EXPECT_EQ(level->getGlow(g)->getLocalZOrder(), 5) << g;
    }

    SkeletonNode* star = level->getStar();
    EXPECT_EQ(level->getPresenter()->getPosition(), Vec2(194, 303));
    EXPECT_EQ(star->getPosition(), Vec2(537, 178));
    EXPECT_EQ(star->getLocalZOrder(), 5);
    EXPECT_EQ(level->getStarShadow()->getParent(), star);
    EXPECT_EQ(level->getStarShadow()->getLocalZOrder(), -1);
    EXPECT_FLOAT_EQ(level->getStarShadow()->getScaleX(), 0.6f);
    SkeletonNode* girl = level->getSideGirl();
    EXPECT_FALSE(girl->isVisible());
    EXPECT_EQ(girl->getPosition(), Vec2(539, 213));
    EXPECT_FLOAT_EQ(girl->getScaleX(), -1.03f);
    EXPECT_FLOAT_EQ(girl->getScaleY(), 1.03f);
    EXPECT_EQ(level->getSideGirlShadow()->getPosition(), Vec2(20, 60));

    Sprite* popup = level->getTalkingPopup();
    EXPECT_EQ(popup->getParent(), star);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getAnchorPoint(), Vec2(1.f, 0.f));
    engine::Label* text = level->getTalkingText();
    EXPECT_FLOAT_EQ(text->getFontSize(), 25.f);
    EXPECT_EQ(text->getDimensions(), engine::Size(300, 190));

    // The star greets and rests: "Idle", "Hii" and 1 s more before her first random animation
    // (the pass after it comes within 0.1 s).
    EXPECT_EQ(animationOn(star, 1), "Idle");
    const double picked = waitForRandomPick(star);
    EXPECT_GE(picked - t0, kStarIdle + kHii + 1.0 - kSlack);
    EXPECT_LE(picked - t0, kStarIdle + kHii + 1.0 + 0.1 + kSlack);

    SettingPanel* panel = level->getPanel();
    EXPECT_EQ(panel->getLocalZOrder(), 1000);
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    ASSERT_NE(level->getParticleSetup(), nullptr);
    EXPECT_EQ(level->getParticleSetup()->getLocalZOrder(), 100);
    // The flashes and the story come over the particle layer of their z-order.
    EXPECT_GT(level->getFlash(1)->getOrderOfArrival(), level->getParticleSetup()->getOrderOfArrival());
    EXPECT_GT(level->getStoryBackdrop()->getOrderOfArrival(), level->getFlash(2)->getOrderOfArrival());
    EXPECT_EQ(level->getStoryText()->getDimensions(), engine::Size(300, 250));
}

// The award music starts at set-up; the music switch only sets its volume.
class Phase17MusicTest : public Phase17Test, public ::testing::WithParamInterface<int> {};

TEST_P(Phase17MusicTest, MusicFollowsTheSwitchAndTheCheerLoopsFromOneSecond) {
    music = GetParam();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(audio->backgroundMusic(), "award view music.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), GetParam() == 0 ? 0.f : 1.f);
    const double cheer = waitForVoice(kCheer, 2.0);
    EXPECT_NEAR(cheer, 1.0, kSlack);
    EXPECT_TRUE(audio->playCallFor(playId(kCheer))->loop);
}

INSTANTIATE_TEST_SUITE_P(Switch, Phase17MusicTest, ::testing::Values(1, 0));

// --- the show ---------------------------------------------------------------------------------------

TEST_F(Phase17Test, ShowRunsOnItsTimelineFromTheStoryEnd) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    SkeletonNode* presenter = level->getPresenter();
    SkeletonNode* star = level->getStar();
    SkeletonNode* girl = level->getSideGirl();
    SettingPanel* panel = level->getPanel();

    // The story, watched to its end; the announcement starts with it.
    const double storyStart = waitFor([level] { return level->isStoryRunning(); }, 2.0);
    ASSERT_GE(storyStart, 0.0);
    const double e = waitFor([level] { return !level->isStoryRunning(); }, 8.0);
    ASSERT_GE(e, 0.0);
    EXPECT_NEAR(e - storyStart, kStoryEnd - kStoryStart, kSlack);
    EXPECT_EQ(plays(kStoryVoice), 1u);
    EXPECT_TRUE(panel->getDoneButton()->isVisible());
    EXPECT_EQ(animationOn(presenter, 1), "Lipsing_Front");
    EXPECT_EQ(animationOn(star, 1), "Idle") << "then her kiss";
    EXPECT_NEAR(waitForVoice(kAnnouncement, 0.5) - e, 0.0, kSlack);
    EXPECT_EQ(level->getQuestionCounter(), 0);

    // The hand-over: the side girl in the star's place.
    const double handOver = waitFor([girl] { return girl->isVisible(); }, 3.0);
    EXPECT_NEAR(handOver - e, kToHandOver, kSlack);
    EXPECT_FALSE(star->isVisible());
    EXPECT_EQ(animationOn(presenter, 1), "Give_Award");
    EXPECT_EQ(animationOn(girl, 1), "Take_Award");
    EXPECT_FALSE(level->hasAward());

    // The star back with the award.
    const double award = waitFor([level] { return level->hasAward(); }, 3.0);
    EXPECT_NEAR(award - e, kToAward, kSlack);
    EXPECT_TRUE(star->isVisible());
    EXPECT_FALSE(girl->isVisible());
    EXPECT_EQ(animationOn(star, 1), "Award_With_Idle");
    EXPECT_EQ(pictureOf(level->getCamera()), "Phs17_Camera2.png");
    const double moved = waitFor([star] { return star->getPosition() == Level::kInterviewPlace; }, 2.0);
    EXPECT_NEAR(moved - e, kToAward + kAwardIdle, kSlack);

    // Questions and answers, each after the last one's time, with its voice, place and size.
    struct Line {
        const char* voice;
        double after;     // seconds after the line before
        int counter;
        bool answer;
        float textSize;  // the size it shows at
    };
    const std::vector<Line> lines = {
        {"q 1.mp3", kToFirstQuestion, 1, false, 25}, {"A 1.mp3", 2.5, 1, true, 30},
        {"q 2.mp3", 4.2, 2, false, 30},              {"A 2.mp3", 3.9, 2, true, 22},
        {"q 3.mp3", 7.5, 3, false, 22},              {"A 3.mp3", 2.1, 3, true, 25},
    };
    double last = e;
    for (const Line& line : lines) {
        SCOPED_TRACE(line.voice);
        ASSERT_GE(waitForVoice(line.voice, 10.0), 0.0);
        const double at = playTime(line.voice);
        EXPECT_NEAR(at - last, line.after, kSlack);
        last = at;
        const Level::Interview& row = Level::kInterview[static_cast<size_t>(line.counter - 1)];
        EXPECT_EQ(level->getQuestionCounter(), line.counter);
        EXPECT_TRUE(level->getTalkingPopup()->isVisible());
        EXPECT_EQ(level->getTalkingPopup()->getPosition(),
                  line.answer ? Level::kAnswerPopupPlace : Level::kQuestionPopupPlace);
        EXPECT_EQ(level->getTalkingText()->getString(), line.answer ? row.answer : row.question);
        EXPECT_FLOAT_EQ(level->getTalkingText()->getFontSize(), line.textSize);
        if (line.answer) {
            // She speaks, looped, for the answer's time, untouched by the random pass.
            EXPECT_EQ(animationOn(star, 1), "Award_With_Lipsing");
            EXPECT_TRUE(star->getCurrent(1)->getLoop());
            advance(1.0);
            EXPECT_EQ(animationOn(star, 1), "Award_With_Lipsing");
        }
        EXPECT_FALSE(donePulses(panel));
    }
    EXPECT_EQ(Level::kInterview[0].question, std::string("How does it feel to be a Lumazel?"));

    // The end: the popup hides, the done button pulses, the phase burst 0.5 s later.
    const double end = waitFor([panel] { return donePulses(panel); }, 7.0);
    EXPECT_NEAR(end - last, 5.9, kSlack);
    EXPECT_FALSE(level->getTalkingPopup()->isVisible());
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 0u);
    const double burst = waitFor([level] { return phaseBursts(level->getParticleSetup()) == 1; }, 1.0);
    EXPECT_NEAR(burst - end, 0.5, kSlack);
    EXPECT_EQ(plays("PARTICLE.mp3"), 1u);

    // Nothing more: the stage runs on until done.
    advance(5.0);
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);
    EXPECT_EQ(level->getQuestionCounter(), 3);
    EXPECT_EQ(plays("q 1.mp3"), 1u);
    EXPECT_FALSE(level->getTalkingPopup()->isVisible());
}

TEST_F(Phase17Test, SkipEndsTheCheerAndStartsTheAnnouncementAtOnce) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    ASSERT_EQ(playing(kCheer), 1u);
    advance(0.5);  // the skip acts 0.2 s after its tap, before the bubble speaks
    tapNode(level->getPanel()->getSkipButton());
    const double skipped = waitFor([level] { return !level->isStoryRunning(); }, 0.5);
    ASSERT_GE(skipped, 0.0);

    EXPECT_EQ(playing(kCheer), 0u) << "the cheer ends with the skip";
    EXPECT_FALSE(level->getStoryBackdrop()->isVisible());
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -640 - 132));
    EXPECT_EQ(level->getStoryBubble()->getOpacity(), 0);
    EXPECT_EQ(level->getStoryText()->getOpacity(), 0);
    EXPECT_FALSE(Is_Story_Popup);
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    EXPECT_EQ(animationOn(level->getPresenter(), 1), "Lipsing_Front");
    EXPECT_NEAR(waitForVoice(kAnnouncement, 0.5) - skipped, 0.0, kSlack);

    // The show follows from the skip and the cheer does not come back.
    const double award = waitFor([level] { return level->hasAward(); }, 4.0);
    EXPECT_NEAR(award - skipped, kToAward, kSlack);
    EXPECT_NEAR(waitForVoice("q 1.mp3", 2.0) - skipped, kToFirstQuestion, kSlack);
    advance(6.0);
    EXPECT_EQ(plays(kCheer), 1u);
    EXPECT_EQ(plays(kAnnouncement), 1u);
    EXPECT_EQ(plays(kStoryVoice), 0u) << "the skip came before the bubble's voice";
}

// --- random animations ----------------------------------------------------------------------------------

TEST_F(Phase17Test, RandomDrawsMapToTheirAnimations) {
    struct Case {
        uint32_t draw;
        const char* presenter;
        const char* star;
        const char* starWithAward;
    };
    const std::vector<Case> cases = {
        {0, "Laugh", "Left", "Award_With_Left"},
        {1, "Happy", "Random_1", "Award_With_Right"},
        {2, "Laugh", "Right", "Award_With_Right"},
        {3, "Happy", "Laugh", "Award_With_Laugh"},
        {4, "Laugh", "Left", "Award_With_Left"},
        {0xfffffffdu, "Happy", "Random_1", "Award_With_Right"},
        {0xffffffffu, "Happy", "Laugh", "Award_With_Laugh"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Level::presenterAnimation(c.draw), c.presenter) << c.draw;
        EXPECT_STREQ(Level::starAnimation(c.draw, false), c.star) << c.draw;
        EXPECT_STREQ(Level::starAnimation(c.draw, true), c.starWithAward) << c.draw;
    }
}

// The random pass takes the seeded source's next numbers: the presenter's first (he rests on
// nothing at set-up), then the star's, once her greeting and rest are over.
TEST_F(Phase17Test, RandomPassFollowsTheSeededSource) {
    constexpr uint32_t kSeed = 1717;
    engine::randomSeed(kSeed);
    const uint32_t first = engine::random32();
    const uint32_t second = engine::random32();
    const std::map<std::string, float> presenterLength = {{"Happy", kHappy}, {"Laugh", kLaugh}};
    const std::map<std::string, float> starLength = {
        {"Left", kLeft}, {"Random_1", kRandom1}, {"Right", kRight}, {"Laugh", kStarLaugh}};

    Level* level = start();
    ASSERT_NE(level, nullptr);
    engine::randomSeed(kSeed);  // after the set-up's own draws (rays and glows)
    SkeletonNode* presenter = level->getPresenter();
    SkeletonNode* star = level->getStar();

    const double p0 = waitFor([presenter] { return presenter->getNumberOfRunningActions() > 0; }, 0.5);
    ASSERT_GE(p0, 0.0);
    const std::string pick = Level::presenterAnimation(first);
    EXPECT_EQ(animationOn(presenter, 1), pick);
    // Held for the pick, "Idle_EB" and "Idle".
    auto* hold = dynamic_cast<const engine::FiniteTimeAction*>(presenter->getActionByTag(kHoldTag));
    ASSERT_NE(hold, nullptr);
    EXPECT_FLOAT_EQ(hold->getDuration(), presenterLength.at(pick) + kPresenterIdleEB + kPresenterIdle);

    // Her greeting ends at 2 s, while he still plays his first pick.
    ASSERT_GT(p0 + kLaugh + kPresenterIdleEB + kPresenterIdle, kStarIdle + kHii + 1.0 + 0.2);
    const double s0 = waitForRandomPick(star);
    ASSERT_GE(s0, 0.0);
    const std::string starPick = Level::starAnimation(second, false);
    EXPECT_EQ(animationOn(star, 1), starPick);
    // Then "Idle_EB" and "Idle" follow on the track, and she is held for all three.
    const engine::TrackEntry* next = star->getCurrent(1)->getNext();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getAnimation()->getName(), "Idle_EB");
    hold = dynamic_cast<const engine::FiniteTimeAction*>(star->getActionByTag(kHoldTag));
    ASSERT_NE(hold, nullptr);
    EXPECT_FLOAT_EQ(hold->getDuration(), starLength.at(starPick) + kStarIdleEB + kStarIdle);
}

TEST_F(Phase17Test, WithTheAwardTheStarPicksOnlyAwardAnimations) {
    Level* level = startSkipped<Level>();
    ASSERT_NE(level, nullptr);
    SkeletonNode* star = level->getStar();
    ASSERT_GE(waitFor([level] { return level->hasAward(); }, 4.0), 0.0);
    // Between the questions she is free: record what she starts with.
    std::map<std::string, int> picks;
    std::string lastShown;
    for (int f = 0; f < 60 * 30; ++f) {
        step(1);
        const std::string shown = animationOn(star, 1);
        if (shown != lastShown && !shown.empty()) picks[shown]++;
        lastShown = shown;
    }
    EXPECT_GT(picks["Award_With_Lipsing"], 0);
    for (const auto& [name, n] : picks) {
        EXPECT_EQ(name.rfind("Award_With_", 0), 0u) << name;
    }
    int randoms = 0;
    for (const char* name : {"Award_With_Left", "Award_With_Right", "Award_With_Laugh"}) randoms += picks[name];
    EXPECT_GT(randoms, 0) << "she idles with the award between the lines";
}

// --- the stage -------------------------------------------------------------------------------------------

TEST_F(Phase17Test, FlashesFlickerAndRaysSwingAndGlowsFlare) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    expectFlashesTakeTurns(level->getFlash(1), level->getFlash(2), 40, 5);
    if (HasFatalFailure()) return;

    // Each ray swings to -10 degrees over 2 to 3 s, then back to 5 over 2.5 to 3.5 s.
    std::vector<double> leftAt(Level::kRayCount, -1.0);
    std::vector<float> lowest(Level::kRayCount, 0.f), highest(Level::kRayCount, -100.f);
    for (int f = 0; f < 60 * 6; ++f) {
        step(1);
        for (int n = 0; n < Level::kRayCount; ++n) {
            const float r = level->getRay(n + 1)->getRotation();
            lowest[n] = std::min(lowest[n], r);
            if (leftAt[n] < 0 && r <= -9.5f) leftAt[n] = now();
            if (leftAt[n] >= 0) highest[n] = std::max(highest[n], r);
        }
    }
    for (int n = 0; n < Level::kRayCount; ++n) {
        SCOPED_TRACE("ray " + std::to_string(n + 1));
        EXPECT_GE(lowest[n], -10.01f);
        ASSERT_GE(leftAt[n], 0.0);
        EXPECT_LE(leftAt[n], 3.0 + 2 * kSlack);
        EXPECT_GT(highest[n], 4.5f);
        EXPECT_LE(highest[n], 5.01f);
    }

    // Every glow flares, each with its sound.
    const size_t m = mark();
    FlareWatch w = watchFlares(stageGlows(level));
    stepWatching(w, 8.0);
    for (const auto& times : w.flareTimes) EXPECT_GE(times.size(), 1u);
    EXPECT_NEAR(static_cast<double>(playsSince(m, kFlash)), static_cast<double>(w.shownFlares), 1.0);
}

// --- popups ----------------------------------------------------------------------------------------------

TEST_F(Phase17Test, PopupMidInterviewStopsTheFlickerAndTheRandomPassButNotTheShow) {
    Level* level = startSkipped<Level>();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitForVoice("q 2.mp3", 15.0), 0.0);
    advance(0.3);
    openPopupWithDone(panel);
    const double opened = now();
    EXPECT_EQ(playing("q 2.mp3"), 0u) << "the popup stops every sound";

    // The flicker freezes with whichever flash was shown.
    const bool shown1 = level->getFlash(1)->isVisible();
    advance(0.5);
    EXPECT_EQ(level->getFlash(1)->isVisible(), shown1);
    EXPECT_NE(level->getFlash(2)->isVisible(), shown1);

    // The presenter finishes what he plays and then stays without a new pick.
    SkeletonNode* presenter = level->getPresenter();
    ASSERT_GE(waitFor([presenter] { return presenter->getNumberOfRunningActions() == 0; }, 4.0), 0.0);
    advance(1.0);
    EXPECT_EQ(presenter->getNumberOfRunningActions(), 0u) << "no random pass under the popup";

    // The interview goes on behind the popup, with its voices, to the pulse and the burst; the
    // glows flare on, silent.
    const size_t m = mark();
    FlareWatch w = watchFlares(stageGlows(level));
    stepWatching(w, 20.0 - (now() - opened));
    EXPECT_EQ(plays("A 2.mp3"), 1u);
    EXPECT_EQ(plays("q 3.mp3"), 1u);
    EXPECT_EQ(plays("A 3.mp3"), 1u);
    EXPECT_TRUE(donePulses(panel));
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);
    EXPECT_GT(w.shownFlares, 0u);
    EXPECT_EQ(playsSince(m, kFlash), 0u);
    EXPECT_EQ(plays(kCheer), 1u);
    EXPECT_EQ(audio->backgroundMusic(), "award view music.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(Phase17Test, AfterTheExitPopupTheStageStaysStillAndTheShowGoesOn) {
    Level* level = startSkipped<Level>();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    advance(0.5);  // the announcement runs
    tapNode(panel->getMenuButton());
    ExitPopUp* popup = nullptr;
    ASSERT_GE(waitFor([&] { return (popup = testsupport::exitPopupIn(panel)) != nullptr; }, 1.0), 0.0);
    const int counter = level->getQuestionCounter();
    advance(3.0);
    EXPECT_EQ(level->getQuestionCounter(), counter) << "the exit popup pauses the show";
    EXPECT_FALSE(level->hasAward());
    tapNode(popup->getNoButton());
    ASSERT_GE(waitFor([panel] { return testsupport::exitPopupIn(panel) == nullptr; }, 2.0), 0.0);

    const bool shown1 = level->getFlash(1)->isVisible();
    ASSERT_GE(waitFor([level] { return level->hasAward(); }, 4.0), 0.0) << "the show goes on where it was";
    EXPECT_EQ(level->getFlash(1)->isVisible(), shown1) << "the flicker stays stopped";
    ASSERT_GE(waitFor([panel] { return donePulses(panel); }, 40.0), 0.0);
    EXPECT_EQ(plays("A 3.mp3"), 1u);
    EXPECT_EQ(level->getFlash(1)->isVisible(), shown1);
    EXPECT_EQ(plays(kCheer), 1u) << "the cheer ended for good";
}

// --- touches ---------------------------------------------------------------------------------------------

TEST_F(Phase17Test, TouchesOnlyLogTheirPosition) {
    Level* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    advance(0.5);
    tap(300, 300);
    EXPECT_TRUE(level->isStoryRunning()) << "a tap during the story changes nothing";
    level->skipStory();
    const size_t m = mark();
    tapBox(level->getStar());
    tapBox(level->getPresenter());
    tap(384, 512);
    EXPECT_EQ(playedSince(m).size(), 0u) << "no tap sound";
    EXPECT_GE(logs.count("Vec2(POSX*"), 3u);
    EXPECT_TRUE(logs.contains("Vec2(POSX*384,POSY*"));
    const double award = waitFor([level] { return level->hasAward(); }, 4.0);
    EXPECT_GE(award, 0.0) << "the show is not held up by touches";
}

// --- missing assets ---------------------------------------------------------------------------------------

// Without any picture, skeleton or sound every animation lasts 0: the show runs on its fixed
// question and answer times alone, to the pulse, the burst and the popup.
class Phase17StandInTest : public AwardPoolTest {};

TEST_F(Phase17StandInTest, PlaysToItsEndWithEveryAssetMissing) {
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->getStar()->isPlaceholder());
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    const double e = waitFor([level] { return !level->isStoryRunning(); }, 5.0);
    ASSERT_GE(e, 0.0);
    SettingPanel* panel = level->getPanel();
    const double end = waitFor([panel] { return donePulses(panel); }, 40.0);
    ASSERT_GE(end, 0.0);
    // 0.5 s before the interview, then its fixed times.
    EXPECT_NEAR(end - e, 0.5 + 2.5 + 4.2 + 3.9 + 7.5 + 2.1 + 5.9, 3 * kSlack);
    EXPECT_EQ(level->getQuestionCounter(), 3);
    ASSERT_GE(waitFor([level] { return phaseBursts(level->getParticleSetup()) == 1; }, 1.0), 0.0);
    openPopupWithDone(panel);
}

}  // namespace
