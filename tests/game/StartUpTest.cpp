// Start-up, life cycle and the entry point of the application.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "app/AppSettings.h"
#include "app/DesignScale.h"
#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/NativeEntryPoint.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/GLView.h"
#include "tests/support/GameFixture.h"

using engine::HostRole;
using engine::UserDefault;
using testsupport::GameFixture;

namespace {

// The store as the next process would find it on disk.
std::unique_ptr<UserDefault> storeOnDisk() {
    // A second store on the same path reads the file and not the memory of the shared instance, so
    // a value that was set but never flushed is missing from it.
    return std::make_unique<UserDefault>(UserDefault::getInstance()->getFilePath());
}

}  // namespace

// Tests in this group prepare the store, the assets, the frame or the view first and call launch()
// afterwards, because start-up reads them during that call.
class StartUp : public GameFixture {};

TEST_F(StartUp, FirstLaunchOnAnEmptyStoreWritesTheStartUpSettings) {
    launch();

    // No atlas flag is touched on a first launch.
    for (const std::string& key : settings()->getKeys()) EXPECT_EQ(key.rfind("SpineDataFlag_", 0), std::string::npos) << key;

    // Everything written is flushed: a fresh store on the same file sees it.
    auto disk = storeOnDisk();
    EXPECT_EQ(disk->getIntegerForKey("SpineIndex"), 1);
    // Atlas records are kept under number keys from 1000 on, and this value is the key just past
    // the last one. 1000 therefore means an empty list.
    EXPECT_EQ(disk->getIntegerForKey("SpineResetData"), 1000);
    EXPECT_FLOAT_EQ(disk->getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_FLOAT_EQ(disk->getFloatForKey("AdScaleRatio"), 1.0f);
    for (const char* key : {"IsAppOpenFirsTime_Spine", "IsFirstTime", "Ad_Gravity_Bottom"}) {
        // Reading with the default true separates a stored false from an absent key, which would
        // come back as true.
        EXPECT_TRUE(disk->hasKey(key)) << key;
        EXPECT_FALSE(disk->getBoolForKey(key, true)) << key;
    }
    EXPECT_FALSE(disk->hasKey("IsLocalAppLanguage"));  // read, never written

    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(I5_Width, 132);
    EXPECT_FLOAT_EQ(BtnScaleY, 0.8f);
    EXPECT_EQ(LanguageID, 13);
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);

    engine::GLView* view = director()->getOpenGLView();
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(768, 1024));
    EXPECT_FLOAT_EQ(DesignScale::x(), 1.0f);
    EXPECT_FLOAT_EQ(DesignScale::y(), 1.0f);

    // The first scene runs standing on its bottom centre, at the stored scale 1.
    engine::Scene* first = director()->getRunningScene();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    EXPECT_EQ(first->getPosition(), engine::Vec2::ZERO);
    EXPECT_FLOAT_EQ(first->getScaleY(), 1.0f);

    // Analytics is started with the default property id.
    ASSERT_EQ(host->count("setTrackerWithTrackingId"), 1u);
    // Taking the front call also demands that analytics is the first thing start-up asks of the
    // host.
    EXPECT_EQ(host->calls().front().arg.getText(), "UA-000000000-0");
}

