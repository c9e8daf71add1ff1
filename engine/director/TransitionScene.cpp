/*
 * Keeps two scenes alive side by side while one takes over from the other, and passes enter, exit
 * and cleanup calls on to them in place of the director. Neither scene is made a child; both are
 * held by reference and visited from draw(). finish() schedules the hand-over, which asks the
 * director for a replace, and the exit and cleanup that follow depend on whether that step was
 * reached.
 */
#include "engine/director/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

TransitionScene::TransitionScene() = default;
TransitionScene::~TransitionScene() = default;

TransitionScene* TransitionScene::create(float duration, Scene* incoming) {
    auto* t = new TransitionScene();
    if (!t->initWithDuration(duration, incoming)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    if (!Scene::init()) return false;
    if (!incoming) {
        log("TransitionScene: no incoming scene; no transition made");
        return false;
    }
    if (incoming->isTransition()) {
        log("TransitionScene: the incoming scene is itself a transition; no transition made");
        return false;
    }
    if (incoming->getParent()) {
        log("TransitionScene: the incoming scene has a parent; no transition made");
        return false;
    }
    // A negative or nan duration becomes 0.
    _duration = duration > 0.f ? duration : 0.f;
    Scene* running = Director::getInstance()->getRunningScene();
    // Made while another transition runs: this one can only start after that one has handed
    // over to its incoming scene, so that is the scene going out.
    while (running && running->isTransition()) {
        auto* t = dynamic_cast<TransitionScene*>(running);
        running = t ? t->getInScene() : nullptr;
    }
    if (running == incoming) {
        log("TransitionScene: the incoming scene is the one going out; no transition made");
        return false;
    }
    _inScene = incoming;
    // With nothing running, an empty scene goes out, which spares the callbacks below a null
    // check.
    _outScene = running ? running : Scene::create();
    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder() { _isInSceneOnTop = true; }

void TransitionScene::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    Scene* first = _isInSceneOnTop ? _outScene.get() : _inScene.get();
    Scene* second = _isInSceneOnTop ? _inScene.get() : _outScene.get();
    if (first) first->visit(renderer, transform, flags);
    if (second) second->visit(renderer, transform, flags);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // A replace cleans the outgoing scene up at the end; a push keeps it for the way back.
    _isSendCleanupToScene = Director::getInstance()->isSendCleanupToScene();
    _eventDispatcher->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    _outScene->onExit();
    if (_handedOver) {
        // The director still counts this transition as running here, so a switch asked for in this
        // call is queued and replayed once the incoming scene runs.
        _inScene->onEnterTransitionDidFinish();
    } else {
        // Ended before it finished (the director ended): nothing keeps the incoming scene.
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // With a transition pushed over A the flag is false and A stays intact for a later pop. It was
    // copied on entry because the finishing replace sets the director's own flag to true.
    if (_isSendCleanupToScene) _outScene->cleanup();
    // Once handed over, the incoming scene lives on under the director and must keep its actions
    // and timers.
    if (!_handedOver) _inScene->cleanup();
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::finish() {
    for (Scene* s : {_inScene.get(), _outScene.get()}) {
        s->setVisible(true);
        s->setPosition(Vec2::ZERO);
        s->setScale(1.f);
        s->setRotation(0.f);
    }
    // Left to the scheduler because finish() can be called from within a running action, as
    // TransitionFade does.
    schedule(schedule_selector(TransitionScene::setNewScene), 0.f, 0, 0.f);
}

void TransitionScene::setNewScene(float) {
    unschedule(schedule_selector(TransitionScene::setNewScene));
    Director* director = Director::getInstance();
    // Ignores a repeated finish() and a transition that is no longer the running scene.
    if (_handedOver || director->getRunningScene() != this) return;
    // Set before the director exits this scene, since onExit() and cleanup() choose their branch
    // by it.
    _handedOver = true;
    director->finishTransition(this, _inScene.get());
}

}  // namespace engine
