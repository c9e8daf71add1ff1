#include "app/GameApplication.h"

#include <string>

#include "app/AppSettings.h"
#include "app/DesignScale.h"
#include "app/Globals.h"
#include "app/SettingsKeys.h"
#include "bridge/GoogleAnalytics.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine_additions/SceneScaleRule.h"
#include "engine_additions/SkeletonDataCache.h"
#include "menus/SplashScreen.h"

namespace {
GameApplication::ViewMaker& viewMaker() {
    static GameApplication::ViewMaker maker;
    return maker;
}
}  // namespace

void GameApplication::setViewMaker(ViewMaker maker) { viewMaker() = std::move(maker); }

// The first scene: an empty one until the splash screen exists.
engine::Scene* GameApplication::createFirstScene() { return SplashScreen::createScene(); }

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    setGLContextAttrs(attrs);
}

bool GameApplication::isIphone6Frame(float width, float height) {
    // Portrait sizes; a landscape frame is matched with its sides exchanged.
    static constexpr float kSizes[][2] = {{1242, 2208}, {750, 1334}, {960, 1704}, {640, 1136}};
    float w = width < height ? width : height;
    float h = width < height ? height : width;
    for (const auto& s : kSizes)
        if (w == s[0] && h == s[1]) return true;
    return false;
}

void GameApplication::resetSkeletonCacheRecords() { SkeletonDataCache::clearRecordedFlags(); }

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    SceneScaleRule::install();

    // 1. the view (on the phone the host has always made it already)
    if (!director->getOpenGLView()) {
        engine::GLView* view = viewMaker() ? viewMaker()(kViewTitle) : nullptr;
        if (!view) view = engine::GLView::createHeadless(engine::Size(kDesignWidth, kDesignHeight), kViewTitle);
        director->setOpenGLView(view);
    }

    // 2. read; the value has no effect
    (void)settings->getBoolForKey(kKeyIsLocalAppLanguage);

    // 3.
    LanguageID = 13;

    // 4. and 5. the skeleton-data cache's bookkeeping of the last process
    resetSkeletonCacheRecords();
    settings->setIntegerForKey(kKeySpineIndex, 1);
    settings->flush();
    settings->setBoolForKey(kKeyIsAppOpenFirstTimeSpine, false);
    settings->flush();
    settings->setIntegerForKey(kKeySpineResetData, kSpineFirstRecord);
    settings->flush();

    // 6. the language table, kept for the process (a missing table is an empty one)
    towerPositions = engine::FileUtils::getInstance()->getValueMapFromFile(kLanguageTable);

    // 7. the window size before the design resolution is set: the device's frame
    engine::Size frame = director->getWinSize();
    if (isIphone6Frame(frame.width, frame.height)) isIphone6 = true;

    // 8.
    settings->setBoolForKey(kKeyIsFirstTime, false);
    settings->flush();
    settings->setFloatForKey(kKeyAdScaleRatio, 1.0f);
    settings->flush();
    settings->setFloatForKey(kKeyScaleRatio, 1.0f);
    settings->flush();
    settings->setBoolForKey(kKeyAdGravityBottom, false);
    settings->flush();

    // 9.
    GoogleAnalytics::setTrackerWithTrackingId(AppSettings::trackingId());

    // 10. the tall-screen layout, on every device
    applyTallScreenLayout();

    // 11.
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    // 12.
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                       engine::ResolutionPolicy::EXACT_FIT);

    // 13.
    director->runWithScene(createFirstScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setEffectsVolume(0);
    audio->setBackgroundMusicVolume(0);
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (music == 1) audio->setBackgroundMusicVolume(1);
    if (effects == 1) audio->setEffectsVolume(1);
}
