#pragma once
// Plays a frame animation on a sprite: each frame shows for its share of the time; with
// several loops the frames run again from the first; at the end the last frame stays, or the
// frame the sprite showed before comes back when the animation asks for it (also when the
// action is stopped early).
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/Animation.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    /// nullptr without an animation.
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return _animation.get(); }
    /// Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return _currentFrame; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* reverse() const override;
    Animate* clone() const override;

private:
    Animate() = default;
    RefPtr<Animation> _animation;
    std::vector<float> _splitTimes;  // start of each frame within one loop, 0..1
    RefPtr<SpriteFrame> _originalFrame;
    int _nextFrame = 0;
    int _currentFrame = -1;
    unsigned int _executedLoops = 0;
};

}  // namespace engine
