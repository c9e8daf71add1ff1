/*
 * Lays out the shape thumbnails and passes a chosen shape on to the scene. The strip is built
 * once, for the Selected_View of that moment, and takes no presses until Step_1_IN. A press goes
 * through takeStripPress, where a negative result ends the handling.
 */
#include "levels/nail_art/NailPaint_Hand_Step_1.h"

#include "app/Globals.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "levels/nail_art/NailArtScene.h"
#include "levels/nail_art/NailArtVariant.h"

PickerConfig NailPaint_Hand_Step_1::Create_St1_Bottom_Config(int selectedView) {
    PickerConfig c;
    const float thumbY = 949.f - 15.f + static_cast<float>(I5_Width);
    const float arrowY = 949.f + static_cast<float>(I5_Width);
    const char* pattern = variantOfSelectedView(selectedView).shapeThumbPattern;
    for (int i = 0; i < kShapeCount; ++i) {
        c.Thumb_Names.push_back(nailPicture(pattern, i + 1));
        // The x place depends only on the slot within a page, so thumbnails kPageSlots apart share
        // one position.
        c.Thumb_Positions.emplace_back(pickerSlotX(i % PickerStrip::kPageSlots), thumbY);
    }
    // The sizes must add up to kShapeCount, here 16.
    c.Page_Sizes = {5, 5, 5, 1};
    c.Next_Pos = engine::Vec2(726.f, arrowY);
    c.Prev_Pos = engine::Vec2(47.f, arrowY);
    return c;
}

bool NailPaint_Hand_Step_1::init() {
    if (!Layer::init()) return false;
    Selected_Index = -1;
    Strip.build(this, Create_St1_Bottom_Config(Selected_View),
                [this](engine::Ref* sender) { St1_Action_BottomPanel(sender); });
    armListener();
    DisableTouch();
    Strip.Bottom_Menu->setEnabled(false);
    return true;
}

void NailPaint_Hand_Step_1::Step_1_IN() {
    Strip.show();
    EnableTouch();
}

void NailPaint_Hand_Step_1::Step_1_OUT() {
    Strip.hide();
    DisableTouch();
}

void NailPaint_Hand_Step_1::St1_Action_BottomPanel(engine::Ref* sender) {
    NailArtScene* level = scene();
    if (!level || level->isStoryShown()) return;
    const int index = takeStripPress(sender);
    if (index < 0) return;
    Selected_Index = index;
    Strip.pressThumbnail(index, true, nullptr);
    // Indexes count from 0 and shapes from 1: index 4 is thumbnail picture 5 and shape 5.
    level->Change_Nail_Shape(index + 1);
}
