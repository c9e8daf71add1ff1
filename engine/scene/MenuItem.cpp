/*
 * Holds the enabled and selected flags and the callback of a button. The selected flag is only a
 * state for the pressed look; activate() checks the enabled flag and the callback, not the
 * selection.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem::MenuItem() { _anchorPoint = Vec2(0.5f, 0.5f); }

MenuItem* MenuItem::create() { return create(MenuCallback()); }

MenuItem* MenuItem::create(const MenuCallback& callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove the item from its menu, which could otherwise destroy it mid-call.
    RefPtr<MenuItem> keep(this);
    MenuCallback callback = _callback;  // the callback may replace itself
    callback(this);
}

void MenuItem::selected() { _selected = true; }
void MenuItem::unselected() { _selected = false; }
void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

}  // namespace engine
