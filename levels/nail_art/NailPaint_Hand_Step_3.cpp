/*
 * Runs the colour strip, its swatch boxes and the brush panel, and reports each choice to the
 * scene. A category press selects an index and opens a box or picks a glitter brush; a swatch
 * press sends the colour and then closes through Hide_CurrentColor_box. Selected_Index is the open
 * category, and Previous_Index the one left last, which the brush buttons consult to tell whether
 * a size applies. Category indexes count from 0, while box numbers and the categories sent to the
 * scene count from 1.
 */
#include "levels/nail_art/NailPaint_Hand_Step_3.h"

#include <cstdio>

#include "app/Globals.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "levels/nail_art/NailArtScene.h"
#include "levels/nail_art/NailArtVariant.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

using Palette = std::array<Color3B, NailPaint_Hand_Step_3::kSwatchCount>;

// Four palettes serve eight boxes through kBoxPalette. A change to one palette therefore shows in
// every box that maps to it: the first one colours boxes 1, 5 and 6.
const std::array<Palette, 4> kPalettes = {{
    {{{127, 26, 80},  {139, 15, 92},  {186, 54, 111}, {201, 30, 127}, {162, 31, 124}, {118, 7, 25},
      {161, 1, 25},   {171, 15, 41},  {193, 28, 59},  {224, 10, 50},  {50, 23, 9},    {92, 41, 27},
      {118, 64, 59},  {226, 86, 114}, {200, 64, 106}, {189, 59, 109}, {197, 21, 95},  {0, 133, 180},
      {28, 131, 158}, {0, 96, 121},   {35, 78, 130},  {46, 86, 155},  {230, 108, 86}, {192, 80, 69}}},
    {{{220, 197, 188}, {223, 189, 177}, {234, 215, 205}, {212, 188, 175}, {231, 203, 213}, {233, 144, 166},
      {243, 125, 167}, {240, 116, 128}, {238, 101, 138}, {232, 102, 162}, {246, 65, 147},  {249, 112, 169},
      {255, 79, 162},  {244, 78, 157},  {244, 64, 128},  {251, 103, 159}, {248, 105, 105}, {217, 92, 88},
      {196, 220, 134}, {125, 197, 151}, {54, 185, 97},   {21, 119, 139},  {0, 203, 194},   {119, 173, 217}}},
    {{{237, 109, 175}, {184, 83, 208},  {178, 73, 152},  {192, 57, 123},  {142, 90, 140},  {133, 90, 111},
      {142, 102, 111}, {141, 108, 121}, {115, 89, 126},  {148, 116, 124}, {112, 107, 166}, {80, 55, 83},
      {97, 62, 150},   {104, 98, 131},  {216, 197, 209}, {200, 190, 207}, {223, 205, 203}, {230, 191, 154},
      {218, 184, 169}, {230, 189, 180}, {214, 165, 153}, {152, 137, 141}, {153, 127, 139}, {164, 153, 151}}},
    {{{175, 203, 220}, {41, 150, 192},  {126, 166, 198}, {142, 203, 233}, {111, 206, 202}, {0, 192, 186},
      {161, 183, 227}, {200, 144, 130}, {223, 162, 150}, {228, 149, 139}, {225, 170, 155}, {204, 156, 155},
      {173, 101, 119}, {191, 113, 96},  {136, 153, 152}, {95, 129, 112},  {60, 92, 80},    {39, 108, 112},
      {26, 100, 111},  {73, 92, 126},   {237, 141, 52},  {237, 111, 64},  {226, 115, 76},  {228, 93, 76}}},
}};

/// Which palette (0-based) each box (1 to 8) takes.
constexpr std::array<int, NailPaint_Hand_Step_3::kBoxCount> kBoxPalette = {0, 1, 2, 3, 0, 0, 1, 1};

// These scales are for the main button's picture only and are not the stamp scales: size 2 is
// drawn here at 0.85, while brushScaleForSize(2) gives 0.8.
constexpr std::array<float, NailPaint_Hand_Step_3::kSizeCount> kMainPreviewScales = {1.f, 0.85f, 0.7f,
                                                                                     0.55f, 0.4f, 0.3f};

