// Level 10, the dress-up: layout, the input-lock windows with the whole dispatcher off, the
// category icons and pages, the slider per category and worn state, putting items on and
// taking them off in every category, hues, the restored look (with level 5's make-up), the
// sparkles per dress, completion, and play-throughs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/Globals.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/SpriteWithHue.h"
#include "menus/ExitPopUp.h"
#include "tests/game/DressupFixture.h"

using namespace makeovertest;
using namespace makeover;
using engine::Sprite;
using engine::Vec2;

namespace {

// Compared character for character with the file name handed to the audio, so the odd space before
// the comma has to stay. It is looked up both through the current voice's play call and through
// the play count.
constexpr const char* kThankYou = "Thank you so much for your help ,she looks perfect.mp3";
// Taken off the y of the expected burst points, which the tables below list without it: a dress
// burst written as y 655 is expected at 655 - 132 = 523.
constexpr int kLift = 132;  // the tall-screen offset

// Adds two small lookups to DressupTest. The tests get at the game state through the level's
// getters and through the Set... globals, which outlive a level; a test that starts several levels
// therefore resets those globals itself when it needs a bare heroine.
class Phase10Test : public DressupTest {
protected:
    static bool exitPopupOpen(SettingPanel* panel) { return testsupport::exitPopupIn(panel) != nullptr; }
    // The picture names count categories from 1 but items from 0, so category 2 with item 3 gives
    // Phs10_Char_UseItem3_3.png. This holds for worn items; the default pictures of categories 0,
    // 1 and 9 have names of their own.
    static std::string wornPicture(int c, int i) { return "Phs10_Char_UseItem" + std::to_string(c + 1) + "_" + std::to_string(i) + ".png"; }
};

// --- layout -------------------------------------------------------------------------------------------

TEST_F(Phase10Test, LayoutAtSetUp) {
    // The level is looked at straight after set-up, with no story skipped and no tap made, so the
    // values below are the starting state that the later tests change.
    Level10* level = startLevel10();
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    EXPECT_EQ(level->getBackground()->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.f);  // design scale under the squeeze
    EXPECT_EQ(level->getPanel()->getLocalZOrder(), 1000);
    EXPECT_EQ(level->getParticleSetup()->getLocalZOrder(), 100);

    // The panels: the same picture, the item panel mirrored, over the heroine and the sparkles.
    Sprite* left = level->getCategoryPanel();
    Sprite* right = level->getItemPanel();
    EXPECT_EQ(left->getPosition(), Vec2(80, 492));
    EXPECT_EQ(right->getPosition(), Vec2(688, 492));
    EXPECT_FALSE(left->isFlippedX());
    EXPECT_TRUE(right->isFlippedX());
    EXPECT_EQ(pictureOf(right), "Phs10_MainPanel.png");
    for (Sprite* p : {left, right}) EXPECT_EQ(p->getLocalZOrder(), 2);
    // Body, sparkles and panels share z-order 2, so z-order alone does not settle what covers
    // what. Their places in the child list do: the body must come before the sparkles, and the
    // sparkles before both panels.
    const auto& kids = level->getChildren();
    auto indexOf = [&](const engine::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    EXPECT_LT(indexOf(level->getBody()), indexOf(level->getSparkle(0)));
    EXPECT_LT(indexOf(level->getSparkle(54)), indexOf(left));
    EXPECT_LT(indexOf(left), indexOf(right));
    // Opacity tells whether an arrow has a page to go to: 150 is dimmed and 255 is live. On page 0
    // there is nothing above, so both up arrows start dimmed and both down arrows live.
    for (Sprite* panel : {left, right}) {
        Sprite* up = panel == left ? level->getCategoryUp() : level->getItemUp();
        Sprite* down = panel == left ? level->getCategoryDown() : level->getItemDown();
        EXPECT_EQ(up->getPosition(), Vec2(kSidePanelW / 2, kSidePanelH));
        EXPECT_EQ(down->getPosition(), Vec2(kSidePanelW / 2, 0));
        EXPECT_EQ(up->getOpacity(), 150);
        EXPECT_EQ(down->getOpacity(), 255);
        EXPECT_EQ(up->getLocalZOrder(), 2);
    }

    // Icons: their first picture, page 0 shown, the scarf far away; nothing wobbles yet.
    for (int c = 0; c < Level10::kCategories; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        Sprite* icon = level->getIcon(c);
        EXPECT_EQ(pictureOf(icon), "Phs10_MainPanel_Object" + std::to_string(c) + "_1.png");
        EXPECT_EQ(icon->getPosition(), Level10::iconPosition(c));
        // Pages hide and show through scale, 0 for hidden and 1 for shown; the nodes stay in
        // place. Page 0 holds categories 0 to 4 and page 1 holds 5 to 9.
        EXPECT_FLOAT_EQ(icon->getScale(), c < 5 ? 1.f : 0.f);
        EXPECT_EQ(icon->getLocalZOrder(), 1);
        EXPECT_FALSE(wiggles(icon));
        for (int i = 0; i < Level10::kItems; ++i) {
            Sprite* t = level->getThumb(c, i);
            // For slot 0 of the dresses this gives Phs10_PanelThumb2_1.png, while the shine over
            // the same slot is still Phs10_PanelThumb_Shine2_0.png. The shift belongs to the
            // thumbnail pictures alone; the item index, the shine and the worn picture count from
            // 0.
            const int number = c == 1 ? i + 1 : i;  // the dress thumbnails count from 1
            EXPECT_EQ(pictureOf(t), "Phs10_PanelThumb" + std::to_string(c + 1) + "_" + std::to_string(number) + ".png");
            EXPECT_EQ(pictureOf(level->getThumbShine(c, i)),
                      "Phs10_PanelThumb_Shine" + std::to_string(c + 1) + "_" + std::to_string(i) + ".png");
            EXPECT_EQ(t->getPosition(), Level10::slotPosition(i));
            EXPECT_FLOAT_EQ(t->getScale(), c == 0 && i < 5 ? 1.f : 0.f);
            EXPECT_GT(level->getThumbShine(c, i)->getNumberOfRunningActionsByTag(kTwinkleTag), 0);
        }
    }
    // Category 8 keeps its place in the numbering although its icon lies out of reach, so category
    // 9 is still index 9 everywhere. The loops that choose items one category after another leave
    // 8 out for this reason.
    EXPECT_EQ(Level10::iconPosition(8), Vec2(100000, 100000));
    EXPECT_EQ(Level10::iconPosition(9), Vec2(80, 230));
    EXPECT_EQ(Level10::slotPosition(9), Vec2(80, 110));

    engine::Slider* slider = level->getHueSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPosition(), Vec2(588, 452));
    EXPECT_EQ(slider->getLocalZOrder(), 90);
    EXPECT_FALSE(level->isSliderShown());
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);  // the hair's stored hue, none yet
    EXPECT_EQ(level->getCurrentCategory(), 0);
    EXPECT_EQ(level->getCurrentItem(), -1);

