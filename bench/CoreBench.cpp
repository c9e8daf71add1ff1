// Frame cost of the engine core, headless (no renderer): 10,000 nodes each looping a sequence of
// move, scale and fade; and 10,000 nodes each with a per-frame update and a timer. Each
// benchmark iteration is one frame; 600 frames are measured after 60 frames of warm-up.
// Allocations are counted by the benchmark program's operator new and reported per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "bench/CountingAllocator.h"
#include "bench/HeadlessDirector.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"

// --- benchmarks ------------------------------------------------------------------------------------

namespace {

using namespace engine;

constexpr int kNodes = 10000;
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
constexpr float kStep = 1.0f / 60.0f;

/// A fresh headless director running an empty scene of the design size.
Scene* startHeadless() {
    Director* d = bench::startHeadlessDirector();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop(kStep);
    return scene;
}

/// Runs the measured frames of a benchmark with the allocation counters.
void runFrames(benchmark::State& state) {
    Director* d = Director::getInstance();
    for (int i = 0; i < kWarmUpFrames; ++i) d->mainLoop(kStep);
    const uint64_t before = bench::newCalls();
    for (auto _ : state) d->mainLoop(kStep);
    const uint64_t allocations = bench::newCalls() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["nodes"] = kNodes;
    Director::reset();
}

void BM_ActionsFrame(benchmark::State& state) {
    Scene* scene = startHeadless();
    for (int i = 0; i < kNodes; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 768), static_cast<float>(i % 1024));
        scene->addChild(n);
        // Out and back, so the loop is steady: move, scale, fade, then the way back.
        n->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.4f, Vec2(20, 10)), ScaleTo::create(0.3f, 1.2f), FadeTo::create(0.3f, 100),
            MoveBy::create(0.4f, Vec2(-20, -10)), ScaleTo::create(0.3f, 1.0f), FadeTo::create(0.3f, 255))));
    }
    runFrames(state);
}
BENCHMARK(BM_ActionsFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

class Ticker : public Node {
public:
    ENGINE_CREATE_FUNC(Ticker)
    void update(float dt) override { _t += dt; }
    void tick(float dt) { _t -= dt; }

private:
    float _t = 0;
};

void BM_SchedulerFrame(benchmark::State& state) {
    Scene* scene = startHeadless();
    for (int i = 0; i < kNodes; ++i) {
        Ticker* n = Ticker::create();
        scene->addChild(n);
        n->scheduleUpdate();
        if (i % 2)
            n->schedule(schedule_selector(Ticker::tick), 0.1f);
        else
            n->schedule([n](float dt) { n->setRotation(n->getRotation() + dt); }, 0.f, "spin");
    }
    runFrames(state);
}
BENCHMARK(BM_SchedulerFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

