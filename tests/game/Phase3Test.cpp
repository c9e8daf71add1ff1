// Level 3, the things to take along: its layout, the six buttons cycling their items' looks with
// the twinkles of each look, the background guard, praise and item voices by the count, the
// completion signal, bursts, and the story and popup guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/skeleton/SkeletonNode.h"
#include "levels/morning/Phase3.h"
#include "tests/game/MorningLevelsFixture.h"

using namespace morning;
using engine::AudioCall;
using engine::Sprite;
using engine::Vec2;

namespace {

// The names are matched letter for letter against the files the level plays, so their spellings
// must stay exactly as they are. A corrected name would no longer be found by voiceSince, and a
// praise line would pass for silence.
const std::set<std::string> kPraise = {"amazing.mp3",  "awesome.mp3",  "welldone.mp3",  "febulous.mp3",
                                       "fentastic.mp3", "perfect.mp3", "good job.mp3", "great.mp3"};
// Indexed by the 0-based item: entry i is the line expected when item i is tapped and the count
// calls for an item voice.
const char* const kItemVoice[6] = {"Hmm! a dairy.mp3",
                                   "A Make up kit is must.mp3",
                                   "select a nice the mirror.mp3",
                                   "Don't forget the cellphone.mp3",
                                   "choose a beautiful cover.mp3",
                                   "Pick a nice key-chain.mp3"};
// The place for a twinkle that a look doesn't use. Such a sprite stays visible and is merely moved
// this far out, so tests compare its position rather than its visibility.
const Vec2 kOff(100000, 100000);

// Where each twinkle of an item stands in each look (items 2, 3, 5 and 6; 0-based 1, 2, 4, 5).
const std::map<int, std::vector<std::vector<Vec2>>> kTwinkles = {
    {1,
     {{{169, 594}, {77, 611}, {142, 490}, {44, 522}, {219, 535}},
      {{163, 714}, {101, 624}, {170, 597}, {170, 488}, {193, 645}},
      {{70, 582}, {100, 588}, {201, 522}, {40, 466}, {134, 473}},
      {{88, 563}, {183, 596}, {152, 514}, {132, 482}, {83, 439}},
      {{19, 573}, {111, 576}, {204, 561}, {118, 493}, {110, 454}}}},
    {2,
     {{{388, 858}, {431, 788}, {327, 776}, {388, 680}},
      {{332, 807}, {412, 845}, {420, 785}, {418, 690}},
      {{397, 864}, {450, 790}, {356, 656}, {343, 813}},
      {{352, 828}, {386, 737}, {387, 652}, {430, 822}},
      {{369, 860}, {379, 757}, {359, 656}, {445, 835}}}},
    {4,
     {{{635, 889}, {698, 828}, {621, 807}, {701, 774}},
      {{518, 818}, {575, 810}, kOff, kOff},
      {{572, 887}, {500, 828}, {698, 788}, {566, 740}},
      {{544, 862}, {592, 830}, {559, 754}, {648, 831}},
      {{536, 915}, {575, 811}, {615, 830}, {702, 755}}}},
    {5,
     {{{101, 283}, {149, 307}, {253, 319}},
      {{215, 352}, {223, 260}, kOff},
      {{129, 338}, {202, 302}, {186, 367}},
      {{148, 344}, {221, 361}, kOff},
      {{201, 258}, {187, 308}, {212, 391}}}},
};

class Phase3Test : public MorningLevelTest {
protected:
    // Runs before each test body, so a test may still overwrite a picture before it starts the
    // scene, as the one with the overlapping buttons does.
    void SetUp() override {
        MorningLevelTest::SetUp();
        writePhase3Assets();
        // Voice lines last long enough that a new one finds the last one still playing.
        audio->setDefaultDuration(5.0);
    }

