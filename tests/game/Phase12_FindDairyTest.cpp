// Level 12, finding the diary: the level's own story and its skip, object taps and the lock after
// them, the zoom views and their close times, the laptop's picture, the purse and the diary, the
// idle nag, the find story with the popup the level opens itself, and the level played through.
#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/skeleton/SkeletonNode.h"
#include "levels/chores/Phase12_FindDairy.h"
#include "menus/SettingPanel.h"
#include "tests/game/ChoresFixture.h"

namespace {

using namespace chores;
using engine::Vec2;
using Level = Phase12_FindDairy;

// The character's thinking and talking.
constexpr float kThinking = 0.4f;  // each of the three
constexpr float kIdleEB = 0.5f;
constexpr const char* kWrongVoices[] = {"not that one.mp3", "that's wrong.mp3", "incorrect.mp3"};

class Phase12Test : public ChoresLevelTest {
protected:
    void SetUp() override {
        ChoresLevelTest::SetUp();
        assets->writeSkeleton("Lumazel", {{"Idle", kIdle},
                                          {"Idle_EB", kIdleEB},
                                          {"Lipsing", kLipsing},
                                          {"Thinking_1", kThinking},
                                          {"Thinking_2", kThinking},
                                          {"Thinking_3", kThinking}});
        // Object 1 is large: it overlaps objects 4 and 5 a little (its box spans x 574 to 774,
        // y 306 to 506), so a tap there tests the overlap.
        assets->writePicture(Level::objectPicture(1), 200, 200);
        for (int n = 2; n <= Level::kObjectCount; ++n) assets->writePicture(Level::objectPicture(n), 60, 60);
        assets->writePicture("Phs12_Object2_Animation_Part3.png", 80, 60);  // the diary
    }

    /// The intro's length: the walk-in (0.3 + 1 s), the three thoughts and "Idle", the leave
    /// (0.3 + 0.5 s).
    static double introLength() { return 1.3 + 3 * kThinking + kIdle + 0.8; }

    Level* startInPlay() {
        Level* level = startLevel<Level>();
        if (!level) return nullptr;
        EXPECT_GE(waitFor([] { return Is_Story_Popup; }, 2.0), 0.0);
        level->skipStory();
        advance(0.1);
        return level;
    }
    void tapObject(Level* level, int n) { tap(screen(level, Level::objectPosition(n))); }
    size_t wrongVoices(size_t since) const { return playsOfAny(since, kWrongVoices); }
    /// Taps the purse and waits until its diary answers (3 s lock).
    void openPurse(Level* level) {
        tapObject(level, Level::kPurse);
        ASSERT_GE(waitFor([level] { return level->isZoomOpen(); }, 1.0), 0.0);
        ASSERT_GE(waitFor([this] { return dispatcher()->isEnabled(); }, 4.0), 0.0);
    }
};

// The intro starts at set-up; the skip is offered only from the character's arrival (1.3 s); the
// intro ends with the panel's buttons and the glow hint. A skip parks her at (1700, -732).
TEST_F(Phase12Test, IntroStoryAndItsSkip) {
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    const double start = now() - 1.0 / 60;
    EXPECT_TRUE(level->isStoryShown());
    EXPECT_EQ(level->getThinkingLabel()->getString(), Level::kIntroText);
    EXPECT_FALSE(level->getPanel()->getDoneButton()->isVisible());
    stepTo(start + 1.25);
    EXPECT_FALSE(Is_Story_Popup);
    stepTo(start + 1.35);
    EXPECT_TRUE(Is_Story_Popup);
    EXPECT_NEAR(playTime("I need to search my favorite Diary.mp3") - start, 1.0, kSlack);
    const double ended = waitFor([] { return !Is_Story_Popup; }, 10.0);
    EXPECT_NEAR(ended - start, introLength(), 2 * kSlack);
    EXPECT_FALSE(level->isStoryShown());
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    EXPECT_EQ(plays("popup close.mp3"), 1u);

    TearDown();
    SetUp();
    level = startInPlay();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(Is_Story_Popup);
    EXPECT_FALSE(level->isStoryShown());
    EXPECT_EQ(level->getCharacter()->getPosition(), Vec2(1700, -732));
    EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
    EXPECT_FALSE(playingNow("I need to search my favorite Diary.mp3")) << "the skip cuts the intro's voice";
    const size_t m = mark();
    advance(3.0);
    const auto after = playedSince(m);
    EXPECT_EQ(std::count(after.begin(), after.end(), std::string("popup close.mp3")), 0)
        << "nothing of the intro follows the skip";
}

// A tap on a point two objects cover opens the lower number; all input is off for the next second.
TEST_F(Phase12Test, OverlapGoesToTheLowerNumberAndInputRestsASecond) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tap(screen(level, Vec2(576, 330)));  // inside objects 1 and 5
    EXPECT_EQ(level->getCurrentObject(), 1);
    EXPECT_EQ(plays("Laptop.mp3"), 1u);
    EXPECT_FALSE(dispatcher()->isEnabled());
    advance(0.5);
    tapObject(level, 3);
    EXPECT_EQ(level->getCurrentObject(), 1) << "a tap within 1 s is never delivered";
    const double back = waitFor([this] { return dispatcher()->isEnabled(); }, 1.0);
    EXPECT_GE(back, 0.0);
}

