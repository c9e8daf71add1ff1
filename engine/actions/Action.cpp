/*
 * Keeps the clock of actions and turns it into calls of update(t). startWithTarget resets the
 * clock, each step advances it and passes the normalised time to update, and isDone tells the
 * owner when to call stop, which clears the target. RepeatForever and Speed own an inner interval
 * action and forward start, step and stop to it. Because update can run code that stops the
 * action, a null target after a step means that nothing more may be done.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cfloat>

#include "engine/scene/Node.h"

namespace engine {
namespace {
// Sums of float frame steps drift by a few ulps; an action due within this margin is done.
constexpr double kDoneEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

// _originalTarget is left as it was, so it can still be asked for after the end.
void Action::stop() { _target = nullptr; }

bool ActionInterval::initWithDuration(float d) {
    _duration = std::max(d, 0.f);
    _elapsed = 0.0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0;
    _firstTick = true;
}

bool ActionInterval::isDone() const { return _elapsed + kDoneEpsilon >= _duration; }

float ActionInterval::progress() const {
    if (_duration <= 0.f) return 1.f;
    double t = _elapsed / _duration;
    // Inside the margin t becomes exactly 1, the value that updates test for to set exact end
    // values.
    if (_elapsed + kDoneEpsilon >= _duration) t = 1.0;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        // The first step drops its dt, so a long first frame does not swallow the beginning of the
        // action.
        _elapsed = FLT_EPSILON;
    } else {
        _elapsed += dt;
    }
    update(progress());
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    // Set before update: a restart from inside update clears the flag, and that must not be
    // overwritten afterwards.
    _done = true;
    update(1.f);
}

// --- RepeatForever ----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->_inner = action;
    r->autorelease();
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_inner->isRunningOnTarget()) _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    // Holds the inner action during its step, whose callbacks may release this one.
    RefPtr<ActionInterval> inner = _inner;
    inner->step(dt);
    if (!isRunningOnTarget()) return;  // stopped from inside
    if (inner->isDone()) {
        double overshoot = inner->getElapsed() - inner->getDuration();
        // isDone can be true slightly before the full duration, which would give a negative
        // overshoot.
        if (overshoot < 0) overshoot = 0;
        Node* t = _target;
        inner->stop();
        if (!isRunningOnTarget()) return;
        inner->startWithTarget(t);
        // A loop without length runs once per frame: its next loop is the next frame's.
        if (inner->getDuration() <= 0.f) return;
        // The first step of the new loop adds no time; then the overshoot is carried over.
        inner->step(0.f);
        if (!isRunningOnTarget()) return;
        // With a duration of 1 and 1.25 elapsed, the new loop starts at 0.25. An overshoot longer
        // than a loop is worked off one loop per frame.
        if (overshoot > 0) inner->step(static_cast<float>(overshoot));
    }
}

// --- Speed -------------------------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) return nullptr;
    auto* s = new Speed();
    s->_inner = action;
    s->_speed = speed;
    s->autorelease();
    return s;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    if (_inner->isRunningOnTarget()) _inner->stop();
    Action::stop();
}

// At speed 2 a frame of 0.1 s advances the inner action by 0.2 s; at speed 0 it stands still.
void Speed::step(float dt) { _inner->step(dt * _speed); }
bool Speed::isDone() const { return _inner->isDone(); }

}  // namespace engine
