/*
 * Keeps a tree of reference-counted nodes and carries transforms, colour, life-cycle calls and
 * drawing down through it. The child list owns one reference per child, while _parent is a plain
 * back pointer. Adding or reordering a child stamps it and marks the list, and visit sorts the
 * list before drawing. Displayed colour and opacity are pushed down when they change; transforms
 * are computed on request. Life-cycle calls walk retained copies of the list, because callbacks
 * may change the tree. Actions, schedules and listeners live in services taken from the Director
 * and are paused and resumed with the node.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
// Shared by all nodes and raised before each use, so every stamp is new and siblings of equal z
// never tie.
uint64_t g_arrival = 0;
uint64_t g_drawOrderRevision = 0;
}

uint64_t Node::drawOrderRevision() { return g_drawOrderRevision; }

Node::Node() {
    Director* d = Director::getInstance();
    _scheduler = d->getScheduler();
    _actionManager = d->getActionManager();
    _eventDispatcher = d->getEventDispatcher();
}

Node::~Node() {
    // Children that someone else still holds live on as roots, so their back pointer is cleared
    // before the release. They get no exit callbacks or cleanup from here.
    if (!_children.empty()) ++g_drawOrderRevision;
    for (Node* c : _children) {
        c->_parent = nullptr;
        c->release();
    }
    _children.clear();
    if (_actionManager) _actionManager->forgetTarget(this);
    if (_scheduler) _scheduler->forgetTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
}

// --- transform ------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) { _position = p; }
void Node::setAnchorPoint(const Vec2& a) { _anchorPoint = a; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
void Node::setContentSize(const Size& s) { _contentSize = s; }

namespace {
// Cosine and sine of a clockwise angle in degrees; exact for multiples of 90 degrees so that
// quarter turns keep boxes and hit tests on whole units.
void cosSinDegrees(float degrees, float& c, float& s) {
    // fmod keeps the sign of its argument, so negative angles are lifted into range: -90 becomes
    // 270 and gives c = 0, s = -1.
    float r = std::fmod(degrees, 360.f);
    if (r < 0) r += 360.f;
    if (r == 0.f) { c = 1.f; s = 0.f; return; }
    if (r == 90.f) { c = 0.f; s = 1.f; return; }
    if (r == 180.f) { c = -1.f; s = 0.f; return; }
    if (r == 270.f) { c = 0.f; s = -1.f; return; }
    float rad = degreesToRadians(degrees);
    c = std::cos(rad);
    s = std::sin(rad);
}
}  // namespace

AffineTransform Node::getNodeToParentTransform() const {
    // p' = T(position) R(rotation) S(scale) K(skew) (p - anchor); a node that ignores its anchor
    // for position is placed by its lower-left corner but still turns and scales about its anchor.
    Vec2 anchor = getAnchorPointInPoints();
    float x = _position.x, y = _position.y;
    // Adding the anchor here cancels the shift at the end when the node is neither turned nor
    // scaled. With size 100 x 50, anchor (0.5, 0.5) and position (10, 20), the origin moves to
    // (60, 45) and the final shift by (-50, -25) puts the lower-left corner at (10, 20).
    if (_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    float cr, sr;
    cosSinDegrees(_rotation, cr, sr);
    // Clockwise rotation in a y-up space, then the scale.
    AffineTransform m(cr * _scaleX, -sr * _scaleX, sr * _scaleY, cr * _scaleY, x, y);
    if (_skewX != 0.f || _skewY != 0.f) {
        AffineTransform skew(1.f, std::tan(degreesToRadians(_skewY)), std::tan(degreesToRadians(_skewX)), 1.f, 0, 0);
        // The right-hand operand acts on the point first, so the skew comes before the scale and
        // rotation.
        m = m.concat(skew);
    }
    return m.translated(-anchor.x, -anchor.y);
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the point passes through this node first and the root
    // last. Nothing is cached: the cost grows with depth on every call.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    Rect r(0, 0, _contentSize.width, _contentSize.height);
    return getNodeToParentTransform().apply(r);
}

// --- colour and opacity ---------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

// Works from the real opacity, so repeated updates do not fade the node further. A real value of
// 128 under a parent value of 128 gives 128 * 128 / 255 = 64, rounded down; the product is
// computed as int and cannot overflow.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* c : _children) c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    // One level up is enough, because the parent's displayed value already includes what its own
    // ancestors passed down. Without a cascading parent, 255 leaves the real value unchanged.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (_cascadeOpacityEnabled == on) return;
    _cascadeOpacityEnabled = on;
    if (on) {
        updateCascadeOpacity();
    } else {
        // Passing full opacity returns each child to its own real value; children that cascade
        // pass the result on to theirs.
        for (Node* c : _children) c->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& c) {
    _displayedColor = _realColor = c;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // Each channel is scaled like opacity, with white as the neutral parent: 200 under 128 gives
    // 100.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parent.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parent.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parent.b / 255);
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* c : _children) c->updateDisplayedColor(_displayedColor);
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::setCascadeColorEnabled(bool on) {
    if (_cascadeColorEnabled == on) return;
    _cascadeColorEnabled = on;
    if (on) {
        updateCascadeColor();
    } else {
        for (Node* c : _children) c->updateDisplayedColor(Color3B::WHITE);
    }
}

float Node::getEffectiveGlobalZOrder() const {
    // Zero means not set. A node therefore cannot use 0 to leave the global z of an ancestor:
    // below an ancestor with 5 it still sorts at 5.
    for (const Node* n = this; n; n = n->_parent)
        if (n->_globalZOrder != 0.f) return n->_globalZOrder;
    return 0.f;
}

// --- hierarchy ------------------------------------------------------------------------------------

void Node::setGlobalZOrder(float z) {
    if (z != _globalZOrder) ++g_drawOrderRevision;
    _globalZOrder = z;
}

void Node::setLocalZOrder(int z) {
    // Raised even when z is unchanged, since the new arrival stamp moves the node behind its
    // equals.
    ++g_drawOrderRevision;
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
        _orderOfArrival = ++g_arrival;
    }
}

void Node::reorderChild(Node* child, int z) {
    // A node that is not a direct child is left alone, so a stale pointer to the wrong parent
    // cannot change its z.
    if (!child || child->_parent != this) return;
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_arrival;
    // The list itself is not touched until sortAllChildren runs, normally in the next visit; until
    // then getChildren shows the old order.
    _reorderChildDirty = true;
    ++g_drawOrderRevision;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Orders of arrival differ between siblings, so the order is total and a plain sort (which
    // needs no scratch memory) gives what a stable one would.
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        // Children given as (z, arrival) of (0, 5), (0, 3) and (-1, 9) end up as (-1, 9), (0, 3),
        // (0, 5).
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

// The null test lets a missing child reach the helper, which logs it, instead of failing on the z
// lookup.
void Node::addChild(Node* child) { addChildHelper(child, child ? child->_localZOrder : 0, INVALID_TAG, nullptr, false); }
void Node::addChild(Node* child, int z) { addChildHelper(child, z, INVALID_TAG, nullptr, false); }
// This overload alone sets the tag; the others pass setTag as false so that INVALID_TAG does not
// overwrite the tag the child has.
void Node::addChild(Node* child, int z, int tag) { addChildHelper(child, z, tag, nullptr, true); }
void Node::addChild(Node* child, int z, const std::string& name) { addChildHelper(child, z, INVALID_TAG, &name, false); }

void Node::addChildHelper(Node* child, int z, int tag, const std::string& name, bool setTag) {
    addChildHelper(child, z, tag, name.empty() ? nullptr : &name, setTag);
}

void Node::addChildHelper(Node* child, int z, int tag, const std::string* name, bool setTag) {
    if (!child) {
        logOnce("Node::addChild:null", "Node::addChild: no child given");
        return;
    }
    if (child->_parent) {
        logOnce("Node::addChild:parent", "Node::addChild: child already has a parent; ignored");
        return;
    }
    if (child == this) return;
    // A cycle would make every walk towards the root endless. The child has no parent at this
    // point, so above this node it can match just the root of the tree.
    for (const Node* p = this; p; p = p->_parent)
        if (p == child) {
            logOnce("Node::addChild:cycle", "Node::addChild: a node cannot be added below itself");
            return;
        }
    // This reference belongs to the child list and is given back by detachChild or the destructor.
    child->retain();
    ++g_drawOrderRevision;
    _children.push_back(child);
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_arrival;
    _reorderChildDirty = true;
    if (setTag) child->_tag = tag;
    if (name) child->_name = *name;
    child->_parent = this;
    child->_removed = false;
    // All links and flags are in place before the callbacks run, so onEnter may use the parent or
    // change the tree. That is also why the conditions are tested again before the second
    // callback.
    if (_running) {
        child->onEnter();
        // Inside a scene whose entering transition still runs, the child hears of the end of the
        // transition together with the rest of the tree.
        if (_running && child->_parent == this && _isTransitionFinished) child->onEnterTransitionDidFinish();
    }
    // The child's displayed values were computed without this parent, so they are fetched once
    // here; later changes arrive through the parent's own updates.
    if (_cascadeColorEnabled) child->updateCascadeColor();
    if (_cascadeOpacityEnabled) child->updateCascadeOpacity();
}

// Looks at direct children only. With duplicate tags the first in the current list order wins, and
// sorting can change which one that is.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // A tree that hangs below no scene has some other node as root, so the cast gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    child->retain();  // stays alive through its exit callbacks
    // Exit callbacks run while the child is still linked, so they can reach their parent. A child
    // that never entered gets none.
    if (_running && child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions and schedules; those paused by onExit resume
    // when it enters a running tree again.
    if (cleanup) {
        child->cleanup();
        child->_removed = true;
    }
    // The callbacks may have moved things around: look the child up again.
    auto it = std::find(_children.begin(), _children.end(), child);
    // A callback may already have removed the child, and then the list's reference is gone too and
    // just the guard is released below. Otherwise the parent pointer must be cleared before the
    // last release, which may destroy the child.
    if (it != _children.end()) {
        ++g_drawOrderRevision;
        _children.erase(it);
        child->_parent = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* c = getChildByTag(tag);
    if (c) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* c = getChildByName(name);
    if (c) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Children added by callbacks during the loop are not in the copy and stay; those moved
    // elsewhere fail the parent test and are skipped.
    std::vector<Node*> copy = _children;
    for (Node* c : copy) c->retain();
    for (Node* c : copy) {
        if (c->_parent == this) removeChild(c, cleanup);
        c->release();
    }
}

// --- life cycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    _isTransitionFinished = false;
    _removed = false;
    // Children added while their siblings enter are entered too; each child is asked once.
    std::vector<Node*> asked;
    // _running is still false, so addChildHelper does not enter children added by these callbacks;
    // the next pass finds them. The asked list ends the loop even if an onEnter override leaves
    // its node not running.
    for (;;) {
        std::vector<Node*> todo;
        for (Node* c : _children)
            if (!c->_running && std::find(asked.begin(), asked.end(), c) == asked.end()) todo.push_back(c);
        if (todo.empty()) break;
        for (Node* c : todo) c->retain();
        for (Node* c : todo) {
            asked.push_back(c);
            if (c->_parent == this && !c->_running) c->onEnter();
            c->release();
        }
    }
    // Runs after the children have entered. Whatever their callbacks created on this node started
    // paused, because isPaused was true until now, and is set going here.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    // Set before the callbacks, so a child they add to this running node is told by
    // addChildHelper. It is missing from the copy and so is not told twice.
    _isTransitionFinished = true;
    std::vector<Node*> copy = _children;
    for (Node* c : copy) c->retain();
    for (Node* c : copy) {
        if (c->_parent == this) c->onEnterTransitionDidFinish();
        c->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> copy = _children;
    for (Node* c : copy) c->retain();
    for (Node* c : copy) {
        if (c->_parent == this) c->onExitTransitionDidStart();
        c->release();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, the reverse of onEnter, so that a child added by one of
    // their callbacks is not entered into a tree that is leaving.
    _running = false;
    std::vector<Node*> copy = _children;
    for (Node* c : copy) c->retain();
    for (Node* c : copy) {
        if (c->_parent == this && c->_running) c->onExit();
        c->release();
    }
}

// Recurses through the whole subtree, running or not. Event listeners are not touched here; the
// destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> copy = _children;
    for (Node* c : copy) c->retain();
    for (Node* c : copy) {
        c->cleanup();
        c->release();
    }
}

void Node::pause() {
    _paused = true;
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _paused = false;
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// --- actions --------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logOnce("Node::runAction:null", "Node::runAction: no action given");
        return nullptr;
    }
    // This just logs: the action is still added below, and it starts paused because the node is
    // not running.
    if (_removed && !_running && !_parent)
        logOnce("Node::runAction:removed",
                "Node::runAction: the node was removed from its scene; the action waits until it is added again");
    // An action given to a node before it enters the tree is handed over as paused and waits for
    // the resume in onEnter.
    _actionManager->addAction(action, this, isPaused());
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
// The node is not passed on, so the action alone decides what is removed, unlike the tag versions.
void Node::stopAction(Action* action) { _actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return _actionManager->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// --- schedules ------------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) { _scheduler->scheduleUpdate(this, priority, isPaused()); }
void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }
void Node::schedule(SEL_SCHEDULE s) { schedule(s, 0.f, kRepeatForever, 0.f); }
void Node::schedule(SEL_SCHEDULE s, float interval) { schedule(s, interval, kRepeatForever, 0.f); }
void Node::schedule(SEL_SCHEDULE s, float interval, unsigned int repeat, float delay) {
    _scheduler->schedule(s, this, interval, repeat, delay, isPaused());
}
// A repeat of 0 asks for a single call after the delay, where the plain overloads pass
// kRepeatForever.
void Node::scheduleOnce(SEL_SCHEDULE s, float delay) { schedule(s, 0.f, 0, delay); }
void Node::unschedule(SEL_SCHEDULE s) { _scheduler->unschedule(s, this); }
bool Node::isScheduled(SEL_SCHEDULE s) const { return _scheduler->isScheduled(s, this); }

void Node::schedule(const std::function<void(float)>& cb, const std::string& key) {
    schedule(cb, 0.f, kRepeatForever, 0.f, key);
}
void Node::schedule(const std::function<void(float)>& cb, float interval, const std::string& key) {
    schedule(cb, interval, kRepeatForever, 0.f, key);
}
void Node::schedule(const std::function<void(float)>& cb, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The timer is registered under this node and the key, so unschedule and isScheduled need the
    // same key to find it. Like actions, it starts paused while the node is not running.
    _scheduler->schedule(cb, static_cast<Ref*>(this), interval, repeat, delay, isPaused(), key);
}
void Node::scheduleOnce(const std::function<void(float)>& cb, float delay, const std::string& key) {
    schedule(cb, 0.f, 0, delay, key);
}
void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }
void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

// --- drawing --------------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    // Skips the whole subtree, and leaves a pending sort for the next visit made while visible.
    if (!_visible) return;
    AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    // Must come before the loops: they split the list at the first child whose z is not negative,
    // which works just on a sorted list.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, t, parentFlags);
    draw(renderer, t, parentFlags);
    // Goes on from the index where the first loop stopped. Children with z of -2, -1, 0 and 3 give
    // two visits, this node's own draw, then the other two.
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, t, parentFlags);
}

}  // namespace engine