TEST_F(StartUp, RelaunchClearsExactlyTheFlagsOfTheRecordedAtlases) {
    // What a run that cached three atlases leaves behind.
    const char* recorded[] = {"Lumazel.atlas", "Ms_Girl.atlas", "Phs10_Dress.atlas"};
    // Record i sits under the key 1000 + i and holds an atlas name. The flag and the slot number
    // have keys built from that name, so the reset has to read the record to find the flag.
    for (int i = 0; i < 3; ++i) {
        settings()->setStringForKey(std::to_string(1000 + i), recorded[i]);
        settings()->setBoolForKey(std::string("SpineDataFlag_") + recorded[i], true);
        settings()->setIntegerForKey(std::string("SpineDataIndexNumber_") + recorded[i], i + 1);
    }
    // The end is exclusive: 1003 covers the keys 1000, 1001 and 1002. The stale record below sits
    // at 1003 itself, the first key outside the list.
    settings()->setIntegerForKey("SpineResetData", 1003);
    settings()->setIntegerForKey("SpineIndex", 4);
    // A flag without a record, and a record past the end of the list.
    settings()->setBoolForKey("SpineDataFlag_Other.atlas", true);
    settings()->setStringForKey("1003", "Stale.atlas");
    settings()->setBoolForKey("SpineDataFlag_Stale.atlas", true);
    settings()->flush();

    launch();

    auto disk = storeOnDisk();
    for (int i = 0; i < 3; ++i) {
        std::string flag = std::string("SpineDataFlag_") + recorded[i];
        EXPECT_TRUE(disk->hasKey(flag)) << flag;
        // The flag must be stored as false and not removed, hence the hasKey check and the default
        // true.
        EXPECT_FALSE(disk->getBoolForKey(flag, true)) << flag;
        // Only the flags: slots and records are the cache's to overwrite.
        EXPECT_EQ(disk->getIntegerForKey(std::string("SpineDataIndexNumber_") + recorded[i]), i + 1);
        EXPECT_EQ(disk->getStringForKey(std::to_string(1000 + i)), recorded[i]);
    }
    // The reset goes by the records and not by the look of the keys, so a flag with no record
    // inside the list keeps its value.
    EXPECT_TRUE(disk->getBoolForKey("SpineDataFlag_Other.atlas"));
    EXPECT_TRUE(disk->getBoolForKey("SpineDataFlag_Stale.atlas"));
    // Both counters return to their first-launch values, so the next records start again at key
    // 1000.
    EXPECT_EQ(disk->getIntegerForKey("SpineIndex"), 1);
    EXPECT_EQ(disk->getIntegerForKey("SpineResetData"), 1000);
}

TEST_F(StartUp, ARecordCountBeyondWhatTheCacheWritesEndsTheResetWithALogLine) {
    // A damaged store must not turn start-up into billions of flushes.
    settings()->setIntegerForKey("SpineResetData", INT_MAX);
    // The walk covers at most 200 records, the keys 1000 to 1199. This is the last one it may
    // reach, and 1200 below is the first it must not. The 199 keys before it hold nothing here, so
    // a gap in the list must not end the walk early.
    settings()->setStringForKey("1199", "Last.atlas");
    settings()->setBoolForKey("SpineDataFlag_Last.atlas", true);
    settings()->setStringForKey("1200", "Beyond.atlas");
    settings()->setBoolForKey("SpineDataFlag_Beyond.atlas", true);
    settings()->flush();

    launch();

    EXPECT_FALSE(settings()->getBoolForKey("SpineDataFlag_Last.atlas", true));
    EXPECT_TRUE(settings()->getBoolForKey("SpineDataFlag_Beyond.atlas"));
    // One line for the whole reset, not one for each record left out.
    EXPECT_EQ(logs.count("more records than the skeleton cache writes"), 1u) << logs.dump();
    // The count is reset even when the walk was cut short, so the next launch does not meet the
    // damaged value again.
    EXPECT_EQ(settings()->getIntegerForKey("SpineResetData"), 1000);
}

TEST_F(StartUp, TheLanguageTableIsLoadedAndKeptAndAMissingOneIsEmpty) {
    launch();
    // This test writes no table. Start-up must carry on with an empty map and name the file in the
    // log.
    EXPECT_TRUE(towerPositions.empty());
    EXPECT_TRUE(logs.contains("MultiLanguage.plist")) << logs.dump();
}

