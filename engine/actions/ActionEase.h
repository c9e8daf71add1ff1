/*
 * Declares the easing curves as plain functions and, on top of them, actions that wrap another
 * interval action. A wrapper is started, stepped and stopped like any interval action; its update
 * asks the virtual ease for the bent time and hands that to the inner action. The class macros
 * only add creation, copying, reversal and the curve, while the shared control flow stays in
 * ActionEase.
 */
#pragma once
// Easing wrappers: they pass the eased time to the inner action unclamped, so a back-out ease
// overshoots its target.
#include "engine/actions/Action.h"

namespace engine {

namespace ease {
float backIn(float t);
float backOut(float t);
float backInOut(float t);
// The period is the length of one swing as a share of the whole time, so a smaller one swings more
// often. It is a divisor and must not be 0.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
// The rate is an exponent: 1 is linear, and above 1 the start is slower.
float rateIn(float t, float rate);
// Uses 1 / rate as the exponent, so the rate must not be 0.
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
}  // namespace ease

// Owns the inner action and drives it through update alone. Start and stop are forwarded so that
// the inner action takes its start values and cleans up.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    // Must run before the wrapper is used, since the other methods use _inner without a null
    // check.
    bool initWithAction(ActionInterval* action);
    // Maps the linear time to the eased one; the result may lie outside 0..1.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> _inner;
};

// create returns nullptr for a null action.
#define ENGINE_DECLARE_EASE(NAME)                                      \
    class NAME : public ActionEase {                                  \
    public:                                                           \
        static NAME* create(ActionInterval* action);                  \
        NAME* clone() const override;                                 \
        FiniteTimeAction* reverse() const override;                   \
                                                                      \
    protected:                                                        \
        float ease(float t) const override;                           \
    };

ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
#undef ENGINE_DECLARE_EASE

#define ENGINE_DECLARE_EASE_PARAM(NAME, PARAM, DEFAULT)                     \
    class NAME : public ActionEase {                                       \
    public:                                                                \
        static NAME* create(ActionInterval* action, float PARAM = DEFAULT); \
        NAME* clone() const override;                                      \
        FiniteTimeAction* reverse() const override;                        \
                                                                           \
    protected:                                                             \
        float ease(float t) const override;                                \
        float _param = DEFAULT;                                            \
    };

ENGINE_DECLARE_EASE_PARAM(EaseElasticIn, period, 0.3f)
ENGINE_DECLARE_EASE_PARAM(EaseElasticOut, period, 0.3f)
ENGINE_DECLARE_EASE_PARAM(EaseIn, rate, 2.0f)
ENGINE_DECLARE_EASE_PARAM(EaseOut, rate, 2.0f)
ENGINE_DECLARE_EASE_PARAM(EaseInOut, rate, 2.0f)
#undef ENGINE_DECLARE_EASE_PARAM

}  // namespace engine
