#pragma once
// What the nail-art picker layers share: the strip, the selection, the layer's own one-finger
// listener (it takes every touch and swallows none, so the scene below still gets them) and the
// way a picker finds its scene: its parent, the nail-art scene that `Selected_View` names.
#include "engine/scene/Layer.h"
#include "levels/nail_art/PickerStrip.h"

namespace engine {
class Event;
class Ref;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class NailArtScene;

class NailPickerLayer : public engine::Layer {
public:
    /// The scene the picker stands in, or null when it stands elsewhere.
    NailArtScene* scene() const;
    /// The scene's level-complete popup is asked to open or open.
    bool scenePopupOpen() const;

    engine::EventListenerTouchOneByOne* getPickerListener() const { return Picker_Listener; }
    const PickerStrip& strip() const { return Strip; }
    int getSelectedIndex() const { return Selected_Index; }

    /// The picker's listener on and off.
    void EnableTouch();
    void DisableTouch();

protected:
    NailPickerLayer() = default;

    /// Registers the picker's listener and switches the event dispatcher on.
    void armListener();
    /// The strip's shared press steps, after the owner's guards (the strip layer busy and the
    /// popup are checked here too): an arrow turns the page; a thumbnail other than the selected
    /// one plays the tap sound and gives its index. -1: nothing more is to be done.
    int takeStripPress(engine::Ref* sender);
    /// The scene's own menu button and the panel's buttons shown or hidden (while a box is open).
    void showSceneButtons(bool shown);
    /// After a close: while the strip is on screen it and the picker's listener take presses
    /// again at once. Closing stops the thumbnails' actions, and with them a pending end of the
    /// press lock, which would otherwise leave the strip locked for good.
    void reopenStrip();
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) { return true; }
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) {}

    engine::EventListenerTouchOneByOne* Picker_Listener = nullptr;
    int Selected_Index = -1;
    PickerStrip Strip;
};
