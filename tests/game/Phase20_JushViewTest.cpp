// Level 19, the juice bar: the first request a juice (on entry and on replay) and later ones from
// the draws, the shelf buttons, right and wrong picks, pouring and the fill, carrying the glass to
// the girl, serving and the next serving, the touches refused meanwhile, the girl's idle picker
// under the menu and the popup, no completion signal, and the level played through from its
// tile with and without its files.
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"
#include "levels/chores/Phase20_JushView.h"
#include "menus/ExitPopUp.h"
#include "tests/game/ChoresFixture.h"
#include "tests/game/LevelFlowFixture.h"

namespace {

using namespace chores;
using engine::Vec2;
using Level = Phase20_JushView;

constexpr float kDrink = 1.2f;
constexpr const char* kWrongVoices[] = {"incorrect.mp3", "not that one.mp3", "that's wrong.mp3"};
constexpr const char* kButton = "Other button.mp3";
// Where a finger stands so that the held item (30 above it) lies on the hint hand at the glass.
constexpr Vec2 kPourFinger{150, 330};
// A finger on the glass, and one inside the box around the hand at the girl.
constexpr Vec2 kOnGlass{132, 200};
constexpr Vec2 kAtGirl{170, 460};
// From the skip of the story until the thinking popup is open.
constexpr double kThinkingOpen = 1.0;

class JuiceTest : public ChoresPlayTest<Level> {
protected:
    void SetUp() override {
        ChoresPlayTest::SetUp();
        if (!withLevelFiles()) return;
        for (int i = 1; i <= Level::kItemCount; ++i) {
            assets->writePicture(formatShelf("Phase20_JuicePanelItems_%d.png", i), 200, 200);
            assets->writePicture(formatShelf("Phase20_FruitPanelItems_%d.png", i), 200, 200);
            assets->writePicture(formatShelf("Phase20_JuiceUseItems_%d.png", i), 60, 60);
            assets->writePicture(formatShelf("Phase20_FruitUseItems_%d.png", i), 60, 60);
        }
        assets->writePicture("Phase20_UPbutton.png", 80, 80);
        assets->writePicture("Phase20_Downbutton.png", 80, 80);
        assets->writePicture("Phase20_tableDish.png", 100, 40);
        assets->writePicture("Phase20_GlassPart_1.png", 80, 150);
        assets->writePicture("Phase20_GlassPart_2.png", 80, 150);
        assets->writePicture("Common_Indication_Hand.png", 60, 60);
        std::vector<std::string> slots = {"Juice/Glass_Back", "Juice/Glass_Up", "Stro"};
        for (int i = 1; i <= Level::kItemCount; ++i) {
            slots.push_back("Juice/L" + std::to_string(i));
            slots.push_back("Juice/F" + std::to_string(i));
        }
        assets->writeSkeleton("Girl",
                              {{"Idle", 1.0f}, {"Idle_EB", 0.5f}, {"Laugh", 0.5f}, {"Left", 0.5f}, {"Right", 0.5f},
                               {"Random_1", 0.5f}, {"Random_2", 0.5f}, {"Drink", kDrink}},
                              slots);
    }
    virtual bool withLevelFiles() const { return true; }
    static std::string formatShelf(const char* pattern, int i) {
        std::string s(pattern);
        return s.replace(s.find("%d"), 2, std::to_string(i));
    }

