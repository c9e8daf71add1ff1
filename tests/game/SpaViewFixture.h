#pragma once
// The face-spa tests' fixture: the spa's pictures at known sizes, the story character and the
// bursts, and a finger that works the tools where the level shows them: it presses a panel icon,
// finds where the tool's tip stands relative to the finger from the first move, and then drives
// the tip over chosen points of the face.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/skeleton/SkeletonNode.h"
#include "levels/care/SpaView.h"
#include "engine/base/Random.h"
#include "tests/support/GameFixture.h"

namespace spa {

// Picture sizes of the tools (bottom-centre anchored in the panel).
constexpr int kToolW = 50, kToolH = 60;
constexpr int kCucumberW = 40, kCucumberH = 30;
constexpr int kTipSize = 20;
constexpr int kStampSize = 20;
constexpr int kDropSize = 10;
constexpr int kHairSize = 6;
// The face masks: green covers the face, so steam and towel moves over the face meet it.
constexpr int kMaskW = 300, kMaskH = 400;

/// A small emitter: once for `duration` seconds, or for ever with -1.
inline std::string emitterPlist(float duration) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>10</integer>
<key>duration</key><real>)" +
           std::to_string(duration) + R"(</real>
<key>emitterType</key><integer>0</integer>
<key>angle</key><real>90</real>
<key>particleLifespan</key><real>0.5</real>
<key>speed</key><real>40</real>
<key>startParticleSize</key><real>6</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>blendFuncSource</key><integer>770</integer>
<key>blendFuncDestination</key><integer>1</integer>
</dict></plist>
)";
}

/// The spa's pictures and particle files (not the story character).
inline void writeSpaAssets(testsupport::FixtureAssets& a) {
    for (const char* name :
         {"Spa_Towel.png", "Spa_TowelUse.png", "Spa_Shower.png", "Spa_ShowerUse.png", "Spa_Mask1.png",
          "Spa_Mask2.png", "Spa_Mask3.png", "Spa_BrushMask1.png", "Spa_BrushMask2.png", "Spa_BrushMask3.png",
          "Spa_UseBrushMask1.png", "Spa_UseBrushMask2.png", "Spa_UseBrushMask3.png", "Spa_PimpleRemover.png",
          "Spa_PimpleMarkRemover.png", "Spa_Eye_Dark-CircleRemover.png", "Spa_UseEye_Dark-CircleRemover.png",
          "Spa_Tweeser.png", "Spa_UseTweeser_1.png", "Spa_UseTweeser_2.png", "Spa_SteamThumb.png",
          "Spa_SteamUse.png", "Spa_Cream.png", "Spa_Cream4Move.png", "Spa_BlusherBox.png", "Spa_Blusher.png",
          "Spa_UseBlusher.png", "Spa_Hand.png", "Spa_CucumberPlate.png"})
        a.writePicture(name, kToolW, kToolH, 200, 200, 200);
    a.writePicture("Spa_PanelCucumber.png", kCucumberW, kCucumberH, 0, 200, 0);
    a.writePicture("Spa_PrevArrow.png", 60, 50);
    a.writePicture("Spa_NextArrow.png", 60, 50);
    a.writePicture("Spa_panel.png", 700, 200, 90, 60, 30);
    a.writePicture("Spa_background.png", 64, 64, 40, 40, 80);
    a.writePicture("Spa_Character.png", 400, 600, 230, 180, 150);
    a.writePicture("Spa_Eye_Back_Whight_Part.png", 200, 40);
    a.writePicture("Spa_eyeball.png", 200, 40, 20, 20, 20);
    a.writePicture("Spa_GreenMask.png", kMaskW, kMaskH, 0, 255, 0);
    a.writePicture("Spa_BlueMask.png", kMaskW, kMaskH, 0, 0, 255);
    a.writePicture("Spa_White Mask.png", kMaskW, kMaskH, 255, 255, 255);
    a.writePicture("Spa_white-mask1.png", kMaskW, kMaskH, 250, 240, 230);
    a.writePicture("Spa_eyebraw.png", 250, 20, 60, 30, 10);
    a.writePicture("Spa_OpenEyelash.png", 250, 30, 10, 10, 10);
    a.writePicture("Spa_CloseEyelash.png", 250, 30, 10, 10, 10);
    a.writePicture("Spa_EyeDarkPart.png", 260, 40, 90, 60, 90);
    for (int i = 1; i <= 3; ++i) a.writePicture("Spa_DirtMask_" + std::to_string(i) + ".png", 300, 300, 120, 100, 60, 128);
    for (int i = 1; i <= 8; ++i) a.writePicture("Spa_EyeBrow" + std::to_string(i) + ".png", kHairSize, kHairSize, 50, 30, 0);
    a.writePicture("Spa_Bubble1.png", 16, 16);
    a.writePicture("Spa_FacePimple.png", 8, 8, 200, 50, 50);
    a.writePicture("Common_Indication_Round.png", 40, 40);
    a.writePicture("Spa_sprywater.png", kDropSize, kDropSize, 150, 150, 255);
    a.writePicture("Spa_YellowIndication.png", 12, 12, 255, 255, 0);
    a.writePicture("Spa_WhiteIndication.png", 12, 12);
    a.writePicture("Spa_Charleft-cucumber.png", 60, 40, 0, 180, 0);
    a.writePicture("Spa_Charright-cucumber.png", 60, 40, 0, 180, 0);
    // The stamp erases: fully transparent. The tip is only ever hit-tested.
    a.writePicture("DummyBrush.png", kStampSize, kStampSize, 0, 0, 0, 0);
    a.writePicture("DummyImg.png", kTipSize, kTipSize, 0, 0, 0, 0);
    for (const char* p : {"steamParticle.plist", "shower_view1_particle.plist", "talkemsp.plist"})
        a.writeText(p, emitterPlist(-1.f));
    for (const char* p : {"New_pimple.plist", "ToolCompleteParticle.plist", "PhaseCompleteParticle.plist"})
        a.writeText(p, emitterPlist(0.2f));
}


class SpaTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(23);
        writeStoryCharacter(1.0f, 0.5f);
        writePanelPictures();
        writeSpaAssets(*assets);
        audio->setDefaultDuration(0.5);
    }

    // --- the level -----------------------------------------------------------------------------------

    SpaView* start() {
        runScene(SpaView::createScene());
        SpaView* level = running<SpaView>();
        EXPECT_NE(level, nullptr);
        return level;
    }
    /// The level with its story skipped as soon as it starts.
    SpaView* startInPlay() {
        SpaView* level = start();
        if (!level) return nullptr;
        EXPECT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
        level->skipStory();
        step(1);
        return level;
    }

    /// A layer point of the level on screen, and back.
    static engine::Vec2 toScreen(const SpaView* level, const engine::Vec2& p) { return level->convertToWorldSpace(p); }
    static engine::Vec2 toLayer(const SpaView* level, const engine::Vec2& screen) {
        return level->convertToNodeSpace(screen);
    }

    /// An arrow pressed, and its bounce waited out.
    void pressArrow(SpaView* level, bool next) {
        engine::MenuItemImage* arrow = next ? level->getNextArrow() : level->getPrevArrow();
        tapNode(arrow);
        waitFor([arrow] { return arrow->getNumberOfRunningActions() == 0; }, 1.0);
        step(30);  // the page's icons grow to full size
    }
    /// Pages turned with next (or prev) until the page shows.
    void goToPage(SpaView* level, int page) {
        for (int guard = 0; guard < 10 && level->getPage() != page; ++guard) pressArrow(level, level->getPage() < page);
        ASSERT_EQ(level->getPage(), page);
    }

    // --- the finger -----------------------------------------------------------------------------------

    /// Finger 0 down on a panel icon (its centre on screen).
    void pressTool(const engine::Node* icon) {
        const engine::Vec2 at = centre(icon);
        press(0, at.x, at.y);
        _finger = at;
    }
    /// The finger moved to a layer point of the level.
    void moveTo(SpaView* level, const engine::Vec2& layerPoint) {
        _finger = toScreen(level, layerPoint);
        move(0, _finger.x, _finger.y);
    }
    void lift() { release(0, _finger.x, _finger.y); }

    /// Where a node's box centre (in its parent's space) stands relative to the finger's layer
    /// point, found with one move to a probe point.
    engine::Vec2 offsetOf(SpaView* level, const engine::Node* node, const engine::Vec2& probe = kProbe) {
        moveTo(level, probe);
        const engine::Rect b = node->getBoundingBox();
        return engine::Vec2(b.getMidX(), b.getMidY()) - probe;
    }
    /// Drives the node's box centre over each target (in the node's parent's space), one move each.
    void driveOver(SpaView* level, const engine::Node* node, const std::vector<engine::Vec2>& targets,
                   const engine::Vec2& probe = kProbe) {
        const engine::Vec2 off = offsetOf(level, node, probe);
        for (const engine::Vec2& t : targets) moveTo(level, t - off);
    }
    /// Where the finger goes first to find a tool's offset: away from the face.
    static constexpr engine::Vec2 kProbe{384.f, 300.f};
    /// A probe clear of the eyes' targets, for the cucumbers.
    static constexpr engine::Vec2 kLowProbe{650.f, 60.f};
    static std::vector<engine::Vec2> positionsOf(const std::vector<engine::Sprite*>& sprites) {
        std::vector<engine::Vec2> out;
        for (const engine::Sprite* s : sprites) out.push_back(s->getPosition());
        return out;
    }

    /// A tool taken from the panel, its tip driven over the targets, and let go.
    void rub(SpaView* level, engine::Node* icon, const std::vector<engine::Vec2>& targets) {
        pressTool(icon);
        driveOver(level, level->getToolTip(), targets);
        lift();
    }

    engine::Vec2 _finger;
};

}  // namespace spa
