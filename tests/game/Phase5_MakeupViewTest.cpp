// Level 5, the make-up chair: layout, the opening and story guards, category and item pages,
// putting items on and taking them off in every category, the hue slider, the earrings' drawing
// order, praise windows, completion, the eyes, the choices kept across scenes, and the exit
// popup's "no" in the middle of an input lock.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>

#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/base/UserDefault.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/SpriteWithHue.h"
#include "menus/ExitPopUp.h"
#include "tests/game/MakeoverFixture.h"

using namespace makeovertest;
using namespace makeover;
using engine::Sprite;
using engine::Vec2;

namespace {

// The exact file name of the line played at a celebration; the tests both compare the current
// voice with it and count its plays.
constexpr const char* kThankYou = "She looks gorgeous, Thank you so much for your help.mp3";

class Phase5Test : public MakeoverTest {
protected:
    /// Waits out the praise window and the category voice's hold.
    void quiet(Level5* level) {
        // Both holds run as actions on the bottom panel, so the panel is quiet once no action is
        // left there.
        ASSERT_GE(waitFor([level] { return level->getBottomPanel()->getNumberOfRunningActions() == 0; }, 4.0), 0.0);
    }
};

TEST_F(Phase5Test, LayoutAtSetUp) {
    Level5* level = startLevel5();
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    EXPECT_EQ(level->getBackground()->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.3f);
    EXPECT_EQ(level->getLight()->getPosition(), Vec2(343, 803));
    EXPECT_EQ(level->getBody()->getPosition(), Vec2(432, 268));
    EXPECT_EQ(level->getBody()->getLocalZOrder(), 2);
    EXPECT_EQ(level->getBottomPanel()->getPosition(), Vec2(384, -13));
    EXPECT_EQ(level->getSideStrip()->getPosition(), Vec2(76, 577));
    EXPECT_FLOAT_EQ(level->getSideStrip()->getRotation(), 90.f);
    EXPECT_EQ(level->getPanel()->getLocalZOrder(), 1000);
    EXPECT_EQ(level->getParticleSetup()->getLocalZOrder(), 100);

    engine::Slider* slider = level->getHueSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPosition(), Vec2(737, 588));
    EXPECT_EQ(slider->getLocalZOrder(), 90);
    EXPECT_EQ(slider->getAnchorPoint(), Vec2(0.5f, 1.f));
    EXPECT_FLOAT_EQ(slider->getRotation(), 90.f);
    // A width scale of 0 is how the slider is hidden. It is built with the level and stays like
    // this until the story ends or is skipped.
    EXPECT_FLOAT_EQ(slider->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(slider->getMinimumValue(), 0.f);
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 6.8f);
    // Two ranges are in play: drags keep to the allowed one, while values set from code may use
    // the full 0 to 6.8.
    EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), 0.2f);
    EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), 6.5f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.2f);

    // The heroine's defaults.
    EXPECT_EQ(pictureOf(level->getHair()), "MakeupUse_1_Default.png");
    EXPECT_EQ(level->getHair()->getPosition(), Vec2(326, 582));
    EXPECT_EQ(pictureOf(level->getLips()), "MakeupUse_5_Default.png");
    EXPECT_EQ(pictureOf(level->getEyeLashes()), "Makeup_CharEyeLiner.png");
    EXPECT_EQ(level->getEyeballs()->getPosition(), Vec2(334, 631));
    EXPECT_EQ(level->getEyeballs()->getLocalZOrder(), -1);
    EXPECT_EQ(level->getEarrings()->getLocalZOrder(), 5);
    EXPECT_EQ(level->getNecklaceShine()->getLocalZOrder(), 0);
    // The casts give the braced list a single element type. With different pointer types in it,
    // the loop's list could not be deduced.
    for (Sprite* hidden : {static_cast<Sprite*>(level->getEarrings()), level->getEarringShine(), level->getBlush(),
                           level->getEyeShadow(), static_cast<Sprite*>(level->getNecklace()), level->getNecklaceShine(),
                           static_cast<Sprite*>(level->getCrown()), level->getCrownShine(),
                           static_cast<Sprite*>(level->getScarf())})
        EXPECT_FALSE(hidden->isVisible()) << pictureOf(hidden);

    // Bottom panel: arrows, buttons of page 0, dots.
    EXPECT_EQ(level->getBottomPrev()->getPosition(), Vec2(30, kPanelH / 2 + 85));
    // Opacity 150 marks an arrow that has no page to go to, 255 one that works.
    EXPECT_EQ(level->getBottomPrev()->getOpacity(), 150);
    EXPECT_EQ(level->getBottomNext()->getPosition(), Vec2(kPanelW - 30, kPanelH / 2 + 85));
    EXPECT_EQ(level->getBottomNext()->getOpacity(), 255);
    for (int c = 0; c < Level5::kCategories; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        Sprite* b = level->getButton(c);
        EXPECT_EQ(pictureOf(b), "Makeup_MainPanel_" + std::to_string(c) + ".png");
        // The buttons of all pages share two places, even categories on the left and odd ones on
        // the right. The scale of 1 or 0 decides which pair is seen.
        EXPECT_EQ(b->getPosition(), Vec2(c % 2 == 0 ? kPanelW / 2 - 150 : kPanelW / 2 + 150, 160));
        EXPECT_FLOAT_EQ(b->getScale(), c < 2 ? 1.f : 0.f);
        EXPECT_EQ(wiggles(b), c == 0);
        EXPECT_EQ(pictureOf(level->getButtonShine(c)), "Shine_Makeup_MainPanel_" + std::to_string(c) + ".png");
        for (int i = 0; i < Level5::kItems; ++i) {
            Sprite* t = level->getThumb(c, i);
            // The first number in the name is the category counted from 1, the second the item
            // counted from 0: category 0, item 3 is MakeupThumb_1_3.png.
            EXPECT_EQ(pictureOf(t), "MakeupThumb_" + std::to_string(c + 1) + "_" + std::to_string(i) + ".png");
            EXPECT_FLOAT_EQ(t->getRotation(), -90.f);
            EXPECT_FLOAT_EQ(t->getScale(), c == 0 && i < 4 ? 1.f : 0.f);
        }
    }
    EXPECT_EQ(pictureOf(level->getDot(0)), "Common_round2.png");
    EXPECT_EQ(level->getDot(3)->getPosition(), Vec2(kPanelW / 2 + 70, 140));
    EXPECT_EQ(level->getCurrentCategory(), 0);
    // -1 stands for no item, as it does in the kept choices.
    EXPECT_EQ(level->getCurrentItem(), -1);
    // Bursts stand on the heroine, less the tall-screen offset.
    EXPECT_EQ(Level5::burstPoint(0), Vec2(374, 740 - 132));
    EXPECT_EQ(Level5::burstPoint(8), Vec2(372, 406 - 132));
}

