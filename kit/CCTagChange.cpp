/*
 * Writes the stored tag to the target from startWithTarget, so the change happens the moment the
 * action starts, and a null target is skipped.
 */
#include "kit/CCTagChange.h"

#include "engine/scene/Node.h"

CCTagChange* CCTagChange::create(unsigned int tag) {
    auto* a = new CCTagChange();
    a->initWithDuration(0.f);
    a->_tagValue = tag;
    a->autorelease();
    return a;
}

CCTagChange::~CCTagChange() = default;

void CCTagChange::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (target) target->setTag(static_cast<int>(_tagValue));
}

CCTagChange* CCTagChange::clone() const { return create(_tagValue); }