    // The heroine.
    Sprite* body = level->getBody();
    EXPECT_EQ(body->getPosition(), Vec2(370, 473));
    EXPECT_EQ(body->getLocalZOrder(), 2);
    EXPECT_EQ(level->getHand()->getPosition(), Vec2(kDressBodyW / 2, kDressBodyH / 2));
    EXPECT_FLOAT_EQ(level->getShadow()->getScale(), 0.8f);
    EXPECT_EQ(level->getShadow()->getLocalZOrder(), -1);
    // One row per category: the picture, place and z-order on the body before anything is worn.
    // Categories 0, 1 and 9 show a default picture; the others already hold the picture of item 0
    // but stay invisible until something is put on.
    struct Layer {
        int c;
        const char* picture;
        Vec2 at;
        int z;
        bool shown;
    };
    // The picture number is the category plus one. The footwear's default is spelt with a small d,
    // unlike the hair's and the dress's, and the comparison is exact.
    for (const Layer& l : {Layer{0, "Phs10_Char_UseItem1_Default.png", {166, 761}, 2, true},
                           Layer{1, "Phs10_Char_UseItem2_Default.png", {183, 316}, 0, true},
                           Layer{2, "Phs10_Char_UseItem3_0.png", {170, 733}, 5, false},
                           Layer{3, "Phs10_Char_UseItem4_0.png", {158, 685}, 0, false},
                           Layer{4, "Phs10_Char_UseItem5_0.png", {148, 811}, 2, false},
                           Layer{5, "Phs10_Char_UseItem6_0.png", {148, 522}, 1, false},
                           Layer{6, "Phs10_Char_UseItem7_0.png", {9, 427}, 0, false},
                           Layer{7, "Phs10_Char_UseItem8_0.png", {165, 217}, 0, false},
                           Layer{8, "Phs10_Char_UseItem9_0.png", {155, 664}, 0, false},
                           Layer{9, "Phs10_Char_UseItem10_default.png", {190, 79}, 0, true}}) {
        SCOPED_TRACE(l.picture);
        SpriteWithHue* item = level->getItem(l.c);
        EXPECT_EQ(pictureOf(item), l.picture);
        EXPECT_EQ(item->getPosition(), l.at);
        EXPECT_EQ(item->getLocalZOrder(), l.z);
        EXPECT_EQ(item->isVisible(), l.shown);
        EXPECT_EQ(item->getParent(), body);
    }
    // Among the z-order 0 items each later one covers the earlier ones.
    const auto& parts = body->getChildren();
    auto at = [&](const engine::Node* n) { return std::find(parts.begin(), parts.end(), n) - parts.begin(); };
    // Categories from the bottom to the top. The four left out (0, 2, 4 and 5) have z-orders of 2,
    // 5, 2 and 1 and are placed by those; these six all have 0, so the order in which they were
    // added to the body decides, and adding them in another order would change what covers what.
    const std::array<int, 6> coverOrder = {7, 9, 1, 6, 3, 8};
    for (size_t k = 1; k < coverOrder.size(); ++k)
        EXPECT_LT(at(level->getItem(coverOrder[k - 1])), at(level->getItem(coverOrder[k])));
    EXPECT_EQ(level->getShine(3)->getPosition(), Vec2(160, 686));
    for (int c : {2, 3, 4}) EXPECT_FALSE(level->getShine(c)->isVisible());
    EXPECT_FALSE(level->getBlush()->isVisible());
    EXPECT_FALSE(level->getEyeShadow()->isVisible());
    EXPECT_EQ(pictureOf(level->getEyeLashes()), "Phs10_Char_EyeLash_Default.png");
    EXPECT_EQ(pictureOf(level->getLips()), "Phs10_Char_Lips_Default.png");
    EXPECT_EQ(level->getLips()->getPosition(), Vec2(169, 736));
}

// --- input locks --------------------------------------------------------------------------------------

TEST_F(Phase10Test, NothingAnswersDuringTheFirstFourSecondsNotEvenTheSkipButton) {
    // Two states are told apart here: the story may be running while the whole dispatcher is off.
    // The skip button gets two taps, one inside the lock that must do nothing and one after it
    // that must work, so the lock alone explains the difference.
    Level10* level = startLevel10();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    // Late enough for the story to be running and well before the lock ends at 4.0 s. With the 0.3
    // s wait after the tap, a skip that had got through would have time to show while the lock is
    // still on.
    stepTo(3.4);
    EXPECT_TRUE(level->isAllInputLocked());
    tapNode(panel->getSkipButton());
    advance(0.3);
    EXPECT_TRUE(level->isStoryRunning());
    // waitFor gives back the time at which the condition came true, counted on the test's clock
    // and not from this call, and a negative number when it runs out of time. That is why the
    // result is compared with 4.0 although the wait itself is limited to 1 s.
    const double opened = waitFor([level] { return !level->isAllInputLocked(); }, 1.0);
    EXPECT_NEAR(opened, 4.0, testsupport::kSlack);
    tapNode(panel->getSkipButton());  // it skips after its bounce
    EXPECT_GE(waitFor([level] { return !level->isStoryRunning(); }, SettingPanel::kButtonDelay + 0.1), 0.0);
    step(1);
    EXPECT_TRUE(level->isSliderShown());
}

