/*
 * Building only sets the global IsPhoto_Repair_Part2 and reports success, adding no nodes.
 */
#include "levels/photo/Phase16_ShootingView.h"

#include "app/Globals.h"

engine::Scene* Phase16_ShootingView::createScene() { return sceneWithLayer(create()); }

bool Phase16_ShootingView::buildLevel() {
    IsPhoto_Repair_Part2 = true;
    return true;
}
