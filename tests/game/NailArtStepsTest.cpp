// The step flow of levels 7 and 9: what next and prev show, hide and say in every step, the
// host's multi-touch switch, the dryer gate of step 4, and the step panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/scene/Menu.h"
#include "levels/nail_art/PickerStrip.h"
#include "tests/game/NailArtFixture.h"

using namespace nailart;
using engine::Vec2;

namespace {

constexpr const char* kSmootherVoice = "Add some shine to it.mp3";
constexpr const char* kColourVoice = "Select a nice nail paint colour.mp3";
constexpr const char* kDryerVoice = "Now dry the nail paints.mp3";
constexpr const char* kStickerVoice = "Add a beautiful sticker.mp3";
constexpr const char* kPraiseOdd = "Wow, nails looks so beautiful thank you so much for your help.mp3";
constexpr const char* kPraiseEven = "Nails looks extraordinary,thank you so much for your help.mp3";
const std::vector<std::string> kVoices = {kSmootherVoice, kColourVoice, kDryerVoice, kStickerVoice, kPraiseOdd,
                                          kPraiseEven};

/// What stands on screen in one step.
struct StepState {
    int step;
    const char* voiceByNext;  ///< "" none; "praise" one of the two praise lines
    bool multiTouch;          ///< the last switch sent to the host is "on"
    bool shapeStrip, colourPicker, smoother, dryer, cotton;
    bool nextEnabled, prevEnabled;
};

// The steps in order, as next reaches them (after drying in step 4).
const std::vector<StepState> kHandSteps = {
    {1, "", false, true, false, false, false, false, true, false},
    {2, kSmootherVoice, false, false, false, true, false, false, true, true},
    {3, kColourVoice, false, false, true, false, false, false, true, true},
    {4, kDryerVoice, false, false, false, false, true, false, true, true},
    {5, kStickerVoice, true, false, false, false, false, false, true, true},
    {6, "praise", false, false, false, false, false, false, true, true},
    {7, "", false, false, false, false, false, true, false, true},
};

std::vector<StepState> feetSteps() {
    std::vector<StepState> steps;
    for (const StepState& s : kHandSteps)
        if (s.step != 6) steps.push_back(s);
    return steps;
}

class NailArtStepsTest : public NailArtTest, public ::testing::WithParamInterface<Variant> {
protected:
    std::vector<StepState> steps() const { return GetParam() == Variant::Hand ? kHandSteps : feetSteps(); }

    void expectState(NailArtScene* s, const StepState& e, const char* road) {
        SCOPED_TRACE(std::string(road) + " step " + std::to_string(e.step));
        EXPECT_EQ(s->getCurrentStep(), e.step);
        EXPECT_EQ(lastMultiTouch() == "multitouchon", e.multiTouch);
        EXPECT_EQ(s->getShapePicker()->strip().isShown(), e.shapeStrip);
        EXPECT_EQ(s->getColourPicker()->strip().isShown(), e.colourPicker);
        EXPECT_EQ(!isParked(s->getSmoother()), e.smoother);
        EXPECT_EQ(!isParked(s->getDryerLayer()), e.dryer);
        EXPECT_EQ(!isParked(s->getCotton()), e.cotton);
        EXPECT_EQ(s->getNextStepButton()->isEnabled(), e.nextEnabled);
        EXPECT_EQ(s->getNextStepButton()->getOpacity(), e.nextEnabled ? 255 : NailArtScene::kDisabledOpacity);
        EXPECT_EQ(s->getPrevStepButton()->isEnabled(), e.prevEnabled);
        EXPECT_EQ(s->getPrevStepButton()->getOpacity(), e.prevEnabled ? 255 : NailArtScene::kDisabledOpacity);
        // Next is hidden only in the dryer step before the first run has ended.
        EXPECT_EQ(s->getNextStepButton()->isVisible(), e.step != 4 || s->areNailsDried());
        if (e.smoother) EXPECT_EQ(s->getSmoother()->getPosition(), NailArtScene::kSmootherAt);
        if (e.cotton) EXPECT_EQ(s->getCotton()->getPosition(), NailArtScene::kCottonAt);
    }

    /// The effect was stopped by its id (whether or not it still played).
    bool stoppedById(unsigned id) const {
        for (const auto& c : audio->calls())
            if (c.kind == engine::AudioCall::Kind::StopEffect && c.id == id) return true;
        return false;
    }

