#pragma once
// Shared pieces of the nail-art tests: the level fixture with the pictures both nail scenes and
// their pickers use, in sizes that keep neighbouring buttons apart (thumbnails 100 wide in slots
// 136 apart, swatches 60 wide in columns 82 apart, size buttons 42 high in rows 75 apart), a
// story character of known animation lengths, and helpers to open a scene.
#include <gtest/gtest.h>

#include <string>

#include "app/Globals.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "levels/nail_art/NailArtScene.h"
#include "levels/nail_art/NailPaint_Feet_Main.h"
#include "levels/nail_art/NailPaint_Hand_Main.h"
#include "levels/nail_art/NailPaint_Hand_Step_1.h"
#include "levels/nail_art/NailPaint_Hand_Step_3.h"
#include "menus/SettingPanel.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/GameFixture.h"

namespace nailart {

using testsupport::kSlack;

constexpr float kIdle = 1.0f;
constexpr float kLipsing = 0.5f;

enum class Variant { Hand, Feet };

inline const char* variantName(Variant v) { return v == Variant::Hand ? "Hand" : "Feet"; }

class NailArtTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        writeAssets(kIdle, kLipsing);
    }

    void writeAssets(float idle, float lipsing) {
        writeStoryCharacter(idle, lipsing);
        writePanelPictures();
        assets->writePicture("NP_Hand_BG.png", 64, 64);
        for (const char* base : {"Ph9_Used_Nail_%d.png", "Ph9_Used_Nail_Leg_%d.png"})
            for (int i = 1; i <= 17; ++i) assets->writePicture(getFormatedString(base, i), 300, 300);
        for (int i = 1; i <= 16; ++i) {
            assets->writePicture(getFormatedString("Ph9_Thumb_NailShape_shape_%d.png", i), 100, 90);
            assets->writePicture(getFormatedString("Ph9_Thumb_NailShape_shape_feet_%d.png", i), 100, 90);
        }
        for (int c = 1; c <= 10; ++c) assets->writePicture(getFormatedString("Ph9_Thumb_NailColor_%d.png", c), 100, 90);
        for (int b = 1; b <= 8; ++b)
            for (int n = 1; n <= 24; ++n)
                assets->writePicture(formatName("Ph9_Thumb_NailColor_%d_%d.png", b, n), 60, 80);
        for (const char* name : {"Common_Top_next.png", "Common_Top_prev.png"}) assets->writePicture(name, 40, 40);
        assets->writePicture("Common_Bottom_panel.png", 64, 32);
        assets->writePicture("Common_thumb-bag.png", 64, 64);
        assets->writePicture("Ph9_Brush_Blank.png", 80, 60);
        assets->writePicture("Ph9_Brush_Mainbutton.png", 80, 60);
        assets->writePicture("Ph9_Brush_Panelbutton.png", 80, 400);
        assets->writePicture("Pencil_Brush.png", 20, 20);
        assets->writePicture("Ph9_Bottom_next.png", 80, 60);
        assets->writePicture("Ph9_Bottom_prev.png", 80, 60);
        assets->writePicture("Ph9_Bottom_panel.png", 64, 32);
    }

    /// The scene of the variant running as the first scene.
    NailArtScene* open(Variant v) {
        if (v == Variant::Hand) return startLevel<NailPaint_Hand_Main>();
        return startLevel<NailPaint_Feet_Main>();
    }

    /// The scene with its story skipped.
    NailArtScene* openInPlay(Variant v) {
        NailArtScene* scene = open(v);
        if (!scene) return nullptr;
        skipStoryOnceStarted(scene);
        step(1);
        return scene;
    }

    size_t stopAlls() const {
        size_t n = 0;
        for (const auto& c : audio->calls()) n += c.kind == engine::AudioCall::Kind::StopAllEffects ? 1 : 0;
        return n;
    }
};

}  // namespace nailart
