// The level template's story popup: its timeline against the character's animation lengths,
// the skip, and the template scenes of every level class.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/ParticleSetup.h"
#include "menus/LevelTable.h"
#include "menus/LevelValues.h"
#include "menus/TemplateLevel.h"
#include "tests/game/LevelFlowFixture.h"

using namespace levelflow;
using engine::AudioCall;

namespace {

double firstPlayOf(const engine::RecordingAudioEngine* audio, const std::string& file) {
    for (const AudioCall& c : audio->calls())
        if (c.kind == AudioCall::Kind::PlayEffect && c.file == file) return c.time;
    return -1.0;
}

}  // namespace

class StoryPopupTest : public LevelFlowTest {};

// The walk-in takes half of "Idle"; the voice starts when bubble and text have faded in; the
// story ends after the whole "Idle", n "Lipsing" and 2 s; the flag is up exactly in between.
TEST_F(StoryPopupTest, TimelineFollowsTheCharactersAnimations) {
    struct Case {
        LevelSceneId id;
        float idle;
        float lipsing;
    };
    const Case cases[] = {
        {LevelSceneId::Phase2_BreakFast, 1.2f, 0.4f},  // n = 2
        {LevelSceneId::Phase3, 0.8f, 0.5f},            // n = 3
        {LevelSceneId::PedicureView, 1.0f, 0.3f},      // n = 3, starts low, walks higher
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(levelSceneRecord(c.id).className));
        TearDown();
        SetUp();
        writeStoryCharacter(c.idle, c.lipsing);
        const StoryValues& v = levelSceneRecord(c.id).storyValues;
        const double n = v.lipsingRepeats;
        const double entered = now();

        ProbeLevel* level = runProbe(c.id);
        engine::SkeletonNode* character = level->getStoryCharacter();
        ASSERT_NE(character, nullptr);
        ASSERT_FALSE(character->isPlaceholder());
        EXPECT_FALSE(Is_Story_Popup);
        EXPECT_FALSE(level->getPanel()->getMenuButton()->isVisible());

        const double start = waitFor([] { return Is_Story_Popup; }, 3.0);
        ASSERT_GE(start, 0.0);
        EXPECT_NEAR(start - entered, 1.0, kFrameSlack);
        EXPECT_TRUE(level->getStoryBackdrop()->isVisible());
        EXPECT_FLOAT_EQ(character->getPositionX(), 1700.f);
        EXPECT_FLOAT_EQ(character->getPositionY(), v.startHeight.value());

        const double walkedIn = waitFor([&] { return character->getPositionX() <= 550.f; }, 10.0);
        EXPECT_NEAR(walkedIn - start, c.idle / 2.0, kFrameSlack);
        EXPECT_FLOAT_EQ(character->getPositionY(), v.walkHeight.value());

        bool flagDropped = false;
        const double ended = waitFor([&] {
            const bool running = level->isStoryRunning();
            if (running && !Is_Story_Popup) flagDropped = true;
            return !running;
        }, 30.0);
        EXPECT_FALSE(flagDropped) << "the flag fell before the story ended";
        EXPECT_FALSE(Is_Story_Popup);
        EXPECT_NEAR(ended - start, c.idle + n * c.lipsing + 2.0, kFrameSlack);
        EXPECT_NEAR(firstPlayOf(audio, std::string(v.voice)) - start, c.idle / 2.0 + 0.5, kFrameSlack);
        EXPECT_EQ(audio->playCount(std::string(v.voice)), 1u);

        EXPECT_FALSE(level->getStoryBackdrop()->isVisible());
        EXPECT_EQ(level->afterStoryCount, 1);
        EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
        EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
        EXPECT_EQ(level->getStoryBubble()->getOpacity(), 0);
    }
}

// Without the character's files the placeholder has no animations: every wait is 0, and the
// story still runs, speaks and ends 2 s after it started.
TEST_F(StoryPopupTest, PlaceholderCharacterStillTellsTheStory) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase13_bedroomCleaning);
    ASSERT_TRUE(level->getStoryCharacter()->isPlaceholder());
    const double start = waitFor([] { return Is_Story_Popup; }, 3.0);
    ASSERT_GE(start, 0.0);
    const double ended = waitFor([&] { return !Is_Story_Popup; }, 10.0);
    EXPECT_NEAR(ended - start, 2.0, kFrameSlack);
    // The voice comes once the bubble has faded in (this level's bubble fades in over 0.2 s).
    const StoryValues& v = levelSceneRecord(LevelSceneId::Phase13_bedroomCleaning).storyValues;
    EXPECT_FLOAT_EQ(v.fadeIn, 0.2f);
    EXPECT_NEAR(firstPlayOf(audio, std::string(v.voice)) - start, v.fadeIn, kFrameSlack);
    EXPECT_EQ(level->afterStoryCount, 1);
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
}

