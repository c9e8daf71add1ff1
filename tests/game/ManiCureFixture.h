#pragma once
// The manicure tests' fixture: the level's pictures at known sizes (bowl, dryer area, thumbnails,
// nails, pieces, spots and tips small enough that no two targets of one tool overlap), emitting
// particle files, and a finger that plays the level where it shows: the bowl dragged onto its
// target, the dryer swept over the drops, and the tools worked by learning from one probe move
// where the held picture (or its tip) stands relative to the finger, then putting it on the
// targets as the hand layer draws them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/Random.h"
#include "engine/scene/Layer.h"
#include "kit/Helpers.h"
#include "levels/care/CareTools.h"
#include "levels/care/ManiCure.h"
#include "tests/game/SpaViewFixture.h"
#include "tests/support/GameFixture.h"

namespace manicure {

constexpr int kBowlSize = 120;
constexpr int kThumbSize = 80;
constexpr int kTipSize = 10;
constexpr int kNailSize = 40;
constexpr int kPieceSize = 20;
constexpr int kSpotSize = 40;

inline void writeManiCureAssets(testsupport::FixtureAssets& a) {
    a.writePicture("ManiCure_background.png", 64, 64, 240, 220, 200);
    a.writePicture("ManiCure_hand.png", 500, 700, 230, 180, 150);
    a.writePicture("ManiCure_hand_screch.png", 400, 500, 200, 160, 140, 120);
    a.writePicture("ManiCure_dryer_Dummy2.png", kBowlSize, kBowlSize, 0, 0, 0, 0);
    a.writePicture("ManiCure_dryer.png", 160, 120, 90, 90, 200);
    a.writePicture("Indication Hand.png", 30, 40);
    a.writePicture("Common_ArrowIndication.png", 20, 30);
    for (int k = 1; k <= 5; ++k)
        for (const char* pattern : {"ManiCure_final_nail_%d.png", "ManiCure_beforeCut_nail_%d.png",
                                    "ManiCure_yellow_nail_%d.png", "ManiCure_pink_nail_%d.png"})
            a.writePicture(getFormatedString(pattern, k), kNailSize, kNailSize, 250, 200, 200);
    a.writePicture("ManiCureNailCut.png", kPieceSize, kPieceSize);
    a.writePicture("ManiCure_bowl_thumb.png", kBowlSize, kBowlSize, 120, 180, 255);
    a.writePicture("ManiCure_bowl_thumb_Used.png", kBowlSize, kBowlSize, 100, 160, 255);
    a.writePicture("ManiCure_Dummy.png", kTipSize, kTipSize, 0, 0, 0, 0);
    a.writePicture("ManiCure_Cream_Apply.png", kSpotSize, kSpotSize, 255, 255, 255);
    for (const char* name : {"ManiCure_remover_use.png", "ManiCure_cream_use.png", "ManiCure_eraser_use.png",
                             "ManiCure_naiCutter_Used_1.png", "ManiCure_naiCutter_Used_2.png"})
        a.writePicture(name, 60, 60, 150, 150, 150);
    for (const char* name : {"ManiCure_remover_thum.png", "ManiCure_cream_thumb.png", "ManiCure_eraser_thumb.png",
                             "ManiCure_nai_cutter_thumb.png"})
        a.writePicture(name, kThumbSize, kThumbSize, 200, 200, 200);
    a.writePicture("ManiCure_panel.png", 700, 200, 90, 60, 30);
    a.writePicture("ManiCure_color_remover.png", 30, 30);
    a.writePicture("yes.png", 30, 30, 0, 200, 0);
    a.writePicture("ManiCure_water_tube.png", 300, 300, 100, 150, 255, 100);
    a.writePicture("ManiCure_water.png", 300, 300, 60, 120, 255, 120);
    a.writePicture("ManiCure_water_drop_2.png", 8, 8);
    a.writePicture("ManiCure_water_drop.png", 8, 8);
    for (int k = 1; k <= 3; ++k) a.writePicture(getFormatedString("ManiCure_flower_%d.png", k), 40, 40, 255, 100, 150);
    for (const char* p : {"Z_hairDryerParticles.plist", "ToolCompleteParticle.plist", "PhaseCompleteParticle.plist"})
        a.writeText(p, spa::emitterPlist(0.2f));
}

class ManiCureTest : public testsupport::LevelFixture {
protected:
    static constexpr float kIdle = 1.0f;
    static constexpr float kLipsing = 0.5f;

    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(81);
        if (withAssets()) {
            writeStoryCharacter(kIdle, kLipsing);
            writePanelPictures();
            writeManiCureAssets(*assets);
        }
        audio->setDefaultDuration(0.5);
    }
    /// False in the stand-in run: no picture, skeleton, particle file or sound is written.
    virtual bool withAssets() const { return true; }

    /// The level with its story skipped as soon as it starts.
    ManiCure* startInPlay() { return startLevelSkippingStory<ManiCure>(); }

    // --- the finger -------------------------------------------------------------------------------
    void pressAt(ManiCure* level, const engine::Vec2& layerPoint) {
        _finger = level->convertToWorldSpace(layerPoint);
        press(0, _finger.x, _finger.y);
    }
    void moveTo(ManiCure* level, const engine::Vec2& layerPoint) {
        _finger = level->convertToWorldSpace(layerPoint);
        move(0, _finger.x, _finger.y);
    }
    void lift() { release(0, _finger.x, _finger.y); }
    /// Waits until the level layer holds no input delay.
    void settle(ManiCure* level) { waitFor([level] { return !level->isInputHeld(); }, 5.0); }