// Each case starts a lock with a different tap, tries two targets shortly before the lock ends,
// then taps again once it has ended. The last tap matters as much as the lost ones: it proves that
// the target does answer when input is on.
TEST_F(Phase10Test, TapsWithinALockWindowAreLostWhateverTheyHit) {
    struct Case {
        const char* what;
        std::function<const engine::Node*(Level10*)> tapped;  ///< what starts the lock
        double seconds;
    };
    // Turning a page or changing category locks for a full second, putting on an item for half a
    // second. The functions take the level as an argument because a new one is started for every
    // case.
    const std::array<Case, 4> cases = {{
        {"category page", [](Level10* l) -> const engine::Node* { return l->getCategoryDown(); }, 1.0},
        {"item page", [](Level10* l) -> const engine::Node* { return l->getItemDown(); }, 1.0},
        {"category", [](Level10* l) -> const engine::Node* { return l->getIcon(1); }, 1.0},
        {"item", [](Level10* l) -> const engine::Node* { return l->getThumb(0, 2); }, 0.5},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended by putting on an item. If that stayed in the globals, the
        // closing tap of the next case could take the item off instead of putting it on, and the
        // check on the current item would mean something else.
        resetGameGlobals();
        Level10* level = level10InPlay();
        ASSERT_NE(level, nullptr);
        tapNode(c.tapped(level));
        ASSERT_TRUE(level->isAllInputLocked());
        // Read after the tap, because the category case has just changed it from 0 to 1. The page
        // is read after the tap as well: in the item page case it is 1, so the thumbnail used is
        // number 1 * 5 = 5.
        const int category = level->getCurrentCategory();
        // Just before the lock ends: a thumbnail tap and the panel's menu button are lost.
        advance(c.seconds - 6.0 / 60);
        Sprite* thumb = level->getThumb(category, level->getItemPage() * 5);
        // The lost tap is tried on a thumbnail at full size only. One at another scale might miss
        // the tap for its own reasons, which would say nothing about the lock.
        if (thumb->getScale() == 1.f) {
            // Compared with the value before and not with -1, since the item case has already put
            // on hair 2 when it gets here.
            const int before = itemOf(level->getCategory(category).choice);
            tapNode(thumb);
            EXPECT_EQ(itemOf(level->getCategory(category).choice), before);
        }
        tapNode(level->getPanel()->getMenuButton());
        // Checks the timing of the test itself: the lock must still be on after both taps,
        // otherwise they would not have been made inside it.
        EXPECT_TRUE(level->isAllInputLocked());
        step(2);
        EXPECT_FALSE(exitPopupOpen(level->getPanel()));
        ASSERT_GE(waitFor([level] { return !level->isAllInputLocked(); }, 0.2), 0.0);
        // Once it ends, the next tap counts.
        step(1);
        tapNode(level->getThumb(category, level->getItemPage() * 5));
        EXPECT_EQ(level->getCurrentItem(), level->getItemPage() * 5);
        EXPECT_TRUE(level->isAllInputLocked());
    }
}

// --- categories ------------------------------------------------------------------------------------------

TEST_F(Phase10Test, CategoryPagesShowFourIconsOnTheSecondAndNeverTheScarf) {
    // level10InPlay gives a level that already takes input, unlike startLevel10, which stops right
    // after set-up. Tests that tap use the first; tests that check set-up or the story use the
    // second.
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    tapAndSettle(level, level->getCategoryUp());  // dimmed: nothing
    EXPECT_EQ(level->getCategoryPage(), 0);
    tapAndSettle(level, level->getCategoryDown());
    // The arrows swap their opacities on the last page: up becomes live and down is dimmed. With
    // two pages one arrow is dimmed at a time, and a tap on the dimmed one leaves the page number
    // as it is.
    EXPECT_EQ(level->getCategoryPage(), 1);
    EXPECT_EQ(level->getCategoryUp()->getOpacity(), 255);
    EXPECT_EQ(level->getCategoryDown()->getOpacity(), 150);
    for (int c = 0; c < 10; ++c) EXPECT_FLOAT_EQ(level->getIcon(c)->getScale(), c >= 5 ? 1.f : 0.f) << c;
    // The scarf's icon is shown but far off-screen: no tap reaches it.
    EXPECT_GT(level->getIcon(8)->convertToWorldSpace(Vec2()).x, 10000.f);
    tapAndSettle(level, level->getCategoryDown());  // dimmed
    EXPECT_EQ(level->getCategoryPage(), 1);
    openCategory(level, 9);
    EXPECT_EQ(level->getCurrentCategory(), 9);
    tapAndSettle(level, level->getCategoryUp());
    EXPECT_EQ(level->getCategoryPage(), 0);
    for (int c = 0; c < 10; ++c) EXPECT_FLOAT_EQ(level->getIcon(c)->getScale(), c < 5 ? 1.f : 0.f) << c;
}

// The hair is turned to its second item page first, so that the return to page 0 is a real change
// and not just the starting value.
TEST_F(Phase10Test, ChoosingACategoryShowsItsIconsSecondPictureWobblesAndOpensItsFirstPage) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    // Go to the second item page of the hair first.
    tapAndSettle(level, level->getItemDown());
    EXPECT_EQ(level->getItemPage(), 1);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(level->getThumb(0, i)->getScale(), i >= 5 ? 1.f : 0.f);

    // The order matters. Category 0 is open at the start and its icon would not answer, so the
    // round begins with 1; it ends with 0 so that the tap after the loop lands on the category
    // that is current.
    for (int c : {1, 3, 0}) {
        SCOPED_TRACE("category " + std::to_string(c));
        const size_t m = mark();
        tapNode(level->getIcon(c));
        EXPECT_TRUE(level->isAllInputLocked());
        // Only the first sound is compared, because a category line may follow the tap sound when
        // the panel is quiet.
        EXPECT_EQ(playedSince(m).front(), "main panel tap.mp3");
        settle(level);
        for (int d = 0; d < 10; ++d) {
            EXPECT_EQ(pictureOf(level->getIcon(d)),
                      "Phs10_MainPanel_Object" + std::to_string(d) + (d == c ? "_2.png" : "_1.png"));
            EXPECT_EQ(wiggles(level->getIcon(d)), d == c);
        }
        EXPECT_EQ(level->getItemPage(), 0);
        EXPECT_EQ(level->getItemUp()->getOpacity(), 150);
        EXPECT_EQ(level->getItemDown()->getOpacity(), 255);
        // All hundred thumbnails are checked, so items of the category just left must be hidden
        // again as well as the new ones shown: for category 3 that leaves exactly items 0 to 4 of
        // category 3 at scale 1.
        for (int d = 0; d < 10; ++d)
            for (int i = 0; i < 10; ++i)
                EXPECT_FLOAT_EQ(level->getThumb(d, i)->getScale(), d == c && i < 5 ? 1.f : 0.f);
    }
    // The current category's icon again: no sound, no lock, no voice.
    const size_t m = mark();
    tapNode(level->getIcon(0));
    EXPECT_FALSE(level->isAllInputLocked());
    EXPECT_TRUE(playedSince(m).empty());
}

