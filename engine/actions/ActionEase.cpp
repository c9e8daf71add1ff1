/*
 * Bends the time that an inner interval action sees. The free functions are the curves, mapping t
 * from 0..1 to an eased value; ActionEase runs its own clock over the inner action's duration and
 * passes the eased t to the inner update. The inner step is not called, so the inner action's own
 * clock does not advance. Two macros generate the concrete classes, which differ in their curve,
 * their reverse partner and whether they carry a parameter.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace engine {
namespace ease {
namespace {
constexpr float kBack = 1.70158f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Pulls back before it moves on: at t = 0.5 the result is about -0.088, and at 1 it is 1.
float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }
// The mirror image, 1 - backIn(1 - t), so at t = 0.5 it is already past the end at about 1.088.
float backOut(float t) {
    float u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
float backInOut(float t) {
    // Each half covers only half of the way, so the pull is enlarged. The halves meet at 0.5.
    const float s = kBack * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}
float elasticIn(float t, float p) {
    // The ends are returned as they are because the formula misses them: with a period of 0.3 it
    // gives about -0.0005 at t = 0.
    if (t == 0.f || t == 1.f) return t;
    float u = t - 1;
    return -std::pow(2.f, 10 * u) * std::sin((u - p / 4) * kPi * 2 / p);
}
float elasticOut(float t, float p) {
    // With a period of 0.3 the formula would end at about 1.0005, and inner actions that test for
    // t equal to 1 would miss their exact end.
    if (t == 0.f || t == 1.f) return t;
    return std::pow(2.f, -10 * t) * std::sin((t - p / 4) * kPi * 2 / p) + 1;
}
float rateIn(float t, float r) { return std::pow(t, r); }
// The inverse of rateIn: at rate 2, t = 0.25 gives 0.5 here and 0.0625 there.
float rateOut(float t, float r) { return std::pow(t, 1 / r); }
float rateInOut(float t, float r) {
    // At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, r);
    return 1.0f - 0.5f * std::pow(2 - t, r);
}
float sineIn(float t) { return -1 * std::cos(t * kPi / 2) + 1; }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }
}  // namespace ease

// The action must not be null; the create functions check that before they call this.
bool ActionEase::initWithAction(ActionInterval* action) {
    _inner = action;
    initWithDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action may have ended by itself already, and must not be stopped twice.
    if (_inner->isRunningOnTarget()) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // This is the virtual member ease, not the namespace of the same name.
    if (_inner->isRunningOnTarget()) _inner->update(ease(t));
}

// In FORMULA the prefix ease:: finds the namespace although the class has a member ease, since
// lookup before :: skips functions. reverse yields nullptr when the inner action has no reverse or
// its reverse is not an interval action. Inner actions are cloned, so a copy shares no running
// state.
#define ENGINE_DEFINE_EASE(NAME, FORMULA, REVERSE)                     \
    NAME* NAME::create(ActionInterval* action) {                       \
        if (!action) return nullptr;                                   \
        auto* e = new NAME();                                          \
        e->initWithAction(action);                                     \
        e->autorelease();                                              \
        return e;                                                      \
    }                                                                  \
    NAME* NAME::clone() const {                                        \
        return create(static_cast<ActionInterval*>(_inner->clone()));  \
    }                                                                  \
    FiniteTimeAction* NAME::reverse() const {                          \
        auto* r = dynamic_cast<ActionInterval*>(_inner->reverse());    \
        return r ? REVERSE::create(r) : nullptr;                       \
    }                                                                  \
    float NAME::ease(float t) const { return FORMULA; }

// An In curve played backwards in time is the matching Out curve, so the two name each other as
// REVERSE; an InOut curve is its own mirror.
ENGINE_DEFINE_EASE(EaseBackIn, ease::backIn(t), EaseBackOut)
ENGINE_DEFINE_EASE(EaseBackOut, ease::backOut(t), EaseBackIn)
ENGINE_DEFINE_EASE(EaseBackInOut, ease::backInOut(t), EaseBackInOut)
ENGINE_DEFINE_EASE(EaseSineIn, ease::sineIn(t), EaseSineOut)
ENGINE_DEFINE_EASE(EaseSineOut, ease::sineOut(t), EaseSineIn)
ENGINE_DEFINE_EASE(EaseSineInOut, ease::sineInOut(t), EaseSineInOut)
#undef ENGINE_DEFINE_EASE

#define ENGINE_DEFINE_EASE_PARAM(NAME, FORMULA, REVERSE)                        \
    NAME* NAME::create(ActionInterval* action, float param) {                   \
        if (!action) return nullptr;                                            \
        auto* e = new NAME();                                                   \
        e->initWithAction(action);                                              \
        e->_param = param;                                                      \
        e->autorelease();                                                       \
        return e;                                                               \
    }                                                                           \
    NAME* NAME::clone() const {                                                 \
        return create(static_cast<ActionInterval*>(_inner->clone()), _param);   \
    }                                                                           \
    FiniteTimeAction* NAME::reverse() const {                                   \
        auto* r = dynamic_cast<ActionInterval*>(_inner->reverse());             \
        return r ? REVERSE::create(r, _param) : nullptr;                        \
    }                                                                           \
    float NAME::ease(float t) const { return FORMULA; }

ENGINE_DEFINE_EASE_PARAM(EaseElasticIn, ease::elasticIn(t, _param), EaseElasticOut)
ENGINE_DEFINE_EASE_PARAM(EaseElasticOut, ease::elasticOut(t, _param), EaseElasticIn)
ENGINE_DEFINE_EASE_PARAM(EaseIn, ease::rateIn(t, _param), EaseOut)
ENGINE_DEFINE_EASE_PARAM(EaseOut, ease::rateOut(t, _param), EaseIn)
ENGINE_DEFINE_EASE_PARAM(EaseInOut, ease::rateInOut(t, _param), EaseInOut)
#undef ENGINE_DEFINE_EASE_PARAM

}  // namespace engine
