#pragma once
#include "engine/scene/Node.h"

namespace engine {

/// Root of a tree the director runs. Ignores its anchor for position (its position is its
/// lower-left corner) but scales and rotates about its anchor; its size is the window's.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;
    /// Transition scenes answer true; the director treats them apart.
    virtual bool isTransition() const { return false; }

protected:
    Scene();
};

}  // namespace engine
