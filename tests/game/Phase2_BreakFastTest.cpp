// The breakfast level: its layout, the three buttons cycling their dishes, the plate, the bounce
// that keeps a second tap from counting, praise by the tap count, completion, bursts, and the
// story and popup guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "engine/skeleton/SkeletonNode.h"
#include "levels/morning/Phase2_BreakFast.h"
#include "tests/game/MorningLevelsFixture.h"

using namespace morning;
using engine::Sprite;
using engine::Vec2;

namespace {

// Matched by exact file name in praisedSince, so a praise line added to the level has to be added
// here too, or the taps that play it will read as unpraised.
const std::set<std::string> kBreakfastPraise = {"favourite.mp3",    "delicious.mp3", "i love this one.mp3",
                                                "it looks delicious.mp3", "love it.mp3", "tasty.mp3",
                                                "yamee.mp3",        "wow.mp3"};

constexpr const char* kChooseLine = "Choose your favorite one.mp3";
constexpr const char* kStoryVoice = "I want to eat some delicious break fast, what should I eat_.mp3";
// The bounce of a tapped button.
constexpr double kBounce = 0.4;

class BreakfastTest : public MorningLevelTest {
protected:
    // The base set-up runs first and the breakfast pictures are written after it. The level itself
    // is created later, in start(), so a test can still replace pictures before calling start().
    void SetUp() override {
        MorningLevelTest::SetUp();
        writeBreakfastAssets();
    }
    // A function that returns a value can't use ASSERT macros, so a failed start is recorded with
    // EXPECT and the pointer is returned as it is. Callers check it for null before going on.
    Phase2_BreakFast* start() {
        runScene(Phase2_BreakFast::createScene());
        Phase2_BreakFast* level = running<Phase2_BreakFast>();
        EXPECT_NE(level, nullptr);
        return level;
    }
    /// The level with its story skipped as soon as it starts.
    Phase2_BreakFast* startInPlay() {
        // The skip is called only once the story is running, which can take up to 2 s after the
        // start. The tests read a negative result from waitFor as time running out.
        Phase2_BreakFast* level = start();
        if (!level) return nullptr;
        EXPECT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
        level->skipStory();
        return level;
    }
    // Here k counts from 0, while the picture names and the case tables count buttons from 1;
    // hence the "- 1" where a table value is passed in.
    void tapButton(Phase2_BreakFast* level, int k) { tapNode(level->getButton(k)); }
    /// A tap on button k, then its bounce waited out.
    void tapAndSettle(Phase2_BreakFast* level, int k) {
        // The settled state is read from the button's running actions, not from a fixed time. An
        // ASSERT failing here leaves only this helper, and the calling test goes on.
        tapButton(level, k);
        ASSERT_GE(waitFor([&] { return level->getButton(k)->getNumberOfRunningActions() == 0; }, 1.0), 0.0);
    }
    /// Whether one of the effects since the mark is a praise line.
    size_t sparkles() const {
        // Adds up the plays of the four sparkle files over the whole test so far, not since a
        // mark.
        size_t n = 0;
        for (int i = 1; i <= 4; ++i) n += plays("tap sparkle " + std::to_string(i) + ".mp3");
        return n;
    }
    // The value m comes from mark(), taken just before the tap in question, so praise from earlier
    // taps is left out.
    bool praisedSince(size_t m) const {
        for (const std::string& f : playedSince(m))
            if (kBreakfastPraise.count(f)) return true;
        return false;
    }
};

// Uses start() and not startInPlay(), so the values are those the level sets up before the story
// has been skipped. The dishes and the plate already exist then, with opacity 0; a tap reveals
// them.
TEST_F(BreakfastTest, LayoutAtSetUp) {
    Phase2_BreakFast* level = start();
    ASSERT_NE(level, nullptr);

    struct Case {
        const char* what;
        // A getter rather than a pointer, so that one table can list nodes of different kinds and
        // each is fetched inside the loop, under its own trace line.
        std::function<Sprite*()> node;
        const char* picture;
        Vec2 at;
        int z;
        int opacity;
    };
    const std::vector<Case> cases = {
        {"background", [&] { return level->getBackground(); }, "P2_Brkfast_background.png", {384, 512}, 0, 255},
        {"cloth", [&] { return level->getCloth(); }, "P2_backgroundcloth.png", {512, 532}, 0, 255},
        {"button 1", [&] { return level->getButton(0); }, "P2_ButtonOff1.png", {179, 80.6f}, 2, 255},
        {"button 2", [&] { return level->getButton(1); }, "P2_ButtonOff2.png", {392, 80.6f}, 2, 255},
        {"button 3", [&] { return level->getButton(2); }, "P2_ButtonOff3.png", {601, 80.6f}, 2, 255},
        {"dish 1", [&] { return level->getDish(0); }, "P2_Button1_Food1.png", {391, 482}, 3, 0},
        {"dish 2", [&] { return level->getDish(1); }, "P2_Button2_Food1.png", {170, 742}, 3, 0},
        {"dish 3 (not lifted)", [&] { return level->getDish(2); }, "P2_Button3_Food1.png", {496, 852}, 3, 0},
        {"plate", [&] { return level->getPlate(); }, "P2_Plate.png", {407, 469}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = c.node();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getParent(), level);
        EXPECT_EQ(pictureOf(s), c.picture);
        // Positions are compared with a small tolerance because values such as 80.6 have no exact
        // binary form.
        EXPECT_NEAR(s->getPosition().x, c.at.x, 1e-3);
        EXPECT_NEAR(s->getPosition().y, c.at.y, 1e-3);
        EXPECT_EQ(s->getLocalZOrder(), c.z);
        EXPECT_EQ(s->getOpacity(), c.opacity);
    }

    // The squeezed layer and the background stretched to fill the screen again.
    EXPECT_FLOAT_EQ(level->getScaleY(), BtnScaleY);
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.27f);
    // The story backdrop covers background and cloth (same z-order, added later), not the rest.
    const auto& children = level->getChildren();
    // Among children of equal z-order, the place in the list decides which one is drawn on top, so
    // a higher index means nearer the viewer.
    auto indexOf = [&](const engine::Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    ASSERT_NE(level->getStoryBackdrop(), nullptr);
    EXPECT_EQ(level->getStoryBackdrop()->getLocalZOrder(), 0);
    // Backdrop and cloth both have z-order 0, so z alone can't show which covers the other; the
    // child order must. The same goes for the plate and the buttons, which share z-order 2.
    EXPECT_GT(indexOf(level->getStoryBackdrop()), indexOf(level->getCloth()));
    EXPECT_GT(indexOf(level->getPlate()), indexOf(level->getButton(2)));  // plate over the buttons
    // The panel and the particle layer.
    EXPECT_EQ(level->getPanel()->getLocalZOrder(), 1000);
    EXPECT_EQ(level->getParticleSetup()->getLocalZOrder(), 100);
    std::vector<std::string> screens;
    for (const auto& call : host->calls())
        if (call.method == "sendScreen") screens.push_back(call.arg.getText());
    // Order matters in this comparison: the level reports its screen before the panel does, and
    // neither reports twice.
    EXPECT_EQ(screens, (std::vector<std::string>{"darnevoy: Phase2_BreakFast", "darnevoy: SettingPanel"}));
}

TEST_F(BreakfastTest, EachButtonCyclesItsSevenDishesAndLeavesTheOthersAlone) {
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("button " + std::to_string(k + 1));
        // Read before this button's taps and compared after them. For k = 1 the values are 0 for
        // button 3, not tapped yet, and 1 for button 1, which has gone round once and is back at
        // its first dish.
        const int others[2] = {level->getDishNumber((k + 1) % 3), level->getDishNumber((k + 2) % 3)};
        for (int n = 1; n <= 8; ++n) {
            tapAndSettle(level, k);
            // Seven taps show dishes 1 to 7 and the eighth wraps to 1, not to 0. The number 0
            // belongs to a button that has not been tapped.
            const int expected = n == 8 ? 1 : n;
            EXPECT_EQ(level->getDishNumber(k), expected);
            EXPECT_EQ(pictureOf(level->getDish(k)),
                      "P2_Button" + std::to_string(k + 1) + "_Food" + std::to_string(expected) + ".png");
            EXPECT_EQ(level->getDish(k)->getOpacity(), 255);
            // Only the button tapped last looks pressed.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(pictureOf(level->getButton(i)),
                          std::string(i == k ? "P2_ButtonOn" : "P2_ButtonOff") + std::to_string(i + 1) + ".png");
        }
        EXPECT_EQ(level->getDishNumber((k + 1) % 3), others[0]);
        EXPECT_EQ(level->getDishNumber((k + 2) % 3), others[1]);
    }
    // One count is shared by the three buttons: 3 buttons times 8 taps. The wrap of a dish number
    // does not reset it.
    EXPECT_EQ(level->getTapCount(), 24);
}

