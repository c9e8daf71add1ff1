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

/// How far a timed event may drift from its computed time (actions add no time on their first
/// step, timers skip the tick they start in).
constexpr double kSlack = 2.5 / 60.0;

/// A small emitter that ends by itself.
inline constexpr const char* kBurstPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>10</integer>
<key>duration</key><real>0.2</real>
<key>emitterType</key><integer>0</integer>
<key>particleLifespan</key><real>0.5</real>
<key>speed</key><real>40</real>
<key>startParticleSize</key><real>6</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>blendFuncSource</key><integer>770</integer>
<key>blendFuncDestination</key><integer>1</integer>
</dict></plist>
)";

/// One burst the particle layer made.
struct Burst {
    bool phase;  ///< the phase-complete kind (else tool-complete)
    engine::Vec2 at;
};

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
        assets->writeSkeleton("Lumazel", {{"Idle", kIdle}, {"Lipsing", kLipsing}});
        for (const char* name : {"Setting_menu.png", "Setting_Done.png", "Setting_Skip.png", "Setting_replay.png"})
            assets->writePicture(name, 90, 90);
        assets->writePicture("PopUp_Bg.png", 64, 64);
        assets->writePicture("P2_popup.png", 40, 30);
        assets->writeText("ToolCompleteParticle.plist", kBurstPlist);
        assets->writeText("PhaseCompleteParticle.plist", kBurstPlist);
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

    // --- time ------------------------------------------------------------------------------------

    // --- scenes and nodes -------------------------------------------------------------------------

    /// The node's centre on screen (design units), where a finger taps it.
    static engine::Vec2 centre(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width / 2.f, s.height / 2.f));
    }
    /// A point of a node's space on screen.
    static engine::Vec2 screen(const engine::Node* space, const engine::Vec2& p) { return space->convertToWorldSpace(p); }
    void tapNode(const engine::Node* node) { tap(centre(node)); }

    /// The file name of the picture a sprite shows.
    static std::string pictureOf(const engine::Sprite* sprite) {
        if (!sprite || !sprite->getTexture()) return {};
        return std::filesystem::path(sprite->getTexture()->getPath()).filename().string();
    }

    // --- sounds ----------------------------------------------------------------------------------
    size_t plays(const std::string& file) const { return audio->playCount(file); }
    /// The effects played since the record held `mark` calls.
    std::vector<std::string> playedSince(size_t mark) const {
        std::vector<std::string> files;
        const auto& calls = audio->calls();
        for (size_t i = mark; i < calls.size(); ++i)
            if (calls[i].kind == engine::AudioCall::Kind::PlayEffect) files.push_back(calls[i].file);
        return files;
    }
    size_t mark() const { return audio->calls().size(); }
    /// Game time of the n-th play (0-based) of the file, or -1.
    double playTime(const std::string& file, size_t n = 0) const {
        size_t seen = 0;
        for (const auto& c : audio->calls())
            if (c.kind == engine::AudioCall::Kind::PlayEffect && c.file == file && seen++ == n) return c.time;
        return -1.0;
    }

    // --- bursts ----------------------------------------------------------------------------------
    static std::vector<Burst> bursts(const ParticleSetup* layer) {
        std::vector<Burst> out;
        if (!layer) return out;
        for (engine::Node* child : layer->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child))
                out.push_back({child->getLocalZOrder() == ParticleSetup::kPhaseZOrder, child->getPosition()});
        return out;
    }
    static size_t phaseBursts(const ParticleSetup* layer) {
        size_t n = 0;
        for (const Burst& b : bursts(layer)) n += b.phase ? 1 : 0;
        return n;
    }

    /// The done button pulses (the completion signal).
    static bool donePulses(const SettingPanel* panel) { return panel->getDoneButton()->getNumberOfRunningActions() > 0; }

    /// Opens the level-complete popup as the done button does and waits until it is open.
    void openPopup(SettingPanel* panel) {
        panel->call_WellDone_Popup();
        ASSERT_GE(waitFor([panel] { return panel->isPopupOpen(); }, 1.0), 0.0);
    }

};

}  // namespace morning