// Every view but the purse's closes itself at its time with the panel's buttons back, and is
// answered by one wrong-choice voice 1 s after it opened.
TEST_F(Phase12Test, ViewsCloseAtTheirTimesWithAWrongVoice) {
    for (int n : {1, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(n);
        TearDown();
        SetUp();
        Level* level = startInPlay();
        ASSERT_NE(level, nullptr);
        // Objects 4 and 5 are tapped where object 1 does not reach.
        const Vec2 at = n == 4 ? Vec2(634, 530) : n == 5 ? Vec2(530, 324) : Level::objectPosition(n);
        const size_t m = mark();
        tap(screen(level, at));
        ASSERT_EQ(level->getCurrentObject(), n) << "the test's tap point missed";
        const double opened = waitFor([level] { return level->isZoomOpen(); }, 1.0);
        ASSERT_GE(opened, 0.0);
        EXPECT_FALSE(level->getPanel()->getDoneButton()->isVisible());
        const double wrong = waitFor([&] { return wrongVoices(m) == 1; }, 2.0);
        EXPECT_NEAR(wrong - opened, 1.0, 2 * kSlack);
        const double closed = waitFor([level] { return !level->isZoomOpen(); }, 8.0);
        ASSERT_GE(closed, 0.0);
        EXPECT_NEAR(closed - opened, Level::closesAfter(n), 0.1 + 2 * kSlack);
        EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
        EXPECT_EQ(wrongVoices(m), 1u);
        if (n == Level::kLaptop) {
            EXPECT_EQ(level->getLaptopTexture(), nullptr) << "the laptop's picture goes with its view";
        }
    }
}

// The laptop's view draws the room into a window-size picture at the scene's own scale, adds it
// to the view only once drawn, and leaves the scene's vertical scale as it was.
TEST_F(Phase12Test, LaptopViewKeepsTheScenesScale) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    engine::Scene* scene = director()->getRunningScene();
    scene->setScaleY(0.91f);
    tapObject(level, Level::kLaptop);
    ASSERT_GE(waitFor([level] { return level->getLaptopTexture() != nullptr; }, 1.0), 0.0);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.91f);
    EXPECT_EQ(level->getLaptopTexture()->getParent(), level->getZoomLayer());
    EXPECT_EQ(level->getLaptopTexture()->getPixelsWide(), 768);
    EXPECT_EQ(level->getLaptopTexture()->getPixelsHigh(), 1024);
    EXPECT_EQ(level->getPart(2)->getBlendFunc(), engine::BlendFunc::DISABLE);
    ASSERT_GE(waitFor([level] { return !level->isZoomOpen(); }, 5.0), 0.0);
    advance(1.1);
    tapObject(level, 3);
    ASSERT_GE(waitFor([level] { return level->isZoomOpen(); }, 1.0), 0.0);
    EXPECT_EQ(level->getPart(2)->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
}

// The purse: 3 s without input, the diary risen to (384, 492) at full opacity; only the diary
// answers; while nobody taps it pulses every 6 s.
TEST_F(Phase12Test, PurseLiftsTheDiaryAndOnlyTheDiaryAnswers) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tapObject(level, Level::kPurse);
    const double tapped = now();
    ASSERT_GE(waitFor([level] { return level->isZoomOpen(); }, 1.0), 0.0);
    const double opened = now();
    const double back = waitFor([this] { return dispatcher()->isEnabled(); }, 4.0);
    EXPECT_NEAR(back - opened, Level::kPurseLock, 2 * kSlack);
    EXPECT_GT(back - tapped, 3.0);
    engine::Sprite* diary = level->getPart(3);
    EXPECT_EQ(diary->getPosition(), Level::kDiaryRisen);
    EXPECT_EQ(diary->getOpacity(), 255);
    const size_t m = mark();
    advance(1.5);
    EXPECT_EQ(wrongVoices(m), 0u) << "the purse is no wrong choice";

    tap(screen(level, Level::kDiaryRisen + Vec2(0, 150)));  // beside the diary
    EXPECT_EQ(plays("diary.mp3"), 0u);
    EXPECT_TRUE(level->isZoomOpen());

    // The idle pulse: the diary's scale moves every 6 s without a touch.
    const double quiet = now();
    const double pulse = waitFor([diary] { return diary->getNumberOfRunningActions() > 0; }, 8.0);
    EXPECT_NEAR(pulse - quiet, 6.0, 1.0 + kSlack);

    ASSERT_GE(waitFor([diary] { return diary->getNumberOfRunningActions() == 0; }, 1.0), 0.0);
    tap(screen(level, Level::kDiaryRisen));
    EXPECT_EQ(plays("diary.mp3"), 1u);
    EXPECT_EQ(diary->getOpacity(), 250);
    tap(screen(level, diary->getPosition()));
    EXPECT_EQ(plays("diary.mp3"), 1u) << "the diary answers once";
}

