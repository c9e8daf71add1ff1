/*
 * Queues an animation on a skeleton when the action updates, or does nothing without a skeleton;
 * clone hands the same settings back to create.
 */
#include "kit/CCAddAnimation.h"

CCAddAnimation* CCAddAnimation::create(engine::SkeletonNode* skeleton, const std::string& name, bool loop) {
    auto* a = new CCAddAnimation();
    a->initWithTrack(skeleton, name, loop);
    a->autorelease();
    return a;
}

void CCAddAnimation::update(float t) {
    if (_skeleton) _skeleton->addAnimation(0, _name, _loop, 0.f);
}

CCAddAnimation* CCAddAnimation::clone() const { return create(_skeleton.get(), _name, _loop); }
