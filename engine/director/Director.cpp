/*
 * Drives the game frame by frame and moves between scenes. Switch requests only edit the scene
 * stack and note the next scene; the frame loop carries the switch out between updating and
 * drawing, so a scene isn't replaced in the middle of its own update. Requests made while a
 * transition runs wait in a queue until its incoming scene has taken over. The stack and the
 * running scene each hold their own reference, while the next scene is a bare pointer kept alive
 * by the stack. Ending is a flag too, acted on in the same step as a switch.
 */
#include "engine/director/Director.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/TransitionScene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/RenderCaches.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) {
        // Stored before init() runs, so a getInstance() call reached from init() would get this
        // object instead of constructing a second one.
        g_director = new Director();
        g_director->init();
    }
    return g_director;
}

// The director object itself stays, so pointers to it remain valid, but its scheduler, action
// manager and dispatcher are new objects. View, renderer, hook and fixed step are cleared and must
// be set again.
void Director::reset() {
    if (!g_director) return;
    g_director->shutdown();
    AutoreleasePool::current().clear();
    g_director->init();
}

Director::Director() = default;
Director::~Director() { shutdown(); }

void Director::init() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _scheduler->setActionManager(_actionManager);
    _eventDispatcher = new EventDispatcher();
    _paused = false;
    _ended = false;
    _endRequested = false;
    _totalFrames = 0;
    _gameTime = 0.0;
    _deltaTime = 0.f;
    _hasLastTime = false;
    _animationInterval = 1.0 / 60.0;
    _displayStats = false;
    _sendCleanupToScene = false;
    _switching = false;
    _inTransitionFinish = false;
    _uploadAhead = UploadAhead();
    _uploadAheadOn = true;
    _uploadBudgetMs = UploadAhead::kFrameBudgetMs;
    _uploadClock = &UploadAhead::threadCpuMs;
}

void Director::shutdown() {
    _tasks.clear();
    for (auto& d : _deferred)
        if (d.scene) d.scene->release();  // a deferred pop carries no scene
    _deferred.clear();
    if (_runningScene) {
        Scene* s = _runningScene;
        // Cleared before the callbacks, so getRunningScene() answers null while the scene exits;
        // the local pointer carries the reference released below.
        _runningScene = nullptr;
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
        s->release();
    }
    _nextScene = nullptr;
    for (Scene* s : _stack) s->release();
    _stack.clear();
    if (_actionManager) _actionManager->removeAllActions();
    if (_scheduler) _scheduler->unscheduleAll();
    if (_scheduler) { _scheduler->release(); _scheduler = nullptr; }
    if (_actionManager) { _actionManager->release(); _actionManager = nullptr; }
    if (_eventDispatcher) { _eventDispatcher->release(); _eventDispatcher = nullptr; }
    // Objects the scenes left in the pool go before the caches and the renderer, so their
    // textures and programs are deleted while the GL context lives.
    AutoreleasePool::current().clear();
    purgeRenderCaches();
    if (_renderer) { _renderer->release(); _renderer = nullptr; }
    if (_glView) { _glView->release(); _glView = nullptr; }
    _hook = nullptr;
    _fixedStep = false;
}

void Director::setOpenGLView(GLView* view) {
    if (view == _glView) return;
    // Retain before release, as for the renderer below: if the old view held the last reference to
    // the new one, releasing first would destroy it.
    if (view) view->retain();
    if (_glView) _glView->release();
    _glView = view;
}

Size Director::getWinSize() const {
    if (!_glView) return Size::ZERO;
    if (_glView->hasDesignResolution()) return _glView->getDesignResolutionSize();
    return _glView->getFrameSize();
}

void Director::setRenderer(Renderer* r) {
    if (r == _renderer) return;
    if (r) r->retain();
    if (_renderer) _renderer->release();
    _renderer = r;
}

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) _animationInterval = seconds;
}

