#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {

RefPtr<Touch> newTouch(int id, const Vec2& location) {
    Touch* raw = new Touch();
    RefPtr<Touch> t(raw);
    raw->release();
    t->setTouchInfo(id, location);
    return t;
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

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
    listener->_order = ++_nextOrder;
    if (isDispatching())
        _toAdd.emplace_back(listener);
    else
        _listeners.emplace_back(listener);
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->_registered || listener->_node) return;
    if (fixedPriority == 0) {
        logOnce("EventDispatcher:setPriorityZero",
                "EventDispatcher::setPriority: priority 0 is the scene graph's; the priority is kept");
        return;
    }
    listener->_fixedPriority = fixedPriority;
}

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
    if (_perNode.count(target))
        for (auto& l : registered([target](const EventListener& l) { return l._node == target; })) fn(l.get());
    if (recursive) {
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

void EventDispatcher::afterDispatch() {
    if (!_needsPurge && _toAdd.empty()) return;
    ListenerList keep, dead;
    for (auto& l : _listeners) (l->_registered ? keep : dead).push_back(std::move(l));
    for (auto& l : _toAdd)
        if (l->_registered) keep.push_back(std::move(l));
    _listeners = std::move(keep);
    _toAdd.clear();
    _needsPurge = false;
    // `dead` goes last: a listener's destruction may come back here.
}

// --- order -------------------------------------------------------------------------------------

void EventDispatcher::collectDrawOrder(Node* node, std::vector<Node*>& out) const {
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i], out);
    if (_perNode.count(node)) out.push_back(node);
    // A transition draws its two scenes in place of itself.
    if (auto* t = dynamic_cast<TransitionScene*>(node)) {
        Scene* first = t->isInSceneOnTop() ? t->getOutScene() : t->getInScene();
        Scene* second = t->isInSceneOnTop() ? t->getInScene() : t->getOutScene();
        if (first && first != node) collectDrawOrder(first, out);
        if (second && second != node) collectDrawOrder(second, out);
    }
    for (; i < children.size(); ++i) collectDrawOrder(children[i], out);
}

std::unordered_map<const Node*, size_t> EventDispatcher::drawRanks() const {
    std::vector<Node*> order;
    if (Scene* root = Director::getInstance()->getRunningScene()) collectDrawOrder(root, order);
    // Global z sorts before the tree order; equal global z keeps the draw order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Node* a, const Node* b) {
                         return a->getEffectiveGlobalZOrder() < b->getEffectiveGlobalZOrder();
                     });
    std::unordered_map<const Node*, size_t> ranks;
    for (size_t i = 0; i < order.size(); ++i) ranks[order[i]] = i;
    return ranks;
}

EventDispatcher::ListenerList EventDispatcher::orderedListeners(EventListener::Type type) {
    ListenerList below, graph, above;
    for (auto& l : _listeners) {
        if (!l->_registered || l->_type != type) continue;
        if (l->_node)
            graph.push_back(l);
        else
            (l->_fixedPriority < 0 ? below : above).push_back(l);
    }
    auto byFixed = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
        return a->_order < b->_order;
    };
    std::sort(below.begin(), below.end(), byFixed);
    std::sort(above.begin(), above.end(), byFixed);
    if (!graph.empty()) {
        auto ranks = drawRanks();
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](const RefPtr<EventListener>& l) { return !ranks.count(l->_node); }),
                    graph.end());
        std::sort(graph.begin(), graph.end(), [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
            size_t ra = ranks[a->_node], rb = ranks[b->_node];
            if (ra != rb) return ra > rb;  // drawn last, asked first
            return a->_order < b->_order;
        });
    }
    ListenerList all = std::move(below);
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), above.begin(), above.end());
    return all;
}

