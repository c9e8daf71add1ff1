#pragma once
// The one director: the running scene and the scene stack, the frame loop, the clock, and the
// scheduler, action manager, event dispatcher and main-thread queue every node uses.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/UploadAhead.h"
#include "engine/scheduler/TaskQueue.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class TransitionScene;

enum class SceneSwitch { Push, Replace, Pop };

class Director {
public:
    static Director* getInstance();
    /// Ends the running scene and starts afresh (tests, a restart of the engine).
    static void reset();

    // --- view and sizes ------------------------------------------------------------------
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _glView; }
    /// The design resolution when set, else the frame size of the view.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    void setRenderer(Renderer* r);
    Renderer* getRenderer() const { return _renderer; }
    /// The texture cache (emptied, with the other render caches, when the director is reset).
    TextureCache* getTextureCache() const;

    // --- clock ------------------------------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }
    /// Fixed step: every frame advances by the animation interval (headless runs).
    void setFixedStep(bool on) { _fixedStep = on; }
    bool isFixedStep() const { return _fixedStep; }
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }
    float getDeltaTime() const { return _deltaTime; }
    uint64_t getTotalFrames() const { return _totalFrames; }
    /// Seconds of game time stepped so far.
    double getGameTime() const { return _gameTime; }

    // --- scenes ------------------------------------------------------------------------------
    Scene* getRunningScene() const { return _runningScene; }
    Scene* getNextScene() const { return _nextScene; }
    /// What a scene shows, for logs: its own class ("TransitionRoundFade"), or, for a plain
    /// scene, the class of its first child that the game made ("MainScreen"); "none" for null.
    static std::string screenClass(Scene* scene);
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    void popScene();
    size_t sceneStackSize() const { return _stack.size(); }
    /// The game's hook, run inside every push, replace and pop after the director's own
    /// bookkeeping: (kind, running scene or null, incoming scene or null).
    using SceneSwitchHook = std::function<void(SceneSwitch, Scene* outgoing, Scene* incoming)>;
    void setSceneSwitchHook(SceneSwitchHook hook) { _hook = std::move(hook); }
    /// Whether the last switch asked for cleans the outgoing scene up (replace, pop: yes;
    /// push: no). A transition reads it to treat its outgoing scene alike.
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    /// Called by a transition when it has finished: replace it by its incoming scene.
    void finishTransition(TransitionScene* transition, Scene* incoming);
    /// Ends the director at the next frame (as popping the last scene does).
    void end();
    bool isEnded() const { return _ended; }

    // --- running ---------------------------------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    /// One frame with the clock's delta time.
    void mainLoop();
    /// One frame of dt seconds.
    void mainLoop(float dt);

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    TaskQueue& getTaskQueue() { return _tasks; }
    /// Runs fn on the main thread at the start of the next frame (any thread may call).
    void runOnMainThread(std::function<void()> fn) { _tasks.post(std::move(fn)); }

    /// While a transition runs, each frame after its draw does the incoming scene's GPU work
    /// ahead of its first draw until the frame has taken this many milliseconds of main-thread CPU
    /// (UploadAhead::kFrameBudgetMs by default).
    void setUploadAheadBudget(double ms) { _uploadBudgetMs = ms; }
    double getUploadAheadBudget() const { return _uploadBudgetMs; }
    /// The clock the budget is measured with, read at the start of each frame and before each
    /// piece of work ahead (the main thread's CPU time by default; tests give their own).
    void setUploadAheadClock(UploadAhead::Clock clock) {
        _uploadClock = clock ? std::move(clock) : UploadAhead::Clock(&UploadAhead::threadCpuMs);
    }
    const UploadAhead& getUploadAhead() const { return _uploadAhead; }
    /// On by default; off, everything waits for its first draw.
    void setUploadAheadEnabled(bool on) { _uploadAheadOn = on; }
    bool isUploadAheadEnabled() const { return _uploadAheadOn; }

private:
    Director();
    ~Director();
    void init();
    void shutdown();
    void setNextScene();
    /// The verbose log line of a switch: the screen class of the scene that now runs.
    void logSwitch(Scene* next);
    void request(SceneSwitch kind, Scene* scene);
    void purgeEnded();

    GLView* _glView = nullptr;
    Renderer* _renderer = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    TaskQueue _tasks;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    std::vector<Scene*> _stack;
    bool _sendCleanupToScene = false;
    struct Deferred {
        SceneSwitch kind;
        Scene* scene;  // retained
    };
    std::vector<Deferred> _deferred;
    bool _inTransitionFinish = false;
    bool _switching = false;
    SceneSwitchHook _hook;

    double _animationInterval = 1.0 / 60.0;
    bool _fixedStep = false;
    bool _displayStats = false;
    bool _paused = false;
    bool _ended = false;
    bool _endRequested = false;
    float _deltaTime = 0.f;
    double _gameTime = 0.0;
    uint64_t _totalFrames = 0;
    bool _hasLastTime = false;
    std::chrono::steady_clock::time_point _lastTime;
    UploadAhead _uploadAhead;
    bool _uploadAheadOn = true;
    double _uploadBudgetMs = UploadAhead::kFrameBudgetMs;
    UploadAhead::Clock _uploadClock = &UploadAhead::threadCpuMs;
};

}  // namespace engine
