/*
 * Implements the actions that last for a time: containers that run other actions, and actions that
 * change one property of a node. Containers translate their own t into a local t for each child
 * and start, finish and stop the children themselves. Property actions read the node's state in
 * startWithTarget and compute from it in update, so the same action can be started again from
 * another state. A child's callback may stop its container, so containers check _target after
 * calling into a child.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {
// Slack for rounding: seconds in Sequence::update and Repeat::step, a fraction of one loop in
// Repeat::advance.
constexpr double kEps = 1e-6;

template <class T>
T* finish(T* a, float d) {
    // A negative duration counts as zero. Clock fields need no setup here, since startWithTarget
    // resets them.
    a->setDuration(std::max(d, 0.f));
    a->autorelease();
    return a;
}

// An overshooting ease can leave the byte range: 280.5 becomes 255. Fractions are cut off, not
// rounded.
uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }
}  // namespace

// --- Sequence -----------------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->_actions.emplace_back(a);
        // Durations of 1, 0 and 2 give offsets 0, 1 and 1 and a total of 3. Null entries are
        // skipped and take up no slot.
        s->_offsets.push_back(total);
        total += a->getDuration();
    }
    s->_started.assign(s->_actions.size(), false);
    return finish(s, static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Children are not started here but when their turn comes, so each one takes its start values
    // from what the earlier ones left behind.
    _current = 0;
    std::fill(_started.begin(), _started.end(), false);
}

void Sequence::stop() {
    // Only the current child can still be running, as update stops each one before it moves on.
    if (_current < _actions.size() && _started[_current] && _actions[_current]->isRunningOnTarget())
        _actions[_current]->stop();
    // Past the end, so a later update finds nothing to do.
    _current = _actions.size();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const size_t n = _actions.size();
    const double total = _duration;
    const double now = static_cast<double>(t) * total;
    // One call may finish several children. With durations 1, 0 and 2, a jump to t = 0.5 means now
    // = 1.5: the first gets its final update, the second acts, and the third starts and receives
    // 0.25.
    while (_target && _current < n) {
        // Keeps the child alive while its own update runs.
        RefPtr<FiniteTimeAction> a = _actions[_current];
        if (!_started[_current]) {
            _started[_current] = true;
            a->startWithTarget(_target);
            if (!_target) return;
        }
        const double start = _offsets[_current];
        const double d = a->getDuration();
        const bool last = _current + 1 == n;
        // Children without length are handled apart, as the division below needs a length. They
        // act once, when the clock reaches their offset.
        if (d <= 0.0) {
            if (now + kEps >= start || t >= 1.f) {
                a->update(1.f);
                if (!_target) return;
                if (a->isRunningOnTarget()) a->stop();
                ++_current;
                continue;
            }
            return;
        }
        double local = (now - start) / d;
        // The last child is not finished here: it stays current so that an overshooting t can
        // reach it, and stop ends it later.
        if (!last && (now + kEps >= start + d || t >= 1.f)) {
            a->update(1.f);
            if (!_target) return;
            if (a->isRunningOnTarget()) a->stop();
            ++_current;
            continue;
        }
        // Rounding of the float total could leave local next to 1, and the child would miss its
        // exact end value.
        if (last && t == 1.f) local = 1.0;
        a->update(static_cast<float>(local));
        return;
    }
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // A child without a reverse is dropped, so the result can be shorter than the original.
        if (r) rev.push_back(r);
    }
    return createWithVector(rev);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> c;
    for (auto& a : _actions) c.push_back(a->clone());
    return createWithVector(c);
}

// --- Spawn -------------------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0;
    // The longest child sets the duration; this must be known before the others are padded.
    for (FiniteTimeAction* a : actions)
        if (a) longest = std::max(longest, a->getDuration());
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        // The unpadded children are kept for reverse and clone, which would otherwise pad what is
        // padded already.
        s->_originals.emplace_back(a);
        // Padding gives all children the same length, so one t fits them all. With lengths 1 and 3
        // the first becomes a sequence of 1 plus a delay of 2; at t = 0.5 both are 1.5 s in, and
        // the short one has finished.
        if (a->getDuration() < longest)
            s->_actions.emplace_back(Sequence::create(a, DelayTime::create(longest - a->getDuration())));
        else
            s->_actions.emplace_back(a);
    }
    return finish(s, longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& a : _actions) {
        // Starting one child may stop the whole group; the rest must then stay unstarted.
        if (!_target) return;
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (auto& a : _actions)
        if (a->isRunningOnTarget()) a->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        RefPtr<FiniteTimeAction> a = _actions[i];
        // A child that was stopped on its own is skipped while the others go on.
        if (a->isRunningOnTarget()) a->update(t);
    }
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (auto& a : _originals)
        if (FiniteTimeAction* r = a->reverse()) rev.push_back(r);
    return createWithVector(rev);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> c;
    for (auto& a : _originals) c.push_back(a->clone());
    return createWithVector(c);
}

// --- Repeat --------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->_inner = action;
    r->_times = times;
    // Multiplied in double, so a large count loses less precision before the result becomes a
    // float.
    return finish(r, static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done = 0;
    _innerRunning = false;
    // With a count of 0 the inner action is not started, and advance has nothing to do.
    if (_times > 0) {
        _inner->startWithTarget(target);
        _innerRunning = true;
    }
}

void Repeat::stop() {
    if (_innerRunning && _inner->isRunningOnTarget()) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

bool Repeat::isDone() const {
    // A total length of zero would look finished before the first step, so here the count decides.
    if (_inner->getDuration() <= 0.f) return _done >= _times;
    return ActionInterval::isDone();
}

void Repeat::step(float dt) {
    // Iterations are counted from the exact elapsed time, not from a rounded t.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 1.1920929e-07;
    } else {
        _elapsed += dt;
    }
    const double d = _inner->getDuration();
    if (d <= 0.0) {
        // Loops without length all run in this one step.
        advance(static_cast<double>(_times), true);
        return;
    }
    const bool atEnd = _elapsed + kEps >= _duration;
    // With a length of 0.5, a count of 3 and 1.2 s elapsed this is 2.4: two loops are finished and
    // the third stands at 0.4. At the end the full count is passed, so rounding cannot leave the
    // last loop open.
    advance(atEnd ? static_cast<double>(_times) : _elapsed / d, atEnd);
}

// Used when a container or an ease drives the time instead of step. An eased t above 1 finishes
// the last loop at exactly 1 and goes no further.
void Repeat::update(float t) {
    advance(static_cast<double>(t) * static_cast<double>(_times), t >= 1.f);
}

void Repeat::advance(double iterations, bool atEnd) {
    while (_target && _done < _times) {
        double local = iterations - static_cast<double>(_done);
        bool lastIteration = _done + 1 == _times;
        // The last loop closes only at the end of the whole action, even if rounding brings local
        // to 1 a little earlier.
        if (local + kEps >= 1.0 && (!lastIteration || atEnd)) {
            _inner->update(1.f);
            if (!_target) return;
            if (_inner->isRunningOnTarget()) _inner->stop();
            _innerRunning = false;
            ++_done;
            if (_done < _times) {
                // The inner action takes new start values here, so a repeated MoveBy goes on from
                // where the previous loop ended.
                _inner->startWithTarget(_target);
                _innerRunning = true;
            }
            continue;
        }
        _inner->update(static_cast<float>(local));
        return;
    }
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    // Unlike Sequence, which drops such children, there is no reverse at all if the inner action
    // has none.
    return r ? create(r, static_cast<unsigned int>(_times)) : nullptr;
}

Repeat* Repeat::clone() const { return create(_inner->clone(), static_cast<unsigned int>(_times)); }

// --- DelayTime --------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) { return finish(new DelayTime(), d); }

// --- MoveBy / MoveTo ------------------------------------------------------------------------------

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy();
    a->_delta = delta;
    return finish(a, d);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _previous is the position this action set last, _start moves along with outside changes, and
    // _initial stays fixed to reveal whether there were any.
    _start = _previous = _initial = target->getPosition();
    _exactEnd = _start + _delta;
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Movers stack: whatever else moved the node since our last step is kept.
    Vec2 current = _target->getPosition();
    // Example with delta 10 from 0: at t = 0.5 the node is set to 5, something else moves it to 7,
    // so _start becomes 2 and t = 0.6 gives 8.
    _start += current - _previous;
    Vec2 p = _start + _delta * t;
    // At the end, a node that nothing else moved lands exactly on start + delta (for MoveTo: on
    // its target), free of the rounding of start + (end - start).
    if (t == 1.f && _start == _initial) p = _exactEnd;
    _target->setPosition(p);
    _previous = p;
}

MoveTo* MoveTo::create(float d, const Vec2& end) {
    auto* a = new MoveTo();
    a->_end = end;
    return finish(a, d);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out at each start, since the distance depends on where the node is then. The base
    // call before it has set _exactEnd from the old delta, so that is replaced as well.
    _delta = _end - target->getPosition();
    _exactEnd = _end;
}

// --- JumpBy / JumpTo ---------------------------------------------------------------------------------

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->_delta = delta;
    a->_height = height;
    // A count of 0 leaves a straight move without any arc.
    a->_jumps = std::max(jumps, 0);
    return finish(a, d);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // One formula for every t, also past 1 under an overshooting ease: at t = 1 fract is 0.
    double ft = static_cast<double>(t) * _jumps;
    double f = ft - std::floor(ft);
    // 4f(1 - f) is an arc that is 0 at both ends and 1 in the middle. With height 40, 2 jumps and
    // no vertical delta, t = 0.25 gives f = 0.5 and y = 40, and t = 0.5 lands at 0.
    float y = static_cast<float>(_height * 4.0 * f * (1.0 - f)) + _delta.y * t;
    float x = _delta.x * t;
    Vec2 current = _target->getPosition();
    // Takes over movement from outside, as MoveBy::update does.
    _start += current - _previous;
    Vec2 p = _start + Vec2(x, y);
    _target->setPosition(p);
    _previous = p;
}

JumpTo* JumpTo::create(float d, const Vec2& end, float height, int jumps) {
    auto* a = new JumpTo();
    a->_end = end;
    a->_height = height;
    a->_jumps = std::max(jumps, 0);
    return finish(a, d);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Turns the end point into a distance from the current position, which JumpBy::update then
    // uses.
    _delta = _end - target->getPosition();
}

// --- BezierBy / BezierTo --------------------------------------------------------------------------

namespace {
// Cubic Bezier curve on one axis, from a at t = 0 to d at t = 1, pulled towards b and c on the
// way.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float d, const BezierConfig& c) {
    auto* a = new BezierBy();
    a->_config = c;
    return finish(a, d);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void BezierBy::update(float t) {
    if (!_target) return;
    // The curve starts at 0 because the control points and the end are offsets from the start
    // position.
    float x = bezierAt(0, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, t);
    float y = bezierAt(0, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, t);
    Vec2 current = _target->getPosition();
    _start += current - _previous;
    Vec2 p = _start + Vec2(x, y);
    _target->setPosition(p);
    _previous = p;
}

BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    r.endPosition = -_config.endPosition;
    // Seen from the far end, the control points swap and shift by the end. On one axis, points 2
    // and 7 with end 10 become -3 and -8 with end -10.
    r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
    r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
    return create(_duration, r);
}

BezierTo* BezierTo::create(float d, const BezierConfig& c) {
    auto* a = new BezierTo();
    a->_toConfig = c;
    return finish(a, d);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 s = target->getPosition();
    // update expects offsets, so the absolute points are converted at each start; _toConfig stays
    // untouched for the next one.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - s;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - s;
    _config.endPosition = _toConfig.endPosition - s;
}

// --- ScaleTo / ScaleBy ------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo();
    a->_endX = sx;
    a->_endY = sy;
    return finish(a, d);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
    _finalX = _endX;
    _finalY = _endY;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t == 1.f) {  // exactly the end value, free of the rounding of start + (end - start)
        _target->setScaleX(_finalX);
        _target->setScaleY(_finalY);
        return;
    }
    _target->setScaleX(_startX + _deltaX * t);
    _target->setScaleY(_startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy();
    a->_endX = sx;
    a->_endY = sy;
    return finish(a, d);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // _endX is a factor here, not a final scale: a node at 2 with factor 1.5 ends at 3, a delta of
    // 1.
    _finalX = _startX * _endX;
    _finalY = _startY * _endY;
    _deltaX = _finalX - _startX;
    _deltaY = _finalY - _startY;
}

ScaleBy* ScaleBy::reverse() const {
    // The reverse of factor 4 is 0.25. A factor of 0 cannot be inverted and stays 0.
    return create(_duration, _endX != 0 ? 1.f / _endX : 0.f, _endY != 0 ? 1.f / _endY : 0.f);
}

// --- RotateTo / RotateBy -------------------------------------------------------------------------

RotateTo* RotateTo::create(float d, float degrees) {
    auto* a = new RotateTo();
    a->_dst = degrees;
    return finish(a, d);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns are removed, so the first update may change the stored angle by a multiple of
    // 360.
    _start = std::fmod(target->getRotation(), 360.f);
    // The shortest way, whatever turns the target angle adds: a difference in [-180, 180].
    _diff = std::fmod(_dst - _start, 360.f);
    // From 350 to 10 the raw difference is -340, which becomes 20 below; the node ends at 370, the
    // same direction as 10.
    if (_diff > 180.f) _diff -= 360.f;
    if (_diff < -180.f) _diff += 360.f;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _diff * t);
}

RotateBy* RotateBy::create(float d, float degrees) {
    auto* a = new RotateBy();
    a->_angle = degrees;
    return finish(a, d);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The angle is kept as it is, without removing turns, so a change of 720 really turns twice.
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _angle * t);
}

// --- FadeTo / FadeIn / FadeOut ---------------------------------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = new FadeTo();
    a->_to = opacity;
    return finish(a, d);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    // Computed in double and then clamped: fading from 0 to 255 with an eased t of 1.1 gives
    // 280.5, which is held at 255.
    if (_target) _target->setOpacity(clampByte(_from + (static_cast<double>(_to) - _from) * t));
}

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    // Only the end is fixed: the fade begins at the opacity the node has when started, which need
    // not be 0.
    a->_to = 255;
    return finish(a, d);
}
// Fades to 0 rather than back to the opacity the node had before.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->_to = 0;
    return finish(a, d);
}
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// --- TintTo / TintBy ---------------------------------------------------------------------------------

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->_to = Color3B(r, g, b);
    return finish(a, d);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    // Each channel moves on its own in a straight line and is clamped separately.
    _target->setColor(Color3B(clampByte(_from.r + (static_cast<double>(_to.r) - _from.r) * t),
                              clampByte(_from.g + (static_cast<double>(_to.g) - _from.g) * t),
                              clampByte(_from.b + (static_cast<double>(_to.b) - _from.b) * t)));
}

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    // Signed, because a tint can also darken a channel.
    a->_dr = dr;
    a->_dg = dg;
    a->_db = db;
    return finish(a, d);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    _fr = c.r;
    _fg = c.g;
    _fb = c.b;
}

void TintBy::update(float t) {
    if (!_target) return;
    // A channel at 200 with a change of 100 would reach 300 and stays at 255; the stored start is
    // not affected by the clamping.
    _target->setColor(Color3B(clampByte(_fr + _dr * static_cast<double>(t)), clampByte(_fg + _dg * static_cast<double>(t)),
                              clampByte(_fb + _db * static_cast<double>(t))));
}

// --- Blink -------------------------------------------------------------------------------------------

Blink* Blink::create(float d, int times) {
    auto* a = new Blink();
    // At least one blink, since update divides by the count.
    a->_times = std::max(times, 1);
    return finish(a, d);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // The last update can leave the node hidden, so the visibility from before is restored here,
    // while _target is still set.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target) return;
    float slice = 1.0f / _times;
    float m = std::fmod(t, slice);
    // Each blink is hidden in its first half and visible in its second. With 2 blinks a slice is
    // 0.5: t = 0.1 hides the node, t = 0.3 shows it.
    _target->setVisible(m > slice / 2);
}

}  // namespace engine
