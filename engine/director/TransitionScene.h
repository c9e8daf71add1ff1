#pragma once
// A scene that hands over from the running (outgoing) scene to an incoming one. It draws the
// outgoing scene, then the incoming one (on top unless sceneOrder() says otherwise), then its
// own children of z >= 0, all inside its own transform.
//
// Order of events:
//  - enter: the dispatcher is switched off, the outgoing scene is told its exit begins and the
//    incoming scene enters (its timers and actions start now); the outgoing scene keeps
//    running until the transition exits.
//  - finish(): both scenes get their position, scale and rotation reset and are shown; on the
//    next tick the director replaces the transition by the incoming scene.
//  - exit: the dispatcher is switched on, the outgoing scene exits (and is cleaned up when the
//    switch that brought the transition in was a replace), the incoming scene is told its
//    entry has finished.
// Scene switches asked for while a transition runs are carried out after it.
//
// Subclasses run their effect from onEnter() (calling this class's first), call
// hideOutShowIn() where the scenes swap, finish() at the end, and tidy up in onExit().
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    /// nullptr (with a log line) when there is no incoming scene, or it is a transition, or it
    /// is the scene that would be going out.
    static TransitionScene* create(float duration, Scene* incoming);

    bool isTransition() const override { return true; }
    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    bool isInSceneOnTop() const { return _isInSceneOnTop; }

    /// The effect is over: reset and show both scenes, and hand over on the next tick.
    virtual void finish();
    /// Shows the incoming scene and hides the outgoing one.
    virtual void hideOutShowIn();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    TransitionScene();
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* incoming);
    /// Decides which scene is drawn on top (_isInSceneOnTop); the incoming one by default.
    virtual void sceneOrder();
    /// Scheduled by finish(): asks the director to replace the transition by the incoming scene.
    void setNewScene(float dt);

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0.f;
    bool _isInSceneOnTop = true;
    bool _isSendCleanupToScene = true;
    /// The director has taken the incoming scene over.
    bool _handedOver = false;
};

}  // namespace engine
