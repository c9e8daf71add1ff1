// The nail-art pickers: the strip's paging, arrows and growth order, the press feedback and its
// lock, the shape picker's guards; the colour and brush picker's palettes, glitter brushes,
// boxes, brush sizes and the close; and the paint model the picker feeds.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "levels/nail_art/NailPaint.h"
#include "tests/game/NailArtFixture.h"

using namespace nailart;
using engine::Color3B;
using engine::Vec2;

namespace {

// The tests count plays of these names to tell which branch of a handler ran, so two actions that
// shared a name could not be told apart.
constexpr const char* kPageSound = "Tool Entry & Exit 4.mp3";
constexpr const char* kArrowSound = "Other button.mp3";
constexpr const char* kThumbSound = "main panel tap.mp3";
constexpr const char* kSwatchSound = "sub panel tap.mp3";

// Opens the hand scene already past its story and keeps plain pointers to the scene and its first
// picker. A failed assertion in SetUp keeps the test body from running, so the tests use both
// pointers without checking them.
class ShapePickerTest : public NailArtTest {
protected:
    void SetUp() override {
        NailArtTest::SetUp();
        scene = openInPlay(Variant::Hand);
        ASSERT_NE(scene, nullptr);
        picker = scene->getShapePicker();
        ASSERT_NE(picker, nullptr);
    }
    const PickerStrip& strip() const { return picker->strip(); }
    /// The thumbnails on screen now, left to right by index.
    std::vector<int> shown() const {
        std::vector<int> out;
        // A thumbnail whose page has not been shown yet is null, and one that was paged away
        // exists but is invisible. Both must be left out, hence the two conditions.
        for (int i = 0; i < strip().Thumb_Count; ++i)
            if (const engine::MenuItemImage* t = strip().thumb(i); t && t->isVisible()) out.push_back(i);
        return out;
    }
    // On and off each demand the enabled flag and the opacity together, so an arrow that is
    // enabled but still dimmed to 150 satisfies neither.
    static bool arrowOn(const engine::MenuItemImage* arrow) {
        return arrow->isEnabled() && arrow->getOpacity() == 255;
    }
    static bool arrowOff(const engine::MenuItemImage* arrow) {
        return !arrow->isEnabled() && arrow->getOpacity() == 150;
    }
    // Calls the handler directly, past the menu's hit test and enabled state. What such a press
    // leaves undone is therefore refused by the picker itself, whereas tapNode also goes through
    // the menu.
    void press(engine::Node* button) { picker->St1_Action_BottomPanel(button); }