/// The brush buttons: main (0) and sizes 1 to 6.
struct BrushButtonValues {
    Vec2 scale;
    float baseY;  // + I5_Width
    // The preview is a child of the button and takes on its scale as well. For size 1 the height
    // is 1.3 * 0.7 = 0.91 against a width of 1, so the dot looks nearly round on the flattened
    // button.
    Vec2 previewScale;
};
constexpr std::array<BrushButtonValues, NailPaint_Hand_Step_3::kSizeCount + 1> kBrushButtons = {{
    {{1.f, 1.f}, 828.f, {1.f, 1.f}},
    {{1.f, 0.7f}, 845.f, {1.f, 1.3f}},
    {{1.f, 0.7f}, 770.f, {0.8f, 1.1f}},
    {{1.f, 0.7f}, 695.f, {0.6f, 0.8f}},
    {{1.f, 0.7f}, 620.f, {0.5f, 0.7f}},
    {{1.f, 0.7f}, 545.f, {0.4f, 0.5f}},
    {{1.f, 0.7f}, 470.f, {0.3f, 0.4f}},
}};

constexpr float kBrushX = 700.f;
constexpr const char* kBrushBlank = "Ph9_Brush_Blank.png";
constexpr const char* kPreviewPicture = "Pencil_Brush.png";
constexpr const char* kMainSpritePicture = "Ph9_Brush_Mainbutton.png";
constexpr const char* kListSpritePicture = "Ph9_Brush_Panelbutton.png";
constexpr int kGlitterFirst = 8;  // categories 9 and 10, 0-based

// Takes a 0-based category index. It is false for -1 (nothing selected) and for 8 and 9 (the
// glitter brushes), so it also guards the indexing of Color_Boxes.
bool opensBox(int index) { return index >= 0 && index < NailPaint_Hand_Step_3::kBoxCount; }

}  // namespace

// --- tables ------------------------------------------------------------------------------------

Color3B NailPaint_Hand_Step_3::getColor_St2(int box, int n) {
    if (box < 1 || box > kBoxCount || n < 1 || n > kSwatchCount) return Color3B(255, 0, 0);
    // Box 7 reads kBoxPalette[6], which is 1, and so takes the second palette. Its entry 1 is
    // (220, 197, 188).
    return kPalettes[static_cast<size_t>(kBoxPalette[static_cast<size_t>(box - 1)])][static_cast<size_t>(n - 1)];
}

std::optional<float> NailPaint_Hand_Step_3::mainPreviewScale(int size) {
    if (size < 1 || size > kSizeCount) return std::nullopt;
    return kMainPreviewScales[static_cast<size_t>(size - 1)];
}

PickerConfig NailPaint_Hand_Step_3::Create_St2_Bottom_Config() {
    PickerConfig c;
    const float thumbY = 949.f - 15.f + static_cast<float>(I5_Width);
    const float arrowY = 949.f + static_cast<float>(I5_Width);
    for (int i = 0; i < kCategoryCount; ++i) {
        c.Thumb_Names.push_back(nailPicture("Ph9_Thumb_NailColor_%d.png", i + 1));
        c.Thumb_Positions.emplace_back(pickerSlotX(i % PickerStrip::kPageSlots), thumbY);
    }
    // The two pages must together hold kCategoryCount thumbnails.
    c.Page_Sizes = {5, 5};
    c.Next_Pos = Vec2(726.f, arrowY);
    c.Prev_Pos = Vec2(47.f, arrowY);
    return c;
}

PickerConfig NailPaint_Hand_Step_3::Create_St2_Box_Config(int box) {
    PickerConfig c;
    for (int i = 0; i < kSwatchCount; ++i) {
        c.Thumb_Names.push_back(formatName("Ph9_Thumb_NailColor_%d_%d.png", box, i + 1));
        const int col = i % kSwatchColumns, row = i / kSwatchColumns;
        // Rows fill from left to right and then downwards. Swatch i = 10 is column 2, row 1, so it
        // stands at x = 85 + 164 = 249 and y = 651 - 182 = 469.
        c.Thumb_Positions.emplace_back(85.f + 82.f * static_cast<float>(col), 651.f - 182.f * static_cast<float>(row));
    }
    c.Page_Sizes = {kSwatchCount};
    return c;
}

