// The nail-art scene of levels 7 and 9: both variants against their table of differences, the
// story timing and its skip, and the nail-shape change with the hint pulse on next.
#include <gtest/gtest.h>

#include <array>

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/skeleton/SkeletonNode.h"
#include "tests/game/NailArtFixture.h"

using namespace nailart;
using engine::Vec2;

namespace {

// One row holds what differs between the two scenes; values both share stand as literals in the
// test body. The rows are filled by position, so a field added or moved here must be added or
// moved at the same place in each row of the table below.
struct Expected {
    Variant variant;
    const char* screenName;
    int selectedView;
    float buttonY;
    float stickerMax;
    // Checked on the hand picture, the last mask and the first shine, which share this one scale.
    float pictureScale;
    const char* shadow;
    Vec2 shadowAt;
    const char* hand;
    Vec2 handAt;
    const char* firstMask;
    const char* lastMask;
    Vec2 maskAt;
    // Number of covers and of shines. It bounds the loops in the test, and the cover getter must
    // give null at this index.
    int nails;
    const char* firstCover;
    bool coversShown;
    // Positions of index 0 and of index nails - 1; the covers between them are not checked for
    // position.
    Vec2 firstCoverAt, lastCoverAt;
    const char* commonCover;
    Vec2 commonCoverAt;
    float probeScale;
    const char* firstShine;
    Vec2 firstShineAt, lastShineAt;
    Vec2 tipScale;
    const char* sentence;
    // Kept apart from the sentence because the file name can't be derived from it: the hand's
    // sentence has "out, Let's" where its file has "out .Let's".
    const char* voice;
    float skipY;
};

// The sums are heights shifted by 132: the buttons stand at 935 for the hand and 955 for the feet,
// and the skipped character at -672 and -772.
const std::array<Expected, 2> kVariants = {{
    {Variant::Hand, "quorvelline : NailPaint_Hand_Main", 1, 803 + 132, 2.0f, 0.8f, "Ph9_img_hand_shadow.png",
     {357, 358}, "Ph9_img_hand.png", {357, 378}, "Ph9_Used_Nail_1.png", "Ph9_Used_Nail_17.png", {379, 600}, 4,
     "PH9_Hand_Cover_1.png", true, {155, 362}, {579, 519}, "PH9_Hand_Cover_Common.png", {370, 504}, 0.3f,
     "Ph9_nail_shape_Shine_1.png", {172, 394}, {592, 533}, {0.5f, 1.f},
     "Nails can't be left out, Let's make it more beautiful!",
     "Nails can't be left out .Let's make it more beautiful.mp3", -540 - 132},
    {Variant::Feet, "quorvelline : NailPaint_Feet_Main", 2, 823 + 132, 1.4f, 1.f, "Ph9_img_leg_shadow.png",
     {396, 189}, "Ph9_img_leg.png", {416, 185}, "Ph9_Used_Nail_Leg_1.png", "Ph9_Used_Nail_Leg_17.png", {397, 536}, 5,
     "Ph7_Leg_UpSkin_1.png", false, {180, 534}, {652, 372}, "Ph7_Leg_UpSkin_Common.png", {398, 508}, 0.5f,
     "Ph9_nail_shape_Shine_feet_1.png", {216, 558}, {660, 390}, {1.f, 1.f},
     "Beautiful nails are must for the perfect feet.", "Beautiful nails are must for the perfect feet.mp3",
     -640 - 132},
}};

class NailArtVariantTest : public NailArtTest, public ::testing::WithParamInterface<Expected> {};

// Gives each case its variant's name instead of an index. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
std::string nameOf(const ::testing::TestParamInfo<Expected>& info) { return variantName(info.param.variant); }

// Order matters here: pictures are written and the global view is reset before the scene opens,
// everything built at opening is checked next, and the clock moves only at the end, for the story.
TEST_P(NailArtVariantTest, SetUpFollowsTheTableOfDifferences) {
    const Expected& e = GetParam();
    // The pictures of the variant are written at known sizes so their names can be read back.
    assets->writePicture(e.shadow, 50, 50);
    assets->writePicture(e.hand, 50, 50);
    assets->writePicture(e.commonCover, 50, 50);
    // File numbers run from 1 to the nail count, while the scene's getters count from 0, so cover
    // file 1 is getNailCover(0).
    for (int i = 1; i <= e.nails; ++i) {
        // Swaps the digit in the first cover's name, so i = 3 turns PH9_Hand_Cover_1.png into
        // PH9_Hand_Cover_3.png. This relies on the number being the first '1' in the name.
        const std::string cover = std::string(e.firstCover).replace(std::string(e.firstCover).find('1'), 1,
                                                                      std::to_string(i));
        assets->writePicture(cover, 30, 30);
        // Searches from the end, so here the number must be the last '1' in the name.
        const std::string shine = std::string(e.firstShine).replace(std::string(e.firstShine).rfind('1'), 1,
                                                                      std::to_string(i));
        assets->writePicture(shine, 30, 30);
    }
    // Neither row expects 0, so the later check of Selected_View can pass only if opening the
    // scene has set it.
    Selected_View = 0;
    NailArtScene* s = open(e.variant);
    ASSERT_NE(s, nullptr);

    // The screen report may stand anywhere among the host's calls, so the whole record is searched
    // instead of one position.
    bool reported = false;
    for (const auto& call : host->calls())
        if (call.method == "sendScreen" && call.arg.getText() == e.screenName) reported = true;
    EXPECT_TRUE(reported);
    EXPECT_EQ(host->count("multitouchoff"), 1u);
    EXPECT_EQ(host->count("multitouchon"), 0u);
    EXPECT_EQ(Selected_View, e.selectedView);
    EXPECT_EQ(s->getCurrentStep(), 1);
    EXPECT_FLOAT_EQ(s->getStickerScaleMax(), e.stickerMax);
    EXPECT_FLOAT_EQ(s->getStickerScaleMin(), 0.5f);
    EXPECT_EQ(s->getNextStickerTag(), 3000);

    // The panel: its own menu button parked, done moved up to the own menu button's height.
    SettingPanel* panel = s->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 1000);
    // This far-off point is where the scene parks nodes that must not be seen; the smoother and
    // the colour picker's brush layer are checked against it too.
    EXPECT_EQ(panel->getMenuButton()->getPosition(), Vec2(100000, 100000));
    EXPECT_FLOAT_EQ(panel->getDoneButton()->getPositionY(), e.buttonY);
    EXPECT_EQ(s->getMenuButton()->getPosition(), Vec2(61, e.buttonY));
    EXPECT_EQ(pictureOf(s->getMenuButton()), "Setting_menu.png");
    EXPECT_FALSE(s->getMenuButton()->isVisible());

