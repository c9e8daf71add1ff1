#pragma once
// Delivers touch and keyboard events to listeners. (Core declarations; the input layer adds
// listeners and dispatch.)
#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForTarget(Node* target, bool recursive = false);

    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }

private:
    bool _enabled = true;
};

}  // namespace engine
