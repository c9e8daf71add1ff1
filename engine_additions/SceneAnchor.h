#pragma once
// Every scene the game makes stands on its bottom centre: anchor (0.5, 0), position at the
// origin. A vertical scale below 1 then keeps the bottom edge in place and leaves a strip at
// the top for the host's banner. (The banner squeeze may move the running scene's anchor to
// its top centre when the banner sits at the bottom.)
#include "engine/base/Types.h"

namespace engine {
class Scene;
}

class SceneAnchor {
public:
    static constexpr engine::Vec2 kBottomCentre{0.5f, 0.0f};
    static constexpr engine::Vec2 kTopCentre{0.5f, 1.0f};

    /// A new, empty scene with the game's anchor and position (autoreleased).
    static engine::Scene* createScene();
    /// Gives a scene the game's anchor and puts it at the origin.
    static void apply(engine::Scene* scene);
};
