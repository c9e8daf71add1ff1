// The platform shell: start-up in the order a phone host keeps, the fixed-step clock, and the
// letterboxed drawing of a window whose aspect differs from the design's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SDLGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Takes the platform from start to shutdown with an application that records the calls made to it,
// then draws one frame through an offscreen GL view. The first two tests run headless, so there is
// a view but no renderer; the last builds its own view and renderer and is skipped where no
// offscreen GL exists. The director and the GL context attributes are shared by the whole process,
// so the fixture resets the director before each test and the attributes after it.
class StartingApp : public Application {
public:
    void initGLContextAttrs() override {
        calls.push_back("attrs");
        GLContextAttrs a;
        a.depthBits = 16;
        setGLContextAttrs(a);
    }
    bool applicationDidFinishLaunching() override {
        GLView* v = Director::getInstance()->getOpenGLView();
        calls.push_back(v ? "launched with view " + v->getViewName() : "launched without a view");
        // Read back from the view class, not from Application, so the value shows that the
        // attributes had already been handed over when launching finished.
        seenAttrs = SDLGLView::getContextAttrs();
        return launchResult;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
    GLContextAttrs seenAttrs;
    bool launchResult = true;
};

class PlatformShell : public testsupport::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        Director::reset();  // the platform makes the view itself
    }
    void TearDown() override {
        // StartingApp asks for a 16-bit depth buffer, and both classes keep attributes beyond the
        // test; without this the next test would start with them.
        Application::setGLContextAttrs(GLContextAttrs{});
        SDLGLView::setContextAttrs(GLContextAttrs{});
        Headless::TearDown();
    }
};

TEST_F(PlatformShell, StartsAsAPhoneHostAndStepsAFixedClock) {
    StartingApp app;
    PlatformConfig config;
    config.view = PlatformView::Headless;
    Platform platform(config);
    ASSERT_TRUE(platform.start(&app, "Title"));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launched with view Title"}));
    EXPECT_EQ(app.seenAttrs.depthBits, 16);  // the application's attributes reach the GL view
    GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(768, 1024));
    EXPECT_EQ(Director::getInstance()->getRenderer(), nullptr);  // no GL, nothing drawn
    EXPECT_TRUE(platform.isFixedStep());

    // Thirty steps moving the clock by 0.5 s fix the step at 1/60 s, however long the loop really
    // takes.
    for (int i = 0; i < 30; ++i) platform.stepFrame();
    EXPECT_EQ(platform.frames(), 30u);
    EXPECT_DOUBLE_EQ(platform.clock(), 0.5);
    // The clock of the run goes on while the game is away; the director's does not.
    platform.enterBackground();
    Director::getInstance()->pause();
    for (int i = 0; i < 30; ++i) platform.stepFrame();
    EXPECT_DOUBLE_EQ(platform.clock(), 1.0);
    EXPECT_NEAR(Director::getInstance()->getGameTime(), 0.5, 1e-6);
    platform.enterForeground();
    EXPECT_EQ(app.calls.back(), "foreground");

    EXPECT_FALSE(platform.saveScreenshot("never.png"));  // nothing to draw it with
    platform.shutdown();
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
}

TEST_F(PlatformShell, AFailedLaunchIsReported) {
    StartingApp app;
    // The result is read inside start(), so it has to be set before that call.
    app.launchResult = false;
    PlatformConfig config;
    config.view = PlatformView::Headless;
    Platform platform(config);
    EXPECT_FALSE(platform.start(&app, "Title"));
    EXPECT_TRUE(logs.contains("did not finish launching"));
}

TEST_F(PlatformShell, ALetterboxedFrameDrawsTheDesignAreaBetweenBlackBars) {
    // An offscreen frame wider than the design: 116 pixels of bar on either side.
    SDLGLView* view = SDLGLView::createOffscreen(Size(1000, 1024), "wide");
    if (!view) GTEST_SKIP() << "no offscreen GL here";
    // The frame is exactly as tall as the design, so the scale is 1 and the design area covers
    // columns 116 to 116 + 768 - 1 = 883.
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    view->setLetterboxed(true);
    Director* d = Director::getInstance();
    d->setOpenGLView(view);
    RefPtr<GLRenderer> renderer(GLRenderer::create(view));
    ASSERT_TRUE(renderer);
    d->setRenderer(renderer.get());
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(200, 40, 40, 255)));
    d->runWithScene(scene);
    std::vector<uint8_t> row(1000 * 4);
    // The row is read from inside mainLoop(), through the after-frame callback. It is one line at
    // mid-height, four bytes per pixel, and the bars are told from the layer by red alone: 0
    // against 200.
    renderer->setAfterFrameCallback([&]() { renderer->readPixels(0, 512, 1000, 1, row.data()); });
    d->mainLoop(1.0f / 60);
    auto red = [&](int x) { return row[size_t(x) * 4]; };
    EXPECT_EQ(red(50), 0) << "left bar";
    EXPECT_EQ(red(115), 0);
    EXPECT_EQ(red(116), 200) << "the design area starts here";
    EXPECT_EQ(red(500), 200);
    EXPECT_EQ(red(883), 200);
    EXPECT_EQ(red(884), 0) << "right bar";
    // The callback refers to locals of this test, so it is removed before they go out of scope.
    renderer->setAfterFrameCallback(nullptr);
    Director::reset();
}

}  // namespace
