#pragma once
// Shared pieces of the breakfast and level-3 tests: the game fixture with the tall-screen layout
// that start-up fixes, a story character of known animation lengths, pictures of known sizes for
// both levels and the panel, and helpers to tap nodes where they are shown, wait frame by frame
// and read what the audio engine and the particle layer were asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/ParticleSetup.h"
#include "menus/SettingPanel.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ParticleFiles.h"

namespace morning {

// The story character's animation lengths: the walk-in takes half of "Idle".
constexpr float kIdle = 1.0f;
constexpr float kLipsing = 0.5f;
/// When the story starts after set-up.
constexpr double kStoryStart = 1.0;

// Picture sizes. Buttons leave room between them, so a tap at a button's centre hits it alone.
constexpr int kBreakfastButtonW = 120, kBreakfastButtonH = 100;
constexpr int kDishW = 100, kDishH = 80;
constexpr int kPhase3ButtonW = 100, kPhase3ButtonH = 90;
constexpr int kItemW = 80, kItemH = 70;

using testsupport::kSlack;

/// How long a burst emits.
constexpr double kBurst = 0.2;

class MorningLevelTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(23);
        writeCommonAssets();
    }

    /// The story character, the panel's pictures and the burst definitions. Full-screen pictures
    /// are small: nothing is hit-tested against them.
    void writeCommonAssets() {
        writeStoryCharacter(kIdle, kLipsing);
        writePanelPictures();
        assets->writeText("ToolCompleteParticle.plist", testsupport::emitterPlist(kBurst));
        assets->writeText("PhaseCompleteParticle.plist", testsupport::emitterPlist(kBurst));
    }

    void writeBreakfastAssets() {
        assets->writePicture("P2_Brkfast_background.png", 64, 64);
        assets->writePicture("P2_backgroundcloth.png", 60, 40);
        assets->writePicture("P2_Plate.png", 150, 40);
        for (int k = 1; k <= 3; ++k) {
            assets->writePicture("P2_ButtonOff" + std::to_string(k) + ".png", kBreakfastButtonW, kBreakfastButtonH);
            assets->writePicture("P2_ButtonOn" + std::to_string(k) + ".png", kBreakfastButtonW, kBreakfastButtonH);
            for (int d = 1; d <= 7; ++d)
                assets->writePicture("P2_Button" + std::to_string(k) + "_Food" + std::to_string(d) + ".png", kDishW,
                                     kDishH);
        }
    }

    void writePhase3Assets() {
        assets->writePicture("phase3_background.png", 64, 64);
        assets->writePicture("Ph9_Sticker_Shine.png", 20, 20);
        for (int d = 1; d <= 6; ++d) {
            for (int v = 1; v <= 2; ++v)
                assets->writePicture("phase3_panelObject" + std::to_string(d) + "_" + std::to_string(v) + ".png",
                                     kPhase3ButtonW, kPhase3ButtonH);
            for (int c = 1; c <= 5; ++c)
                assets->writePicture("phase3_Object" + std::to_string(d) + "_" + std::to_string(c) + ".png", kItemW,
                                     kItemH);
        }
    }

};

}  // namespace morning
