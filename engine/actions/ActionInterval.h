/*
 * Declares timed actions that work in three stages: create() stores the duration and the settings,
 * startWithTarget() binds a node, and update(t) applies the effect for the given progress.
 * Settings and per-run values sit in separate fields, because the inline clone() and reverse()
 * build a fresh action by passing the settings back to create(). MoveTo, JumpTo and BezierTo
 * derive from their relative counterparts and inherit update(), so their own startWithTarget()
 * must leave the base fields ready for it.
 */
#pragma once
// Interval actions: composition (Sequence, Spawn, Repeat, DelayTime) and the movers, scalers,
// rotators, faders and tinters.
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

namespace detail {
// Gathers the arguments in call order and leaves out nulls: (a, nullptr, b) gives {a, b}. The
// vector holds plain pointers and takes no references, so the actions must stay alive until
// createWithVector() has stored them.
template <class... A>
std::vector<FiniteTimeAction*> collectActions(A... actions) {
    std::vector<FiniteTimeAction*> v;
    auto add = [&v](auto a) {
        // A literal nullptr is dropped at compile time by its type; a typed pointer that happens
        // to be null, such as the result of MoveTo::reverse(), is dropped by the run-time test.
        if constexpr (!std::is_same_v<decltype(a), std::nullptr_t>)
            if (a) v.push_back(a);
    };
    (add(actions), ...);
    return v;
}
}  // namespace detail

/// Members one after the other; a frame that jumps over members runs each of them to its end,
/// in order, so instants inside are never lost or reordered.
class Sequence : public ActionInterval {
public:
    /// Any number of actions; null arguments (a trailing nullptr) are skipped.
    template <class... A>
    static Sequence* create(A... actions) { return createWithVector(detail::collectActions(actions...)); }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* reverse() const override;
    Sequence* clone() const override;
    size_t size() const { return _actions.size(); }

private:
    // Counted references, so the caller may let go of the members once the sequence exists.
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<double> _offsets;
    std::vector<bool> _started;
    size_t _current = 0;
};

/// Members together; as long as the longest, shorter ones padded with a delay.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(A... actions) { return createWithVector(detail::collectActions(actions...)); }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* reverse() const override;
    Spawn* clone() const override;

private:
    // The members as given, kept beside the padded list so that added delays can be told apart
    // from them.
    std::vector<RefPtr<FiniteTimeAction>> _originals;
    std::vector<RefPtr<FiniteTimeAction>> _actions;  // padded
};

/// The inner action n times (n up to 4294967295); every iteration's instants fire.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    // Repeat overrides step() and isDone() as well as update(), unlike the other classes here, so
    // a change to the base class's timing or end test has to be checked against these overrides
    // too.
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    Repeat* reverse() const override;
    Repeat* clone() const override;
    uint64_t iterationsDone() const { return _done; }

private:
    // A float counts whole numbers exactly only up to 16777216, far below the largest allowed
    // count; a double holds 4294967295 with room left for a fraction.
    void advance(double iterations, bool atEnd);
    RefPtr<FiniteTimeAction> _inner;
    // Wider than the argument of create(), so going one past 4294967295 does not wrap to 0.
    uint64_t _times = 0;
    uint64_t _done = 0;
    bool _innerRunning = false;
};

// Waiting has no direction, so reverse() and clone() build the same thing: a new delay of equal
// length.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* reverse() const override { return create(_duration); }
    DelayTime* clone() const override { return create(_duration); }
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Only the offset changes sign: a move by (30, -10) comes back as one by (-30, 10) over the
    // same duration.
    MoveBy* reverse() const override { return create(_duration, -_delta); }
    MoveBy* clone() const override { return create(_duration, _delta); }

protected:
    Vec2 _delta, _start, _previous;
    Vec2 _initial, _exactEnd;  // the position at start and where the move ends
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& end);
    void startWithTarget(Node* target) override;
    // Copies from _end, not from the inherited _delta, so the clone gets the same end point
    // wherever its own target starts.
    MoveTo* clone() const override { return create(_duration, _end); }
    // An absolute end says nothing about where the move began, so there is no reverse to build.
    // Callers must expect null; Sequence::create() and Spawn::create() skip it, which leaves the
    // result one member shorter.
    MoveBy* reverse() const override { return nullptr; }

private:
    Vec2 _end;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Height and jump count stay as they are: (100, 0) with height 50 and 3 jumps turns into
    // (-100, 0) with height 50 and 3 jumps.
    JumpBy* reverse() const override { return create(_duration, -_delta, _height, _jumps); }
    JumpBy* clone() const override { return create(_duration, _delta, _height, _jumps); }

protected:
    Vec2 _delta, _start, _previous;
    float _height = 0;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& end, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override { return create(_duration, _end, _height, _jumps); }
    JumpBy* reverse() const override { return nullptr; }

private:
    Vec2 _end;
};

// Both Bezier classes store it by value, so the caller's copy need not outlive create().
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float d, const BezierConfig& c);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* reverse() const override;
    BezierBy* clone() const override { return create(_duration, _config); }

protected:
    BezierConfig _config;
    Vec2 _start, _previous;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float d, const BezierConfig& c);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override { return create(_duration, _toConfig); }
    BezierBy* reverse() const override { return nullptr; }

private:
    // Held apart from the inherited _config so that clone() can pass on what create() was given.
    BezierConfig _toConfig;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(_duration, _endX, _endY); }

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1, _deltaX = 0, _deltaY = 0;
    float _finalX = 1, _finalY = 1;  // the scale at the end
};

// Inherits update() from ScaleTo, so startWithTarget() must prepare the fields which that update()
// reads. It must leave _endX and _endY alone, because clone() hands them back to create() as the
// original arguments.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* reverse() const override;
    ScaleBy* clone() const override { return create(_duration, _endX, _endY); }
};

// Like ScaleTo, FadeTo, TintTo and Blink, declares no reverse(), so a call gets whatever the base
// class returns.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(_duration, _dst); }

private:
    float _dst = 0, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override { return create(_duration, -_angle); }
    RotateBy* clone() const override { return create(_duration, _angle); }

private:
    float _angle = 0, _start = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(_duration, _to); }

protected:
    uint8_t _to = 255, _from = 255;
};

// clone() passes the duration alone, so no opacity travels with the copy. reverse() is typed
// FadeTo*, so callers cannot count on getting a FadeIn back.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float d, const Color3B& c) { return create(d, c.r, c.g, c.b); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override { return create(_duration, _to); }

private:
    Color3B _to, _from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* reverse() const override { return create(_duration, -_dr, -_dg, -_db); }
    TintBy* clone() const override { return create(_duration, _dr, _dg, _db); }

private:
    // Signed, so a channel can go down as well as up. Differences from -255 to 255 cover any
    // channel change, and reverse() can negate them without leaving the 16-bit range.
    int16_t _dr = 0, _dg = 0, _db = 0;
    int16_t _fr = 0, _fg = 0, _fb = 0;
};

/// Toggles visibility `times` times over the duration; restores the visibility at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(float d, int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // _originalVisible belongs to one run and is not passed on; the clone needs its own value when
    // it starts.
    Blink* clone() const override { return create(_duration, _times); }

private:
    int _times = 1;
    bool _originalVisible = true;
};

}  // namespace engine