// --- the plate ---------------------------------------------------------------------------------

struct PlateCase {
    const char* name;
    std::vector<int> buttons;  // 1-based
    bool plate;
};

// GoogleTest finds this by argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const PlateCase& c, std::ostream* os) { *os << c.name; }

class BreakfastPlateTest : public BreakfastTest, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(BreakfastPlateTest, ThePlateComesOnlyWithButtonOne) {
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // The taps are settled one by one; otherwise the second 2 in {2, 3, 2} could fall within the
    // bounce of the first.
    for (int b : GetParam().buttons) tapAndSettle(level, b - 1);
    EXPECT_EQ(level->getPlate()->getOpacity(), GetParam().plate ? 255 : 0);
    // A dish stays in view when another button is tapped, so the dish of each button in the
    // sequence must be fully opaque at the end.
    for (int b : GetParam().buttons) EXPECT_EQ(level->getDish(b - 1)->getOpacity(), 255);
}

// The name becomes the suffix of the test name, so it must be unique within the suite and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Breakfast, BreakfastPlateTest,
                         ::testing::Values(PlateCase{"Button2", {2}, false}, PlateCase{"Button3", {3}, false},
                                           PlateCase{"Buttons2And3", {2, 3, 2}, false},
                                           PlateCase{"Button1", {1}, true}, PlateCase{"Button1Last", {3, 2, 1}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the bounce guard ----------------------------------------------------------------------------

TEST_F(BreakfastTest, ATapDuringTheButtonsBounceDoesNotCount) {
    // Times are counted from the first tap: the refused taps fall at 0.1 s and 0.35 s, and the
    // accepted one just after 0.4 s. That last tap also shows that a refused tap does not start
    // the bounce anew, since a restart at 0.35 s would hold the button until 0.75 s.
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tapButton(level, 0);
    const double t0 = now();

    // Twice more within the bounce: no sound, no dish, no count.
    for (double at : {0.1, kBounce - 0.05}) {
        stepTo(t0 + at);
        tapButton(level, 0);
    }
    EXPECT_EQ(plays("Tap Button.mp3"), 1u);
    EXPECT_EQ(sparkles(), 1u);
    EXPECT_EQ(level->getTapCount(), 1);
    EXPECT_EQ(level->getDishNumber(0), 1);

    // Another button is not held by this bounce.
    tapButton(level, 1);
    EXPECT_EQ(level->getTapCount(), 2);

    // Once the bounce is over the button counts again.
    stepTo(t0 + kBounce + kSlack);
    tapButton(level, 0);
    EXPECT_EQ(level->getTapCount(), 3);
    EXPECT_EQ(level->getDishNumber(0), 2);
    EXPECT_EQ(plays("Tap Button.mp3"), 3u);
}

TEST_F(BreakfastTest, EveryButtonUnderTheFingerReacts) {
    // Wide buttons: 1 and 2 overlap between x 242 and 329.
    for (int k = 1; k <= 3; ++k) {
        // The pictures must be rewritten before the level is started, because the buttons are
        // built from them. At 300 wide, button 1 centred on x 179 spans 29 to 329 and button 2
        // centred on 392 spans 242 to 542.
        assets->writePicture("P2_ButtonOff" + std::to_string(k) + ".png", 300, kBreakfastButtonH);
        assets->writePicture("P2_ButtonOn" + std::to_string(k) + ".png", 300, kBreakfastButtonH);
    }
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // A single touch at x 285 lies in both spans but short of button 3, which begins at 451. It
    // therefore counts as two taps, one for each button under it.
    tap(screen(level, Vec2(285.f, Phase2_BreakFast::buttonPosition(0).y)));
    EXPECT_EQ(level->getTapCount(), 2);
    EXPECT_EQ(level->getDishNumber(0), 1);
    EXPECT_EQ(level->getDishNumber(1), 1);
    EXPECT_EQ(level->getDishNumber(2), 0);
    // The later of the two is the one that looks pressed.
    EXPECT_EQ(pictureOf(level->getButton(0)), "P2_ButtonOff1.png");
    // Each tapped button turns itself on and the others off, and button 2 is handled after button
    // 1, so only its picture stays on.
    EXPECT_EQ(pictureOf(level->getButton(1)), "P2_ButtonOn2.png");
}

// --- sounds and praise -----------------------------------------------------------------------------

TEST_F(BreakfastTest, EveryTapSoundsAndPraiseComesOnTheFirstFourthEighthTap) {
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    std::vector<int> praised;
    for (int n = 1; n <= 13; ++n) {
        const size_t m = mark();
        // The buttons are tapped in turn, so praise that followed one button's own taps would fall
        // on other numbers. The third tap also completes the level, which means taps 4 to 13 check
        // that sounds and praise carry on after completion.
        tapAndSettle(level, n % 3);
        const std::vector<std::string> played = playedSince(m);
        // The tap sound and one of the four sparkles, every time.
        EXPECT_EQ(std::count(played.begin(), played.end(), "Tap Button.mp3"), 1) << "tap " << n;
        EXPECT_EQ(std::count_if(played.begin(), played.end(),
                                [](const std::string& f) {
                                    return f == "tap sparkle 1.mp3" || f == "tap sparkle 2.mp3" ||
                                           f == "tap sparkle 3.mp3" || f == "tap sparkle 4.mp3";
                                }),
                  1)
            << "tap " << n;
        if (praisedSince(m)) praised.push_back(n);
    }
    // The first tap praises, then each multiple of four. Thirteen taps go one past the last
    // expected praise.
    EXPECT_EQ(praised, (std::vector<int>{1, 4, 8, 12}));
    for (const auto& c : audio->callsOf(engine::AudioCall::Kind::PlayEffect)) {
        EXPECT_FALSE(c.loop) << c.file;
        EXPECT_FLOAT_EQ(c.pitch, 1.f);
        EXPECT_FLOAT_EQ(c.pan, 0.f);
        EXPECT_FLOAT_EQ(c.gain, 1.f);
    }
}

TEST_F(BreakfastTest, TheSparkleNumberIsDrawnFromOneToFour) {
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    std::set<std::string> heard;
    // If the draw is even, the chance that a given number is missing after 40 taps is 0.75 to the
    // power 40, about 1 in 100,000, so a chance failure is very unlikely. The exact set comparison
    // also catches a name outside the four.
    for (int n = 0; n < 40; ++n) {
        const size_t m = mark();
        tapAndSettle(level, n % 3);
        for (const std::string& f : playedSince(m))
            if (f.rfind("tap sparkle", 0) == 0) heard.insert(f);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"tap sparkle 1.mp3", "tap sparkle 2.mp3", "tap sparkle 3.mp3",
                                            "tap sparkle 4.mp3"}));
}

