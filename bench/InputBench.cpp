// Frames with touches, headless (no renderer): a screen laid out like the game's (a menu of
// twelve buttons over three layers that hit-test their own children, a full-window catcher of
// drags, an all-at-once listener on the scene), with a finger that taps a button, drags across
// the screen and, with multi-touch on, a second finger beside it. Every benchmark iteration is
// one frame with touches; allocations are counted by the program's operator new.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/HeadlessDirector.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

constexpr int kWarmUpFrames = 120;
constexpr int kFrames = 2400;
constexpr float kStep = 1.0f / 60.0f;

struct Screen {
    Scene* scene = nullptr;
    std::vector<Layer*> layers;
    int activated = 0, began = 0, moved = 0, ended = 0, seen = 0;
};

/// A fresh headless director running the screen.
Screen* startScreen() {
    Director* d = bench::startHeadlessDirector();
    static Screen screen;
    screen = Screen{};
    Screen* s = &screen;
    s->scene = Scene::create();
    EventDispatcher* events = d->getEventDispatcher();

    // A full-window layer at the back that takes the drags nobody else takes.
    auto* back = Layer::create();
    s->scene->addChild(back, -1);
    auto* catcher = EventListenerTouchOneByOne::create();
    catcher->onTouchBegan = [s](Touch*, Event*) { return ++s->began, true; };
    catcher->onTouchMoved = [s](Touch*, Event*) { ++s->moved; };
    catcher->onTouchEnded = [s](Touch*, Event*) { ++s->ended; };
    events->addEventListenerWithSceneGraphPriority(catcher, back);

    // Three layers of pieces, each hit-testing its own children.
    for (int k = 0; k < 3; ++k) {
        auto* layer = Layer::create();
        s->scene->addChild(layer, k);
        for (int i = 0; i < 20; ++i) {
            Node* piece = Node::create();
            piece->setContentSize(Size(60, 60));
            piece->setPosition(float(40 + 35 * i), float(200 + 250 * k));
            layer->addChild(piece, i % 3);
        }
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [layer](Touch* t, Event*) {
            Vec2 p = layer->convertToNodeSpace(t->getLocation());
            for (Node* c : layer->getChildren())
                if (c->getBoundingBox().containsPoint(p) && p.y > 900) return true;  // only high up
            return false;
        };
        l->onTouchMoved = [s](Touch*, Event*) { ++s->moved; };
        events->addEventListenerWithSceneGraphPriority(l, layer);
        s->layers.push_back(layer);
    }

    // A menu of twelve buttons on top.
    auto* menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    for (int i = 0; i < 12; ++i) {
        MenuItem* item = MenuItem::create([s](Ref*) { ++s->activated; });
        item->setContentSize(Size(100, 60));
        item->setPosition(float(70 + 120 * (i % 6)), float(60 + 80 * (i / 6)));
        menu->addChild(item);
    }
    s->scene->addChild(menu, 10);

    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [s](const std::vector<Touch*>& t, Event*) { s->seen += int(t.size()); };
    all->onTouchesMoved = [s](const std::vector<Touch*>& t, Event*) { s->seen += int(t.size()); };
    all->onTouchesEnded = [s](const std::vector<Touch*>& t, Event*) { s->seen += int(t.size()); };
    events->addEventListenerWithSceneGraphPriority(all, s->scene);

    d->runWithScene(s->scene);
    d->mainLoop(kStep);
    return s;
}

// The touches of frame `i`: a cycle of 20 frames, a tap on a button (down, up), then a drag of
// 16 frames across the screen, and with two fingers a second finger down and up beside it.
void touchFrame(EventDispatcher* events, int i, bool twoFingers) {
    const int f = i % 20;
    if (f == 0) events->touchesBegan({{0, Vec2(70, 60)}});
    else if (f == 1) events->touchesEnded({{0, Vec2(70, 60)}});
    else if (f == 2) events->touchesBegan({{0, Vec2(100, 500)}});
    else if (f < 19) events->touchesMoved({{0, Vec2(100 + 30 * float(f), 500 + 10 * float(f))}});
    else events->touchesEnded({{0, Vec2(640, 690)}});
    if (!twoFingers) return;
    if (f == 4) events->touchesBegan({{1, Vec2(400, 300)}});
    else if (f > 4 && f < 12) events->touchesMoved({{1, Vec2(400, 300 + 5 * float(f))}});
    else if (f == 12) events->touchesEnded({{1, Vec2(400, 360)}});
}

/// Frames with touches; with `reorder` a layer changes its z every frame, so the dispatcher
/// builds its listener order anew for each event.
void runTouchFrames(benchmark::State& state, bool twoFingers, bool reorder) {
    Screen* s = startScreen();
    Director* d = Director::getInstance();
    EventDispatcher* events = d->getEventDispatcher();
    events->setMultiTouchEnabled(twoFingers);
    int i = 0;
    auto frame = [&] {
        if (reorder) s->layers[1]->setLocalZOrder(1 + (i % 2));
        touchFrame(events, i++, twoFingers);
        d->mainLoop(kStep);
    };
    for (int k = 0; k < kWarmUpFrames; ++k) frame();
    const uint64_t before = bench::newCalls();
    for (auto _ : state) frame();
    const uint64_t allocations = bench::newCalls() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["allocs_total"] = static_cast<double>(allocations);
    state.counters["menu_taps"] = s->activated;
    state.counters["moves_delivered"] = s->moved;
    Director::reset();
}

/// The figures of one run; the listener lists are kept (the tree's order does not change).
void BM_TouchFrames(benchmark::State& state) { runTouchFrames(state, false, false); }
BENCHMARK(BM_TouchFrames)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_TouchFramesTwoFingers(benchmark::State& state) { runTouchFrames(state, true, false); }
BENCHMARK(BM_TouchFramesTwoFingers)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_TouchFramesOrderChanging(benchmark::State& state) { runTouchFrames(state, true, true); }
BENCHMARK(BM_TouchFramesOrderChanging)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
