#pragma once
// Level 7: painting the toe nails of a foot, on the nail-art scene both nail levels share
// (levels/nail_art/NailArtScene); what is its own stands in its variant record.
#include "levels/nail_art/NailArtScene.h"

namespace engine {
class Scene;
}

class NailPaint_Feet_Main : public NailArtScene {
public:
    ENGINE_CREATE_FUNC(NailPaint_Feet_Main)
    static engine::Scene* createScene();

protected:
    NailPaint_Feet_Main() : NailArtScene(feetVariant()) {}
};
