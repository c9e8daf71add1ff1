#pragma once
// All touches of a phase at once: gets the touches no swallowing one-by-one listener claimed,
// after the one-by-one listeners have been asked. A touch's moves and end come only to the
// listeners that saw it begin (live when it began and not swallowed away from them).
#include <functional>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

class Event;

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();

    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;
    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;

    /// Needs at least one callback.
    bool checkAvailable() const override;
    EventListenerTouchAllAtOnce* clone() const override;

    /// Whether the listener saw the touch begin and has not seen it end since.
    bool hasSeen(const Touch* touch) const { return _seen.contains(touch); }
    size_t seenTouchCount() const { return _seen.size(); }

protected:
    EventListenerTouchAllAtOnce();
    void forgetState() override { _seen.clear(); }

private:
    friend class EventDispatcher;
    TouchSet _seen;
};

}  // namespace engine