// A line is dropped when the panel has been used too recently; it is not kept for later. The lock
// after a category tap is 1 s, shorter than the 3 s a line holds the panel, so a player can open
// the next category while the panel is still held.
TEST_F(Phase10Test, TheCategoryVoicePlaysOnlyWhileThePanelIsQuiet) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    openCategory(level, 1);
    EXPECT_EQ(plays("Pick a nice dress.mp3"), 1u);
    // The handle is kept so that this one playback can be followed: stopTime is negative as long
    // as nobody has stopped it, and becomes a real time once the next line replaces it.
    const unsigned dressLine = level->getCurrentVoice();
    openCategory(level, 2);  // within 3 s: no line, the first goes on
    EXPECT_EQ(plays("Select the nice pair of earrings.mp3"), 0u);
    EXPECT_LT(stopTime(dressLine), 0.0);
    quiet(level);
    openCategory(level, 3);
    EXPECT_EQ(plays("Choose a beautiful neekless.mp3"), 1u);
    EXPECT_GE(stopTime(dressLine), 0.0);  // a new line stops the last one
    // An item tap's praise holds the panel for 2 s.
    quiet(level);
    tapItem(level, 0);
    openCategory(level, 4);
    EXPECT_EQ(plays("Select a beautiful crown.mp3"), 0u);
}

// The slider is shown when there is something to recolour. Categories 0, 1 and 9 have a default
// picture that takes a hue, so they show it even with nothing worn; the others need an item first.
TEST_F(Phase10Test, TheSliderPerCategoryFollowsWhatIsWorn) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    SetColorDress = 3.f;  // a colour the default dress was given before
    struct Case {
        int c;
        bool worn;
        bool shown;
    };
    // Category 0 comes third because it is open at the start and its icon answers only while
    // another category is current. Categories 2, 6 and 7 appear twice, first bare and later worn,
    // so the same category shows both results.
    const std::array<Case, 12> cases = {{{1, false, true}, {9, false, true}, {0, false, true}, {2, false, false},
                                         {3, false, false}, {4, false, false}, {5, false, false}, {6, false, false},
                                         {7, false, false}, {2, true, true}, {6, true, true}, {7, true, true}}};
    for (const Case& k : cases) {
        SCOPED_TRACE("category " + std::to_string(k.c) + (k.worn ? " worn" : ""));
        // The global is written directly, with no tap, so none of the put-on steps run. The stored
        // hue stays as it was, and opening the category must work out slider and colour from the
        // globals alone.
        if (k.worn) itemOf(level->getCategory(k.c).choice) = 3;
        openCategory(level, k.c);
        EXPECT_EQ(level->isSliderShown(), k.shown);
        // With no item tapped, knob, stored hue and sprite agree. For the dress that is 3 in all
        // three; for the worn earrings, which were never coloured, it is 0 and not the 0.2 that a
        // freshly tapped item gives the knob.
        const float hue = *hueOf(level->getCategory(k.c).choice);
        EXPECT_FLOAT_EQ(level->getHueSlider()->getValue(), hue);
        EXPECT_FLOAT_EQ(level->getItem(k.c)->getHue(), hue);
    }
    EXPECT_FLOAT_EQ(level->getItem(1)->getHue(), 3.f);  // the default dress got its colour back
}

// --- items ----------------------------------------------------------------------------------------------

TEST_F(Phase10Test, PutOnSwitchAndTakeOffInEveryCategory) {
    // One life cycle per category: put on item 2, switch to item 3, tap item 3 again to take it
    // off. The level is kept throughout, so each row also starts from whatever the rows before it
    // left behind.
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    struct Case {
        int c;
        const char* offPicture;  ///< what shows once taken off, nullptr for nothing
        bool sliderAfterOff;
    };
    // Category 8 is missing because its icon cannot be reached. The last two columns go together:
    // where a default picture comes back there is still something to colour, so the slider stays;
    // where nothing is left it goes.
    const std::array<Case, 9> cases = {{{0, "Phs10_Char_UseItem1_Default.png", true},
                                        {1, "Phs10_Char_UseItem2_Default.png", true},
                                        {2, nullptr, false},
                                        {3, nullptr, false},
                                        {4, nullptr, false},
                                        {5, nullptr, false},
                                        {6, nullptr, false},
                                        {7, nullptr, false},
                                        {9, "Phs10_Char_UseItem10_default.png", true}}};
    for (const Case& k : cases) {
        SCOPED_TRACE("category " + std::to_string(k.c));
        SpriteWithHue* item = level->getItem(k.c);
        // The copy stays up to date: itemOf and hueOf reach the game's globals through it, so the
        // same constant gives 2, then 3, then -1 as the taps go on.
        const Choice choice = level->getCategory(k.c).choice;
        openCategory(level, k.c);
        // On: the global, the log, the picture, the wobble, the slider at 0.2 with hue 0.
        const size_t bursts0 = bursts(level->getParticleSetup()).size();
        tapNode(level->getThumb(k.c, 2));
        EXPECT_EQ(itemOf(choice), 2);
        EXPECT_TRUE(logs.contains(std::string(itemName(choice)) + "===2"));
        EXPECT_EQ(pictureOf(item), wornPicture(k.c, 2));
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(wiggles(level->getThumb(k.c, 2)));
        EXPECT_TRUE(level->isSliderShown());
        // The knob moves to 0.2 while the stored hue stays 0, so placing the knob on a put-on must
        // not be taken as a colour chosen by the player. Otherwise every new item would come
        // slightly recoloured.
        EXPECT_FLOAT_EQ(level->getHueSlider()->getValue(), 0.2f);
        EXPECT_FLOAT_EQ(*hueOf(choice), 0.f);
        EXPECT_FLOAT_EQ(item->getHue(), 0.f);
        advance(0.1 + testsupport::kSlack);
        auto made = bursts(level->getParticleSetup());
        ASSERT_EQ(made.size(), bursts0 + 1);
        EXPECT_FALSE(made.back().phase);
        EXPECT_EQ(made.back().at, Level10::burstPoint(k.c, 2));
        settle(level);

        // Switch in one step.
        tapAndSettle(level, level->getThumb(k.c, 3));
        EXPECT_EQ(itemOf(choice), 3);
        EXPECT_FALSE(wiggles(level->getThumb(k.c, 2)));
        EXPECT_FLOAT_EQ(level->getThumb(k.c, 2)->getRotation(), 0.f);
        EXPECT_TRUE(wiggles(level->getThumb(k.c, 3)));

        // Off.
        level->getHueSlider()->setValue(4.f);
        tapAndSettle(level, level->getThumb(k.c, 3));
        EXPECT_EQ(itemOf(choice), -1);
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(wiggles(level->getThumb(k.c, i)));
        EXPECT_EQ(item->isVisible(), k.offPicture != nullptr);
        if (k.offPicture) {
            EXPECT_EQ(pictureOf(item), k.offPicture);
        }
        EXPECT_EQ(level->isSliderShown(), k.sliderAfterOff);
        if (k.c == 9) {
            // The default footwear keeps the colour of the pair taken off.
            EXPECT_FLOAT_EQ(*hueOf(choice), 4.f);
            EXPECT_FLOAT_EQ(item->getHue(), 4.f);
        } else if (k.c <= 1) {
            EXPECT_FLOAT_EQ(*hueOf(choice), 0.f);
            EXPECT_FLOAT_EQ(item->getHue(), 0.f);
            EXPECT_FLOAT_EQ(level->getHueSlider()->getValue(), 0.2f);
        }
        // Categories without a shine give a null pointer here and are passed over. Where there is
        // one, it must go together with its item, or it would twinkle over nothing.
        if (Sprite* shine = level->getShine(k.c)) {
            EXPECT_FALSE(shine->isVisible());
        }
    }
}

