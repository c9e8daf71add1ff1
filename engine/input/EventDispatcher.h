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
// forgotten at once: it counts for nothing and its moves and end go nowhere. A touch's moves
// and end go only to the one-by-one listeners that claimed its began and the all-at-once ones
// that saw it begin; once every such listener is gone (removed, disabled, or left with its
// scene), the finger counts for nothing either.
//
// Touch objects, the ordered listener lists and the lists of a delivery are kept and reused,
// so delivering touches allocates nothing once warmed.
#include <cstddef>
#include <initializer_list>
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
class Scene;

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
    // A braced list of points (`touchesBegan({{id, p}})`) goes through no vector.
    void touchesBegan(const std::vector<TouchPoint>& points) { touchesBegan(points.data(), points.size()); }
    void touchesBegan(std::initializer_list<TouchPoint> points) { touchesBegan(points.begin(), points.size()); }
    void touchesBegan(const TouchPoint* points, size_t count);
    void touchesMoved(const std::vector<TouchPoint>& points) { touchesMoved(points.data(), points.size()); }
    void touchesMoved(std::initializer_list<TouchPoint> points) { touchesMoved(points.begin(), points.size()); }
    void touchesMoved(const TouchPoint* points, size_t count);
    void touchesEnded(const std::vector<TouchPoint>& points) { touchesEnded(points.data(), points.size()); }
    void touchesEnded(std::initializer_list<TouchPoint> points) { touchesEnded(points.begin(), points.size()); }
    void touchesEnded(const TouchPoint* points, size_t count);
    void touchesCancelled(const std::vector<TouchPoint>& points) { touchesCancelled(points.data(), points.size()); }
    void touchesCancelled(std::initializer_list<TouchPoint> points) {
        touchesCancelled(points.begin(), points.size());
    }
    void touchesCancelled(const TouchPoint* points, size_t count);
    /// Cancels every finger being followed (the window lost focus, the app went away).
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return _active.size(); }
    void keyPressed(EventKeyboard::KeyCode code);
    void keyReleased(EventKeyboard::KeyCode code);

private:
    using ListenerList = std::vector<RefPtr<EventListener>>;
    using TouchList = std::vector<Touch*>;
    using HeldTouches = std::vector<RefPtr<Touch>>;

    /// Listeners in the order they are asked. Plain pointers: a list is read only while it is
    /// current or during a delivery, and listeners removed during a delivery stay in
    /// _listeners until it ends.
    using OrderList = std::vector<EventListener*>;
    /// The listeners of one type in the order they are asked, kept from event to event while
    /// neither the listeners nor the draw order change.
    struct OrderCache {
        OrderList list;
        bool valid = false;
        int users = 0;  // dispatches going through the list now
        uint64_t listenerRevision = 0, drawRevision = 0;
        const Scene* running = nullptr;
        const Scene* inScene = nullptr;
        const Scene* outScene = nullptr;
        bool inOnTop = false;
    };
    class OrderedListeners;

    /// Vectors lent to one delivery and taken back with their memory (deliveries nest when a
    /// handler presses or lifts a finger).
    template <class T>
    class ScratchPool {
    public:
        std::vector<T> take() {
            if (_free.empty()) return {};
            std::vector<T> v = std::move(_free.back());
            _free.pop_back();
            return v;
        }
        void give(std::vector<T>& v) {
            v.clear();
            _free.push_back(std::move(v));
        }

    private:
        std::vector<std::vector<T>> _free;
    };
    template <class T>
    class Scratch;

    static bool isLive(const EventListener* l);
    void addListener(EventListener* listener);
    void detach(EventListener* listener);
    bool isDispatching() const { return _dispatching > 0; }
    void afterDispatch();
    /// The listeners changed: the ordered lists are built again when next asked for.
    void listenersChanged() { ++_listenerRevision; }
    OrderCache& cacheFor(EventListener::Type type);
    bool cacheCurrent(const OrderCache& c) const;
    void keyCache(OrderCache& c) const;
    /// Builds the order of the listeners of one type into `out`.
    void buildOrder(EventListener::Type type, OrderList& out);
    void collectDrawOrder(Node* node) const;
    void dispatchTouch(EventTouch& event);
    void dispatchKeyboard(EventKeyboard& event);
    void finishTouches(EventTouch::EventCode code, const TouchPoint* points, size_t count);
    void forgetTouches(const TouchList& touches);
    /// Whether a registered listener still follows the touch (claimed it or saw it begin) on a
    /// node that is running, or with a fixed priority.
    bool isHeld(const Touch* touch) const;
    /// Forgets the fingers no listener follows any more (their listeners went away).
    void dropUnheldTouches();
    /// A touch for a new finger: one that nobody holds any more, or a new one.
    RefPtr<Touch> touchFor(int id, const Vec2& location);
    void recycle(const RefPtr<Touch>& touch);
    template <class F>
    void forTargets(Node* target, bool recursive, F&& fn);
    /// The registered listeners (waiting ones included) the predicate accepts, in order of addition.
    template <class Pred>
    ListenerList registered(Pred&& pred) const;

    ListenerList _listeners;  // registered, in order of addition
    ListenerList _toAdd;      // added during a dispatch
    std::unordered_map<const Node*, size_t> _perNode;  // scene-graph listeners per node
    uint64_t _nextOrder = 0;
    uint64_t _listenerRevision = 0;
    int _dispatching = 0;
    bool _needsPurge = false;
    bool _enabled = true;
    OrderCache _orderCaches[3];
    // Scratch of buildOrder (which calls no handler, so it never runs twice at once).
    mutable std::vector<Node*> _drawOrder;
    std::vector<std::pair<float, size_t>> _byGlobalZ;
    std::vector<std::pair<const Node*, size_t>> _ranks;
    std::vector<std::pair<size_t, size_t>> _graphKeys;  // (rank, index in _graph)
    OrderList _graph;
    ScratchPool<Touch*> _touchLists;
    ScratchPool<RefPtr<Touch>> _heldLists;

    bool _multiTouch = false;
    struct Active {
        int id;
        RefPtr<Touch> touch;
    };
    std::vector<Active> _active;  // fingers followed, in order of arrival
    HeldTouches _spareTouches;    // touches of lifted fingers, reused once nobody holds them
    std::vector<Active>::iterator findActive(int id);
};

}  // namespace engine
