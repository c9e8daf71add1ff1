/*
 * Plays a scene change behind an iris sprite that the transition owns as a tagged child. Entering
 * starts one sequence on that sprite, whose callbacks swap the scenes and then finish the
 * transition; leaving looks the sprite up by its tag and takes it down.
 */
#include "engine_additions/TransitionRoundFade.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SceneAnchor.h"

TransitionRoundFade* TransitionRoundFade::create(float duration, engine::Scene* incoming) {
    auto* t = new TransitionRoundFade();
    if (!t->initWithDuration(duration, incoming)) {
        // Deleted directly because the object joins the autorelease pool only after a successful
        // init.
        delete t;
        return nullptr;
    }
    SceneAnchor::apply(t);
    t->autorelease();
    return t;
}

engine::Sprite* TransitionRoundFade::getIris() const {
    return dynamic_cast<engine::Sprite*>(getChildByTag(kIrisTag));
}

void TransitionRoundFade::onEnter() {
    TransitionScene::onEnter();

    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* iris = engine::Sprite::create(kIrisPicture);
    iris->setPosition(win.width / 2, win.height / 2);
    iris->setScale(kOpenScale);
    // The incoming scene stays hidden until the swap at the midpoint.
    _inScene->setVisible(false);
    addChild(iris, kIrisZOrder, kIrisTag);

    // With a duration of 1 second, the iris shrinks for 0.5 s, the scenes swap, and it grows for
    // 0.5 s before finish() runs.
    float half = _duration / 2;
    iris->runAction(engine::Sequence::create(engine::ScaleTo::create(half, 1.0f),
                                             engine::CallFunc::create([this] { hideOutShowIn(); }),
                                             engine::ScaleTo::create(half, kOpenScale),
                                             engine::CallFunc::create([this] { finish(); })));
}

void TransitionRoundFade::onExit() {
    TransitionScene::onExit();
    if (engine::Node* iris = getChildByTag(kIrisTag)) {
        // The iris's sequence is over when the transition leaves in the ordinary way; if the
        // transition was cut short, its calls back into this transition must not outlive it.
        iris->stopAllActions();
        removeChild(iris, false);
    }
}
