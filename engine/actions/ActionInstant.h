/*
 * Declares actions that do one thing to a node, or call a function, and are then done. Each stores
 * what it needs at creation, so clone simply creates a new one from the same values. reverse gives
 * the opposite where there is one; where it is not overridden the base returns nullptr, and a
 * reversed Sequence or Spawn leaves that action out.
 */
#pragma once
// Instant actions: they act in their first step and end there.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

/// Implemented by nodes whose picture can be mirrored (sprites).
class Flippable {
public:
    // Virtual so that an object can be deleted through this interface, and so that dynamic_cast
    // can find it on a Node.
    virtual ~Flippable() = default;
    virtual void setFlippedX(bool flipped) = 0;
    virtual void setFlippedY(bool flipped) = 0;
    virtual bool isFlippedX() const = 0;
    virtual bool isFlippedY() const = 0;
};

// Calls a function without arguments; an empty function is allowed and does nothing.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override { return create(_fn); }
    // A call has no opposite, so the reverse makes the same call and a reversed sequence still
    // contains it.
    CallFunc* reverse() const override { return create(_fn); }

private:
    std::function<void()> _fn;
};

// Like CallFunc, but passes the target, and makes no call when there is none.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;
    CallFuncN* clone() const override { return create(_fn); }
    CallFuncN* reverse() const override { return create(_fn); }

private:
    std::function<void(Node*)> _fn;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override;
};

// Depends on the state it finds: run twice, it leaves the node as it was, which is why it is its
// own reverse.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

// Has no reverse, since the position before the jump is not recorded.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p);
    void update(float t) override;
    Place* clone() const override { return create(_p); }

private:
    Vec2 _p;
};

class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    void update(float t) override;
    FlipX* clone() const override { return create(_flip); }
    // Sets the opposite state rather than the earlier one: FlipX(true) on a picture already
    // mirrored is reversed to unmirrored.
    FlipX* reverse() const override { return create(!_flip); }

private:
    bool _flip = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    void update(float t) override;
    FlipY* clone() const override { return create(_flip); }
    FlipY* reverse() const override { return create(!_flip); }

private:
    bool _flip = false;
};

/// Removes its target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    // Passes the flag on, as the default argument would otherwise turn cleanup back on.
    RemoveSelf* clone() const override { return create(_cleanup); }

private:
    bool _cleanup = true;
};

}  // namespace engine