// --- bursts ----------------------------------------------------------------------------------------

TEST_F(BreakfastTest, EachTapBurstsAtItsDishAfterAFifthOfASecond) {
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // Tapped without waiting for the bounce, since settling takes 0.4 s and the burst would
    // already have come.
    tapButton(level, 2);
    const double t = now();
    ASSERT_GE(waitFor([&] { return !bursts(level->getParticleSetup()).empty(); }, 1.0), 0.0);
    EXPECT_NEAR(now() - t, 0.2, kSlack);
    const std::vector<Burst> b = bursts(level->getParticleSetup());
    ASSERT_EQ(b.size(), 1u);
    // A burst with phase set is the one that marks completion; a single tap must give the plain
    // kind.
    EXPECT_FALSE(b[0].phase);
    EXPECT_EQ(b[0].at, Vec2(496, 852));
    EXPECT_EQ(plays("particle 1.mp3"), 1u);
}

TEST_F(BreakfastTest, TwoQuickTapsOnTwoButtonsGiveOneBurstAtTheSecondDish) {
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tapButton(level, 0);
    step(6);  // 0.1 s: the first burst is still pending
    // The second tap replaces the pending burst: the first was due at 0.2 s and never comes, and
    // the one at the second dish comes at about 0.3 s. The 0.6 s that follow leave time for both,
    // so a stray first burst would be seen.
    tapButton(level, 1);
    const double second = now();
    advance(0.6);
    const std::vector<Burst> b = bursts(level->getParticleSetup());
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].at, Vec2(170, 742));
    EXPECT_EQ(plays("particle 1.mp3"), 1u);
    EXPECT_NEAR(playTime("particle 1.mp3"), second + 0.2, kSlack);
}

