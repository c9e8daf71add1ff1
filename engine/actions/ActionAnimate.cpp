/*
 * Shows the frames of an animation on a sprite as time passes. create works out where in a loop
 * each frame begins, startWithTarget rewinds and remembers the sprite's frame if it must come
 * back, and update moves a cursor forward over the frames that have become due. stop puts the
 * remembered frame back. A target that is not a Sprite is left alone.
 */
#include "engine/actions/ActionAnimate.h"

#include <cmath>

#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->_animation = animation;
    unsigned int loops = std::max(animation->getLoops(), 1u);
    a->initWithDuration(animation->getDuration() * static_cast<float>(loops));
    float total = animation->getTotalDelayUnits();
    float acc = 0.f;
    for (auto& f : animation->getFrames()) {
        // Delay units 1, 2 and 1 give starts of 0, 0.25 and 0.75. Without any delay units all
        // frames start at 0.
        a->_splitTimes.push_back(total > 0.f ? acc / total : 0.f);
        acc += f->getDelayUnits();
    }
    a->autorelease();
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _nextFrame = 0;
    _currentFrame = -1;
    _executedLoops = 0;
    _originalFrame = nullptr;
    if (auto* s = dynamic_cast<Sprite*>(target); s && _animation->getRestoreOriginalFrame())
        _originalFrame = s->getSpriteFrame();
}

void Animate::stop() {
    // Must come before ActionInterval::stop, which clears _target.
    if (auto* s = dynamic_cast<Sprite*>(_target); s && _animation->getRestoreOriginalFrame() && _originalFrame)
        s->setSpriteFrame(_originalFrame.get());
    _originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned int loops = std::max(_animation->getLoops(), 1u);
    if (t < 1.f) {
        float scaled = t * static_cast<float>(loops);
        // An ease can pass a negative t, and converting a negative float to unsigned is undefined.
        auto loop = static_cast<unsigned int>(std::floor(std::max(scaled, 0.f)));
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        // With 2 loops, t = 0.6 scales to 1.2: loop 1, at 0.2 within it.
        t = scaled - std::floor(scaled);
    } else {
        // The end: show the last frame (of the last loop).
        if (_executedLoops + 1 < loops) {
            // A long step may skip whole loops; the cursor jumps to the last one so that its final
            // frame is still shown.
            _executedLoops = loops - 1;
            _nextFrame = 0;
        }
    }
    int n = static_cast<int>(frames.size());
    // Catches up over each frame that is due, so a slow step still ends on the right one.
    for (int i = _nextFrame; i < n; ++i) {
        if (t >= 1.f || _splitTimes[static_cast<size_t>(i)] <= t) {
            if (i != _currentFrame || _nextFrame == 0) sprite->setSpriteFrame(frames[static_cast<size_t>(i)]->getSpriteFrame());
            _currentFrame = i;
            _nextFrame = i + 1;
        } else {
            break;
        }
    }
}

// Works on cloned frames in opposite order and keeps the delay, loop count and restore setting.
Animate* Animate::reverse() const {
    Animation* a = _animation->clone();
    std::vector<AnimationFrame*> rev;
    for (auto it = _animation->getFrames().rbegin(); it != _animation->getFrames().rend(); ++it)
        rev.push_back((*it)->clone());
    Animation* r = Animation::create(rev, a->getDelayPerUnit(), a->getLoops());
    r->setRestoreOriginalFrame(a->getRestoreOriginalFrame());
    return create(r);
}

Animate* Animate::clone() const { return create(_animation->clone()); }

}  // namespace engine