// --- set-up ------------------------------------------------------------------------------------

bool NailPaint_Hand_Step_3::init() {
    if (!Layer::init()) return false;
    Selected_Index = -1;
    Strip.build(this, Create_St2_Bottom_Config(), [this](Ref* sender) { St2_Action_BottomPanel(sender); });
    // k is captured by value, so each box's handler keeps its own number after the loop has ended.
    for (int k = 1; k <= kBoxCount; ++k)
        Color_Boxes[static_cast<size_t>(k - 1)].build(
            this, kBoxPicture, kBoxPictureAt, Create_St2_Box_Config(k),
            [this, k](Ref* sender) { St2_Box_Action_BottomPanel(k, sender); }, true);
    Create_Brush_Panel();
    armListener();
    DisableTouch();
    return true;
}

void NailPaint_Hand_Step_3::Create_Brush_Panel() {
    const float lift = static_cast<float>(I5_Width);
    Layer* layer = Layer::create();
    layer->setAnchorPoint(Vec2(0.5f, 0.f));
    layer->setIgnoreAnchorPointForPosition(true);
    park(layer);
    addChild(layer, kBrushLayerZ);
    Brush_Layer = layer;

    Brush_Main_Sprite = Sprite::create(kMainSpritePicture);
    Brush_Main_Sprite->setPosition(kBrushX, 828.f + lift);
    Brush_Layer->addChild(Brush_Main_Sprite, 0);
    Brush_List_Sprite = Sprite::create(kListSpritePicture);
    Brush_List_Sprite->setPosition(698.f, 657.f + lift);
    Brush_List_Sprite->setScale(1.f, 1.1f);
    Brush_List_Sprite->setVisible(false);
    Brush_Layer->addChild(Brush_List_Sprite, 0);

    Brush_Menu = Menu::create();
    Brush_Menu->setPosition(0.f, 0.f);
    Brush_Layer->addChild(Brush_Menu, kBrushMenuZ);

    for (size_t i = 0; i < kBrushButtons.size(); ++i) {
        const BrushButtonValues& v = kBrushButtons[i];
        MenuItemImage* button =
            MenuItemImage::create(kBrushBlank, "", [this](Ref* sender) { BrushButton_Action(sender); });
        button->setScale(v.scale.x, v.scale.y);
        // The place in the table serves as size, tag offset and array index at once.
        // BrushButton_Action gets the size back by subtracting kMainBrushTag, so the main button
        // must stay first in kBrushButtons.
        button->setTag(kMainBrushTag + static_cast<int>(i));
        button->setPosition(kBrushX, v.baseY + lift);
        // Only the main button shows at first, which matches the hidden list sprite above.
        button->setVisible(i == 0);
        Sprite* preview = Sprite::create(kPreviewPicture);
        const Size s = button->getContentSize();
        preview->setPosition(s.width / 2.f, s.height / 2.f);
        preview->setScale(v.previewScale.x, v.previewScale.y);
        button->addChild(preview, 1, kPreviewTag);
        Brush_Menu->addChild(button);
        Brush_Buttons[i] = button;
    }
    Brush_Size = 1;
}

// --- show and hide -----------------------------------------------------------------------------

void NailPaint_Hand_Step_3::Step_2_IN() {
    EnableTouch();
    Strip.show();
    // A movement still running would carry the layer away from the position set next, so it is
    // stopped first.
    Brush_Layer->stopAllActions();
    Brush_Layer->setPosition(0.f, 0.f);
    Brush_Menu->setEnabled(true);
}

void NailPaint_Hand_Step_3::Step_2_OUT() {
    Strip.hide();
    DisableTouch();
    Brush_Layer->stopAllActions();
    park(Brush_Layer);
    Brush_Menu->setEnabled(false);
    // The close runs even when no box is open, so the step ends with no category selected and the
    // scene's buttons asked back.
    Hide_CurrentColor_box();
}

// --- categories --------------------------------------------------------------------------------

