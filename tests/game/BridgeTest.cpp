// The host bridge: calls into the host, the native callbacks and their hand-over to the main
// thread, the banner squeeze and analytics.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Globals.h"
#include "bridge/GoogleAnalytics.h"
#include "bridge/NativeCallbacks.h"
#include "bridge/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine_additions/SceneAnchor.h"
#include "tests/support/GameFixture.h"

using engine::HostRole;
using testsupport::GameFixture;

namespace {

// Forty digits exceed the range of every standard integer type, so with either sign the reader has
// to clamp to INT_MAX or INT_MIN instead of wrapping.
const std::string kFortyDigits = "1234567890123456789012345678901234567890";

}  // namespace

// The log is read in two halves: engine lines as bare texts in order, and platform lines picked by
// tag. A test can then compare the engine's output exactly without the host layer's or analytics'
// lines getting in between.
class Bridge : public GameFixture {
protected:
    // The engine-log lines since the last clear, in order.
    std::vector<std::string> engineLines() const {
        std::vector<std::string> v;
        for (const engine::LogLine& l : logs.lines())
            if (!l.platform) v.push_back(l.text);
        return v;
    }
    // Whole lines are returned, not just texts, so that a test can also check the priority.
    std::vector<engine::LogLine> linesTagged(const std::string& tag) const {
        std::vector<engine::LogLine> v;
        for (const engine::LogLine& l : logs.lines())
            if (l.platform && l.tag == tag) v.push_back(l);
        return v;
    }
    // Not part of set-up on purpose: whether a scene is running decides what ScaleMyView does, so
    // each test that needs one calls this itself.
    engine::Scene* runGameScene() { return runScene(SceneAnchor::createScene()); }
};

// --- calls into the host -----------------------------------------------------------------------

TEST_F(Bridge, EachOperationCallsItsHostMethod) {
    // An expected call is written as class, method and JNI signature; "()V" means no arguments and
    // no result. MultiTouch(true) must therefore be recorded as "GLView.multitouchon()V", with the
    // flag carried by the choice of method and not by an argument.
    struct Case {
        const char* name;
        std::function<void()> op;
        const char* call;  // nullptr: the operation does nothing here
    } cases[] = {
        {"ShowMoreButton", [] { demoClass::ORUPromotion_ShowMoreButton(); }, "MainActivity.showMore()V"},
        {"HideMoreButton", [] { demoClass::ORUPromotion_HideMoreButton(); }, "MainActivity.hideMore()V"},
        {"HomeScreen(true)", [] { demoClass::ORUPromotion_ShowHomeScreenPopup(true); }, "MainActivity.mainScreenTrue()V"},
        {"HomeScreen(false)", [] { demoClass::ORUPromotion_ShowHomeScreenPopup(false); },
         "MainActivity.mainScreenFalse()V"},
        {"ShowFullScreenAd", [] { demoClass::ShowFullScreenAd(); }, "PromotionActivity.showInterstitialAd()V"},
        {"Show_Banner", [] { demoClass::Show_Banner(); }, "MainActivity.adshow()V"},
        {"MultiTouch(true)", [] { demoClass::setMultiTouchOn(true); }, "GLView.multitouchon()V"},
        {"MultiTouch(false)", [] { demoClass::setMultiTouchOn(false); }, "GLView.multitouchoff()V"},
        {"MoreAppClick", [] { demoClass::MoreAppBTNOnClickListener(false); },
         "MainActivity.MoreAppBTNOnClickListenerF()V"},
        {"getInstance", [] { demoClass::getInstance(); }, "MainActivity.getInstance()V"},
        {"LoadORUPromotion", [] { demoClass::LoadORUPromotion(); }, nullptr},
        {"Initialize_AdmobBanner", [] { demoClass::Initialize_AdmobBanner(); }, nullptr},
        {"Show_Small_Ad", [] { demoClass::Show_Small_Ad(); }, nullptr},
        {"Hide_Small_Ad", [] { demoClass::Hide_Small_Ad(); }, nullptr},
        {"Open_Share_Sheet", [] { demoClass::Open_Share_Sheet(); }, nullptr},
        {"saveToGallry", [] { demoClass::saveToGallry("/tmp/Image_Save.png"); }, nullptr},
    };
    for (const Case& c : cases) {
        // Both records are emptied for each case because the checks below compare everything
        // recorded, not just the latest entry.
        host->clear();
        logs.clear();
        c.op();
        if (c.call) {
            // Comparing the whole list catches a second, unwanted call as well as a wrong one.
            EXPECT_EQ(host->descriptions(), std::vector<std::string>{c.call}) << c.name;
        } else {
            // An operation with no host call must also be silent: a line about a method not found
            // would show that it had tried one.
            EXPECT_TRUE(host->calls().empty()) << c.name;
            EXPECT_TRUE(logs.lines().empty()) << c.name;
        }
    }
}

