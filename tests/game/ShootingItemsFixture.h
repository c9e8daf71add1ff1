#pragma once
// Shared pieces of the level-16 repair tests: the studio's pictures at known sizes, the level
// started with its story skipped, and one way to do each step of each repair popup. The steps
// aim at the nodes where they stand (a dragged piece is lifted above the finger by the level, so
// the finger goes that much lower), so they also work with the stand-in pictures of missing files.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Random.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "levels/photo/Phase16_ShootingItems.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ParticleFiles.h"

namespace photo {

using Level16 = Phase16_ShootingItems;
using testsupport::kSlack;

/// How long a test drag lasts.
constexpr double kDragTime = 0.2;

class ShootingItemsTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(16);
        // Sounds last long enough that a cut finds them still playing.
        audio->setDefaultDuration(5.0);
        writeStoryCharacter(1.0f, 0.5f);
        writePanelPictures();
        writeStudioAssets();
    }

public:

    /// Every picture of the scene and its popups, sized so that the pieces a test touches do not
    /// overlap, and the wire trail.
    void writeStudioAssets() {
        for (const char* name :
             {"Phase16_BG.png", "Phase16_BlackLightImg_1.png", "Phase16_BlackLightImg_2.png", "Phase16_cameraImg.png",
              "Phase16_OrangeLightImg_1.png", "Phase16_OrangeLightImg_2.png", "Phase16_chairImg_1.png",
              "Phase16_chairImg_2.png", "Phase16_music_systamImg.png", "Phase16_boardImg.png", "Phase16_tvImg.png",
              "Phase16_panelImg.png", "Phase16_popUp3_chair.png", "Phase16_popUp3_panel.png",
              "Phase16_popUp6_frame.png"})
            assets->writePicture(name, 64, 64);
        assets->writePicture("Phase16_upArrow.png", 60, 60);
        assets->writePicture("Phase16_downArrow.png", 60, 60);
        assets->writePicture("Common_Indication_Hand.png", 40, 40);
        assets->writePicture("Setting_close.png", 50, 50);
        for (int n = 1; n <= 6; ++n) {
            assets->writePicture(numbered("Phase16_Panel_Item_%.png", n), 80, 80);
            assets->writePicture(numbered("Phase16_popupImg_%.png", n), 64, 64);
        }
        for (const char* name : {"Phase16_popUp1_off.png", "Phase16_popUp1_on.png", "Phase16_popUp1_move.png"})
            assets->writePicture(name, 40, 30);
        assets->writePicture("Phase16_popUp2_backpart.png", 120, 120);
        for (const char* name : {"Phase16_popUp2_Glass_1.png", "Phase16_popUp2_Glass_2.png", "Phase16_popUp2_light.png",
                                 "Phase16_popUp2_FullBulb.png"})
            assets->writePicture(name, 60, 60);
        assets->writePicture("Phase16_popUp3_chairhand_brack.png", 80, 60);
        for (int n = 1; n <= 4; ++n) {
            assets->writePicture(numbered("Phase16_popUp3_panelImg_%.png", n), 60, 60);
            assets->writePicture(numbered("Phase16_popUp3_UseImg_%.png", n), 60, 60);
        }
        assets->writePicture("Phase16_popUp3_UseImg_31.png", 60, 60);
        assets->writePicture("Phase16_popUp4_PanelScrew.png", 30, 30);
        for (int n = 1; n <= 9; ++n) assets->writePicture(numbered("Phase16_popUp4_UseScrew_%.png", n), 30, 30);
        assets->writePicture("Phase16_popUp4_Panelscrowdriver.png", 50, 50);
        assets->writePicture("Phase16_popUp4_Usescrowdriver.png", 50, 50);
        for (int n = 1; n <= 5; ++n) {
            assets->writePicture(numbered("Phase16_popUp5_PanelItems_%.png", n), 50, 50);
            assets->writePicture(numbered("Phase16_popUp5_UseItems_%.png", n), 50, 50);
        }
        for (int n = 1; n <= 3; ++n) {
            assets->writePicture(numbered("Phase16_popUp6_CutImg_%.png", n), 64, 64);
            assets->writePicture(numbered("Phase16_popUp6_DoneImg_%.png", n), 64, 64);
        }
        assets->writePicture("Phase16_DummyImg.png", 30, 30);
        // Bursts that really emit (a short one) and a trail that runs until it is stopped.
        assets->writePicture("spark.png", 8, 8);
        assets->writeText("ToolCompleteParticle.plist", testsupport::emitterPlist(0.3, "spark.png"));
        assets->writeText("PhaseCompleteParticle.plist", testsupport::emitterPlist(0.3, "spark.png"));
        assets->writeText("WhiteWire.plist", testsupport::emitterPlist(-1, "spark.png"));
    }

    /// The name with its '%' replaced by n.
    static std::string numbered(std::string pattern, int n) {
        return pattern.replace(pattern.find('%'), 1, std::to_string(n));
    }

    // --- the scene ------------------------------------------------------------------------------

    Level16* start() { return level = startLevel<Level16>(); }
    /// The level with its story skipped as soon as it starts.
    Level16* startInPlay() {
        if (!start()) return nullptr;
        skipStoryOnceStarted(level);
        return level;
    }

    /// A point of the level layer on screen.
    engine::Vec2 at(const engine::Vec2& p) const { return screen(level, p); }
    /// The centre of a node's box, in the level layer's space (the popup layer shares it).
    static engine::Vec2 middle(const engine::Node* n) {
        const engine::Rect box = n->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    engine::Vec2 below(const engine::Node* n, float lift) const { return middle(n) - engine::Vec2(0, lift); }

    /// Finger down at a point of the level layer, one frame, and up (no moves).
    void tapAt(const engine::Vec2& p) {
        const engine::Vec2 s = at(p);
        tap(s.x, s.y);
    }
    void dragIn(const engine::Vec2& from, const engine::Vec2& to, double seconds = kDragTime) {
        drag(at(from), at(to), seconds);
    }

    /// Turns to the page of item i when it is hidden.
    void showPageOf(int i) {
        if (level->getPage() == Level16::kItems[static_cast<size_t>(i)].page) return;
        engine::Sprite* arrow = level->getPage() == 1 ? level->getDownArrow() : level->getUpArrow();
        tapAt(middle(arrow));
        ASSERT_GE(waitFor([arrow] { return arrow->getNumberOfRunningActions() == 0; }, 1.0), 0.0);
    }

    /// Item i dragged onto its equipment: its popup opens.
    void openPopupOf(int i) {
        showPageOf(i);
        engine::Sprite* item = level->getItem(i);
        ASSERT_GE(waitFor([item] { return item->getNumberOfRunningActions() == 0; }, 1.0), 0.0);
        const engine::Vec2 from = middle(item);
        press(0, at(from).x, at(from).y);
        ASSERT_EQ(level->getSelectedItem(), i);
        const engine::Vec2 to = below(level->getHintHand(), Level16::kItemLift);
        for (int f = 1; f <= 6; ++f) {
            step(1);
            const engine::Vec2 p = at(from + (to - from) * (static_cast<float>(f) / 6.f));
            move(0, p.x, p.y);
        }
        release(0, at(to).x, at(to).y);
        ASSERT_TRUE(level->isPopupOpen());
        ASSERT_EQ(level->getPopupKind(), i);
    }

    const Level16::Popup& popup() const { return level->getPopup(); }

    /// Waits until no piece of the popup runs an action.
    void settlePopup(double limit = 4.0) {
        ASSERT_GE(waitFor([this] {
                      const Level16::Popup& p = popup();
                      if (!p.layer) return true;
                      for (engine::Node* n : p.layer->getChildren())
                          if (n->getNumberOfRunningActions() > 0) return false;
                      return true;
                  }, limit),
                  0.0);
    }

    // --- one step of each task ----------------------------------------------------------------------

    void fader(int k) {
        const engine::Vec2 from = middle(popup().knobs[k]);
        const engine::Vec2 light = middle(popup().lights[k]);
        dragIn(from, k == 4 ? engine::Vec2(light.x, from.y) : engine::Vec2(from.x, light.y));
    }
    void bulbStep() {
        switch (popup().bulbStep) {
            case 0: dragIn(middle(popup().glass1), middle(popup().lampBack)); break;
            case 1: dragIn(middle(popup().glass2), middle(popup().glass1)); break;
            default: tapAt(middle(popup().glass1)); break;
        }
    }
    void chairStep() {
        const int s = popup().chairStep;
        const engine::Node* target = s <= 1 ? popup().brokenRest : s == 2 ? level->getHintHand() : popup().tools[2];
        const engine::Vec2 from = middle(popup().tools[s]);
        // The hint moves when the tool is taken: aim after the press.
        press(0, at(from).x, at(from).y);
        const engine::Vec2 to = below(target, Level16::kItemLift);
        for (int f = 1; f <= 6; ++f) {
            step(1);
            const engine::Vec2 p = at(from + (to - from) * (static_cast<float>(f) / 6.f));
            move(0, p.x, p.y);
        }
        release(0, at(to).x, at(to).y);
    }
    void screwStep() {
        const int s = popup().screwStep;
        if (s < 3) {
            engine::Sprite* screw = popup().screws[s];
            const engine::Vec2 from = middle(screw);
            press(0, at(from).x, at(from).y);
            const engine::Vec2 to = below(level->getHintHand(), 50.f);
            move(0, at(to).x, at(to).y);
            release(0, at(to).x, at(to).y);
        } else {
            dragIn(middle(popup().driver), below(popup().screws[popup().driverTarget], 50.f));
        }
    }
    void partStep() {
        const int p = popup().partsPlaced;
        const engine::Vec2 from = middle(popup().parts[p]);
        press(0, at(from).x, at(from).y);
        const engine::Vec2 to = below(level->getHintHand(), 30.f);
        move(0, at(to).x, at(to).y);
        release(0, at(to).x, at(to).y);
    }
    void wire(int w, bool fromLeft = true) {
        const engine::Sprite* a = fromLeft ? popup().leftEnds[w] : popup().rightEnds[w];
        const engine::Sprite* b = fromLeft ? popup().rightEnds[w] : popup().leftEnds[w];
        dragIn(middle(a), middle(b));
    }

    /// The whole task of the open popup, each step waited out; the popup closes by itself.
    void solvePopup() {
        const int kind = level->getPopupKind();
        for (int guard = 0; guard < 20 && level->isPopupOpen() && !popup().finishing; ++guard) {
            settlePopup();
            if (!level->isPopupOpen() || popup().finishing) break;
            switch (kind) {
                case Level16::Faders: fader(guard % 5); break;
                case Level16::Bulb: bulbStep(); break;
                case Level16::Chair: chairStep(); break;
                case Level16::Screws: screwStep(); break;
                case Level16::Parts: partStep(); break;
                default: wire(guard % 3); break;
            }
        }
        ASSERT_GE(waitFor([this] { return !level->isPopupOpen(); }, 4.0), 0.0);
    }

    /// Item i repaired from its drag to the popup's close.
    void repair(int i) {
        openPopupOf(i);
        solvePopup();
    }

    Level16* level = nullptr;
};

}  // namespace photo