    // Comes back with the story still ahead. ASSERT macros can't be used in a function that
    // returns a value, so a failed start is reported here and handed on as null; each caller has
    // to stop on null itself.
    Phase3* start() {
        runScene(Phase3::createScene());
        Phase3* level = running<Phase3>();
        EXPECT_NE(level, nullptr);
        return level;
    }
    /// The level with its story skipped as soon as it starts and the opening guard over.
    Phase3* startInPlay() {
        // The story has to be running before it can be skipped, hence the first wait. The second
        // wait allows 3 s for an opening guard of 2 s.
        Phase3* level = start();
        if (!level) return nullptr;
        EXPECT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
        level->skipStory();
        EXPECT_GE(waitFor([level] { return !level->isGuarded(); }, 3.0), 0.0);
        return level;
    }
    // Returns right after the tap with the guard still running, which lets the guard tests measure
    // from this moment.
    void tapItem(Phase3* level, int i) { tapNode(level->getButton(i)); }
    /// A tap on item i's button, then the guard waited out.
    void tapAndSettle(Phase3* level, int i) {
        // The 2 s limit covers both guards a tap can start: 0.3 s normally and 1 s for the tap
        // that completes the level. A failed ASSERT here leaves this helper, not the test that
        // called it.
        tapItem(level, i);
        ASSERT_GE(waitFor([level] { return !level->isGuarded(); }, 2.0), 0.0);
    }
    /// The voice line (praise or item) among the effects since the mark, "" for none.
    std::string voiceSince(size_t m) const {
        // The last match wins if several voice lines were played. Any of the eight praise files
        // comes back as the one word "praise", so a test doesn't depend on which was picked; an
        // item line comes back as its file name.
        std::string voice;
        for (const std::string& f : playedSince(m)) {
            if (kPraise.count(f)) voice = "praise";
            for (const char* v : kItemVoice)
                if (f == v) voice = f;
        }
        return voice;
    }
    // Each accepted tap plays one of four sparkle files, so the sum over all four counts taps
    // whichever variants were picked.
    size_t sparkles() const {
        size_t n = 0;
        for (int i = 1; i <= 4; ++i) n += plays("tap sparkle " + std::to_string(i) + ".mp3");
        return n;
    }
};

TEST_F(Phase3Test, LayoutAtSetUp) {
    Phase3* level = start();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(pictureOf(level->getBackground()), "phase3_background.png");
    EXPECT_EQ(level->getBackground()->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.27f);
    // The background is a child of the level, so the two scales multiply: 1.27 x 0.8 = 1.016 of
    // the picture's height on the screen.
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);

    const float buttonX[6] = {75, 200, 325, 450, 575, 700};
    const Vec2 place[6] = {{572, 428}, {119, 545}, {379, 764}, {127, 816}, {610, 801}, {190, 324}};
    const auto& children = level->getChildren();
    // Gives a node's place among the level's direct children. A node that is not among them gets
    // children.size(), one past the last index.
    auto indexOf = [&](const engine::Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        Sprite* button = level->getButton(i);
        EXPECT_EQ(pictureOf(button), "phase3_panelObject" + std::to_string(i + 1) + "_1.png");
        EXPECT_EQ(button->getPosition(), Vec2(buttonX[i], 82));
        // Buttons and twinkles share z-order 0, so which of them is drawn on top depends on the
        // order of the children compared below.
        EXPECT_EQ(button->getLocalZOrder(), 0);
        EXPECT_EQ(button->getOpacity(), 255);
        Sprite* item = level->getItem(i);
        EXPECT_EQ(pictureOf(item), "phase3_Object" + std::to_string(i + 1) + "_1.png");
        EXPECT_EQ(item->getPosition(), place[i]);
        EXPECT_FALSE(item->isVisible());
        // Look 0 means not chosen yet. The hidden item already carries the picture of look 1, the
        // look its first tap will show.
        EXPECT_EQ(level->getLook(i), 0);
        // Drawn in order: background, items, twinkles, buttons, and the story backdrop over all.
        EXPECT_GT(indexOf(item), indexOf(level->getBackground()));
        EXPECT_GT(indexOf(button), indexOf(item));
        EXPECT_GT(indexOf(level->getStoryBackdrop()), indexOf(button));
    }