TEST_F(Phase5Test, NoTouchIsTakenDuringTheFirstTwoSecondsOrTheStory) {
    Level5* level = startLevel5();
    ASSERT_NE(level, nullptr);
    // The eyes serve as the probe: a touch the level takes makes them follow the finger, so their
    // place tells whether it was taken without any button being involved.
    const Vec2 button(400, 600);  // on the heroine, away from every control
    struct Case {
        double at;
        bool taken;
    };
    // The story runs from 1 s to 5 s (Idle 1 s, Lipsing 0.5 s twice).
    for (Case c : {Case{0.5, false}, Case{1.8, false}, Case{3.0, false}, Case{5.5, true}}) {
        SCOPED_TRACE("at " + std::to_string(c.at));
        stepTo(c.at);
        press(1, button.x, button.y);
        move(1, button.x + 200, button.y + 200);
        EXPECT_EQ(level->getEyeballs()->getPosition() != level->getEyeRest(), c.taken);
        // Letting go also brings the eyes back to rest, so each case starts from the same place.
        release(1, button.x + 200, button.y + 200);
    }
    EXPECT_TRUE(level->isSliderShown());  // the story's end showed it
}

TEST_F(Phase5Test, SkipShowsTheSliderWithTheHairCurrent) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    EXPECT_TRUE(level->isSliderShown());
    EXPECT_FLOAT_EQ(level->getHueSlider()->getValue(), 0.2f);
    EXPECT_EQ(level->getCurrentCategory(), 0);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(level->getThumb(0, i)->getScale(), i < 4 ? 1.f : 0.f);
    // Moving it recolours the default hair.
    drag(alongSlider(level->getHueSlider(), 0.5f), alongSlider(level->getHueSlider(), 0.6f), 0.2);
    // No hair item has been chosen, yet the hue is stored: the default hair is recoloured through
    // the same SetColorHair as a chosen one.
    EXPECT_GT(SetColorHair, 0.2f);
    EXPECT_FLOAT_EQ(level->getHair()->getHue(), SetColorHair);
    EXPECT_EQ(pictureOf(level->getHair()), "MakeupUse_1_Default.png");
}