// Places and burst points can depend on the item as well as on the category. Dress 0 hangs two
// points lower than dress 5, necklace 4 has its own place, and purses 6 and 1 burst at different
// spots although both are drawn at the same place.
TEST_F(Phase10Test, DressNecklacePursePositionsAndBurstPoints) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    struct Case {
        int c, i;
        Vec2 at;     ///< the item's place on the body, once on
        Vec2 burst;  ///< layer space, before the tall-screen offset
    };
    const std::array<Case, 7> cases = {{{1, 0, {183, 314}, {359, 655}},
                                        {1, 5, {183, 316}, {359, 655}},
                                        {3, 0, {158, 687}, {372, 798}},
                                        {3, 4, {157, 690}, {372, 798}},
                                        {6, 6, {9, 427}, {430, 646}},
                                        {6, 1, {9, 427}, {255, 551}},
                                        {9, 7, {190, 79}, {400, 146}}}};
    // burstPoint is asked directly first and then compared with the burst that wearing the item
    // really makes, so both the table and its use are covered.
    for (const Case& k : cases) {
        SCOPED_TRACE("category " + std::to_string(k.c) + " item " + std::to_string(k.i));
        EXPECT_EQ(Level10::burstPoint(k.c, k.i), Vec2(k.burst.x, k.burst.y - kLift));
        chooseItem(level, k.c, k.i);
        EXPECT_EQ(level->getItem(k.c)->getPosition(), k.at);
        EXPECT_EQ(bursts(level->getParticleSetup()).back().at, Vec2(k.burst.x, k.burst.y - kLift));
    }
    // The default dress stays where the worn dress stood; the necklace goes back to 687.
    chooseItem(level, 1, 0);
    chooseItem(level, 1, 0);
    EXPECT_EQ(SetDress, -1);
    EXPECT_EQ(level->getItem(1)->getPosition(), Vec2(183, 314));
    chooseItem(level, 3, 4);  // worn: off
    EXPECT_EQ(SetNeckless, -1);
    EXPECT_EQ(level->getItem(3)->getPosition(), Vec2(158, 687));
    struct Point {
        int c;
        Vec2 at;
    };
    // These points are asked for without wearing anything, which is also the way to reach category
    // 8, whose icon cannot be tapped.
    for (const Point& p : {Point{0, {381, 922}}, Point{2, {391, 844}}, Point{4, {387, 942}}, Point{5, {259, 611}},
                           Point{7, {378, 344}}, Point{8, {374, 798}}})
        EXPECT_EQ(Level10::burstPoint(p.c, 0), Vec2(p.at.x, p.at.y - kLift)) << p.c;
}

// The shine's picture follows the item number, so switching from 7 to 8 changes it as well. The
// twinkle is counted by its tag: if the new one were started without removing the old, the second
// count would be 2.
TEST_F(Phase10Test, ShinesOfEarringsNecklaceAndCrownShowAndTwinkleWithTheirItem) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    for (int c : {2, 3, 4}) {
        SCOPED_TRACE("category " + std::to_string(c));
        chooseItem(level, c, 7);
        Sprite* shine = level->getShine(c);
        EXPECT_TRUE(shine->isVisible());
        EXPECT_EQ(pictureOf(shine), "Phs10_Char_UseItem_Shine" + std::to_string(c + 1) + "_7.png");
        EXPECT_EQ(shine->getNumberOfRunningActionsByTag(kTwinkleTag), 1);
        chooseItem(level, c, 8);
        EXPECT_EQ(shine->getNumberOfRunningActionsByTag(kTwinkleTag), 1);  // replaced, not added
    }
}

TEST_F(Phase10Test, TheSliderRecoloursTheWornItemAndIsIgnoredUnderThePopup) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    chooseItem(level, 6, 2);
    engine::Slider* slider = level->getHueSlider();
    // Putting on the purse left the knob at 0.2 and the hue at 0. A drag from 0.4 to 0.7 of the
    // slider's length must therefore bring the stored hue above 0.2, which the knob's starting
    // place alone could not do.
    drag(alongSlider(slider, 0.4f), alongSlider(slider, 0.7f), 0.2);
    EXPECT_GT(SetColorPurse, 0.2f);
    EXPECT_FLOAT_EQ(level->getItem(6)->getHue(), SetColorPurse);
    EXPECT_TRUE(logs.contains("SetColorPurse=="));
    // A new purse comes in its own colours again.
    tapAndSettle(level, level->getThumb(6, 4));
    EXPECT_FLOAT_EQ(SetColorPurse, 0.f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.2f);

    // The popup has to stop both ways in. The slider is hidden, and a value set on it regardless
    // does not reach the purse's hue, although setValue does change the hue in normal play; the
    // tap on another thumbnail is lost too, so purse 4 stays on.
    openPopup(level->getPanel());
    EXPECT_FALSE(level->isSliderShown());
    slider->setValue(5.f);
    EXPECT_FLOAT_EQ(SetColorPurse, 0.f);
    tapNode(level->getThumb(6, 1));
    step(2);
    EXPECT_EQ(SetPurse, 4);
}

// --- restored look -------------------------------------------------------------------------------------

