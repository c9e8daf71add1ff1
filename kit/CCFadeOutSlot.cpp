/*
 * Drives a slot's alpha from the action's progress, looking up the target and the slot by name at
 * every step.
 */
#include "kit/CCFadeOutSlot.h"

#include <algorithm>

#include "engine/skeleton/SkeletonNode.h"

CCFadeOutSlot* CCFadeOutSlot::create(float duration, const std::string& slotName) {
    auto* a = new CCFadeOutSlot();
    a->initWithDuration(duration);
    a->_slotName = slotName;
    a->autorelease();
    return a;
}

CCFadeOutSlot::~CCFadeOutSlot() = default;

void CCFadeOutSlot::update(float t) {
    auto* skeleton = dynamic_cast<engine::SkeletonNode*>(_target);
    if (!skeleton) return;
    // At t = 0.25 the alpha is 0.75; the clamp keeps it in 0 to 1 if t overshoots.
    if (engine::Slot* slot = skeleton->findSlot(_slotName)) slot->color.a = std::clamp(1.f - t, 0.f, 1.f);
}

CCFadeOutSlot* CCFadeOutSlot::clone() const { return create(_duration, _slotName); }
