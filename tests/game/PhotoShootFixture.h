#pragma once
// Shared pieces of the photo-shoot level tests: the level fixture with a story character and
// pose skeletons of known animation lengths, the panel's pictures, and helpers to tap nodes
// where they are shown, read what the audio engine was asked for, watch glows flare and open
// a level from its level-selection tile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "menus/LevelScreen.h"
#include "menus/SettingPanel.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/GameFixture.h"

namespace photoshoot {

// The story character: the walk-in takes half of "Idle", the speech three "Lipsing".
constexpr float kIdle = 1.0f;
constexpr float kLipsing = 0.5f;
// The pose skeletons' posing cycle: "Pose", "Idle_EB" and twice "Idle".
constexpr float kPose = 0.6f;
constexpr float kIdleEB = 0.3f;
constexpr float kPoseIdle = 0.5f;
constexpr float kCycle = kPose + kIdleEB + 2 * kPoseIdle;

/// How far a timed event may drift from its computed time (actions add no time on their first
/// step, timers skip the tick they start in).
constexpr double kSlack = 2.5 / 60.0;

class PhotoShootTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(11);
    }

    /// The story character, the panel's and the popup's pictures and the level tiles.
    void writeCommonAssets() {
        assets->writeSkeleton("Lumazel", {{"Idle", kIdle}, {"Lipsing", kLipsing}});
        for (const char* name : {"Setting_menu.png", "Setting_Done.png", "Setting_Skip.png", "Setting_replay.png"})
            assets->writePicture(name, 90, 90);
        assets->writePicture("Exit_PopupBtn.png", 120, 60);
        assets->writePicture("PopUp_Bg.png", 64, 64);
        assets->writePicture("P2_popup.png", 40, 30);
        for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
    }
    /// A pose skeleton with the posing animations.
    void writePose(const std::string& base) {
        assets->writeSkeleton(base, {{"Pose", kPose}, {"Idle_EB", kIdleEB}, {"Idle", kPoseIdle}});
    }

    // --- nodes on screen ----------------------------------------------------------------------

    /// The centre of a node's bounding box, on screen (design units), where a finger taps it.
    static engine::Vec2 boxCentre(const engine::Node* node) {
        const engine::Rect r = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(engine::Vec2(r.getMidX(), r.getMidY()));
    }
    void tapNode(const engine::Node* node) { tap(boxCentre(node)); }

    /// The file name of the picture a sprite shows.
    static std::string pictureOf(const engine::Sprite* sprite) {
        if (!sprite || !sprite->getTexture()) return {};
        return std::filesystem::path(sprite->getTexture()->getPath()).filename().string();
    }
    /// The name of the animation a skeleton plays on a track, "" for none.
    static std::string animationOn(const engine::SkeletonNode* skeleton, int track) {
        const engine::TrackEntry* entry = skeleton->getCurrent(track);
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
    }

    // --- sounds --------------------------------------------------------------------------------
    size_t plays(const std::string& file) const { return audio->playCount(file); }
    size_t mark() const { return audio->calls().size(); }
    /// Plays of the file since the record held `mark` calls.
    size_t playsSince(size_t mark, const std::string& file) const {
        size_t n = 0;
        const auto& calls = audio->calls();
        for (size_t i = mark; i < calls.size(); ++i)
            n += calls[i].kind == engine::AudioCall::Kind::PlayEffect && calls[i].file == file ? 1 : 0;
        return n;
    }
    /// Game time of the n-th play (0-based) of the file, or -1.
    double playTime(const std::string& file, size_t n = 0) const {
        size_t seen = 0;
        for (const auto& c : audio->calls())
            if (c.kind == engine::AudioCall::Kind::PlayEffect && c.file == file && seen++ == n) return c.time;
        return -1.0;
    }
    /// Effects of that file playing now.
    size_t playing(const std::string& file) const {
        size_t n = 0;
        for (unsigned id : audio->playingEffects()) {
            const engine::AudioCall* call = audio->playCallFor(id);
            n += call && call->file == file ? 1 : 0;
        }
        return n;
    }
    /// Whether a stop of that effect id was asked for since `mark`.
    bool stoppedSince(size_t mark, unsigned id) const {
        const auto& calls = audio->calls();
        for (size_t i = mark; i < calls.size(); ++i)
            if (calls[i].kind == engine::AudioCall::Kind::StopEffect && calls[i].id == id) return true;
        return false;
    }

    // --- flares ------------------------------------------------------------------------------
    /// Watches glows frame by frame: a flare counts when a glow grows past 1.05 (once per flare,
    /// on its way up to 1.1), split by whether the glow was visible then.
    struct FlareWatch {
        std::vector<const engine::Node*> glows;
        std::vector<float> lastScale;
        std::vector<std::vector<double>> flareTimes;  ///< per glow
        size_t shownFlares = 0;
        size_t hiddenFlares = 0;
    };
    FlareWatch watchFlares(std::vector<const engine::Node*> glows) const {
        FlareWatch w;
        w.lastScale.resize(glows.size());
        w.flareTimes.resize(glows.size());
        for (size_t i = 0; i < glows.size(); ++i) w.lastScale[i] = glows[i]->getScaleX();
        w.glows = std::move(glows);
        return w;
    }
    /// Steps `seconds`, counting the flares.
    void stepWatching(FlareWatch& w, double seconds) {
        const double end = now() + seconds;
        while (now() < end) {
            step(1);
            for (size_t i = 0; i < w.glows.size(); ++i) {
                const float s = w.glows[i]->getScaleX();
                if (w.lastScale[i] <= 1.05f && s > 1.05f) {
                    w.flareTimes[i].push_back(now());
                    (w.glows[i]->isVisible() ? w.shownFlares : w.hiddenFlares)++;
                }
                w.lastScale[i] = s;
            }
        }
    }

    // --- the panel and level selection ----------------------------------------------------------
    /// Opens the level-complete popup as the done button does and waits until it is open.
    void openPopup(SettingPanel* panel) {
        panel->call_WellDone_Popup();
        ASSERT_GE(waitFor([panel] { return panel->isPopupOpen(); }, 1.0), 0.0);
    }

    /// Level selection on the page of `WhichLevel`, the tile of `level` tapped once the screen
    /// answers, and the round fade waited out; the new level layer.
    template <class Level>
    Level* openFromLevelSelection(int level) {
        runScene(LevelScreen::createScene());
        LevelScreen* screen = running<LevelScreen>();
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        advance(LevelScreen::kBlindSeconds + 0.05);
        tapNode(screen->tiles[static_cast<size_t>(level - 1)]);
        EXPECT_GE(waitFor([this] { return running<Level>() != nullptr; }, 3.0), 0.0);
        return running<Level>();
    }
};

}  // namespace photoshoot