TEST_F(Phase5Test, CategoryPagesStopAtPageThreeAndNeverShowTheScarf) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    struct Page {
        int page;
        uint8_t prev, next;
    };
    for (Page p : {Page{1, 255, 255}, Page{2, 255, 255}, Page{3, 255, 150}}) {
        SCOPED_TRACE("page " + std::to_string(p.page));
        tapAndSettle(level, level->getBottomNext());
        ASSERT_EQ(level->getCategoryPage(), p.page);
        EXPECT_EQ(level->getBottomPrev()->getOpacity(), p.prev);
        EXPECT_EQ(level->getBottomNext()->getOpacity(), p.next);
        // Page p holds categories 2p and 2p + 1, so pages 0 to 3 cover 0 to 7. The scarf, category
        // 8, would need page 4, which the arrows don't reach.
        for (int c = 0; c < Level5::kCategories; ++c)
            EXPECT_FLOAT_EQ(level->getButton(c)->getScale(), c / 2 == p.page && c < 8 ? 1.f : 0.f) << c;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(pictureOf(level->getDot(k)), k == p.page ? "Common_round2.png" : "Common_round.png");
    }
    tapAndSettle(level, level->getBottomNext());  // disabled: nothing
    EXPECT_EQ(level->getCategoryPage(), 3);
    EXPECT_FLOAT_EQ(level->getButton(8)->getScale(), 0.f);
    for (int page : {2, 1, 0}) {
        tapAndSettle(level, level->getBottomPrev());
        EXPECT_EQ(level->getCategoryPage(), page);
    }
    EXPECT_EQ(level->getBottomPrev()->getOpacity(), 150);
    // The mirror of the check at page 3: at page 0 the dimmed arrow must not lead to a page below
    // 0.
    tapAndSettle(level, level->getBottomPrev());
    EXPECT_EQ(level->getCategoryPage(), 0);
}

TEST_F(Phase5Test, ItemPagesPerCategoryWithTheirShifts) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        // The hair is current from the start, and a tap on the current category's button does
        // nothing, so it isn't opened here.
        if (c != 0) openCategory(level, c);
        // Taken off each column: in category 2 the first thumb stands at 160 - 55 = 105, in
        // category 3 at 160 - 20 = 140.
        const float shift = c == 2 ? 55.f : c == 3 ? 20.f : 0.f;
        const float y = (c == 1 || c == 2 || c == 3 || c == 6 || c == 7) ? 70.f : 50.f;
        if (c != 0) {
            for (int i = 0; i < 10; ++i) {
                // All ten thumbs share four places by i % 4. Item 9 stands in column 1, as do
                // items 1 and 5, and the scale shows which of them is on the open page.
                EXPECT_EQ(level->getThumb(c, i)->getPosition(),
                          Vec2(std::array<float, 4>{160, 310, 460, 610}[i % 4] - shift, y));
                // The category before was left on its last page, so this also shows that opening a
                // category goes back to its first page.
                EXPECT_FLOAT_EQ(level->getThumb(c, i)->getScale(), i < 4 ? 1.f : 0.f);
                EXPECT_FLOAT_EQ(level->getThumb(0, i)->getScale(), 0.f);
            }
            EXPECT_EQ(level->getSideStrip()->getPosition(), Vec2(76, 577));
        }
        struct Page {
            int page, first, last;
            uint8_t prev, next;
        };
        // Ten items in fours give the pages 0 to 3, 4 to 7 and 8 to 9. The last one holds two
        // thumbs and dims the next arrow.
        for (Page p : {Page{1, 4, 7, 255, 255}, Page{2, 8, 9, 255, 150}}) {
            tapAndSettle(level, level->getSideNext());
            ASSERT_EQ(level->getItemPage(), p.page);
            for (int i = 0; i < 10; ++i)
                EXPECT_FLOAT_EQ(level->getThumb(c, i)->getScale(), i >= p.first && i <= p.last ? 1.f : 0.f) << i;
            EXPECT_EQ(level->getSidePrev()->getOpacity(), p.prev);
            EXPECT_EQ(level->getSideNext()->getOpacity(), p.next);
        }
        tapAndSettle(level, level->getSideNext());
        EXPECT_EQ(level->getItemPage(), 2);
    }
}

TEST_F(Phase5Test, OpeningACategoryMovesTheStripStopsTheVoiceAndWigglesItsButton) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    // Tapped without settling, because the strip has to be watched in the middle of its move.
    tapNode(level->getButton(1));
    const unsigned blushVoice = level->getCurrentVoice();
    EXPECT_EQ(audio->playCallFor(blushVoice)->file, "Let's begin with blusher.mp3");
    EXPECT_EQ(plays("main panel tap.mp3"), 1u);
    EXPECT_TRUE(wiggles(level->getButton(1)));
    EXPECT_FALSE(wiggles(level->getButton(0)));
    EXPECT_FLOAT_EQ(level->getButton(0)->getRotation(), 0.f);
    EXPECT_FALSE(level->isSliderShown());
    advance(0.2 + 1.0 / 60);  // an action takes no time on its first frame
    // Halfway through, the strip has gone 150 to the left, to -74. A quarter of a second later it
    // is back in its place.
    EXPECT_NEAR(level->getSideStrip()->getPositionX(), 76 - 150, 1);
    advance(0.25);
    EXPECT_EQ(level->getSideStrip()->getPosition(), Vec2(76, 577));
    settle(level);

    // The current category's button again: nothing, not even a sound.
    const size_t m = mark();
    tapNode(level->getButton(1));
    // An ignored tap must not lock input either, or the next tap would be lost for no visible
    // reason.
    EXPECT_FALSE(level->isInputLocked());
    EXPECT_TRUE(playedSince(m).empty());

    // Another one while the first line still plays: it is stopped, the new one starts.
    tapAndSettle(level, level->getButton(0));
    EXPECT_EQ(audio->playCallFor(level->getCurrentVoice())->file, "Choose a beautiful hairstyle.mp3");
    bool stopped = false;
    // Compared by id and not by file, which proves that the very playback started above was
    // stopped.
    for (const auto& c : audio->callsOf(engine::AudioCall::Kind::StopEffect)) stopped |= c.id == blushVoice;
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(level->isSliderShown());  // the hair always shows it
}

