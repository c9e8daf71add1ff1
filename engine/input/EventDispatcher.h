#pragma once
// Delivers touch and keyboard events to listeners.
//
// Order: fixed-priority listeners below 0 (ascending), then the scene-graph listeners in the
// reverse of the draw order of the running scene (the node drawn last is asked first; global z
// sorts whole subtrees, then local z and order of arrival as in Node::visit; scenes drawn
// inside a running transition count as drawn there), then fixed-priority listeners above 0.
// Listeners whose node is not in the running scene's tree get nothing. The dispatcher does no
// hit test and no visibility test.
//
// Listeners added while an event is being delivered take part from the next event on; removed
// ones get nothing more, at once.
//
// The platform (and the test fixture) feeds raw touches in design units through touchesBegan
// ... touchesCancelled and keys through keyPressed / keyReleased; the dispatcher keeps one Touch
// per finger. With multi-touch off (the default) only the first finger is followed: other
// fingers are dropped until it lifts. A finger whose began reached no listener (the dispatcher
// was off, no listener was live, or all refused it and no all-at-once listener saw it) is
// forgotten at once: it counts for nothing and its moves and end go nowhere.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/EventTouch.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

/// One finger as the platform reports it.
struct TouchPoint {
    int id = 0;
    Vec2 location;  ///< design units, origin bottom left, y up
};

class EventDispatcher : public Ref {
public:
    /// Fingers followed at once with multi-touch on; more are dropped.
    static constexpr size_t kMaxTouches = 10;

    EventDispatcher();
    ~EventDispatcher() override;

    // --- listeners ------------------------------------------------------------------------
    /// Attaches the listener to the node; it is paused while the node is not running.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// A listener outside the scene-graph order; the priority must not be 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void setPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    /// Listeners added and not removed (including those waiting for the current dispatch to end).
    size_t getListenerCount() const;
    bool hasListenersForTarget(const Node* target) const;

    /// Off: every event is dropped. Claims made before are kept.
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }

    /// Delivers a touch or keyboard event now (dropped while the dispatcher is off).
    void dispatchEvent(Event* event);

    // --- platform input ---------------------------------------------------------------------
    void setMultiTouchEnabled(bool on) { _multiTouch = on; }
    bool isMultiTouchEnabled() const { return _multiTouch; }
    void touchesBegan(const std::vector<TouchPoint>& points);
    void touchesMoved(const std::vector<TouchPoint>& points);
    void touchesEnded(const std::vector<TouchPoint>& points);
    void touchesCancelled(const std::vector<TouchPoint>& points);
    /// Cancels every finger being followed (the window lost focus, the app went away).
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return _active.size(); }
    void keyPressed(EventKeyboard::KeyCode code);
    void keyReleased(EventKeyboard::KeyCode code);

private:
    using ListenerList = std::vector<RefPtr<EventListener>>;

    static bool isLive(const EventListener* l);
    void addListener(EventListener* listener);
    void detach(EventListener* listener);
    bool isDispatching() const { return _dispatching > 0; }
    void afterDispatch();
    /// Listeners of one type in the order they are asked, for one event.
    ListenerList orderedListeners(EventListener::Type type);
    /// Rank of every node with listeners in the running scene's draw order (higher = later).
    std::unordered_map<const Node*, size_t> drawRanks() const;
    void collectDrawOrder(Node* node, std::vector<Node*>& out) const;
    void dispatchTouch(EventTouch& event);
    void dispatchKeyboard(EventKeyboard& event);
    void finishTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points);
    void forgetTouches(const std::vector<Touch*>& touches);
    template <class F>
    void forTargets(Node* target, bool recursive, F&& fn);
    /// The registered listeners (waiting ones included) the predicate accepts, in order of addition.
    template <class Pred>
    ListenerList registered(Pred&& pred) const;

    ListenerList _listeners;  // registered, in order of addition
    ListenerList _toAdd;      // added during a dispatch
    std::unordered_map<const Node*, size_t> _perNode;  // scene-graph listeners per node
    uint64_t _nextOrder = 0;
    int _dispatching = 0;
    bool _needsPurge = false;
    bool _enabled = true;

    bool _multiTouch = false;
    struct Active {
        int id;
        RefPtr<Touch> touch;
    };
    std::vector<Active> _active;  // fingers followed, in order of arrival
    std::vector<Touch*>* _taken = nullptr;  // touches of the began being delivered that were taken
    std::vector<Active>::iterator findActive(int id);
};

}  // namespace engine