TEST_F(Bridge, AMissingHostMethodIsSkipped) {
    // From here every method lookup fails, so the three operations below must return normally and
    // leave three "Host" lines, one for each.
    host->setAllMethodsExist(false);
    demoClass::ORUPromotion_ShowMoreButton();
    demoClass::ShowFullScreenAd();
    demoClass::MoreAppBTNOnClickListener(true);
    EXPECT_TRUE(host->calls().empty());
    // The host layer names what it did not find.
    EXPECT_EQ(linesTagged("Host").size(), 3u) << logs.dump();
}

// The dispatcher's flag changes only after the host has accepted the matching call, so the two
// sides stay in agreement. The same request to switch off is made twice, first refused and then
// accepted.
TEST_F(Bridge, MultiTouchFollowsTheHostOnlyWhenItTakesTheCall) {
    demoClass::setMultiTouchOn(true);
    EXPECT_TRUE(dispatcher()->isMultiTouchEnabled());
    // Only the "off" method is taken away, so the dispatcher must keep the value true that the
    // earlier, accepted call gave it.
    host->removeMethod(HostRole::GLView, "multitouchoff", "()V");
    demoClass::setMultiTouchOn(false);
    EXPECT_TRUE(dispatcher()->isMultiTouchEnabled());
    host->setAllMethodsExist(true);
    host->addMethod(HostRole::GLView, "multitouchoff", "()V");
    demoClass::setMultiTouchOn(false);
    EXPECT_FALSE(dispatcher()->isMultiTouchEnabled());
}

// --- analytics -----------------------------------------------------------------------------------

TEST_F(Bridge, SendScreenLogsCalledAndReportsTheName) {
    // A screen name with printf directives is passed and logged as plain text.
    for (const std::string name : {"darnevoy: MainScreen", "quorvelline : PedicureView", "odd %s%n%d"}) {
        host->clear();
        logs.clear();
        GoogleAnalytics::sendScreen(name);
        auto lines = linesTagged("GoogleAnalyticsJni");
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_EQ(lines[0].text, "called");
        EXPECT_EQ(lines[0].priority, engine::LogPriority::Debug);
        // The recorded description ends with the argument in quotes, so the third name must come
        // out as "odd %s%n%d" with its directives unexpanded.
        EXPECT_EQ(host->descriptions(),
                  std::vector<std::string>{"Analytics.sendScreen(Ljava/lang/String;)V \"" + name + "\""});
    }
}

// The two operations differ in what they log: sendScreen writes "called" before it looks for the
// method, so its failure gives two lines, while setTrackerWithTrackingId gives only the failure
// line.
TEST_F(Bridge, AnalyticsWithoutTheHostMethodLogsTheFailureLineAndGoesOn) {
    struct Case {
        std::function<void()> op;
        std::vector<std::string> lines;
    } cases[] = {
        {[] { GoogleAnalytics::sendScreen("darnevoy: LevelScreen"); },
         {"called", "Failed to find static method of sendScreen"}},
        {[] { GoogleAnalytics::setTrackerWithTrackingId("UA-000000000-0"); },
         {"Failed to find static method of setTrackerWithTrackingId"}},
    };
    host->setAllMethodsExist(false);
    for (const Case& c : cases) {
        logs.clear();
        c.op();
        std::vector<std::string> texts;
        // Every line is inspected, not just those with the analytics tag, so an extra line from
        // the engine or the host layer fails the test too.
        for (const engine::LogLine& l : logs.lines()) {
            EXPECT_TRUE(l.platform);
            EXPECT_EQ(l.tag, "GoogleAnalyticsJni");
            EXPECT_EQ(l.priority, engine::LogPriority::Debug);
            texts.push_back(l.text);
        }
        EXPECT_EQ(texts, c.lines);
    }
    EXPECT_TRUE(host->calls().empty());

    // No host at all behaves the same.
    engine::setHost(nullptr);
    // The loop above has already logged this same failure text; without clearing, the check below
    // would pass on the old line.
    logs.clear();
    GoogleAnalytics::sendScreen("darnevoy: MainScreen");
    EXPECT_TRUE(logs.hasLine("Failed to find static method of sendScreen"));
}

