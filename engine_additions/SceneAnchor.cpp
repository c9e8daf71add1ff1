/*
 * Creates scenes through apply(), which also accepts scenes made elsewhere and does nothing when
 * handed null.
 */
#include "engine_additions/SceneAnchor.h"

#include "engine/scene/Scene.h"

engine::Scene* SceneAnchor::createScene() {
    engine::Scene* scene = engine::Scene::create();
    apply(scene);
    return scene;
}

void SceneAnchor::apply(engine::Scene* scene) {
    if (!scene) return;
    scene->setAnchorPoint(kBottomCentre);
    scene->setPosition(engine::Vec2::ZERO);
}