// Putting on, switching and taking off, over every category the player reaches.
struct Look {
    int c;
    // A function rather than a sprite, because the table is built before the level exists.
    std::function<Sprite*(Phase5_MakeupView*)> sprite;
    std::string worn2;      // the picture with item 2 worn
    std::string defaultPic;  // after taking it off ("" = hidden)
};

TEST_F(Phase5Test, PutOnSwitchAndTakeOffInEveryCategory) {
    const std::vector<Look> looks = {
        {0, [](Level5* l) { return l->getHair(); }, "MakeupUse_1_2.png", "MakeupUse_1_Default.png"},
        {1, [](Level5* l) { return l->getBlush(); }, "MakeupUse_2_2.png", ""},
        {2, [](Level5* l) { return l->getEyeLashes(); }, "MakeupUse_3_2.png", "Makeup_CharEyeLiner.png"},
        {3, [](Level5* l) { return l->getEyeShadow(); }, "MakeupUse_4_2.png", ""},
        {4, [](Level5* l) { return l->getLips(); }, "MakeupUse_5_2.png", "MakeupUse_5_Default.png"},
        {5, [](Level5* l) { return l->getEarrings(); }, "MakeupUse_6_2.png", ""},
        {6, [](Level5* l) { return l->getNecklace(); }, "MakeupUse_7_2.png", ""},
        {7, [](Level5* l) { return l->getCrown(); }, "MakeupUse_8_2.png", ""},
    };
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    testsupport::LogCapture log;
    for (const Look& look : looks) {
        SCOPED_TRACE("category " + std::to_string(look.c));
        // The level's own table links a category to the kept choice it writes, which itemOf and
        // itemName then read.
        const Choice choice = Level5::kCategoryTable[static_cast<size_t>(look.c)].choice;
        // Bursts pile up over the whole test, so each category is compared with the count just
        // before it.
        const size_t burstsBefore = bursts(level->getParticleSetup()).size();
        chooseItem(level, look.c, 2);
        EXPECT_EQ(itemOf(choice), 2);
        EXPECT_TRUE(log.hasLine(std::string(itemName(choice)) + "===2"));
        Sprite* s = look.sprite(level);
        EXPECT_EQ(pictureOf(s), look.worn2);
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(wiggles(level->getThumb(look.c, 2)));
        auto b = bursts(level->getParticleSetup());
        ASSERT_EQ(b.size(), burstsBefore + 1);
        EXPECT_FALSE(b.back().phase);
        EXPECT_EQ(b.back().at, Level5::burstPoint(look.c));
        // A used flag survives taking the item off. When the crown goes on, categories 0 to 6 are
        // already used, so it completes the set and the celebration turns its flag from kUsed to
        // kCelebrated at once.
        EXPECT_EQ(level->getUsedFlag(look.c), look.c == 7 ? kCelebrated : kUsed);

        // Another item of the same category replaces it.
        tapItem(level, 5);
        EXPECT_EQ(itemOf(choice), 5);
        // Item 5 is on the second page of thumbs, so the wiggle must stop on a thumb that belongs
        // to the page before.
        EXPECT_FALSE(wiggles(level->getThumb(look.c, 2)));
        EXPECT_FLOAT_EQ(level->getThumb(look.c, 2)->getRotation(), -90.f);
        EXPECT_TRUE(wiggles(level->getThumb(look.c, 5)));
        // Drops the last five characters, "2.png", and adds the new ending: MakeupUse_1_2.png
        // becomes MakeupUse_1_5.png.
        EXPECT_EQ(pictureOf(s), look.worn2.substr(0, look.worn2.size() - 5) + "5.png");

        // The worn one tapped again comes off.
        tapItem(level, 5);
        EXPECT_EQ(itemOf(choice), -1);
        EXPECT_FALSE(wiggles(level->getThumb(look.c, 5)));
        if (look.defaultPic.empty()) {
            EXPECT_FALSE(s->isVisible());
        } else {
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(pictureOf(s), look.defaultPic);
        }
        // An accessory that is off leaves nothing to recolour, so its slider goes. The hair keeps
        // the slider, as the default hair can still be recoloured.
        if (look.c >= 5) {
            EXPECT_FALSE(level->isSliderShown());
        }
        if (look.c == 0) {
            EXPECT_TRUE(level->isSliderShown());
        }
        // The hidden eye shadow is also put back to its first picture, number 0, and doesn't keep
        // the one last worn.
        if (look.c == 3) {
            EXPECT_EQ(pictureOf(s), "MakeupUse_4_0.png");
        }
    }
    // The scarf's choice and hue must come through the whole round untouched, since no page offers
    // the scarf.
    EXPECT_EQ(SetScarf, -1);
    EXPECT_FLOAT_EQ(SetColorScarf, 0.f);
}

