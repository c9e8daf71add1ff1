// The splash, the first main menu's squeeze and the vertical scale of the scenes after it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/UserDefault.h"
#include "menus/SplashScreen.h"
#include "tests/game/MenuFixture.h"

using testsupport::findNode;
using testsupport::kStep;

class Splash : public testsupport::MenuFixture {};

TEST_F(Splash, GivesWayToTheMainMenuOnceAfterOneSecondWithoutATransition) {
    launch();
    engine::Scene* splashScene = director()->getRunningScene();
    ASSERT_NE(findNode<SplashScreen>(splashScene), nullptr);
    const double entered = now();

    // Watch every frame for three seconds: one change of scene, straight to the main menu.
    int changes = 0;
    double changedAt = -1;
    engine::Scene* current = splashScene;
    for (int i = 0; i < 180; ++i) {
        step();
        engine::Scene* s = director()->getRunningScene();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isTransition()) << "at " << now();
        if (s != current) {
            ++changes;
            changedAt = now();
            current = s;
        }
    }
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(changedAt - entered, SplashScreen::kShowSeconds, 2.5 * kStep);
    EXPECT_NE(findNode<MainScreen>(current), nullptr);
    EXPECT_EQ(findNode<SplashScreen>(current), nullptr);
}

TEST_F(Splash, TouchesAndTheBackKeyReachNothingWhileItShows) {
    launch();
    ASSERT_NE(running<SplashScreen>(), nullptr);
    host->clear();
    logs.clear();

    for (engine::Vec2 p : {engine::Vec2(384, 512), engine::Vec2(160, 300), engine::Vec2(700, 900)}) {
        tap(p);
        back();
        step(5);
    }
    drag({100, 100}, {600, 900}, 0.3);

    EXPECT_NE(running<SplashScreen>(), nullptr);
    EXPECT_TRUE(host->calls().empty());
    EXPECT_FALSE(logs.contains("Vec2("));
}

TEST_F(Splash, TheFirstMainMenuSqueezesToTheBannerScaleOnceAndLaterScenesStartThere) {
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    step(2);

    engine::Scene* first = director()->getRunningScene();
    EXPECT_TRUE(isFirstTimeScale);
    EXPECT_FLOAT_EQ(first->getScaleY(), 0.91f);
    EXPECT_FLOAT_EQ(first->getScaleX(), 1.0f);
    // Stored and flushed: the file holds it.
    engine::UserDefault onDisk(settings()->getFilePath());
    EXPECT_FLOAT_EQ(onDisk.getFloatForKey("Scale_Ratio"), 0.91f);

    // Level selection starts at the stored scale, during its transition and after it.
    tapNode(menu->playButton);
    step(20);
    ASSERT_TRUE(director()->getRunningScene()->isTransition());
    EXPECT_FLOAT_EQ(director()->getRunningScene()->getScaleY(), 0.91f);
    LevelScreen* selection = waitFor<LevelScreen>(2.0);
    ASSERT_NE(selection, nullptr);
    EXPECT_FLOAT_EQ(director()->getRunningScene()->getScaleY(), 0.91f);

    // Back at the main menu nothing is squeezed or stored again: with another stored scale the
    // new menu keeps the scale the switch gave it.
    settings()->setFloatForKey("Scale_Ratio", 0.95f);
    settings()->flush();
    advance(LevelScreen::kBlindSeconds);
    tapNode(selection->homeButton);
    MainScreen* again = waitFor<MainScreen>(2.5);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, menu);
    step(30);
    EXPECT_FLOAT_EQ(director()->getRunningScene()->getScaleY(), 0.95f);
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("Scale_Ratio"), 0.95f);
}