// --- callbacks: hand-over to the main thread ----------------------------------------------------

TEST_F(Bridge, CallbacksFromHostThreadsApplyOnTheNextFrameInArrivalOrder) {
    // The scene is started first and its log lines dropped, so that the exact list below holds
    // only what the callbacks write.
    runGameScene();
    logs.clear();
    std::thread first([] {
        std::string buffer = "/data/more/first.png";
        NativeCallbacks::getMorePath(buffer.c_str());
        buffer.assign(buffer.size(), 'X');  // the host reuses its buffer at once
        NativeCallbacks::isMoreAppShowFromService(true);
        NativeCallbacks::isshowFullAdAtLevelScreenFromService(true);
        // A list whose texts the host frees as soon as the call returns.
        auto* texts = new std::string[2]{"promo_1.png", "promo_2.png"};
        const char* items[] = {texts[0].c_str(), texts[1].c_str()};
        NativeCallbacks::getMoreAppImgPath(items, 2, nullptr, 0);
        delete[] texts;
    });
    // The first thread is joined before the second starts, which makes the arrival order certain
    // and the expected order of lines repeatable.
    first.join();
    std::thread second([] {
        NativeCallbacks::getMorePath("/data/more/second.png");
        NativeCallbacks::isMoreAppShowFromService(false);
        NativeCallbacks::InternetTrueCallback();
    });
    // With both threads finished, the globals can be read here without a data race, and any change
    // seen would have been made on a host thread.
    second.join();

    // Nothing has happened on the host threads.
    EXPECT_TRUE(MoreAppPath.empty());
    EXPECT_FALSE(isMoreAppShowFromService);
    EXPECT_TRUE(engineLines().empty());

    // One frame runs everything queued, from both threads, not one callback a frame.
    step(1);
    // Both paths were applied in turn and the later one stands; the log below still shows the
    // first.
    EXPECT_EQ(MoreAppPath, "/data/more/second.png");
    EXPECT_FALSE(isMoreAppShowFromService);
    // Only the first thread set this flag, so it keeps true, while the other flag went to true and
    // back to false within the same frame.
    EXPECT_TRUE(isshowFullAdAtLevelScreenFromService);
    // Ten lines: two for the first path, five for the list of two pictures, two for the second
    // path and one for the internet callback. The flag callbacks add none.
    EXPECT_EQ(engineLines(), (std::vector<std::string>{"MoreAppBTNImgPath : /data/more/first.png", "img Path 1",
                                                        "img Path", "MoreAppImgPath : promo_1.png",
                                                        "MoreAppImgPath : promo_2.png", "img Path 1", "img Path over",
                                                        "MoreAppBTNImgPath : /data/more/second.png", "img Path 1",
                                                        "Internet True Callback"}));
}

