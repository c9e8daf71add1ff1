// Level 16, first scene: the studio's layout, the story's end, the paged side panel, picking and
// dragging items, the short release, the idle hint, and the end after the sixth repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonNode.h"
#include "levels/photo/Phase16_ShootingView.h"
#include "menus/SettingPanel.h"
#include "tests/game/ShootingItemsFixture.h"

using namespace photo;
using engine::Sprite;
using engine::Vec2;

namespace {

// The hint hand's place when it points at nothing. The tests compare its position with this one,
// not its visibility, to tell whether a hint is showing.
const Vec2 kParked(100000, 100000);
// Indexed like the items, from 0: picking item i must play entry i right after the button sound.
const char* const kItemVoices[6] = {"let's repair the microphone.mp3", "Fix the broken bulb.mp3",
                                    "drag the axe to repair tha chair.mp3", "drag clapper board.mp3",
                                    "Repair the chip.mp3", "Join the wires.mp3"};
// Where each item is dragged, with the tall-screen offset of 132 taken off where it applies.
const Vec2 kTargets[6] = {{642, 233}, {404, 710}, {697, 537}, {707, 274}, {210, 362}, {689, 793}};
// Home places of the items. The first four belong to page 1 and the last two to page 2. Items 5
// and 6 stand almost on the places of items 1 and 2, for example (63, 868) beside (58, 870), so a
// pick there must depend on the page shown.
const Vec2 kSlots[6] = {{58, 870}, {62, 704}, {56, 538}, {57, 364}, {63, 868}, {45, 707}};

using ShootingItemsSceneTest = ShootingItemsTest;

TEST_F(ShootingItemsSceneTest, LayoutAtSetUp) {
    ASSERT_NE(start(), nullptr);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    struct Expect {
        Sprite* node;
        const char* picture;
        Vec2 at;
    };
    const std::vector<Expect> studio = {
        {level->getBackground(), "Phase16_BG.png", {384, 512}},
        {level->getBlackLight(), "Phase16_BlackLightImg_1.png", {388, 593}},
        {level->getOrangeLight(), "Phase16_OrangeLightImg_1.png", {715, 574}},
        {level->getChair(), "Phase16_chairImg_1.png", {624, 462}},
        {level->getUpArrow(), "Phase16_upArrow.png", {56, 977}},
        {level->getDownArrow(), "Phase16_downArrow.png", {55, 266}},
        {level->getHintHand(), "Common_Indication_Hand.png", {79, 868}},
    };
    for (const Expect& e : studio) {
        SCOPED_TRACE(e.picture);
        EXPECT_EQ(pictureOf(e.node), e.picture);
        EXPECT_EQ(e.node->getPosition(), e.at);
    }
    // The dimmed arrow is the one whose page is already shown: 150 on the up arrow means page 1.
    EXPECT_EQ(level->getUpArrow()->getOpacity(), 150);
    EXPECT_EQ(level->getDownArrow()->getOpacity(), 255);
    EXPECT_FALSE(level->getHintHand()->isVisible());
    // With the anchor at the top left corner, the hand's position is the point it marks, not the
    // middle of its picture.
    EXPECT_EQ(level->getHintHand()->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(level->getHintHand()->getLocalZOrder(), 1000);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        Sprite* item = level->getItem(i);
        EXPECT_EQ(pictureOf(item), "Phase16_Panel_Item_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(item->getPosition(), kSlots[i]);
        // A hidden page keeps its items at scale 0 while their opacity stays 255, because opacity
        // has another use: 150 marks a repaired item.
        EXPECT_FLOAT_EQ(item->getScale(), i < 4 ? 1.f : 0.f);
        EXPECT_EQ(item->getOpacity(), 255);
        EXPECT_EQ(Level16::itemTarget(i), kTargets[i]);
    }
    EXPECT_FALSE(level->getToolBurst()->isActive());
    EXPECT_FALSE(level->getPhaseBurst()->isActive());
    EXPECT_EQ(level->getParticleSetup(), nullptr);

    // The panel above everything, its menu and done buttons 100 units further right and hidden
    // until the story ends.
    SettingPanel* panel = level->getPanel();
    EXPECT_EQ(panel->getLocalZOrder(), 10000);
    EXPECT_FLOAT_EQ(panel->getMenuButton()->getPositionX(), 160.f);
    EXPECT_FLOAT_EQ(panel->getDoneButton()->getPositionX(), 270.f);
    EXPECT_FALSE(panel->getMenuButton()->isVisible());
    // The whole list is searched, so other reports may come before or after the one expected.
    const auto reports = host->descriptions();
    EXPECT_NE(std::find(reports.begin(), reports.end(),
                        "Analytics.sendScreen(Ljava/lang/String;)V \"darnevoy: Phase16_ShootingItems\""),
              reports.end());
}

TEST_F(ShootingItemsSceneTest, TouchesWaitForTheStoryAndTheHintPulsesAfterIt) {
    ASSERT_NE(start(), nullptr);
    // A negative result from waitFor fails the test, so the tap below is sure to fall inside a
    // running story.
    ASSERT_GE(waitFor([this] { return level->isStoryRunning(); }, 2.0), 0.0);
    step(5);
    tapAt(middle(level->getItem(0)));
    // -1 means that no item is held.
    EXPECT_EQ(level->getSelectedItem(), -1);

    // The story plays to its end: the hint hand shows at item 1 and pulses, the panel shows.
    ASSERT_GE(waitFor([this] { return !level->isStoryRunning(); }, 8.0), 0.0);
    Sprite* hint = level->getHintHand();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->getPosition(), Vec2(79, 868));
    advance(0.5);
    // The two samples, half a second apart, fall on opposite sides of 0.95, which a hand resting
    // at a fixed scale could not pass.
    EXPECT_LT(hint->getScale(), 0.95f);
    advance(0.5);
    EXPECT_GT(hint->getScale(), 0.95f);
    EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
    EXPECT_FALSE(Is_Story_Popup);

    // A skip of a story that has ended changes nothing.
    level->skipStory();
    // The pulse is a running action, so a late skip that stopped or reset the hand would show
    // here.
    EXPECT_GT(hint->getNumberOfRunningActions(), 0u);
}

TEST_F(ShootingItemsSceneTest, PageArrowsSwitchThePagesAndIgnoreTheShownOneAndTheirBounce) {
    ASSERT_NE(startInPlay(), nullptr);
    tapAt(middle(level->getUpArrow()));
    EXPECT_EQ(level->getPage(), 1);
    // The arrow of the shown page must stay silent too, so the sound count tells an ignored tap
    // from one that merely chose the same page again.
    EXPECT_EQ(plays("Other button.mp3"), 0u);

    tapAt(middle(level->getDownArrow()));
    EXPECT_EQ(level->getPage(), 2);
    EXPECT_EQ(plays("Other button.mp3"), 1u);
    EXPECT_EQ(level->getDownArrow()->getOpacity(), 150);
    EXPECT_EQ(level->getUpArrow()->getOpacity(), 255);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(level->getItem(i)->getScale(), i < 4 ? 0.f : 1.f) << i;
    // The items of the hidden page cannot be picked, even where they stand.
    press(0, at(kSlots[2]).x, at(kSlots[2]).y);
    // Slot 3 at (56, 538) suits this check because no page 2 item stands near it. At slot 1 or 2
    // the press would land on item 5 or 6 and pick that one.
    EXPECT_EQ(level->getSelectedItem(), -1);
    release(0, at(kSlots[2]).x, at(kSlots[2]).y);

    // The up arrow is free: page 1 again; the down arrow, still in its bounce, does nothing.
    tapAt(middle(level->getUpArrow()));
    EXPECT_EQ(level->getPage(), 1);
    tapAt(middle(level->getDownArrow()));
    EXPECT_EQ(level->getPage(), 1);
    // Two sounds for the two page changes, down and then up; the tap on the bouncing arrow adds
    // none.
    EXPECT_EQ(plays("Other button.mp3"), 2u);
    // The bounce guard belongs to each arrow on its own: the up arrow answered while the down
    // arrow was still moving, and the down arrow answers again once its own actions have ended.
    ASSERT_GE(waitFor([this] { return level->getDownArrow()->getNumberOfRunningActions() == 0; }, 1.0), 0.0);
    EXPECT_FLOAT_EQ(level->getDownArrow()->getScale(), 1.f);
    tapAt(middle(level->getDownArrow()));
    EXPECT_EQ(level->getPage(), 2);
}

TEST_F(ShootingItemsSceneTest, EachItemIsPickedWithItsVoiceFollowsTheFingerAndOpensItsPopup) {
    ASSERT_NE(startInPlay(), nullptr);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        showPageOf(i);
        Sprite* item = level->getItem(i);
        // Marks the present end of the sound log, so that playedSince() below returns just what
        // this pick played, in order.
        const size_t m = mark();
        const Vec2 from = middle(item);
        press(0, at(from).x, at(from).y);
        EXPECT_EQ(level->getSelectedItem(), i);
        // While an item is held the hand shows where to take it, and the panel's buttons are
        // hidden until the drag or its popup ends.
        EXPECT_EQ(level->getHintHand()->getPosition(), kTargets[i]);
        EXPECT_FALSE(level->getPanel()->getMenuButton()->isVisible());
        EXPECT_EQ(playedSince(m), (std::vector<std::string>{"Other button.mp3", kItemVoices[i]}));

        // It follows 70 units above the finger, over the other items.
        step(1);
        // Slots and targets are in the level's own coordinates, and at() turns them into touch
        // points. From (58, 870) to (642, 233) the halfway point is (350, 551.5), so the item is
        // expected at a height of 621.5.
        const Vec2 halfway = (from + kTargets[i]) * 0.5f;
        move(0, at(halfway).x, at(halfway).y);
        EXPECT_NEAR(item->getPositionY(), halfway.y + 70.f, 0.01f);
        EXPECT_EQ(item->getLocalZOrder(), 5);
        EXPECT_FALSE(level->isPopupOpen());

        // The item rides 70 units above the finger, so the finger must stop 70 below the hand for
        // the item itself to reach the target.
        const Vec2 onTarget = below(level->getHintHand(), 70.f);
        step(1);
        move(0, at(onTarget).x, at(onTarget).y);
        // The popup opens on the move, with the finger still down. The item is back in its slot
        // and deselected before the release, which must then change nothing.
        EXPECT_TRUE(level->isPopupOpen());
        EXPECT_EQ(level->getPopupKind(), i);
        // The count runs over the whole test, one opening for each item so far.
        EXPECT_EQ(plays("popup open.mp3"), static_cast<size_t>(i + 1));
        EXPECT_EQ(item->getPosition(), kSlots[i]);
        EXPECT_EQ(item->getLocalZOrder(), 1);
        EXPECT_EQ(level->getSelectedItem(), -1);
        release(0, at(onTarget).x, at(onTarget).y);
        EXPECT_EQ(level->getChildByTag(Level16::kPopupTag), popup().layer);
        // Just below the hint hand's 1000 and far below the panel's 10000, as set up in the layout
        // test.
        EXPECT_EQ(popup().layer->getLocalZOrder(), 999);

        // Closed again: the item stays free.
        tapAt(middle(popup().closeButton));
        EXPECT_FALSE(level->isPopupOpen());
        EXPECT_EQ(item->getOpacity(), 255);
        EXPECT_EQ(level->getHintHand()->getPosition(), kParked);
        EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
    }
}

