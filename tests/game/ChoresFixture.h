#pragma once
// Shared pieces of the chores-level tests: the level fixture with the story character and the
// panel's pictures, a drag that picks a thing up at one point of the level layer and lets it go
// at another, one move a frame, what plays, and the start with the story skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "engine/audio/RecordingAudioEngine.h"
#include "kit/HintAnimation.h"
#include "tests/support/GameFixture.h"

namespace chores {

using testsupport::kSlack;

// The story character's animation lengths.
constexpr float kIdle = 1.0f;
constexpr float kLipsing = 0.5f;

class ChoresLevelTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        writeStoryCharacter(kIdle, kLipsing);
        writePanelPictures();
        audio->setDefaultDuration(-1);  // lines play until stopped, so stops show
    }

    /// Finger down at `from` and up at `to` (both in the level layer's space), with `moves`
    /// moves in between, one frame apart; the finger stays down when `lift` is false.
    void dragInLevel(const engine::Node* level, const engine::Vec2& from, const engine::Vec2& to, int moves = 4,
                     bool lift = true) {
        const engine::Vec2 a = screen(level, from);
        press(0, a.x, a.y);
        for (int i = 1; i <= moves; ++i) {
            step(1);
            const engine::Vec2 p = screen(level, from + (to - from) * (static_cast<float>(i) / moves));
            move(0, p.x, p.y);
        }
        step(1);
        if (lift) {
            const engine::Vec2 b = screen(level, to);
            release(0, b.x, b.y);
        }
    }
    /// Finger down and up at one point of the level layer, no move.
    void tapInLevel(const engine::Node* level, const engine::Vec2& p) { tap(screen(level, p)); }

    /// Whether the hint overlay's hand is at work (a hidden hint runs nothing).
    static bool hintRuns(const HintAnimation* hint) {
        return hint && hint->getHand() && hint->getHand()->getNumberOfRunningActions() > 0;
    }
    static bool arrowShows(const HintAnimation* hint) {
        return hint && hint->getArrow() && hint->getArrow()->getNumberOfRunningActions() > 0;
    }

    /// Effects that play now, by file.
    bool playingNow(const std::string& file) const {
        for (unsigned id : audio->playingEffects())
            for (const auto& c : audio->calls())
                if (c.kind == engine::AudioCall::Kind::PlayEffect && c.id == id && c.file == file) return true;
        return false;
    }
    /// Plays, since the record held `since` calls, of any of the files (a level's praise lines,
    /// its wrong-choice voices).
    size_t playsOfAny(size_t since, std::span<const char* const> files) const {
        const auto played = playedSince(since);
        return static_cast<size_t>(std::count_if(played.begin(), played.end(), [files](const std::string& f) {
            return std::find(files.begin(), files.end(), f) != files.end();
        }));
    }
};

/// The fixture of a chores level that tells its story through the level template.
template <class Level>
class ChoresPlayTest : public ChoresLevelTest {
protected:
    /// The level with its story skipped as soon as it starts, `settle` seconds into play.
    Level* startInPlay(double settle = 0.1) {
        Level* level = startLevel<Level>();
        if (!level) return nullptr;
        skipStoryOnceStarted(level);
        advance(settle);
        return level;
    }
};

}  // namespace chores