TEST_F(Phase5Test, AccessoryShinesShowAndTwinkleWithTheirItem) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    struct Row {
        int c;
        std::function<Sprite*(Level5*)> shine;
        std::string picture;
    };
    // The pictures count categories from 1, so category 5 uses the shines that begin with
    // Shine_MakeupUse_6.
    for (const Row& r : {Row{5, [](Level5* l) { return l->getEarringShine(); }, "Shine_MakeupUse_6_1.png"},
                         Row{6, [](Level5* l) { return l->getNecklaceShine(); }, "Shine_MakeupUse_7_1.png"},
                         Row{7, [](Level5* l) { return l->getCrownShine(); }, "Shine_MakeupUse_8_1.png"}}) {
        chooseItem(level, r.c, 1);
        Sprite* shine = r.shine(level);
        EXPECT_TRUE(shine->isVisible());
        EXPECT_EQ(pictureOf(shine), r.picture);
        // Exactly one: the shine must not gather several twinkle actions that would work on it
        // together.
        EXPECT_EQ(shine->getNumberOfRunningActionsByTag(kTwinkleTag), 1u);
        tapItem(level, 1);
        EXPECT_FALSE(shine->isVisible());
    }
}

TEST_F(Phase5Test, HueRulesForTheHairAndTheAccessories) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    engine::Slider* slider = level->getHueSlider();

    // A recoloured hair, then another hair: its own colours, slider at 0.2.
    chooseItem(level, 0, 1);
    slider->setValue(3.0f);
    EXPECT_FLOAT_EQ(SetColorHair, 3.0f);
    EXPECT_FLOAT_EQ(level->getHair()->getHue(), 3.0f);
    tapItem(level, 2);
    // A stored 0 means the picture's own colours. The slider nevertheless stands at 0.2, the low
    // end of its drag range, so the stored hue and the slider's value differ until the slider is
    // moved.
    EXPECT_FLOAT_EQ(SetColorHair, 0.f);
    EXPECT_FLOAT_EQ(level->getHair()->getHue(), 0.f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.2f);

    // A recoloured hair taken off: the default hair in its own colours, the slider still shown.
    slider->setValue(2.0f);
    tapItem(level, 2);
    EXPECT_EQ(pictureOf(level->getHair()), "MakeupUse_1_Default.png");
    EXPECT_FLOAT_EQ(SetColorHair, 0.f);
    EXPECT_FLOAT_EQ(level->getHair()->getHue(), 0.f);
    EXPECT_TRUE(level->isSliderShown());

    // Earrings recoloured, taken off, the category opened again: no slider; new earrings reset.
    chooseItem(level, 5, 0);
    EXPECT_TRUE(level->isSliderShown());
    slider->setValue(4.0f);
    EXPECT_FLOAT_EQ(SetColorEarring, 4.0f);
    tapItem(level, 0);
    EXPECT_FALSE(level->isSliderShown());
    EXPECT_FLOAT_EQ(SetColorEarring, 4.0f);  // kept, shown nowhere
    // A detour through another category, because a tap on the one already open would be ignored
    // and prove nothing.
    openCategory(level, 4);
    openCategory(level, 5);
    // A hue of 4 is still stored, but no earrings are worn: what is worn decides whether the
    // slider shows, not the stored hue.
    EXPECT_FALSE(level->isSliderShown());
    tapItem(level, 3);
    EXPECT_FLOAT_EQ(SetColorEarring, 0.f);
    EXPECT_FLOAT_EQ(level->getEarrings()->getHue(), 0.f);

    // A worn necklace with a hue: the category opened again brings the slider at its hue.
    chooseItem(level, 6, 4);
    slider->setValue(5.0f);
    openCategory(level, 4);
    EXPECT_FALSE(level->isSliderShown());  // never for the face make-up
    openCategory(level, 6);
    EXPECT_TRUE(level->isSliderShown());
    // Opening a category sets the slider to the stored hue of the worn item, whereas putting on a
    // new item sets it to 0.2.
    EXPECT_FLOAT_EQ(slider->getValue(), 5.0f);
    EXPECT_FLOAT_EQ(level->getNecklace()->getHue(), 5.0f);

    // A hair category without a hue sets the slider to 0, below its drag range, and it stays.
    openCategory(level, 0);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);
    EXPECT_FLOAT_EQ(SetColorHair, 0.f);
}