// --- dispatch ----------------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !_enabled) return;
    ++_dispatching;
    if (event->getType() == Event::Type::TOUCH) {
        if (auto* touch = dynamic_cast<EventTouch*>(event)) dispatchTouch(*touch);
    } else if (event->getType() == Event::Type::KEYBOARD) {
        if (auto* key = dynamic_cast<EventKeyboard*>(event)) dispatchKeyboard(*key);
    }
    event->setCurrentTarget(nullptr);
    if (--_dispatching == 0) afterDispatch();
}

void EventDispatcher::dispatchTouch(EventTouch& event) {
    using Code = EventTouch::EventCode;
    const Code code = event.getEventCode();
    ListenerList oneByOne = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    ListenerList allAtOnce = orderedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
    if (oneByOne.empty() && allAtOnce.empty()) return;
    const std::vector<Touch*> touches = event.getTouches();
    std::vector<RefPtr<Touch>> hold(touches.begin(), touches.end());
    std::vector<Touch*> remaining = touches;

    for (Touch* touch : touches) {
        for (auto& ref : oneByOne) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
            if (!isLive(l)) continue;
            event.setCurrentTarget(l->_node);
            bool claimed = false;
            switch (code) {
                case Code::BEGAN:
                    if (l->onTouchBegan) {
                        claimed = l->onTouchBegan(touch, &event);
                        if (claimed && l->_registered && l->_enabled) {
                            l->claim(touch);
                            if (_taken) _taken->push_back(touch);
                        }
                    }
                    break;
                case Code::MOVED:
                    if (l->hasClaimed(touch)) {
                        claimed = true;
                        if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                    }
                    break;
                case Code::ENDED:
                    if (l->release(touch)) {
                        claimed = true;
                        if (l->onTouchEnded) l->onTouchEnded(touch, &event);
                    }
                    break;
                case Code::CANCELLED:
                    if (l->release(touch)) {
                        claimed = true;
                        if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                    }
                    break;
            }
            if (event.isStopped()) return;
            if (claimed && l->_registered && l->_swallowTouches) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }

    if (remaining.empty()) return;
    for (auto& ref : allAtOnce) {
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(ref.get());
        if (!isLive(l)) continue;
        event.setCurrentTarget(l->_node);
        // Offered to a live all-at-once listener: its moves and end are due there, began handler or not.
        if (code == Code::BEGAN && _taken) _taken->insert(_taken->end(), remaining.begin(), remaining.end());
        const EventListenerTouchAllAtOnce::Callback* cb = nullptr;
        switch (code) {
            case Code::BEGAN: cb = &l->onTouchesBegan; break;
            case Code::MOVED: cb = &l->onTouchesMoved; break;
            case Code::ENDED: cb = &l->onTouchesEnded; break;
            case Code::CANCELLED: cb = &l->onTouchesCancelled; break;
        }
        if (cb && *cb) {
            auto fn = *cb;  // the listener may change its callbacks inside
            fn(remaining, &event);
        }
        if (event.isStopped()) return;
    }
}

void EventDispatcher::dispatchKeyboard(EventKeyboard& event) {
    ListenerList keyboard = orderedListeners(EventListener::Type::KEYBOARD);
    for (auto& ref : keyboard) {
        auto* l = static_cast<EventListenerKeyboard*>(ref.get());
        if (!isLive(l)) continue;
        event.setCurrentTarget(l->_node);
        auto fn = event.isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(event.getKeyCode(), &event);
        if (event.isStopped()) return;
    }
}

// --- platform input ----------------------------------------------------------------------------

std::vector<EventDispatcher::Active>::iterator EventDispatcher::findActive(int id) {
    return std::find_if(_active.begin(), _active.end(), [id](const Active& a) { return a.id == id; });
}

