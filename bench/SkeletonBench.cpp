// Skeleton runtime cost: animated skeletons stepped and drawn through the GL renderer on an
// offscreen surface each frame, the draw data they build without GL, and the memory of a node
// that shares its data against one that reads and owns its own.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/SDLGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;

namespace {

constexpr int kBones = 30;

// A chain of 30 bones, one region per bone, and a 2 s animation keying every bone. The atlas
// page is a 1024 x 1024 picture written beside it, a different colour per packed region.
struct Files {
    std::string dir, json, atlas;
    Files() {
        char tmpl[] = "/tmp/ruduvuz-skeleton-bench-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        std::ostringstream a;
        a << "\nbench.png\nsize: 1024,1024\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        for (int i = 0; i < kBones; ++i)
            a << "part" << i << "\n  rotate: " << (i % 3 == 0 ? "true" : "false") << "\n  xy: " << (i % 8) * 120 << ", "
              << (i / 8) * 120 << "\n  size: 100, 100\n  orig: 100, 100\n  offset: 0, 0\n  index: -1\n";
        std::ostringstream j;
        j << R"({"skeleton": {"spine": "3.7.94"}, "bones": [{"name": "b0"})";
        for (int i = 1; i < kBones; ++i)
            j << R"(, {"name": "b)" << i << R"(", "parent": "b)" << i - 1 << R"(", "x": 12, "rotation": 3})";
        j << R"(], "slots": [)";
        for (int i = 0; i < kBones; ++i)
            j << (i ? "," : "") << R"({"name": "s)" << i << R"(", "bone": "b)" << i << R"(", "attachment": "part)" << i << R"("})";
        j << R"(], "skins": {"default": {)";
        for (int i = 0; i < kBones; ++i)
            j << (i ? "," : "") << R"("s)" << i << R"(": {"part)" << i << R"(": {"width": 40, "height": 40}})";
        j << R"(}}, "animations": {"Wave": {"bones": {)";
        for (int i = 0; i < kBones; ++i)
            j << (i ? "," : "") << R"("b)" << i << R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 20, "curve": [0.25, 0, 0.75, 1]}, {"time": 2, "angle": 0}],
                 "translate": [{"time": 0}, {"time": 1, "x": 2, "y": 3}, {"time": 2}]})";
        j << R"(}, "slots": {"s5": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 2, "color": "ffffff00"}]}}}}})";
        json = dir + "/bench.json";
        atlas = dir + "/bench.atlas";
        std::ofstream(json) << j.str();
        std::ofstream(atlas) << a.str();
        RefPtr<Image> page = Image::createWithSize(1024, 1024);
        for (int i = 0; i < kBones; ++i) {
            const Color4B c(uint8_t(60 + 6 * i), uint8_t(255 - 7 * i), uint8_t(40 + 100 * (i % 3)), 255);
            for (int y = (i / 8) * 120; y < (i / 8) * 120 + 100; ++y)
                for (int x = (i % 8) * 120; x < (i % 8) * 120 + 100; ++x) page->setPixel(x, y, c);
        }
        page->saveToFile(dir + "/bench.png", false);
    }
    ~Files() {
        std::error_code ec;
        if (dir != "/tmp") std::filesystem::remove_all(dir, ec);
    }
};

const Files& files() {
    static Files f;
    return f;
}

RefPtr<SkeletonData> readShared() {
    RefPtr<Atlas> atlas = Atlas::createFromFile(files().atlas);
    return RefPtr<SkeletonData>(SkeletonJson(AtlasAttachmentLoader::create(atlas)).readSkeletonDataFile(files().json));
}

size_t heapInUse() { return mallinfo2().uordblks; }

}  // namespace