    // --- the bowl and the soak ----------------------------------------------------------------------
    /// The bowl pressed and dragged (on screen) until it lies on its target; true when placed.
    bool placeBowl(ManiCure* level) {
        pressAt(level, level->getBowl()->getPosition());
        const engine::Vec2 finger = ManiCure::kBowlTargetAt - ManiCure::kBowlLift;
        moveTo(level, finger + engine::Vec2(0.5f, 0.f));
        moveTo(level, finger);
        lift();
        return !level->getBowl()->isVisible();
    }
    /// The bowl placed and its soak played up to the moment the dryer can be taken.
    void soak(ManiCure* level) {
        ASSERT_TRUE(placeBowl(level));
        ASSERT_GE(waitFor([level] { return level->areDropsReady() && level->getWaterTube() == nullptr; }, 20.0), 0.0);
        settle(level);
        step(1);
    }

    // --- the dryer -----------------------------------------------------------------------------------
    /// The dryer taken and its blower put on drops (as they stand now) until `enough` drops are
    /// dried or the dryer completes; the finger stays down.
    void blowDrops(ManiCure* level, int enough) {
        pressAt(level, level->getDryerArea()->getPosition());
        // Learn where the blower stands relative to the finger.
        const engine::Vec2 probe{384.f, 1100.f};
        moveTo(level, probe);
        const engine::Vec2 offset = level->getDryerParticle()->getPosition() - probe;
        int dried = 0;
        for (int i = 0; i < ManiCure::kDropCount && dried < enough && !level->isDryerDone(); ++i) {
            engine::Sprite* drop = level->getDrop(i);
            if (isParked(drop)) continue;
            moveTo(level, level->handToLevel(drop->getPosition()) - offset);
            if (isParked(drop)) ++dried;
        }
    }
    /// The drops dried and the tool panel in, all input free again.
    void dryAll(ManiCure* level) {
        blowDrops(level, ManiCure::kDropCount);
        lift();
        ASSERT_TRUE(level->isDryerDone());
        ASSERT_GE(waitFor([level] { return level->isPanelCreated() && !isBusy(level->getPanelLayer()); }, 5.0),
                  0.0);
        ASSERT_GE(waitFor([level] { return level->getTouchListener()->isEnabled(); }, 3.0), 0.0);
        settle(level);
        step(1);
    }
    /// Story skipped, soaked and dried: the tools can be taken.
    ManiCure* startWithTools() {
        ManiCure* level = startInPlay();
        if (!level) return nullptr;
        soak(level);
        dryAll(level);
        return level;
    }

    // --- the tools -------------------------------------------------------------------------------------
    /// Finger down on the tool's thumbnail; the hand's zoom waited out.
    void pick(ManiCure* level, int tool) {
        pressAt(level, care::pointIn(level->getToolThumb(tool)->getPosition(), level->getPanelLayer(), level));
        advance(ManiCure::kZoomSeconds + 0.05);
    }
    /// What a tool aims with: the held picture, or its tip (cream and cutter).
    engine::Vec2 aimOf(ManiCure* level, int tool) const {
        if (tool == ManiCure::Cream) return level->getCreamTip()->getPosition();
        if (tool == ManiCure::Cutter) return level->getCutterTip()->getPosition();
        return level->getToolSprite(tool)->getPosition();
    }
    /// Where the held tool aims relative to the finger, from one move to a probe point off the
    /// hand (nothing is hit there).
    engine::Vec2 aimOffset(ManiCure* level, int tool) {
        const engine::Vec2 probe{384.f, 1150.f};
        moveTo(level, probe);
        return aimOf(level, tool) - probe;
    }
    /// The tool's target i in the level layer, where it is drawn.
    engine::Vec2 targetOf(ManiCure* level, int tool, int i) const {
        switch (tool) {
            case ManiCure::Remover: return level->handToLevel(level->getPinkNail(i)->getPosition());
            case ManiCure::Cream: return level->handToLevel(level->getCreamSpot(i)->getPosition());
            case ManiCure::Shine: return level->handToLevel(level->getBeforeCutNail(i)->getPosition());
            default: return level->handToLevel(level->getNailCutPiece(i)->getPosition());
        }
    }
    /// Moves the aim onto the target until `finished`; the number of moves, or -1 after `limit`.
    int hitUntil(ManiCure* level, int tool, int i, const engine::Vec2& offset, const std::function<bool()>& finished,
                 int limit = 80) {
        for (int n = 1; n <= limit; ++n) {
            // Alternate between two points a unit apart so every event is a move.
            moveTo(level, targetOf(level, tool, i) - offset + engine::Vec2(static_cast<float>(n % 2), 0.f));
            if (finished()) return n;
        }
        return -1;
    }
    /// Whether the tool has finished target i.
    static bool finished(ManiCure* level, int tool, int i) {
        return level->getMarker(tool, i)->getScaleX() == 0.f;
    }
    /// The tool picked, every target it still has worked until finished, and let go; the
    /// tool's return and the lock waited out.
    void workTool(ManiCure* level, int tool) {
        pick(level, tool);
        const engine::Vec2 offset = aimOffset(level, tool);
        const int first = tool == ManiCure::Cream ? 1 : 0;
        const int count = tool == ManiCure::Cream ? ManiCure::kSpotCount : ManiCure::kNailCount;
        for (int i = first; i < count; ++i)
            if (!finished(level, tool, i)) hitUntil(level, tool, i, offset, [&] { return finished(level, tool, i); });
        lift();
        advance(1.2);
        settle(level);
        step(1);
    }

    engine::Vec2 _finger;
};

}  // namespace manicure