// --- scene switching ------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logOnce("Director::runWithScene:null", "Director::runWithScene: no scene given");
        return;
    }
    // replaceScene() sends the opposite case back here, so the two tests must stay complementary
    // or the calls would recurse forever.
    if (_runningScene || !_stack.empty()) {
        logOnce("Director::runWithScene:twice", "Director::runWithScene: a scene already runs; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::request(SceneSwitch kind, Scene* scene) {
    if (_ended || _endRequested) return;
    if (_switching)
        logOnce("Director::request:switching",
                "Director: scene switch requested during a scene switch; it is carried out at the next switch step");
    else if (_nextScene && _nextScene != scene)
        logOnce("Director::request:pending",
                "Director: a pending scene switch was overridden by a later request in the same frame");
    // finishTransition() sets _inTransitionFinish so that its own replace gets through; otherwise
    // the hand-over would be queued behind the very transition it is meant to end.
    bool transitionRunning = _runningScene && _runningScene->isTransition() && !_inTransitionFinish;
    if (transitionRunning) {
        // Carried out once the transition has handed over to its incoming scene.
        if (scene) scene->retain();
        _deferred.push_back({kind, scene});
        return;
    }
    Scene* outgoing = _runningScene;
    switch (kind) {
        case SceneSwitch::Push:
            _sendCleanupToScene = false;
            scene->retain();
            // Two pushes in one frame, B then C over A, leave A, B, C on the stack with only C
            // entered; B enters when C is popped.
            _stack.push_back(scene);
            _nextScene = scene;
            break;
        case SceneSwitch::Replace:
            if (_stack.empty()) {
                scene->retain();
                _stack.push_back(scene);
            } else {
                Scene* old = _stack.back();
                // Retained before the old top is released, in case both are the same scene.
                scene->retain();
                _stack.back() = scene;
                old->release();
            }
            _sendCleanupToScene = true;
            _nextScene = scene;
            break;
        case SceneSwitch::Pop: {
            if (_stack.empty()) return;
            Scene* top = _stack.back();
            _stack.pop_back();
            // Drops the stack's reference only. If this scene is running, it has a second one and
            // stays alive until setNextScene() or purgeEnded() has taken it through its exit.
            top->release();
            if (_stack.empty()) {
                _nextScene = nullptr;
                end();
                return;
            }
            _sendCleanupToScene = true;
            _nextScene = _stack.back();
            break;
        }
    }
    if (_hook) _hook(kind, outgoing, _nextScene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logOnce("Director::pushScene:null", "Director::pushScene: no scene given");
        return;
    }
    request(SceneSwitch::Push, scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logOnce("Director::replaceScene:null", "Director::replaceScene: no scene given");
        return;
    }
    if (!_runningScene && _stack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;  // already pending: nothing at all
    request(SceneSwitch::Replace, scene);
}

void Director::popScene() {
    if (!_runningScene && _stack.empty()) {
        logOnce("Director::popScene:empty", "Director::popScene: no scene to pop");
        return;
    }
    request(SceneSwitch::Pop, nullptr);
}

void Director::finishTransition(TransitionScene* transition, Scene* incoming) {
    if (!incoming) return;
    _inTransitionFinish = true;
    // A running transition is on top of the stack, so the replace puts the incoming scene in its
    // slot: with transition T pushed over A, the stack goes from A, T to A, B.
    replaceScene(incoming);
    _inTransitionFinish = false;
}

// Raises a flag that mainLoop() acts on at its switch step, so a scene can ask for it from its own
// callbacks. From then on request() drops every switch.
void Director::end() { _endRequested = true; }

void Director::setNextScene() {
    Scene* next = _nextScene;
    // Taken out first, so that a request made by the callbacks below can set a new one that
    // survives this switch.
    _nextScene = nullptr;
    if (!next || next == _runningScene) return;
    const bool runningIsTransition = _runningScene && _runningScene->isTransition();
    const bool newIsTransition = next->isTransition();
    // Read before any callback runs, because a request made in one can change the flag.
    const bool cleanupOld = _sendCleanupToScene;
    Scene* old = _runningScene;
    // Requests made by the callbacks below change the stack and the next scene as usual; the
    // switch they ask for happens at the next switch step.
    _switching = true;
    // This is the running scene's own reference, separate from the stack's; it is given back by
    // old->release() at a later switch.
    next->retain();
    // The outgoing scene is still the running one while it is told that it leaves.
    if (old && !newIsTransition) {
        // Skipped when a transition comes in, because that transition keeps the old scene running
        // and sends it the exit calls itself.
        old->onExitTransitionDidStart();
        old->onExit();
        if (cleanupOld) old->cleanup();
    }
    _runningScene = next;
    logSwitch(next);
    // A transition going out has already entered this scene and, in its onExit() above, told it
    // that the entry is finished; repeating the calls would enter it twice.
    if (!runningIsTransition) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    _switching = false;
    if (old) old->release();
    if (runningIsTransition && !_deferred.empty()) {
        // The incoming scene now runs, so these requests are no longer held back. They edit the
        // stack in the order they were asked for, and a later one overrides the next scene chosen
        // by an earlier one.
        auto deferred = std::move(_deferred);
        _deferred.clear();
        for (auto& d : deferred) {
            switch (d.kind) {
                case SceneSwitch::Push: pushScene(d.scene); break;
                case SceneSwitch::Replace: replaceScene(d.scene); break;
                case SceneSwitch::Pop: popScene(); break;
            }
            if (d.scene) d.scene->release();
        }
    }
}

namespace {

// The class of an object as written in the code ("engine::TransitionFade", "MainScreen").
std::string demangled(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    std::free(raw);
    return name;
}

std::string withoutEngine(const std::string& name) {
    return name.rfind("engine::", 0) == 0 ? name.substr(8) : name;
}

}  // namespace

std::string Director::screenClass(Scene* scene) {
    if (!scene) return "none";
    if (typeid(*scene) != typeid(Scene)) return withoutEngine(demangled(typeid(*scene)));
    for (Node* child : scene->getChildren()) {
        std::string name = demangled(typeid(*child));
        if (name.rfind("engine::", 0) != 0) return name;
    }
    return "Scene";
}

void Director::logSwitch(Scene* next) {
    if (logLevel() != LogPriority::Verbose) return;
    if (auto* t = dynamic_cast<TransitionScene*>(next))
        platformLog(LogPriority::Verbose, "director", "scene switch: %s to %s", screenClass(next).c_str(),
                    screenClass(t->getInScene()).c_str());
    else
        platformLog(LogPriority::Verbose, "director", "scene switch: %s", screenClass(next).c_str());
}

void Director::purgeEnded() {
    if (_runningScene) {
        Scene* s = _runningScene;
        _runningScene = nullptr;
        s->onExitTransitionDidStart();
        s->onExit();
        s->cleanup();
        s->release();
    }
    for (Scene* s : _stack) s->release();
    _stack.clear();
    for (auto& d : _deferred)
        if (d.scene) d.scene->release();
    _deferred.clear();
    // From here on mainLoop() returns at once; the scheduler and the other managers live on until
    // shutdown().
    _ended = true;
}

// --- running ----------------------------------------------------------------------------------

void Director::pause() { _paused = true; }
void Director::resume() {
    _paused = false;
    // The next clocked frame then takes the animation interval as its step instead of measuring
    // from an earlier frame.
    _hasLastTime = false;
}

void Director::mainLoop() {
    float dt;
    if (_fixedStep) {
        dt = static_cast<float>(_animationInterval);
    } else {
        auto now = std::chrono::steady_clock::now();
        if (!_hasLastTime) {
            dt = static_cast<float>(_animationInterval);
        } else {
            dt = std::chrono::duration<float>(now - _lastTime).count();
            // A stall is cut to a quarter of a second: after three seconds without a frame the
            // game advances by 0.25.
            dt = std::clamp(dt, 0.f, 0.25f);
        }
        _lastTime = now;
        _hasLastTime = true;
    }
    mainLoop(dt);
}

void Director::mainLoop(float dt) {
    if (_ended) return;
    // Read at the very start so that tasks, updates and drawing count against the upload budget:
    // with a budget of 8 ms and 6 ms already spent, 2 ms are left for work ahead.
    const double frameStart = _uploadAheadOn && _renderer ? _uploadClock() : 0.0;
    _deltaTime = dt;
    // 1. host callbacks and other posted tasks, also while paused
    _tasks.drain();
    // 2. input collected since the last frame
    if (_glView) _glView->pollEvents();
    // 3. actions, per-frame updates and timers
    if (!_paused && !_endRequested) {
        _scheduler->update(dt);
        _gameTime += dt;
    }
    // 4. pending scene switch
    if (_endRequested) {
        purgeEnded();
    } else if (_nextScene) {
        setNextScene();
    }
    // 5. draw
    if (_renderer && _runningScene && !_ended) _renderer->renderScene(_runningScene);
    if (_glView && !_ended) _glView->swapBuffers();
    // 6. while a transition runs: GPU work of the incoming scene's first draw, ahead of it
    if (!_runningScene || !_runningScene->isTransition()) {
        _uploadAhead.forgetScene();
    } else if (_uploadAheadOn && _renderer && !_ended) {
        if (auto* t = dynamic_cast<TransitionScene*>(_runningScene))
            _uploadAhead.step(t->getInScene(), _renderer, frameStart + _uploadBudgetMs, _uploadClock);
    }
    // 7. objects nobody took
    AutoreleasePool::current().clear();
    ++_totalFrames;
}

}  // namespace engine
