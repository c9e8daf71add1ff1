/*
 * Builds the hand scene by handing a new layer to sceneWithLayer.
 */
#include "levels/nail_art/NailPaint_Hand_Main.h"

#include "engine/scene/Scene.h"

engine::Scene* NailPaint_Hand_Main::createScene() { return sceneWithLayer(create()); }
