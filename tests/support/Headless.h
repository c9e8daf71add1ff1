#pragma once
// The headless fixture: a fresh director with a window-less view of 768 x 1024 design units,
// the null renderer, a fixed step of 1/60 s, a seeded random source, a recording audio engine,
// a temporary writable folder, a recording host and recorded web-address opening.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/RecordingHost.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempDir.h"

namespace testsupport {

constexpr float kStep = 1.0f / 60.0f;

/// Collects every log line while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<engine::LogLine>& lines() const { return _lines; }
    /// Lines whose text contains the fragment.
    size_t count(const std::string& fragment) const;
    bool contains(const std::string& fragment) const { return count(fragment) > 0; }
    /// Exact text match (engine or platform line).
    bool hasLine(const std::string& text) const;
    void clear() { _lines.clear(); }
    std::string dump() const;

private:
    std::vector<engine::LogLine> _lines;
    engine::LogSink _previous;
};

/// Callbacks recorded with the game time at which they ran.
class Recorder {
public:
    void mark(const std::string& what);
    struct Entry {
        double time;
        std::string what;
    };
    const std::vector<Entry>& entries() const { return _entries; }
    std::vector<std::string> names() const;
    /// Time of the first entry with that name, or -1.
    double timeOf(const std::string& what) const;
    size_t count(const std::string& what) const;
    void clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
};

class Headless : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Director* director() const { return engine::Director::getInstance(); }
    /// Steps n frames of 1/60 s.
    void step(int n = 1);
    /// Steps whole frames until at least `seconds` of game time have passed.
    void advance(double seconds);
    /// Runs the scene as the first scene and steps one frame so it is entered.
    engine::Scene* runScene(engine::Scene* scene);
    double now() const { return director()->getGameTime(); }
    /// Steps frame by frame until the condition holds (checked before each frame); the game time
    /// then, or -1 when `limit` seconds passed without it.
    double waitFor(const std::function<bool()>& condition, double limit = 30.0) {
        const double end = now() + limit;
        while (now() <= end) {
            if (condition()) return now();
            step(1);
        }
        return condition() ? now() : -1.0;
    }
    /// Steps until the game time has reached `t`.
    void stepTo(double t) {
        while (now() < t - 1e-9) step(1);
    }
    /// The first layer of type T among the running scene's children (not while a transition
    /// runs), or null.
    template <class T>
    T* running() const {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene || scene->isTransition()) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }

    // --- input at design coordinates ----------------------------------------------------------
    // Touches go to the director's event dispatcher at once, as the platform delivers them
    // between frames; none of these steps a frame except drag.
    engine::EventDispatcher* dispatcher() const;
    void press(int id, float x, float y);
    void move(int id, float x, float y);
    void release(int id, float x, float y);
    void cancel(int id, float x, float y);
    /// Finger 0 down and up at one point, with no frame in between.
    void tap(float x, float y);
    void tap(const engine::Vec2& p) { tap(p.x, p.y); }
    /// Finger 0 down at `from`, then one frame and one move at a time along the straight line
    /// for `seconds` (at least one frame), lifted at `to`.
    void drag(const engine::Vec2& from, const engine::Vec2& to, double seconds);
    /// The back key, pressed and released.
    void back();
    /// Adds to the scene at z 0 a layer whose listener takes every touch offered to it, adding
    /// one to `*began` for each; shows which touches the nodes above it let through.
    void addTouchCatcher(engine::Scene* scene, int* began);

    LogCapture logs;
    Recorder rec;
    /// A fresh recording audio engine per test, installed as the process engine.
    engine::RecordingAudioEngine* audio = nullptr;
    /// The writable path of the test (the settings store lives here); fresh per test.
    std::unique_ptr<TempDir> dataDir;
    /// The current host while the test runs; every method exists unless the test says otherwise.
    std::shared_ptr<engine::RecordingHost> host;
    /// Web addresses handed to openURL (no opener process is started).
    std::vector<std::string> openedURLs;
};

/// The headless fixture with an empty scene already running.
class HeadlessScene : public Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        scene = runScene(engine::Scene::create());
    }

    engine::Scene* scene = nullptr;
};

/// The headless fixture running a scene that holds one plain node (added before the scene
/// runs, so it is entered with it).
class HeadlessNode : public Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        engine::Scene* scene = engine::Scene::create();
        node = engine::Node::create();
        scene->addChild(node);
        runScene(scene);
    }

    engine::Node* node = nullptr;
};

}  // namespace testsupport
