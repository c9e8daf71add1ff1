#pragma once
// A zero-length action that, when a sequence reaches it, sets the named animation on track 0 of
// the given skeleton (replacing what the track plays), looping or not. The node the action runs
// on is not consulted.
#include <string>

#include "engine/actions/Action.h"
#include "engine/skeleton/SkeletonNode.h"

class CCSetAnimation : public engine::ActionInterval {
public:
    static CCSetAnimation* create(engine::SkeletonNode* skeleton, const std::string& name, bool loop);

    ~CCSetAnimation() override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    CCSetAnimation* clone() const override;

protected:
    CCSetAnimation() = default;

private:
    engine::RefPtr<engine::SkeletonNode> _skeleton;
    std::string _name;
    bool _loop = false;
};
