#pragma once
// Shared pieces of the level-1 tests: the game fixture with the tall-screen layout start-up
// fixes, fixture skeletons of known animation lengths and pictures of known sizes for both
// scenes, and helpers to touch nodes of the level layer at their place on screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Globals.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "levels/morning/P2_TeethBrush.h"
#include "levels/morning/Wakeup.h"
#include "menus/SettingPanel.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/GameFixture.h"

namespace level1 {

// Animation lengths of the fixture skeletons.
constexpr float kIdle = 1.0f;      // the story character's "Idle": the walk-in takes half of it
constexpr float kLipsing = 0.5f;   // queued twice: 1 s of speech
// The story starts 1 s after set-up and ends Idle + 2 Lipsing + 2 s later.
constexpr double kStoryEnd = 1.0 + kIdle + 2 * kLipsing + 2.0;
constexpr float kStraighten = 0.8f;
constexpr float kBrush = 0.6f;

// Picture sizes.
constexpr float kDots = 20.f;  // "ph4_Dots.png": hit box and start markers
const engine::Size kMouth{120.f, 80.f};

using testsupport::kSlack;

class Level1Test : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(7);
        writeAssets();
    }

    void writeAssets() {
        writeStoryCharacter(kIdle, kLipsing);
        writePanelPictures();
        assets->writeSkeleton("Wake up alarm view  new",
                              {{"Sleep", 1.2f}, {"sleep", 1.5f}, {"wakeup", 2.0f}, {"Idle", 1.0f}, {"Idle_EB", 1.0f}},
                              {"body", "Cut_Hair"});
        assets->writeSkeleton("Alarm_clock", {{"Tap", 0.4f}});
        assets->writeSkeleton("BrushView",
                              {{"Idle", 1.0f}, {"Idle_EB", 1.2f}, {"Random2", 0.9f}, {"L_Straighter", kStraighten},
                               {"Brush", kBrush}},
                              {"body", "Hair/1", "Hair/2", "Hair/3", "Hair/4", "bubble", "Cut_Hair"});
        assets->writePicture("ph4_Dots.png", static_cast<int>(kDots), static_cast<int>(kDots));
        assets->writePicture("P2Character_Bubble.png", static_cast<int>(kMouth.width), static_cast<int>(kMouth.height));
        assets->writePicture("P2_PanelTool_1.png", 80, 60);
        assets->writePicture("P2_PanelTool_2.png", 40, 100);
        assets->writePicture("P2_PanelTool_3.png", 40, 40);
        assets->writePicture("P2_UseTool_1.png", 200, 60);
        assets->writePicture("P2_UseTool_2.png", 60, 160);
        assets->writePicture("P2_Indication.png", 30, 30);
        assets->writePicture("p2_Tooth_paste.png", 50, 12);
    }


    bool inputOn() const { return dispatcher()->isEnabled(); }

    static float slotAlpha(engine::SkeletonNode* skeleton, const std::string& slot) {
        engine::Slot* s = skeleton->findSlot(slot);
        return s ? s->color.a : -1.f;
    }
    static std::string currentAnimation(engine::SkeletonNode* skeleton, int track) {
        engine::TrackEntry* e = skeleton->getCurrent(track);
        return e && e->getAnimation() ? e->getAnimation()->getName() : std::string();
    }

};

// --- the hair-and-teeth scene --------------------------------------------------------------------

class TeethBrushTest : public Level1Test {
protected:
    /// Runs the scene as the first scene and waits out its start lock.
    P2_TeethBrush* start(bool waitForInput = true) {
        runScene(P2_TeethBrush::createScene());
        P2_TeethBrush* level = running<P2_TeethBrush>();
        EXPECT_NE(level, nullptr);
        if (level && waitForInput) {
            EXPECT_GE(waitFor([this] { return inputOn(); }, 4.0), 0.0);
        }
        return level;
    }

    /// Where the finger goes so that the straightener's hit box stands on the point.
    static engine::Vec2 straightenerTouchFor(const engine::Vec2& hitBoxCentre) {
        return hitBoxCentre + engine::Vec2(180.f, -55.f);
    }
    /// Where the finger goes so that the brush's hit box stands on the point.
    static engine::Vec2 brushTouchFor(const engine::Vec2& hitBoxCentre) {
        return hitBoxCentre + engine::Vec2(90.f, -50.f);
    }

    /// Takes the straightener and moves it once so its hit box stands at `hitBox` (layer space);
    /// the finger stays down.
    void takeStraightenerTo(P2_TeethBrush* level, const engine::Vec2& hitBox) {
        const engine::Vec2 p = screen(level, straightenerTouchFor(hitBox));
        const engine::Vec2 from = centre(level->getPanelTool(1));
        press(0, from.x, from.y);
        step(1);
        move(0, p.x, p.y);
    }

    /// One stroke of the current section: contact, the finger lifted while the stroke runs, and
    /// the 1 s of the stroke waited out.
    void strokeSection(P2_TeethBrush* level) {
        const engine::Vec2 marker = level->getStartMarker()->getPosition();
        takeStraightenerTo(level, marker);
        const engine::Vec2 p = screen(level, straightenerTouchFor(marker));
        release(0, p.x, p.y);
        ASSERT_GE(waitFor([&] { return inputOn() && !level->isStraightenerHeld(); }, 2.0), 0.0);
    }

    void allStrokes(P2_TeethBrush* level) {
        for (int k = 1; k <= P2_TeethBrush::kSectionCount; ++k) strokeSection(level);
        ASSERT_EQ(level->getSection(), P2_TeethBrush::kHairDone);
    }

    /// Takes tool 2 and waits until the brush is ready, then takes it (finger down on it).
    void takeBrush(P2_TeethBrush* level) {
        tapNode(level->getPanelTool(2));
        ASSERT_GE(waitFor([&] { return level->getInUseBrush()->isVisible(); }, 3.0), 0.0);
        const engine::Vec2 at = centre(level->getInUseBrush());
        press(0, at.x, at.y);
        ASSERT_TRUE(level->isBrushHeld());
    }

    /// A brushing move: the brush's hit box on the mouth, alternating a little so each move is
    /// a real one.
    void brushOnMouth(P2_TeethBrush* level, int i) {
        const engine::Vec2 mouth = level->getMouthArea()->getPosition();
        const engine::Vec2 p = screen(level, brushTouchFor(mouth + engine::Vec2((i % 2) ? 10.f : -10.f, 0.f)));
        move(0, p.x, p.y);
    }
    /// A move with the brush's hit box well away from the mouth.
    void brushAway(P2_TeethBrush* level) {
        const engine::Vec2 p = screen(level, brushTouchFor(level->getMouthArea()->getPosition() + engine::Vec2(0, 300)));
        move(0, p.x, p.y);
    }
};

}  // namespace level1
