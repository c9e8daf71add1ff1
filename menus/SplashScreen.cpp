/*
 * Shows a picture scaled by DesignScale and hands over to the main menu from a one-shot timer set
 * in init.
 */
#include "menus/SplashScreen.h"

#include "app/DesignScale.h"
#include "bridge/demoClass.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SceneAnchor.h"
#include "kit/Helpers.h"
#include "menus/MainScreen.h"

engine::Scene* SplashScreen::createScene() {
    engine::Scene* scene = SceneAnchor::createScene();
    // If the layer cannot be created, the scene is still returned, but empty and with no timer to
    // leave it.
    if (SplashScreen* layer = SplashScreen::create()) scene->addChild(layer);
    return scene;
}

bool SplashScreen::init() {
    if (!Layer::init()) return false;

    demoClass::ORUPromotion_HideMoreButton();

    splash = createSprite(this, kPicture, kDesignCentreX, kDesignCentreY);
    splash->setScale(DesignScale::x(), DesignScale::y());

    scheduleOnce(schedule_selector(SplashScreen::RunMyScene), kShowSeconds);
    return true;
}

void SplashScreen::RunMyScene(float) { engine::Director::getInstance()->replaceScene(MainScreen::createScene()); }