    /// A new serving with the request drawn from `kindDraw` (even fruit, odd juice) and
    /// `itemDraw` (mod 6, plus 1).
    void newServing(Level* level, uint32_t kindDraw, uint32_t itemDraw) {
        engine::scriptRandom32({kindDraw, itemDraw});
        level->createPlayArea();
        level->Entry_Sound();
        advance(1.0);
    }
    void showShelf(Level* level, int shelf) {
        if (level->getShelfShown() == shelf) return;
        tapNode(shelf == Level::kJuice ? level->getUpButton() : level->getDownButton());
        advance(0.45);
    }
    /// Slot `slot` dragged from its shelf place to the finger point `to` (held there unless `lift`).
    void dragItem(Level* level, int slot, const Vec2& to, bool lift = true) {
        dragInLevel(level, Level::slotPosition(slot), to, 4, lift);
    }
    /// The request poured and its item back on the shelf.
    void pourRequest(Level* level) {
        showShelf(level, level->getRequestKind());
        dragItem(level, level->getRequestItem(), kPourFinger);
        ASSERT_FALSE(level->isGlassEmpty());
        ASSERT_GE(waitFor([level] { return !isBusy(level->getDragSprite()); }, 3.0), 0.0);
    }
    void carryToGirl(Level* level) { dragInLevel(level, kOnGlass, kAtGirl); }
    void tapServe(Level* level) { tapInLevel(level, Level::kServeMark + Vec2(20, -20)); }
    /// One serving from the shelf to the next serving.
    void serveOnce(Level* level) {
        pourRequest(level);
        carryToGirl(level);
        ASSERT_EQ(level->getGlassState(), Level::kAtGirl);
        const int servings = level->getServings();
        tapServe(level);
        ASSERT_GE(waitFor([level, servings] { return level->getServings() == servings + 1; }, kDrink + 2.0), 0.0);
    }
    static float slotAlpha(Level* level, const std::string& slot) {
        const engine::Slot* s = level->getGirl()->findSlot(slot);
        return s ? s->color.a : -1.f;
    }
    size_t wrongVoices() const { return playsOfAny(0, kWrongVoices); }
};

// The first request of a visit is a juice, its item from the first draw, on entry and after replay;
// without the flag the first draw picks the kind. Later requests: even draw fruit, odd juice.
TEST_F(JuiceTest, FirstRequestIsAJuiceLaterOnesFromTheDraws) {
    WhichLevel = 19;
    engine::scriptRandom32({5});
    Level* level = startInPlay(kThinkingOpen);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getRequestKind(), Level::kJuice);
    EXPECT_EQ(level->getRequestItem(), 6);
    EXPECT_FALSE(Phase20_Juice_Starting_Popup);
    EXPECT_EQ(pictureOf(level->getRequestPicture()), "Phase20_JuicePanelItems_6.png");

    struct Case {
        uint32_t kindDraw, itemDraw;
        int kind, item;
    };
    for (const Case c : {Case{4, 9, Level::kFruit, 4}, Case{3, 2, Level::kJuice, 3}, Case{0, 0, Level::kFruit, 1}}) {
        SCOPED_TRACE(c.item);
        newServing(level, c.kindDraw, c.itemDraw);
        EXPECT_EQ(level->getRequestKind(), c.kind);
        EXPECT_EQ(level->getRequestItem(), c.item);
    }

    // The replay sets the flag again: a juice, whatever the draw.
    openPopup(level->getPanel());
    tapNode(level->getPanel()->getReplayButton());
    ASSERT_GE(waitFor([this, level] {
        Level* next = running<Level>();
        return next && next->getServings() == 1 && next != level;
    }, 3.0), 0.0);
    EXPECT_EQ(running<Level>()->getRequestKind(), Level::kJuice);

    // Without the flag, even the first request is drawn.
    Phase20_Juice_Starting_Popup = false;
    engine::scriptRandom32({0, 1});
    Level* drawn = startLevel<Level>();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->getRequestKind(), Level::kFruit);
    EXPECT_EQ(drawn->getRequestItem(), 2);
}

// The button of the shelf shown (opacity 150) ignores taps; the other swaps all six pictures after
// 0.2 s and takes its turn.
TEST_F(JuiceTest, OnlyTheOtherShelfButtonSwitches) {
    Level* level = startInPlay(kThinkingOpen);
    ASSERT_NE(level, nullptr);
    const size_t buttons = plays(kButton);
    tapNode(level->getUpButton());
    EXPECT_EQ(plays(kButton), buttons);
    EXPECT_EQ(level->getUpButton()->getNumberOfRunningActions(), 0u);

    tapNode(level->getDownButton());
    EXPECT_EQ(plays(kButton), buttons + 1);
    EXPECT_EQ(level->getShelfShown(), Level::kFruit);
    EXPECT_EQ(level->getDownButton()->getOpacity(), Level::kShown);
    EXPECT_EQ(level->getUpButton()->getOpacity(), Level::kOffered);
    advance(0.1);
    EXPECT_EQ(pictureOf(level->getShelfItem(3)), "Phase20_JuicePanelItems_3.png");
    advance(0.35);
    for (int slot = 1; slot <= Level::kItemCount; ++slot)
        EXPECT_EQ(pictureOf(level->getShelfItem(slot)), formatShelf("Phase20_FruitPanelItems_%d.png", slot));
    EXPECT_FLOAT_EQ(level->getShelfItem(1)->getScale(), 0.4f);
    tapNode(level->getDownButton());
    EXPECT_EQ(plays(kButton), buttons + 1);
    showShelf(level, Level::kJuice);
    EXPECT_EQ(pictureOf(level->getShelfItem(6)), "Phase20_JuicePanelItems_6.png");
}