TEST_F(Phase10Test, TheStoredLookAndLevelFivesMakeUpShowFromTheFirstFrame) {
    // Set before the level starts, because set-up reads the globals to dress the heroine. The
    // crown is given no hue and must come out at 0; the earrings are left unset so that one shine
    // stays hidden while two others show.
    SetHair = 4, SetColorHair = 2.5f;
    SetDress = 0, SetColorDress = 1.5f;
    SetNeckless = 4, SetColorNackless = 3.f;
    SetCrown = 1;
    SetSandal = 2, SetColorSandal = 4.f;
    SetBlush = 3, SetEyeLash = 1, SetEyeShadow = 6, SetLipstick = 8;
    Level10* level = startLevel10();
    ASSERT_NE(level, nullptr);
    struct Case {
        int c, i;
        float hue;
    };
    for (const Case& k : {Case{0, 4, 2.5f}, Case{1, 0, 1.5f}, Case{3, 4, 3.f}, Case{4, 1, 0.f}, Case{9, 2, 4.f}}) {
        SCOPED_TRACE("category " + std::to_string(k.c));
        EXPECT_EQ(pictureOf(level->getItem(k.c)), wornPicture(k.c, k.i));
        EXPECT_TRUE(level->getItem(k.c)->isVisible());
        EXPECT_FLOAT_EQ(level->getItem(k.c)->getHue(), k.hue);
        EXPECT_TRUE(wiggles(level->getThumb(k.c, k.i)));
    }
    // A restored item stands where a tapped one would: dress 0 at y 314 and necklace 4 at (157,
    // 690), not at the places used when nothing is worn.
    EXPECT_EQ(level->getItem(1)->getPosition(), Vec2(183, 314));
    EXPECT_EQ(level->getItem(3)->getPosition(), Vec2(157, 690));
    EXPECT_TRUE(level->getShine(3)->isVisible());
    EXPECT_TRUE(level->getShine(4)->isVisible());
    EXPECT_FALSE(level->getShine(2)->isVisible());
    EXPECT_EQ(pictureOf(level->getBlush()), "Phs10_Char_Blush_3.png");
    EXPECT_TRUE(level->getBlush()->isVisible());
    EXPECT_EQ(pictureOf(level->getEyeLashes()), "Phs10_Char_EyeLash_1.png");
    EXPECT_EQ(pictureOf(level->getEyeShadow()), "Phs10_Char_EyeShadow_6.png");
    EXPECT_TRUE(level->getEyeShadow()->isVisible());
    EXPECT_EQ(pictureOf(level->getLips()), "Phs10_Char_Lips_8.png");
    // No burst, praise or lock of its own; the knob at the hair's hue; nothing counted.
    EXPECT_TRUE(bursts(level->getParticleSetup()).empty());
    EXPECT_FLOAT_EQ(level->getHueSlider()->getValue(), 2.5f);
    // Stored items do not count towards the celebration. The player has to touch each category
    // again in this visit, even one that already shows something.
    for (int c = 0; c < 10; ++c) EXPECT_EQ(level->getUsedFlag(c), kUnused);
    EXPECT_EQ(level->getSparkle(25)->getPosition(), Vec2(312, 769));  // dress 0's pattern
}

// Hair is the category open at set-up, so its stored hue goes to the slider and the sprite at
// once, even with no hair chosen. The default dress has to wait: it gets its stored hue back when
// its category is opened, as the slider test shows.
TEST_F(Phase10Test, AHairHueStoredBeforeTheStoryCharacterExistsColoursTheDefaultHair) {
    SetColorHair = 1.75f;  // a hue given to the default hair in an earlier visit
    Level10* level = startLevel10();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(SetHair, -1);
    EXPECT_FLOAT_EQ(level->getItem(0)->getHue(), 1.75f);
    EXPECT_FLOAT_EQ(SetColorHair, 1.75f);
    // The hue is written with six decimals, and with two equals signs where the item logs have
    // three.
    EXPECT_TRUE(logs.contains("SetColorHair==1.750000"));
    // A default dress colour is not put back at set-up.
    resetGameGlobals();
    SetColorDress = 2.f;
    Level10* again = startLevel10();
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->getItem(1)->getHue(), 0.f);
}

// The two levels share nothing but the globals, so no reset may come between them. Hair is passed
// both ways, lipstick and earrings from level 5 to level 10.
TEST_F(Phase10Test, LevelFiveThenLevelTenInOneRun) {
    // Level 5 as a player plays it.
    writeMakeoverAssets();
    Level5* five = startLevel5();
    ASSERT_NE(five, nullptr);
    skipStoryOnceStarted(five);
    settle(five);
    tapAndSettle(five, five->getThumb(0, 2));  // hair 2
    five->getHueSlider()->setValue(2.f);
    // Two taps bring the category bar from page 0 to page 2, where the lipstick and earring
    // buttons are; the category page is checked before they are tapped.
    for (int t = 0; t < 2; ++t) tapAndSettle(five, five->getBottomNext());
    ASSERT_EQ(five->getCategoryPage(), 2);
    tapAndSettle(five, five->getButton(4));  // lipstick
    tapAndSettle(five, five->getThumb(4, 1));
    tapAndSettle(five, five->getButton(5));  // earrings
    tapAndSettle(five, five->getThumb(5, 3));
    ASSERT_EQ(SetLipstick, 1);
    ASSERT_EQ(SetEarring, 3);

    Level10* ten = startLevel10();
    ASSERT_NE(ten, nullptr);
    // The numbering differs between the levels: earrings are category 5 in level 5 but category 2
    // here, so earring 3 appears as Phs10_Char_UseItem3_3.png. Hair is category 0 in both, and its
    // hue of 2 comes along.
    EXPECT_EQ(pictureOf(ten->getItem(0)), "Phs10_Char_UseItem1_2.png");
    EXPECT_FLOAT_EQ(ten->getItem(0)->getHue(), 2.f);
    EXPECT_EQ(pictureOf(ten->getItem(2)), "Phs10_Char_UseItem3_3.png");
    EXPECT_TRUE(ten->getItem(2)->isVisible());
    EXPECT_EQ(pictureOf(ten->getLips()), "Phs10_Char_Lips_1.png");
    // Level 10's hair goes back to level 5.
    skipStoryOnceStarted(ten);
    settle(ten);
    tapAndSettle(ten, ten->getThumb(0, 4));
    Level5* fiveAgain = startLevel5();
    ASSERT_NE(fiveAgain, nullptr);
    EXPECT_EQ(pictureOf(fiveAgain->getHair()), "MakeupUse_1_4.png");
}

// --- sparkles -----------------------------------------------------------------------------------------