TEST_F(Bridge, PauseViewAndResumeViewTakeEffectOnTheFollowingFrames) {
    engine::Scene* scene = runGameScene();
    // Ten seconds of movement outlast all the frames stepped here, so a scene that stands still
    // can only be paused, not finished.
    scene->runAction(engine::MoveBy::create(10, engine::Vec2(600, 0)));

    NativeCallbacks::PauseView();
    // The call only queues the request; the director changes when the next frame runs the queue.
    EXPECT_FALSE(director()->isPaused());
    step(1);
    EXPECT_TRUE(director()->isPaused());
    // The position is taken after the frame that applied the pause, since that frame may still
    // have moved the scene.
    float x = scene->getPositionX();
    step(10);
    EXPECT_EQ(scene->getPositionX(), x);

    // The queue runs while paused, so resuming works.
    NativeCallbacks::ResumeView();
    step(1);
    EXPECT_FALSE(director()->isPaused());
    // The previous frame was spent on taking up the resume; this one gives the action time to move
    // the scene.
    step(1);
    EXPECT_GT(scene->getPositionX(), x);
}

// Each callback is run alone and given one frame, and its complete engine output is compared. An
// empty list means that the callback must log nothing at all.
TEST_F(Bridge, EveryCallbackLogsItsOwnLines) {
    // Two files against one address show that each list is walked by its own count.
    // getMoreAppImgPath is given the address too but logs only the files, whereas
    // getMoreAppBtnImgPath logs both.
    const char* files[] = {"a.png", "b.png"};
    const char* urls[] = {"https://example.org/a"};
    const int extras[] = {3, -7};
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> lines;
    } cases[] = {
        {"getMoreAppImgPath", [&] { NativeCallbacks::getMoreAppImgPath(files, 2, urls, 1); },
         {"img Path", "MoreAppImgPath : a.png", "MoreAppImgPath : b.png", "img Path 1", "img Path over"}},
        {"getMoreAppBtnImgPath", [&] { NativeCallbacks::getMoreAppBtnImgPath(files, 2, urls, 1); },
         {"img Path", "MoreAppBTNImgPath : a.png", "MoreAppBTNImgPath : b.png", "img Path 1",
          "MoreAppBTNImgUrl : https://example.org/a", "img Path 2", "img Path over"}},
        {"getMoreAppExtras", [&] { NativeCallbacks::getMoreAppExtras(extras, 2); },
         {"img Path", "MoreAppExtras : 3", "MoreAppExtras : -7", "img Path 2", "img Path over"}},
        {"InternetFalseCallback", [] { NativeCallbacks::InternetFalseCallback(); }, {"Internet False Callback"}},
        {"InternetTrueCallback", [] { NativeCallbacks::InternetTrueCallback(); }, {"Internet True Callback"}},
        {"SignInSuccessfully", [] { NativeCallbacks::SignInSuccessfully(); }, {}},
        {"SignOutSuccessfully", [] { NativeCallbacks::SignOutSuccessfully(); }, {}},
        {"FullAdClosedCallback", [] { NativeCallbacks::FullAdClosedCallback(true); }, {}},
        {"isMoreAppShowFromService", [] { NativeCallbacks::isMoreAppShowFromService(true); }, {}},
        {"isshowFullAd...", [] { NativeCallbacks::isshowFullAdAtLevelScreenFromService(true); }, {}},
        // Host texts are logged as they are, never read as a format.
        {"getMorePath", [] { NativeCallbacks::getMorePath("%s%n%d %%"); },
         {"MoreAppBTNImgPath : %s%n%d %%", "img Path 1"}},
    };
    runGameScene();
    for (const Case& c : cases) {
        logs.clear();
        c.call();
        // The lines are written when the queue runs, so the comparison must come after this step
        // and the clearing before it.
        step(1);
        EXPECT_EQ(engineLines(), c.lines) << c.name;
        EXPECT_TRUE(host->calls().empty()) << c.name;
    }
}

