/*
 * Creates and copies all-at-once touch listeners and refuses one that has no callback.
 */
#include "engine/input/EventListenerTouchAllAtOnce.h"

#include "engine/base/Log.h"

namespace engine {

EventListenerTouchAllAtOnce::EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* l = new EventListenerTouchAllAtOnce();
    // The autorelease pool holds the new listener's first reference, so a caller keeping it must
    // retain it.
    l->autorelease();
    return l;
}

bool EventListenerTouchAllAtOnce::checkAvailable() const {
    if (!onTouchesBegan && !onTouchesMoved && !onTouchesEnded && !onTouchesCancelled) {
        logOnce("EventListenerTouchAllAtOnce:empty",
                "EventListenerTouchAllAtOnce: an all-at-once touch listener needs a callback; not added");
        return false;
    }
    return true;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
    // The touches in _seen are not copied, so the clone gets no moves or ends of fingers already
    // down.
    auto* l = create();
    l->onTouchesBegan = onTouchesBegan;
    l->onTouchesMoved = onTouchesMoved;
    l->onTouchesEnded = onTouchesEnded;
    l->onTouchesCancelled = onTouchesCancelled;
    return l;
}

}  // namespace engine