TEST_F(StartUp, TheLanguageTableFromTheAssetsIsKept) {
    // Written before launch(), which loads the table. Each key of the outer dict becomes one entry
    // of the map, so this file gives exactly one.
    assetsDir->write("MultiLanguage.plist",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>Play</key><array><string>Play</string></array></dict></plist>\n");
    launch();
    EXPECT_EQ(towerPositions.size(), 1u);
    EXPECT_EQ(towerPositions.count("Play"), 1u);
}

TEST_F(StartUp, TheWindowSizeIsReadBeforeTheDesignResolutionIsSet) {
    // The device frame decides the flag; afterwards scenes see only the design size.
    useDeviceFrame(750, 1334);
    launch();
    EXPECT_TRUE(isIphone6);
    EXPECT_EQ(director()->getOpenGLView()->getFrameSize(), engine::Size(750, 1334));
    EXPECT_EQ(director()->getWinSize(), engine::Size(768, 1024));
    EXPECT_FLOAT_EQ(DesignScale::x(), 1.0f);
    EXPECT_FLOAT_EQ(DesignScale::y(), 1.0f);
}

TEST_F(StartUp, WithoutAViewStartUpMakesOneUnderTheGameTitle) {
    // Takes away the fixture's view, so that start-up has to call the view maker.
    director()->setOpenGLView(nullptr);
    std::string askedTitle;
    GameApplication::setViewMaker([&](const std::string& title) {
        askedTitle = title;
        // Another of the frames that set isIphone6, so the flag checked below shows that start-up
        // measured the view made here.
        return engine::GLView::createHeadless(engine::Size(640, 1136), title);
    });
    launch();
    EXPECT_EQ(askedTitle, "RuduvuzIdirivIzudiri");
    ASSERT_NE(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(director()->getOpenGLView()->getViewName(), "RuduvuzIdirivIzudiri");
    EXPECT_TRUE(isIphone6);
    EXPECT_NE(director()->getRunningScene(), nullptr);
}

TEST_F(StartUp, AHostWithoutAnalyticsDoesNotStopStartUp) {
    // The signature stands for a method that takes one Java string and returns nothing. With it
    // gone the lookup fails, and start-up must log that and still reach its first scene.
    host->removeMethod(HostRole::Analytics, "setTrackerWithTrackingId", "(Ljava/lang/String;)V");
    launch();
    EXPECT_TRUE(logs.hasLine("Failed to find static method of setTrackerWithTrackingId")) << logs.dump();
    EXPECT_EQ(host->count("setTrackerWithTrackingId"), 0u);
    EXPECT_NE(director()->getRunningScene(), nullptr);
}

TEST_F(StartUp, TheTrackingIdIsASettingOfTheDocumentedForm) {
    EXPECT_TRUE(AppSettings::isTrackingId(AppSettings::kDefaultTrackingId));
    // The accepted form is UA-, nine digits, a dash and one digit. The refused ids are near
    // misses: eight or ten digits, another prefix, two digits at the end, a letter among the
    // digits.
    struct Case {
        const char* id;
        bool taken;
    } cases[] = {
        {"UA-123456789-2", true},  {"UA-12345678-2", false},  {"UA-1234567890-2", false}, {"GA-123456789-2", false},
        {"UA-123456789-22", false}, {"UA-12345678a-2", false}, {"", false},
    };
    for (const Case& c : cases) {
        // Back to the default before each id, so that a refused one is seen to leave the default
        // in place and not an id taken earlier in the loop.
        AppSettings::reset();
        EXPECT_EQ(AppSettings::setTrackingId(c.id), c.taken) << c.id;
        EXPECT_EQ(AppSettings::trackingId(), c.taken ? std::string(c.id) : std::string("UA-000000000-0")) << c.id;
    }

    // Has to come before launch(), which passes the id to the host.
    AppSettings::setTrackingId("UA-987654321-5");
    launch();
    ASSERT_EQ(host->count("setTrackerWithTrackingId"), 1u);
    EXPECT_EQ(host->calls().front().arg.getText(), "UA-987654321-5");
}

TEST(DesignScaleRule, FactorsFollowTheWindowsOrientation) {
    // In portrait the width is divided by 768 and the height by 1024, in landscape the other way
    // round: 1024 / 1024 and 768 / 768. A square is neither, and both its sides go over 1024, so
    // 768 / 1024 = 0.75. An empty window gives 1, not 0.
    struct Case {
        float w, h, x, y;
    } cases[] = {
        {768, 1024, 1, 1},      // the design resolution: always this in the game
        {1024, 768, 1, 1},      // landscape: both sides over the other design side
        {1536, 2048, 2, 2},     //
        {768, 768, 0.75f, 0.75f},  // square: neither narrower nor wider
        {0, 0, 1, 1},           // no window yet
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DesignScale::xFor(c.w, c.h), c.x) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(DesignScale::yFor(c.w, c.h), c.y) << c.w << " x " << c.h;
    }
}

// --- the frame sizes that set isIphone6, in both orientations --------------------------------

struct FrameCase {
    // Given in portrait; the test swaps the two for its landscape round.
    float width, height;
    bool iphone6;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FrameCase. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << (c.iphone6 ? " sets isIphone6" : " does not set isIphone6");
}

class StartUpFrame : public GameFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(StartUpFrame, SetsIsIphone6OnlyForTheFourFrames) {
    const FrameCase& c = GetParam();
    for (bool landscape : {false, true}) {
        // Two launches share one test body, so the second needs fresh globals and a fresh
        // director. Otherwise a flag set in the portrait round could still be true in the
        // landscape one. The scale rule and the fixed step are put back after the director's reset
        // and before launch().
        resetGameGlobals();
        engine::Director::reset();
        SceneScaleRule::install();
        director()->setFixedStep(true);
        if (landscape)
            useDeviceFrame(c.height, c.width);
        else
            useDeviceFrame(c.width, c.height);
        launch();
        EXPECT_EQ(isIphone6, c.iphone6) << c.width << " x " << c.height << (landscape ? " landscape" : " portrait");
        // These three hold for every frame in the list, whatever isIphone6 turns out to be.
        EXPECT_TRUE(isIphone5);
        EXPECT_EQ(I5_Width, 132);
        EXPECT_FALSE(isIphone);
    }
}

// The match is on exact sizes, not on shape: 320 x 568 is half of 640 x 1136 and is refused, and
// so is 750 x 1333, one pixel short of an accepted frame.
INSTANTIATE_TEST_SUITE_P(Frames, StartUpFrame,
                         ::testing::Values(FrameCase{1242, 2208, true}, FrameCase{750, 1334, true},
                                           FrameCase{960, 1704, true}, FrameCase{640, 1136, true},
                                           FrameCase{1080, 1920, false}, FrameCase{320, 568, false},
                                           FrameCase{768, 1024, false}, FrameCase{750, 1333, false}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. The casts drop the decimals that std::to_string writes
                             // for a float, giving names such as 750x1334.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// --- life cycle -----------------------------------------------------------------------------------

class LifeCycle : public GameFixture {};

TEST_F(LifeCycle, BackgroundMutesEffectsThenMusicAndForegroundFollowsTheSwitches) {
    GameApplication* app = launch();
    struct Case {
        int music, effects;
    } cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    // All four settings of the two switches run on one application. Each round ends in the
    // foreground, so the next one starts with the director running.
    for (const Case& c : cases) {
        ::music = c.music;
        ::effects = c.effects;
        // Emptied here so that the count of two below covers enterBackground() alone.
        audio->clearCalls();

        app->enterBackground();
        EXPECT_TRUE(director()->isPaused());
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
        ASSERT_EQ(audio->calls().size(), 2u);
        // The order matters as well as the values: effects are silenced before the music.
        EXPECT_EQ(audio->calls()[0].kind, engine::AudioCall::Kind::SetEffectsVolume);
        EXPECT_EQ(audio->calls()[1].kind, engine::AudioCall::Kind::SetMusicVolume);

        app->enterForeground();
        EXPECT_FALSE(director()->isPaused());
        // Coming back must not simply restore full volume: a switch that is off keeps its channel
        // at 0.
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.music ? 1.0f : 0.0f) << c.music << c.effects;
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.effects ? 1.0f : 0.0f) << c.music << c.effects;
    }
}

TEST_F(LifeCycle, TheContextAsksForRgba8Depth24Stencil8WithoutMultisampling) {
    nativeEntryPoint();
    // The application is asked directly for its attributes; the test itself launches nothing.
    engine::GLContextAttrs a = keptGameApplication()->prepareGLContext();
    EXPECT_EQ(a.redBits, 8);
    EXPECT_EQ(a.greenBits, 8);
    EXPECT_EQ(a.blueBits, 8);
    EXPECT_EQ(a.alphaBits, 8);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
    EXPECT_EQ(a.multisamplingCount, 0);
}

TEST_F(LifeCycle, TheEntryPointLogsItsNameAndASecondCallReplacesTheApplication) {
    nativeEntryPoint();
    GameApplication* first = keptGameApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), first);

    size_t mainLines = 0;
    for (const engine::LogLine& l : logs.lines()) {
        // Only platform lines tagged main count, so other log output cannot disturb the result.
        if (l.platform && l.tag == "main") {
            ++mainLines;
            EXPECT_EQ(l.priority, engine::LogPriority::Debug);
            EXPECT_EQ(l.text, "nativeEntryPoint");
        }
    }
    EXPECT_EQ(mainLines, 1u);

    // From here on the first pointer is not used again, because this call replaces the application
    // it points to.
    nativeEntryPoint();
    GameApplication* second = keptGameApplication();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), second);
    // Releasing the kept application must also clear the engine's instance pointer, or it would be
    // left dangling.
    releaseGameApplication();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}
