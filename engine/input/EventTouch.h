#pragma once
// A touch phase (began, moved, ended, cancelled) for one or more fingers.
#include <vector>

#include "engine/input/Event.h"

namespace engine {

class Touch;

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}
    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _code(code), _touches(std::move(touches)) {}

    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode code) { _code = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(std::vector<Touch*> touches) { _touches = std::move(touches); }
    /// Hands the list back (with its memory) once the event has been delivered.
    std::vector<Touch*> takeTouches() { return std::move(_touches); }

private:
    EventCode _code = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

}  // namespace engine
