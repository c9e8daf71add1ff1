#pragma once
// Action bases. An action is started on a target, stepped by the action manager and stopped
// when it ends or is removed. Interval actions map elapsed time to t in [0, 1] and call
// update(t); instant actions do their work in update and end on their first step.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// Remembers the target and takes start values from it.
    virtual void startWithTarget(Node* target);
    /// Called once when the action ends or is removed. Sets the target to null.
    virtual void stop();
    virtual bool isDone() const { return true; }
    /// Advances by dt seconds of the action manager's clock.
    virtual void step(float dt) {}
    /// t from 0 to 1 (easings may pass values outside).
    virtual void update(float t) {}

    Node* getTarget() const { return _target; }
    void setTarget(Node* t) { _target = t; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    /// True between startWithTarget and stop.
    bool isRunningOnTarget() const { return _target != nullptr; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    /// A new action that runs this one backwards, or nullptr where there is none.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    /// A fresh copy that can be run on another target.
    virtual FiniteTimeAction* clone() const = 0;

protected:
    float _duration = 0.f;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return _elapsed; }
    /// Current normalised time, clamped to [0, 1].
    float progress() const;

protected:
    bool initWithDuration(float d);
    double _elapsed = 0.0;
    bool _firstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    bool _done = false;
};

/// Repeats its inner action forever; the overshoot of one loop carries into the next.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
};

/// Changes the speed of its inner action.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    float getSpeed() const { return _speed; }
    void setSpeed(float s) { _speed = s; }

private:
    RefPtr<ActionInterval> _inner;
    float _speed = 1.f;
};

}  // namespace engine
