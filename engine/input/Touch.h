#pragma once
// One finger on the screen, in design units (origin bottom left, y up).
#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;
    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    /// First report of a finger: start, previous and current location are all p.
    void setTouchInfo(int id, const Vec2& p) {
        _id = id;
        _prevPoint = _started ? _point : p;
        _point = p;
        if (!_started) { _startPoint = p; _started = true; }
    }

private:
    friend class EventDispatcher;
    /// Made ready for a new finger (the dispatcher reuses touches nobody holds any more).
    void restart(int id, const Vec2& p) {
        _started = false;
        setTouchInfo(id, p);
    }

    int _id = 0;
    bool _started = false;
    Vec2 _point, _prevPoint, _startPoint;
};

/// The touches a listener follows from their began to their end; keeps its memory when emptied.
class TouchSet {
public:
    bool contains(const Touch* touch) const {
        return std::any_of(_touches.begin(), _touches.end(), [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
    }
    void add(Touch* touch) {
        if (!contains(touch)) _touches.emplace_back(touch);
    }
    /// True when the touch was there (and is now gone).
    bool remove(const Touch* touch) {
        auto it = std::find_if(_touches.begin(), _touches.end(), [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
        if (it == _touches.end()) return false;
        _touches.erase(it);
        return true;
    }
    void clear() { _touches.clear(); }
    size_t size() const { return _touches.size(); }

private:
    std::vector<RefPtr<Touch>> _touches;
};

}  // namespace engine
