#pragma once
// A zero-length action that, when a sequence reaches it, queues the named animation on track 0
// of the given skeleton after what the track already holds (delay 0: it starts when the last
// entry ends), looping or not. The node the action runs on is not consulted.
#include <string>

#include "engine/actions/Action.h"
#include "engine/skeleton/SkeletonNode.h"

class CCAddAnimation : public engine::ActionInterval {
public:
    static CCAddAnimation* create(engine::SkeletonNode* skeleton, const std::string& name, bool loop);

    ~CCAddAnimation() override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    CCAddAnimation* clone() const override;

protected:
    CCAddAnimation() = default;

private:
    engine::RefPtr<engine::SkeletonNode> _skeleton;
    std::string _name;
    bool _loop = false;
};
