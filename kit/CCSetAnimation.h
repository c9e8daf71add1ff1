#pragma once
// A zero-length action that, when a sequence reaches it, sets the named animation on track 0 of
// the given skeleton (replacing what the track plays), looping or not.
#include <string>

#include "kit/SkeletonTrackAction.h"

class CCSetAnimation : public SkeletonTrackAction {
public:
    static CCSetAnimation* create(engine::SkeletonNode* skeleton, const std::string& name, bool loop);

    void update(float t) override;
    CCSetAnimation* clone() const override;

protected:
    CCSetAnimation() = default;
};