TEST_F(ShootingItemsSceneTest, AShortReleaseSlidesBackAndCannotBeRepickedMeanwhile) {
    ASSERT_NE(startInPlay(), nullptr);
    Sprite* item = level->getItem(1);
    // The finger stops at x 300, short of item 2's target at (404, 710), so no popup opens and the
    // release sends the item home.
    dragIn(middle(item), {300, 700});
    EXPECT_EQ(level->getSelectedItem(), -1);
    EXPECT_EQ(level->getHintHand()->getPosition(), kParked);
    EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
    EXPECT_EQ(item->getLocalZOrder(), 1);
    const double released = now();

    // Under the finger on its way back: not picked.
    step(6);
    // The middle is read afresh here, so the tap follows the item to where it is on its way and
    // not to where it was dropped.
    tapAt(middle(item));
    EXPECT_EQ(level->getSelectedItem(), -1);
    const double home = waitFor([item] { return item->getNumberOfRunningActions() == 0; }, 1.0);
    // waitFor gives the clock time at which the condition came true, not a duration, so the start
    // time is taken off. The slide lasts 0.4 s.
    EXPECT_NEAR(home - released, 0.4, kSlack);
    EXPECT_EQ(item->getPosition(), kSlots[1]);
    press(0, at(middle(item)).x, at(middle(item)).y);
    EXPECT_EQ(level->getSelectedItem(), 1);
    release(0, at(middle(item)).x, at(middle(item)).y);
}