// Skip during the walk-in: the voice never starts, bubble and text vanish, the character is
// parked at the level's point, the after-story step runs once; a later skip changes nothing.
TEST_F(StoryPopupTest, SkipDuringTheWalkIn) {
    writeStoryCharacter(2.0f, 0.5f);  // walk-in of 1 s
    ProbeLevel* level = runProbe(LevelSceneId::NailPaint_Hand_Main);  // parks at -540 - I5_Width
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([] { return Is_Story_Popup; }, 3.0), 0.0);
    step(1);
    EXPECT_TRUE(panel->getSkipButton()->isVisible());
    advance(0.2);
    tapNode(panel->getSkipButton());
    advance(0.3);  // the skip acts after its 0.2 s bounce, still inside the walk-in

    EXPECT_FALSE(level->isStoryRunning());
    EXPECT_FALSE(Is_Story_Popup);
    EXPECT_EQ(level->afterStoryCount, 1);
    EXPECT_FALSE(level->getStoryBackdrop()->isVisible());
    EXPECT_EQ(level->getStoryBubble()->getOpacity(), 0);
    EXPECT_EQ(level->getStoryCharacter()->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(level->getStoryCharacter()->getPositionX(), 1700.f);
    EXPECT_FLOAT_EQ(level->getStoryCharacter()->getPositionY(), -540.f - 132.f);
    EXPECT_TRUE(panel->getMenuButton()->isVisible());
    EXPECT_GE(audio->count(AudioCall::Kind::StopAllEffects), 1u);

    advance(6.0);
    const std::string voice(levelSceneRecord(LevelSceneId::NailPaint_Hand_Main).storyValues.voice);
    EXPECT_EQ(audio->playCount(voice), 0u);
    step(1);
    EXPECT_FALSE(panel->getSkipButton()->isVisible());

    // Once skipped, nothing brings the story or its step back.
    const size_t stops = audio->count(AudioCall::Kind::StopAllEffects);
    level->skipStory();
    tapNode(panel->getSkipButton());
    advance(0.5);
    EXPECT_EQ(level->afterStoryCount, 1);
    EXPECT_EQ(audio->count(AudioCall::Kind::StopAllEffects), stops);
}

// A skip tapped just before the story ends acts after it ended: the after-story step must not
// run a second time, and the sounds the level started meanwhile must not be cut.
TEST_F(StoryPopupTest, LateSkipAfterTheNaturalEndChangesNothing) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase2_BreakFast);
    SettingPanel* panel = level->getPanel();
    const double start = waitFor([] { return Is_Story_Popup; }, 3.0);
    ASSERT_GE(start, 0.0);
    advance(2.0 - 0.1 - (now() - start));  // 0.1 s before the end (placeholder: 2 s)
    ASSERT_TRUE(level->isStoryRunning());
    ASSERT_TRUE(panel->getSkipButton()->isVisible());
    tapNode(panel->getSkipButton());

    ASSERT_GE(waitFor([&] { return !level->isStoryRunning(); }, 1.0), 0.0);
    EXPECT_EQ(level->afterStoryCount, 1);
    const size_t stops = audio->count(AudioCall::Kind::StopAllEffects);
    advance(0.5);  // the skip's bounce ends and skipClicked runs
    EXPECT_EQ(level->afterStoryCount, 1);
    EXPECT_EQ(audio->count(AudioCall::Kind::StopAllEffects), stops);
}

// Every level class builds as a template scene: it reports its screen name, adds the panel at its
// z-order (buttons hidden in story scenes, shown in second scenes) and the particle layer where
// it has one; the skip button shows in a story scene only while the story runs.
// Every scene class, built through the scene table (its own class once it has landed, else the
// template stand-in), has the template's values of its row.
class EveryLevelClass : public LevelFlowTest, public ::testing::WithParamInterface<LevelSceneId> {};

