#pragma once
// A zero-length action that sets its target's local z-order (among its siblings) at its point
// in a sequence. The global z-order is left alone.
#include "engine/actions/Action.h"

class CCZorderLocal : public engine::ActionInterval {
public:
    static CCZorderLocal* create(unsigned int zOrder);

    ~CCZorderLocal() override;
    void startWithTarget(engine::Node* target) override;
    CCZorderLocal* clone() const override;

protected:
    CCZorderLocal() = default;

private:
    unsigned int _zOrder = 0;
};