void NailPaint_Hand_Step_3::St2_Action_BottomPanel(Ref* sender) {
    const int index = takeStripPress(sender);
    if (index < 0) return;
    // Must come before Selected_Index is overwritten, because it reads the old index to find the
    // box to slide out. With index 2 selected and 4 pressed, box 3 leaves, Previous_Index becomes
    // 2 and box 5 comes in.
    slideOutSelectedBox();
    Previous_Index = Selected_Index;
    Selected_Index = index;

    // Touches stay off until pressThumbnail runs the callback that turns them on again.
    DisableTouch();
    Strip.pressThumbnail(index, opensBox(index), [this] { EnableTouch(); });
    showSceneButtons(false);

    if (opensBox(index)) {
        Step_2_Box_IN(index + 1);
    } else if (index >= kGlitterFirst) {
        // The glitter brushes take palette 1 at the swatch pressed last, in whatever box.
        if (NailArtScene* level = scene())
            level->Change_Color_To_Draw(index + 1, Swatch_Index, getColor_St2(1, Swatch_Index + 1));
        setMainPreview(Brush_Size);
    }
    // Set for the glitter brushes too, although they open no box: the next touch in onTouchBegan
    // must still run the close that brings the hidden buttons back.
    Box_Open = true;
}

void NailPaint_Hand_Step_3::Step_2_Box_IN(int box) {
    if (box < 1 || box > kBoxCount) return;
    Color_Boxes[static_cast<size_t>(box - 1)].slideIn();
}

void NailPaint_Hand_Step_3::slideOutSelectedBox() {
    // Does nothing when no category or a glitter brush is selected.
    if (opensBox(Selected_Index)) Color_Boxes[static_cast<size_t>(Selected_Index)].slideOut();
}

// --- swatches ----------------------------------------------------------------------------------

void NailPaint_Hand_Step_3::St2_Box_Action_BottomPanel(int box, Ref* sender) {
    // The parameter hides the method of the same name, hence this->.
    const PickerBox* b = this->box(box);
    auto* button = dynamic_cast<Node*>(sender);
    if (!b || !button || scenePopupOpen() || b->isSliding()) return;
    const int i = b->itemIndexOfTag(button->getTag());
    // A negative index means that the tag is not one of this box's swatches.
    if (i < 0) return;

    playSound(kSwatchSound);
    // Kept after the box closes and shared by all boxes, since a later glitter choice looks up its
    // colour with it.
    Swatch_Index = i;
    button->runAction(Sequence::create(ScaleTo::create(PickerStrip::kPressHalf, PickerStrip::kPressScale),
                                       ScaleTo::create(PickerStrip::kPressHalf, 1.f)));
    // The box number doubles as the colour category. The first swatch of box 5 sends category 5,
    // index 0 and colour (127, 26, 80).
    if (NailArtScene* level = scene()) level->Change_Color_To_Draw(box, i, getColor_St2(box, i + 1));
    // The textured brushes of boxes 5 and 8 have a size of their own: the preview stays.
    if (box != 5 && box != 8) setMainPreview(Brush_Size);
    Hide_CurrentColor_box();
}

// --- the close ---------------------------------------------------------------------------------

void NailPaint_Hand_Step_3::Hide_CurrentColor_box() {
    showSceneButtons(true);
    // The box has to slide out while Selected_Index still names it. Only then does the index move
    // to Previous_Index, where BrushButton_Action finds the category just left. A further close
    // with nothing selected sets Previous_Index to -1.
    slideOutSelectedBox();
    Previous_Index = Selected_Index;
    Selected_Index = -1;
    Box_Open = false;
    Strip.clearTints();
    reopenStrip();
}

// --- brushes -----------------------------------------------------------------------------------