// The request's item number on the other shelf is wrong: the popup wobbles, one of three wrong
// voices plays (each stopping the one before, across servings), nothing pours, and on release the
// item flies back in 0.2 s. The hint returns to the request 0.2 s later only when its shelf shows.
TEST_F(JuiceTest, TheRightNumberFromTheWrongShelfIsWrong) {
    engine::scriptRandom32({1});
    Level* level = startInPlay(kThinkingOpen);  // juice 2
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->getRequestItem(), 2);
    showShelf(level, Level::kFruit);
    EXPECT_TRUE(isParked(level->getHintHand()));

    dragItem(level, 2, kPourFinger, false);
    EXPECT_TRUE(isBusy(level->getThinkingPopup())) << "the wobble";
    EXPECT_EQ(wrongVoices(), 1u);
    EXPECT_TRUE(level->isGlassEmpty());
    EXPECT_EQ(plays("Juice Pour.mp3"), 0u);
    EXPECT_FALSE(level->getShelfItem(2)->isVisible());
    const unsigned firstWrong = level->getWrongVoiceId();
    const Vec2 up = screen(level, kPourFinger);
    release(0, up.x, up.y);
    const double released = now();
    ASSERT_GE(waitFor([level] { return level->getShelfItem(2)->isVisible(); }, 1.0), 0.0);
    EXPECT_NEAR(now() - released, 0.2, 2 * kSlack);
    EXPECT_TRUE(isParked(level->getDragSprite()));
    EXPECT_TRUE(isParked(level->getHintHand())) << "the fruit shelf is not the request's";

    showShelf(level, Level::kJuice);
    dragItem(level, 5, kPourFinger);
    EXPECT_EQ(wrongVoices(), 2u);
    EXPECT_GE(stopTime(firstWrong), 0.0);
    EXPECT_TRUE(isParked(level->getHintHand()));
    advance(0.25);
    EXPECT_EQ(level->getHintHand()->getPosition(), Level::slotPosition(2));

    // The last wrong voice is stopped by the next wrong pick of the next serving.
    const unsigned secondWrong = level->getWrongVoiceId();
    newServing(level, 1, 0);  // juice 1
    dragItem(level, 4, kPourFinger);
    EXPECT_GE(stopTime(secondWrong), 0.0);
}

