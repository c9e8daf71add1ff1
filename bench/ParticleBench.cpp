// Frame cost of 20 particle systems of 200 particles each, held at their total: stepped
// alone, stepped and drawn through the GL renderer on an offscreen surface, and the quads
// they hand to the renderer.
#include <benchmark/benchmark.h>

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SDLGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kSystems = 20;
constexpr int kParticles = 200;

ValueMap fountain() {
    return {
        {"maxParticles", kParticles}, {"duration", -1.0},         {"emitterType", 0},
        {"particleLifespan", 1.0},    {"particleLifespanVariance", 0.3},
        {"angle", 90.0},              {"angleVariance", 30.0},    {"speed", 150.0},
        {"speedVariance", 40.0},      {"gravityx", 0.0},          {"gravityy", -200.0},
        {"radialAcceleration", 10.0}, {"tangentialAcceleration", 5.0},
        {"sourcePositionVariancex", 20.0}, {"sourcePositionVariancey", 5.0},
        {"startParticleSize", 16.0},  {"startParticleSizeVariance", 4.0}, {"finishParticleSize", 4.0},
        {"rotationStart", 0.0},       {"rotationEnd", 180.0},     {"rotationEndVariance", 90.0},
        {"startColorRed", 1.0},       {"startColorGreen", 0.8},   {"startColorBlue", 0.2},
        {"startColorAlpha", 1.0},     {"finishColorRed", 1.0},    {"finishColorGreen", 0.1},
        {"finishColorBlue", 0.0},     {"finishColorAlpha", 0.0},
        {"blendFuncSource", 770},     {"blendFuncDestination", 1},
    };
}

/// A running scene with the systems, stepped until they are full. With `draw`, an offscreen
/// GL surface and the GL renderer (nullptr renderer when no GL context can be made).
std::vector<ParticleSystem*> setUp(bool draw = false, GLRenderer** rendererOut = nullptr) {
    Director::reset();
    randomSeed(1);
    auto* d = Director::getInstance();
    GLView* view = nullptr;
    if (draw) view = SDLGLView::createOffscreen(Size(768, 1024), "bench");
    if (!view) view = GLView::createHeadless(Size(768, 1024), "bench");
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    d->setOpenGLView(view);
    if (draw && view->isOpenGLReady()) {
        GLRenderer* r = GLRenderer::create(view);
        d->setRenderer(r);
        if (rendererOut) *rendererOut = r;
    }
    d->setFixedStep(true);
    auto* scene = Scene::create();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < kSystems; ++i) {
        auto* ps = ParticleSystem::createWithDictionary(fountain());
        ps->setPosition(40.f + 35.f * i, 300.f + 20.f * (i % 5));
        ps->setPositionType(i % 2 ? ParticleSystem::PositionType::Free : ParticleSystem::PositionType::Grouped);
        scene->addChild(ps);
        systems.push_back(ps);
    }
    d->runWithScene(scene);
    for (int i = 0; i < 180; ++i) d->mainLoop(1.f / 60.f);
    return systems;
}

/// Whole frames without a renderer: the scheduler steps every system.
void BM_ParticleFrame(benchmark::State& state) {
    auto systems = setUp();
    auto* d = Director::getInstance();
    for (auto _ : state) d->mainLoop(1.f / 60.f);
    int64_t live = 0;
    for (auto* ps : systems) live += ps->getParticleCount();
    state.counters["particles"] = static_cast<double>(live);
    Director::reset();
    AutoreleasePool::current().clear();
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

/// Whole frames stepped and drawn on the offscreen GL path; one pixel is read back per frame
/// so the GPU's share is counted too.
void BM_ParticleFrameDrawn(benchmark::State& state) {
    GLRenderer* renderer = nullptr;
    auto systems = setUp(true, &renderer);
    if (!renderer) {
        state.SkipWithError("no offscreen GL context");
        Director::reset();
        return;
    }
    auto* d = Director::getInstance();
    uint8_t px[4];
    for (auto _ : state) {
        d->mainLoop(1.f / 60.f);
        renderer->readPixels(384, 512, 1, 1, px);
    }
    state.counters["drawCalls"] = renderer->lastDrawCalls();
    Director::reset();
    AutoreleasePool::current().clear();
}
BENCHMARK(BM_ParticleFrameDrawn)->Unit(benchmark::kMicrosecond);

/// The quads every system hands to the renderer each frame.
void BM_ParticleQuads(benchmark::State& state) {
    auto systems = setUp();
    for (auto _ : state) {
        size_t n = 0;
        for (auto* ps : systems) n += ps->buildQuads().size();
        benchmark::DoNotOptimize(n);
    }
    Director::reset();
    AutoreleasePool::current().clear();
}
BENCHMARK(BM_ParticleQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