// The nag after 20 s without a touch, with the glow hint; an object tap cuts it.
TEST_F(Phase12Test, IdleNagAfterTwentySecondsIsCutByATap) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tap(screen(level, Vec2(300, 900)));  // on nothing: it resets the count
    const double touched = now();
    const double nag = waitFor([this] { return plays(Level::kNagVoice) == 1; }, 30.0);
    ASSERT_GE(nag, 0.0);
    EXPECT_NEAR(nag - touched, 20.0, 1.0 + kSlack);
    EXPECT_GT(level->getObject(3)->getNumberOfRunningActions(), 0u) << "the glow hint";
    const unsigned nagId = playId(Level::kNagVoice);
    EXPECT_TRUE(audio->isEffectPlaying(nagId));
    advance(1.0);
    tapObject(level, 3);
    EXPECT_FALSE(audio->isEffectPlaying(nagId));
}

// The diary tap: the find story, then the burst, the pulse and the buttons; 3 s later the level
// opens the popup itself, once, also when the player opened it first with the pulsing done button.
TEST_F(Phase12Test, FindStoryThenThePopupOnce) {
    for (bool playerFirst : {false, true}) {
        SCOPED_TRACE(playerFirst ? "done tapped during the wait" : "the level opens it");
        TearDown();
        SetUp();
        Level* level = startInPlay();
        ASSERT_NE(level, nullptr);
        openPurse(level);
        tap(screen(level, Level::kDiaryRisen));
        ASSERT_GE(waitFor([level] { return level->isStoryShown(); }, 3.0), 0.0);
        EXPECT_EQ(level->getThinkingLabel()->getString(), Level::kFoundText);
        EXPECT_FALSE(Is_Story_Popup) << "the find story cannot be skipped";
        EXPECT_GE(waitFor([this] { return plays("Wow You found it.mp3") == 1; }, 2.0), 0.0);
        EXPECT_TRUE(level->getStoryDiary()->isVisible());
        SettingPanel* panel = level->getPanel();
        const double pulse = waitFor([panel] { return donePulses(panel); }, 10.0);
        ASSERT_GE(pulse, 0.0);
        EXPECT_TRUE(panel->getDoneButton()->isVisible());
        EXPECT_GE(waitFor([level] { return phaseBursts(level->getParticleSetup()) == 1; }, 1.5), 0.0);
        if (playerFirst) {
            openPopupWithDone(panel);
        }
        const double open = waitFor([panel] { return panel->isPopupRequested(); }, 4.0);
        ASSERT_GE(open, 0.0);
        if (!playerFirst) {
            EXPECT_NEAR(open - pulse, Level::kPopupAfter, 2 * kSlack);
        }
        const float titleY = panel->getPopupTitle()->getPositionY();
        advance(4.0);
        EXPECT_TRUE(panel->isPopupOpen());
        EXPECT_FLOAT_EQ(panel->getPopupTitle()->getPositionY(), titleY);
        // After the find no object answers and no nag comes.
        const size_t m = mark();
        advance(25.0);
        EXPECT_EQ(plays(Level::kNagVoice), 0u);
        EXPECT_TRUE(playedSince(m).empty());
    }
}

// From the tile: the intro played out, a wrong object, the purse, the diary, the popup.
TEST_F(Phase12Test, PlayedThroughFromItsTile) {
    WhichLevel = 12;
    Level* level = openFromLevelSelection<Level>(12);
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return !level->isStoryShown(); }, 10.0), 0.0);
    tapObject(level, 9);
    ASSERT_GE(waitFor([level] { return level->isZoomOpen(); }, 1.0), 0.0);
    ASSERT_GE(waitFor([level] { return !level->isZoomOpen(); }, 5.0), 0.0);
    ASSERT_GE(waitFor([this] { return dispatcher()->isEnabled(); }, 1.0), 0.0);
    openPurse(level);
    tap(screen(level, Level::kDiaryRisen));
    ASSERT_GE(waitFor([level] { return level->getPanel()->isPopupOpen(); }, 15.0), 0.0);
    EXPECT_TRUE(level->isDiaryFound());
}

}  // namespace