TEST_F(ShootingItemsSceneTest, TheIdleHintComesAfterFiftySecondsSkippingRepairedAndHiddenItems) {
    ASSERT_NE(startInPlay(), nullptr);
    repair(0);
    repair(2);
    // A tap where nothing is ends a touch: the counter starts from 0.
    tapAt({400, 300});
    const double released = now();
    EXPECT_EQ(level->getIdleCounter(), 0);
    const double shown = waitFor([this] { return level->getHintHand()->getPosition() != kParked; }, 60.0);
    EXPECT_NEAR(shown - released, 50.0, 2 * kSlack);
    // Items 1 and 3 are repaired, so the search passes over item 1 and stops at item 2.
    EXPECT_EQ(level->getHintHand()->getPosition(), kSlots[1]) << "item 2, the first not repaired on page 1";
    // Showing the hint starts the count again from 0.
    EXPECT_EQ(level->getIdleCounter(), 0);

    // On page 2 the hint goes to item 5; with page 1 all repaired it does not move at all.
    showPageOf(4);
    tapAt({400, 300});
    // Slightly more than the 50 s limit, so the hint is due but the next one is still far off.
    advance(50.2);
    EXPECT_EQ(level->getHintHand()->getPosition(), kSlots[4]);
    showPageOf(0);
    repair(1);
    repair(3);
    tapAt({400, 300});
    advance(50.2);
    // Items 5 and 6 still need repair, but they are on the hidden page, so the hand has nowhere to
    // go and stays parked.
    EXPECT_EQ(level->getHintHand()->getPosition(), kParked);
    // The counter starts over at the limit even when no item can be hinted.
    EXPECT_EQ(level->getIdleCounter(), 0);
}

