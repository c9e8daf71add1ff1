/*
 * Makes, validates and copies a listener whose began callback decides which touches it follows.
 */
#include "engine/input/EventListenerTouchOneByOne.h"

#include "engine/base/Log.h"

namespace engine {

EventListenerTouchOneByOne::EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

bool EventListenerTouchOneByOne::checkAvailable() const {
    // The other three callbacks may stay empty.
    if (!onTouchBegan) {
        logOnce("EventListenerTouchOneByOne:noBegan",
                "EventListenerTouchOneByOne: a one-by-one touch listener needs onTouchBegan; not added");
        return false;
    }
    return true;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* l = create();
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    // The claimed touches stay behind, so a copy made while a finger is down is not yet following
    // that finger.
    l->_swallowTouches = _swallowTouches;
    return l;
}

}  // namespace engine
