/*
 * Keeps one Element per target, looked up through _byTarget and stepped in the order of _elements.
 * Removal has two stages: stopAndRelease() empties the slot at once, and purge() later closes the
 * gaps and frees empty elements. During update() the second stage waits for the end of the pass,
 * so the indices and Element pointers in use there stay valid while callbacks add or remove
 * actions. The manager holds one reference per listed action, taken in addAction() and given back
 * in stopAndRelease().
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    _updating = false;
    removeAllActions();
    // The purge inside removeAllActions() has already cleared the flag, and without it purge()
    // would return at once.
    _dirty = true;
    purge();
}

// Null targets never get into the map, so looking one up gives null as well.
ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// The paused argument counts only when a new Element is made; a target that already has one keeps
// its current state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (e)
        for (Action* a : e->actions)
            if (a == action) {
                logOnce("ActionManager::addAction:twice",
                        "ActionManager::addAction: the action already runs on this target; ignored");
                return;
            }
    if (action->isRunningOnTarget()) {
        logOnce("ActionManager::addAction:elsewhere",
                "ActionManager::addAction: the action already runs on another target; ignored");
        return;
    }
    if (!e) {
        e = new Element();
        e->target = target;
        e->paused = paused;
        _elements.push_back(e);
        _byTarget[target] = e;
    }
    action->retain();
    e->actions.push_back(action);
    // Comes last because starting may run code that removes the action again and frees e, so e
    // must not be used afterwards.
    action->startWithTarget(target);
}

void ActionManager::stopAndRelease(Element* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    // Emptied before stop(), so a removal made from inside stop() finds null here and cannot
    // release the action twice.
    e->actions[index] = nullptr;
    _dirty = true;
    if (a->isRunningOnTarget()) a->stop();
    a->release();
}

void ActionManager::removeAllActions() {
    // Iterates over a copy, since a stop() that adds a new target may reallocate _elements.
    std::vector<Element*> copy = _elements;
    for (Element* e : copy)
        for (size_t i = 0; i < e->actions.size(); ++i) stopAndRelease(e, i);
    if (!_updating) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) stopAndRelease(e, i);
    if (!_updating) purge();
}

void ActionManager::forgetTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    _byTarget.erase(target);  // the address may be reused before the next purge
    for (size_t i = 0; i < e->actions.size(); ++i) stopAndRelease(e, i);
    // Makes update() skip the element and purge() free it without touching the map, where the same
    // address may by then belong to a new node.
    e->target = nullptr;
    _dirty = true;
    if (!_updating) purge();
}

// Searches only the list of the action's original target. One match is enough, as addAction()
// refuses duplicates.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] == action) {
            stopAndRelease(e, i);
            break;
        }
    if (!_updating) purge();
}

// Stops only the earliest added action with this tag; removeAllActionsByTag() takes the rest too.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            stopAndRelease(e, i);
            break;
        }
    if (!_updating) purge();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) stopAndRelease(e, i);
    if (!_updating) purge();
}

// The pointer is borrowed: a caller that keeps it must retain it.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

// Skips emptied slots, which linger until the purge: with three actions and one stopped during the
// tick, the result is 2.
size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (Action* a : e->actions)
        if (a) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    Element* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) ++n;
    return n;
}

// Does nothing for a target without an Element, so a pause set before the first action is not
// remembered.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    if (_updating) return;  // no nested ticks
    retain();               // a callback may drop the last reference to this manager
    _updating = true;
    // Elements added during the pass are stepped too (their actions were started already).
    // Elements are freed only by purge(), which waits for the end of the pass.
    for (size_t i = 0; i < _elements.size(); ++i) {
        Element* e = _elements[i];
        if (e->paused || !e->target) continue;
        Node* target = e->target;
        target->retain();  // it may remove itself from inside its own action
        // The size is read again each round, so an action added to this target during the pass is
        // stepped in the same tick.
        for (size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->retain();
            a->step(dt);
            // The step may have removed it (stopAllActions from a callback) or grown the list.
            if (j < e->actions.size() && e->actions[j] == a && a->isDone()) stopAndRelease(e, j);
            a->release();
            // A pause from inside a step takes effect at once: if the first of three actions
            // pauses the target, the other two wait.
            if (e->paused) break;
        }
        target->release();  // may destroy the target; its destructor calls forgetTarget
    }
    _updating = false;
    purge();
    // Must stay last, as it may destroy the manager.
    release();
}

void ActionManager::purge() {
    if (!_dirty) return;
    _dirty = false;
    size_t kept = 0;
    for (size_t i = 0; i < _elements.size(); ++i) {
        Element* e = _elements[i];
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty() || !e->target) {
            if (e->target) _byTarget.erase(e->target);
            delete e;
        } else {
            // Survivors slide down in order: if the middle one of three is freed, the third moves
            // to index 1 and kept ends at 2.
            _elements[kept++] = e;
        }
    }
    _elements.resize(kept);
}

}  // namespace engine
