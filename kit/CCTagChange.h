#pragma once
// A zero-length action that sets its target's tag at its point in a sequence. A button marked
// busy with tag 10 ends its bounce with CCTagChange(1) and so takes taps again only once the
// whole sequence before it has run.
#include "engine/actions/Action.h"

class CCTagChange : public engine::ActionInterval {
public:
    static CCTagChange* create(unsigned int tag);

    ~CCTagChange() override;
    void startWithTarget(engine::Node* target) override;
    CCTagChange* clone() const override;

protected:
    CCTagChange() = default;

private:
    unsigned int _tagValue = 0;
};
