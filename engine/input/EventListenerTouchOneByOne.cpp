#include "engine/input/EventListenerTouchOneByOne.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

EventListenerTouchOneByOne::EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

bool EventListenerTouchOneByOne::checkAvailable() const {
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
    l->_swallowTouches = _swallowTouches;
    return l;
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::any_of(_claimed.begin(), _claimed.end(), [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
}

void EventListenerTouchOneByOne::claim(Touch* touch) {
    if (!hasClaimed(touch)) _claimed.emplace_back(touch);
}

bool EventListenerTouchOneByOne::release(const Touch* touch) {
    auto it = std::find_if(_claimed.begin(), _claimed.end(), [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
    if (it == _claimed.end()) return false;
    _claimed.erase(it);
    return true;
}

}  // namespace engine
