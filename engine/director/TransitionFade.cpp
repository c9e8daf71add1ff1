/*
 * Runs its effect as one action sequence on a colour layer, which covers the window while the
 * scenes are swapped and then clears to reveal the new one. The base class handles entering,
 * leaving and the hand-over around it.
 */
#include "engine/director/TransitionFade.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Layer.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* incoming) {
    return create(duration, incoming, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* incoming, const Color3B& color) {
    auto* t = new TransitionFade();
    if (!t->initWithDuration(duration, incoming, color)) {
        // Not autoreleased yet, so it is deleted directly.
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TransitionFade::initWithDuration(float duration, Scene* incoming, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, incoming)) return false;
    _fadeColor = color;
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(Color4B(_fadeColor, 0));
    // The base class has just entered the incoming scene, so it already runs while hidden.
    _inScene->setVisible(false);
    addChild(layer, 2, kSceneFadeTag);
    float half = _duration / 2;
    // A duration of 1 gives 0.5 up, the swap, then 0.5 down. The callbacks hold this without a
    // reference, relying on onExit() to remove the layer that runs them.
    layer->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                      FadeOut::create(half), CallFunc::create([this] { finish(); })));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // The layer's sequence is over by now; cleaning up also drops it if the fade was cut short.
    removeChildByTag(kSceneFadeTag, true);
}

}  // namespace engine
