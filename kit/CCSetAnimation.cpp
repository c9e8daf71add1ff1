/*
 * Starts an animation on a skeleton's track when the action updates, or does nothing without a
 * skeleton; clones share the same skeleton.
 */
#include "kit/CCSetAnimation.h"

CCSetAnimation* CCSetAnimation::create(engine::SkeletonNode* skeleton, const std::string& name, bool loop) {
    auto* a = new CCSetAnimation();
    a->initWithTrack(skeleton, name, loop);
    a->autorelease();
    return a;
}

void CCSetAnimation::update(float t) {
    if (_skeleton) _skeleton->setAnimation(0, _name, _loop);
}

CCSetAnimation* CCSetAnimation::clone() const { return create(_skeleton.get(), _name, _loop); }
