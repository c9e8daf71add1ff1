#include "kit/CCSetAnimation.h"

CCSetAnimation* CCSetAnimation::create(engine::SkeletonNode* skeleton, const std::string& name, bool loop) {
    auto* a = new CCSetAnimation();
    a->initWithDuration(0.f);
    a->_skeleton = skeleton;
    a->_name = name;
    a->_loop = loop;
    a->autorelease();
    return a;
}

CCSetAnimation::~CCSetAnimation() = default;

void CCSetAnimation::startWithTarget(engine::Node* target) { engine::ActionInterval::startWithTarget(target); }

void CCSetAnimation::update(float t) {
    if (_skeleton) _skeleton->setAnimation(0, _name, _loop);
}

CCSetAnimation* CCSetAnimation::clone() const { return create(_skeleton.get(), _name, _loop); }
