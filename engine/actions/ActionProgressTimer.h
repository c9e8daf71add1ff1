#pragma once
// Percentage actions of a progress timer.
#include "engine/actions/Action.h"

namespace engine {

/// From the timer's percentage at start to the given one (100 reached is kept as 100).
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override { return create(_duration, _to); }
    ProgressTo* reverse() const override { return nullptr; }

private:
    ProgressTo() = default;
    float _to = 0.f, _from = 0.f;
};

/// From one percentage to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void update(float t) override;
    ProgressFromTo* clone() const override { return create(_duration, _from, _to); }
    ProgressFromTo* reverse() const override { return create(_duration, _to, _from); }

private:
    ProgressFromTo() = default;
    float _from = 0.f, _to = 0.f;
};

}  // namespace engine