void EventDispatcher::touchesBegan(const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> began;
    for (const TouchPoint& p : points) {
        auto known = findActive(p.id);
        if (known != _active.end()) {
            // The platform lost this finger's end: cancel the old touch before starting anew.
            logOnce("EventDispatcher:beganTwice", "EventDispatcher: touch %d began again; the earlier one is cancelled",
                    p.id);
            touchesCancelled({{p.id, known->touch->getLocation()}});
        }
        if (!_multiTouch && !_active.empty()) continue;  // only the first finger
        if (_active.size() >= kMaxTouches) {
            logOnce("EventDispatcher:tooMany", "EventDispatcher: more than %zu fingers; the extra ones are ignored",
                    kMaxTouches);
            continue;
        }
        RefPtr<Touch> t = newTouch(p.id, p.location);
        _active.push_back({p.id, t});
        began.push_back(t);
    }
    if (began.empty()) return;
    EventTouch event(EventTouch::EventCode::BEGAN, std::vector<Touch*>(began.begin(), began.end()));
    std::vector<Touch*> taken;
    std::vector<Touch*>* outer = std::exchange(_taken, &taken);  // a handler may press a finger too
    dispatchEvent(&event);
    _taken = outer;
    // A finger whose began nobody took (input off, no live listener, every listener refused it)
    // is forgotten at once: it does not hold the first-finger place, and its moves and end go
    // nowhere. A handler may have lifted or restarted the finger meanwhile: only this touch goes.
    for (const RefPtr<Touch>& t : began) {
        if (std::find(taken.begin(), taken.end(), t.get()) != taken.end()) continue;
        auto it = std::find_if(_active.begin(), _active.end(), [&t](const Active& a) { return a.touch == t; });
        if (it != _active.end()) _active.erase(it);
    }
}

void EventDispatcher::touchesMoved(const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> moved;
    for (const TouchPoint& p : points) {
        auto known = findActive(p.id);
        if (known == _active.end()) continue;  // a dropped finger or an unknown id
        known->touch->setTouchInfo(p.id, p.location);
        if (std::find(moved.begin(), moved.end(), known->touch) == moved.end()) moved.push_back(known->touch);
    }
    if (moved.empty()) return;
    EventTouch event(EventTouch::EventCode::MOVED, std::vector<Touch*>(moved.begin(), moved.end()));
    dispatchEvent(&event);
}

void EventDispatcher::touchesEnded(const std::vector<TouchPoint>& points) {
    finishTouches(EventTouch::EventCode::ENDED, points);
}

void EventDispatcher::touchesCancelled(const std::vector<TouchPoint>& points) {
    finishTouches(EventTouch::EventCode::CANCELLED, points);
}

void EventDispatcher::cancelAllTouches() {
    std::vector<TouchPoint> points;
    for (const Active& a : _active) points.push_back({a.id, a.touch->getLocation()});
    if (!points.empty()) touchesCancelled(points);
}

void EventDispatcher::finishTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> done;
    for (const TouchPoint& p : points) {
        auto known = findActive(p.id);
        if (known == _active.end()) continue;
        known->touch->setTouchInfo(p.id, p.location);
        done.push_back(known->touch);
        _active.erase(known);  // a new finger with this id may begin inside the handlers
    }
    if (done.empty()) return;
    std::vector<Touch*> raw(done.begin(), done.end());
    EventTouch event(code, raw);
    dispatchEvent(&event);
    forgetTouches(raw);
}

void EventDispatcher::forgetTouches(const std::vector<Touch*>& touches) {
    // Listeners that were disabled or paused still hold their claims: drop them.
    for (ListenerList* list : {&_listeners, &_toAdd}) {
        for (auto& l : *list) {
            if (l->_type != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
            auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
            for (Touch* t : touches) one->release(t);
        }
    }
}

void EventDispatcher::keyPressed(EventKeyboard::KeyCode code) {
    EventKeyboard event(code, true);
    dispatchEvent(&event);
}

void EventDispatcher::keyReleased(EventKeyboard::KeyCode code) {
    EventKeyboard event(code, false);
    dispatchEvent(&event);
}

}  // namespace engine