    std::vector<std::string> voicesSince(size_t m) const {
        std::vector<std::string> out;
        for (const std::string& f : playedSince(m))
            if (std::find(kVoices.begin(), kVoices.end(), f) != kVoices.end()) out.push_back(f);
        return out;
    }
};

TEST_P(NailArtStepsTest, NextAndPrevWalkTheStepTable) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    const std::vector<StepState> table = steps();
    expectState(s, table.front(), "start");

    for (size_t i = 1; i < table.size(); ++i) {
        if (!s->getNextStepButton()->isVisible()) dry(s);
        const size_t m = mark();
        pressNext(s);
        const std::vector<std::string> voices = voicesSince(m);
        const std::string expected = table[i].voiceByNext;
        if (expected.empty()) {
            EXPECT_TRUE(voices.empty()) << "step " << table[i].step;
        } else if (expected == "praise") {
            ASSERT_EQ(voices.size(), 1u);
            EXPECT_TRUE(voices[0] == kPraiseOdd || voices[0] == kPraiseEven) << voices[0];
        } else {
            EXPECT_EQ(voices, std::vector<std::string>{expected}) << "step " << table[i].step;
        }
        expectState(s, table[i], "next");
        advance(1.1);  // the bounce
    }
    // Next is disabled in the last step: a press reaches nothing.
    pressNext(s);
    EXPECT_EQ(s->getCurrentStep(), 7);

    for (size_t i = table.size() - 1; i-- > 0;) {
        const size_t m = mark();
        pressPrev(s);
        EXPECT_TRUE(voicesSince(m).empty()) << "prev never speaks";
        expectState(s, table[i], "prev");
        advance(1.1);
    }
    pressPrev(s);
    EXPECT_EQ(s->getCurrentStep(), 1);
}

TEST_P(NailArtStepsTest, EveryPressSwitchesMultiTouchOffAndOnlyTheStickerStepOn) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    goToStep(s, 4);
    dry(s);
    const size_t offBefore = host->count("multitouchoff");
    pressNext(s);  // 4 -> 5
    EXPECT_EQ(host->count("multitouchoff"), offBefore + 1);
    EXPECT_EQ(lastMultiTouch(), "multitouchon");
    pressNext(s);  // 5 -> 6 or 7
    EXPECT_EQ(lastMultiTouch(), "multitouchoff");
    pressPrev(s);  // back to 5
    EXPECT_EQ(s->getCurrentStep(), 5);
    EXPECT_EQ(lastMultiTouch(), "multitouchon");
    EXPECT_EQ(host->count("multitouchon"), 2u);
}

TEST_P(NailArtStepsTest, StepFourHoldsNextBackUntilTheFirstDryerRunEnds) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    goToStep(s, 4);
    engine::Sprite* button = s->getDryerButton();
    EXPECT_FALSE(s->getNextStepButton()->isVisible());
    EXPECT_GT(button->getNumberOfRunningActions(), 0u);  // the dryer button pulses
    // A hidden next takes no press.
    pressNext(s);
    EXPECT_EQ(s->getCurrentStep(), 4);

    // Prev during the first run cancels it: no dried nails, the dryer sound stops.
    tapNode(button);
    EXPECT_EQ(button->getOpacity(), NailArtScene::kDryerRunning);
    EXPECT_TRUE(s->getDryerShadow()->isVisible());
    const unsigned dryerId = playId("dryer.mp3");
    ASSERT_NE(dryerId, 0u);
    EXPECT_EQ(audio->callsOf(engine::AudioCall::Kind::PlayEffect).back().loop, GetParam() == Variant::Feet);
    tapNode(button);  // running: a second tap does nothing
    EXPECT_EQ(plays("dryer.mp3"), 1u);
    advance(1.0);
    pressPrev(s);
    EXPECT_EQ(s->getCurrentStep(), 3);
    EXPECT_TRUE(stoppedById(dryerId));
    EXPECT_EQ(button->getOpacity(), NailArtScene::kDryerReady);
    advance(4.0);
    EXPECT_FALSE(s->areNailsDried());

    // Back in step 4 next is hidden again; the dryer must run to its end.
    pressNext(s);
    EXPECT_EQ(s->getCurrentStep(), 4);
    EXPECT_FALSE(s->getNextStepButton()->isVisible());
    EXPECT_EQ(button->getRotation(), 0.f);
    tapNode(button);
    advance(NailArtScene::kDryerRun - 0.1);
    EXPECT_FALSE(s->areNailsDried());
    EXPECT_FALSE(s->getNextStepButton()->isVisible());
    advance(0.2);
    EXPECT_TRUE(s->areNailsDried());
    EXPECT_TRUE(s->getNextStepButton()->isVisible());
    EXPECT_GT(s->getNextStepButton()->getNumberOfRunningActions(), 0u);  // the hint
    EXPECT_FALSE(s->getDryerShadow()->isVisible());
    EXPECT_EQ(button->getOpacity(), NailArtScene::kDryerReady);
    EXPECT_TRUE(stoppedById(playId("dryer.mp3", 1)));

    // From then on step 4 shows next at once, and entering it by prev neither pulses nor speaks.
    pressNext(s);
    const size_t m = mark();
    pressPrev(s);
    EXPECT_EQ(s->getCurrentStep(), 4);
    EXPECT_TRUE(s->getNextStepButton()->isVisible());
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(voicesSince(m).empty());
    pressPrev(s);
    pressNext(s);
    EXPECT_TRUE(s->getNextStepButton()->isVisible());
}