TEST_P(EveryLevelClass, BuildsItsSceneWithTheValuesOfItsRow) {
    const LevelSceneRecord& r = levelSceneRecord(GetParam());
    LevelSceneFactory factory = sceneFactory(r.id);
    ASSERT_NE(factory, nullptr);
    runScene(factory());
    PhaseLayer* level = runningLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getSceneId(), r.id);
    EXPECT_EQ(hostCalls("sendScreen"), 2u);  // the level and its panel
    bool reported = false;
    for (const auto& call : host->calls())
        if (call.method == "sendScreen" && call.arg.getText() == r.screenName) reported = true;
    EXPECT_TRUE(reported) << r.screenName;
    ASSERT_NE(level->getPanel(), nullptr);
    EXPECT_EQ(level->getPanel()->getLocalZOrder(), r.panelZ);
    EXPECT_EQ(level->getPanel()->getOwner(), level);
    EXPECT_EQ(level->getParticleSetup() != nullptr, r.particleZ.has_value());
    if (r.particleZ) {
        EXPECT_EQ(level->getParticleSetup()->getLocalZOrder(), *r.particleZ);
    }
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    if (r.story == StoryKind::Template) {
        // The sentence in the level's box, at its place in the bubble.
        const StoryValues& v = r.storyValues;
        engine::Label* text = level->getStoryText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), v.sentence);
        EXPECT_EQ(text->getDimensions(), v.textBox);
        EXPECT_FLOAT_EQ(text->getFontSize(), v.textSize);
        EXPECT_EQ(text->getPosition(), v.textPosition);
        EXPECT_EQ(text->getParent(), level->getStoryBubble());
        EXPECT_EQ(level->getStoryBubble()->getPosition(), storyBubblePosition(v));
        EXPECT_EQ(level->getStoryBackdrop()->getOpacity(), v.backdropOpacity);
        EXPECT_EQ(level->getStoryBackdrop()->getLocalZOrder(), v.backdropZ);
    }

    EXPECT_EQ(level->getPanel()->getMenuButton()->isVisible(), r.story != StoryKind::Template);
    bool skipSeen = false, skipWithoutStory = false;
    for (int i = 0; i < 4 * 60; ++i) {
        step(1);
        const bool shown = level->getPanel()->getSkipButton()->isVisible();
        skipSeen |= shown;
        if (shown && !Is_Story_Popup) skipWithoutStory = true;
    }
    EXPECT_FALSE(skipWithoutStory);
    EXPECT_EQ(skipSeen, r.story == StoryKind::Template);
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(AllRows, EveryLevelClass, ::testing::ValuesIn([] {
                             std::vector<LevelSceneId> ids;
                             for (const LevelSceneRecord& r : allLevelSceneRecords()) ids.push_back(r.id);
                             return ids;
                         }()),
                         [](const ::testing::TestParamInfo<LevelSceneId>& info) {
                             return std::string(levelSceneRecord(info.param).className);
                         });

// The level table opens the first scene of every level, also for levels whose class is not
// written yet, and nothing outside 1 to 20.
TEST_F(StoryPopupTest, LevelTableOpensTheFirstSceneOfEachLevel) {
    std::set<LevelSceneId> seen;
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        runScene(createLevelScene(level));
        PhaseLayer* layer = runningLevel();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getRecord().level, level);
        EXPECT_FALSE(layer->getRecord().secondScene);
        seen.insert(layer->getSceneId());
    }
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(createLevelScene(0), nullptr);
    EXPECT_EQ(createLevelScene(21), nullptr);
}

// Praise: one line of the level's set, chosen at random; levels 3, 13, 14 and 15 stop the line
// they played last; levels 5 and 10 praise at most every 2 s; other levels say nothing.
TEST_F(StoryPopupTest, PraiseFollowsTheLevelsRule) {
    struct Case {
        LevelSceneId id;
        size_t setSize;
        bool stopsPrevious;
        bool guarded;
    };
    const Case cases[] = {
        {LevelSceneId::Phase2_BreakFast, 9, false, false},
        {LevelSceneId::Phase3, 8, true, false},
        {LevelSceneId::Phase13_bedroomCleaning, 9, true, false},
        {LevelSceneId::Phase5_MakeupView, 9, false, true},
        {LevelSceneId::SpaView, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(levelSceneRecord(c.id).className));
        TearDown();
        SetUp();
        ProbeLevel* level = runProbe(c.id);
        audio->setDefaultDuration(-1);  // lines play until stopped
        auto lines = praiseLines(levelSceneRecord(c.id).praise);
        ASSERT_EQ(lines.size(), c.setSize);
        audio->clearCalls();

        auto praised = [&] {
            std::vector<std::string> v;
            for (const auto& f : audio->playedEffects())
                if (std::find(lines.begin(), lines.end(), f) != lines.end()) v.push_back(f);
            return v;
        };
        level->appriciation();
        level->appriciation();
        if (c.setSize == 0) {
            EXPECT_TRUE(audio->playedEffects().empty());
            continue;
        }
        EXPECT_EQ(praised().size(), audio->playedEffects().size()) << "only lines of the level's set";
        EXPECT_EQ(praised().size(), c.guarded ? 1u : 2u);
        EXPECT_EQ(audio->count(AudioCall::Kind::StopEffect), c.stopsPrevious ? 1u : 0u);
        if (c.guarded) {
            advance(1.9);
            level->appriciation();
            EXPECT_EQ(praised().size(), 1u);
            advance(0.2);
            level->appriciation();
            EXPECT_EQ(praised().size(), 2u);
        }
    }
}

// A story scene replaced while its story runs leaves no story flag behind for the next scene.
TEST_F(StoryPopupTest, LeavingDuringTheStoryClearsTheFlag) {
    runProbe(LevelSceneId::Phase3);
    ASSERT_GE(waitFor([] { return Is_Story_Popup; }, 3.0), 0.0);
    director()->replaceScene(createLevelSelectionScene());
    step(2);
    EXPECT_FALSE(Is_Story_Popup);
}
