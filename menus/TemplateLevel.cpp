/*
 * Creates the template layer in two steps, deleting it if init fails, and adds the one thing it
 * does itself: showing the panel's buttons for StoryKind::Own.
 */
#include "menus/TemplateLevel.h"

#include "menus/SettingPanel.h"

TemplateLevel* TemplateLevel::create(LevelSceneId id) {
    auto* layer = new TemplateLevel(id);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

engine::Scene* TemplateLevel::createScene(LevelSceneId id) { return sceneWithLayer(create(id)); }

bool TemplateLevel::buildLevel() {
    if (getRecord().story == StoryKind::Own && getPanel()) getPanel()->showUI();
    return true;
}