// --- completion -------------------------------------------------------------------------------------

struct CompletionCase {
    const char* name;
    std::vector<int> buttons;  // 1-based
    int finishingTap;          // 1-based; 0 when the sequence never finishes
};

void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class BreakfastCompletionTest : public BreakfastTest, public ::testing::WithParamInterface<CompletionCase> {};

// "Third" means the third different button in the order of tapping, not button 3: in the reversed
// case it is button 1 that finishes.
TEST_P(BreakfastCompletionTest, FinishesOnceOnTheFirstTapOfTheThirdButton) {
    const CompletionCase& c = GetParam();
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    double finishedAt = -1;
    for (size_t i = 0; i < c.buttons.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const size_t m = mark();
        tapButton(level, c.buttons[i] - 1);
        if (n == c.finishingTap) finishedAt = now();
        // The done state changes with the tap itself, although the panel's signal follows half a
        // second later. Repeats of a button don't help: in {2, 2, 1, 1, 1, 3} it stays false until
        // tap 6.
        EXPECT_EQ(level->isDone(), c.finishingTap != 0 && n >= c.finishingTap) << "tap " << n;
        // The finishing tap praises only when its count is one that praises.
        if (n == c.finishingTap) {
            // Completion brings no praise of its own. Finishing on tap 3 or 6 is silent in that
            // respect, while finishing on tap 4 praises because of the count.
            EXPECT_EQ(praisedSince(m), Phase2_BreakFast::praisesOnTap(n));
        }
        // The bounce ends at about 0.4 s, before the signal at 0.5 s, so the checks below can
        // still find the panel quiet.
        ASSERT_GE(waitFor([&] { return level->getButton(c.buttons[i] - 1)->getNumberOfRunningActions() == 0; }, 1.0),
                  0.0);
        if (finishedAt >= 0) {
            // The signal comes 0.5 s after the finishing tap.
            if (n == c.finishingTap) {
                EXPECT_EQ(phaseBursts(level->getParticleSetup()), 0u);
                EXPECT_FALSE(donePulses(panel));
                ASSERT_GE(waitFor([&] { return donePulses(panel); }, 1.0), 0.0);
                EXPECT_NEAR(now() - finishedAt, 0.5, kSlack);
                step(1);  // the burst asked for with no delay comes with the next frame
                EXPECT_NEAR(playTime("PARTICLE.mp3"), finishedAt + 0.5, kSlack);
            }
            EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);
        }
    }
    if (c.finishingTap == 0) {
        // Long enough for a delayed signal to show up, had one of the taps wrongly finished the
        // level.
        advance(1.0);
        EXPECT_FALSE(level->isDone());
        EXPECT_FALSE(donePulses(panel));
        EXPECT_EQ(plays("PARTICLE.mp3"), 0u);
        return;
    }
    // Taps after the finish go on cycling dishes, never finishing again.
    for (int k : {0, 1, 2, 0}) tapAndSettle(level, k);
    // Twice the signal's delay, so a second completion started by the last of the extra taps would
    // have been heard by now.
    advance(1.0);
    EXPECT_EQ(plays("PARTICLE.mp3"), 1u);
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);
    const std::vector<Burst> b = bursts(level->getParticleSetup());
    // The list also holds the bursts at the dishes, so the completion burst is picked out by its
    // phase flag and its position together.
    EXPECT_TRUE(std::any_of(b.begin(), b.end(), [](const Burst& x) { return x.phase && x.at == Vec2(384, 1024); }));
}

