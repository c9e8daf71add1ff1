/*
 * Builds the feet scene by handing a new layer to sceneWithLayer.
 */
#include "levels/nail_art/NailPaint_Feet_Main.h"

#include "engine/scene/Scene.h"

engine::Scene* NailPaint_Feet_Main::createScene() { return sceneWithLayer(create()); }
