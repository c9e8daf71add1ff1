// The cross-promotion button.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "bridge/MoreAppBTNCommon.h"
#include "bridge/NativeCallbacks.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SceneAnchor.h"
#include "tests/support/GameFixture.h"

using engine::Vec2;
using testsupport::GameFixture;

// Drives the button through the two globals it depends on, isMoreAppShowFromService and
// MoreAppPath, and checks the outcome on the picture node, the recorded host calls and the log.
// The tests set the globals or let the host callbacks fill them, then step frames, because the
// button reacts on a frame and not at the moment a value changes.
class PromotionButton : public GameFixture {
protected:
    // The promotion picture as the host downloads it: 120 x 80 pixels.
    std::string writePicture(const std::string& name = "more_app.png") {
        std::string path = dataDir->file(name);
        engine::RefPtr<engine::Image> img = engine::Image::createWithSize(120, 80, engine::Color4B(200, 40, 40, 255));
        // EXPECT and not ASSERT, since a fatal gtest assertion can't be used in a function that
        // returns a value. A failed save marks the test as failed but the path is still returned.
        EXPECT_TRUE(img->saveToFile(path, false));
        return path;
    }

    // A scene with the creator's own layer and listener (counting the touches it sees) and
    // the button above it, as the main menu makes it.
    MoreAppBTNCommon* buildMenu(const Vec2& picturePos = Vec2(100, 50)) {
        engine::Scene* scene = SceneAnchor::createScene();
        engine::Layer* creator = engine::Layer::create();
        scene->addChild(creator);
        auto* l = engine::EventListenerTouchOneByOne::create();
        // The creator's listener swallows and the button sits above it at order 100, so the button
        // is offered a touch first. A touch reaches this counter only if the button's listener
        // lets it through.
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++creatorTouches;
            return true;
        };
        creator->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, creator);
        MoreAppBTNCommon* button = MoreAppBTNCommon::create();
        creator->addChild(button, 100);
        // Set-up parks the picture far off screen, so the creator has to place it before a tap can
        // hit it. The default (100, 50) keeps the whole 120 x 80 picture on screen.
        button->imgMoreAppBTN->setPosition(picturePos);
        runScene(scene);
        return button;
    }

    int creatorTouches = 0;
};

TEST_F(PromotionButton, SetUpHidesTheHostsOwnButtonAndParksThePicture) {
    MoreAppBTNCommon* button = MoreAppBTNCommon::create();
    // The whole list is compared, so an extra host call during create() or a swapped order fails
    // too.
    EXPECT_EQ(host->descriptions(),
              (std::vector<std::string>{"MainActivity.mainScreenFalse()V", "MainActivity.hideMore()V"}));
    EXPECT_EQ(button->imgMoreAppBTN->getPosition(), Vec2(100000, 100000));
    EXPECT_EQ(button->imgMoreAppBTN->getLocalZOrder(), 20);
    EXPECT_FALSE(button->imgMoreAppBTN->isVisible());
    EXPECT_FALSE(button->listener->isSwallowTouches());
}