// A null list counts as having no items whatever count comes with it, and a null item inside a
// list counts as an empty text that still gets its line.
TEST_F(Bridge, ANullTextOrListFromTheHostCountsAsEmpty) {
    const char* withNull[] = {"a.png", nullptr};
    // Starts with a non-empty path, so that the null text can be seen to replace it and not merely
    // be skipped.
    MoreAppPath = "old.png";
    NativeCallbacks::getMorePath(nullptr);
    NativeCallbacks::getMoreAppImgPath(nullptr, 3, nullptr, 2);
    NativeCallbacks::getMoreAppBtnImgPath(withNull, 2, nullptr, 5);
    NativeCallbacks::getMoreAppExtras(nullptr, 4);
    NativeCallbacks::ScaleMyView(nullptr);
    // Clearing after the five calls loses nothing, because they have only been queued so far.
    logs.clear();
    step(1);
    EXPECT_EQ(MoreAppPath, "");
    EXPECT_EQ(engineLines(),
              (std::vector<std::string>{"MoreAppBTNImgPath : ", "img Path 1",                             //
                                        "img Path", "img Path 1", "img Path over",                        //
                                        "img Path", "MoreAppBTNImgPath : a.png", "MoreAppBTNImgPath : ",  //
                                        "img Path 1", "img Path 2", "img Path over",                      //
                                        "img Path", "img Path 2", "img Path over",                        //
                                        "0 View Scale"}));
    // The null text reads as 0, and ScalePixels is one more than the number read.
    EXPECT_FLOAT_EQ(ScalePixels, 1.0f);
}

// --- ScaleMyView and the banner squeeze -----------------------------------------------------------

TEST_F(Bridge, TheBannerHeightIsReadWithBounds) {
    // The rule behind the rows: leading white space is skipped, one sign may follow, then decimal
    // digits are taken up to the first other character. So "\t\n 12px" gives 12, while "- 3" and
    // "--3" give 0 because no digit follows the first sign. Leading zeros do not mean octal, and
    // values beyond int stop at its limits.
    struct Case {
        std::string text;
        int n;
    } cases[] = {
        {"91", 91},          {"90", 90},          {"  -3", -3},        {"abc", 0},
        {"", 0},             {kFortyDigits, INT_MAX}, {"-" + kFortyDigits, INT_MIN}, {"+7", 7},
        {"\t\n 12px", 12},   {"2147483647", INT_MAX}, {"2147483648", INT_MAX},        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN}, {"- 3", 0},     {"--3", 0},          {"0091", 91},
    };
    for (const Case& c : cases) EXPECT_EQ(NativeCallbacks::leadingInteger(c.text), c.n) << '"' << c.text << '"';
}

// In these rows ScalePixels is the number read plus one, and the scene is squeezed when that
// differs from its vertical scale in percent: "91" gives 92 against 100 and squeezes, while "90"
// gives 91 against 0.91 and "99" gives 100 against 1.0, which leave it alone. The squeeze goes to
// 0.91 whatever the number was.
TEST_F(Bridge, ScaleMyViewSqueezesTheRunningSceneWhenTheBannerDoesNotFit) {
    struct Case {
        std::string text;
        float sceneScale;  // of the running scene before
        // For the forty digits the log shows the clamped 2147483647, and ScalePixels is one more
        // as a float; adding in int would overflow.
        float scalePixels;
        bool squeezed;
        std::string line;
    } cases[] = {
        {"91", 1.0f, 92, true, "91 View Scale"},
        {"90", 0.91f, 91, false, "90 View Scale"},
        {"99", 1.0f, 100, false, "99 View Scale"},
        {"  -3", 1.0f, -2, true, "-3 View Scale"},
        {"abc", 1.0f, 1, true, "0 View Scale"},
        {"", 1.0f, 1, true, "0 View Scale"},
        {kFortyDigits, 1.0f, 2147483648.0f, true, "2147483647 View Scale"},
    };
    engine::Scene* scene = runGameScene();
    for (const Case& c : cases) {
        // Setting and scale are put back for each row, since a squeeze leaves 0.91 in both and the
        // next row would otherwise start from that.
        settings()->setFloatForKey("Scale_Ratio", 1.0f);
        scene->setScaleY(c.sceneScale);
        scene->setScaleX(1.0f);
        logs.clear();
        NativeCallbacks::ScaleMyView(c.text.c_str());
        step(1);
        EXPECT_FLOAT_EQ(ScalePixels, c.scalePixels) << c.text;
        // A row without a squeeze must keep the scale it started with, which is 0.91 in the "90"
        // row and not 1.0.
        EXPECT_FLOAT_EQ(scene->getScaleY(), c.squeezed ? 0.91f : c.sceneScale) << c.text;
        EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f) << c.text;
        EXPECT_FLOAT_EQ(settings()->getFloatForKey("Scale_Ratio"), c.squeezed ? 0.91f : 1.0f) << c.text;
        std::vector<std::string> lines = engineLines();
        ASSERT_FALSE(lines.empty()) << c.text;
        // Only the last line is compared because a squeeze logs a "Scale" line of its own as well.
        EXPECT_EQ(lines.back(), c.line);
    }
    EXPECT_TRUE(host->calls().empty());
}