TEST_F(Phase5Test, SliderValuesFromCodeAndFromDrags) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    engine::Slider* slider = level->getHueSlider();
    testsupport::LogCapture log;
    struct Case {
        float set, stored;
    };
    // Set from code: reported at once, also when unchanged, and clamped only to 0..6.8.
    for (Case c : {Case{0.f, 0.f}, Case{0.f, 0.f}, Case{0.1f, 0.1f}, Case{6.7f, 6.7f}, Case{9.f, 6.8f}, Case{-1.f, 0.f}}) {
        // A mark outside 0 to 6.8. If setting an unchanged value were not reported, as in the
        // second case, 123 would be left standing.
        SetColorHair = 123.f;
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(SetColorHair, c.stored) << c.set;
    }
    // One line for each of the six cases, so the repeated 0 was reported as well.
    EXPECT_EQ(log.count("SetColorHair=="), 6u);
    // Drags keep to 0.2..6.5.
    drag(alongSlider(slider, 0.5f), alongSlider(slider, 1.2f), 0.3);
    EXPECT_FLOAT_EQ(SetColorHair, 6.5f);
    drag(alongSlider(slider, 0.5f), alongSlider(slider, -0.3f), 0.3);
    EXPECT_FLOAT_EQ(SetColorHair, 0.2f);
    EXPECT_FLOAT_EQ(level->getHair()->getHue(), 0.2f);
}

TEST_F(Phase5Test, SliderIgnoredWhileTheCharacterMovesAndHiddenWhenThePopupOpens) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    engine::Slider* slider = level->getHueSlider();
    // Any running action on the character counts as moving, so a plain delay of 0.5 s stands in
    // for a walk.
    level->getStoryCharacter()->runAction(engine::DelayTime::create(0.5f));
    slider->setValue(3.f);
    EXPECT_FLOAT_EQ(SetColorHair, 0.f);
    advance(0.6);
    // The same value as before now gets through. The slider may already stand at 3, so this relies
    // on unchanged values being reported too.
    slider->setValue(3.f);
    EXPECT_FLOAT_EQ(SetColorHair, 3.f);

    openPopup(level->getPanel());
    EXPECT_FALSE(level->isSliderShown());
    // Hidden isn't enough: a value set from code while the popup is open must not reach the hair
    // either.
    slider->setValue(1.f);
    EXPECT_FLOAT_EQ(SetColorHair, 3.f);
    EXPECT_FLOAT_EQ(level->getHair()->getHue(), 3.f);
    // Touches are not taken either.
    tapNode(level->getButton(1));
    EXPECT_EQ(level->getCurrentCategory(), 0);
}

TEST_F(Phase5Test, EarringDrawingOrderFollowsTheHair) {
    // Hair worn when the earrings go on -> their z-order.
    const std::vector<std::pair<int, int>> table = {{-1, 5}, {0, 3}, {1, 5}, {2, 5}, {3, 3}, {4, 3},
                                                    {5, 3},  {6, 3}, {7, 3}, {8, 5}, {9, 3}};
    // The rule by itself, without a level. Hair -1 is the default hair.
    for (auto [hair, z] : table) EXPECT_EQ(Level5::earringZForHair(hair), z) << hair;

    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    chooseItem(level, 0, 3);
    chooseItem(level, 5, 0);
    // The hair's rule is applied at the moment the earrings go on: hair 3 gives 3.
    EXPECT_EQ(level->getEarrings()->getLocalZOrder(), 3);
    chooseItem(level, 0, 1);  // a hair change puts them over the hair
    EXPECT_EQ(level->getEarrings()->getLocalZOrder(), 5);
    chooseItem(level, 0, 0);
    // Hair 0 would give 3 by the table, but a change of hair lifts worn earrings to 5 whatever the
    // new hair is. They come under it again when the next pair is put on, as the last step shows.
    EXPECT_EQ(level->getEarrings()->getLocalZOrder(), 5);
    chooseItem(level, 5, 1);
    EXPECT_EQ(level->getEarrings()->getLocalZOrder(), 3);
}

