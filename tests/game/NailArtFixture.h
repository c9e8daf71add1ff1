#pragma once
// Shared pieces of the nail-art tests: the level fixture with the pictures both nail scenes and
// their pickers use, in sizes that keep neighbouring buttons apart (thumbnails 100 wide in slots
// 136 apart, swatches 60 wide in columns 82 apart, size buttons 42 high in rows 75 apart), a
// story character of known animation lengths, and helpers to open a scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "levels/nail_art/NailPaint_Hand_Step_5.h"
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
    static constexpr int kStickerW = 140;
    static constexpr int kStickerH = 150;
    static constexpr int kFrameSize = 160;
    static constexpr int kHandleSize = 40;
    static constexpr int kTrackW = 300;
    static constexpr int kTrackH = 40;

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
        // The painting steps: tools and panels apart from the nails and the step buttons.
        assets->writePicture("Ph9_Nail_smoother.png", 40, 120);
        assets->writePicture("Ph6_Use_tool_1_Touch.png", 20, 20);
        for (int i = 1; i <= 5; ++i) {
            assets->writePicture(getFormatedString("Ph9_nail_shape_Shine_%d.png", i), 40, 40);
            assets->writePicture(getFormatedString("Ph9_nail_shape_Shine_feet_%d.png", i), 40, 40);
        }
        assets->writePicture("Ph9_Nail_machine.png", 64, 64);
        assets->writePicture("Ph9_Nail_button.png", 100, 100);
        assets->writePicture("Ph9_Nail_shadow.png", 64, 64);
        assets->writePicture("Ph9_Common_Cotton.png", 60, 60);
        assets->writePicture("Pencil_Brush_Empty.png", 20, 20);
        for (int i = 1; i <= 3; ++i) assets->writePicture(getFormatedString("Particle_Dot_%d.png", i), 10, 10);
        // The stickers: the picker's thumbnails (boxes of items 100 wide in columns 126 apart),
        // a frame wider than its picture with small handles at its corners, the hue slider.
        for (int c = 1; c <= 8; ++c) {
            assets->writePicture(getFormatedString("Ph9_Thumb_Sticker_%d.png", c), 100, 90);
            for (int n = 1; n <= 30; ++n) {
                assets->writePicture(formatName("Ph9_Thumb_Sticker_%d_%d.png", c, n), 100, 100);
                assets->writePicture(formatName("Ph9_Used_Sticker_%d_%d.png", c, n), kStickerW, kStickerH);
            }
        }
        assets->writePicture("Common_thumb_box.png", 64, 64);
        assets->writePicture("Ph9_Sticker_Frame.png", kFrameSize, kFrameSize);
        for (int h = 1; h <= 4; ++h)
            assets->writePicture(getFormatedString("Ph9_Sticker_Frame_Action_%d.png", h), kHandleSize, kHandleSize);
        assets->writePicture("Ph9_Sticker_Shine.png", 30, 30);
        assets->writePicture("hue_slider.png", kTrackW, kTrackH);
        assets->writePicture("hue_slider_scroll_btn_sel.png", 40, 40);
    }

    // --- the step flow --------------------------------------------------------------------------
    void pressNext(NailArtScene* s) { tapNode(s->getNextStepButton()); }
    void pressPrev(NailArtScene* s) { tapNode(s->getPrevStepButton()); }
    /// One full dryer run: the button tapped, its 4 s waited out.
    void dry(NailArtScene* s) {
        tapNode(s->getDryerButton());
        advance(NailArtScene::kDryerRun + 0.1);
    }
    /// Next pressed until the scene stands in `step`, drying the nails where step 4 asks for it.
    void goToStep(NailArtScene* s, int step) {
        while (s->getCurrentStep() < step) {
            if (!s->getNextStepButton()->isVisible()) dry(s);
            const int before = s->getCurrentStep();
            pressNext(s);
            if (s->getCurrentStep() == before) {
                ADD_FAILURE() << "next did not move on from step " << before;
                return;
            }
        }
    }
    /// A point of the scene layer on screen, where a finger puts it.
    static engine::Vec2 onScreen(const NailArtScene* s, const engine::Vec2& layerPoint) {
        return screen(s, layerPoint);
    }
    /// Fingers at points of the scene layer.
    void pressAt(int id, const NailArtScene* s, const engine::Vec2& layerPoint) {
        const engine::Vec2 p = onScreen(s, layerPoint);
        press(id, p.x, p.y);
    }
    void moveTo(int id, const NailArtScene* s, const engine::Vec2& layerPoint) {
        const engine::Vec2 p = onScreen(s, layerPoint);
        move(id, p.x, p.y);
    }
    void releaseAt(int id, const NailArtScene* s, const engine::Vec2& layerPoint) {
        const engine::Vec2 p = onScreen(s, layerPoint);
        release(id, p.x, p.y);
    }

    // --- pickers --------------------------------------------------------------------------------
    /// Category `category` (0-based) of a picker's strip on screen pressed as a player presses
    /// it: the strip paged to it, its thumbnail tapped, the box's slide waited out.
    void openCategory(const PickerStrip& strip, int category) {
        const int page = category / PickerStrip::kPageSlots;
        while (strip.Current_Page < page) {
            tapNode(strip.Next_Button);
            advance(0.6);
        }
        while (strip.Current_Page > page) {
            tapNode(strip.Prev_Button);
            advance(0.6);
        }
        tapNode(strip.thumb(category));
        advance(0.6);
    }

    // --- stickers -------------------------------------------------------------------------------
    /// Sticker `index` of `category` (both 0-based) added as a player adds it: the category
    /// opened (`openCategory`), the sticker tapped. The new sticker's tag, -1 when none came.
    int addSticker(NailArtScene* s, int category, int index) {
        NailPaint_Hand_Step_5* picker = s->getStickerPicker();
        openCategory(picker->strip(), category);
        const int tag = s->getNextStickerTag();
        tapNode(picker->box(category + 1)->item(index));
        return s->getNextStickerTag() > tag ? tag : -1;
    }
    /// Where a finger takes a sticker's handle, in the scene layer's space: inside the handle, off
    /// its centre away from the sticker's centre, so that no other part of the sticker is hit
    /// (also with the stand-in pictures, whose handles cover the whole picture).
    static engine::Vec2 handlePoint(const NailArtScene* s, int stickerTag, int handleTag) {
        const engine::Node* sticker = s->getChildByTag(stickerTag);
        const engine::Node* handle = sticker->getChildByTag(handleTag);
        const engine::Vec2 c = s->convertToNodeSpace(sticker->convertToWorldSpace(handle->getPosition()));
        const engine::Vec2 from = sticker->getPosition();
        const engine::Size size = handle->getContentSize();
        return c + engine::Vec2((c.x >= from.x ? 0.4f : -0.4f) * size.width, (c.y >= from.y ? 0.4f : -0.4f) * size.height);
    }
    /// The tags of the stickers that show their outline.
    static std::vector<int> shownOutlines(const NailArtScene* s) {
        std::vector<int> shown;
        for (int t = NailArtScene::kFirstStickerTag; t < s->getNextStickerTag(); ++t)
            if (const engine::Node* sticker = s->getChildByTag(t); sticker && sticker->getOpacity() == 255) shown.push_back(t);
        return shown;
    }
    /// The own menu button and the panel's buttons are on screen.
    static bool sceneButtonsShown(const NailArtScene* s) {
        return s->getMenuButton()->isVisible() && s->getPanel()->getDoneButton()->isVisible();
    }

    /// The last multi-touch switch sent to the host: "multitouchon", "multitouchoff" or "".
    std::string lastMultiTouch() const {
        std::string last;
        for (const std::string& m : host->methodNames())
            if (m == "multitouchon" || m == "multitouchoff") last = m;
        return last;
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