// The anchor is the point that scaling leaves in place, so it is set on the edge opposite the
// banner. With the banner at the top, the bottom stays at 0 and the top comes down to 931.84; with
// it at the bottom, the top stays at 1024 and the bottom rises to 92.16.
TEST_F(Bridge, TheSqueezeKeepsTheEdgeAwayFromTheBannerInPlace) {
    struct Case {
        bool bannerAtBottom;
        engine::Vec2 anchor;
        float top, bottom;  // the scene's top and bottom edge on the screen afterwards
    } cases[] = {
        {false, {0.5f, 0.0f}, 1024 * 0.91f, 0},
        {true, {0.5f, 1.0f}, 1024, 1024 * (1 - 0.91f)},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh director, then the scale rule and a view of the design size, all
        // before a scene runs, so that the first case's squeezed scene cannot affect the second.
        engine::Director::reset();
        SceneScaleRule::install();
        director()->setOpenGLView(engine::GLView::createHeadless(engine::Size(768, 1024)));
        settings()->setBoolForKey("Ad_Gravity_Bottom", c.bannerAtBottom);
        settings()->setFloatForKey("Scale_Ratio", 1.0f);
        engine::Scene* scene = runGameScene();
        // Set directly to bypass the callback and its plus one; divided by 100 it is the 0.920000
        // in the log line.
        ScalePixels = 92;
        logs.clear();
        demoClass::ScaleMyView_Global();
        EXPECT_EQ(scene->getAnchorPoint(), c.anchor);
        EXPECT_FLOAT_EQ(scene->getScaleY(), 0.91f);
        // The scene's own corner heights, 1024 and 0, are turned into screen positions, which
        // tests scale, anchor and position together.
        EXPECT_NEAR(scene->convertToWorldSpace(engine::Vec2(384, 1024)).y, c.top, 1e-3);
        EXPECT_NEAR(scene->convertToWorldSpace(engine::Vec2(384, 0)).y, c.bottom, 1e-3);
        EXPECT_TRUE(logs.hasLine("Scale : 0.920000")) << logs.dump();
        // Stored and flushed: the next scene takes it too.
        EXPECT_FLOAT_EQ(engine::UserDefault(settings()->getFilePath()).getFloatForKey("Scale_Ratio"), 0.91f);
    }
}

// 100 matches a scene at full scale, so nothing is stored either: the key must stay absent, not be
// written as 1.0.
TEST_F(Bridge, AFullHeightBannerChangesNothing) {
    engine::Scene* scene = runGameScene();
    ScalePixels = 100;
    demoClass::ScaleMyView_Global();
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_FALSE(settings()->hasKey("Scale_Ratio"));
}

// With no scene to squeeze, the number is still taken into ScalePixels and logged, but the host
// gets one call instead and no ratio is stored for later scenes.
TEST_F(Bridge, ScaleMyViewBeforeTheFirstSceneCallsTheHostInstead) {
    NativeCallbacks::ScaleMyView("91");
    step(1);
    EXPECT_FLOAT_EQ(ScalePixels, 92.0f);
    EXPECT_EQ(host->descriptions(), std::vector<std::string>{"HostBridge.taskbarRemoveCallback()V"});
    EXPECT_FALSE(settings()->hasKey("Scale_Ratio"));
    EXPECT_TRUE(logs.hasLine("91 View Scale"));

    // A host without that method: still nothing but the log line.
    host->clear();
    host->setAllMethodsExist(false);
    // A different number from the first call, because the log is not cleared in between: "50 View
    // Scale" can only come from this one.
    NativeCallbacks::ScaleMyView("50");
    step(1);
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(logs.hasLine("50 View Scale"));
}
