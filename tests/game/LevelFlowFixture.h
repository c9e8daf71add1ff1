#pragma once
// Shared pieces of the level-flow tests: the game fixture with the tall-screen layout that
// start-up fixes, fixture assets, a probe level that counts what the template asks of it, and
// helpers to find nodes on screen and wait for conditions frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SkeletonDataCache.h"
#include "menus/ExitPopUp.h"
#include "menus/PhaseLayer.h"
#include "menus/SettingPanel.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ParticleFiles.h"

namespace levelflow {

/// A level that plays nothing of its own and counts what the template and the panel ask of it.
class ProbeLevel : public PhaseLayer {
public:
    static ProbeLevel* create(LevelSceneId id) {
        auto* p = new ProbeLevel(id);
        if (p->init()) {
            p->autorelease();
            return p;
        }
        delete p;
        return nullptr;
    }

    void hideOverlayControls() override { ++overlayHidden; }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touchesBegan;
        return true;
    }
    // Like most levels, the end of a touch brings the panel's buttons back (end of a drag).
    void onTouchEnded(engine::Touch*, engine::Event*) override {
        ++touchesEnded;
        if (getPanel()) getPanel()->showUI();
    }

    int afterStoryCount = 0;
    int overlayHidden = 0;
    int touchesBegan = 0;
    int touchesEnded = 0;
    int ticks = 0;                     ///< a schedule of the level, every 0.1 s
    engine::Sprite* mover = nullptr;   ///< a level sprite moving right forever

protected:
    explicit ProbeLevel(LevelSceneId id) : PhaseLayer(id) {}
    bool buildLevel() override {
        schedule([this](float) { ++ticks; }, 0.1f, "probeTick");
        mover = engine::Sprite::create();
        addChild(mover);
        mover->setPosition(100.f, 500.f);
        mover->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.f, engine::Vec2(60.f, 0.f))));
        return true;
    }
    void afterStory() override { ++afterStoryCount; }
};

using testsupport::exitPopupIn;

class LevelFlowTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The popup's particle shower, so that its start shows.
        assets->writeText("Prtcl_Level_Complete.plist", testsupport::emitterPlist(-1));
    }

    /// Runs a probe level of that scene class as the first scene.
    ProbeLevel* runProbe(LevelSceneId id) {
        ProbeLevel* level = ProbeLevel::create(id);
        EXPECT_NE(level, nullptr);
        runScene(PhaseLayer::sceneWithLayer(level));
        return level;
    }



    /// The level layer of the running scene (the first PhaseLayer child), or null.
    PhaseLayer* runningLevel() const {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* level = dynamic_cast<PhaseLayer*>(child)) return level;
        return nullptr;
    }

    /// Lets the story of a story level end on its own (placeholder character: 2 s after it starts).
    void finishStory(PhaseLayer* level) {
        ASSERT_GE(waitFor([&] { return level->isStoryRunning(); }, 3.0), 0.0);
        ASSERT_GE(waitFor([&] { return !level->isStoryRunning(); }, 60.0), 0.0);
    }

    void openPopupWithDone(PhaseLayer* level) { LevelFixture::openPopupWithDone(level->getPanel()); }

    size_t hostCalls(const std::string& method) const { return host->count(method); }

};

/// One frame at 60 frames per second, and a little: how far a timed event may drift from its
/// computed time (actions add no time on their first step, timers skip the tick they start in).
constexpr double kFrameSlack = 2.5 / 60.0;

}  // namespace levelflow
