/*
 * Holds what a picker needs around its strip: finding the scene through the parent, switching the
 * touch listener, and filtering strip presses. A subclass calls `armListener` once during set-up,
 * then passes strip presses through `takeStripPress` and acts on indices of 0 and up.
 */
#include "levels/nail_art/NailPickerLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "levels/nail_art/NailArtScene.h"
#include "menus/SettingPanel.h"

NailArtScene* NailPickerLayer::scene() const { return dynamic_cast<NailArtScene*>(getParent()); }

bool NailPickerLayer::scenePopupOpen() const {
    NailArtScene* s = scene();
    // A popup that is only requested counts too, so no press slips in before it opens.
    return s && s->getPanel() && (s->getPanel()->isPopupRequested() || s->getPanel()->isPopupOpen());
}

void NailPickerLayer::armListener() {
    Picker_Listener = engine::EventListenerTouchOneByOne::create();
    Picker_Listener->setSwallowTouches(false);
    Picker_Listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    Picker_Listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    Picker_Listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(Picker_Listener, this);
    getEventDispatcher()->setEnabled(true);
}

void NailPickerLayer::EnableTouch() {
    // Before `armListener` there is no listener, and the call does nothing.
    if (Picker_Listener) Picker_Listener->setEnabled(true);
}

void NailPickerLayer::DisableTouch() {
    if (Picker_Listener) Picker_Listener->setEnabled(false);
}

void NailPickerLayer::showSceneButtons(bool shown) {
    NailArtScene* level = scene();
    if (!level) return;
    if (level->getMenuButton()) level->getMenuButton()->setVisible(shown);
    if (SettingPanel* panel = level->getPanel()) shown ? panel->showUI() : panel->hideUI();
}

void NailPickerLayer::reopenStrip() {
    // A hidden strip stays locked, which lets a picker close its box while leaving the step.
    if (!Strip.isShown()) return;
    Strip.Bottom_Menu->setEnabled(true);
    EnableTouch();
}

int NailPickerLayer::takeStripPress(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The guards come before the arrows are told apart, so they hold back page turns as well as
    // thumbnails.
    if (!button || scenePopupOpen() || Strip.isBusy()) return -1;
    const int tag = button->getTag();
    if (tag == PickerStrip::kNextTag) {
        Strip.nextPage();
        return -1;
    }
    if (tag == PickerStrip::kPrevTag) {
        Strip.prevPage();
        return -1;
    }
    const int index = Strip.thumbIndexOfTag(tag);
    // Pressing the category already selected is dropped without a sound, so its open box does not
    // slide in again.
    if (index < 0 || index == Selected_Index) return -1;
    playSound(PickerStrip::kThumbSound);
    return index;
}
