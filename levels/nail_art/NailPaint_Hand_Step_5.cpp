/*
 * Leads a choice from category to sticker. A strip press reaches `St5_Action_BottomPanel`, which
 * records the category in `Selected_Index` and slides its box in; a box press reaches
 * `St5_Box_Action_BottomPanel`, which gives category and sticker to the scene and then closes. A
 * close by sticker, by touch or by leaving the step runs `Hide_CurrentSticker_box`, which needs
 * `Selected_Index` still set to know which box to slide out. Box handlers and picture names count
 * from 1, while the array and `Selected_Index` count from 0.
 */
#include "levels/nail_art/NailPaint_Hand_Step_5.h"

#include "app/Globals.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "kit/Helpers.h"
#include "levels/nail_art/NailArtScene.h"
#include "levels/nail_art/NailArtVariant.h"

using namespace engine;

namespace {

constexpr float kStripY = 949.f;
constexpr float kNextX = 726.f;
constexpr float kPrevX = 47.f;
constexpr float kColumnX0 = 67.f;
constexpr float kColumnDX = 126.f;
/// The rows of a box, top row first (their gaps differ).
constexpr std::array<float, 5> kRowY = {765.f, 632.f, 498.f, 362.f, 231.f};

bool isCategory(int index) { return index >= 0 && index < NailPaint_Hand_Step_5::kCategoryCount; }

}  // namespace

// --- tables ------------------------------------------------------------------------------------

PickerConfig NailPaint_Hand_Step_5::Create_St5_Bottom_Config() {
    PickerConfig c;
    const float y = kStripY - static_cast<float>(kStripDrop) + static_cast<float>(I5_Width);
    for (int i = 0; i < kCategoryCount; ++i) {
        c.Thumb_Names.push_back(nailPicture("Ph9_Thumb_Sticker_%d.png", i + 1));
        c.Thumb_Positions.emplace_back(pickerSlotX(i % PickerStrip::kPageSlots), y);
    }
    // The sizes add up to `kCategoryCount`; the strip makes no button beyond their sum.
    c.Page_Sizes = {5, 3};
    c.Next_Pos = Vec2(kNextX, y);
    c.Prev_Pos = Vec2(kPrevX, y);
    return c;
}

PickerConfig NailPaint_Hand_Step_5::Create_St5_Box_Config(int box) {
    PickerConfig c;
    for (int i = 0; i < kStickerCount; ++i) {
        c.Thumb_Names.push_back(formatName("Ph9_Thumb_Sticker_%d_%d.png", box, i + 1));
        // Sticker 14 lands in column 2, row 2: x = 67 + 126 * 2 = 319, y = 498. The last one, 29,
        // takes column 5, row 4, so more than 30 stickers would run past `kRowY`.
        c.Thumb_Positions.emplace_back(kColumnX0 + kColumnDX * static_cast<float>(i % kColumns),
                                       kRowY[static_cast<size_t>(i / kColumns)]);
    }
    c.Page_Sizes = {kStickerCount};
    return c;
}

// --- set-up ------------------------------------------------------------------------------------

bool NailPaint_Hand_Step_5::init() {
    if (!Layer::init()) return false;
    Selected_Index = -1;
    Strip.build(this, Create_St5_Bottom_Config(), [this](Ref* sender) { St5_Action_BottomPanel(sender); });
    // `k` is captured by value, so the handler of a box keeps that box's own number after the loop
    // ends.
    for (int k = 1; k <= kCategoryCount; ++k)
        Sticker_Boxes[static_cast<size_t>(k - 1)].build(
            this, kBoxPicture, kBoxPictureAt, Create_St5_Box_Config(k),
            [this, k](Ref* sender) { St5_Box_Action_BottomPanel(k, sender); }, false);
    // The listener and the strip's menu stay on: while the strip is off screen nothing reaches
    // them, and with no box open a touch does nothing.
    armListener();
    return true;
}

// --- show and hide -----------------------------------------------------------------------------

void NailPaint_Hand_Step_5::Step_5_IN() {
    Strip.show();
    EnableTouch();
}

void NailPaint_Hand_Step_5::Step_5_OUT() {
    // The strip must be hidden first: the close below ends in `reopenStrip`, which would switch
    // the listener on again if the strip were still shown.
    Strip.hide();
    DisableTouch();
    Hide_CurrentSticker_box();
}

// --- categories --------------------------------------------------------------------------------

void NailPaint_Hand_Step_5::St5_Action_BottomPanel(Ref* sender) {
    const int index = takeStripPress(sender);  // an open box stays open while the strip pages
    if (!isCategory(index)) return;
    // The old box leaves before `Selected_Index` is overwritten, as that index is what finds it.
    slideOutSelectedBox();
    Selected_Index = index;
    DisableTouch();
    // The press locks the strip's menu and its end unlocks it; the callback brings the listener
    // back at the same moment.
    Strip.pressThumbnail(index, true, [this] { EnableTouch(); });
    if (sceneOfView()) showSceneButtons(false);
    Sticker_Boxes[static_cast<size_t>(index)].slideIn();
    Box_Open = true;
}

void NailPaint_Hand_Step_5::slideOutSelectedBox() {
    if (isCategory(Selected_Index)) Sticker_Boxes[static_cast<size_t>(Selected_Index)].slideOut();
}

NailArtScene* NailPaint_Hand_Step_5::sceneOfView() const {
    return Selected_View == 1 || Selected_View == 2 ? scene() : nullptr;
}

// --- stickers ----------------------------------------------------------------------------------

void NailPaint_Hand_Step_5::St5_Box_Action_BottomPanel(int box, Ref* sender) {
    // The parameter hides the method of the same name, hence `this->`.
    const PickerBox* b = this->box(box);
    auto* button = dynamic_cast<Node*>(sender);
    if (!b || !button || scenePopupOpen() || b->isSliding()) return;
    const int i = b->itemIndexOfTag(button->getTag());
    if (i < 0) return;

    playSound(kStickerSound);
    Sticker_Index = i;
    button->runAction(Sequence::create(ScaleTo::create(PickerStrip::kPressHalf, PickerStrip::kPressScale),
                                       ScaleTo::create(PickerStrip::kPressHalf, 1.f)));
    // The scene is asked before the close, which resets `Selected_Index` to -1.
    if (NailArtScene* level = sceneOfView()) level->Generate_Sticker(Selected_Index, Sticker_Index);
    Hide_CurrentSticker_box();
}

// --- the close ---------------------------------------------------------------------------------

void NailPaint_Hand_Step_5::Hide_CurrentSticker_box() {
    if (sceneOfView()) showSceneButtons(true);
    // With no category selected nothing slides, but the steps below still run.
    slideOutSelectedBox();
    Selected_Index = -1;
    Strip.clearTints();
    Box_Open = false;
    reopenStrip();
}

// Both paths return true, so the listener claims the touch whether or not a box was open.
bool NailPaint_Hand_Step_5::onTouchBegan(Touch*, Event*) {
    if (!Box_Open) return true;
    Box_Open = false;
    Hide_CurrentSticker_box();
    Strip.Bottom_Menu->setEnabled(true);
    EnableTouch();
    return true;
}

// --- lookups -----------------------------------------------------------------------------------

const PickerBox* NailPaint_Hand_Step_5::box(int k) const {
    return k >= 1 && k <= kCategoryCount ? &Sticker_Boxes[static_cast<size_t>(k - 1)] : nullptr;
}

PickerBox* NailPaint_Hand_Step_5::box(int k) {
    return k >= 1 && k <= kCategoryCount ? &Sticker_Boxes[static_cast<size_t>(k - 1)] : nullptr;
}
