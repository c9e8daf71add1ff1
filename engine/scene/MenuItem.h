#pragma once
// A button in a Menu: a node that the menu selects while a finger presses it and activates
// when the finger is lifted on it. Activating runs the callback with the item as the sender,
// unless the item is disabled. The anchor is the centre.
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

/// Called with the item that was activated.
using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);
    bool initWithCallback(const MenuCallback& callback);

    /// Runs the callback (when enabled). The item stays alive while its callback runs.
    virtual void activate();
    /// The pressed look (a finger is down on the item).
    virtual void selected();
    /// Back to the normal look.
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    void setCallback(const MenuCallback& callback) { _callback = callback; }

    /// The item's box in its parent's space (its bounding box): a menu hit-tests with it.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem();

    bool _enabled = true;
    bool _selected = false;
    MenuCallback _callback;
};

}  // namespace engine
