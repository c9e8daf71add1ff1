#pragma once
// The fixture of game tests: the headless fixture (fresh director, 768 x 1024 design view,
// fixed step, recording audio and host, settings store in a temporary folder) plus what the
// game itself sets up for every scene: its globals back at their initial values, the
// application settings at their defaults and the scene-scale rule on the director.
//
// Header-only: it uses game code, and the test-support library links the engine alone.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/NativeEntryPoint.h"
#include "engine/base/FileUtils.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/UserDefault.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SceneScaleRule.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/ParticleSetup.h"
#include "menus/ExitPopUp.h"
#include "menus/LevelScreen.h"
#include "menus/PhaseLayer.h"
#include "menus/SettingPanel.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"

namespace testsupport {

class GameFixture : public Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        // Assets come only from a folder of this test.
        assetsDir = std::make_unique<TempDir>();
        engine::FileUtils::getInstance()->setSearchPaths({assetsDir->path()});
        resetGameGlobals();
        AppSettings::reset();
        SceneScaleRule::install();
    }

    void TearDown() override {
        releaseGameApplication();
        GameApplication::setViewMaker(nullptr);
        resetGameGlobals();
        AppSettings::reset();
        Headless::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths(engine::FileUtils::defaultSearchPaths());
        assetsDir.reset();
    }

    engine::UserDefault* settings() const { return engine::UserDefault::getInstance(); }

    /// Gives the director a window-less view of that frame size and no design resolution, as
    /// the platform's view is before start-up fixes it.
    void useDeviceFrame(float width, float height) {
        director()->setOpenGLView(engine::GLView::createHeadless(engine::Size(width, height), "device"));
    }

    /// What the platform does at start: the entry point, the GL context attributes, the end of
    /// launching; then one frame, so the first scene runs.
    GameApplication* launch() {
        nativeEntryPoint();
        GameApplication* app = keptGameApplication();
        app->prepareGLContext();
        app->finishLaunching();
        step(1);
        return app;
    }

    /// The asset folder of the test: the only entry of the search path.
    std::unique_ptr<TempDir> assetsDir;
};

/// The exit popup among a node's children (a panel's, a level's), or null.
inline ExitPopUp* exitPopupIn(const engine::Node* node) {
    for (engine::Node* child : node->getChildren())
        if (auto* popup = dynamic_cast<ExitPopUp*>(child)) return popup;
    return nullptr;
}

/// How far a timed event may drift from its computed time in level tests (actions add no time
/// on their first step, timers skip the tick they start in).
inline constexpr double kSlack = 2.5 / 60.0;