    EXPECT_EQ(pictureOf(s->getHandShadow()), e.shadow);
    EXPECT_EQ(s->getHandShadow()->getPosition(), e.shadowAt);
    EXPECT_EQ(pictureOf(s->getHand()), e.hand);
    EXPECT_EQ(s->getHand()->getPosition(), e.handAt);
    EXPECT_FLOAT_EQ(s->getHand()->getScaleX(), e.pictureScale);
    EXPECT_EQ(pictureOf(s->getNailMask(0)), e.firstMask);
    // Index 16 shows file number 17. The null at index 17 below confirms that there are exactly 17
    // masks.
    EXPECT_EQ(pictureOf(s->getNailMask(16)), e.lastMask);
    EXPECT_EQ(s->getNailMask(16)->getPosition(), e.maskAt);
    EXPECT_FLOAT_EQ(s->getNailMask(16)->getScaleY(), e.pictureScale);
    EXPECT_EQ(s->getNailMask(17), nullptr);
    EXPECT_EQ(s->visibleMask(), 0);
    // The visible mask and the clip's stencil must be the same node; a shape change has to move
    // both together.
    EXPECT_EQ(s->getNailClip()->getStencil(), s->getNailMask(0));
    EXPECT_FLOAT_EQ(s->getNailClip()->getAlphaThreshold(), 0.95f);
    EXPECT_FALSE(s->getNailClip()->isInverted());

