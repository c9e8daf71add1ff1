#pragma once
// Level 9: painting the finger nails of a hand, on the nail-art scene both nail levels share
// (levels/nail_art/NailArtScene); what is its own stands in its variant record.
#include "levels/nail_art/NailArtScene.h"

namespace engine {
class Scene;
}

class NailPaint_Hand_Main : public NailArtScene {
public:
    ENGINE_CREATE_FUNC(NailPaint_Hand_Main)
    static engine::Scene* createScene();

protected:
    NailPaint_Hand_Main() : NailArtScene(handVariant()) {}
};