TEST_F(Phase5Test, PraiseAtMostEveryTwoSecondsAndNoneRightAfterACategoryVoice) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    // The mark stays the same for three taps, so the expected counts add up: 1, still 1, then 2.
    size_t m = mark();
    tapAndSettle(level, level->getThumb(0, 0));
    EXPECT_EQ(praiseSince(m), 1u);
    tapAndSettle(level, level->getThumb(0, 1));  // 0.5 s later
    EXPECT_EQ(praiseSince(m), 1u);
    // Two settled taps of about 0.5 s each and this 1.2 s make 2.2 s since the first praise, just
    // past the window of 2 s.
    advance(1.2);
    tapAndSettle(level, level->getThumb(0, 2));  // past 2 s
    EXPECT_EQ(praiseSince(m), 2u);

    quiet(level);
    tapAndSettle(level, level->getButton(1));
    // The same 2.2 s that would be enough after a praise is not enough after a category voice,
    // which holds praise back for longer; quiet then waits out the rest.
    advance(1.2);  // 2.2 s after the category voice
    m = mark();
    tapAndSettle(level, level->getThumb(1, 0));
    EXPECT_EQ(praiseSince(m), 0u);
    quiet(level);
    tapAndSettle(level, level->getThumb(1, 0));  // taking it off still praises
    EXPECT_EQ(praiseSince(m), 1u);
}

TEST_F(Phase5Test, CompletionOnceAllEightCountedCategoriesAreUsedAndAgainAfterAllAreUsedAgain) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    for (int c = 0; c < 7; ++c) chooseItem(level, c, 1);
    EXPECT_EQ(level->getCelebrations(), 0);
    EXPECT_FALSE(donePulses(panel));
    EXPECT_EQ(level->getUsedFlag(8), kUnused);  // the scarf is never needed

    chooseItem(level, 7, 1);
    EXPECT_EQ(level->getCelebrations(), 1);
    // The celebration marks all nine flags, the unused scarf's among them. A new round starts from
    // these, and each category has to be used again before the next celebration.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(level->getUsedFlag(c), kCelebrated) << c;
    EXPECT_TRUE(donePulses(panel));
    EXPECT_EQ(audio->playCallFor(level->getCurrentVoice())->file, kThankYou);
    auto layers = celebrationLayers(level);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->getLocalZOrder(), 1000);
    // The celebration's burst is looked for in its own layer, not in the level's particle set-up,
    // and is given two frames to appear.
    step(2);
    EXPECT_EQ(phaseBursts(layers[0]), 1u);

    // Seven categories again: no second celebration; the eighth, by taking the worn crown off.
    for (int c = 0; c < 7; ++c) chooseItem(level, c, 2);
    EXPECT_EQ(level->getCelebrations(), 1);
    EXPECT_EQ(plays(kThankYou), 1u);
    chooseItem(level, 7, 1);
    EXPECT_EQ(SetCrown, -1);
    EXPECT_EQ(level->getCelebrations(), 2);
    EXPECT_EQ(plays(kThankYou), 2u);
    // The first celebration's layer is still in the level when the second one is added.
    EXPECT_EQ(celebrationLayers(level).size(), 2u);
}

TEST_F(Phase5Test, TheEyesFollowTheFingerAndSnapBack) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    const Vec2 rest = level->getEyeRest();
    struct Case {
        Vec2 from, to;
    };
    for (Case c : {Case{{100, 100}, {700, 900}}, Case{{600, 300}, {20, 40}}}) {
        press(1, c.from.x, c.from.y);
        move(1, c.to.x, c.to.y);
        const Vec2 p = level->getBody()->convertToNodeSpace(c.to);
        // The eyes go 0.0075 of the way from rest to the finger, measured in the body's space: a
        // finger 400 to the right moves them 3. Where the touch began plays no part.
        const Vec2 want = rest + (p - rest) * 0.0075f;
        EXPECT_NEAR(level->getEyeballs()->getPositionX(), want.x, 1e-3);
        EXPECT_NEAR(level->getEyeballs()->getPositionY(), want.y, 1e-3);
        // Only the eyeballs follow; the whites behind them keep their place.
        EXPECT_EQ(level->getEyeWhites()->getPosition(), Vec2(334, 632));
        release(1, c.to.x, c.to.y);
        EXPECT_EQ(level->getEyeballs()->getPosition(), rest);
    }
}