INSTANTIATE_TEST_SUITE_P(
    Breakfast, BreakfastCompletionTest,
    ::testing::Values(CompletionCase{"InOrder", {1, 2, 3}, 3}, CompletionCase{"Reversed", {3, 2, 1}, 3},
                      CompletionCase{"AfterRepeats", {2, 2, 1, 1, 1, 3}, 6},
                      CompletionCase{"OnAPraisedTap", {1, 1, 2, 3}, 4},
                      CompletionCase{"TwoButtonsNever", {1, 2, 1, 2, 2, 1, 1, 2, 1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- story and popup ---------------------------------------------------------------------------------

TEST_F(BreakfastTest, ATapInTheFirstSecondIsHandled) {
    Phase2_BreakFast* level = start();
    ASSERT_NE(level, nullptr);
    // At half a second the story has not begun, so its guard does not hold the touch yet and the
    // tap counts like one in normal play.
    advance(0.5);
    tapButton(level, 1);
    EXPECT_EQ(level->getTapCount(), 1);
    EXPECT_EQ(level->getDishNumber(1), 1);
}

TEST_F(BreakfastTest, TouchesWhileTheStoryRunsAreTakenAndIgnored) {
    Phase2_BreakFast* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    const double storyStart = now();
    for (double at : {0.2, 1.5, 3.5}) {
        stepTo(storyStart + at);
        // Cleared before each tap, so the log line found afterwards must come from this touch and
        // not from an earlier one.
        logs.clear();
        tapButton(level, 0);
        EXPECT_EQ(level->getTapCount(), 0);
        EXPECT_TRUE(logs.contains("Vec2(POSX*"));  // the level took the touch (it logs the release)
    }
    EXPECT_EQ(plays("Tap Button.mp3"), 0u);

    // The natural end: the line that invites to choose, then the panel's buttons.
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 5.0), 0.0);
    // The story's length is the sum of its idle time, two talking spans and 2 s more. The taps
    // ignored along the way must not shorten or lengthen it.
    EXPECT_NEAR(now() - storyStart, kIdle + 2 * kLipsing + 2.0, kSlack);
    EXPECT_EQ(plays(kChooseLine), 1u);
    EXPECT_EQ(plays(kStoryVoice), 1u);
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -692));
    tapButton(level, 0);
    EXPECT_EQ(level->getTapCount(), 1);
}