// The right item pours only over the hand at the glass, while the glass is empty: the sound, the
// tilt and the shelf's pouring place, the stream in the request's colour, the fill of the item
// rising to full over 1 s; 1 s later the stream goes and the effects stop, the item flies back
// over 0.4 s and the carry demo starts. The right item over a full glass pours no more.
TEST_F(JuiceTest, PouringTheRightItemFillsTheGlass) {
    struct Case {
        uint32_t kindDraw;
        int kind;
        Vec2 itemAt, streamAt;
        const char* fill;
    };
    const Case cases[] = {{1, Level::kJuice, {284, 453}, {131, 395}, "Phase20_JuiceImg_3.png"},
                          {0, Level::kFruit, {371, 410}, {150, 392}, "Phase20_FruitImg_3.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Level* level = startInPlay(kThinkingOpen);
        ASSERT_NE(level, nullptr);
        audio->clearCalls();
        newServing(level, c.kindDraw, 2);  // item 3
        showShelf(level, c.kind);
        EXPECT_EQ(level->getHintHand()->getPosition(), Level::slotPosition(3));

        dragItem(level, 3, Level::slotPosition(3) + Vec2(0, -100), false);  // nowhere near the glass
        EXPECT_EQ(plays("Juice Pour.mp3"), 0u);
        EXPECT_EQ(level->getHintHand()->getPosition(), Level::kGlassMark);
        EXPECT_EQ(pictureOf(level->getDrinkFill()), c.fill);
        const Vec2 near = screen(level, kPourFinger);
        move(0, near.x, near.y);
        const double poured = now();
        EXPECT_EQ(plays("Juice Pour.mp3"), 1u);
        EXPECT_FLOAT_EQ(level->getDragSprite()->getRotation(), 291.16f);
        EXPECT_EQ(level->getDragSprite()->getPosition(), c.itemAt);
        EXPECT_EQ(level->getPourStream()->getPosition(), c.streamAt);
        EXPECT_EQ(level->getPourStream()->getColor(), Level::streamColour(c.kind, 3));
        EXPECT_TRUE(isParked(level->getThinkingPopup()));
        EXPECT_TRUE(isParked(level->getHintHand()));
        EXPECT_EQ(level->getDragIndex(), Level::kNoDrag);
        EXPECT_FALSE(level->isGlassEmpty());
        move(0, near.x + 50, near.y);  // the item no longer follows
        EXPECT_EQ(level->getDragSprite()->getPosition(), c.itemAt);
        release(0, near.x, near.y);

        stepTo(poured + 0.5);
        EXPECT_NEAR(level->getDrinkFill()->getScaleY(), 0.5f, 0.05f);
        EXPECT_NEAR(level->getDrinkFill()->getScaleX(), 0.85f, 0.05f);
        const double streamGone = waitFor([level] { return isParked(level->getPourStream()); }, 1.0);
        EXPECT_NEAR(streamGone - poured, 1.0, 2 * kSlack);
        EXPECT_FLOAT_EQ(level->getDrinkFill()->getScaleY(), 1.f);
        const double back = waitFor([level] { return level->getShelfItem(3)->isVisible(); }, 1.0);
        EXPECT_NEAR(back - poured, 1.4, 2 * kSlack);
        EXPECT_TRUE(isParked(level->getDragSprite()));
        EXPECT_TRUE(isBusy(level->getHintHand())) << "the carry demo";
        ASSERT_GE(waitFor([level] { return !isBusy(level->getDragSprite()); }, 1.5), 0.0);
        EXPECT_NEAR(now() - poured, 2.4, 2 * kSlack);

        dragItem(level, 3, kPourFinger);
        EXPECT_EQ(plays("Juice Pour.mp3"), 1u);
    }
}

// The glass cannot be taken while empty. Full, it follows the finger; a release outside the
// 160 x 200 box around the hand at the girl sends it back in 0.2 s and restarts the carry demo; a
// finger inside reaches her: "thank you", the small glass beside her, the hand at the serving place.
TEST_F(JuiceTest, CarryingTheGlassToTheGirl) {
    Level* level = startInPlay(kThinkingOpen);
    ASSERT_NE(level, nullptr);
    dragInLevel(level, kOnGlass, kAtGirl);
    EXPECT_EQ(level->getGlassState(), Level::kOnCounter);
    EXPECT_EQ(level->getGlassLayer()->getPosition(), Vec2::ZERO);
    tapServe(level);
    EXPECT_EQ(plays("drink.mp3"), 0u);

    pourRequest(level);
    // The box: x 90 to 250, y 360 to 560 (the hand at 170, 480).
    for (const Vec2 outside : {Vec2(89, 400), Vec2(251, 400), Vec2(170, 359), Vec2(170, 561)}) {
        SCOPED_TRACE(outside.x * 1000 + outside.y);
        // Taken on the glass, then past the box to the point outside it.
        const Vec2 down = screen(level, kOnGlass);
        press(0, down.x, down.y);
        step(1);
        for (const Vec2 p : {Vec2(320, 300), Vec2(320, 620), outside}) {
            const Vec2 at = screen(level, p);
            move(0, at.x, at.y);
            step(1);
        }
        EXPECT_EQ(level->getGlassState(), Level::kCarried);
        EXPECT_EQ(level->getHintHand()->getPosition(), Level::kGirlMark);
        EXPECT_EQ(level->getGlassLayer()->getLocalZOrder(), 1000);
        EXPECT_EQ(level->getGlassLayer()->getPosition(), outside);
        const Vec2 up = screen(level, outside);
        release(0, up.x, up.y);
        EXPECT_EQ(level->getGlassState(), Level::kOnCounter);
        EXPECT_EQ(level->getGlassLayer()->getLocalZOrder(), 1);
        advance(0.25);
        EXPECT_EQ(level->getGlassLayer()->getPosition(), Vec2::ZERO);
        EXPECT_TRUE(isBusy(level->getHintHand()));
    }
    tapServe(level);
    EXPECT_EQ(plays("drink.mp3"), 0u) << "the hand serves only with the glass at the girl";

    const size_t thanks = plays("thank you.mp3");
    dragInLevel(level, kOnGlass, Vec2(91, 361), 4, false);
    EXPECT_EQ(level->getGlassState(), Level::kAtGirl);
    EXPECT_EQ(plays("thank you.mp3"), thanks + 1);
    EXPECT_FLOAT_EQ(level->getGlassLayer()->getScale(), 0.5f);
    EXPECT_EQ(level->getGlassLayer()->getPosition(), Vec2(-50, 125));
    EXPECT_EQ(level->getHintHand()->getPosition(), Level::kServeMark);
    const Vec2 up = screen(level, Vec2(91, 361));
    release(0, up.x, up.y);
    EXPECT_EQ(level->getGlassState(), Level::kAtGirl);
}

// Serving: the glass goes to the girl's slots, she drinks; after "Drink" the thanks, 1.5 s later a
// new play area with a new request and its first hint. Touches are refused all that time, as they
// are while the item flies back after pouring and during the 0.2 s before the hint returns.
TEST_F(JuiceTest, ServingAndTheNextServingWithTouchesRefusedMeanwhile) {
    engine::scriptRandom32({3});  // juice 4
    Level* level = startInPlay(kThinkingOpen);
    ASSERT_NE(level, nullptr);
    const size_t buttons = plays(kButton);

    // The re-hint wait.
    dragItem(level, 1, Vec2(300, 300));
    tapNode(level->getDownButton());
    EXPECT_EQ(plays(kButton), buttons + 1) << "only the pick";
    advance(0.25);

    // The fly-back after pouring.
    dragItem(level, 4, kPourFinger);
    advance(1.2);
    tapNode(level->getDownButton());
    EXPECT_EQ(plays(kButton), buttons + 2);
    ASSERT_GE(waitFor([level] { return !isBusy(level->getDragSprite()); }, 2.0), 0.0);

    carryToGirl(level);
    // Held, so the rebuilt play area can never take the first one's freed address.
    engine::RefPtr<engine::Layer> firstArea(level->getPlayArea());
    const size_t thanks = plays("thank you.mp3") + plays("i love this one.mp3");
    EXPECT_EQ(plays(kButton), buttons + 3) << "the glass taken";
    tapServe(level);
    const double served = now();
    EXPECT_EQ(plays(kButton), buttons + 4);
    EXPECT_EQ(plays("drink.mp3"), 1u);
    for (engine::Sprite* s : {level->getGlassBack(), level->getGlassFront(), level->getStraw(), level->getDrinkFill()})
        EXPECT_FALSE(s->isVisible());
    for (const char* slot : {"Juice/Glass_Back", "Juice/Glass_Up", "Juice/L4", "Stro"}) EXPECT_FLOAT_EQ(slotAlpha(level, slot), 1.f) << slot;
    EXPECT_FLOAT_EQ(slotAlpha(level, "Juice/F4"), 0.f);
    const engine::TrackEntry* drink = level->getGirl()->getCurrent(0);
    ASSERT_NE(drink, nullptr);
    EXPECT_EQ(drink->getAnimation()->getName(), "Drink");
    EXPECT_TRUE(isParked(level->getHintHand()));

    advance(0.5);
    tapNode(level->getDownButton());
    EXPECT_EQ(plays(kButton), buttons + 4);
    const double thanked =
        waitFor([&] { return plays("thank you.mp3") + plays("i love this one.mp3") == thanks + 1; }, 2.0);
    EXPECT_NEAR(thanked - served, kDrink, 2 * kSlack);
    EXPECT_FALSE(level->isScheduled(Level::kPickerKey));
    advance(1.0);
    tapNode(level->getDownButton());
    EXPECT_EQ(plays(kButton), buttons + 4);
    const double next = waitFor([level] { return level->getServings() == 2; }, 1.0);
    EXPECT_NEAR(next - thanked, Level::kNextServingAfter, 2 * kSlack);
    EXPECT_NE(level->getPlayArea(), firstArea.get());
    EXPECT_TRUE(level->isGlassEmpty());
    EXPECT_EQ(level->getGlassState(), Level::kOnCounter);
    EXPECT_FLOAT_EQ(slotAlpha(level, "Juice/L4"), 0.f);
    EXPECT_TRUE(level->isScheduled(Level::kPickerKey));
    EXPECT_TRUE(isBusy(level->getHintHand())) << "the first hint's pulse";
    step(1);
    tapNode(level->getDownButton());
    EXPECT_EQ(plays(kButton), buttons + 5) << "the next serving opens on the juice shelf";
}

// The servings never end the level; the menu and the popup cancel the girl's picker until the next
// serving, while a serving already under way still builds the next one (also behind the popup).
TEST_F(JuiceTest, NoCompletionAndThePickerStopsUnderMenuAndPopup) {
    Level* level = startInPlay(kThinkingOpen);
    ASSERT_NE(level, nullptr);
    serveOnce(level);
    serveOnce(level);
    advance(2.0);
    SettingPanel* panel = level->getPanel();
    EXPECT_FALSE(donePulses(panel));
    EXPECT_FALSE(panel->isPopupRequested());

    tapNode(panel->getMenuButton());
    advance(0.25);
    ExitPopUp* popup = levelflow::exitPopupIn(panel);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->getNoButton());
    ASSERT_GE(waitFor([panel] { return levelflow::exitPopupIn(panel) == nullptr; }, 1.0), 0.0);
    EXPECT_FALSE(level->isScheduled(Level::kPickerKey));
    serveOnce(level);
    EXPECT_TRUE(level->isScheduled(Level::kPickerKey));

    pourRequest(level);
    carryToGirl(level);
    tapServe(level);
    openPopup(panel);
    EXPECT_FALSE(level->isScheduled(Level::kPickerKey));
    const int servings = level->getServings();
    EXPECT_GE(waitFor([level, servings] { return level->getServings() == servings + 1; }, kDrink + 2.0), 0.0);
    const size_t buttons = plays(kButton);
    tapNode(level->getDownButton());
    tapNode(level->getUpButton());
    EXPECT_EQ(plays(kButton), buttons) << "refused under the popup";
}