// Ten animated skeletons in a running scene, stepped and drawn on the offscreen GL path as a
// frame of a level does: the scheduler updates them (animation state, pose, world transforms),
// the renderer draws their triangles from the shared page. The frame is waited for, so the GPU's
// share is counted too.
static void BM_TenSkeletonsFrame(benchmark::State& state) {
    Director::reset();
    Director* d = Director::getInstance();
    auto* view = SDLGLView::createOffscreen(Size(768, 1024), "bench");
    if (!view) {
        state.SkipWithError("no offscreen GL context");
        Director::reset();
        return;
    }
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    d->setOpenGLView(view);
    GLRenderer* renderer = GLRenderer::create(view);
    d->setRenderer(renderer);
    d->setFixedStep(true);
    {
        RefPtr<SkeletonData> data = readShared();
        auto* scene = Scene::create();
        for (int i = 0; i < 10; ++i) {
            auto* n = SkeletonNode::createWithData(data);
            n->setPosition(40.f + 60.f * float(i), 450.f + 70.f * float(i % 5));
            n->setRotation(60.f + 4.f * float(i));
            n->setScale(0.8f);
            n->setAnimation(0, "Wave", true);
            n->update(0.1f * float(i));  // start them at different points of the animation
            scene->addChild(n);
        }
        d->runWithScene(scene);
    }
    d->mainLoop(1.f / 60.f);
    renderer->finish();
    for (auto _ : state) {
        d->mainLoop(1.f / 60.f);
        renderer->finish();
    }
    state.counters["bones"] = kBones;
    state.counters["draw_calls"] = renderer->lastDrawCalls();
    Director::reset();
    AutoreleasePool::current().clear();
}
// Real time: the CPU renderer rasterises on threads of its own.
BENCHMARK(BM_TenSkeletonsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side of the same frame without GL: each skeleton updated one frame and its draw data
// built.
static void BM_TenSkeletonsDrawData(benchmark::State& state) {
    RefPtr<SkeletonData> data = readShared();
    std::vector<RefPtr<SkeletonNode>> nodes;
    for (int i = 0; i < 10; ++i) {
        nodes.emplace_back(SkeletonNode::createWithData(data));
        nodes.back()->setAnimation(0, "Wave", true);
        nodes.back()->update(0.f);
        nodes.back()->update(0.1f * i);
    }
    AutoreleasePool::current().clear();
    std::vector<SkeletonDrawBatch> batches;
    size_t vertices = 0;
    for (auto _ : state) {
        for (auto& n : nodes) {
            n->update(1.f / 60);
            n->buildDrawBatches(AffineTransform::IDENTITY, batches);
            for (auto& b : batches) vertices += b.vertices.size();
        }
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["bones"] = kBones;
    state.counters["vertices/frame"] = static_cast<double>(vertices) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TenSkeletonsDrawData)->Unit(benchmark::kMicrosecond);

// Heap taken per node: built over shared data (the skeleton instance and state only), or read
// from the files and owning its atlas, loader and data. Needs the system allocator (a sanitizer
// build reports 0).
static void BM_SkeletonNodeMemory(benchmark::State& state) {
    const bool shared = state.range(0) == 1;
    constexpr int kNodes = 20;
    RefPtr<SkeletonData> data = readShared();
    double perNode = 0;
    for (auto _ : state) {
        AutoreleasePool::current().clear();
        malloc_trim(0);
        size_t before = heapInUse();
        std::vector<RefPtr<SkeletonNode>> nodes;
        for (int i = 0; i < kNodes; ++i)
            nodes.emplace_back(shared ? SkeletonNode::createWithData(data)
                                      : SkeletonNode::createWithFile(files().json, files().atlas));
        AutoreleasePool::current().clear();
        size_t after = heapInUse();
        perNode = after > before ? static_cast<double>(after - before) / kNodes : 0.0;
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["bytes/node"] = perNode;
}
BENCHMARK(BM_SkeletonNodeMemory)->Arg(1)->ArgName("shared")->Iterations(20);
BENCHMARK(BM_SkeletonNodeMemory)->Arg(0)->ArgName("shared")->Iterations(20);