TEST_F(Phase10Test, SparklesAreLaidOutPerDressAndTheRestParked) {
    // The number of points and the two ends of each layout. Dresses 1, 3, 6 and 9 share one pair
    // of ends with 25 points, dresses 0, 4, 5, 7 and 8 another with 26, and dress 2 has 30 of its
    // own. No dress at all, and a number past the last dress such as 12, both give the default
    // twenty.
    struct Case {
        int dress;
        size_t used;
        Vec2 first, last;  ///< sparkle 0 and sparkle used - 1
    };
    const std::array<Case, 12> cases = {{{-1, 20, {329, 712}, {355, 511}},
                                         {0, 26, {329, 712}, {312, 769}},
                                         {1, 25, {329, 743}, {401, 543}},
                                         {2, 30, {257, 617}, {445, 565}},
                                         {3, 25, {329, 743}, {401, 543}},
                                         {4, 26, {329, 712}, {312, 769}},
                                         {5, 26, {329, 712}, {312, 769}},
                                         {6, 25, {329, 743}, {401, 543}},
                                         {7, 26, {329, 712}, {312, 769}},
                                         {8, 26, {329, 712}, {312, 769}},
                                         {9, 25, {329, 743}, {401, 543}},
                                         {12, 20, {329, 712}, {355, 511}}}};
    for (const Case& k : cases) {
        SCOPED_TRACE("SetDress " + std::to_string(k.dress));
        // The reset must come before the dress is set, as it would clear it again.
        resetGameGlobals();
        SetDress = k.dress;
        Level10* level = startLevel10();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(Level10::sparkleLayout(k.dress).size(), k.used);
        EXPECT_EQ(level->getSparkle(0)->getPosition(), k.first);
        EXPECT_EQ(level->getSparkle(static_cast<int>(k.used) - 1)->getPosition(), k.last);
        for (int j = 0; j < Level10::kSparkles; ++j) {
            engine::SkeletonNode* s = level->getSparkle(j);
            EXPECT_FLOAT_EQ(s->getScale(), 0.4f);
            EXPECT_EQ(s->getLocalZOrder(), 2);
            // Sparkles the dress does not need are moved far off the screen; they are not removed.
            // With dress 2 that is number 30 and up, with no dress number 20 and up, so a later
            // dress change only has to move them back.
            if (static_cast<size_t>(j) >= k.used) {
                EXPECT_EQ(s->getPosition(), Vec2(448000, 516)) << j;
            }
        }
        // Dress 8 differs from dress 0 in sparkle 21 only.
        const Vec2 p21 = level->getSparkle(21)->getPosition();
        if (k.dress == 8 || k.dress == 0) {
            EXPECT_EQ(p21, k.dress == 8 ? Vec2(300, 450) : Vec2(280, 450));
        }
    }
}

TEST_F(Phase10Test, PuttingADressOnAndOffMovesTheSparkles) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    // The default places are kept to compare with at the end. The return must also clear what the
    // larger layouts used: dress 2 places sparkles 20 to 29, and all of those have to be parked
    // again when it comes off.
    std::array<Vec2, 20> defaults{};
    for (int j = 0; j < 20; ++j) defaults[j] = level->getSparkle(j)->getPosition();
    EXPECT_EQ(level->getSparkle(20)->getPosition(), Vec2(448000, 516));
    chooseItem(level, 1, 0);  // six more points, the first twenty stay
    for (int j = 0; j < 20; ++j) EXPECT_EQ(level->getSparkle(j)->getPosition(), defaults[j]);
    EXPECT_EQ(level->getSparkle(25)->getPosition(), Vec2(312, 769));
    tapAndSettle(level, level->getThumb(1, 2));
    EXPECT_EQ(level->getSparkle(29)->getPosition(), Vec2(445, 565));
    tapAndSettle(level, level->getThumb(1, 2));  // off: the default dress's twenty again
    EXPECT_EQ(SetDress, -1);
    for (int j = 0; j < 20; ++j) EXPECT_EQ(level->getSparkle(j)->getPosition(), defaults[j]);
    for (int j = 20; j < Level10::kSparkles; ++j) EXPECT_EQ(level->getSparkle(j)->getPosition(), Vec2(448000, 516));
}

// The moments at which each sparkle starts its animation are collected over both watches, so the
// gaps reach across the dress change. If moving a sparkle restarted its timer, the gap around the
// change would differ from the first one.
TEST_F(Phase10Test, EachSparkleTwinklesOncePerItsOwnPeriodAndADressChangeKeepsTheRhythm) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    constexpr int kWatched[] = {0, 7, 19, 40, 54};  // placed ones and parked ones
    std::map<int, std::vector<double>> starts;
    std::map<int, float> lastTime;
    auto watch = [&](double seconds) {
        // One frame at a time, because a start shows only as the track time falling back. A longer
        // step could pass over it, or blur when it happened.
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            step(1);
            for (int k : kWatched) {
                const engine::TrackEntry* e = level->getSparkle(k)->getCurrent(Level10::kSparkleTrack);
                if (!e) continue;
                // A new "Star" starts its track time again from 0.
                const float t = e->getTrackTime();
                // The first look at a sparkle only stores its time: without an earlier value it
                // cannot be known whether the animation has just begun, so that one is not counted
                // as a start.
                if (lastTime.contains(k) && t < lastTime[k]) starts[k].push_back(now());
                lastTime[k] = t;
            }
        }
    };
    openCategory(level, 1);
    watch(5.0);
    tapNode(level->getThumb(1, 2));  // a dress change moves sparkles 0 to 29
    ASSERT_EQ(SetDress, 2);
    watch(6.0);
    std::set<long> periods;
    for (int k : kWatched) {
        SCOPED_TRACE("sparkle " + std::to_string(k));
        const auto& s = starts[k];
        // Four starts give three gaps: the first sets the period and the other two are compared
        // with it.
        ASSERT_GE(s.size(), 4u);
        const double period = s[1] - s[0];
        EXPECT_GE(period, 2.0 - testsupport::kSlack);
        EXPECT_LT(period, 3.0 + testsupport::kSlack);
        for (size_t n = 2; n < s.size(); ++n) EXPECT_NEAR(s[n] - s[n - 1], period, testsupport::kSlack);
        // Rounded to whole frames, 2.5 s becoming 150, so that tiny differences in the measured
        // times do not pass for different periods. More than one value is enough to show that the
        // sparkles do not all share one rhythm.
        periods.insert(std::lround(period * 60));
    }
    EXPECT_GT(periods.size(), 1u);  // out of step with one another
}

