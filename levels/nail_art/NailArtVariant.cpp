/*
 * Holds the two constant records that set the hand and feet scenes apart and hands them out by
 * reference. The records last for the whole run, so a scene may keep the reference it is given.
 * Their values are matched to the struct by position: a field added or moved there must be added
 * or moved in both records.
 */
#include "levels/nail_art/NailArtVariant.h"

#include "kit/Helpers.h"
#include "levels/nail_art/GlitterDots.h"

namespace {

// nailCount is 4, so the fifth cover and shine points are empty fillers. One shineGain past
// shineCap is 252 + 3 = 255, the most a uint8_t holds.
const NailArtVariant kHand{
    LevelSceneId::NailPaint_Hand_Main,
    1,
    803.f,
    2.0f,
    0.8f,
    "Ph9_img_hand_shadow.png",
    {357.f, 358.f},
    "Ph9_img_hand.png",
    {357.f, 378.f},
    "Ph9_Used_Nail_%d.png",
    {379.f, 600.f},
    4,
    "PH9_Hand_Cover_%d.png",
    true,
    {{{155.f, 362.f}, {300.f, 554.f}, {456.f, 638.f}, {579.f, 519.f}, {}}},
    "PH9_Hand_Cover_Common.png",
    {370.f, 504.f},
    0.3f,
    "Ph9_nail_shape_Shine_%d.png",
    {{{172.f, 394.f}, {303.f, 548.f}, {462.f, 644.f}, {592.f, 533.f}, {}}},
    {0.5f, 1.f},
    20.f,
    "Ph9_Thumb_NailShape_shape_%d.png",
    true,
    2.f,
    3,
    252,
    true,
    false,
    &GlitterDots::handTable,
    0.f,
    false,
    true,
    true,
    true,
    true,
};

// All five points are filled here. The shine numbers again meet the uint8_t limit exactly: 250 + 5
// = 255.
const NailArtVariant kFeet{
    LevelSceneId::NailPaint_Feet_Main,
    2,
    823.f,
    1.4f,
    1.f,
    "Ph9_img_leg_shadow.png",
    {396.f, 189.f},
    "Ph9_img_leg.png",
    {416.f, 185.f},
    "Ph9_Used_Nail_Leg_%d.png",
    {397.f, 536.f},
    5,
    "Ph7_Leg_UpSkin_%d.png",
    false,
    {{{180.f, 534.f}, {331.f, 627.f}, {444.f, 552.f}, {545.f, 485.f}, {652.f, 372.f}}},
    "Ph7_Leg_UpSkin_Common.png",
    {398.f, 508.f},
    0.5f,
    "Ph9_nail_shape_Shine_feet_%d.png",
    {{{216.f, 558.f}, {346.f, 650.f}, {462.f, 573.f}, {559.f, 510.f}, {660.f, 390.f}}},
    {1.f, 1.f},
    50.f,
    "Ph9_Thumb_NailShape_shape_feet_%d.png",
    false,
    0.8f,
    5,
    250,
    false,
    true,
    &GlitterDots::feetTable,
    1.f,
    true,
    false,
    false,
    false,
    false,
};

}  // namespace

const NailArtVariant& handVariant() { return kHand; }
const NailArtVariant& feetVariant() { return kFeet; }
const NailArtVariant& variantOfSelectedView(int selectedView) { return selectedView == 1 ? kHand : kFeet; }

std::string nailPicture(const char* pattern, int n) { return getFormatedString(pattern, n); }