    int twinkles = 0;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < Phase3::kMaxTwinkles; ++k)
            if (Sprite* t = level->getTwinkle(i, k)) {
                ++twinkles;
                EXPECT_EQ(pictureOf(t), "Ph9_Sticker_Shine.png");
                EXPECT_FALSE(t->isVisible());
                EXPECT_EQ(t->getLocalZOrder(), 0);
                EXPECT_LT(indexOf(t), indexOf(level->getButton(0)));
                EXPECT_GT(indexOf(t), indexOf(level->getItem(5)));
            }
    // Items 2, 3, 5 and 6 have 5 + 4 + 4 + 3 twinkles. getTwinkle gives null for a slot without
    // one, so the loop can run over kMaxTwinkles for every item.
    EXPECT_EQ(twinkles, 16);
    EXPECT_EQ(level->getTwinkle(0, 0), nullptr);  // the diary has none
    EXPECT_EQ(level->getTwinkle(3, 0), nullptr);  // nor the cellphone
    EXPECT_EQ(level->getPanel()->getLocalZOrder(), 1000);
    EXPECT_EQ(level->getParticleSetup()->getLocalZOrder(), 100);
}

TEST_F(Phase3Test, TwinklesGrowAndShrinkEachInItsOwnRhythm) {
    Phase3* level = start();
    ASSERT_NE(level, nullptr);
    std::vector<Sprite*> all;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < Phase3::kMaxTwinkles; ++k)
            if (Sprite* t = level->getTwinkle(i, k)) all.push_back(t);
    // No item is chosen in this test: the rhythm runs from set-up on, while the sprites are still
    // hidden.
    for (Sprite* t : all) EXPECT_FLOAT_EQ(t->getScale(), 0.f);
    // Each waits 0.5 s plus its own share of up to a second, then grows to 0.7 over 0.5 s.
    std::vector<double> grown(all.size(), -1);
    // The earliest twinkle is full grown after 0.5 + 0 + 0.5 = 1 s and the latest after 0.5 + 1 +
    // 0.5 = 2 s, so 2.2 s sees them all.
    const double t0 = now();
    while (now() < t0 + 2.2) {
        step(1);
        // Keeps the first frame at full size; later swings don't overwrite it. A twinkle that
        // never gets there keeps -1 and fails the lower bound below.
        for (size_t n = 0; n < all.size(); ++n)
            if (grown[n] < 0 && all[n]->getScale() >= 0.7f - 1e-4f) grown[n] = now() - t0;
    }
    for (double g : grown) {
        EXPECT_GE(g, 1.0 - kSlack);
        EXPECT_LE(g, 2.0 + kSlack);
    }
    // The set merges equal times. Some of the 16 twinkles may peak in the same frame, but at least
    // 9 different times are wanted; in step they would give just one.
    EXPECT_GT(std::set<double>(grown.begin(), grown.end()).size(), all.size() / 2);
    // By now each twinkle has grown once. From then on it swings between 0.1 and 0.7 and doesn't
    // return to the 0 it started from.
    advance(3.0);
    for (Sprite* t : all) EXPECT_GE(t->getScale(), 0.1f - 1e-4f);
    for (Sprite* t : all) EXPECT_LE(t->getScale(), 0.7f + 1e-4f);
}

