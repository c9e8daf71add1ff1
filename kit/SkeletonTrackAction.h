#pragma once
// What the zero-length actions that put a named animation on track 0 of a given skeleton have
// in common: the skeleton (kept alive), the animation's name and whether it loops. The node
// the action runs on is not consulted.
#include <string>

#include "engine/actions/Action.h"
#include "engine/skeleton/SkeletonNode.h"

class SkeletonTrackAction : public engine::ActionInterval {
protected:
    SkeletonTrackAction() = default;
    void initWithTrack(engine::SkeletonNode* skeleton, const std::string& name, bool loop) {
        initWithDuration(0.f);
        _skeleton = skeleton;
        _name = name;
        _loop = loop;
    }

    engine::RefPtr<engine::SkeletonNode> _skeleton;
    std::string _name;
    bool _loop = false;
};