// The picker waits until the girl's animation on track 0 has run through, then queues entry k of
// the list for a draw k - 1 up to 13 and "Idle" or "Idle_EB" (odd or even second draw) beyond.
TEST_F(JuiceTest, TheIdlePickerTakesTheListOrIdle) {
    Level* level = startInPlay(kThinkingOpen);
    ASSERT_NE(level, nullptr);
    engine::SkeletonNode* girl = level->getGirl();
    struct Case {
        std::vector<uint32_t> draws;
        const char* name;
    };
    const Case cases[] = {{{1}, "Laugh"},  {{2}, "Left"},         {{12}, "Right"},   {{13}, "Idle_EB"},
                          {{6}, "Random_1"}, {{14, 1}, "Idle"}, {{18, 2}, "Idle_EB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        girl->clearTracks();
        girl->setAnimation(0, "Laugh", false);
        level->AnimationExpression(girl, Level::kExpressionCount - 1);
        EXPECT_EQ(girl->getCurrent(0)->getAnimation()->getName(), "Laugh") << "not through yet";
        girl->getCurrent(0)->setTrackTime(0.5f);
        engine::scriptRandom32(c.draws);
        level->AnimationExpression(girl, Level::kExpressionCount - 1);
        engine::scriptRandom32({});
        const engine::TrackEntry* e = girl->getCurrent(0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getAnimation()->getName(), c.name);
        EXPECT_FALSE(e->getLoop());
    }
}

// From the tile: the story skipped and two servings, with the level's files and without any.
class JuicePlayThrough : public JuiceTest, public ::testing::WithParamInterface<bool> {
protected:
    bool withLevelFiles() const override { return GetParam(); }
};

TEST_P(JuicePlayThrough, FromItsTileThroughTwoServings) {
    WhichLevel = 19;
    Level* level = openFromLevelSelection<Level>(19);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getRequestKind(), Level::kJuice);
    skipStoryOnceStarted(level);
    advance(1.0);
    serveOnce(level);
    serveOnce(level);
    EXPECT_EQ(level->getServings(), 3);
    EXPECT_EQ(plays("drink.mp3"), 2u);
    EXPECT_FALSE(donePulses(level->getPanel()));
    openPopupWithDone(level->getPanel());
}

INSTANTIATE_TEST_SUITE_P(Files, JuicePlayThrough, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "WithFiles" : "WithoutFiles"; });

}  // namespace
