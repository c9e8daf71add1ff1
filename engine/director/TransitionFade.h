#pragma once
// Fades a full-window colour layer in over the first half of the time, swaps the scenes, and
// fades it out over the second half.
#include "engine/base/Types.h"
#include "engine/director/TransitionScene.h"

namespace engine {

class TransitionFade : public TransitionScene {
public:
    /// Tag of the colour layer while the fade runs.
    static constexpr int kSceneFadeTag = 0xFADE;

    /// Fades through black.
    static TransitionFade* create(float duration, Scene* incoming);
    static TransitionFade* create(float duration, Scene* incoming, const Color3B& color);

    const Color3B& getFadeColor() const { return _fadeColor; }

    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;
    bool initWithDuration(float duration, Scene* incoming, const Color3B& color);

    Color3B _fadeColor = Color3B::BLACK;
};

}  // namespace engine
