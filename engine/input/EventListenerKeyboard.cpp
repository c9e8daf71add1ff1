/*
 * Creates and copies keyboard listeners and refuses one that has no callback to run.
 */
#include "engine/input/EventListenerKeyboard.h"

#include "engine/base/Log.h"

namespace engine {

EventListenerKeyboard::EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

bool EventListenerKeyboard::checkAvailable() const {
    // One callback is enough: a listener with only onKeyReleased set passes.
    if (!onKeyPressed && !onKeyReleased) {
        logOnce("EventListenerKeyboard:empty", "EventListenerKeyboard: a keyboard listener needs a callback; not added");
        return false;
    }
    return true;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    // The clone of a disabled listener starts enabled, as only the callbacks are copied.
    auto* l = create();
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    return l;
}

}  // namespace engine
