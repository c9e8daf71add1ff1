#pragma once
// The pedicure tests' fixture: the level's pictures at known sizes (icons, nails, polishes,
// spots, patches and tips small enough that no two targets of one tool overlap), a fish skeleton
// with short animations, emitting particle files, and a finger that works a tool where the
// level shows it: it presses a panel icon, learns from one move where the tool's tip stands
// relative to the finger, and then puts the tip on points of the play area (which is zoomed
// while the filer, the remover or the cream is held).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "kit/Helpers.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "levels/care/CareTools.h"
#include "levels/care/PedicureView.h"
#include "tests/game/SpaViewFixture.h"
#include "tests/support/GameFixture.h"

namespace pedicure {

constexpr int kIconSize = 60;
constexpr int kToolSize = 60;
constexpr int kTipSize = 10;
constexpr int kNailW = 40, kNailH = 60;
constexpr int kTargetSize = 40;
constexpr int kStripW = 100, kStripH = 40;
constexpr int kPlateW = 120, kPlateH = 60;
constexpr int kThumbW = 80, kThumbH = 60;
/// The fish animations: the swim in, eat, tap twice, swim out all fit the spa's 9 s.
constexpr float kFishAnim = 0.5f;

inline void writePedicureAssets(testsupport::FixtureAssets& a) {
    for (int k = 1; k <= 6; ++k)
        a.writePicture(getFormatedString("Ph6_PanelTool_%d.png", k), kIconSize, kIconSize, 200, 200, 200);
    a.writePicture("Ph6_PanelTool_3_1.png", 20, 20);
    a.writePicture("Ph6_PanelTool_6_2.png", kToolSize, kToolSize, 0, 100, 200);
    for (int k = 1; k <= 5; ++k) {
        a.writePicture(getFormatedString("Ph6_Nail_Cut_%d.png", k), kNailW, kNailH, 250, 240, 230);
        a.writePicture(getFormatedString("Ph6_Nail_Color_%d.png", k), kTargetSize, kTargetSize, 220, 30, 60);
        a.writePicture(getFormatedString("Ph6_WaxCream_%d.png", k), kTargetSize, kTargetSize, 240, 200, 120);
    }
    for (int k = 1; k <= 4; ++k) a.writePicture(getFormatedString("Ph6_Leg_Dust_%d.png", k), 200, 200, 120, 100, 60, 100);
    for (const char* name : {"Ph6_Use_tool_1.png", "Ph6_Use_tool_3.png", "Ph6_Use_tool_4.png", "Ph6_Use_tool_5.png",
                             "Ph6_Use_tool_5_1.png"})
        a.writePicture(name, kToolSize, kToolSize, 150, 150, 150);
    for (const char* name : {"Ph6_Use_tool_1_Touch.png", "Ph6_Use_tool_3_Touch.png", "Ph6_Use_tool_4_Touch.png",
                             "Ph6_Use_tool_5_Touch.png"})
        a.writePicture(name, kTipSize, kTipSize, 0, 0, 0, 0);
    a.writePicture("Ph6_Leg_Cream_Used.png", kTargetSize, kTargetSize);
    a.writePicture("Ph6_BG.png", 64, 64, 60, 120, 160);
    a.writePicture("Ph6_Leg.png", 500, 700, 230, 180, 150);
    a.writePicture("Ph6_Leg_shadow.png", 500, 700, 20, 20, 20, 80);
    a.writePicture("Ph6_Leg_Nail.png", 500, 200, 230, 170, 140);
    a.writePicture("Ph6_BP_panel.png", 700, 200, 90, 60, 30);
    a.writePicture("yes.png", 30, 30, 0, 200, 0);
    for (int k = 1; k <= 10; ++k) {
        a.writePicture(getFormatedString("Ph6_Bandage_thumb_%d.png", k), kThumbW, kThumbH, 255, 200, 200);
        a.writePicture(getFormatedString("Ph6_Bandage_use_%d.png", k), kStripW, kStripH, 255, 220, 220);
    }
    a.writePicture("Ph6_BP_Next.png", 50, 50);
    a.writePicture("Ph6_BP_prev.png", 50, 50);
    a.writePicture("Ph6_BP_yes.png", 50, 50);
    a.writePicture("ph6_plate-strip.png", kStripW, kStripH);
    a.writePicture("Ph6_Bandage_Plate.png", kPlateW, kPlateH, 200, 200, 255);
    a.writePicture("ManiCure_water_tube.png", 600, 500, 100, 150, 255, 100);
    a.writePicture("ManiCure_water.png", 600, 500, 60, 120, 255, 120);
    a.writePicture("ManiCure_water_drop_2.png", 8, 8);
    a.writePicture("Common_ArrowIndication.png", 20, 30);
    a.writePicture("Common_Indication_Hand.png", 30, 40);
    a.writeSkeleton("fish", {{"Swim_EB", kFishAnim}, {"Idle_EB", kFishAnim}, {"Idle", kFishAnim}, {"Tap", kFishAnim}});
    for (const char* p : {"Nail_Cut_Particle.plist", "ToolCompleteParticle.plist", "PhaseCompleteParticle.plist"})
        a.writeText(p, spa::emitterPlist(0.2f));
}

class PedicureTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(61);
        writeStoryCharacter(1.0f, 0.5f);
        writePanelPictures();
        writePedicureAssets(*assets);
        audio->setDefaultDuration(0.5);
    }

    /// The level with its story skipped as soon as it starts and the tool panel in.
    PedicureView* startInPlay() {
        PedicureView* level = startLevel<PedicureView>();
        if (!level) return nullptr;
        skipStoryOnceStarted(level);
        waitFor([level] { return level->getToolPanel()->getNumberOfRunningActions() == 0; }, 3.0);
        step(1);
        return level;
    }

    // --- the finger ---------------------------------------------------------------------------------
    /// Finger 0 down on the tool's panel icon; the zoom of the play area waited out.
    void pick(PedicureView* level, int tool) {
        _finger = centre(level->getIcon(tool));
        press(0, _finger.x, _finger.y);
        _tool = tool;
        advance(PedicureView::kZoomSeconds + 0.05);
    }
    /// The finger to a point of the level layer.
    void moveTo(PedicureView* level, const engine::Vec2& layerPoint) {
        _finger = level->convertToWorldSpace(layerPoint);
        move(0, _finger.x, _finger.y);
    }
    void lift() { release(0, _finger.x, _finger.y); }
    /// The finger lifted, the tool's flight back to the panel and the zoom back waited out.
    void liftAndSettle() {
        lift();
        advance(care::kFlyBackSeconds + PedicureView::kZoomSeconds + 0.1);
    }
    /// Where the held tool's tip stands relative to the finger (in the level layer), learnt from
    /// one move to a probe point away from the foot.
    engine::Vec2 tipOffset(PedicureView* level) {
        const engine::Vec2 probe{384.f, 1000.f};
        moveTo(level, probe);
        return level->getTip(_tool)->getPosition() - probe;
    }
    /// The tip onto a point of the play area, in one move.
    void tipTo(PedicureView* level, const engine::Vec2& areaPoint, const engine::Vec2& offset) {
        moveTo(level, care::pointIn(areaPoint, level->getPlayArea(), level) - offset);
    }
    /// Moves the tip onto the target (its point asked anew at each move) until `finished`;
    /// the number of moves, or -1 after `limit`.
    template <class Point, class Finished>
    int hitUntil(PedicureView* level, const engine::Vec2& offset, Point point, Finished finished, int limit = 60) {
        for (int n = 1; n <= limit; ++n) {
            // Alternate between two points a unit apart so every event is a move.
            tipTo(level, point() + engine::Vec2(static_cast<float>(n % 2), 0.f), offset);
            if (finished()) return n;
        }
        return -1;
    }
    /// A nail's middle, as it stands now (it shrinks from its base upwards).
    static engine::Vec2 nailMiddle(const engine::Sprite* nail) {
        const engine::Rect b = nail->getBoundingBox();
        return engine::Vec2(b.getMidX(), b.getMinY() + b.size.height / 2.f);
    }

    // --- whole tools ------------------------------------------------------------------------------
    /// The tool picked, its tip put on each target until it is finished, and let go.
    template <class Point, class Finished>
    void workAll(PedicureView* level, int tool, const std::vector<engine::Sprite*>& targets, Point point,
                 Finished finished) {
        pick(level, tool);
        const engine::Vec2 off = tipOffset(level);
        for (engine::Sprite* t : targets) hitUntil(level, off, [&] { return point(t); }, [&] { return finished(t); });
        liftAndSettle();
    }
    template <class Get>
    static std::vector<engine::Sprite*> all(int count, Get get) {
        std::vector<engine::Sprite*> out;
        for (int k = 0; k < count; ++k) out.push_back(get(k));
        return out;
    }
    static engine::Vec2 placeOf(const engine::Sprite* s) { return s->getPosition(); }
    void fileAll(PedicureView* level) {
        workAll(level, PedicureView::Filer, all(PedicureView::kNailCount, [level](int k) { return level->getNail(k); }),
                nailMiddle, [](const engine::Sprite* n) { return n->getScaleY() <= 0.f; });
    }
    void wipeAll(PedicureView* level) {
        workAll(level, PedicureView::Remover,
                all(PedicureView::kNailCount, [level](int k) { return level->getPolish(k); }), placeOf,
                [](const engine::Sprite* p) { return p->getOpacity() == 0; });
    }
    void creamAll(PedicureView* level) {
        workAll(level, PedicureView::Cream, all(PedicureView::kSpotCount, [level](int k) { return level->getSpot(k); }),
                placeOf, [](const engine::Sprite* s) { return s->getScaleX() >= 1.f; });
    }
    void spreadWax(PedicureView* level) {
        workAll(level, PedicureView::WaxCream,
                all(PedicureView::kPatchCount, [level](int k) { return level->getPatch(k); }), placeOf,
                [](const engine::Sprite* p) { return p->getOpacity() == 255; });
    }
    /// A strip-panel button tapped where it shows.
    void tapButton(engine::MenuItemImage* item) {
        tapNode(item);
        step(1);
    }
    /// The strip panel up (the wax spread and the panels swapped).
    void waitForStripPanel(PedicureView* level) {
        ASSERT_GE(waitFor([level] { return level->getStripPanel()->getPositionY() == 0.f; }, 2.0), 0.0);
        step(1);
    }
    /// A design chosen and confirmed; the tool panel back.
    void chooseAndConfirm(PedicureView* level, int design) {
        tapButton(level->getThumbnail(design));
        advance(0.6);
        tapButton(level->getYesButton());
        ASSERT_GE(waitFor([level] { return level->getToolPanel()->getPositionY() == 0.f; }, 2.0), 0.0);
        step(1);
    }
    /// The strip peeled and dragged onto the plate.
    void peelOntoPlate(PedicureView* level) {
        engine::Sprite* strip = level->getStrip();
        _finger = level->getPlayArea()->convertToWorldSpace(strip->getPosition());
        press(0, _finger.x, _finger.y);
        advance(0.4);  // the plate slides in
        moveTo(level, care::pointIn(level->getPlate()->getPosition(), level->getPlayArea(), level));
        lift();
    }
    /// The fish-spa tool dragged onto the foot.
    void startSpa(PedicureView* level) {
        pick(level, PedicureView::FishSpa);
        moveTo(level, {384.f, 1000.f});
        const engine::Sprite* picture = level->getInHand(PedicureView::FishSpa);
        const engine::Rect b = picture->getBoundingBox();
        const engine::Vec2 lift = engine::Vec2(b.getMidX(), b.getMidY()) - engine::Vec2(384.f, 1000.f);
        moveTo(level, care::pointIn(PedicureView::kSpaPoint, level->getPlayArea(), level) - lift);
    }

    engine::Vec2 _finger;
    int _tool = 0;
};

}  // namespace pedicure
