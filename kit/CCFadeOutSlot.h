#pragma once
// Fades one slot of its target skeleton out over its duration: the slot's alpha is 1 - t at
// every step, so it ends transparent; its other channels stay. On a target that is not a
// skeleton, or lacks the slot, it does nothing and ends after its duration all the same.
#include <string>

#include "engine/actions/Action.h"

class CCFadeOutSlot : public engine::ActionInterval {
public:
    static CCFadeOutSlot* create(float duration, const std::string& slotName);

    ~CCFadeOutSlot() override;
    void update(float t) override;
    CCFadeOutSlot* clone() const override;

protected:
    CCFadeOutSlot() = default;

private:
    std::string _slotName;
};