TEST_F(ShootingItemsSceneTest, RepairsMarkTheItemsAndChangeTheirEquipment) {
    ASSERT_NE(startInPlay(), nullptr);
    // A null equipment means that the repair has no picture change to check. Item 6 is left out,
    // since a sixth repair would end the scene.
    struct Case {
        int item;
        Sprite* equipment;
        const char* after;
    };
    const std::vector<Case> cases = {
        {0, nullptr, nullptr},
        {1, level->getBlackLight(), "Phase16_BlackLightImg_2.png"},
        {2, level->getChair(), "Phase16_chairImg_2.png"},
        {3, nullptr, nullptr},
        {4, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item + 1));
        const size_t closes = plays("popup close.mp3");
        repair(c.item);
        EXPECT_EQ(plays("popup close.mp3"), closes + 1);
        EXPECT_EQ(level->getItem(c.item)->getOpacity(), 150);
        if (c.equipment) {
            EXPECT_EQ(pictureOf(c.equipment), c.after);
        }
        // Input comes back after each of these repairs, unlike after the sixth, which leaves the
        // listener off.
        EXPECT_TRUE(level->getTouchListener()->isEnabled());
        EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
        // A repaired item cannot be picked.
        tapAt(middle(level->getItem(c.item)));
        EXPECT_EQ(level->getSelectedItem(), -1);
    }
    EXPECT_EQ(level->getRepairedCount(), 5);
    EXPECT_EQ(pictureOf(level->getOrangeLight()), "Phase16_OrangeLightImg_1.png");
}