TEST_F(PromotionButton, ShowsOnlyWhenTheHostAllowsItAndTheFileIsThere) {
    // All four combinations of the two conditions; only both together show the picture.
    struct Case {
        bool allowed, fileThere, shown;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    std::string picture = writePicture();
    for (const Case& c : cases) {
        // Each case starts on a fresh director, so the scale rule, the fixed step and the 768 x
        // 1024 view have to be set up again before a scene is built.
        engine::Director::reset();
        SceneScaleRule::install();
        director()->setFixedStep(true);
        director()->setOpenGLView(engine::GLView::createHeadless(engine::Size(768, 1024)));
        isMoreAppShowFromService = c.allowed;
        MoreAppPath = c.fileThere ? picture : dataDir->file("not_downloaded.png");
        MoreAppBTNCommon* button = buildMenu();
        step(3);
        EXPECT_EQ(button->imgMoreAppBTN->isVisible(), c.shown) << c.allowed << c.fileThere;
        // The size stays zero while hidden, which shows that the picture is not loaded before both
        // conditions hold.
        EXPECT_EQ(button->imgMoreAppBTN->getContentSize(), c.shown ? engine::Size(120, 80) : engine::Size())
            << c.allowed << c.fileThere;
    }
}

TEST_F(PromotionButton, AFileThatArrivesLaterIsPickedUpOnTheNextFrame) {
    isMoreAppShowFromService = true;
    MoreAppPath = dataDir->file("more_app.png");
    MoreAppBTNCommon* button = buildMenu();
    // Thirty frames without the file must not make the button give up looking for it.
    step(30);
    EXPECT_FALSE(button->imgMoreAppBTN->isVisible());

    writePicture();
    step(1);
    EXPECT_TRUE(button->imgMoreAppBTN->isVisible());

    // Once shown it stays, whatever the host says later.
    isMoreAppShowFromService = false;
    step(5);
    EXPECT_TRUE(button->imgMoreAppBTN->isVisible());
}

TEST_F(PromotionButton, TheHostsCallbacksShowTheButtonRightAfterTheyArrive) {
    std::string picture = writePicture();
    MoreAppBTNCommon* button = buildMenu();
    step(2);
    NativeCallbacks::getMorePath(picture.c_str());
    NativeCallbacks::isMoreAppShowFromService(true);
    // The callbacks only take effect with the next frame. The step after this delivers both values
    // to the globals; visibility is checked one frame later, so the test leaves open whether the
    // picture already shows in the delivering frame.
    EXPECT_FALSE(button->imgMoreAppBTN->isVisible());
    step(1);
    EXPECT_EQ(MoreAppPath, picture);
    EXPECT_TRUE(isMoreAppShowFromService);
    step(1);
    EXPECT_TRUE(button->imgMoreAppBTN->isVisible());
}

TEST_F(PromotionButton, ATapOnThePictureCallsTheHostOnceAndIsNotSwallowed) {
    isMoreAppShowFromService = true;
    MoreAppPath = writePicture();
    MoreAppBTNCommon* button = buildMenu();
    step(1);
    ASSERT_TRUE(button->imgMoreAppBTN->isVisible());
    host->clear();
    logs.clear();

    // The picture is centred on (100, 50): 40..160 x 10..90.
    struct Case {
        Vec2 at;
        // The hits at (41, 11) and (159, 89) lie one unit inside opposite corners; the misses at
        // (30, 50) and (100, 95) lie 10 left of and 5 above the box.
        bool onPicture;
    } cases[] = {{{100, 50}, true}, {{41, 11}, true}, {{159, 89}, true},
                 {{30, 50}, false}, {{100, 95}, false}, {{400, 500}, false}};
    for (const Case& c : cases) {
        host->clear();
        logs.clear();
        // The counter runs on through the cases, so each one compares with its value just before
        // the tap.
        int before = creatorTouches;
        tap(c.at);
        EXPECT_EQ(host->count("MoreAppBTNOnClickListenerF"), c.onPicture ? 1u : 0u) << c.at.x << "," << c.at.y;
        EXPECT_EQ(logs.count("imgMoreAppBTN Touch"), c.onPicture ? 1u : 0u);
        EXPECT_EQ(creatorTouches, before + 1) << "the creator sees every touch";
        // The release is logged in the layer's space.
        char line[64];
        // %f prints six decimals, so the first case expects "100.000000,50.000000". The layer is
        // neither moved nor scaled here, so its space equals the tap's. The line is expected for
        // taps beside the picture as well.
        std::snprintf(line, sizeof line, "%f,%f", static_cast<double>(c.at.x), static_cast<double>(c.at.y));
        EXPECT_TRUE(logs.hasLine(line)) << logs.dump();
    }
}

TEST_F(PromotionButton, TheThreeCreatorsPlacementsAllReactToTapsOnThePicture) {
    struct Use {
        const char* creator;
        Vec2 picture;
        float layerScaleY;
        float globalZ;
        float lockedFor;  // seconds of Touch_Method
        Vec2 onScreen;    // where the picture's centre is on the screen
    } uses[] = {
        {"main menu", {100, 50}, 1.0f, 0, 0, {100, 50}},
        // squeezed to 0.8 about the layer's centre: 512 + 0.8 (20 - 512)
        {"level selection", {100, 20}, 0.8f, 0, 2.0f, {100, 118.4f}},
        {"exit popup", {1020, 520}, 1.0f, 500, 0, {1020, 520}},
    };
    MoreAppPath = writePicture();
    isMoreAppShowFromService = true;
    for (const Use& u : uses) {
        SCOPED_TRACE(u.creator);
        engine::Director::reset();
        SceneScaleRule::install();
        director()->setFixedStep(true);
        director()->setOpenGLView(engine::GLView::createHeadless(engine::Size(768, 1024)));
        engine::Scene* scene = SceneAnchor::createScene();
        MoreAppBTNCommon* button = MoreAppBTNCommon::create();
        scene->addChild(button, 100);
        button->imgMoreAppBTN->setPosition(u.picture);
        button->setScaleY(u.layerScaleY);
        if (u.globalZ != 0) button->imgMoreAppBTN->setGlobalZOrder(u.globalZ);
        // The lock is set before the scene runs, as a creator may do while building its screen.
        if (u.lockedFor > 0) button->Touch_Method(u.lockedFor);
        runScene(scene);
        step(1);  // the picture shows on the scene's first frame
        ASSERT_TRUE(button->imgMoreAppBTN->isVisible());
        host->clear();

        if (u.lockedFor > 0) {
            // For the 2 s lock this taps after about 1.9 s, and the further 0.2 s carries the
            // second tap past the end.
            advance(u.lockedFor - 0.1);
            tap(u.onScreen);
            EXPECT_EQ(host->count("MoreAppBTNOnClickListenerF"), 0u) << "taps are ignored at first";
            advance(0.2);
        }
        tap(u.onScreen);
        // Counted since the clear above, so exactly one call also proves that the tap during the
        // lock was dropped and not delivered late.
        EXPECT_EQ(host->count("MoreAppBTNOnClickListenerF"), 1u);
    }
}

TEST_F(PromotionButton, TouchMethodAgainRestartsTheLock) {
    isMoreAppShowFromService = true;
    MoreAppPath = writePicture();
    MoreAppBTNCommon* button = buildMenu();
    button->Touch_Method(2);
    advance(1);
    button->Touch_Method(2);
    advance(1.5);
    // 2.5 s after the first call but only 1.5 s into the second: a first timer left running would
    // have enabled the listener at 2 s. The next 0.6 s brings the second lock to 2.1 s, past its
    // end.
    EXPECT_FALSE(button->listener->isEnabled());
    advance(0.6);
    EXPECT_TRUE(button->listener->isEnabled());

    // Both switches act at once, with no frame stepped in between.
    button->DisableTouch();
    EXPECT_FALSE(button->listener->isEnabled());
    button->EnableTouch();
    EXPECT_TRUE(button->listener->isEnabled());
}
