/*
 * Delivers touches and keys to listeners: negative fixed priorities first, then scene graph
 * listeners from the topmost node down, then positive priorities. The platform entry points keep
 * the list of active fingers, build an event and pass it to dispatchEvent, which walks an order
 * kept per listener type. During a dispatch _listeners stays unchanged: additions wait in _toAdd,
 * removals just clear _registered, and afterDispatch settles both when the outermost dispatch
 * ends. Each touch listener remembers the touches it claimed or saw begin, and that memory routes
 * their later moves and ends.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

// A vector borrowed from a pool for the length of one delivery.
template <class T>
class EventDispatcher::Scratch {
public:
    explicit Scratch(ScratchPool<T>& pool) : _pool(pool), v(pool.take()) {}
    // Returning the vector in the destructor covers the early returns in the dispatch code. A
    // nested delivery takes a vector of its own, so it cannot disturb the one in use outside.
    ~Scratch() { _pool.give(v); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

private:
    ScratchPool<T>& _pool;

public:
    std::vector<T> v;
};

// The ordered listeners of one type for one event: the kept list when it is current, else (only
// while an outer delivery still goes through a stale kept list) a list of its own.
class EventDispatcher::OrderedListeners {
public:
    // A current kept list is shared as it is. A stale one is rebuilt in place only when no
    // delivery is walking it, because buildOrder clears its output. So if a handler changes the
    // draw order and then dispatches again, the outer loop keeps its old list (users is 1) and the
    // inner delivery builds _own. keyCache comes after buildOrder, so the revisions are read once
    // the children have been sorted.
    OrderedListeners(EventDispatcher& d, EventListener::Type type) : _d(d), _cache(d.cacheFor(type)) {
        if (!_d.cacheCurrent(_cache)) {
            if (_cache.users > 0) {
                _d.buildOrder(type, _own);
                _list = &_own;
                return;
            }
            _d.buildOrder(type, _cache.list);
            _d.keyCache(_cache);
        }
        ++_cache.users;
        _list = &_cache.list;
    }
    ~OrderedListeners() {
        // A delivery that used its own list never raised the count, so it must not lower it.
        if (_list == &_cache.list) --_cache.users;
    }
    OrderedListeners(const OrderedListeners&) = delete;
    OrderedListeners& operator=(const OrderedListeners&) = delete;
    const OrderList& get() const { return *_list; }

private:
    EventDispatcher& _d;
    OrderCache& _cache;
    OrderList _own;
    const OrderList* _list = nullptr;
};

EventDispatcher::EventDispatcher() = default;

// Listeners may outlive the dispatcher through references held elsewhere. Clearing these fields
// leaves them with no stale node or touches, and free to be added to another dispatcher.
EventDispatcher::~EventDispatcher() {
    for (ListenerList* list : {&_listeners, &_toAdd}) {
        for (auto& l : *list) {
            l->_registered = false;
            l->_node = nullptr;
            l->forgetState();
        }
    }
    _perNode.clear();
}

// Asked again right before each listener's turn, because an earlier handler in the same delivery
// may have removed, disabled or paused it.
bool EventDispatcher::isLive(const EventListener* l) { return l->_registered && l->_enabled && !l->_paused; }

// --- adding and removing ---------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logOnce("EventDispatcher:sceneGraphNull",
                "EventDispatcher::addEventListenerWithSceneGraphPriority: no listener or no node given");
        return;
    }
    if (listener->_registered) {
        logOnce("EventDispatcher:twice", "EventDispatcher: a listener can be added only once; use clone()");
        return;
    }
    if (node->getEventDispatcher() != this) {
        logOnce("EventDispatcher:otherNode",
                "EventDispatcher::addEventListenerWithSceneGraphPriority: the node belongs to another dispatcher; not added");
        return;
    }
    if (!listener->checkAvailable()) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A node that is not running, or that was paused, keeps its listeners paused.
    listener->_paused = node->isPaused();
    // Counts the node's listeners, including those still waiting in _toAdd. detach counts down and
    // erases the entry at zero, so an entry's mere presence means that the node has listeners.
    ++_perNode[node];
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        logOnce("EventDispatcher:fixedNull", "EventDispatcher::addEventListenerWithFixedPriority: no listener given");
        return;
    }
    if (fixedPriority == 0) {
        logOnce("EventDispatcher:fixedZero",
                "EventDispatcher::addEventListenerWithFixedPriority: priority 0 is the scene graph's; not added");
        return;
    }
    if (listener->_registered) {
        logOnce("EventDispatcher:twice", "EventDispatcher: a listener can be added only once; use clone()");
        return;
    }
    if (!listener->checkAvailable()) return;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

void EventDispatcher::addListener(EventListener* listener) {
    listener->_registered = true;
    // The growing number breaks ties: among equal fixed priorities, or on one node, the listener
    // added earlier is asked first.
    listener->_order = ++_nextOrder;
    // A listener added by a handler sees neither the running event nor one dispatched inside it,
    // since buildOrder reads _listeners alone. listenersChanged is left to afterDispatch, when the
    // listener really joins the list.
    if (isDispatching()) {
        _toAdd.emplace_back(listener);
    } else {
        _listeners.emplace_back(listener);
        listenersChanged();
    }
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Listeners bound to a node are ignored here, as their place comes from the draw order.
    if (!listener || !listener->_registered || listener->_node) return;
    if (fixedPriority == 0) {
        logOnce("EventDispatcher:setPriorityZero",
                "EventDispatcher::setPriority: priority 0 is the scene graph's; the priority is kept");
        return;
    }
    listener->_fixedPriority = fixedPriority;
    // The kept orders were sorted with the old priority. A delivery already under way finishes in
    // the order it started with.
    listenersChanged();
}

// The common path of all removals. The flag, node and touch memory are cleared at once, so the
// listener counts as gone even while a list still holds it. Then a pending listener leaves _toAdd,
// one removed during a dispatch stays in _listeners until afterDispatch, and otherwise it is
// erased directly. The delayed erase matters because the order lists hold raw pointers that rely
// on the references in _listeners.
void EventDispatcher::detach(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    RefPtr<EventListener> keep(listener);  // may be the last reference: dies at the end
    listener->_registered = false;
    if (Node* node = listener->_node) {
        auto it = _perNode.find(node);
        if (it != _perNode.end() && --it->second == 0) _perNode.erase(it);
    }
    listener->_node = nullptr;
    listener->forgetState();
    listenersChanged();
    auto same = [listener](const RefPtr<EventListener>& l) { return l.get() == listener; };
    auto pending = std::find_if(_toAdd.begin(), _toAdd.end(), same);
    if (pending != _toAdd.end()) {
        _toAdd.erase(pending);
        return;
    }
    if (isDispatching()) {
        _needsPurge = true;  // the dispatch in progress holds the list; skipped from now on
        return;
    }
    auto it = std::find_if(_listeners.begin(), _listeners.end(), same);
    if (it != _listeners.end()) _listeners.erase(it);
}

void EventDispatcher::removeEventListener(EventListener* listener) { detach(listener); }

// Returns counted copies instead of walking the lists in place, so callers can detach while they
// iterate. Pending listeners are included, which lets a handler remove or pause what it has just
// added.
template <class Pred>
EventDispatcher::ListenerList EventDispatcher::registered(Pred&& pred) const {
    ListenerList out;
    for (const ListenerList* list : {&_listeners, &_toAdd})
        for (auto& l : *list)
            if (l->_registered && pred(*l)) out.push_back(l);
    return out;
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (auto& l : registered([type](const EventListener& l) { return l._type == type; })) detach(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : registered([](const EventListener&) { return true; })) detach(l.get());
}

template <class F>
void EventDispatcher::forTargets(Node* target, bool recursive, F&& fn) {
    if (!target) return;
    // Spares nodes without listeners the scan over both lists. The recursion below still runs for
    // them, since a child may have listeners.
    if (_perNode.count(target))
        for (auto& l : registered([target](const EventListener& l) { return l._node == target; })) fn(l.get());
    if (recursive) {
        // Walks a copy, so a change to the child list during the walk does not invalidate the
        // loop.
        std::vector<Node*> children = target->getChildren();
        for (Node* c : children) forTargets(c, true, fn);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    // Called from Node's destructor too: only the pointer is used unless recursive.
    forTargets(target, recursive, [this](EventListener* l) { detach(l); });
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [](EventListener* l) { l->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [](EventListener* l) { l->_paused = false; });
}

size_t EventDispatcher::getListenerCount() const {
    return registered([](const EventListener&) { return true; }).size();
}

bool EventDispatcher::hasListenersForTarget(const Node* target) const { return _perNode.count(target) > 0; }

// Runs when the outermost dispatch has ended. Survivors keep their order and additions follow:
// with _listeners A, B, C, where B was removed, and D in _toAdd, the result is A, C, D. The
// members are complete before `dead` is destroyed on return, so a destructor that calls back in
// meets a consistent state.
void EventDispatcher::afterDispatch() {
    if (!_needsPurge && _toAdd.empty()) return;
    ListenerList keep, dead;
    for (auto& l : _listeners) (l->_registered ? keep : dead).push_back(std::move(l));
    for (auto& l : _toAdd)
        if (l->_registered) keep.push_back(std::move(l));
    _listeners = std::move(keep);
    _toAdd.clear();
    _needsPurge = false;
    listenersChanged();
    // `dead` goes last: a listener's destruction may come back here.
}

// --- order -------------------------------------------------------------------------------------

EventDispatcher::OrderCache& EventDispatcher::cacheFor(EventListener::Type type) {
    switch (type) {
        case EventListener::Type::TOUCH_ONE_BY_ONE: return _orderCaches[0];
        case EventListener::Type::TOUCH_ALL_AT_ONCE: return _orderCaches[1];
        case EventListener::Type::KEYBOARD: break;
    }
    return _orderCaches[2];
}

// The order depends on the listeners, the draw order of every node, the running scene and,
// while a transition runs, its two scenes and which of them is drawn on top.
bool EventDispatcher::cacheCurrent(const OrderCache& c) const {
    if (!c.valid || c.listenerRevision != _listenerRevision || c.drawRevision != Node::drawOrderRevision())
        return false;
    const Scene* running = Director::getInstance()->getRunningScene();
    if (c.running != running) return false;
    const auto* t = dynamic_cast<const TransitionScene*>(running);
    if (!t) return true;
    return c.inScene == t->getInScene() && c.outScene == t->getOutScene() && c.inOnTop == t->isInSceneOnTop();
}

// Must store every field that cacheCurrent compares; one left out would make a stale order look
// current or a good one look stale.
void EventDispatcher::keyCache(OrderCache& c) const {
    c.valid = true;
    c.listenerRevision = _listenerRevision;
    c.drawRevision = Node::drawOrderRevision();
    c.running = Director::getInstance()->getRunningScene();
    const auto* t = dynamic_cast<const TransitionScene*>(c.running);
    c.inScene = t ? t->getInScene() : nullptr;
    c.outScene = t ? t->getOutScene() : nullptr;
    c.inOnTop = t && t->isInSceneOnTop();
}

// Appends nodes in drawing order: children with negative local z, the node itself, then the other
// children. With children at z -1, 0 and 2 the result is child -1, node, child 0, child 2. Sorting
// first is essential, because the first loop stops at the first child that is not negative. Nodes
// without listeners are walked but not listed.
void EventDispatcher::collectDrawOrder(Node* node) const {
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i]);
    if (_perNode.count(node)) _drawOrder.push_back(node);
    // A transition draws its two scenes in place of itself.
    if (auto* t = dynamic_cast<TransitionScene*>(node)) {
        // The lower scene goes first, so nodes of the upper one get higher ranks and are asked
        // earlier. The comparison with `node` below prevents endless recursion.
        Scene* first = t->isInSceneOnTop() ? t->getOutScene() : t->getInScene();
        Scene* second = t->isInSceneOnTop() ? t->getInScene() : t->getOutScene();
        if (first && first != node) collectDrawOrder(first);
        if (second && second != node) collectDrawOrder(second);
    }
    for (; i < children.size(); ++i) collectDrawOrder(children[i]);
}

// Writes the full order for one type. Fixed priorities -1, 3 and -5 plus some node listeners give
// -5, -1, the node listeners, 3. Disabled and paused listeners are kept in the list and filtered
// by isLive at delivery, so switching them needs no rebuild.
void EventDispatcher::buildOrder(EventListener::Type type, OrderList& out) {
    out.clear();
    auto byFixed = [](const EventListener* a, const EventListener* b) {
        if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
        return a->_order < b->_order;
    };
    auto fixedPart = [&](bool below) {
        const size_t from = out.size();
        for (auto& l : _listeners)
            if (l->_registered && l->_type == type && !l->_node && (l->_fixedPriority < 0) == below)
                out.push_back(l.get());
        // Sorts just the part appended by this call and leaves what is already in `out` alone.
        std::sort(out.begin() + std::ptrdiff_t(from), out.end(), byFixed);
    };
    fixedPart(true);

    _graph.clear();
    for (auto& l : _listeners)
        if (l->_registered && l->_type == type && l->_node) _graph.push_back(l.get());
    if (!_graph.empty()) {
        // Rank of every node with listeners in the running scene's draw order (higher = drawn
        // later). Global z sorts before the tree order; equal global z keeps the draw order.
        _drawOrder.clear();
        // Without a running scene the draw order stays empty, so no scene graph listener is ranked
        // or called.
        if (Scene* root = Director::getInstance()->getRunningScene()) collectDrawOrder(root);
        _byGlobalZ.clear();
        for (size_t i = 0; i < _drawOrder.size(); ++i)
            _byGlobalZ.emplace_back(_drawOrder[i]->getEffectiveGlobalZOrder(), i);
        // Pairs compare by global z, then by draw index. Draw order A (z 0), B (z 1), C (z 0)
        // gives (0,0), (1,1), (0,2), which sorts to A, C, B with ranks 0, 1, 2. Listeners are then
        // asked in the order B, C, A.
        std::sort(_byGlobalZ.begin(), _byGlobalZ.end());
        _ranks.clear();
        for (size_t r = 0; r < _byGlobalZ.size(); ++r) _ranks.emplace_back(_drawOrder[_byGlobalZ[r].second], r);
        // Sorted by node pointer for the binary search in rankOf.
        std::sort(_ranks.begin(), _ranks.end());
        // A node met twice takes its later place.
        auto rankOf = [this](const Node* n, size_t* rank) {
            // Searching with SIZE_MAX as the rank lands just past the node's last entry. A node
            // with ranks 2 and 7 therefore gets 7, and a node that was not drawn is recognised by
            // the different pointer before that position.
            auto it = std::upper_bound(_ranks.begin(), _ranks.end(), std::make_pair(n, SIZE_MAX));
            if (it == _ranks.begin() || (it - 1)->first != n) return false;
            *rank = (it - 1)->second;
            return true;
        };
        // Listeners of nodes outside the running tree get nothing.
        _graphKeys.clear();
        // Keys carry the index into _graph, so the sort can still reach each listener's _order.
        for (size_t i = 0; i < _graph.size(); ++i) {
            size_t rank = 0;
            if (rankOf(_graph[i]->_node, &rank)) _graphKeys.emplace_back(rank, i);
        }
        // Drawn last, asked first; listeners of one node in order of addition.
        std::sort(_graphKeys.begin(), _graphKeys.end(), [this](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first > b.first;
            return _graph[a.second]->_order < _graph[b.second]->_order;
        });
        for (const auto& k : _graphKeys) out.push_back(_graph[k.second]);
        _graph.clear();
    }
    fixedPart(false);
}

// --- dispatch ----------------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    // With the dispatcher disabled no handler runs. Custom events pass through here without
    // reaching a listener, as only touch and keyboard types are handled.
    if (!event || !_enabled) return;
    ++_dispatching;
    if (event->getType() == Event::Type::TOUCH) {
        if (auto* touch = dynamic_cast<EventTouch*>(event)) dispatchTouch(*touch);
    } else if (event->getType() == Event::Type::KEYBOARD) {
        if (auto* key = dynamic_cast<EventKeyboard*>(event)) dispatchKeyboard(*key);
    }
    event->setCurrentTarget(nullptr);
    // Handlers may dispatch again, so the counter can exceed 1. Purging at an inner level would
    // drop listeners that an outer loop still points to.
    if (--_dispatching == 0) afterDispatch();
}

// Works in two stages. One-by-one listeners are offered each touch separately, and a claim by a
// swallowing listener takes that touch out of `remaining`. The all-at-once listeners then receive
// what is left, as one group per listener.
void EventDispatcher::dispatchTouch(EventTouch& event) {
    using Code = EventTouch::EventCode;
    const Code code = event.getEventCode();
    // Both orders are fixed before the first handler runs. Later removals and pauses take effect
    // through isLive, not through a changed list.
    OrderedListeners oneByOneOrder(*this, EventListener::Type::TOUCH_ONE_BY_ONE);
    OrderedListeners allAtOnceOrder(*this, EventListener::Type::TOUCH_ALL_AT_ONCE);
    const OrderList& oneByOne = oneByOneOrder.get();
    const OrderList& allAtOnce = allAtOnceOrder.get();
    if (oneByOne.empty() && allAtOnce.empty()) return;
    // The touches live through the delivery even if a handler lifts their finger.
    Scratch<RefPtr<Touch>> hold(_heldLists);
    hold.v.assign(event.getTouches().begin(), event.getTouches().end());
    Scratch<Touch*> remaining(_touchLists);
    remaining.v.assign(event.getTouches().begin(), event.getTouches().end());

    // Iterates over `hold`, because `remaining` shrinks inside the loop.
    for (const RefPtr<Touch>& held : hold.v) {
        Touch* touch = held.get();
        for (EventListener* ref : oneByOne) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(ref);
            if (!isLive(l)) continue;
            event.setCurrentTarget(l->_node);
            bool claimed = false;
            switch (code) {
                case Code::BEGAN:
                    if (l->onTouchBegan) {
                        claimed = l->onTouchBegan(touch, &event);
                        // The handler may have removed its own listener, which wiped its claims.
                        // Adding one now would leave a stale touch pointer in a listener that is
                        // no longer registered.
                        if (claimed && l->_registered && l->_enabled) l->_claimed.add(touch);
                    }
                    break;
                case Code::MOVED:
                    if (l->hasClaimed(touch)) {
                        claimed = true;
                        if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                    }
                    break;
                case Code::ENDED:
                    // Removing the claim also tells whether there was one. It happens before the
                    // callback, so the claim is already gone when the handler runs.
                    if (l->_claimed.remove(touch)) {
                        claimed = true;
                        if (l->onTouchEnded) l->onTouchEnded(touch, &event);
                    }
                    break;
                case Code::CANCELLED:
                    if (l->_claimed.remove(touch)) {
                        claimed = true;
                        if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                    }
                    break;
            }
            // Stopping ends the whole delivery: the other touches of this event and the
            // all-at-once listeners are skipped too.
            if (event.isStopped()) return;
            // With touches A and B, a swallowing listener that claims A hides it from later
            // one-by-one listeners and leaves only B for the all-at-once stage. A listener removed
            // inside its handler no longer swallows.
            if (claimed && l->_registered && l->_swallowTouches) {
                remaining.v.erase(std::remove(remaining.v.begin(), remaining.v.end(), touch), remaining.v.end());
                break;
            }
        }
    }

    if (remaining.v.empty()) return;
    // A listener gets, of the touches left, the ones it saw begin (a began: all of them).
    Scratch<Touch*> mine(_touchLists);
    for (EventListener* ref : allAtOnce) {
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(ref);
        if (!isLive(l)) continue;
        mine.v.clear();
        for (Touch* t : remaining.v) {
            switch (code) {
                case Code::BEGAN:
                    // Offered to a live listener: its moves and end are due there, began handler or not.
                    l->_seen.add(t);
                    mine.v.push_back(t);
                    break;
                case Code::MOVED:
                    // Touches that the listener did not see begin, such as those swallowed at the
                    // start, are left out, so it gets no move or end without a beginning.
                    if (l->hasSeen(t)) mine.v.push_back(t);
                    break;
                case Code::ENDED:
                case Code::CANCELLED:
                    if (l->_seen.remove(t)) mine.v.push_back(t);
                    break;
            }
        }
        // Nothing for this listener, so its callback is not called with an empty list.
        if (mine.v.empty()) continue;
        event.setCurrentTarget(l->_node);
        const EventListenerTouchAllAtOnce::Callback* cb = nullptr;
        switch (code) {
            case Code::BEGAN: cb = &l->onTouchesBegan; break;
            case Code::MOVED: cb = &l->onTouchesMoved; break;
            case Code::ENDED: cb = &l->onTouchesEnded; break;
            case Code::CANCELLED: cb = &l->onTouchesCancelled; break;
        }
        if (cb && *cb) {
            auto fn = *cb;  // the listener may change its callbacks inside
            fn(mine.v, &event);
        }
        if (event.isStopped()) return;
    }
}

void EventDispatcher::dispatchKeyboard(EventKeyboard& event) {
    OrderedListeners order(*this, EventListener::Type::KEYBOARD);
    for (EventListener* ref : order.get()) {
        auto* l = static_cast<EventListenerKeyboard*>(ref);
        if (!isLive(l)) continue;
        event.setCurrentTarget(l->_node);
        // A copy, so a handler may replace its listener's callback while it is running.
        auto fn = event.isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(event.getKeyCode(), &event);
        if (event.isStopped()) return;
    }
}

// --- platform input ----------------------------------------------------------------------------

std::vector<EventDispatcher::Active>::iterator EventDispatcher::findActive(int id) {
    return std::find_if(_active.begin(), _active.end(), [id](const Active& a) { return a.id == id; });
}

// Tells whether some listener still follows the touch, counting pending listeners as well.
// touchesBegan relies on it to decide whether a finger keeps its place in _active.
bool EventDispatcher::isHeld(const Touch* touch) const {
    for (const ListenerList* list : {&_listeners, &_toAdd})
        for (const auto& l : *list) {
            // A listener whose node left the running tree (with its scene) holds nothing; one
            // merely paused with its node still does.
            if (!l->_registered || (l->_node && !l->_node->isRunning())) continue;
            if (l->_type == EventListener::Type::TOUCH_ONE_BY_ONE) {
                if (static_cast<const EventListenerTouchOneByOne*>(l.get())->hasClaimed(touch)) return true;
            } else if (l->_type == EventListener::Type::TOUCH_ALL_AT_ONCE) {
                if (static_cast<const EventListenerTouchAllAtOnce*>(l.get())->hasSeen(touch)) return true;
            }
        }
    return false;
}

void EventDispatcher::dropUnheldTouches() {
    Scratch<Touch*> gone(_touchLists);
    for (size_t i = 0; i < _active.size();) {
        if (isHeld(_active[i].touch.get())) {
            ++i;
            continue;
        }
        // Takes the reference over before the entry is erased, so the touch stays alive for
        // forgetTouches. The index does not advance, because the next entry slides into this
        // position.
        RefPtr<Touch> t = std::move(_active[i].touch);
        _active.erase(_active.begin() + std::ptrdiff_t(i));
        gone.v.clear();
        gone.v.push_back(t.get());
        // Listeners of a scene that left keep nothing of it should they come back.
        forgetTouches(gone.v);
        recycle(t);
    }
}

// Reuses a spare touch if possible and restarts it with the new id and location. The gap it leaves
// is filled by the last spare, as their order has no meaning.
RefPtr<Touch> EventDispatcher::touchFor(int id, const Vec2& location) {
    // Only a touch held by nothing but this list is free: a handler may keep one it was given.
    for (size_t i = 0; i < _spareTouches.size(); ++i) {
        if (_spareTouches[i]->getReferenceCount() != 1) continue;
        RefPtr<Touch> t = std::move(_spareTouches[i]);
        _spareTouches[i] = std::move(_spareTouches.back());
        _spareTouches.pop_back();
        t->restart(id, location);
        return t;
    }
    Touch* raw = new Touch();
    RefPtr<Touch> t(raw);
    // The RefPtr took a reference of its own, so this gives up the one from creation. The count
    // would otherwise not fall back to 1, and the touch could not be reused.
    raw->release();
    t->restart(id, location);
    return t;
}

void EventDispatcher::recycle(const RefPtr<Touch>& touch) {
    // The limit keeps the spare list bounded; further touches are simply let go.
    if (touch && _spareTouches.size() < 2 * kMaxTouches) _spareTouches.push_back(touch);
}

void EventDispatcher::touchesBegan(const TouchPoint* points, size_t count) {
    // A finger whose listeners all went away (with their scene, say) no longer counts.
    if (!isDispatching()) dropUnheldTouches();
    Scratch<RefPtr<Touch>> began(_heldLists);
    for (const TouchPoint& p : std::span(points, count)) {
        auto known = findActive(p.id);
        if (known != _active.end()) {
            // The platform lost this finger's end: cancel the old touch before starting anew.
            logOnce("EventDispatcher:beganTwice", "EventDispatcher: touch %d began again; the earlier one is cancelled",
                    p.id);
            // The location is copied beforehand, because touchesCancelled erases the entry that
            // `known` points to.
            const TouchPoint again{p.id, known->touch->getLocation()};
            touchesCancelled({again});
        }
        // This also holds within one call: of fingers 1 and 2 arriving together, 1 enters _active
        // and 2 is then skipped.
        if (!_multiTouch && !_active.empty()) continue;  // only the first finger
        if (_active.size() >= kMaxTouches) {
            logOnce("EventDispatcher:tooMany", "EventDispatcher: more than %zu fingers; the extra ones are ignored",
                    kMaxTouches);
            continue;
        }
        RefPtr<Touch> t = touchFor(p.id, p.location);
        _active.push_back({p.id, t});
        began.v.push_back(std::move(t));
    }
    if (began.v.empty()) return;
    Scratch<Touch*> raw(_touchLists);
    for (const RefPtr<Touch>& t : began.v) raw.v.push_back(t.get());
    EventTouch event(EventTouch::EventCode::BEGAN, std::move(raw.v));
    dispatchEvent(&event);
    // Takes the vector back from the event, so that its storage returns to the pool.
    raw.v = event.takeTouches();
    // A finger whose began nobody took (input off, no live listener, every listener refused it)
    // is forgotten at once: it does not hold the first-finger place, and its moves and end go
    // nowhere. A handler may have lifted or restarted the finger meanwhile: only this touch goes.
    for (const RefPtr<Touch>& t : began.v) {
        if (isHeld(t.get())) continue;
        auto it = std::find_if(_active.begin(), _active.end(), [&t](const Active& a) { return a.touch == t; });
        if (it == _active.end()) continue;
        _active.erase(it);
        recycle(t);
    }
}

void EventDispatcher::touchesMoved(const TouchPoint* points, size_t count) {
    Scratch<Touch*> moved(_touchLists);
    for (const TouchPoint& p : std::span(points, count)) {
        auto known = findActive(p.id);
        if (known == _active.end()) continue;  // a dropped finger or an unknown id
        // All positions are updated before any handler runs, so a handler that looks at several
        // fingers of the event sees their new places.
        known->touch->setTouchInfo(p.id, p.location);
        // If an id occurs twice in the call, the last location wins and the touch is delivered
        // once.
        if (std::find(moved.v.begin(), moved.v.end(), known->touch.get()) == moved.v.end())
            moved.v.push_back(known->touch.get());
    }
    if (moved.v.empty()) return;
    // The touches stay in the active list (which holds them) until the delivery starts.
    EventTouch event(EventTouch::EventCode::MOVED, std::move(moved.v));
    dispatchEvent(&event);
    moved.v = event.takeTouches();
}

void EventDispatcher::touchesEnded(const TouchPoint* points, size_t count) {
    finishTouches(EventTouch::EventCode::ENDED, points, count);
}

void EventDispatcher::touchesCancelled(const TouchPoint* points, size_t count) {
    finishTouches(EventTouch::EventCode::CANCELLED, points, count);
}

void EventDispatcher::cancelAllTouches() {
    // Collects the points first, because touchesCancelled removes entries from _active.
    std::vector<TouchPoint> points;
    for (const Active& a : _active) points.push_back({a.id, a.touch->getLocation()});
    if (!points.empty()) touchesCancelled(points);
}

// Shared by ended and cancelled touches, which differ in the event code alone. Unknown ids are
// skipped, and so is a repeated id, whose entry is gone after the first round. `done` keeps the
// touches alive once _active has let go of them.
void EventDispatcher::finishTouches(EventTouch::EventCode code, const TouchPoint* points, size_t count) {
    Scratch<RefPtr<Touch>> done(_heldLists);
    for (const TouchPoint& p : std::span(points, count)) {
        auto known = findActive(p.id);
        if (known == _active.end()) continue;
        known->touch->setTouchInfo(p.id, p.location);
        done.v.push_back(known->touch);
        _active.erase(known);  // a new finger with this id may begin inside the handlers
    }
    if (done.v.empty()) return;
    Scratch<Touch*> raw(_touchLists);
    for (const RefPtr<Touch>& t : done.v) raw.v.push_back(t.get());
    EventTouch event(code, std::move(raw.v));
    dispatchEvent(&event);
    raw.v = event.takeTouches();
    // Must come before recycling. A spare touch is reused at the same address, so a claim left
    // behind would tie the old listener to a new finger.
    forgetTouches(raw.v);
    for (const RefPtr<Touch>& t : done.v) recycle(t);
}

void EventDispatcher::forgetTouches(const TouchList& touches) {
    // Listeners that were disabled, paused or stopped still follow these touches: drop them.
    for (ListenerList* list : {&_listeners, &_toAdd}) {
        for (auto& l : *list) {
            if (l->_type == EventListener::Type::TOUCH_ONE_BY_ONE) {
                auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
                for (Touch* t : touches) one->_claimed.remove(t);
            } else if (l->_type == EventListener::Type::TOUCH_ALL_AT_ONCE) {
                auto* all = static_cast<EventListenerTouchAllAtOnce*>(l.get());
                for (Touch* t : touches) all->_seen.remove(t);
            }
        }
    }
}

// Keys have no counterpart to the active touches: a release goes to whichever listeners are live
// then, whether or not they got the press. The event lives on this stack frame, so handlers must
// not keep its pointer.
void EventDispatcher::keyPressed(EventKeyboard::KeyCode code) {
    EventKeyboard event(code, true);
    dispatchEvent(&event);
}

void EventDispatcher::keyReleased(EventKeyboard::KeyCode code) {
    EventKeyboard event(code, false);
    dispatchEvent(&event);
}

}  // namespace engine
