#include "tests/support/Headless.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "engine/host/OpenURL.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Layer.h"

// Leaks the sanitizer must not count against the tests: fontconfig loses a few bytes while it
// parses its configuration, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {
// Mesa's on-disk shader cache is shared by the test processes that run in parallel; with it,
// LeakSanitizer's exit-time scan of a process that compiled a broken program crashes. Tests
// (and the programs they start, which inherit this) compile their shaders afresh.
[[maybe_unused]] const int kNoShaderCache = setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
// llvmpipe's rasterizer threads can be half torn down when LeakSanitizer stops the world at exit,
// which crashes its tracer now and then under parallel load; the tests rasterize on the calling
// thread instead.
[[maybe_unused]] const int kOneRasterThread = setenv("LP_NUM_THREADS", "0", 0);
}  // namespace

namespace testsupport {

LogCapture::LogCapture() {
    _previous = engine::setLogSink([this](const engine::LogLine& l) { _lines.push_back(l); });
}

LogCapture::~LogCapture() { engine::setLogSink(std::move(_previous)); }

size_t LogCapture::count(const std::string& fragment) const {
    size_t n = 0;
    for (auto& l : _lines)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

bool LogCapture::hasLine(const std::string& text) const {
    for (auto& l : _lines)
        if (l.text == text) return true;
    return false;
}

std::string LogCapture::dump() const {
    std::ostringstream os;
    for (auto& l : _lines) os << engine::formatLogLine(l) << "\n";
    return os.str();
}

void Recorder::mark(const std::string& what) {
    _entries.push_back({engine::Director::getInstance()->getGameTime(), what});
}

std::vector<std::string> Recorder::names() const {
    std::vector<std::string> v;
    for (auto& e : _entries) v.push_back(e.what);
    return v;
}

double Recorder::timeOf(const std::string& what) const {
    for (auto& e : _entries)
        if (e.what == what) return e.time;
    return -1;
}

size_t Recorder::count(const std::string& what) const {
    size_t n = 0;
    for (auto& e : _entries)
        if (e.what == what) ++n;
    return n;
}

void Headless::SetUp() {
    engine::Director::reset();
    engine::forgetLoggedOnce();
    engine::randomSeed(12345);
    engine::scriptRandom32({});  // no scripted draw left by an earlier test
    auto* d = engine::Director::getInstance();
    auto* view = engine::GLView::createHeadless(engine::Size(768, 1024), "test");
    view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::EXACT_FIT);
    d->setOpenGLView(view);
    d->setFixedStep(true);
    d->setAnimationInterval(1.0 / 60.0);
    engine::AutoreleasePool::current().clear();
    audio = engine::RecordingAudioEngine::install();
    // Settings and saved files go to a folder of this test only.
    dataDir = std::make_unique<TempDir>();
    engine::FileUtils::getInstance()->setWritablePath(dataDir->path());
    engine::UserDefault::destroyInstance();
    host = std::make_shared<engine::RecordingHost>();
    engine::setHost(host);
    engine::setURLHandler([this](const std::string& url) {
        openedURLs.push_back(url);
        return true;
    });
}

void Headless::TearDown() {
    engine::Director::reset();
    engine::AudioEngine::setInstance(nullptr);
    audio = nullptr;
    engine::AutoreleasePool::current().clear();
    engine::setURLHandler(nullptr);
    engine::setHost(nullptr);
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath("");
    dataDir.reset();
}

void Headless::step(int n) {
    for (int i = 0; i < n; ++i) director()->mainLoop(kStep);
}

void Headless::advance(double seconds) {
    int frames = static_cast<int>(std::ceil(seconds / kStep - 1e-6));
    step(frames);
}

engine::Scene* Headless::runScene(engine::Scene* scene) {
    director()->runWithScene(scene);
    step(1);
    return scene;
}

engine::EventDispatcher* Headless::dispatcher() const { return director()->getEventDispatcher(); }

void Headless::press(int id, float x, float y) { dispatcher()->touchesBegan({{id, engine::Vec2(x, y)}}); }
void Headless::move(int id, float x, float y) { dispatcher()->touchesMoved({{id, engine::Vec2(x, y)}}); }
void Headless::release(int id, float x, float y) { dispatcher()->touchesEnded({{id, engine::Vec2(x, y)}}); }
void Headless::cancel(int id, float x, float y) { dispatcher()->touchesCancelled({{id, engine::Vec2(x, y)}}); }

void Headless::tap(float x, float y) {
    press(0, x, y);
    release(0, x, y);
}

void Headless::drag(const engine::Vec2& from, const engine::Vec2& to, double seconds) {
    int frames = std::max(1, static_cast<int>(std::ceil(seconds / kStep - 1e-6)));
    press(0, from.x, from.y);
    for (int i = 1; i <= frames; ++i) {
        step(1);
        float f = static_cast<float>(i) / static_cast<float>(frames);
        engine::Vec2 p = from + (to - from) * f;
        move(0, p.x, p.y);
    }
    release(0, to.x, to.y);
}

void Headless::back() {
    dispatcher()->keyPressed(engine::EventKeyboard::KeyCode::KEY_BACK);
    dispatcher()->keyReleased(engine::EventKeyboard::KeyCode::KEY_BACK);
}

void Headless::addTouchCatcher(engine::Scene* scene, int* began) {
    auto* under = engine::Layer::create();
    scene->addChild(under, 0);
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [began](engine::Touch*, engine::Event*) {
        ++*began;
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, under);
}

}  // namespace testsupport