    // Covers and shines: one per nail.
    EXPECT_EQ(pictureOf(s->getNailCover(0)), e.firstCover);
    EXPECT_EQ(s->getNailCover(0)->getPosition(), e.firstCoverAt);
    EXPECT_EQ(s->getNailCover(e.nails - 1)->getPosition(), e.lastCoverAt);
    EXPECT_EQ(s->getNailCover(e.nails), nullptr);
    for (int i = 0; i < e.nails; ++i) EXPECT_EQ(s->getNailCover(i)->isVisible(), e.coversShown) << i;
    EXPECT_EQ(s->getNailCover(0)->getLocalZOrder(), 2);
    EXPECT_EQ(pictureOf(s->getCommonCover()), e.commonCover);
    EXPECT_EQ(s->getCommonCover()->getPosition(), e.commonCoverAt);
    EXPECT_EQ(pictureOf(s->getNailShine(0)), e.firstShine);
    EXPECT_EQ(s->getNailShine(0)->getPosition(), e.firstShineAt);
    EXPECT_EQ(s->getNailShine(e.nails - 1)->getPosition(), e.lastShineAt);
    EXPECT_EQ(s->getNailShine(0)->getParent(), s->getNailClip());
    EXPECT_EQ(s->getNailShine(0)->getOpacity(), 0);
    EXPECT_FLOAT_EQ(s->getNailShine(0)->getScaleX(), e.pictureScale);

    // The canvas covers the design space inside the clip, transparent.
    engine::RenderTexture* canvas = s->getPaintCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getParent(), s->getNailClip());
    EXPECT_EQ(canvas->getPixelsWide(), 768);
    EXPECT_EQ(canvas->getPixelsHigh(), 1024);
    // The centre is half of 768 by 1024, so the canvas spans 0 to 768 and 0 to 1024.
    EXPECT_EQ(canvas->getPosition(), Vec2(384, 512));

    EXPECT_FLOAT_EQ(s->getBrushProbe()->getScaleX(), e.probeScale);
    EXPECT_EQ(s->getBrushProbe()->getLocalZOrder(), -1);
    EXPECT_EQ(s->getBrushProbe()->getColor(), engine::Color3B(129, 38, 85));
    EXPECT_EQ(s->paint().Draw_Color, engine::Color3B(129, 38, 85));
    EXPECT_EQ(s->paint().Color_Category, 0);
    EXPECT_FLOAT_EQ(s->paint().Brush_Scale, 1.f);
    EXPECT_EQ(s->getSmoother()->getPosition(), Vec2(100000, 100000));
    EXPECT_FLOAT_EQ(s->getSmoother()->getRotation(), 10.f);
    EXPECT_FLOAT_EQ(s->getSmootherTip()->getScaleX(), e.tipScale.x);
    EXPECT_FLOAT_EQ(s->getSmootherTip()->getScaleY(), e.tipScale.y);
    EXPECT_FALSE(s->getSmootherTip()->isVisible());

    // Step buttons: next usable, prev dimmed and off.
    EXPECT_EQ(s->getNextStepButton()->getTag(), 1001);
    EXPECT_TRUE(s->getNextStepButton()->isEnabled());
    EXPECT_EQ(s->getPrevStepButton()->getTag(), 1002);
    EXPECT_FALSE(s->getPrevStepButton()->isEnabled());
    EXPECT_EQ(s->getPrevStepButton()->getOpacity(), 150);
    EXPECT_NEAR(s->getNextStepButton()->getPositionY(), 57.6f, 1e-3);
    EXPECT_NEAR(s->getStepPanel()->getPositionY(), -282.4f, 1e-3);

    // The shape strip is on screen from the start; the colour picker waits hidden.
    EXPECT_EQ(s->getShapePicker()->strip().Bottom_Layer->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(s->getShapePicker()->getPickerListener()->isEnabled());
    // A hidden strip waits 1024 higher, one full canvas height, and its listener is off so that it
    // takes no touches there.
    EXPECT_EQ(s->getColourPicker()->strip().Bottom_Layer->getPosition(), Vec2(0, 1024));
    EXPECT_FALSE(s->getColourPicker()->getPickerListener()->isEnabled());
    EXPECT_EQ(s->getColourPicker()->getBrushLayer()->getPosition(), Vec2(100000, 100000));
    EXPECT_EQ(s->getShapePicker()->getLocalZOrder(), 20);

    EXPECT_FLOAT_EQ(s->getScaleY(), 0.8f);
    // 0.8 times 1.25 is 1, so the two vertical scales cancel out.
    EXPECT_FLOAT_EQ(s->getBackground()->getScaleY(), 1.25f);
    EXPECT_FALSE(s->getTouchListener()->isEnabled());  // the template's one-finger listener
    EXPECT_TRUE(s->getTouchesListener()->isEnabled());

    ASSERT_NE(s->getStoryText(), nullptr);
    EXPECT_EQ(s->getStoryText()->getString(), e.sentence);

    // The story, skipped, parks the character at the variant's height.
    stepTo(now() + 1.0 + (kIdle / 2 + 0.6));
    // The story starts 1 s after opening and the voice follows half an idle plus 0.5 s later, so
    // the clock now stands 0.1 s past the voice. Skipping before that point would leave it
    // unplayed.
    EXPECT_EQ(plays(e.voice), 1u);
    s->skipStory();
    EXPECT_EQ(s->getStoryCharacter()->getPosition(), Vec2(1700, e.skipY));
}