    NailArtScene* scene = nullptr;
    NailPaint_Hand_Step_1* picker = nullptr;
};

TEST_F(ShapePickerTest, PagesOfFiveFiveFiveAndOneWithTheirArrowStates) {
    struct Page {
        std::vector<int> thumbs;
        bool prevOn, nextOn;
    };
    const std::vector<Page> pages = {{{0, 1, 2, 3, 4}, false, true},
                                     {{5, 6, 7, 8, 9}, true, true},
                                     {{10, 11, 12, 13, 14}, true, true},
                                     {{15}, true, false}};
    // Checks the whole state of one page, so that the way forward and the way back are held to the
    // same table.
    auto check = [&](size_t p) {
        SCOPED_TRACE("page " + std::to_string(p));
        EXPECT_EQ(strip().Current_Page, static_cast<int>(p));
        EXPECT_EQ(shown(), pages[p].thumbs);
        // The slot depends on the column within the page and not on the thumbnail's index:
        // thumbnail 7 is column 2 of page 1 and stands at x = 115 + 2 * 136 = 387.
        for (size_t k = 0; k < pages[p].thumbs.size(); ++k)
            EXPECT_EQ(strip().thumb(pages[p].thumbs[k])->getPosition(), Vec2(115.f + 136.f * k, 1066.f));
        EXPECT_TRUE(pages[p].prevOn ? arrowOn(strip().Prev_Button) : arrowOff(strip().Prev_Button));
        EXPECT_TRUE(pages[p].nextOn ? arrowOn(strip().Next_Button) : arrowOff(strip().Next_Button));
    };
    EXPECT_EQ(strip().Thumb_Count, 16);
    EXPECT_EQ(strip().Next_Button->getPosition(), Vec2(726, 1081));
    EXPECT_EQ(strip().Prev_Button->getPosition(), Vec2(47, 1081));
    EXPECT_EQ(strip().thumb(5), nullptr);  // made when its page is first shown
    check(0);
    for (size_t p = 1; p < pages.size(); ++p) {
        const size_t pageSounds = plays(kPageSound), taps = plays(kArrowSound);
        tapNode(strip().Next_Button);  // a real tap on the arrow
        EXPECT_EQ(plays(kPageSound), pageSounds + 1);
        EXPECT_EQ(plays(kArrowSound), taps + 1);
        // Half a second outlasts the growth of a full page, whose last thumbnail needs 0.3 + 4 *
        // 0.04 = 0.46 s.
        advance(0.5);
        check(p);
    }
    // Past the last page next is off: a press reaches nothing.
    press(strip().Next_Button);
    EXPECT_EQ(strip().Current_Page, 3);
    // The index is unsigned, so it is tested before it is lowered. It starts at 3, the body sees
    // 2, 1 and 0, and the loop ends without comparing a wrapped value.
    for (size_t p = pages.size() - 1; p-- > 0;) {
        press(strip().Prev_Button);
        advance(0.5);
        check(p);
    }
    // A thumbnail off the page shown is parked at scale 0.
    EXPECT_EQ(strip().thumb(5)->getPosition(), Vec2(100000, 100000));
    EXPECT_FLOAT_EQ(strip().thumb(5)->getScaleX(), 0.f);
}

TEST_F(ShapePickerTest, PagesGrowLeftToRightForwardAndRightToLeftBack) {
    press(strip().Next_Button);
    // Every thumbnail grows from 0: the first over 0.3 s, each next 0.04 s longer.
    for (int i = 5; i <= 9; ++i) EXPECT_EQ(strip().thumb(i)->getNumberOfRunningActions(), 1u) << i;
    // Two steps beyond 0.3 s let the first thumbnail finish while the second, due at 0.34 s, is
    // still growing. A longer wait here would blur the order being tested.
    stepTo(now() + 0.3 + 2 * testsupport::kStep);
    EXPECT_EQ(strip().thumb(5)->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(strip().thumb(5)->getScaleX(), 1.f);
    for (int i = 6; i <= 9; ++i) EXPECT_EQ(strip().thumb(i)->getNumberOfRunningActions(), 1u) << i;
    // Adding 0.16 s passes 0.46 s, the end of the fifth and slowest thumbnail.
    stepTo(now() + 0.16);
    for (int i = 5; i <= 9; ++i) EXPECT_FLOAT_EQ(strip().thumb(i)->getScaleX(), 1.f) << i;

    press(strip().Prev_Button);
    // Going back mirrors the order: thumbnail 4 is done after 0.3 s and thumbnail 0 only after
    // 0.46 s. The page left behind is already invisible by then.
    stepTo(now() + 0.3 + 2 * testsupport::kStep);
    EXPECT_EQ(strip().thumb(4)->getNumberOfRunningActions(), 0u);  // the rightmost first
    EXPECT_EQ(strip().thumb(0)->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(strip().thumb(5)->isVisible());
}

TEST_F(ShapePickerTest, ShapePressChangesTheNailsLocksHalfASecondAndRepeatsSilently) {
    // A real tap, because the lock is put on the menu as well and must hold against touches as
    // they arrive in play.
    tapNode(strip().thumb(2));
    EXPECT_EQ(picker->getSelectedIndex(), 2);
    EXPECT_EQ(scene->visibleMask(), 3);  // thumbnail i is shape i + 1
    EXPECT_EQ(plays(kThumbSound), 1u);
    EXPECT_FALSE(strip().Bottom_Menu->isEnabled());

    // Inside the lock nothing is taken, not even by a real tap.
    stepTo(now() + 0.45);
    tapNode(strip().thumb(4));
    EXPECT_EQ(picker->getSelectedIndex(), 2);
    EXPECT_EQ(scene->visibleMask(), 3);
    // The two waits add up to 0.55 s, just past the half-second lock, where the first 0.45 s were
    // still inside it.
    stepTo(now() + 0.1);
    EXPECT_TRUE(strip().Bottom_Menu->isEnabled());

    // The selected shape again: no sound, no change, no lock.
    scene->Change_Nail_Shape(9);
    // The scene was moved to shape 9 behind the picker's back. Had the repeated press been acted
    // on, the mask would have gone back to 3, so a mask still at 9 proves that it was ignored.
    press(strip().thumb(2));
    EXPECT_EQ(plays(kThumbSound), 1u);
    EXPECT_EQ(scene->visibleMask(), 9);
    EXPECT_TRUE(strip().Bottom_Menu->isEnabled());
    EXPECT_EQ(strip().thumb(2)->getNumberOfRunningActions(), 0u);

    tapNode(strip().thumb(4));
    EXPECT_EQ(scene->visibleMask(), 5);
    EXPECT_EQ(plays(kThumbSound), 2u);
}

TEST_F(ShapePickerTest, TheDarkTintSurvivesPagingAndHiding) {
    press(strip().thumb(1));
    // Waits out the half-second lock, so the tint read here is the lasting one and the arrow press
    // that follows is accepted.
    advance(0.6);
    EXPECT_EQ(strip().thumb(1)->getColor(), Color3B(100, 100, 100));
    EXPECT_EQ(strip().thumb(0)->getColor(), Color3B(255, 255, 255));

    press(strip().Next_Button);
    advance(0.5);
    press(strip().Prev_Button);
    advance(0.5);
    EXPECT_EQ(strip().thumb(1)->getColor(), Color3B(100, 100, 100));

    // Leaving the step moves the strip's layer away and turns off both the menu and the picker's
    // touch listener, so a hidden strip takes no touches.
    picker->Step_1_OUT();
    EXPECT_EQ(strip().Bottom_Layer->getPosition(), Vec2(0, 1024));
    EXPECT_FALSE(strip().Bottom_Menu->isEnabled());
    EXPECT_FALSE(picker->getPickerListener()->isEnabled());
    // Coming back must restore the tint from the selection and keep the page, with no new press of
    // the thumbnail.
    picker->Step_1_IN();
    EXPECT_EQ(strip().thumb(1)->getColor(), Color3B(100, 100, 100));
    EXPECT_EQ(strip().Current_Page, 0);

    // Another shape moves the tint.
    press(strip().thumb(3));
    advance(0.2);
    EXPECT_EQ(strip().thumb(1)->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(strip().thumb(3)->getColor(), Color3B(100, 100, 100));
}

TEST_F(NailArtTest, ShapePickerIgnoresPressesDuringTheStoryAndUnderThePopup) {
    NailArtScene* s = open(Variant::Feet);
    NailPaint_Hand_Step_1* picker = s->getShapePicker();
    EXPECT_EQ(pictureOf(dynamic_cast<engine::Sprite*>(picker->strip().thumb(0)->getNormalImage())),
              "Ph9_Thumb_NailShape_shape_feet_1.png");
    // The wait gives a negative result when its condition does not come true in time, so comparing
    // with 0 doubles as the timeout check. Without it, the presses below could be made before the
    // story popup is up.
    ASSERT_GE(waitFor([] { return Is_Story_Popup; }, 2.0), 0.0);
    for (engine::Node* button : {static_cast<engine::Node*>(picker->strip().thumb(0)),
                                 static_cast<engine::Node*>(picker->strip().Next_Button)})
        picker->St1_Action_BottomPanel(button);
    // -1 stands for no selection, which shows that the press was dropped before the picker
    // recorded anything.
    EXPECT_EQ(picker->getSelectedIndex(), -1);
    EXPECT_EQ(picker->strip().Current_Page, 0);
    EXPECT_EQ(plays(kThumbSound) + plays(kPageSound), 0u);

    s->skipStory();
    picker->St1_Action_BottomPanel(picker->strip().thumb(0));
    EXPECT_EQ(s->visibleMask(), 1);
    // The lock of the accepted press has to run out first, or the next press would be refused by
    // the lock and say nothing about the popup.
    advance(0.6);
    openPopup(s->getPanel());
    picker->St1_Action_BottomPanel(picker->strip().thumb(1));
    EXPECT_EQ(picker->getSelectedIndex(), 0);
}

TEST_F(NailArtTest, StripCutsAConfigurationToTheButtonsItHas) {
    // More thumbnails than slots, and fewer names than positions: what does not fit is left out.
    runScene(engine::Scene::create());
    engine::Node* owner = engine::Node::create();
    director()->getRunningScene()->addChild(owner);
    PickerConfig c;
    // Three limits compete here: 60 positions, 55 names and 50 button slots. The smallest one
    // decides the count, and the twelve pages of 5 also promise more than there is.
    for (int i = 0; i < 60; ++i) c.Thumb_Positions.emplace_back(pickerSlotX(i % 5), 100.f);
    for (int i = 0; i < 55; ++i) c.Thumb_Names.push_back("Common_Top_next.png");
    c.Page_Sizes = std::vector<int>(12, 5);
    PickerStrip strip;
    strip.build(owner, c, [](engine::Ref*) {});
    EXPECT_EQ(strip.Thumb_Count, 50);
    // Tags run from 1003 for thumbnail 0, so 1052 is thumbnail 49. The tags on either side of the
    // range, 1002 and 1053, must give -1 and not an index outside the slots.
    EXPECT_EQ(strip.thumbIndexOfTag(1003 + 49), 49);
    EXPECT_EQ(strip.thumbIndexOfTag(1003 + 50), -1);
    EXPECT_EQ(strip.thumbIndexOfTag(1002), -1);
    EXPECT_EQ(strip.thumb(50), nullptr);
    // Twelve turns are asked for and nine succeed: 50 thumbnails at 5 a page end on page 9.
    // Shown_End is one past the last thumbnail shown, so it stops at 50.
    for (int p = 0; p < 12; ++p) strip.nextPage();
    EXPECT_EQ(strip.Shown_End, 50);
    EXPECT_EQ(strip.Current_Page, 9);
    strip.pressThumbnail(77, true, nullptr);  // out of range: nothing
    EXPECT_TRUE(strip.Bottom_Menu->isEnabled());

}

// A strip of one page has no page after it: its next arrow starts disabled, and neither arrow
// turns a page or reads a page size past the table (nothing plays, nothing moves).
TEST_F(NailArtTest, AStripOfOnePageTurnsNoPage) {
    runScene(engine::Scene::create());
    engine::Node* owner = engine::Node::create();
    director()->getRunningScene()->addChild(owner);
    struct Case {
        const char* name;
        std::vector<int> pages;
        bool nextOn;
    };
    // Five thumbnails are configured in each case, and the page sizes decide whether there is
    // anywhere to turn. With {2} the other three belong to no page, and in {2, 0} an empty second
    // page counts as no page at all.
    const std::vector<Case> cases = {{"one full page", {2}, false},
                                     {"one page of five", {5}, false},
                                     {"an empty second page", {2, 0}, false},
                                     {"two pages", {1, 1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerConfig config;
        for (int i = 0; i < 5; ++i) {
            config.Thumb_Positions.emplace_back(pickerSlotX(i), 100.f);
            config.Thumb_Names.push_back("Common_Top_next.png");
        }
        config.Page_Sizes = c.pages;
        PickerStrip single;
        single.build(owner, config, [](engine::Ref*) {});
        EXPECT_EQ(single.Next_Button->isEnabled(), c.nextOn);
        EXPECT_EQ(single.Next_Button->getOpacity(), c.nextOn ? 255 : 150);
        // The two-page case is there to show that the arrow does start enabled when a page
        // follows. The checks below hold for strips that cannot turn.
        if (c.nextOn) continue;
        const size_t sounds = audio->calls().size();
        const int end = single.Shown_End;
        // Both turns are called on the strip itself, past the disabled arrow, so the refusal has
        // to come from the page count and not from the button. Comparing the total number of audio
        // calls catches a sound of whatever name.
        single.nextPage();
        single.prevPage();
        EXPECT_EQ(single.Current_Page, 0);
        EXPECT_EQ(single.Shown_End, end);
        EXPECT_TRUE(single.thumb(0)->isVisible());
        EXPECT_EQ(audio->calls().size(), sounds);
    }
}

// --- the paint model -----------------------------------------------------------------------------

TEST(NailPaintModel, BrushSizeTable) {
    // Sizes 1 to 6 have a scale and everything else has none. Size 0 is the button that opens and
    // closes the list, so it must not yield a scale either.
    const std::vector<std::pair<int, std::optional<float>>> cases = {
        {0, std::nullopt}, {1, 1.f}, {2, 0.8f}, {3, 0.6f}, {4, 0.5f}, {5, 0.4f}, {6, 0.3f}, {7, std::nullopt},
        {-3, std::nullopt}};
    for (const auto& [size, scale] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(brushScaleForSize(size).has_value(), scale.has_value());
        if (scale) {
            EXPECT_FLOAT_EQ(*brushScaleForSize(size), *scale);
        }
    }
}

TEST(NailPaintModel, BrushKindPerCategory) {
    struct Case {
        int category;
        const char* picture;  // null: no stamp
        bool tinted, randomOpacity;
        std::optional<float> fixedScale;
        bool showsDots;
    };
    // Categories 5 and 8 share the textured brush, which brings its own scale of 0.6 and a random
    // opacity, and 6 to 8 also show dots. Categories 9 and 10 use pictures that are not tinted.
    // Category 0, before a choice is made, paints like category 1.
    const std::vector<Case> cases = {
        {0, "Pencil_Brush.png", true, false, std::nullopt, false},
        {1, "Pencil_Brush.png", true, false, std::nullopt, false},
        {4, "Pencil_Brush.png", true, false, std::nullopt, false},
        {5, "brush_pencile.png", true, true, 0.6f, false},
        {6, "Pencil_Brush.png", true, false, std::nullopt, true},
        {7, "Pencil_Brush.png", true, false, std::nullopt, true},
        {8, "brush_pencile.png", true, true, 0.6f, true},
        {9, "Ph9_Glitter_Brush_1.png", false, false, std::nullopt, false},
        {10, "Ph9_Glitter_Brush_2.png", false, false, std::nullopt, false},
        {11, nullptr, false, false, std::nullopt, false},
        {-1, nullptr, false, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const auto kind = brushKindFor(c.category);
        // A null picture in the table means that no brush kind is expected. The assertion has to
        // stop a mismatch here, since the lines below read through both the kind and the picture.
        ASSERT_EQ(kind.has_value(), c.picture != nullptr);
        if (!kind) continue;
        EXPECT_STREQ(kind->picture, c.picture);
        EXPECT_EQ(kind->tinted, c.tinted);
        EXPECT_EQ(kind->randomOpacity, c.randomOpacity);
        EXPECT_EQ(kind->fixedScale, c.fixedScale);
        EXPECT_EQ(kind->showsDots, c.showsDots);
    }
}

TEST(NailPaintModel, PaletteSpotChecksAndTheRedFallback) {
    struct Case {
        int box, n;
        Color3B colour;
    };
    const Color3B red(255, 0, 0);
    // Boxes and entries both count from 1, so 0 and 25 fall just outside a palette of 24, and 0
    // and 9 just outside the eight boxes. Boxes 1 and 6 agree on entry 18, which the swatch test
    // uses to show that the category is sent along with the colour.
    const std::vector<Case> cases = {
        {1, 1, {127, 26, 80}},   {1, 18, {0, 133, 180}}, {6, 18, {0, 133, 180}},  {5, 24, {192, 80, 69}},
        {2, 3, {234, 215, 205}}, {7, 13, {255, 79, 162}}, {8, 24, {119, 173, 217}}, {3, 1, {237, 109, 175}},
        {3, 12, {80, 55, 83}},   {4, 6, {0, 192, 186}},  {4, 24, {228, 93, 76}},   {1, 0, red},
        {1, 25, red},            {0, 1, red},            {9, 1, red},              {-1, -1, red},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NailPaint_Hand_Step_3::getColor_St2(c.box, c.n), c.colour) << c.box << " " << c.n;
}

// --- the colour and brush picker ---------------------------------------------------------------

class ColourPickerTest : public NailArtTest {
protected:
    // Brings the picker in by its own entry call on a scene that is already in play, so these
    // tests need not walk through the steps before it.
    void SetUp() override {
        NailArtTest::SetUp();
        scene = openInPlay(Variant::Feet);
        ASSERT_NE(scene, nullptr);
        picker = scene->getColourPicker();
        picker->Step_2_IN();
    }
    const PickerStrip& strip() const { return picker->strip(); }
    /// Category c (1 to 10), paging to it first when it is on the second page.
    void category(int c) {
        // Five categories fill a page: 5 gives (5 - 1) / 5 = 0 and 6 gives 1. The loops below end
        // only once the page has turned, so a category on the other page may be asked for only
        // while the picker accepts presses.
        const int page = (c - 1) / 5;
        while (strip().Current_Page < page) {
            picker->St2_Action_BottomPanel(strip().Next_Button);
            advance(0.5);
        }
        while (strip().Current_Page > page) {
            picker->St2_Action_BottomPanel(strip().Prev_Button);
            advance(0.5);
        }
        picker->St2_Action_BottomPanel(strip().thumb(c - 1));
    }
    /// Swatch n (1 to 24) of box k, once the box has slid in.
    void swatch(int k, int n) {
        // A box refuses swatches while it slides in. Without this wait the press would be dropped,
        // and so would the close that a swatch brings.
        advance(0.55);
        picker->St2_Box_Action_BottomPanel(k, picker->box(k)->item(n - 1));
    }
    void brush(int j) { picker->BrushButton_Action(picker->getBrushButton(j)); }
    // An open box hides the menu and done buttons of the scene, and closing it brings them back,
    // so the tests read this as the scene's side of the box state.
    bool sceneButtonsShown() const {
        return scene->getMenuButton()->isVisible() && scene->getPanel()->getDoneButton()->isVisible();
    }

    NailArtScene* scene = nullptr;
    NailPaint_Hand_Step_3* picker = nullptr;
};

TEST_F(ColourPickerTest, BuiltFromItsTables) {
    EXPECT_EQ(strip().Thumb_Count, 10);
    EXPECT_EQ(strip().config.Page_Sizes, std::vector<int>({5, 5}));
    for (int k = 1; k <= 8; ++k) {
        const PickerBox* b = picker->box(k);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Thumb_Count, 24);
        // Boxes wait at 1100 to the right, stand at 0 when open and leave to -1100. A box at 1100
        // has therefore not been opened yet.
        EXPECT_EQ(b->Box_Layer->getPosition(), Vec2(1100, 0));
        EXPECT_EQ(b->Box_Sprite->getPosition(), Vec2(403, 515));
        // A box's swatches are made when it first opens.
        EXPECT_FALSE(b->hasItems());
        EXPECT_EQ(b->item(0), nullptr);
    }
    EXPECT_EQ(picker->box(0), nullptr);
    EXPECT_EQ(picker->box(9), nullptr);
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        // Opening the next category also sends away the box before it, so the loop needs no close
        // of its own, and box 8 is still open at its end.
        category(k);
        advance(0.6);
        const PickerBox* b = picker->box(k);
        ASSERT_TRUE(b->hasItems());
        EXPECT_EQ(b->Box_Menu->getChildrenCount(), 24u);
        EXPECT_EQ(b->item(0)->getPosition(), Vec2(85, 651));
        EXPECT_EQ(b->item(23)->getPosition(), Vec2(659, 287));
        // The anchor is the middle of the lower edge, so the positions above are where the
        // swatches stand and not their centres.
        EXPECT_EQ(b->item(0)->getAnchorPoint(), Vec2(0.5f, 0.f));
    }
    EXPECT_EQ(pictureOf(dynamic_cast<engine::Sprite*>(picker->box(3)->item(9)->getNormalImage())),
              "Ph9_Thumb_NailColor_3_10.png");
    // Box 8 is still open from the loop and is closed before the brush column is checked.
    picker->Hide_CurrentColor_box();
    EXPECT_EQ(picker->getBrushButton(0)->getPosition(), Vec2(700, 960));
    EXPECT_EQ(picker->getBrushButton(6)->getPosition(), Vec2(700, 602));
    EXPECT_FLOAT_EQ(picker->getBrushPreview(2)->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(picker->getBrushPreview(2)->getScaleY(), 1.1f);
    EXPECT_EQ(picker->getBrushButton(7), nullptr);
    EXPECT_EQ(picker->getBrushLayer()->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(picker->isSizeListOpen());
}

TEST_F(ColourPickerTest, SwatchesSendTheirBoxColourAndCloseTheBox) {
    category(1);
    EXPECT_TRUE(picker->isBoxOpen());
    EXPECT_FALSE(sceneButtonsShown());
    swatch(1, 18);
    EXPECT_EQ(scene->paint().Color_Category, 1);
    EXPECT_EQ(scene->paint().Color_Index, 17);
    EXPECT_EQ(scene->paint().Draw_Color, Color3B(0, 133, 180));
    EXPECT_EQ(plays(kSwatchSound), 1u);
    EXPECT_FALSE(picker->isBoxOpen());
    // Closing clears the selection and moves it to the previous index, here 0 for category 1. The
    // brush sizes later depend on that remembered category.
    EXPECT_EQ(picker->getSelectedIndex(), -1);
    EXPECT_EQ(picker->getPreviousIndex(), 0);
    // The buttons are back at once, while the box still needs its slide to reach -1100.
    EXPECT_TRUE(sceneButtonsShown());
    advance(0.6);
    EXPECT_EQ(picker->box(1)->Box_Layer->getPosition(), Vec2(-1100, 0));

    category(6);
    swatch(6, 18);
    // The colour equals the one sent from box 1, so only the category tells the two picks apart,
    // and the category is what selects the brush kind.
    EXPECT_EQ(scene->paint().Color_Category, 6);
    EXPECT_EQ(scene->paint().Draw_Color, Color3B(0, 133, 180));
}

TEST_F(ColourPickerTest, GlitterTakesPaletteOneAtTheLastSwatch) {
    // Before any swatch: index 0, entry 1 of palette 1.
    category(9);
    // A glitter category has no swatches to wait for: the press on the strip already sends
    // category, index and colour to the scene.
    EXPECT_EQ(scene->paint().Color_Category, 9);
    EXPECT_EQ(scene->paint().Color_Index, 0);
    EXPECT_EQ(scene->paint().Draw_Color, Color3B(127, 26, 80));
    EXPECT_TRUE(picker->isBoxOpen());
    EXPECT_FALSE(sceneButtonsShown());
    // No dark thumbnail for the glitter brushes.
    advance(0.6);
    EXPECT_EQ(strip().thumb(8)->getColor(), Color3B(255, 255, 255));
    // Pressing it again does nothing at all.
    const size_t taps = plays(kThumbSound);
    picker->St2_Action_BottomPanel(strip().thumb(8));
    EXPECT_EQ(plays(kThumbSound), taps);

    // With something open, brush button 0 closes it and does not open the size list. The same
    // button needs a second press for that.
    brush(0);  // closes only
    EXPECT_FALSE(picker->isBoxOpen());
    EXPECT_TRUE(sceneButtonsShown());

    category(2);
    swatch(2, 3);
    EXPECT_EQ(scene->paint().Draw_Color, Color3B(234, 215, 205));
    category(10);
    // The glitter brush keeps index 2 from the swatch but reads it in palette 1, giving (186, 54,
    // 111) where palette 2 has (234, 215, 205).
    EXPECT_EQ(scene->paint().Color_Category, 10);
    EXPECT_EQ(scene->paint().Color_Index, 2);
    EXPECT_EQ(scene->paint().Draw_Color, Color3B(186, 54, 111));
}

TEST_F(ColourPickerTest, EveryCloseTriggerClosesTheOpenBox) {
    struct Trigger {
        const char* name;
        std::function<void()> fire;
    };
    // Each trigger is stored as a function and fired only after the loop has opened box 3 afresh,
    // so all of them start from the same state.
    const std::vector<Trigger> triggers = {
        {"swatch", [this] { swatch(3, 5); }},
        {"touch on the picker", [this] {
             // The box must have finished sliding in, so that the touch lands on a picker at rest.
             advance(0.6);
             // between two swatch columns: no button takes it
             press(0, 126, 500);
             release(0, 126, 500);
         }},
        {"brush button", [this] { brush(3); }},
        {"end of the step", [this] {
             // The step is entered again because the loop expects the scene's buttons and the next
             // trigger needs a working picker. The previous index is still 2 afterwards, since the
             // box was open when the step ended. In the brush size test the step ends with no box
             // open, and the index is -1.
             picker->Step_2_OUT();
             picker->Step_2_IN();
         }},
    };
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.name);
        advance(0.6);
        category(3);
        ASSERT_TRUE(picker->isBoxOpen());
        ASSERT_FALSE(sceneButtonsShown());
        t.fire();
        EXPECT_FALSE(picker->isBoxOpen());
        EXPECT_EQ(picker->getSelectedIndex(), -1);
        EXPECT_EQ(picker->getPreviousIndex(), 2);
        EXPECT_TRUE(sceneButtonsShown());
        // The menu goes dead at the moment of closing, before the slide out is over, so a swatch
        // on its way out cannot be pressed.
        EXPECT_FALSE(picker->box(3)->Box_Menu->isEnabled());
        advance(0.6);
        EXPECT_EQ(picker->box(3)->Box_Layer->getPosition(), Vec2(-1100, 0));
        EXPECT_EQ(strip().thumb(2)->getColor(), Color3B(255, 255, 255));
    }
    EXPECT_FALSE(picker->isSizeListOpen());  // the brush press only closed
}

TEST_F(ColourPickerTest, SwatchesWaitForTheSlideAndAnotherCategorySwapsTheBoxes) {
    category(4);
    // Three steps leave the box in mid-slide. The handler is called directly because the swatch
    // helper would wait the slide out.
    step(3);
    picker->St2_Box_Action_BottomPanel(4, picker->box(4)->item(5));
    EXPECT_EQ(plays(kSwatchSound), 0u);
    EXPECT_EQ(picker->getSwatchIndex(), 0);
    EXPECT_TRUE(picker->isBoxOpen());

    advance(0.6);
    EXPECT_EQ(picker->box(4)->Box_Layer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(strip().thumb(3)->getColor(), Color3B(100, 100, 100));
    // Choosing category 2 with box 4 open swaps them in one press: box 4 becomes the previous
    // index 3, leaves to the left and loses its menu, while box 2 comes in.
    category(2);
    EXPECT_EQ(picker->getPreviousIndex(), 3);
    advance(0.6);
    EXPECT_EQ(picker->box(4)->Box_Layer->getPosition(), Vec2(-1100, 0));
    EXPECT_EQ(picker->box(2)->Box_Layer->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(picker->box(4)->Box_Menu->isEnabled());
    EXPECT_TRUE(picker->box(2)->Box_Menu->isEnabled());
    EXPECT_EQ(strip().thumb(3)->getColor(), Color3B(255, 255, 255));
    // A real tap on a swatch of the open box.
    tapNode(picker->box(2)->item(0));
    EXPECT_EQ(scene->paint().Color_Category, 2);
    EXPECT_EQ(scene->paint().Draw_Color, Color3B(220, 197, 188));
}

TEST_F(ColourPickerTest, BrushSizesAndTheFixedSizeOfTheTexturedBrushes) {
    brush(0);
    EXPECT_TRUE(picker->isSizeListOpen());
    // Opening the list swaps button 0 for the size buttons, so the current size and the choices
    // are not on screen together.
    EXPECT_FALSE(picker->getBrushButton(0)->isVisible());
    EXPECT_TRUE(picker->getBrushButton(4)->isVisible());
    EXPECT_EQ(plays(kArrowSound), 1u);
    brush(4);
    EXPECT_FALSE(picker->isSizeListOpen());
    EXPECT_EQ(picker->getBrushSize(), 4);
    EXPECT_FLOAT_EQ(scene->paint().Brush_Scale, 0.5f);
    // The preview on button 0 is drawn 0.05 wider than the brush scale: size 4 paints at 0.5 and
    // shows 0.55, size 2 paints at 0.8 and shows 0.85.
    EXPECT_FLOAT_EQ(picker->getBrushPreview(0)->getScaleX(), 0.55f);

    // After a swatch of box 5 the sizes show 0.4 and keep the size, which still goes to the scene.
    category(5);
    swatch(5, 2);
    // Picking the swatch alone does not touch the preview; it changes at the next press on a size.
    EXPECT_FLOAT_EQ(picker->getBrushPreview(0)->getScaleX(), 0.55f);
    brush(0);
    // The last category left is 5, so pressing size 2 is not stored. Size 4 and its scale of 0.5
    // stay in force, and the preview takes the fixed 0.4.
    brush(2);
    EXPECT_EQ(picker->getBrushSize(), 4);
    EXPECT_FLOAT_EQ(picker->getBrushPreview(0)->getScaleX(), 0.4f);
    EXPECT_FLOAT_EQ(scene->paint().Brush_Scale, 0.5f);

    // Leaving the step and coming back forgets the last category left.
    picker->Step_2_OUT();
    picker->Step_2_IN();
    // With the previous index back at -1 the picker no longer treats the brush as textured, so the
    // same two presses now do store size 2.
    EXPECT_EQ(picker->getPreviousIndex(), -1);
    brush(0);
    brush(2);
    EXPECT_EQ(picker->getBrushSize(), 2);
    EXPECT_FLOAT_EQ(scene->paint().Brush_Scale, 0.8f);
    EXPECT_FLOAT_EQ(picker->getBrushPreview(0)->getScaleX(), 0.85f);
}

TEST_F(ColourPickerTest, ABrushPressInsideThePressLockLeavesTheStripUsable) {
    category(1);
    // Two steps are well inside the half-second lock that the category press has put on the strip.
    step(2);
    brush(0);  // closes the box while the strip is still locked
    EXPECT_TRUE(strip().Bottom_Menu->isEnabled());
    EXPECT_TRUE(picker->getPickerListener()->isEnabled());
    // Lets the lock's own end pass as well, to show that it leaves the strip usable after the
    // early close has already unlocked it.
    advance(1.0);
    category(2);
    EXPECT_TRUE(picker->isBoxOpen());
}

TEST_F(ColourPickerTest, RealTapsReachTheCategoriesSwatchesAndSizes) {
    // These presses travel as touches through the menus, where the helpers above call the
    // handlers. They fail if a button is covered, disabled or off its place, which a direct call
    // would not notice.
    tapNode(strip().thumb(3));  // category 4
    EXPECT_TRUE(picker->isBoxOpen());
    advance(0.6);
    tapNode(picker->box(4)->item(5));
    EXPECT_EQ(scene->paint().Color_Category, 4);
    EXPECT_EQ(scene->paint().Color_Index, 5);
    EXPECT_EQ(scene->paint().Draw_Color, Color3B(0, 192, 186));
    tapNode(picker->getBrushButton(0));
    ASSERT_TRUE(picker->isSizeListOpen());
    tapNode(picker->getBrushButton(6));
    EXPECT_EQ(picker->getBrushSize(), 6);
    EXPECT_FLOAT_EQ(scene->paint().Brush_Scale, 0.3f);
    EXPECT_FALSE(picker->isSizeListOpen());
}

TEST_F(ColourPickerTest, PressesDoNothingUnderThePopup) {
    openPopup(scene->getPanel());
    // Category 1 lies on the page already shown, so the helper makes its single press without
    // having to turn a page, which it could not do under the popup.
    category(1);
    brush(0);
    EXPECT_FALSE(picker->isBoxOpen());
    EXPECT_FALSE(picker->isSizeListOpen());
    EXPECT_EQ(plays(kThumbSound) + plays(kArrowSound), 0u);
}

TEST_F(NailArtTest, ChangeBrushSizeKeepsTheScaleOutsideTheTable) {
    NailArtScene* s = openInPlay(Variant::Hand);
    s->Change_Brush_Size(3);
    // 0 and 7 are the neighbours of the valid range 1 to 6. Either one must leave the 0.6 of size
    // 3 in place, and the valid size after them must still be taken.
    for (int bad : {0, 7}) {
        s->Change_Brush_Size(bad);
        EXPECT_FLOAT_EQ(s->paint().Brush_Scale, 0.6f) << bad;
    }
    s->Change_Brush_Size(4);
    EXPECT_FLOAT_EQ(s->paint().Brush_Scale, 0.5f);
}

}  // namespace
