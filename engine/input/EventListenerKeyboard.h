#pragma once
// Keys going down and up. The back key arrives as KEY_BACK released.
#include <functional>

#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    /// Needs at least one callback.
    bool checkAvailable() const override;
    EventListenerKeyboard* clone() const override;

protected:
    EventListenerKeyboard();
};

}  // namespace engine
