#pragma once
// A full-window layer holding menu items, placed in its own space. It is at (0, 0) when made and,
// like a layer, its position is its lower-left corner.
//
// Touches: the menu claims (and swallows) a touch that begins on an enabled, visible item of
// it, while the menu is enabled and it and all its ancestors are visible; the item is hit when
// the touch point, taken into the menu's space through every transform above it (a scene's
// scale included), lies in the item's bounding box (edges included; the item drawn last wins).
// The pressed item shows its pressed look while the finger is on it, loses it when the finger
// moves off and gets it back when the finger returns. The item is activated when the touch ends
// on it; a touch that ends elsewhere, or is cancelled, activates nothing. Other items are never
// activated by a touch that began on another one. One touch at a time.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;

class Menu : public Layer {
public:
    static constexpr float kDefaultPadding = 5.f;

    static Menu* create();
    /// Menu::create(a, b, c), or a list closed by a null, Menu::create(a, b, nullptr): the
    /// items up to the first null.
    template <class... More>
    static Menu* create(MenuItem* item, More... more) {
        std::vector<MenuItem*> items{item, static_cast<MenuItem*>(more)...};
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i]) {
                items.resize(i);
                break;
            }
        return createWithArray(items);
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    /// Stacks the children top to bottom, centred on the menu's origin, `padding` apart.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    /// Lines the children up left to right, centred on the menu's origin, `padding` apart.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    /// A disabled menu claims no touch.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    /// The item pressed now, or nullptr.
    MenuItem* getSelectedItem() const { return _pressing ? _pressedItem.get() : nullptr; }

    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    Menu() = default;
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    /// The enabled, visible item under the touch (the one drawn last), or nullptr.
    MenuItem* getItemForTouch(Touch* touch);
    /// Lets go of the pressed item (back to its normal look).
    void releasePress();

    bool _enabled = true;
    bool _pressing = false;
    RefPtr<MenuItem> _pressedItem;
    EventListenerTouchOneByOne* _listener = nullptr;
};

}  // namespace engine
