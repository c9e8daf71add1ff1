#pragma once
// Level 16, second scene: the camera studio the repairs lead to. For now it is the level
// template with the camera studio's values (no story, the panel's buttons shown at once) and no
// play of its own; it marks the second scene of level 16 as active, which the panel's replay and
// level selection clear again.
#include "menus/PhaseLayer.h"

namespace engine {
class Scene;
}

class Phase16_ShootingView : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase16_ShootingView)
    static engine::Scene* createScene();

protected:
    Phase16_ShootingView() : PhaseLayer(LevelSceneId::Phase16_ShootingView) {}
    bool buildLevel() override;
};
