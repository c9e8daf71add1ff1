// Level 8, the manicure, played through from its level-selection tile to the done pulse: with
// the level's files, and with none of them (every picture, skeleton, particle file and sound a
// stand-in).
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "tests/game/ManiCureFixture.h"

using namespace manicure;

namespace {

class ManiCurePlayTest : public ManiCureTest, public testing::WithParamInterface<bool> {
protected:
    bool withAssets() const override { return GetParam(); }
};

}  // namespace

TEST_P(ManiCurePlayTest, PlaysFromTheTileToTheDonePulse) {
    WhichLevel = 8;
    ManiCure* level = openFromLevelSelection<ManiCure>(8);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(WhichLevel, 8);
    // The story runs to its end (no skip).
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 3.0), 0.0);
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 10.0), 0.0);
    step(1);
    ASSERT_TRUE(level->getOwnMenuButton()->isVisible());

    soak(level);
    dryAll(level);
    for (int tool : {ManiCure::Cutter, ManiCure::Cream, ManiCure::Remover, ManiCure::Shine}) {
        SCOPED_TRACE(tool);
        workTool(level, tool);
        EXPECT_FLOAT_EQ(level->getDoneMark(tool)->getScaleX(), 1.f);
    }
    ASSERT_TRUE(level->isCompleting());
    ASSERT_GE(waitFor([level] { return donePulses(level->getPanel()); }, 8.0), 0.0);
    for (int i = 0; i < ManiCure::kNailCount; ++i) {
        EXPECT_TRUE(level->getFinalNail(i)->isVisible()) << i;
        EXPECT_EQ(level->getPinkNail(i)->getOpacity(), 0) << i;
    }

    // The done button opens the level-complete popup, lifted by the level's offset.
    openPopupWithDone(level->getPanel());
    EXPECT_FALSE(level->getOwnMenuButton()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ManiCure, ManiCurePlayTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithItsFiles") : std::string("WithStandIns");
                         });
