#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    purge();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        e = new Element();
        e->target = target;
        target->retain();
        e->paused = paused;
        _elements.push_back(e);
        _byTarget[target] = e;
    }
    for (Action* a : e->actions)
        if (a == action) {
            logOnce("ActionManager::addAction:twice", "ActionManager::addAction: action already runs on this target");
            return;
        }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopAndRelease(Element* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    e->actions[index] = nullptr;
    _dirty = true;
    if (a->isRunningOnTarget()) a->stop();
    a->release();
}

void ActionManager::removeAllActions() {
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

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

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
    _updating = true;
    // Elements added during the pass are stepped too (their actions were started already).
    for (size_t i = 0; i < _elements.size(); ++i) {
        Element* e = _elements[i];
        if (e->paused) continue;
        for (size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->retain();
            a->step(dt);
            // The step may have removed it (stopAllActions from a callback) or grown the list.
            if (j < e->actions.size() && e->actions[j] == a && a->isDone()) stopAndRelease(e, j);
            a->release();
            if (e->paused) break;
        }
    }
    _updating = false;
    purge();
}

void ActionManager::purge() {
    if (!_dirty) return;
    _dirty = false;
    std::vector<Node*> toRelease;
    for (size_t i = 0; i < _elements.size();) {
        Element* e = _elements[i];
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty()) {
            _byTarget.erase(e->target);
            toRelease.push_back(e->target);
            delete e;
            _elements.erase(_elements.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Releasing a target may destroy it, and its destructor calls back into this manager.
    for (Node* n : toRelease) n->release();
}

}  // namespace engine
