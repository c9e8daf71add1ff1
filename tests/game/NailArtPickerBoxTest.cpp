// The boxes of the nail-art pickers make their buttons when they first open, the strips the
// thumbnails of a later page when it is first shown: a box opened again makes none more and
// keeps its buttons; the buttons answer where the tables put them with the values the tables
// give; a page made later is drawn and hit in the order of a strip made whole; a play that opens
// its boxes for the first time mid-play ends as one whose boxes were all made at the start; and a
// level left with boxes never opened (by the exit popup or a director reset) leaves nothing
// behind for the sanitizers to find.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "kit/SpriteWithHue.h"
#include "menus/ExitPopUp.h"
#include "tests/game/NailArtFixture.h"

using namespace nailart;
using engine::Vec2;

namespace {

/// A point of the scene layer beside every button of both steps: a touch there closes a box.
constexpr Vec2 kBeside{650.f, 250.f};

/// The two pickers with boxes: the colour swatches of the paint step, the stickers.
enum class Picker { Colour, Sticker };

class NailArtPickerBoxTest : public NailArtTest, public ::testing::WithParamInterface<Variant> {
protected:
    /// The scene of the variant in the step of the picker, the picker on screen.
    NailArtScene* inStepOf(Picker p) {
        NailArtScene* s = openInPlay(GetParam());
        if (!s) return nullptr;
        goToStep(s, p == Picker::Colour ? NailArtScene::kPaintStep : NailArtScene::kStickerStep);
        advance(1.1);  // next's bounce
        return s;
    }
    static NailPickerLayer* pickerOf(NailArtScene* s, Picker p) {
        if (p == Picker::Colour) return s->getColourPicker();
        return s->getStickerPicker();
    }
    static PickerBox* boxOf(NailArtScene* s, Picker p, int k) {
        if (p == Picker::Colour) return s->getColourPicker()->box(k);
        return s->getStickerPicker()->box(k);
    }
    static int boxCount(Picker p) {
        return p == Picker::Colour ? NailPaint_Hand_Step_3::kBoxCount : NailPaint_Hand_Step_5::kCategoryCount;
    }
    static PickerConfig tableOf(Picker p, int k) {
        return p == Picker::Colour ? NailPaint_Hand_Step_3::Create_St2_Box_Config(k)
                                   : NailPaint_Hand_Step_5::Create_St5_Box_Config(k);
    }
};

// --- made once ---------------------------------------------------------------------------------

TEST_P(NailArtPickerBoxTest, ABoxOpenedAgainMakesNoButtonsMore) {
    for (Picker p : {Picker::Colour, Picker::Sticker}) {
        SCOPED_TRACE(p == Picker::Colour ? "colour" : "sticker");
        NailArtScene* s = inStepOf(p);
        ASSERT_NE(s, nullptr);
        NailPickerLayer* picker = pickerOf(s, p);
        for (int k = 1; k <= boxCount(p); ++k) EXPECT_FALSE(boxOf(s, p, k)->hasItems()) << k;

        openCategory(picker->strip(), 2);
        PickerBox* box = boxOf(s, p, 3);
        ASSERT_TRUE(box->hasItems());
        const size_t made = box->Box_Menu->getChildrenCount();
        EXPECT_EQ(made, static_cast<size_t>(box->Thumb_Count));
        std::vector<engine::MenuItemImage*> first;
        for (int i = 0; i < box->Thumb_Count; ++i) first.push_back(box->item(i));
        // Only the box opened has its buttons.
        for (int k = 1; k <= boxCount(p); ++k) EXPECT_EQ(boxOf(s, p, k)->hasItems(), k == 3) << k;

        // Closed by a touch beside it, opened again, and once more straight from code.
        tap(screen(s, kBeside));
        advance(0.6);
        ASSERT_EQ(box->Box_Layer->getPosition(), Vec2(-1100, 0));
        openCategory(picker->strip(), 2);
        box->slideIn();
        box->buildItems();
        advance(0.6);
        EXPECT_EQ(box->Box_Menu->getChildrenCount(), made);
        for (int i = 0; i < box->Thumb_Count; ++i) EXPECT_EQ(box->item(i), first[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(box->Box_Layer->getPosition(), Vec2(0, 0));
        // The next picker in a fresh start.
        TearDown();
        SetUp();
    }
}

// --- where they answer and what with -----------------------------------------------------------

TEST_P(NailArtPickerBoxTest, ButtonsMadeAtTheFirstOpenAnswerWhereAndWithWhatTheTablesSay) {
    struct Case {
        Picker picker;
        int box;   // 1-based
        int item;  // 0-based
    };
    std::vector<Case> cases;
    for (Picker p : {Picker::Colour, Picker::Sticker}) {
        const int last = p == Picker::Colour ? NailPaint_Hand_Step_3::kSwatchCount - 1
                                             : NailPaint_Hand_Step_5::kStickerCount - 1;
        for (int k = 1; k <= boxCount(p); ++k) cases.push_back({p, k, (k * 7) % (last + 1)});
        cases.push_back({p, 1, 0});
        cases.push_back({p, boxCount(p), last});
    }
    NailArtScene* colourScene = inStepOf(Picker::Colour);
    ASSERT_NE(colourScene, nullptr);
    NailArtScene* s = colourScene;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picker == Picker::Colour ? "colour" : "sticker") + " box " +
                     std::to_string(c.box) + " item " + std::to_string(c.item));
        if (c.picker == Picker::Sticker && s->getCurrentStep() != NailArtScene::kStickerStep) {
            goToStep(s, NailArtScene::kStickerStep);
            advance(1.1);
        }
        NailPickerLayer* picker = pickerOf(s, c.picker);
        openCategory(picker->strip(), c.box - 1);
        ASSERT_TRUE(boxOf(s, c.picker, c.box)->hasItems());
        // The point the table gives, in the open box (at the picker's origin): a swatch stands on
        // its bottom centre, a sticker thumbnail on its centre.
        const Vec2 at = tableOf(c.picker, c.box).Thumb_Positions[static_cast<size_t>(c.item)] +
                        (c.picker == Picker::Colour ? Vec2(0.f, 20.f) : Vec2(0.f, 0.f));
        const int nextTag = s->getNextStickerTag();
        tap(screen(picker, at));
        if (c.picker == Picker::Colour) {
            EXPECT_EQ(s->paint().Color_Category, c.box);
            EXPECT_EQ(s->paint().Color_Index, c.item);
            EXPECT_EQ(s->paint().Draw_Color, NailPaint_Hand_Step_3::getColor_St2(c.box, c.item + 1));
        } else {
            ASSERT_EQ(s->getNextStickerTag(), nextTag + 1);
            EXPECT_EQ(pictureOf(NailArtScene::stickerPicture(s->getSticker(nextTag))),
                      formatName("Ph9_Used_Sticker_%d_%d.png", c.box, c.item + 1));
        }
        EXPECT_FALSE(dynamic_cast<NailPaint_Hand_Step_3*>(picker) ? s->getColourPicker()->isBoxOpen()
                                                                  : s->getStickerPicker()->isBoxOpen());
        advance(0.6);
    }
}

