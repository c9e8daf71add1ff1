// Frame cost of the GL renderer on the offscreen path (Mesa's llvmpipe where there is no GPU):
// a frame of 500 sprites over four textures, and one paint stroke into a window-size render
// texture followed by the frame that shows it. Reported per iteration: time, and draw calls.
#include <benchmark/benchmark.h>

#include "engine/director/Director.h"
#include "engine/platform/SDLGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// A director with an offscreen 768 x 1024 GL view and renderer, torn down at the end.
struct GLSetup {
    GLRenderer* renderer = nullptr;
    GLSetup() {
        Director::reset();
        Director* d = Director::getInstance();
        auto* view = SDLGLView::createOffscreen(Size(768, 1024), "bench");
        if (!view) return;
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
        d->setOpenGLView(view);
        renderer = GLRenderer::create(view);
        d->setRenderer(renderer);
        d->setFixedStep(true);
    }
    ~GLSetup() {
        Director::reset();
        AutoreleasePool::current().clear();
    }
    void frame() {
        Director::getInstance()->mainLoop(1.f / 60.f);
        renderer->finish();
    }
};

Texture2D* solidTexture(const std::string& key, int w, int h, Color4B c) {
    RefPtr<Image> img = Image::createWithSize(w, h, c);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), key);
}

void BM_FrameOf500SpritesOverFourTextures(benchmark::State& state) {
    GLSetup gl;
    if (!gl.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const Color4B colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 200}, {0, 0, 255, 160}, {255, 255, 0, 255}};
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 30, 30, 255)));
    // Sprites of one texture are siblings in one layer (as a level's pieces are), so the
    // batching rule gives one draw call per texture.
    for (int t = 0; t < 4; ++t) {
        Texture2D* tex = solidTexture("bench" + std::to_string(t), 64, 64, colours[t]);
        auto* layer = Node::create();
        scene->addChild(layer);
        for (int i = 0; i < 125; ++i) {
            auto* s = Sprite::createWithTexture(tex);
            int n = t * 125 + i;
            s->setPosition(float((n * 37) % 768), float((n * 71) % 1024));
            s->setRotation(float(n % 360));
            s->setScale(0.5f + float(n % 5) * 0.25f);
            layer->addChild(s);
        }
    }
    Director::getInstance()->runWithScene(scene);
    gl.frame();
    for (auto _ : state) gl.frame();
    state.counters["draw_calls"] = gl.renderer->lastDrawCalls();
}
// Real time: the CPU renderer rasterises on threads of its own.
BENCHMARK(BM_FrameOf500SpritesOverFourTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintStrokeIntoWindowSizeRenderTexture(benchmark::State& state) {
    GLSetup gl;
    if (!gl.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 220, 200, 255)));
    auto* canvas = RenderTexture::create(768, 1024);
    canvas->setPosition(384, 512);
    scene->addChild(canvas, 5);
    Texture2D* face = solidTexture("face", 768, 1024, Color4B(200, 120, 90, 255));
    auto* copy = Sprite::createWithTexture(face);
    copy->setPosition(384, 512);
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->visitNode(copy);
    canvas->end();
    Director::getInstance()->runWithScene(scene);
    gl.frame();
    // One move event: a stroke of 60 erasing stamps, one per unit of finger travel.
    Texture2D* brushTex = solidTexture("brush", 64, 64, Color4B(255, 255, 255, 128));
    RefPtr<Sprite> brush = Sprite::createWithTexture(brushTex);
    brush->setBlendFunc({GLBlend::ZERO, GLBlend::SRC_ALPHA});
    float x = 100;
    uint64_t before = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        before = gl.renderer->totalDrawCalls();
        canvas->begin();
        for (int i = 0; i < 60; ++i) {
            brush->setPosition(x + float(i), 300.f + float(i) * 0.5f);
            brush->setRotation(float((i * 47) % 360));
            canvas->visitNode(brush);
        }
        canvas->end();
        gl.frame();
        calls = int64_t(gl.renderer->totalDrawCalls() - before);
        x = x > 600 ? 100 : x + 60;
    }
    state.counters["draw_calls"] = double(calls);
}
BENCHMARK(BM_PaintStrokeIntoWindowSizeRenderTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