TEST_F(Phase3Test, EachButtonCyclesFiveLooksWithTheTwinklesOfEachLook) {
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        for (int n = 1; n <= 6; ++n) {
            tapAndSettle(level, i);
            // The sixth tap wraps to look 1, not to 0, because 0 stands for an item that was never
            // chosen.
            const int look = n == 6 ? 1 : n;
            ASSERT_EQ(level->getLook(i), look);
            EXPECT_TRUE(level->getItem(i)->isVisible());
            EXPECT_EQ(pictureOf(level->getItem(i)),
                      "phase3_Object" + std::to_string(i + 1) + "_" + std::to_string(look) + ".png");
            // The button tapped last shows picture 2 and the other five show picture 1, so moving
            // on to the next item also has to reset the button before it.
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(pictureOf(level->getButton(j)),
                          "phase3_panelObject" + std::to_string(j + 1) + (j == i ? "_2.png" : "_1.png"));
            auto it = kTwinkles.find(i);
            if (it == kTwinkles.end()) continue;
            const std::vector<Vec2>& row = it->second[static_cast<size_t>(look - 1)];
            for (size_t k = 0; k < row.size(); ++k) {
                Sprite* t = level->getTwinkle(i, static_cast<int>(k));
                ASSERT_NE(t, nullptr);
                // Holds for the twinkles parked at kOff as well: a look hides them by place and
                // leaves them visible.
                EXPECT_TRUE(t->isVisible());
                EXPECT_EQ(t->getPosition(), row[k]) << "look " << look << ", twinkle " << k + 1;
            }
            // A row has one entry for each sprite of the item, kOff included, so the next slot
            // must be empty. For item 2 that is index 5, for item 6 index 3.
            EXPECT_EQ(level->getTwinkle(i, static_cast<int>(row.size())), nullptr);
        }
    }
}

TEST_F(Phase3Test, SomeLooksLeaveTwinklesOffTheScreen) {
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    const float winW = director()->getWinSize().width;
    // Counts by screen position, since the level is squeezed to 0.8 in height and its own
    // coordinates don't match the window's.
    auto onScreen = [&](int i) {
        int n = 0;
        for (int k = 0; k < Phase3::kMaxTwinkles; ++k)
            if (Sprite* t = level->getTwinkle(i, k)) {
                const Vec2 p = screen(level, t->getPosition());
                n += (p.x >= 0 && p.x <= winW && p.y >= 0 && p.y <= 1280) ? 1 : 0;
            }
        return n;
    };
    struct Case {
        int item;
        std::vector<int> shownPerLook;
    };
    // The numbers follow from the kOff entries of kTwinkles: item 5 has two in look 2, so 4 - 2 =
    // 2 remain, and item 6 has one each in looks 2 and 4, so 3 - 1 = 2.
    for (const Case& c : {Case{1, {5, 5, 5, 5, 5}}, Case{2, {4, 4, 4, 4, 4}}, Case{4, {4, 2, 4, 4, 4}},
                          Case{5, {3, 2, 3, 2, 3}}}) {
        for (int look = 1; look <= 5; ++look) {
            // Every item starts at look 0 and is tapped in this loop alone, so the number of the
            // tap is also the look it brings.
            tapAndSettle(level, c.item);
            EXPECT_EQ(onScreen(c.item), c.shownPerLook[look - 1]) << "item " << c.item + 1 << ", look " << look;
        }
    }
}

// --- the guard ---------------------------------------------------------------------------------------

enum class GuardFrom { OpeningSound, AcceptedTap, CompletionSignal, Story };

