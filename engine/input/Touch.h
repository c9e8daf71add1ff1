#pragma once
// One finger on the screen, in design units (origin bottom left, y up).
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
    int _id = 0;
    bool _started = false;
    Vec2 _point, _prevPoint, _startPoint;
};

}  // namespace engine
