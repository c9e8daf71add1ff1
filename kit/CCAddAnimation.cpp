#include "kit/CCAddAnimation.h"

CCAddAnimation* CCAddAnimation::create(engine::SkeletonNode* skeleton, const std::string& name, bool loop) {
    auto* a = new CCAddAnimation();
    a->initWithDuration(0.f);
    a->_skeleton = skeleton;
    a->_name = name;
    a->_loop = loop;
    a->autorelease();
    return a;
}

CCAddAnimation::~CCAddAnimation() = default;

void CCAddAnimation::startWithTarget(engine::Node* target) { engine::ActionInterval::startWithTarget(target); }

void CCAddAnimation::update(float t) {
    if (_skeleton) _skeleton->addAnimation(0, _name, _loop, 0.f);
}

CCAddAnimation* CCAddAnimation::clone() const { return create(_skeleton.get(), _name, _loop); }
