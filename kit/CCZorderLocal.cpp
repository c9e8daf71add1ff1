/*
 * Applies the stored order to the target from startWithTarget, so the change lands as soon as the
 * action starts, and a null target is skipped.
 */
#include "kit/CCZorderLocal.h"

#include "engine/scene/Node.h"

CCZorderLocal* CCZorderLocal::create(unsigned int zOrder) {
    auto* a = new CCZorderLocal();
    a->initWithDuration(0.f);
    a->_zOrder = zOrder;
    a->autorelease();
    return a;
}

CCZorderLocal::~CCZorderLocal() = default;

void CCZorderLocal::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (target) target->setLocalZOrder(static_cast<int>(_zOrder));
}

CCZorderLocal* CCZorderLocal::clone() const { return create(_zOrder); }
