#pragma once
// What the scene graph asks of a renderer. The GL ES 3 renderer implements it; without a
// renderer nothing is drawn and nodes keep all their state.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Scene;

class Renderer : public Ref {
public:
    /// Draws a whole frame of the scene (clear, visit, flush).
    virtual void renderScene(Scene* scene) = 0;
    /// A filled rectangle of the given size in node space.
    virtual void drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color,
                               float globalZ) = 0;
    /// Draw calls issued during the last frame.
    virtual int lastDrawCalls() const { return 0; }
};

}  // namespace engine
