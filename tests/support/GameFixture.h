#pragma once
// The fixture of game tests: the headless fixture (fresh director, 768 x 1024 design view,
// fixed step, recording audio and host, settings store in a temporary folder) plus what the
// game itself sets up for every scene: its globals back at their initial values, the
// application settings at their defaults and the scene-scale rule on the director.
//
// Header-only: it uses game code, and the test-support library links the engine alone.
#include <memory>
#include <string>

#include "app/AppSettings.h"
#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/NativeEntryPoint.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/GLView.h"
#include "engine_additions/SceneScaleRule.h"
#include "engine_additions/SkeletonDataCache.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"

namespace testsupport {

class GameFixture : public Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        // Assets come only from a folder of this test.
        assetsDir = std::make_unique<TempDir>();
        engine::FileUtils::getInstance()->setSearchPaths({assetsDir->path()});
        resetGameGlobals();
        AppSettings::reset();
        SceneScaleRule::install();
    }

    void TearDown() override {
        releaseGameApplication();
        GameApplication::setViewMaker(nullptr);
        resetGameGlobals();
        AppSettings::reset();
        Headless::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths(engine::FileUtils::defaultSearchPaths());
        assetsDir.reset();
    }

    engine::UserDefault* settings() const { return engine::UserDefault::getInstance(); }

    /// Gives the director a window-less view of that frame size and no design resolution, as
    /// the platform's view is before start-up fixes it.
    void useDeviceFrame(float width, float height) {
        director()->setOpenGLView(engine::GLView::createHeadless(engine::Size(width, height), "device"));
    }

    /// What the platform does at start: the entry point, the GL context attributes, the end of
    /// launching; then one frame, so the first scene runs.
    GameApplication* launch() {
        nativeEntryPoint();
        GameApplication* app = keptGameApplication();
        app->prepareGLContext();
        app->finishLaunching();
        step(1);
        return app;
    }

    /// The asset folder of the test: the only entry of the search path.
    std::unique_ptr<TempDir> assetsDir;
};

/// A game fixture for level scenes: the layout start-up fixes on every device, an empty
/// skeleton-data cache, and a folder for the test's pictures, skeletons and particle files.
class LevelFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SkeletonDataCache::clearMemory();
        isIphone5 = true;
        I5_Width = 132;
        assets = std::make_unique<FixtureAssets>();
    }

    void TearDown() override {
        GameFixture::TearDown();  // the scene and its skeletons go first, the cached data after
        SkeletonDataCache::clearMemory();
        assets.reset();
    }

    std::unique_ptr<FixtureAssets> assets;
};

}  // namespace testsupport
