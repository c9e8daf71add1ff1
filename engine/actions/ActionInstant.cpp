/*
 * Carries out actions that take no time. Each create builds an action, stores its argument and
 * passes it through finish; the work happens in update, which ActionInstant::step or a containing
 * action calls with t = 1. The value of t is ignored, so a second call to update would act again.
 * Without a target the node actions do nothing.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {
namespace {
// Gives up the creator's reference, so whoever wants to keep the action must retain it.
template <class T>
T* finish(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->_fn = std::move(fn);
    return finish(a);
}

void CallFunc::update(float) {
    if (!_fn) return;
    auto fn = _fn;  // the callback may stop and release this action
    // No member may be used after this call, as the action can be gone by then.
    fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->_fn = std::move(fn);
    return finish(a);
}

void CallFuncN::update(float) {
    if (!_fn || !_target) return;
    // The copy keeps the function alive while it runs, even if the action is released by it.
    auto fn = _fn;
    fn(_target);
}

Show* Show::create() { return finish(new Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
FiniteTimeAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return finish(new Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
FiniteTimeAction* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return finish(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& p) {
    auto* a = new Place();
    a->_p = p;
    return finish(a);
}
void Place::update(float) {
    if (_target) _target->setPosition(_p);
}

FlipX* FlipX::create(bool x) {
    auto* a = new FlipX();
    a->_flip = x;
    return finish(a);
}
void FlipX::update(float) {
    // A target that cannot be mirrored is silently left unchanged.
    if (auto* f = dynamic_cast<Flippable*>(_target)) f->setFlippedX(_flip);
}

FlipY* FlipY::create(bool y) {
    auto* a = new FlipY();
    a->_flip = y;
    return finish(a);
}
void FlipY::update(float) {
    if (auto* f = dynamic_cast<Flippable*>(_target)) f->setFlippedY(_flip);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    return finish(a);
}
void RemoveSelf::update(float) {
    // Stays the last statement, because removing the node can end this action as well.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
