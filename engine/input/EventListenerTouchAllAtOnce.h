#pragma once
// All touches of a phase at once: gets the touches no swallowing one-by-one listener claimed,
// after the one-by-one listeners have been asked.
#include <functional>
#include <vector>

#include "engine/input/EventListener.h"

namespace engine {

class Event;
class Touch;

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

protected:
    EventListenerTouchAllAtOnce();
};

}  // namespace engine