// One way for the guard to start, with the taps tried against it. The offsets in dropped have to
// ascend, because the test steps the clock forward from one to the next.
struct GuardCase {
    const char* name;
    GuardFrom from;
    std::vector<double> dropped;  ///< offsets from the guard's start of taps that change nothing
    double accepted;              ///< offset of the tap that counts again
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GuardCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class Phase3GuardTest : public Phase3Test, public ::testing::WithParamInterface<GuardCase> {
protected:
    /// Brings the level to the moment the guard starts and returns that moment.
    double startGuard(Phase3* level, GuardFrom from) {
        if (from == GuardFrom::Story) {
            EXPECT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
            advance(2.2);  // past the opening guard: only the character holds taps now
            return now();
        }
        // The opening sound starts the background's first guard with the story.
        EXPECT_GE(waitFor([level] { return level->getBackground()->getNumberOfRunningActions() > 0; }, 2.0), 0.0);
        // The guard is an action on the background, so the first frame with a running action there
        // is its start. The story is skipped right after, which leaves the background as the one
        // thing that holds taps.
        const double opening = now();
        level->skipStory();
        if (from == GuardFrom::OpeningSound) return opening;
        EXPECT_GE(waitFor([level] { return !level->isGuarded(); }, 3.0), 0.0);
        if (from == GuardFrom::CompletionSignal)
            for (int i : {0, 1, 2, 3, 4}) tapAndSettle(level, i);
        tapItem(level, 5);  // the sixth item when completing
        // The level counts as done at the sixth tap itself, although its signal comes a second
        // later.
        EXPECT_EQ(level->isDone(), from == GuardFrom::CompletionSignal);
        return now();
    }
};

TEST_P(Phase3GuardTest, TapsAreDroppedWhileTheGuardRuns) {
    const GuardCase& c = GetParam();
    Phase3* level = start();
    ASSERT_NE(level, nullptr);
    const double t0 = startGuard(level, c.from);
    // Baselines, since the starts differ: no tap has counted after the opening sound or in the
    // story, one after an accepted tap, and six at completion, where item 4 is already in look 1.
    const int taps = level->getTapCount();
    const int look = level->getLook(3);
    for (double at : c.dropped) {
        stepTo(t0 + at);
        // Set after the clock was stepped, so that sounds due on the way, such as the burst 0.1 s
        // after an accepted tap, aren't charged to the dropped tap.
        const size_t m = mark();
        tapItem(level, 3);
        EXPECT_EQ(level->getTapCount(), taps) << "tap at +" << at;
        EXPECT_TRUE(playedSince(m).empty()) << "tap at +" << at;
    }
    EXPECT_EQ(level->getLook(3), look);
    // The dropped taps did not lengthen the guard.
    stepTo(t0 + c.accepted);
    tapItem(level, 3);
    EXPECT_EQ(level->getTapCount(), taps + 1);
    EXPECT_EQ(level->getLook(3), look + 1);
}

INSTANTIATE_TEST_SUITE_P(Phase3, Phase3GuardTest,
                         ::testing::Values(GuardCase{"FromTheOpeningSound", GuardFrom::OpeningSound, {0.1, 1.0, 1.9},
                                                     2.0 + kSlack},
                                           GuardCase{"AfterAnAcceptedTap", GuardFrom::AcceptedTap, {0.05, 0.15, 0.25},
                                                     0.3 + kSlack},
                                           GuardCase{"BeforeTheCompletionSignal", GuardFrom::CompletionSignal,
                                                     {0.35, 0.6, 0.95}, 1.0 + kSlack},
                                           // The story ends 1 + 3 x 0.5 + 2 s after it starts.
                                           GuardCase{"WhileTheStoryRuns", GuardFrom::Story, {0.0, 1.0, 2.0},
                                                     kIdle + 3 * kLipsing + 2.0 - 2.2 + 2 * kSlack}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Phase3Test, ATapOutsideTheButtonsIsTakenAndChangesNothing) {
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    const size_t m = mark();
    logs.clear();
    tap(screen(level, Vec2(384, 600)));
    // This log line is the one trace of the touch, as count, guard and sounds stay as they were.
    // The log was cleared just before, so the line can't come from set-up.
    EXPECT_TRUE(logs.contains("Vec2(POSX*"));
    EXPECT_EQ(level->getTapCount(), 0);
    EXPECT_FALSE(level->isGuarded());  // no guard started either
    EXPECT_TRUE(playedSince(m).empty());
}

TEST_F(Phase3Test, OnlyTheFirstButtonUnderTheFingerIsChosen) {
    // Wide buttons: 1 and 2 overlap between x 100 and 175.
    for (int d = 1; d <= 6; ++d)
        for (int v = 1; v <= 2; ++v)
            assets->writePicture("phase3_panelObject" + std::to_string(d) + "_" + std::to_string(v) + ".png", 200,
                                 kPhase3ButtonH);
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // Button 1 is centred at 75 and reaches to 75 + 100 = 175, button 2 is centred at 200 and
    // begins at 200 - 100 = 100. The finger at 140 is on both, and the lower index wins.
    tap(screen(level, Vec2(140, Phase3::buttonPosition(0).y)));
    EXPECT_EQ(level->getTapCount(), 1);
    EXPECT_EQ(level->getLook(0), 1);
    EXPECT_EQ(level->getLook(1), 0);
}

// --- voices ------------------------------------------------------------------------------------------

TEST_F(Phase3Test, PraiseAndItemVoicesByTheCountEachStoppingTheLastOneByItsId) {
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // Praise falls on taps 1, 4, 8 and 12, an item voice on taps 2, 6 and 10 (items 2, 6 and 6),
    // and the other five are silent. Tap 6 also completes the level, so the count is seen to run
    // on past completion.
    const int order[12] = {0, 1, 2, 3, 4, 5, 1, 1, 3, 5, 0, 2};
    const size_t start = mark();
    unsigned lastVoice = 0;
    for (int n = 1; n <= 12; ++n) {
        const int i = order[n - 1];
        const size_t m = mark();
        tapItem(level, i);
        const std::string voice = voiceSince(m);
        std::string expected;
        // The first tap needs its own condition: 1 % 4 is 1, which is silent at taps 5 and 9.
        if (n == 1 || n % 4 == 0) expected = "praise";
        else if (n % 4 == 2) expected = kItemVoice[i];
        EXPECT_EQ(voice, expected) << "tap " << n;

        if (!expected.empty()) {
            // The last voice line is stopped by its id, before the new one starts.
            const auto& calls = audio->calls();
            // An id of 0 means that no voice line came before, so there is nothing to stop.
            bool stopped = lastVoice == 0;
            for (size_t c = m; c < calls.size(); ++c)
                if (calls[c].kind == AudioCall::Kind::StopEffect && calls[c].id == lastVoice) stopped = true;
            EXPECT_TRUE(stopped) << "tap " << n;
            EXPECT_NE(level->getVoiceId(), lastVoice);
            EXPECT_TRUE(audio->isEffectPlaying(level->getVoiceId()));
            lastVoice = level->getVoiceId();
        }
        ASSERT_GE(waitFor([level] { return !level->isGuarded(); }, 2.0), 0.0);
    }
    // Only voice lines were stopped, each by its id: the sparkles play on.
    for (size_t n = start; n < audio->calls().size(); ++n) {
        const AudioCall& c = audio->calls()[n];
        EXPECT_NE(c.kind, AudioCall::Kind::StopAllEffects);
        if (c.kind != AudioCall::Kind::StopEffect) continue;
        // A stop call carries just an id; the play call with the same id tells which file it
        // ended.
        const AudioCall* play = audio->playCallFor(c.id);
        ASSERT_NE(play, nullptr);
        EXPECT_TRUE(kPraise.count(play->file) || std::find(std::begin(kItemVoice), std::end(kItemVoice), play->file) !=
                                                     std::end(kItemVoice))
            << play->file;
    }
    EXPECT_EQ(sparkles(), 12u);
}

// --- completion -----------------------------------------------------------------------------------------

TEST_F(Phase3Test, CompletesOnceWhenAllSixWereChosen) {
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    for (int i : {5, 0, 4, 1, 3}) tapAndSettle(level, i);
    // With these, 13 taps have counted but item 3 is still unchosen: completion depends on
    // different items, not on the number of taps.
    for (int n = 0; n < 8; ++n) tapAndSettle(level, 1);
    // Longer than the 1 s between completion and its signal, so a signal wrongly under way would
    // have shown by now.
    advance(1.2);
    EXPECT_FALSE(level->isDone());
    EXPECT_FALSE(donePulses(panel));
    EXPECT_EQ(plays("PARTICLE.mp3"), 0u);

    tapItem(level, 2);
    const double t = now();
    EXPECT_TRUE(level->isDone());
    ASSERT_GE(waitFor([panel] { return donePulses(panel); }, 2.0), 0.0);
    EXPECT_NEAR(now() - t, 1.0, kSlack);
    step(1);
    EXPECT_NEAR(playTime("PARTICLE.mp3"), t + 1.0, kSlack);
    // The sixth tap's own burst came 0.9 s earlier, so the completion burst is the last in the
    // list.
    std::vector<Burst> b = bursts(level->getParticleSetup());
    ASSERT_FALSE(b.empty());
    EXPECT_TRUE(b.back().phase);
    EXPECT_EQ(b.back().at, Vec2(384, 1024));

    // Play goes on; the signal never comes again.
    for (int i : {2, 0, 3, 2}) tapAndSettle(level, i);
    advance(1.5);
    EXPECT_EQ(plays("PARTICLE.mp3"), 1u);
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);
    // Item 3 was tapped once to complete and twice afterwards, which makes look 3.
    EXPECT_EQ(level->getLook(2), 3);
}

TEST_F(Phase3Test, EveryAcceptedTapBurstsAtItsItemAfterATenthOfASecond) {
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tapItem(level, 4);
    const double t = now();
    ASSERT_GE(waitFor([&] { return !bursts(level->getParticleSetup()).empty(); }, 1.0), 0.0);
    EXPECT_NEAR(now() - t, 0.1, kSlack);
    std::vector<Burst> b = bursts(level->getParticleSetup());
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FALSE(b[0].phase);
    // The place of item 5 itself, not of its button at (575, 82) where the finger was.
    EXPECT_EQ(b[0].at, Vec2(610, 801));
    EXPECT_EQ(plays("particle 1.mp3"), 1u);
}

TEST_F(Phase3Test, TwoQuickTapsGiveOneBurstAndTheGuardKeepsTheFirst) {
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tapItem(level, 0);
    step(6);  // 0.1 s: well inside the tap's guard
    tapItem(level, 5);
    // Had the second tap counted, its burst would be due 0.2 s after the first tap. Waiting 0.6 s
    // more makes sure it isn't just late.
    advance(0.6);
    std::vector<Burst> b = bursts(level->getParticleSetup());
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].at, Vec2(572, 428));
    EXPECT_EQ(level->getLook(5), 0);
    EXPECT_EQ(plays("particle 1.mp3"), 1u);
}