void NailPaint_Hand_Step_3::BrushButton_Action(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button || scenePopupOpen()) return;
    // Tag 1000 gives 0, the main button, and tag 1003 gives size 3.
    const int j = button->getTag() - kMainBrushTag;
    if (j < 0 || j > kSizeCount) return;
    // While a category is selected, a press on a brush button only closes it. The size list needs
    // another press.
    if (Selected_Index != -1) {
        Hide_CurrentColor_box();
        return;
    }
    TapButtonSound();
    if (j == 0) {
        showSizeList(true);
        return;
    }
    // Indexes 4 and 7 are categories 5 and 8, whose stamps have the fixed scale 0.6 in
    // brushKindFor. The pressed size is not stored: with Brush_Size 1, a press on size 4 leaves it
    // at 1, and that 1 is sent to the scene again.
    if (Previous_Index == 4 || Previous_Index == 7) {
        // The last category left was a textured brush of fixed size.
        getBrushPreview(0)->setScale(kTexturedPreviewScale);
    } else {
        setMainPreview(j);
        Brush_Size = j;
    }
    if (NailArtScene* level = scene()) level->Change_Brush_Size(Brush_Size);
    showSizeList(false);
}

// The main button and the list replace each other, so both buttons and both background sprites
// switch together.
void NailPaint_Hand_Step_3::showSizeList(bool open) {
    Brush_Buttons[0]->setVisible(!open);
    Brush_Main_Sprite->setVisible(!open);
    for (int j = 1; j <= kSizeCount; ++j) Brush_Buttons[static_cast<size_t>(j)]->setVisible(open);
    Brush_List_Sprite->setVisible(open);
}

// The list sprite's visibility is the only record of the open state, so it must change only
// together with the buttons. Before the panel is built the answer is false.
bool NailPaint_Hand_Step_3::isSizeListOpen() const { return Brush_List_Sprite && Brush_List_Sprite->isVisible(); }

void NailPaint_Hand_Step_3::setMainPreview(int size) {
    // A size outside 1 to 6 leaves the preview as it is.
    if (const auto scale = mainPreviewScale(size)) getBrushPreview(0)->setScale(*scale);
}

// --- touches -----------------------------------------------------------------------------------

bool NailPaint_Hand_Step_3::onTouchBegan(Touch* touch, Event*) {
    Touch_Point = convertTouchToNodeSpace(touch);
    // Box_Open means that a close is due, after a box or a glitter choice. The touch that runs the
    // close is still claimed below, so its moves and its end arrive here too.
    if (Box_Open) {
        Box_Open = false;
        Hide_CurrentColor_box();
        Strip.Bottom_Menu->setEnabled(true);
        EnableTouch();
    }
    return true;
}

void NailPaint_Hand_Step_3::onTouchMoved(Touch* touch, Event*) { Touch_Point = convertTouchToNodeSpace(touch); }

void NailPaint_Hand_Step_3::onTouchEnded(Touch* touch, Event*) {
    Touch_Point = convertTouchToNodeSpace(touch);
    char line[96];
    // snprintf cuts the text at the buffer's size instead of writing past it.
    std::snprintf(line, sizeof line, "Vec2(POSX*%.0f,POSY*%.0f)", static_cast<double>(Touch_Point.x),
                  static_cast<double>(Touch_Point.y));
    // The text goes in as an argument, so a percent sign in it would not be read as a format.
    log("%s", line);
}

// --- lookups -----------------------------------------------------------------------------------

const PickerBox* NailPaint_Hand_Step_3::box(int k) const {
    // Boxes are numbered from 1, so box 1 is element 0; 0 and 9 give null.
    return k >= 1 && k <= kBoxCount ? &Color_Boxes[static_cast<size_t>(k - 1)] : nullptr;
}

PickerBox* NailPaint_Hand_Step_3::box(int k) {
    return k >= 1 && k <= kBoxCount ? &Color_Boxes[static_cast<size_t>(k - 1)] : nullptr;
}

MenuItemImage* NailPaint_Hand_Step_3::getBrushButton(int i) const {
    return i >= 0 && i <= kSizeCount ? Brush_Buttons[static_cast<size_t>(i)] : nullptr;
}

Sprite* NailPaint_Hand_Step_3::getBrushPreview(int i) const {
    MenuItemImage* b = getBrushButton(i);
    // Finds the preview by the tag it was given in Create_Brush_Panel. The result is null for an
    // index outside 0 to 6 or before the panel is built.
    return b ? b->getChildByTag<Sprite*>(kPreviewTag) : nullptr;
}
