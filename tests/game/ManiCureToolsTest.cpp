// Level 8, the manicure: the four nail tools (their steps, reaches, sounds, voice lines and
// markers), the picture stack that every order of tools ends in, and the completion.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/game/ManiCureFixture.h"

using namespace manicure;
using engine::Node;
using engine::Sprite;
using engine::Vec2;
using testsupport::kSlack;

namespace {

size_t phaseBurstsOf(const Node* level) {
    size_t n = 0;
    for (Node* child : level->getChildren())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child); p && child->getLocalZOrder() == 1000 &&
                                                                      child->getScaleY() == 0.7f)
            ++n;
    return n;
}

}  // namespace

// From full polish a nail is wiped in 36 moves; a bare nail is buffed in 36; a cream spot takes 12.
TEST_F(ManiCureTest, ToolStepsFinishATargetIn36_36And12Moves) {
    ManiCure* level = startWithTools();
    ASSERT_NE(level, nullptr);
    struct Case {
        int tool;
        int target;
        int moves;
    };
    for (const Case& c : {Case{ManiCure::Remover, 2, 36}, Case{ManiCure::Shine, 2, 36}, Case{ManiCure::Cream, 1, 12}}) {
        SCOPED_TRACE(c.tool);
        pick(level, c.tool);
        ASSERT_EQ(level->getToolState(), ManiCure::kToolStateBase + c.tool);
        EXPECT_FLOAT_EQ(level->getHandLayer()->getScaleX(), ManiCure::kHandZoom);
        const Vec2 offset = aimOffset(level, c.tool);
        EXPECT_EQ(hitUntil(level, c.tool, c.target, offset, [&] { return finished(level, c.tool, c.target); }), c.moves);
        EXPECT_EQ(level->getToolCount(c.tool), 1);
        lift();
        advance(0.8);
        settle(level);
    }
    EXPECT_EQ(level->getPinkNail(2)->getOpacity(), 0);
    EXPECT_EQ(level->getYellowNail(2)->getOpacity(), 0);
    EXPECT_EQ(level->getBeforeCutNail(2)->getOpacity(), 255);
    EXPECT_TRUE(level->isNailShined(2));
    EXPECT_FLOAT_EQ(level->getCreamSpot(1)->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(level->getHandLayer()->getScaleX(), 1.f) << "the zoom goes back on a release";
}

// The remover reaches less than 85 and the shine tool less than 70: exactly the limit does not
// count, a little less does.
TEST_F(ManiCureTest, ToolReachesAreExclusive) {
    ManiCure* level = startWithTools();
    ASSERT_NE(level, nullptr);
    struct Case {
        int tool;
        float distance;
        bool hits;
    };
    const Case cases[] = {{ManiCure::Remover, 85.f, false}, {ManiCure::Remover, 84.9f, true},
                          {ManiCure::Shine, 70.f, false},   {ManiCure::Shine, 69.9f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " at " << c.distance);
        pick(level, c.tool);
        // With the hand at scale 1 its points are the level's, so the distance is exact.
        level->getHandLayer()->stopAllActions();
        level->getHandLayer()->setScale(1.f);
        auto state = [level] {
            return std::pair<int, int>(level->getPinkNail(4)->getOpacity(), level->getYellowNail(4)->getOpacity());
        };
        const auto before = state();
        Sprite* held = level->getToolSprite(c.tool);
        held->setPosition(level->getPinkNail(4)->getPosition() + Vec2(0.f, c.distance));
        level->fun_NailPaintRemover(level->getToolState());
        EXPECT_EQ(state() != before, c.hits);
        lift();
        advance(0.6);
        settle(level);
    }
}

// While the hand is zoomed the remover works where a nail is drawn, not where it stands in the
// hand layer (about 50 units apart on the outer nails).
TEST_F(ManiCureTest, NailsAreHitWhereTheZoomedHandDrawsThem) {
    ManiCure* level = startWithTools();
    ASSERT_NE(level, nullptr);
    pick(level, ManiCure::Remover);
    ASSERT_FLOAT_EQ(level->getHandLayer()->getScaleX(), ManiCure::kHandZoom);
    const Vec2 stored = level->getPinkNail(0)->getPosition();
    const Vec2 drawn = level->handToLevel(stored);
    ASSERT_GT(stored.distance(drawn), 45.f);
    struct Case {
        const char* name;
        Vec2 at;
        bool hits;
    };
    const Case cases[] = {{"beside the drawn nail", drawn - Vec2(80.f, 0.f), true},
                          {"beside where the nail is stored", stored + Vec2(80.f, 0.f), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = level->getPinkNail(0)->getOpacity();
        level->getToolSprite(ManiCure::Remover)->setPosition(c.at);
        level->fun_NailPaintRemover(level->getToolState());
        EXPECT_EQ(level->getPinkNail(0)->getOpacity() != before, c.hits);
    }
    lift();
}

// Buffing a nail under its polish and wiping the polish afterwards keeps every opacity within
// 0 ... 255: the bare nail does not wrap from 1 to 250, the buffed one not from 255 to 4.
TEST_F(ManiCureTest, OpacitiesStayWithinTheirRangeInEveryOrder) {
    ManiCure* level = startWithTools();
    ASSERT_NE(level, nullptr);
    pick(level, ManiCure::Shine);
    Vec2 offset = aimOffset(level, ManiCure::Shine);
    const int buffMoves = hitUntil(level, ManiCure::Shine, 1, offset, [&] { return level->isNailShined(1); });
    EXPECT_GE(buffMoves, 1);
    EXPECT_EQ(level->getYellowNail(1)->getOpacity(), 0);
    EXPECT_EQ(level->getBeforeCutNail(1)->getOpacity(), 255);
    lift();
    advance(0.6);
    settle(level);

    pick(level, ManiCure::Remover);
    offset = aimOffset(level, ManiCure::Remover);
    int lowest = 255;
    const int wipes = hitUntil(level, ManiCure::Remover, 1, offset, [&] {
        lowest = std::min<int>(lowest, level->getBeforeCutNail(1)->getOpacity());
        return finished(level, ManiCure::Remover, 1);
    });
    EXPECT_EQ(wipes, 36);
    EXPECT_EQ(lowest, 255) << "the buffed nail never wraps";
    EXPECT_EQ(level->getPinkNail(1)->getOpacity(), 0);
    EXPECT_EQ(level->getYellowNail(1)->getOpacity(), 0);
    lift();
}

// A pick-up speaks the tool's line until one of its targets is finished; the cotton-bud sound
// plays at most every 1.15 s per nail; a release brings the buttons back and leaves the markers
// where the table puts them.
TEST_F(ManiCureTest, PickUpVoiceSoundGuardAndRelease) {
    ManiCure* level = startWithTools();
    ASSERT_NE(level, nullptr);
    pick(level, ManiCure::Remover);
    EXPECT_EQ(plays("Remove the nail paint.mp3"), 1u);
    EXPECT_EQ(plays("Tap Button.mp3") > 0, true);
    EXPECT_FALSE(level->getOwnMenuButton()->isVisible());
    EXPECT_FALSE(level->getToolThumb(ManiCure::Remover)->isVisible());
    for (int i = 0; i < ManiCure::kNailCount; ++i) EXPECT_TRUE(level->getMarker(ManiCure::Remover, i)->isVisible());
    const Vec2 offset = aimOffset(level, ManiCure::Remover);
    const size_t bud = plays("ManiCure_cotton_bud.mp3");
    hitUntil(level, ManiCure::Remover, 0, offset, [] { return false; }, 20);  // 20 moves within 1/3 s
    EXPECT_EQ(plays("ManiCure_cotton_bud.mp3"), bud + 1);
    hitUntil(level, ManiCure::Remover, 0, offset, [&] { return finished(level, ManiCure::Remover, 0); });
    lift();
    EXPECT_TRUE(level->getOwnMenuButton()->isVisible());
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    EXPECT_EQ(level->getMarker(ManiCure::Remover, 0)->getPosition(), Vec2(155, 655));
    EXPECT_FALSE(level->getMarker(ManiCure::Remover, 1)->isVisible());
    advance(0.6);
    settle(level);
    pick(level, ManiCure::Remover);
    EXPECT_EQ(plays("Remove the nail paint.mp3"), 1u) << "silent once a nail is finished";
    lift();
}

// The cream grows two spots; 2 s after the second the dry skin fades and every spot shrinks in
// 1 s; holding the cream again changes nothing.
TEST_F(ManiCureTest, CreamFinishFadesTheDrySkin) {
    ManiCure* level = startWithTools();
    ASSERT_NE(level, nullptr);
    pick(level, ManiCure::Cream);
    const Vec2 offset = aimOffset(level, ManiCure::Cream);
    hitUntil(level, ManiCure::Cream, 1, offset, [&] { return finished(level, ManiCure::Cream, 1); });
    hitUntil(level, ManiCure::Cream, 2, offset, [&] { return finished(level, ManiCure::Cream, 2); });
    const double done = now();
    EXPECT_EQ(level->getToolCount(ManiCure::Cream), 2);
    EXPECT_EQ(level->getToolState(), ManiCure::kNoTool);
    EXPECT_EQ(level->getToolsDone(), 1);
    lift();
    stepTo(done + 2.0 - kSlack);
    EXPECT_EQ(level->getHandScratch()->getOpacity(), 255);
    stepTo(done + 3.0 + 2 * kSlack);
    EXPECT_EQ(level->getHandScratch()->getOpacity(), 0);
    for (int j = 0; j < ManiCure::kSpotCount; ++j) EXPECT_FLOAT_EQ(level->getCreamSpot(j)->getScaleX(), 0.f) << j;
    EXPECT_FLOAT_EQ(level->getDoneMark(ManiCure::Cream)->getScaleX(), 1.f);

    settle(level);
    pick(level, ManiCure::Cream);
    hitUntil(level, ManiCure::Cream, 1, offset, [] { return false; }, 15);
    EXPECT_FLOAT_EQ(level->getCreamSpot(1)->getScaleX(), 0.f) << "a finished cream grows nothing";
    lift();
}

// Every order of the four tools ends in the same hand: no polish, every nail buffed and cut;
// the level completes once, after the finger lifts, at once or 1.5 s later while the cream's
// finish still runs; the done button pulses after the thanks, and lifting again does nothing.
TEST_F(ManiCureTest, EveryToolOrderEndsInTheSameNailsAndCompletesOnce) {
    using Order = std::array<int, ManiCure::kToolCount>;
    const Order orders[] = {
        {ManiCure::Remover, ManiCure::Shine, ManiCure::Cutter, ManiCure::Cream},
        {ManiCure::Cutter, ManiCure::Shine, ManiCure::Remover, ManiCure::Cream},
        {ManiCure::Shine, ManiCure::Cream, ManiCure::Cutter, ManiCure::Remover},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << order[3]);
        ManiCure* level = startWithTools();
        ASSERT_NE(level, nullptr);
        const size_t thanks = plays("wow, her hands looks nice, thank you so much for your help.mp3");
        for (int k = 0; k < ManiCure::kToolCount - 1; ++k) workTool(level, order[static_cast<size_t>(k)]);
        EXPECT_FALSE(level->isCompleting());

        // The last tool: its last target finished, then the finger lifts.
        const int last = order[3];
        pick(level, last);
        const Vec2 offset = aimOffset(level, last);
        const int first = last == ManiCure::Cream ? 1 : 0;
        const int count = last == ManiCure::Cream ? ManiCure::kSpotCount : ManiCure::kNailCount;
        for (int i = first; i < count; ++i) hitUntil(level, last, i, offset, [&] { return finished(level, last, i); });
        EXPECT_EQ(level->getToolsDone(), ManiCure::kToolCount);
        advance(0.3);
        EXPECT_FALSE(level->isCompleting()) << "the completion waits for the finger";
        lift();
        const double lifted = now();
        EXPECT_TRUE(level->isCompleting());
        const double wait = last == ManiCure::Cream ? ManiCure::kCreamFinishWait : 0.0;
        const double burst = waitFor([this] { return plays("PARTICLE.mp3") > 0; }, 3.0);
        EXPECT_NEAR(burst - lifted, wait, 2 * kSlack);
        EXPECT_EQ(phaseBurstsOf(level), 1u);
        EXPECT_FALSE(level->getTouchListener()->isEnabled());
        const double pulse = waitFor([level] { return donePulses(level->getPanel()); }, 6.0);
        EXPECT_NEAR(pulse - burst, ManiCure::kThanksSeconds, 2 * kSlack);
        EXPECT_TRUE(level->getTouchListener()->isEnabled());
        EXPECT_EQ(plays("wow, her hands looks nice, thank you so much for your help.mp3"), thanks + 1);

        for (int i = 0; i < ManiCure::kNailCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(level->getPinkNail(i)->getOpacity(), 0);
            EXPECT_EQ(level->getYellowNail(i)->getOpacity(), 0);
            EXPECT_FALSE(level->getBeforeCutNail(i)->isVisible());
            EXPECT_TRUE(level->getFinalNail(i)->isVisible());
            EXPECT_TRUE(level->isNailShined(i));
            EXPECT_TRUE(level->isNailCut(i));
        }
        for (int t = 0; t < ManiCure::kToolCount; ++t) EXPECT_FLOAT_EQ(level->getDoneMark(t)->getScaleX(), 1.f) << t;

        // A finished tool taken and let go again: nothing completes twice, the buttons come back.
        settle(level);
        pick(level, ManiCure::Remover);
        EXPECT_EQ(level->getToolState(), ManiCure::kToolStateBase + ManiCure::Remover);
        lift();
        advance(2.0);
        EXPECT_EQ(plays("PARTICLE.mp3"), 1u);
        EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
        EXPECT_TRUE(donePulses(level->getPanel()));
        audio->clearCalls();
    }
}
