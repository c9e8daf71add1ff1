// The make-over mechanics as level 10 uses them, on a small level of the test's own with two
// categories: the whole-dispatcher lock, the category voice only while the category panel is
// quiet, the celebration's delayed burst, and a slider set from code before the story character
// exists.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "kit/SpriteWithHue.h"
#include "levels/makeover/MakeoverLevel.h"
#include "tests/game/MakeoverFixture.h"

using namespace makeover;
using engine::Vec2;

namespace {

const std::array<MakeoverCategory, 2> kTwo = {{
    {Choice::Hair, true, "hair line.mp3"},
    {Choice::Dress, true, "dress line.mp3"},
}};
const MakeoverRules kQuietRules{kTwo, MakeoverLock::Dispatcher, true, "thanks.mp3", 0.5f};

/// Two category buttons and two hue sprites; the slider is set from code while the level is
/// built, before the story character exists, as the dress-up level does.
class TwoCategoryLevel : public MakeoverLevel {
public:
    ENGINE_CREATE_FUNC(TwoCategoryLevel)

    void changeBottomPanel() override {}
    void ChangeSidePanel() override {}
    void ApplyItemOnCharacter() override {
        if (toggleCurrentItem() && hueSpriteOf(getCurrentCategory())) resetHueForNewItem(getCurrentCategory());
    }
    void setDefaultSelection() override {}

    using MakeoverLevel::lockInput;
    using MakeoverLevel::openCategory;
    using MakeoverLevel::setCurrentItem;
    engine::Node* panel = nullptr;
    std::array<engine::Sprite*, 2> buttons{};
    std::array<SpriteWithHue*, 2> looks{};
    bool storyExistedAtFirstValue = true;

protected:
    TwoCategoryLevel() : MakeoverLevel(LevelSceneId::Phase10_DressupView, kQuietRules) {}
    bool buildLevel() override {
        panel = engine::Node::create();
        addChild(panel);
        for (int c = 0; c < 2; ++c) {
            buttons[c] = createSprite(this, "button.png", 100.f + 200.f * c, 100.f);
            looks[c] = SpriteWithHue::create("look.png");
            addChild(looks[c]);
        }
        setCurrentCategory(0);
        buildHueSlider(Vec2(588, 452));
        storyExistedAtFirstValue = getStoryCharacter() != nullptr;
        setSliderValue(SetColorHair);
        return true;
    }
    engine::Node* categoryPanel() const override { return panel; }
    engine::Node* categoryButton(int c) const override { return buttons[static_cast<size_t>(c)]; }
    SpriteWithHue* hueSpriteOf(int c) const override { return looks[static_cast<size_t>(c)]; }
    bool sliderShownOnCategory(int) const override { return true; }
    void showCategoryItems() override {}
};

class MakeoverLevelTest : public makeovertest::MakeoverTest {
protected:
    TwoCategoryLevel* start() {
        runScene(PhaseLayer::sceneWithLayer(TwoCategoryLevel::create()));
        return running<TwoCategoryLevel>();
    }
};

TEST_F(MakeoverLevelTest, ASliderValueSetBeforeTheStoryCharacterExistsRecoloursWithoutIt) {
    SetColorHair = 2.5f;
    TwoCategoryLevel* level = start();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->storyExistedAtFirstValue);
    EXPECT_FLOAT_EQ(level->looks[0]->getHue(), 2.5f);
    EXPECT_FLOAT_EQ(SetColorHair, 2.5f);
}

TEST_F(MakeoverLevelTest, TheDispatcherLockHoldsEveryInputForItsTime) {
    TwoCategoryLevel* level = start();
    ASSERT_NE(level, nullptr);
    skipStoryOnceStarted(level);
    ASSERT_GE(waitFor([level] { return !level->isInputLocked(); }, 3.0), 0.0);
    EXPECT_TRUE(level->openCategory(1));
    EXPECT_TRUE(level->isAllInputLocked());
    EXPECT_FALSE(level->openCategory(1));  // the current one: nothing more
    advance(1.0 - 2.0 / 60);
    EXPECT_TRUE(level->isInputLocked());
    ASSERT_GE(waitFor([level] { return !level->isInputLocked(); }, 0.2), 0.0);
}

TEST_F(MakeoverLevelTest, TheCategoryVoiceWaitsForAQuietPanel) {
    TwoCategoryLevel* level = start();
    ASSERT_NE(level, nullptr);
    skipStoryOnceStarted(level);
    level->openCategory(1);
    EXPECT_EQ(plays("dress line.mp3"), 1u);
    advance(1.1);
    level->openCategory(0);  // within the dress line's 3 s: no line
    EXPECT_EQ(plays("hair line.mp3"), 0u);
    advance(2.0);
    level->openCategory(1);
    EXPECT_EQ(plays("dress line.mp3"), 2u);

    // An item tap's praise holds the panel too.
    advance(3.1);
    level->setCurrentItem(2);
    level->ApplyItemOnCharacter();
    advance(1.1);
    level->openCategory(0);
    EXPECT_EQ(plays("hair line.mp3"), 0u);
}

TEST_F(MakeoverLevelTest, TheCelebrationsBurstComesHalfASecondAfterThePulseAndTheLine) {
    TwoCategoryLevel* level = start();
    ASSERT_NE(level, nullptr);
    skipStoryOnceStarted(level);
    level->setCurrentItem(0);
    level->ApplyItemOnCharacter();
    advance(0.6);
    level->openCategory(1);
    level->setCurrentItem(4);
    level->ApplyItemOnCharacter();
    ASSERT_EQ(level->getCelebrations(), 1);
    EXPECT_TRUE(donePulses(level->getPanel()));
    EXPECT_EQ(plays("thanks.mp3"), 1u);
    EXPECT_EQ(SetHair, 0);
    EXPECT_EQ(SetDress, 4);
    const auto layers = celebrationLayers(level);
    ASSERT_EQ(layers.size(), 1u);
    ParticleSetup* layer = layers[0];
    EXPECT_EQ(layer->getLocalZOrder(), 1000);
    advance(0.5 - testsupport::kSlack);
    EXPECT_EQ(phaseBursts(layer), 0u);
    advance(2 * testsupport::kSlack);
    EXPECT_EQ(phaseBursts(layer), 1u);
}

}  // namespace
