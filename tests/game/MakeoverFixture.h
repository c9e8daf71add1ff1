#pragma once
// Shared pieces of the make-over level tests: the pictures whose sizes the touches depend on
// (panels, strip, body, arrows, the hue slider; every other picture is the engine's 100 x 100
// stand-in), the level started and brought into play, and taps on categories, pages and items
// the way a player reaches them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"

#include "engine/scene/Slider.h"
#include "levels/makeover/Phase5_MakeupView.h"
#include "tests/support/GameFixture.h"

namespace makeovertest {

// Sizes of the pictures the touches are measured against.
constexpr int kPanelW = 700, kPanelH = 260;
constexpr int kStripW = 680, kStripH = 140;
constexpr int kBodyW = 680, kBodyH = 900;
constexpr int kTrackW = 400, kTrackH = 30;

// The story character's animations: the story runs from 1 s to 5 s after set-up.
constexpr float kIdle = 1.0f;
constexpr float kLipsing = 0.5f;

class MakeoverTest : public testsupport::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::randomSeed(29);
        writeStoryCharacter(kIdle, kLipsing);
        writePanelPictures();
        writeMakeoverAssets();
        // Voice lines last long enough that a new one finds the last one still playing.
        audio->setDefaultDuration(5.0);
    }

    void writeMakeoverAssets() {
        assets->writePicture("Common_panel2.png", kPanelW, kPanelH);
        assets->writePicture("G_Common_panel.png", kStripW, kStripH);
        assets->writePicture("Makeup_CharBody.png", kBodyW, kBodyH);
        assets->writePicture("Makeup_bg.png", 64, 64);
        for (const char* arrow : {"Makeup_Common_prev.png", "Makeup_Common_next.png", "Makeup_Common_prev_side.png",
                                  "Makeup_Common_next_side.png"})
            assets->writePicture(arrow, 40, 40);
        assets->writePicture("hue_slider.png", kTrackW, kTrackH);
        assets->writePicture("hue_slider_scroll_btn_sel.png", 40, 40);
    }

    using Level5 = Phase5_MakeupView;

    Level5* startLevel5() { return startLevel<Level5>(); }
    /// The level with its story skipped as soon as it starts and the opening lock over.
    Level5* level5InPlay() {
        Level5* level = startLevel5();
        if (!level) return nullptr;
        skipStoryOnceStarted(level);
        settle(level);
        return level;
    }
    /// Waits until the running lock is over.
    void settle(MakeoverLevel* level) {
        ASSERT_GE(waitFor([level] { return !level->isInputLocked(); }, 3.0), 0.0);
        step(1);
    }
    /// A tap, then the lock it starts waited out.
    void tapAndSettle(MakeoverLevel* level, const engine::Node* node) {
        tapNode(node);
        settle(level);
    }

    /// Category c opened through the bottom panel's arrows and its button.
    void openCategory(Level5* level, int c) {
        const int page = c / 2;
        while (level->getCategoryPage() < page) tapAndSettle(level, level->getBottomNext());
        while (level->getCategoryPage() > page) tapAndSettle(level, level->getBottomPrev());
        ASSERT_EQ(level->getCategoryPage(), page);
        tapAndSettle(level, level->getButton(c));
        ASSERT_EQ(level->getCurrentCategory(), c);
    }
    /// Item i of the current category brought onto its page and tapped.
    void tapItem(Level5* level, int i) {
        const int page = i / Level5::kThumbsPerPage;
        while (level->getItemPage() < page) tapAndSettle(level, level->getSideNext());
        while (level->getItemPage() > page) tapAndSettle(level, level->getSidePrev());
        ASSERT_EQ(level->getItemPage(), page);
        tapAndSettle(level, level->getThumb(level->getCurrentCategory(), i));
    }
    void chooseItem(Level5* level, int c, int i) {
        if (level->getCurrentCategory() != c) openCategory(level, c);
        tapItem(level, i);
    }

    /// A point along the slider's track (0 its left end, 1 its right end) on screen.
    static engine::Vec2 alongSlider(engine::Slider* slider, float share) {
        const engine::Size s = slider->getContentSize();
        return slider->convertToWorldSpace(engine::Vec2(s.width * share, s.height / 2));
    }

    /// The praise lines both levels choose from, and how many played since a mark.
    inline static const std::set<std::string> kPraise = {"amazing.mp3",   "awesome.mp3", "beautiful.mp3",
                                                         "febulous.mp3",  "fentastic.mp3", "lovely.mp3",
                                                         "pretty.mp3",    "wonderful.mp3", "wow.mp3"};
    size_t praiseSince(size_t m) const {
        size_t n = 0;
        for (const std::string& f : playedSince(m)) n += kPraise.count(f);
        return n;
    }
    /// Every celebration adds a particle layer of its own at z-order 1000.
    static std::vector<ParticleSetup*> celebrationLayers(const MakeoverLevel* level) {
        std::vector<ParticleSetup*> out;
        for (engine::Node* child : level->getChildren())
            if (auto* p = dynamic_cast<ParticleSetup*>(child); p && p != level->getParticleSetup()) out.push_back(p);
        return out;
    }

    static bool wiggles(const engine::Node* node) { return node->getNumberOfRunningActionsByTag(makeover::kWiggleTag) > 0; }
};

}  // namespace makeovertest
