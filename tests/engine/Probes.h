#pragma once
// Small instruments for the engine tests: an interval action that reports its start, updates
// and stop, and nodes that report their life-cycle callbacks and their destruction.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

namespace probes {

/// An interval action of a given duration that only reports "<name> start", "<name> stop" and,
/// when asked, "<name> update <t>" (t with three decimals).
class ProbeAction : public engine::ActionInterval {
public:
    static ProbeAction* create(float duration, testsupport::Recorder* rec, std::string name,
                               bool reportUpdates = false) {
        auto* a = new ProbeAction();
        a->initWithDuration(duration);
        a->_rec = rec;
        a->_name = std::move(name);
        a->_reportUpdates = reportUpdates;
        a->autorelease();
        return a;
    }
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        _rec->mark(_name + " start");
    }
    void update(float t) override {
        lastT = t;
        if (_reportUpdates) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.3f", t);
            _rec->mark(_name + " update " + buf);
        }
    }
    void stop() override {
        _rec->mark(_name + " stop");
        ActionInterval::stop();
    }
    ProbeAction* clone() const override { return create(_duration, _rec, _name, _reportUpdates); }

    float lastT = -1.f;

private:
    testsupport::Recorder* _rec = nullptr;
    std::string _name;
    bool _reportUpdates = false;
};

/// A node of type Base (Node, Layer, Scene) that reports "<name> enter", "<name> enter-finished",
/// "<name> exit-started", "<name> exit", "<name> cleanup" and "<name> draw", runs an optional
/// hook on each of them, and counts its destruction.
template <class Base>
class Watched : public Base {
public:
    static Watched* create(testsupport::Recorder* rec, std::string name, int* destroyed = nullptr) {
        auto* w = new Watched();
        w->_rec = rec;
        w->_label = std::move(name);
        w->_destroyed = destroyed;
        w->init();
        w->autorelease();
        return w;
    }
    ~Watched() override {
        if (_destroyed) ++*_destroyed;
    }
    void onEnter() override {
        report("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        report("enter-finished");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        report("exit-started");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        report("exit");
        Base::onExit();
    }
    void cleanup() override {
        report("cleanup");
        Base::cleanup();
    }
    void draw(engine::Renderer*, const engine::AffineTransform&, uint32_t) override { report("draw"); }
    void update(float dt) override {
        if (onUpdate) onUpdate(dt);
    }
    /// Called after each report with the event name.
    std::function<void(const std::string&)> onEvent;
    std::function<void(float)> onUpdate;
    /// A selector-style timer target.
    void tick(float dt) {
        if (onTick) onTick(dt);
    }
    std::function<void(float)> onTick;

private:
    Watched() = default;
    void report(const char* what) {
        if (_rec) _rec->mark(_label + " " + what);
        if (onEvent) onEvent(what);
    }
    testsupport::Recorder* _rec = nullptr;
    std::string _label;
    int* _destroyed = nullptr;
};

using WatchedNode = Watched<engine::Node>;
using WatchedLayer = Watched<engine::Layer>;
using WatchedScene = Watched<engine::Scene>;

/// Entries of the recorder whose name starts with the prefix, in order.
inline std::vector<std::string> namesWith(const testsupport::Recorder& rec, const std::string& prefix) {
    std::vector<std::string> v;
    for (auto& e : rec.entries())
        if (e.what.rfind(prefix, 0) == 0) v.push_back(e.what);
    return v;
}

}  // namespace probes
