#pragma once
// A zero-length action that, when a sequence reaches it, queues the named animation on track 0
// of the given skeleton after what the track already holds (delay 0: it starts when the last
// entry ends), looping or not.
#include <string>

#include "kit/SkeletonTrackAction.h"

class CCAddAnimation : public SkeletonTrackAction {
public:
    static CCAddAnimation* create(engine::SkeletonNode* skeleton, const std::string& name, bool loop);

    void update(float t) override;
    CCAddAnimation* clone() const override;

protected:
    CCAddAnimation() = default;
};