TEST_F(Phase10Test, AStarLongerThanThePeriodQueuesOnlyOneMore) {
    // Seven seconds is more than twice the longest period of 3 s, so several new starts fall due
    // while one animation is still playing. The skeleton is written before the level starts so
    // that the level is built with this one.
    assets->writeSkeleton("skeleton", {{"Star", 7.0f}});
    Level10* level = startLevel10();
    ASSERT_NE(level, nullptr);
    size_t longest = 0;
    for (int f = 0; f < 16 * 60; ++f) {
        step(1);
        for (int k : {0, 30, 54}) {
            size_t queued = 0;
            // Walks from the animation that is playing along the ones waiting behind it. If each
            // period added another, the chain would grow past two within the 16 s watched; the
            // exact 2 also proves that one really is kept waiting.
            for (const engine::TrackEntry* e = level->getSparkle(k)->getCurrent(Level10::kSparkleTrack); e; e = e->getNext())
                ++queued;
            longest = std::max(longest, queued);
        }
    }
    EXPECT_EQ(longest, 2u);  // the one playing and one waiting
}

// --- completion ------------------------------------------------------------------------------------------

TEST_F(Phase10Test, CompletionBurstsHalfASecondLaterWithThePulseAndLineAtOnceAndComesAgain) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    // Hair, dress and footwear alone never finish the level.
    for (int c : {0, 1, 9}) chooseItem(level, c, 1);
    EXPECT_EQ(level->getCelebrations(), 0);
    for (int c : {2, 3, 4, 5, 6}) chooseItem(level, c, 1);
    EXPECT_EQ(level->getCelebrations(), 0);
    EXPECT_EQ(level->getUsedFlag(8), kUnused);

    openCategory(level, 7);
    // The praise has a pause of its own, so the panel is left quiet before the last tap. The
    // category is opened beforehand too, which makes t0 the moment of the completing tap.
    quiet(level);
    const size_t m = mark();
    tapNode(level->getThumb(7, 1));
    const double t0 = now();
    EXPECT_EQ(level->getCelebrations(), 1);
    // All ten flags change together, the scarf's included, although it was never used. From here
    // each category has to be used afresh before the level celebrates again.
    for (int c = 0; c < 10; ++c) EXPECT_EQ(level->getUsedFlag(c), kCelebrated) << c;
    EXPECT_TRUE(donePulses(panel));
    EXPECT_EQ(audio->playCallFor(level->getCurrentVoice())->file, kThankYou);
    EXPECT_EQ(praiseSince(m), 1u);  // praise and thank-you together
    auto layers = celebrationLayers(level);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->getLocalZOrder(), 1000);
    // Looked at just before and just after half a second, so a burst that comes early fails the
    // first check and a late one the second. The layer itself is there from the start.
    stepTo(t0 + 0.5 - testsupport::kSlack);
    EXPECT_EQ(phaseBursts(layers[0]), 0u);
    stepTo(t0 + 0.5 + testsupport::kSlack);
    EXPECT_EQ(phaseBursts(layers[0]), 1u);
    settle(level);

    // Again once all nine are used again, the last one by taking an item off.
    for (int c : {0, 1, 2, 3, 4, 5, 6, 9}) chooseItem(level, c, 5);
    EXPECT_EQ(level->getCelebrations(), 1);
    chooseItem(level, 7, 1);
    EXPECT_EQ(SetStocking, -1);
    EXPECT_EQ(level->getCelebrations(), 2);
    EXPECT_EQ(plays(kThankYou), 2u);
}

// The second tap comes after the item lock of 0.5 s, inside the 2 s pause, so it puts on the hair
// but is not praised. Waiting for quiet first gives both halves of the test a fresh start.
TEST_F(Phase10Test, PraiseAtMostEveryTwoSeconds) {
    Level10* level = level10InPlay();
    ASSERT_NE(level, nullptr);
    quiet(level);
    const size_t m = mark();
    tapAndSettle(level, level->getThumb(0, 0));
    tapAndSettle(level, level->getThumb(0, 1));  // 0.5 s later: none
    EXPECT_EQ(praiseSince(m), 1u);
    quiet(level);
    tapAndSettle(level, level->getThumb(0, 1));  // taking it off still praises
    EXPECT_EQ(praiseSince(m), 2u);
}

// --- bad assets and play-throughs ---------------------------------------------------------------------------

TEST_F(Phase10Test, PlaysToItsCelebrationWithEveryAssetMissing) {
    assets = std::make_unique<testsupport::FixtureAssets>();  // a fresh, empty folder
    Level10* level = startLevel10();
    ASSERT_NE(level, nullptr);
    // No skip is tapped here; the story has to come to its end by itself, even without its
    // pictures and sounds.
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning() && !level->isInputLocked(); }, 6.0), 0.0);
    step(2);
    // Stand-in pictures are 100 x 100: the panels are smaller than the slots, so the player
    // reaches what lies on them; the arrows sit on the panels' edges.
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        // Category 0 is already open, and its icon would not answer. The category page is the
        // category divided by five in whole numbers: 4 / 5 is page 0 and 5 / 5 is page 1.
        if (level->getCurrentCategory() != c) {
            const int page = c / 5;
            while (level->getCategoryPage() != page) {
                // The page as the arrows would set it.
                tapAndSettle(level, page > level->getCategoryPage() ? level->getCategoryDown() : level->getCategoryUp());
            }
            tapAndSettle(level, level->getIcon(c));
        }
        tapAndSettle(level, level->getThumb(c, 0));
    }
    EXPECT_EQ(level->getCelebrations(), 1);
    EXPECT_TRUE(donePulses(level->getPanel()));
    // One second more, which takes the level past the celebration burst due half a second after
    // the last item, so that this too runs without its assets.
    step(60);
}

// The full way in: from the level selection, through a skipped story and nine chosen items, to the
// popup behind the done button. The other tests start the level directly.
TEST_F(Phase10Test, PlayedFromItsTileToTheDonePulse) {
    for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
    WhichLevel = 10;
    Level10* level = openFromLevelSelection<Level10>(10);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(WhichLevel, 10);

    SettingPanel* panel = level->getPanel();
    // Waits for the short time in which both hold: input is back on, and the story has not ended
    // yet. Earlier the skip tap would be lost, later there would be nothing to skip.
    ASSERT_GE(waitFor([level] { return !level->isAllInputLocked() && level->isStoryRunning(); }, 6.0), 0.0);
    tapNode(panel->getSkipButton());
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning() && !level->isInputLocked(); }, 3.0), 0.0);
    step(1);
    EXPECT_TRUE(level->isSliderShown());
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -772));

    // The item number follows the category, so the choices spread over both item pages: 0 to 4 lie
    // on the first and 5, 6, 7 and 9 on the second.
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 9}) chooseItem(level, c, c);
    EXPECT_TRUE(donePulses(panel));
    EXPECT_EQ(plays(kThankYou), 1u);
    openPopupWithDone(panel);
    EXPECT_FALSE(level->isSliderShown());
}

}  // namespace