// --- the same play either way ------------------------------------------------------------------

TEST_P(NailArtPickerBoxTest, BoxesOpenedFirstMidPlayEndAsBoxesMadeAtTheStart) {
    // A paint stroke with a swatch of a box opened for the first time, then two stickers from
    // boxes opened for the first time (one of them on the strip's second page), one dragged.
    // Everything a player sees of it, and the next draw of the random source, is written down.
    auto play = [this](bool allBoxesAtStart) {
        NailArtScene* s = openInPlay(GetParam());
        if (!s) return std::string("no scene");
        if (allBoxesAtStart) {
            for (Picker p : {Picker::Colour, Picker::Sticker})
                for (int k = 1; k <= boxCount(p); ++k) boxOf(s, p, k)->buildItems();
        }
        goToStep(s, NailArtScene::kPaintStep);
        advance(1.1);
        openCategory(s->getColourPicker()->strip(), 3);
        tapNode(s->getColourPicker()->box(4)->item(5));
        advance(0.6);
        drag(screen(s, Vec2(300.f, 500.f)), screen(s, Vec2(400.f, 520.f)), 0.5);
        goToStep(s, NailArtScene::kStickerStep);
        advance(1.1);
        const int a = addSticker(s, 6, 11);
        advance(0.6);
        const int b = addSticker(s, 2, 29);
        advance(0.6);
        if (a < 0 || b < 0) return std::string("no sticker");
        const Vec2 from = s->getSticker(b)->getPosition();
        drag(screen(s, from + Vec2(0.f, -80.f)), screen(s, from + Vec2(60.f, -120.f)), 0.4);
        advance(1.0);

        std::string out;
        char line[200];
        std::snprintf(line, sizeof line, "paint %d %d (%d %d %d) stamps %zu\n", s->paint().Color_Category,
                      s->paint().Color_Index, s->paint().Draw_Color.r, s->paint().Draw_Color.g,
                      s->paint().Draw_Color.b, s->getStampCount());
        out += line;
        for (int tag = NailArtScene::kFirstStickerTag; tag < s->getNextStickerTag(); ++tag) {
            const engine::Sprite* sticker = s->getSticker(tag);
            if (!sticker) continue;
            std::snprintf(line, sizeof line, "sticker %d %s at (%.2f %.2f) scale %.3f turn %.2f opacity %d parts %zu\n",
                          tag, pictureOf(NailArtScene::stickerPicture(sticker)).c_str(),
                          static_cast<double>(sticker->getPositionX()), static_cast<double>(sticker->getPositionY()),
                          static_cast<double>(sticker->getScale()), static_cast<double>(sticker->getRotation()),
                          sticker->getOpacity(), sticker->getChildrenCount());
            out += line;
        }
        out += "sounds " + std::to_string(audio->calls().size()) + " random " + std::to_string(engine::random32()) + "\n";
        return out;
    };
    const std::string lazy = play(false);
    // A fresh start: the same seed, the same folders and pictures.
    TearDown();
    SetUp();
    const std::string eager = play(true);
    EXPECT_EQ(lazy, eager);
    EXPECT_NE(lazy.find("Ph9_Used_Sticker_7_12.png"), std::string::npos) << lazy;
    EXPECT_NE(lazy.find("Ph9_Used_Sticker_3_30.png"), std::string::npos) << lazy;
}

