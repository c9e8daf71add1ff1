#pragma once
// Shared pieces of the photo-shoot level tests: the level fixture with a story character and
// pose skeletons of known animation lengths, and helpers to tap skeletons where they show,
// read which sounds play and which stops were asked for, and watch flashes take turns and glows
// flare.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "menus/SettingPanel.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/GameFixture.h"

namespace photoshoot {

using testsupport::kSlack;

// The story character: the walk-in takes half of "Idle", the speech three "Lipsing".
constexpr float kIdle = 1.0f;
constexpr float kLipsing = 0.5f;
// The pose skeletons' posing cycle: "Pose", "Idle_EB" and twice "Idle".
constexpr float kPose = 0.6f;
constexpr float kIdleEB = 0.3f;
constexpr float kPoseIdle = 0.5f;
constexpr float kCycle = kPose + kIdleEB + 2 * kPoseIdle;

class PhotoShootTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(11);
    }

    /// The story character, the panel's and the exit popup's pictures and the level tiles.
    void writeCommonAssets() {
        writeStoryCharacter(kIdle, kLipsing);
        writePanelPictures();
        assets->writePicture("Exit_PopupBtn.png", 120, 60);
        for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
    }
    /// A pose skeleton with the posing animations.
    void writePose(const std::string& base) {
        assets->writeSkeleton(base, {{"Pose", kPose}, {"Idle_EB", kIdleEB}, {"Idle", kPoseIdle}});
    }

    // --- nodes on screen ----------------------------------------------------------------------

    /// The centre of a node's bounding box, on screen (design units): where a finger taps a
    /// skeleton, whose box follows what it shows, not its content size.
    static engine::Vec2 boxCentre(const engine::Node* node) {
        const engine::Rect r = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(engine::Vec2(r.getMidX(), r.getMidY()));
    }
    void tapBox(const engine::Node* node) { tap(boxCentre(node)); }
    /// The name of the animation a skeleton plays on a track, "" for none.
    static std::string animationOn(const engine::SkeletonNode* skeleton, int track) {
        const engine::TrackEntry* entry = skeleton->getCurrent(track);
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
    }

    // --- sounds --------------------------------------------------------------------------------
    /// Plays of the file since the record held `mark` calls.
    size_t playsSince(size_t mark, const std::string& file) const {
        size_t n = 0;
        const auto& calls = audio->calls();
        for (size_t i = mark; i < calls.size(); ++i)
            n += calls[i].kind == engine::AudioCall::Kind::PlayEffect && calls[i].file == file ? 1 : 0;
        return n;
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

    // --- flashes ------------------------------------------------------------------------------
    /// Steps `frames` frames watching two flashes take turns: exactly one shows at every frame,
    /// at least `minFlips` turns come, each a tenth of a second after the one before.
    void expectFlashesTakeTurns(const engine::Node* flash1, const engine::Node* flash2, int frames, size_t minFlips) {
        std::vector<double> flips;
        bool was1 = flash1->isVisible();
        for (int f = 0; f < frames; ++f) {
            step(1);
            ASSERT_NE(flash1->isVisible(), flash2->isVisible()) << "exactly one flash shows";
            if (flash1->isVisible() != was1) flips.push_back(now());
            was1 = flash1->isVisible();
        }
        ASSERT_GE(flips.size(), minFlips);
        for (size_t i = 1; i < flips.size(); ++i) EXPECT_NEAR(flips[i] - flips[i - 1], 0.1, kSlack);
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
};

}  // namespace photoshoot