TEST_F(BreakfastTest, SkipEndsTheStoryWithTheChooseLineAndTheNextTapCounts) {
    Phase2_BreakFast* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->getPanel()->getSkipButton()->isVisible(); }, 2.0), 0.0);
    // The bubble stands higher in this level than in most.
    EXPECT_EQ(level->getStoryBubble()->getPosition(), Vec2(-200, 1480));
    // This goes through the panel's real button, where startInPlay() calls skipStory() directly,
    // so the path from the button to the level is covered as well.
    tapNode(level->getPanel()->getSkipButton());
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 1.0), 0.0);
    EXPECT_EQ(plays(kChooseLine), 1u);
    EXPECT_EQ(plays(kStoryVoice), 0u);  // cut before it started
    // A skipped story leaves the character at y -772, 80 less than the -692 reached when the story
    // ends by itself.
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -772));
    // This flag is global rather than part of the level, so a value left true could outlive the
    // story.
    EXPECT_FALSE(Is_Story_Popup);

    tapButton(level, 2);
    EXPECT_EQ(level->getTapCount(), 1);
    advance(5.0);
    EXPECT_EQ(plays(kChooseLine), 1u);  // once, not again at the time of the natural end
}

TEST_F(BreakfastTest, WithThePopupOpenATapChangesNothing) {
    Phase2_BreakFast* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // The tap before the popup gives a count of 1 to compare with, and letting it settle means the
    // later tap on button 1 is refused because of the popup, not the bounce.
    tapAndSettle(level, 0);
    openPopup(level->getPanel());
    // Marked after the popup has opened, so sounds made by opening it are not taken for sounds of
    // the taps.
    const size_t m = mark();
    logs.clear();
    for (int k = 0; k < 3; ++k) tapButton(level, k);
    EXPECT_EQ(level->getTapCount(), 1);
    EXPECT_EQ(level->getDishNumber(1), 0);
    EXPECT_EQ(level->getDish(1)->getOpacity(), 0);
    EXPECT_TRUE(playedSince(m).empty());
    // The panel takes each touch (its release logs once); the level took none.
    EXPECT_EQ(logs.count("Vec2(POSX*"), 3u);
}

}  // namespace