// --- story and popup --------------------------------------------------------------------------------------

TEST_F(Phase3Test, SkipParksTheCharacterAndAddsNoSound) {
    Phase3* level = start();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    EXPECT_EQ(level->getStoryBubble()->getPosition(), Vec2(-200, 1400));
    step(10);
    // Read while the character is still talking: its y is -692 here and -772 once the skip has
    // parked it.
    EXPECT_EQ(level->getStoryCharacter()->getPosition().y, -692.f);
    const size_t m = mark();
    level->skipStory();
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -772));
    EXPECT_FALSE(Is_Story_Popup);
    advance(0.5);
    EXPECT_TRUE(playedSince(m).empty());
}

TEST_F(Phase3Test, WithThePopupOpenTouchesAreNotTaken) {
    Phase3* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // Brings the count to 1 before the popup opens, so the check below shows that the count stays
    // put and not merely that it is empty.
    tapAndSettle(level, 0);
    openPopup(level->getPanel());
    const size_t m = mark();
    logs.clear();
    for (int i = 0; i < 6; ++i) tapItem(level, i);
    EXPECT_EQ(level->getTapCount(), 1);
    EXPECT_FALSE(level->getItem(1)->isVisible());
    // Six taps leave six lines. If the level had taken the touches too, its own line for each
    // would make twelve.
    EXPECT_TRUE(playedSince(m).empty());
    // The panel takes each touch (its release logs once); the level took none.
    EXPECT_EQ(logs.count("Vec2(POSX*"), 6u);
}

}  // namespace