// --- the strips' later pages ------------------------------------------------------------------

TEST_P(NailArtPickerBoxTest, AStripPageIsMadeWhenFirstShownAndDrawnAndHitAsIfMadeWithTheStrip) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    struct Strip {
        const char* name;
        NailPickerLayer* picker;
        std::function<void(engine::Ref*)> press;  // the picker's strip handler
    };
    const std::vector<Strip> strips = {
        {"shape", s->getShapePicker(), [s](engine::Ref* b) { s->getShapePicker()->St1_Action_BottomPanel(b); }},
        {"colour", s->getColourPicker(), [s](engine::Ref* b) { s->getColourPicker()->St2_Action_BottomPanel(b); }},
        {"sticker", s->getStickerPicker(), [s](engine::Ref* b) { s->getStickerPicker()->St5_Action_BottomPanel(b); }},
    };
    for (const Strip& st : strips) {
        SCOPED_TRACE(st.name);
        const PickerStrip& strip = st.picker->strip();
        const int firstPage = strip.pageSize(0);
        for (int i = 0; i < strip.Thumb_Count; ++i) EXPECT_EQ(strip.thumb(i) != nullptr, i < firstPage) << i;
        // Through every page and back twice, by the arrows' handler (the strips of later steps
        // are off screen).
        for (int round = 0; round < 2; ++round) {
            for (int p = 1; p < strip.pageCount(); ++p) {
                st.press(strip.Next_Button);
                advance(0.6);
            }
            for (int p = 1; p < strip.pageCount(); ++p) {
                st.press(strip.Prev_Button);
                advance(0.6);
            }
        }
        EXPECT_EQ(strip.Current_Page, 0);
        // Every thumbnail once, then the arrows: the order of drawing (and, backwards, of hit
        // tests) that the strip had when it made every thumbnail at once.
        engine::Menu* menu = strip.Bottom_Menu;
        menu->sortAllChildren();
        std::vector<const engine::Node*> expected;
        for (int i = 0; i < strip.Thumb_Count; ++i) expected.push_back(strip.thumb(i));
        expected.push_back(strip.Next_Button);
        expected.push_back(strip.Prev_Button);
        EXPECT_EQ(std::vector<const engine::Node*>(menu->getChildren().begin(), menu->getChildren().end()), expected);
        for (int i = firstPage; i < strip.Thumb_Count; ++i) {
            EXPECT_EQ(strip.thumb(i)->getTag(), PickerStrip::kFirstItemTag + i);
            EXPECT_FALSE(strip.thumb(i)->isVisible()) << i;
            EXPECT_FLOAT_EQ(strip.thumb(i)->getScaleX(), 0.f) << i;
        }
    }
}

// --- leaving with boxes never opened -----------------------------------------------------------

TEST_P(NailArtPickerBoxTest, LeavingWithBoxesNeverOpenedLeavesNothingBehind) {
    const std::vector<std::pair<const char*, bool>> roads = {{"the exit popup's yes", true}, {"a director reset", false}};
    for (const auto& [name, byPopup] : roads) {
        SCOPED_TRACE(name);
        NailArtScene* s = inStepOf(Picker::Sticker);
        ASSERT_NE(s, nullptr);
        // One sticker box opened, the rest and every colour box never.
        openCategory(s->getStickerPicker()->strip(), 0);
        ASSERT_TRUE(s->getStickerPicker()->box(1)->hasItems());
        ASSERT_FALSE(s->getStickerPicker()->box(2)->hasItems());
        ASSERT_FALSE(s->getColourPicker()->box(1)->hasItems());
        if (byPopup) {
            tap(screen(s, kBeside));  // the box closes
            advance(0.6);
            tapNode(s->getMenuButton());
            ExitPopUp* popup = nullptr;
            ASSERT_GE(waitFor(
                          [&] {
                              for (engine::Node* child : s->getChildren())
                                  if ((popup = dynamic_cast<ExitPopUp*>(child))) return true;
                              return false;
                          },
                          1.0),
                      0.0);
            advance(0.5);
            tapNode(popup->getYesButton());
            ASSERT_GE(waitFor([&] { return running<NailArtScene>() == nullptr && !director()->getRunningScene()->isTransition(); },
                              5.0),
                      0.0);
            advance(1.0);
        } else {
            engine::Director::reset();
        }
        // The next road starts afresh.
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(BothScenes, NailArtPickerBoxTest, ::testing::Values(Variant::Hand, Variant::Feet),
                         [](const auto& info) { return std::string(variantName(info.param)); });

}  // namespace