INSTANTIATE_TEST_SUITE_P(BothScenes, NailArtVariantTest, ::testing::ValuesIn(kVariants), nameOf);

// --- story ---------------------------------------------------------------------------------------

struct StoryCase {
    const char* name;
    Variant variant;
    bool withAnimations;  ///< false: the skeleton has neither animation
    // Animation lengths in seconds. A case without animations must give 0 for both, because the
    // expected times are computed from these fields either way.
    float idle, lipsing;
};

class NailArtStoryTest : public NailArtTest, public ::testing::WithParamInterface<StoryCase> {};

// With t as half the idle and L as three lipsing rounds, the voice comes t + 0.5 s after the story
// starts and the story ends at 2t + L + 2. For an idle of 1 and a lipsing of 0.5, t is 0.5 and L
// is 1.5, so the voice is due at 1.0 s and the end at 4.5 s.
TEST_P(NailArtStoryTest, StoryTimesFollowTheAnimationLengths) {
    const StoryCase& c = GetParam();
    if (c.withAnimations)
        assets->writeSkeleton("Lumazel", {{"Idle", c.idle}, {"Lipsing", c.lipsing}});
    else
        assets->writeSkeleton("Lumazel", {{"Walk", 1.f}});
    // Taken before the scene opens, since the one-second delay of the story is measured from here.
    const double start = now();
    NailArtScene* s = open(c.variant);
    ASSERT_NE(s, nullptr);
    const double t = c.idle / 2.0, L = 3.0 * c.lipsing;
    const std::string voice = c.variant == Variant::Hand
                                  ? "Nails can't be left out .Let's make it more beautiful.mp3"
                                  : "Beautiful nails are must for the perfect feet.mp3";

    const double story = waitFor([] { return Is_Story_Popup; }, 2.0);
    // The wait gives the clock time at which the condition held, or a negative number when it ran
    // out, so this check must come before any arithmetic with it.
    ASSERT_GE(story, 0.0);
    EXPECT_NEAR(story - start, 1.0, kSlack);
    EXPECT_FALSE(s->getMenuButton()->isVisible());
    EXPECT_FALSE(s->getPanel()->getDoneButton()->isVisible());

    ASSERT_GE(waitFor([&] { return plays(voice) > 0; }, 10.0), 0.0);
    // Uses the recorded time of the play itself, not the moment the wait noticed it.
    EXPECT_NEAR(playTime(voice) - story, t + 0.5, kSlack);

    ASSERT_GE(waitFor([] { return !Is_Story_Popup; }, 10.0), 0.0);
    EXPECT_NEAR(now() - story, 2 * t + L + 2.0, kSlack);
    EXPECT_TRUE(s->getMenuButton()->isVisible());
    EXPECT_TRUE(s->getPanel()->getDoneButton()->isVisible());
    EXPECT_FALSE(s->getStoryBackdrop()->isVisible());
}