TEST_F(Phase5Test, ChoicesOutliveTheSceneAndAreNeverStored) {
    {
        Level5* level = level5InPlay();
        ASSERT_NE(level, nullptr);
        chooseItem(level, 0, 0);
        level->getHueSlider()->setValue(2.5f);
        chooseItem(level, 1, 3);
        chooseItem(level, 4, 6);
        chooseItem(level, 5, 9);
        level->getHueSlider()->setValue(1.5f);
    }
    // The choices are globals, which is why they can still be read once the first level's pointer
    // has gone out of scope, and why the next scene finds them.
    EXPECT_EQ(SetHair, 0);
    EXPECT_EQ(SetBlush, 3);
    EXPECT_EQ(SetLipstick, 6);
    EXPECT_EQ(SetEarring, 9);
    EXPECT_FLOAT_EQ(SetColorHair, 2.5f);
    EXPECT_FLOAT_EQ(SetColorEarring, 1.5f);

    Level5* again = startLevel5();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pictureOf(again->getHair()), "MakeupUse_1_0.png");
    EXPECT_FLOAT_EQ(again->getHair()->getHue(), 2.5f);
    EXPECT_TRUE(again->getBlush()->isVisible());
    EXPECT_EQ(pictureOf(again->getBlush()), "MakeupUse_2_3.png");
    EXPECT_EQ(pictureOf(again->getLips()), "MakeupUse_5_6.png");
    EXPECT_TRUE(again->getEarrings()->isVisible());
    EXPECT_FLOAT_EQ(again->getEarrings()->getHue(), 1.5f);
    // Set-up applies the hair's rule afresh to earrings that are already worn.
    EXPECT_EQ(again->getEarrings()->getLocalZOrder(), 3);  // under hair 0
    EXPECT_TRUE(wiggles(again->getThumb(5, 9)));
    EXPECT_FLOAT_EQ(again->getThumb(5, 9)->getRotation(), -90.f);
    EXPECT_FLOAT_EQ(again->getHueSlider()->getValue(), 0.2f);  // whatever the hair carries
    // The used flags belong to the level and start over with it. Items still worn from the last
    // scene don't count towards its celebration until their category is used again.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(again->getUsedFlag(c), kUnused);

    // Nothing of it in the settings store; a new run starts from the initial values.
    for (const char* key : {"SetHair", "SetColorHair", "SetEarring", "SetBlush"})
        EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey(key)) << key;
    resetGameGlobals();
    EXPECT_EQ(SetHair, -1);
    EXPECT_FLOAT_EQ(SetColorEarring, 0.f);
}

TEST_F(Phase5Test, MenuThenNoDuringALockLeavesTheLevelPlayable) {
    Level5* level = level5InPlay();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    // An item tap locks input for 0.5 s; the menu opens the exit popup inside that lock.
    tapNode(level->getThumb(0, 0));
    ASSERT_TRUE(level->isInputLocked());
    tapNode(panel->getMenuButton());
    ExitPopUp* popup = nullptr;
    ASSERT_GE(waitFor([&] { return (popup = testsupport::exitPopupIn(panel)) != nullptr; }, 1.0), 0.0);
    // Longer than the 0.5 s lock, so the time at which the lock would have ended passes while the
    // popup is open.
    advance(1.0);
    tapNode(popup->getNoButton());
    ASSERT_GE(waitFor([&] { return !level->isInputLocked(); }, 2.0), 0.0);
    step(2);
    // A category and then an item are tried after the "no", so that a lock left over in either
    // kind of tap would show.
    tapAndSettle(level, level->getButton(1));
    EXPECT_EQ(level->getCurrentCategory(), 1);
    tapAndSettle(level, level->getThumb(1, 2));
    EXPECT_EQ(SetBlush, 2);
}

TEST_F(Phase5Test, PlaysToItsCelebrationWithEveryAssetMissing) {
    assets = std::make_unique<testsupport::FixtureAssets>();  // a fresh, empty folder in the search path
    Level5* level = startLevel5();
    ASSERT_NE(level, nullptr);
    // The stand-in character has no animations: the story ends at once.
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning() && !level->isInputLocked(); }, 4.0), 0.0);
    step(2);
    for (int c = 0; c < 8; ++c) {
        openCategory(level, c);
        // Item 0 is on the first page of every category, so each is used with a single tap and no
        // arrow.
        tapItem(level, 0);
    }
    EXPECT_EQ(level->getCelebrations(), 1);
    EXPECT_TRUE(donePulses(level->getPanel()));
}

TEST_F(Phase5Test, PlayedFromItsTileToTheDonePulse) {
    // The level selection needs tiles with a size to be tapped, so they are written before it
    // opens.
    for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
    WhichLevel = 5;
    Level5* level = openFromLevelSelection<Level5>(5);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(WhichLevel, 5);

    // The story skipped with the panel's skip button.
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([panel] { return panel->getSkipButton()->isVisible(); }, 2.0), 0.0);
    // The other tests skip through the level; this one goes through the button, as a player would.
    tapNode(panel->getSkipButton());
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning() && !level->isInputLocked(); }, 3.0), 0.0);
    step(1);
    EXPECT_TRUE(level->isSliderShown());
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -692));

    // The items run from 1 to 8 and so come from all three thumb pages: 1 to 3, 4 to 7, and 8.
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7}) chooseItem(level, c, c + 1);
    EXPECT_TRUE(donePulses(panel));
    openPopupWithDone(panel);
    // The popup opened by the done button has to hide the slider just as the one opened by the
    // menu does.
    EXPECT_FALSE(level->isSliderShown());
}

}  // namespace