/// A game fixture for level scenes: the layout start-up fixes on every device (the same
/// function), an empty skeleton-data cache, a folder for the test's pictures, skeletons and
/// particle files, and the helpers every level test uses: tapping nodes where they show, what
/// the audio engine was asked, the story, the panel and its popup, the particle layer.
class LevelFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SkeletonDataCache::clearMemory();
        applyTallScreenLayout();
        assets = std::make_unique<FixtureAssets>();
    }

    void TearDown() override {
        GameFixture::TearDown();  // the scene and its skeletons go first, the cached data after
        SkeletonDataCache::clearMemory();
        assets.reset();
    }

    // --- fixture assets ------------------------------------------------------------------------
    /// The story character with "Idle" of `idle` seconds and "Lipsing" of `lipsing` seconds
    /// (the walk-in takes half of "Idle").
    void writeStoryCharacter(float idle, float lipsing) {
        assets->writeSkeleton("Lumazel", {{"Idle", idle}, {"Lipsing", lipsing}});
    }
    /// The panel's buttons (90 x 90) and the story's backdrop and bubble (small: nothing is
    /// hit-tested against them).
    void writePanelPictures() {
        for (const char* name : {"Setting_menu.png", "Setting_Done.png", "Setting_Skip.png", "Setting_replay.png"})
            assets->writePicture(name, 90, 90);
        assets->writePicture("PopUp_Bg.png", 64, 64);
        assets->writePicture("P2_popup.png", 40, 30);
    }

    // --- nodes on screen -------------------------------------------------------------------------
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
    /// The number of audio calls so far, to read what came after with playedSince.
    size_t mark() const { return audio->calls().size(); }
    /// The effects played since the record held `mark` calls.
    std::vector<std::string> playedSince(size_t mark) const {
        std::vector<std::string> files;
        const auto& calls = audio->calls();
        for (size_t i = mark; i < calls.size(); ++i)
            if (calls[i].kind == engine::AudioCall::Kind::PlayEffect) files.push_back(calls[i].file);
        return files;
    }
    /// Game time of the n-th play (0-based) of the file, or -1.
    double playTime(const std::string& file, size_t n = 0) const {
        const engine::AudioCall* c = nthPlay(file, n);
        return c ? c->time : -1.0;
    }
    /// The id of the n-th play of the file, or 0.
    unsigned playId(const std::string& file, size_t n = 0) const {
        const engine::AudioCall* c = nthPlay(file, n);
        return c ? c->id : 0;
    }
    /// The game time at which that id was stopped by its id, or -1.
    double stopTime(unsigned id) const {
        for (const auto& c : audio->calls())
            if (c.kind == engine::AudioCall::Kind::StopEffect && c.id == id && c.reached) return c.time;
        return -1.0;
    }

    // --- the level, its story and its panel ------------------------------------------------------
    /// Runs a new scene of the level class as the first scene; its level layer.
    template <class Level>
    Level* startLevel() {
        runScene(Level::createScene());
        Level* level = running<Level>();
        EXPECT_NE(level, nullptr);
        return level;
    }
    /// A new scene of the level class with its story skipped as soon as it starts, and one
    /// frame more; its level layer.
    template <class Level>
    Level* startLevelSkippingStory() {
        Level* level = startLevel<Level>();
        if (!level) return nullptr;
        skipStoryOnceStarted(level);
        step(1);
        return level;
    }
    /// Waits for the story to start, then skips it as the panel's skip button does.
    void skipStoryOnceStarted(PhaseLayer* level) {
        ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 3.0), 0.0);
        level->skipStory();
    }
    /// Level selection on the page of `WhichLevel`, the tile of `number` tapped once the screen
    /// answers, and the round fade waited out; the new level layer.
    template <class Level>
    Level* openFromLevelSelection(int number) {
        runScene(LevelScreen::createScene());
        LevelScreen* selection = running<LevelScreen>();
        EXPECT_NE(selection, nullptr);
        if (!selection) return nullptr;
        advance(LevelScreen::kBlindSeconds + 0.05);
        tapNode(selection->tiles[static_cast<size_t>(number - 1)]);
        EXPECT_GE(waitFor([this] { return running<Level>() != nullptr; }, 3.0), 0.0);
        return running<Level>();
    }
    /// Opens the level-complete popup as the done button does after its bounce and waits until
    /// it is open.
    void openPopup(SettingPanel* panel) {
        panel->call_WellDone_Popup();
        ASSERT_GE(waitFor([panel] { return panel->isPopupOpen(); }, 1.0), 0.0);
    }
    /// Taps the done button and waits until the popup is open; the panel's buttons are gone.
    void openPopupWithDone(SettingPanel* panel) {
        ASSERT_TRUE(panel->getDoneButton()->isVisible());
        tapNode(panel->getDoneButton());
        ASSERT_GE(waitFor([panel] { return panel->isPopupOpen(); }, 2.0), 0.0);
        EXPECT_FALSE(panel->getDoneButton()->isVisible());
        EXPECT_FALSE(panel->getMenuButton()->isVisible());
    }
    /// The done button pulses (the completion signal).
    static bool donePulses(const SettingPanel* panel) { return panel->getDoneButton()->getNumberOfRunningActions() > 0; }

    // --- bursts ----------------------------------------------------------------------------------
    struct Burst {
        bool phase;  ///< the phase-complete kind (else tool-complete)
        engine::Vec2 at;
    };
    /// The bursts the particle layer made so far, in order.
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

    std::unique_ptr<FixtureAssets> assets;

private:
    const engine::AudioCall* nthPlay(const std::string& file, size_t n) const {
        size_t seen = 0;
        for (const auto& c : audio->calls())
            if (c.kind == engine::AudioCall::Kind::PlayEffect && c.file == file && seen++ == n) return &c;
        return nullptr;
    }
};

}  // namespace testsupport
