#pragma once
// A listener registered with the event dispatcher: either attached to a node (asked in the
// reverse of the draw order, paused and resumed with its node) or given a fixed priority.
#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD };

    Type getType() const { return _type; }
    /// Whether the listener has the callbacks it needs to be added.
    virtual bool checkAvailable() const = 0;
    /// A new, unregistered listener with the same callbacks and settings.
    virtual EventListener* clone() const = 0;

    /// A disabled listener gets no events; disabling also forgets the touches it claimed, so
    /// enabling it again does not resume a touch that began before.
    void setEnabled(bool on);
    bool isEnabled() const { return _enabled; }
    /// Paused with its node (a node that is not running keeps its listeners paused).
    bool isPaused() const { return _paused; }
    /// Added to a dispatcher and not removed since.
    bool isRegistered() const { return _registered; }
    /// The node of a scene-graph listener, nullptr for a fixed-priority one.
    Node* getAssociatedNode() const { return _node; }
    /// 0 for a scene-graph listener.
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}
    /// Drops whatever the listener follows between events (claimed touches).
    virtual void forgetState() {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _order = 0;  // order of addition, breaks ties
};

}  // namespace engine