// The last two cases expect the same times, voice at 0.5 s and end at 2.0 s: a missing animation
// counts as one of zero length.
INSTANTIATE_TEST_SUITE_P(Durations, NailArtStoryTest,
                         ::testing::Values(StoryCase{"HandOneAndHalf", Variant::Hand, true, 1.0f, 0.5f},
                                           StoryCase{"FeetLongIdle", Variant::Feet, true, 2.0f, 0.25f},
                                           StoryCase{"HandZeroLengths", Variant::Hand, true, 0.f, 0.f},
                                           StoryCase{"FeetNoAnimations", Variant::Feet, false, 0.f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NailArtTest, SkipDuringTheWalkInCutsEverythingAndShowsTheOwnMenuButton) {
    NailArtScene* s = open(Variant::Hand);
    ASSERT_GE(waitFor([] { return Is_Story_Popup; }, 2.0), 0.0);
    // Moves only a little way into the story, so that the voice is still to come when the skip
    // arrives.
    step(6);
    // Counted just before the skip, so that stops made while opening don't blur the check for
    // exactly one more.
    const size_t stopsBefore = stopAlls();
    s->skipStory();
    EXPECT_EQ(stopAlls(), stopsBefore + 1);
    EXPECT_FALSE(Is_Story_Popup);
    EXPECT_FALSE(s->getStoryBackdrop()->isVisible());
    EXPECT_TRUE(s->getMenuButton()->isVisible());
    EXPECT_TRUE(s->getPanel()->getDoneButton()->isVisible());
    EXPECT_EQ(s->getStoryCharacter()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(s->getStoryBubble()->getOpacity(), 0);
    EXPECT_EQ(s->getStoryText()->getOpacity(), 0);
    // Gives any timer that survived the skip time to fire; the voice must still never have played.
    advance(5.0);
    EXPECT_EQ(plays("Nails can't be left out .Let's make it more beautiful.mp3"), 0u);
}

TEST_F(NailArtTest, LevelCompletePopupHidesTheOwnMenuButton) {
    NailArtScene* s = openInPlay(Variant::Feet);
    ASSERT_TRUE(s->getMenuButton()->isVisible());
    openPopup(s->getPanel());
    EXPECT_FALSE(s->getMenuButton()->isVisible());
}

TEST_F(NailArtTest, TouchLocksSwitchTheAllAtOnceListener) {
    NailArtScene* s = openInPlay(Variant::Hand);
    s->lockTouch(0.5f);
    EXPECT_FALSE(s->getTouchesListener()->isEnabled());
    // Runs 0.1 s past the lock of 0.5 s. The unlock must bring back only the all-at-once listener.
    advance(0.6);
    EXPECT_TRUE(s->getTouchesListener()->isEnabled());
    EXPECT_FALSE(s->getTouchListener()->isEnabled());  // the template's stays off
}

// --- nail shape ----------------------------------------------------------------------------------

TEST_F(NailArtTest, ShapeChangeSwapsTheMaskAndStencilAndKeepsThePaint) {
    NailArtScene* s = openInPlay(Variant::Hand);
    // Kept to compare afterwards: the same canvas node under the same clip means the paint was not
    // thrown away with the old shape.
    engine::RenderTexture* canvas = s->getPaintCanvas();
    s->Change_Nail_Shape(5);
    EXPECT_EQ(s->visibleMask(), 5);
    EXPECT_EQ(s->getNailClip()->getStencil(), s->getNailMask(5));
    // Counts over all 17 masks, because the index alone would not reveal an old mask left visible
    // beside the new one.
    int shown = 0;
    for (int i = 0; i < 17; ++i) shown += s->getNailMask(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(s->getPaintCanvas(), canvas);
    EXPECT_EQ(canvas->getParent(), s->getNailClip());

    // Out of range: nothing at all.
    for (int bad : {-1, 17, 100}) {
        // Valid shapes are 0 to 16, so 17 is the first one past the end. Mask 5 was chosen before,
        // which would expose a fallback to 0 or a clamp to 16.
        s->Change_Nail_Shape(bad);
        EXPECT_EQ(s->visibleMask(), 5) << bad;
        EXPECT_EQ(s->getNailClip()->getStencil(), s->getNailMask(5)) << bad;
    }
    s->Change_Nail_Shape(16);
    EXPECT_EQ(s->visibleMask(), 16);
}

TEST_F(NailArtTest, ShapeChangeIsIgnoredDuringTheStoryAndUnderThePopup) {
    NailArtScene* s = open(Variant::Feet);
    ASSERT_GE(waitFor([] { return Is_Story_Popup; }, 2.0), 0.0);
    s->Change_Nail_Shape(3);
    EXPECT_EQ(s->visibleMask(), 0);
    // A refused change must not start the hint on next either.
    EXPECT_EQ(s->getNextStepButton()->getNumberOfRunningActions(), 0u);
    s->skipStory();
    openPopup(s->getPanel());
    // The story is over here, so the popup alone has to block the change.
    s->Change_Nail_Shape(3);
    EXPECT_EQ(s->visibleMask(), 0);
}

TEST_F(NailArtTest, ShapeChangeStartsThePulseOnlyWhenNextIsIdle) {
    NailArtScene* s = openInPlay(Variant::Hand);
    engine::MenuItemImage* next = s->getNextStepButton();
    s->Change_Nail_Shape(2);
    ASSERT_EQ(next->getNumberOfRunningActions(), 1u);
    // The pulse goes up to 1.1 over 0.5 s and back to 1 over 0.5 s, forever.
    advance(0.5);
    EXPECT_NEAR(next->getScaleX(), 1.1f, 0.01f);
    advance(0.5);
    EXPECT_NEAR(next->getScaleX(), 1.0f, 0.01f);

    // A second shape while it pulses starts nothing new: the pulse goes on from where it is.
    advance(0.25);
    // A quarter of a second into the second round the scale is on its way up, so a single further
    // step must make it larger if the pulse went on undisturbed.
    const float mid = next->getScaleX();
    s->Change_Nail_Shape(3);
    EXPECT_EQ(next->getNumberOfRunningActions(), 1u);
    step(1);
    EXPECT_GT(next->getScaleX(), mid);

    // While next runs any other action, no pulse is added.
    next->stopAllActions();
    // A plain delay leaves the scale alone but counts as a running action, which is all the guard
    // looks at.
    next->runAction(engine::DelayTime::create(1.0f));
    s->Change_Nail_Shape(4);
    EXPECT_EQ(next->getNumberOfRunningActions(), 1u);
    advance(1.1);
    // The delay has run out and nothing remains. A pulse added beside it would run forever and
    // keep this count above zero.
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
}

}  // namespace