TEST_F(ShootingItemsSceneTest, TheSixthRepairBurstsOnceAndFadesToTheCameraStudioWithoutInput) {
    ASSERT_NE(startInPlay(), nullptr);
    // Item 1 is kept for last. The loop ends on item 2, which leaves page 1 showing, the page item
    // 1 is on.
    for (int i : {5, 4, 3, 2, 1}) repair(i);
    EXPECT_EQ(level->getPage(), 1);
    openPopupOf(0);
    const size_t bursts = plays("tool complete particle.mp3");
    for (int k = 0; k < 5; ++k) fader(k);
    ASSERT_TRUE(popup().finishing);
    ASSERT_GE(waitFor([this] { return !level->isPopupOpen(); }, 1.0), 0.0);
    // The expected count is 7 although six items are repaired here, so it cannot be read as a
    // plain number of repaired items.
    EXPECT_EQ(level->getRepairedCount(), 7);
    EXPECT_TRUE(level->getPhaseBurst()->isActive());
    // One sound for each of the five faders and a single one for the closing burst, so a burst
    // fired twice would fail here.
    EXPECT_EQ(plays("tool complete particle.mp3"), bursts + 5 + 1);
    EXPECT_FALSE(level->getTouchListener()->isEnabled());

    // The fade: the studio's scene goes out, nothing takes a touch meanwhile.
    step(1);
    ASSERT_TRUE(director()->getRunningScene()->isTransition());
    // The whole dispatcher is off during the fade, not just the level's listener, so neither scene
    // can take a touch.
    EXPECT_FALSE(dispatcher()->isEnabled());
    const double fadeStart = now();
    ASSERT_GE(waitFor([this] { return running<Phase16_ShootingView>() != nullptr; }, 2.0), 0.0);
    // The clock is read with the fade already running, so the time measured may fall a little
    // short of 1 s; the wider slack allows for that.
    EXPECT_NEAR(now() - fadeStart, 1.0, 3 * kSlack);
    EXPECT_TRUE(IsPhoto_Repair_Part2);
    EXPECT_TRUE(dispatcher()->isEnabled());
}

TEST_F(ShootingItemsSceneTest, ASecondFingerTakesNothingWhileAnItemOrAPieceIsHeld) {
    ASSERT_NE(startInPlay(), nullptr);
    dispatcher()->setMultiTouchEnabled(true);  // as the host may switch it on
    // An item held: another item and the page arrow stay as they are.
    const Vec2 first = middle(level->getItem(0));
    press(0, at(first).x, at(first).y);
    ASSERT_EQ(level->getSelectedItem(), 0);
    // Fingers 1 and 2 press things that would answer if nothing were held: a free item of the
    // shown page and the arrow of the other page.
    press(1, at(middle(level->getItem(1))).x, at(middle(level->getItem(1))).y);
    press(2, at(middle(level->getDownArrow())).x, at(middle(level->getDownArrow())).y);
    EXPECT_EQ(level->getSelectedItem(), 0);
    EXPECT_EQ(level->getPage(), 1);
    release(0, at(first).x, at(first).y);
    release(1, at(middle(level->getItem(1))).x, at(middle(level->getItem(1))).y);
    release(2, 0, 0);
    // Finger 0 let go far from the target, so item 1 must first finish its way back before its
    // place is compared.
    ASSERT_GE(waitFor([this] { return level->getItem(0)->getNumberOfRunningActions() == 0; }, 1.0), 0.0);
    EXPECT_EQ(level->getItem(0)->getPosition(), kSlots[0]);

    // A part held in the parts popup: a second finger still reaches the close button, and the
    // close lets the held part go.
    openPopupOf(4);
    const Level16::Popup& p = popup();
    settlePopup();
    press(0, at(middle(p.parts[0])).x, at(middle(p.parts[0])).y);
    ASSERT_TRUE(level->isDragging());
    // With a part held, the hand marks a place inside the popup instead of a target in the studio.
    EXPECT_EQ(level->getHintHand()->getPosition(), Vec2(253, 718));
    press(1, at(middle(popup().closeButton)).x, at(middle(popup().closeButton)).y);
    EXPECT_FALSE(level->isPopupOpen()) << "the close button still answers";
    release(0, 0, 0);
    // Finger 0 was still down when the popup closed, so its late release must find nothing held
    // and start nothing.
    EXPECT_FALSE(level->isDragging());
}

}  // namespace