TEST_P(NailArtStepsTest, NextStopsTheHintPulseAndPrevLeavesIt) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    goToStep(s, 2);
    advance(1.1);
    s->startNextPulse();
    engine::MenuItemImage* next = s->getNextStepButton();
    pressPrev(s);
    advance(3.0);
    EXPECT_GT(next->getNumberOfRunningActions(), 0u);  // the pulse runs forever
    pressNext(s);
    advance(1.1);  // one bounce, then still
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
}

TEST_P(NailArtStepsTest, StepPanelsStandWhereTheirStepsNeedThem) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    const float lift = (GetParam() == Variant::Hand ? 2.f : 0.8f) * static_cast<float>(I5_Width);
    EXPECT_FLOAT_EQ(s->getDryerMachine()->getPositionY(), 1094.f + lift);
    EXPECT_FLOAT_EQ(s->getDryerButton()->getPositionY(), 506.f + lift);
    EXPECT_EQ(s->getDryerMachine()->getAnchorPoint(), Vec2(0.5f, 1.f));
    EXPECT_EQ(s->getDryerShadow()->getPosition(), Vec2(384.f, 323.f));
    EXPECT_FLOAT_EQ(s->getCotton()->getScale(), NailArtScene::kCottonScale);
    // The share button never reaches the screen, also in the share step.
    EXPECT_TRUE(isParked(s->getShareMenu()));
    goToStep(s, GetParam() == Variant::Hand ? 6 : 7);
    EXPECT_TRUE(isParked(s->getShareMenu()));
    if (GetParam() == Variant::Hand)
        EXPECT_EQ(s->getShareButton()->getPosition(), Vec2(378.f, 167.f - static_cast<float>(I5_Width)));
}

INSTANTIATE_TEST_SUITE_P(BothScenes, NailArtStepsTest, ::testing::Values(Variant::Hand, Variant::Feet),
                         [](const auto& info) { return std::string(variantName(info.param)); });

// Presses that do nothing: during the story, under the level-complete popup, with another tag.
TEST_F(NailArtTest, StepPressesAreIgnoredDuringTheStoryAndUnderThePopup) {
    NailArtScene* s = open(Variant::Hand);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(waitFor([s] { return s->isStoryShown(); }, 3.0), 0.0);
    const size_t m = mark();
    s->BottomPanel_Action(s->getNextStepButton());
    EXPECT_EQ(s->getCurrentStep(), 1);
    EXPECT_TRUE(playedSince(m).empty());

    s->skipStory();
    step(1);
    s->BottomPanel_Action(s->getShapePicker());  // no step tag
    EXPECT_EQ(s->getCurrentStep(), 1);
    s->BottomPanel_Action(s->getNextStepButton());
    EXPECT_EQ(s->getCurrentStep(), 2);

    openPopup(s->getPanel());
    s->BottomPanel_Action(s->getNextStepButton());
    EXPECT_EQ(s->getCurrentStep(), 2);
}

}  // namespace
