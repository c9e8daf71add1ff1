/*
 * Builds a hidden picture and a touch listener, then polls two globals that the tasks posted by
 * NativeCallbacks fill in: a flag and a file path. When both checks pass, the picture gets its
 * texture and the polling ends. Touches are tested against the picture's box, and a hit goes to
 * the host through demoClass.
 */
#include "bridge/MoreAppBTNCommon.h"

#include "app/Globals.h"
#include "bridge/demoClass.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Sprite.h"

bool MoreAppBTNCommon::init() {
    if (!Layer::init()) return false;

    demoClass::ORUPromotion_ShowHomeScreenPopup(false);
    demoClass::ORUPromotion_HideMoreButton();

    imgMoreAppBTN = engine::Sprite::create();
    // The hit test looks at the box and not at visibility, so this far-off place keeps touches
    // from landing on the picture.
    imgMoreAppBTN->setPosition(100000, 100000);
    addChild(imgMoreAppBTN, kPictureZOrder);
    imgMoreAppBTN->setVisible(false);

    listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    engine::log("MoreAppBTNCommon: promotion button ready");
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);

    scheduleUpdate();
    return true;
}

void MoreAppBTNCommon::update(float) {
    // Tested before the path, so no file lookup is made while the flag is off.
    if (!isMoreAppShowFromService) return;
    if (!engine::FileUtils::getInstance()->isFileExist(MoreAppPath)) return;
    imgMoreAppBTN->setTexture(MoreAppPath);
    imgMoreAppBTN->setVisible(true);
    // Reached only after both checks pass; until then the next frame tries again. A path that
    // arrives later is not picked up.
    unscheduleUpdate();
}

void MoreAppBTNCommon::EnableTouch() { listener->setEnabled(true); }

void MoreAppBTNCommon::DisableTouch() { listener->setEnabled(false); }

void MoreAppBTNCommon::Touch_Method(float seconds) {
    DisableTouch();
    // Without this an earlier timer could end the new pause too soon: Touch_Method(2), then
    // Touch_Method(5) one second later, must enable at 6 s and not at 2 s.
    unschedule(schedule_selector(MoreAppBTNCommon::enableTouchLater));
    scheduleOnce(schedule_selector(MoreAppBTNCommon::enableTouchLater), seconds);
}

void MoreAppBTNCommon::enableTouchLater(float) { EnableTouch(); }

bool MoreAppBTNCommon::onTouchBegan(engine::Touch* touch) {
    // The picture's box is in this layer's coordinates, so the touch is converted to them first;
    // the test then still fits when a creator scales the layer.
    engine::Vec2 p = convertTouchToNodeSpace(touch);
    if (imgMoreAppBTN->getBoundingBox().containsPoint(p)) {
        engine::log("imgMoreAppBTN Touch");
        demoClass::MoreAppBTNOnClickListener(true);
    }
    return true;
}

void MoreAppBTNCommon::onTouchEnded(engine::Touch* touch) {
    engine::Vec2 p = convertTouchToNodeSpace(touch);
    engine::log("%f,%f", static_cast<double>(p.x), static_cast<double>(p.y));
}
