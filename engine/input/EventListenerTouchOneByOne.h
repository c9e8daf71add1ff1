#pragma once
// Touches one at a time. onTouchBegan decides whether the listener claims the touch; only a
// claimed touch brings moved, ended and cancelled here. A swallowing listener that claims a
// touch hides it from every listener asked after it.
#include <functional>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

class Event;

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool on) { _swallowTouches = on; }
    bool isSwallowTouches() const { return _swallowTouches; }

    /// Needs onTouchBegan.
    bool checkAvailable() const override;
    EventListenerTouchOneByOne* clone() const override;

    bool hasClaimed(const Touch* touch) const { return _claimed.contains(touch); }
    size_t claimedTouchCount() const { return _claimed.size(); }

protected:
    EventListenerTouchOneByOne();
    void forgetState() override { _claimed.clear(); }

private:
    friend class EventDispatcher;
    bool _swallowTouches = false;
    TouchSet _claimed;
};

}  // namespace engine
