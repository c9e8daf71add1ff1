/*
 * Turns a level number into a newly built scene in two steps: the records in LevelValues give the
 * id of the level's first scene, and that id's integer value picks a factory from a table. Looking
 * up a factory creates nothing; a scene is built only when the factory is called. An unknown level
 * or id travels through the whole chain as nullptr.
 */
#include "menus/LevelTable.h"

#include <array>

#include "engine/scene/Scene.h"
#include "menus/LevelScreen.h"
#include "menus/LevelValues.h"
#include "menus/TemplateLevel.h"
#include "levels/care/ManiCure.h"
#include "levels/care/PedicureView.h"
#include "levels/care/SpaView.h"
#include "levels/chores/Phase12_FindDairy.h"
#include "levels/chores/Phase13_bedroomCleaning.h"
#include "levels/chores/Phase15_DressupRoom_Cleaning.h"
#include "levels/chores/Phase19_GymView.h"
#include "levels/chores/Phase20_JushView.h"
#include "levels/chores/phase14_carRepairView.h"
#include "levels/makeover/Phase10_DressupView.h"
#include "levels/makeover/Phase5_MakeupView.h"
#include "levels/morning/P2_TeethBrush.h"
#include "levels/morning/Phase2_BreakFast.h"
#include "levels/morning/Phase3.h"
#include "levels/morning/Wakeup.h"
#include "levels/nail_art/NailPaint_Feet_Main.h"
#include "levels/nail_art/NailPaint_Hand_Main.h"
#include "levels/photo/Phase11_PhotoShoot.h"
#include "levels/photo/Phase16_ShootingItems.h"
#include "levels/photo/Phase16_ShootingView.h"
#include "levels/photo/Phase17_AwardView.h"
#include "levels/photo/Swimming_PhotoShoot.h"

namespace {

using Id = LevelSceneId;

// One line per scene class, in the order of LevelSceneId. A class that has not been written yet
// opens the template scene with its values; its line becomes `&ClassName::createScene` when it
// lands. Each level's first scene is what level selection and replay open.
constexpr std::array<LevelSceneFactory, kLevelSceneCount> kSceneTable = {
    &Wakeup::createScene,                                             // 1
    &P2_TeethBrush::createScene,                                      // 1, second scene
    &Phase2_BreakFast::createScene,                                   // 2
    &Phase3::createScene,                                             // 3
    &SpaView::createScene,                                            // 4
    &Phase5_MakeupView::createScene,                                  // 5
    &PedicureView::createScene,                                       // 6
    &NailPaint_Feet_Main::createScene,                                // 7
    &ManiCure::createScene,                                           // 8
    &NailPaint_Hand_Main::createScene,                                // 9
    &Phase10_DressupView::createScene,                                // 10
    &Phase11_PhotoShoot::createScene,                                 // 11
    &Phase12_FindDairy::createScene,                                  // 12
    &Phase13_bedroomCleaning::createScene,                            // 13
    &phase14_carRepairView::createScene,                              // 14
    &Phase15_DressupRoom_Cleaning::createScene,                       // 15
    &Phase16_ShootingItems::createScene,                              // 16
    &Phase16_ShootingView::createScene,                               // 16, second scene
    &Phase17_AwardView::createScene,                                  // 17
    &Phase19_GymView::createScene,                                    // 18
    &Phase20_JushView::createScene,                                   // 19
    &Swimming_PhotoShoot::createScene,                                // 20
};

}  // namespace

// The id is used directly as an index, so a line in the wrong place would open another scene
// without any error. The range check keeps an integer cast to LevelSceneId from reading outside
// the table.
LevelSceneFactory sceneFactory(LevelSceneId id) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kLevelSceneCount) return nullptr;
    return kSceneTable[static_cast<size_t>(i)];
}

// A level number cannot index the table itself, because levels 1 and 16 take two lines each: level
// 17 stands at index 18. Second scenes are never returned here; they are reached by id through
// sceneFactory. For 0 or 21 no record matches and the result is nullptr.
LevelSceneFactory levelSceneFactory(int level) {
    const std::optional<LevelSceneId> first = firstSceneOfLevel(level);
    return first ? sceneFactory(*first) : nullptr;
}

// Each call runs the factory again. The caller has to test for nullptr before handing the result
// to a scene switch, as redirectView does.
engine::Scene* createLevelScene(int level) {
    LevelSceneFactory factory = levelSceneFactory(level);
    return factory ? factory() : nullptr;
}

// Lets callers reach level selection without including LevelScreen.h. The page is chosen during
// this call, so WhichLevel must be set beforehand.
engine::Scene* createLevelSelectionScene() { return LevelScreen::createScene(); }
