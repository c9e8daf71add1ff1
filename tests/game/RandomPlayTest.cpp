// Random play over every level of the level table: each level is reached through the road
// (start-up, splash, main menu, play, level selection, its tile), then played for 60 seconds of
// game time with seeded random input: taps, drags and long presses anywhere, the panel's and
// the exit popup's buttons, the back key, background and foreground, and host callbacks. It
// passes when nothing crashes (the sanitizers included), the director still runs a scene and
// the game-wide state is sound afterwards. Every later level inherits it through the table.
//
// The seed of each level is fixed below and printed at the start of the run, so a failure can
// be replayed exactly. RANDOM_PLAY_SEEDS (whole numbers separated by blanks or commas) adds a
// run of every level for each seed it lists ("level7_seed42"), with the seed as given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApplication.h"
#include "bridge/NativeCallbacks.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "menus/ExitPopUp.h"
#include "menus/LevelTable.h"
#include "menus/PhaseLayer.h"
#include "menus/SettingPanel.h"
#include "tests/game/MenuFixture.h"
#include "tests/support/FixtureAssets.h"

using testsupport::findNode;
using testsupport::kStep;
using testsupport::shownCentre;

namespace {

constexpr double kPlaySeconds = 60.0;

// One fixed seed per level.
uint32_t seedOfLevel(int level) { return 0x5eed0000u + static_cast<uint32_t>(level) * 7919u; }

/// The extra seeds of RANDOM_PLAY_SEEDS; a word that is not a seed stops the test program.
std::vector<uint32_t> extraSeeds() {
    std::vector<uint32_t> seeds;
    const char* env = std::getenv("RANDOM_PLAY_SEEDS");
    if (!env) return seeds;
    std::string word;
    std::string text = std::string(env) + " ";
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n') {
            if (word.empty()) continue;
            char* end = nullptr;
            unsigned long long v = std::strtoull(word.c_str(), &end, 10);
            if (*end != '\0' || word[0] == '-' || v > 0xffffffffull) {
                std::cerr << "RANDOM_PLAY_SEEDS: '" << word << "' is not a seed (0 to 4294967295)" << std::endl;
                std::exit(2);
            }
            if (std::find(seeds.begin(), seeds.end(), uint32_t(v)) == seeds.end()) seeds.push_back(uint32_t(v));
            word.clear();
        } else {
            word += c;
        }
    }
    return seeds;
}

struct PlayCase {
    int level;
    std::optional<uint32_t> seed;  ///< none: the level's fixed seed
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << "level " << c.level << " seed " << c.seed.value_or(seedOfLevel(c.level));
}

std::vector<PlayCase> playCases() {
    std::vector<PlayCase> cases;
    std::vector<uint32_t> extra = extraSeeds();
    for (int level = 1; level <= 20; ++level) {
        cases.push_back({level, std::nullopt});
        for (uint32_t s : extra) cases.push_back({level, s});
    }
    return cases;
}

// Random input, planned as timed steps and fed in before each frame.
class RandomPlayer {
public:
    RandomPlayer(uint32_t seed, int level, GameApplication* app, engine::EventDispatcher* dispatcher,
                 std::string promotionPicture)
        : _rng(seed), _level(level), _app(app), _dispatcher(dispatcher), _promotionPicture(std::move(promotionPicture)) {}

    /// What happens at the start of frame `frame`.
    void beforeFrame(uint64_t frame) {
        while (!_planned.empty() && _planned.front().frame <= frame) {
            auto step = std::move(_planned.front());
            _planned.pop_front();
            step.run();
        }
        if (!_fingerDown && _planned.empty() && chance(0.15)) planGesture(frame);
        if (chance(0.002)) back();
        if (chance(0.02)) hostCallback();
        if (!_inBackground && chance(0.004)) {
            _inBackground = true;
            _app->applicationDidEnterBackground();
            _foregroundAt = frame + uniform(6, 120);
        }
        if (_inBackground && frame >= _foregroundAt) foreground();
        if (!_hostPaused && chance(0.003)) {
            _hostPaused = true;
            NativeCallbacks::PauseView();
            _resumeAt = frame + uniform(3, 90);
        }
        if (_hostPaused && frame >= _resumeAt) {
            _hostPaused = false;
            NativeCallbacks::ResumeView();
        }
    }

    /// Lifts any finger and brings the application back (the end of the run).
    void settle() {
        for (auto& step : _planned)
            if (step.lift) step.run();
        _planned.clear();
        if (_inBackground) foreground();
        if (_hostPaused) NativeCallbacks::ResumeView();
        _hostPaused = false;
    }

    const std::vector<std::string>& journal() const { return _journal; }

private:
    struct Planned {
        uint64_t frame;
        std::function<void()> run;
        bool lift = false;
    };

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_rng) < p; }
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }
    float coord(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }
    engine::Vec2 anywhere() { return {coord(-20, 788), coord(-20, 1044)}; }

    void note(const std::string& what) {
        if (_journal.size() < 4000) _journal.push_back(what);
    }

    void plan(uint64_t frame, std::function<void()> fn, bool lift = false) {
        _planned.push_back({frame, std::move(fn), lift});
    }

    void down(int id, engine::Vec2 p) { _dispatcher->touchesBegan({{id, p}}); }
    void moveTo(int id, engine::Vec2 p) { _dispatcher->touchesMoved({{id, p}}); }
    void up(int id, engine::Vec2 p) { _dispatcher->touchesEnded({{id, p}}); }

    void tapAt(uint64_t frame, engine::Vec2 p) {
        std::ostringstream os;
        os << frame << " tap " << p.x << " " << p.y;
        note(os.str());
        down(0, p);
        up(0, p);
    }

    // A gesture of finger 0 over the next frames.
    void planGesture(uint64_t frame) {
        int kind = uniform(0, 99);
        if (kind < 30) {
            tapAt(frame, anywhere());
        } else if (kind < 55) {
            tapAt(frame, buttonPoint());
        } else if (kind < 80) {
            engine::Vec2 from = anywhere(), to = anywhere();
            int frames = uniform(3, 90);
            std::ostringstream os;
            os << frame << " drag " << from.x << " " << from.y << " -> " << to.x << " " << to.y << " over " << frames;
            note(os.str());
            fingerDown(from);
            for (int i = 1; i <= frames; ++i) {
                engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
                plan(frame + static_cast<uint64_t>(i), [this, p] { moveTo(0, p); });
            }
            planLift(frame + static_cast<uint64_t>(frames), to);
        } else {
            engine::Vec2 at = chance(0.5) ? buttonPoint() : anywhere();
            int frames = uniform(36, 150);
            std::ostringstream os;
            os << frame << " long press " << at.x << " " << at.y << " for " << frames;
            note(os.str());
            fingerDown(at);
            // A second finger now and then (dropped unless multi-touch is on).
            if (chance(0.3)) {
                engine::Vec2 other = anywhere();
                plan(frame + 5, [this, other] { down(1, other); });
                plan(frame + 9, [this, other] { up(1, other); }, true);
            }
            planLift(frame + static_cast<uint64_t>(frames), at);
        }
    }

    void fingerDown(engine::Vec2 p) {
        _fingerDown = true;
        down(0, p);
    }

    void planLift(uint64_t frame, engine::Vec2 p) {
        plan(
            frame,
            [this, p] {
                up(0, p);
                _fingerDown = false;
            },
            true);
    }

    // The centre of one of the buttons the running scene offers: the panel's, its popup's, the
    // exit popup's, or the menus' own. Out in the menus the player mostly finds the way back to
    // the level under test, so the run is spent chiefly in that level.
    engine::Vec2 buttonPoint() {
        std::vector<engine::Node*> buttons;
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (LevelScreen* s = findNode<LevelScreen>(scene); s && chance(0.8)) {
            int target = LevelScreen::pageOfLevel(_level);
            engine::Node* way = s->getPage() < target   ? s->nextArrow
                                : s->getPage() > target ? s->prevArrow
                                                        : s->tiles[static_cast<size_t>(_level - 1)];
            return shownCentre(way);
        }
        if (MainScreen* m = findNode<MainScreen>(scene); m && chance(0.8)) return shownCentre(m->playButton);
        if (SettingPanel* panel = findNode<SettingPanel>(scene)) {
            for (engine::Node* b : {static_cast<engine::Node*>(panel->getMenuButton()), static_cast<engine::Node*>(panel->getDoneButton()),
                                    static_cast<engine::Node*>(panel->getSkipButton()),
                                    static_cast<engine::Node*>(panel->getHomeButton()),
                                    static_cast<engine::Node*>(panel->getReplayButton())})
                if (b) buttons.push_back(b);
        }
        if (ExitPopUp* popup = findNode<ExitPopUp>(scene)) {
            if (popup->getYesButton()) buttons.push_back(popup->getYesButton());
            if (popup->getNoButton()) buttons.push_back(popup->getNoButton());
        }
        if (LevelScreen* s = findNode<LevelScreen>(scene)) {
            buttons.push_back(s->nextArrow);
            buttons.push_back(s->prevArrow);
            buttons.push_back(s->tiles[static_cast<size_t>(uniform(0, LevelScreen::kLevelCount - 1))]);
        }
        if (MainScreen* m = findNode<MainScreen>(scene)) {
            buttons.push_back(m->playButton);
            buttons.push_back(m->musicButton);
            buttons.push_back(m->voiceButton);
        }
        if (buttons.empty()) return anywhere();
        return shownCentre(buttons[static_cast<size_t>(uniform(0, static_cast<int>(buttons.size()) - 1))]);
    }

    void back() {
        note("back");
        _dispatcher->keyPressed(engine::EventKeyboard::KeyCode::KEY_BACK);
        _dispatcher->keyReleased(engine::EventKeyboard::KeyCode::KEY_BACK);
    }

    void foreground() {
        _inBackground = false;
        _app->applicationWillEnterForeground();
    }

    // One host callback, made from a thread of its own as the host does.
    void hostCallback() {
        int which = uniform(0, 11);
        bool flag = chance(0.5);
        int number = uniform(-50, 400);
        note("callback " + std::to_string(which));
        std::string picture = chance(0.7) ? _promotionPicture : std::string("/no/such/picture.png");
        std::thread caller([=] {
            const char* files[] = {"a.png", nullptr};
            const char* urls[] = {"https://example.org/a"};
            const int extras[] = {1, 2, 3};
            std::string text = std::to_string(number);
            switch (which) {
                case 0: NativeCallbacks::getMorePath(picture.c_str()); break;
                case 1: NativeCallbacks::isMoreAppShowFromService(flag); break;
                case 2: NativeCallbacks::isshowFullAdAtLevelScreenFromService(flag); break;
                case 3: NativeCallbacks::FullAdClosedCallback(flag); break;
                case 4: NativeCallbacks::getMoreAppImgPath(files, 2, urls, 1); break;
                case 5: NativeCallbacks::getMoreAppBtnImgPath(flag ? nullptr : files, 2, urls, 1); break;
                case 6: NativeCallbacks::getMoreAppExtras(flag ? extras : nullptr, 3); break;
                case 7: flag ? NativeCallbacks::InternetTrueCallback() : NativeCallbacks::InternetFalseCallback(); break;
                case 8: flag ? NativeCallbacks::SignInSuccessfully() : NativeCallbacks::SignOutSuccessfully(); break;
                case 9: NativeCallbacks::ScaleMyView(text.c_str()); break;
                case 10: NativeCallbacks::ScaleMyView(flag ? "no number" : nullptr); break;
                default: NativeCallbacks::getMorePath(nullptr); break;
            }
        });
        caller.join();
    }

    std::mt19937 _rng;
    int _level;
    GameApplication* _app;
    engine::EventDispatcher* _dispatcher;
    std::string _promotionPicture;
    std::deque<Planned> _planned;
    bool _fingerDown = false;
    bool _inBackground = false;
    uint64_t _foregroundAt = 0;
    bool _hostPaused = false;
    uint64_t _resumeAt = 0;
    std::vector<std::string> _journal;
};

std::string lastSteps(const std::vector<std::string>& journal, size_t n) {
    std::ostringstream os;
    size_t from = journal.size() > n ? journal.size() - n : 0;
    for (size_t i = from; i < journal.size(); ++i) os << "  " << journal[i] << "\n";
    return os.str();
}

}  // namespace

class RandomPlay : public testsupport::MenuFixture, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(RandomPlay, SixtySecondsOfRandomInputLeaveTheGameRunningAndItsStateSound) {
    const int level = GetParam().level;
    const uint32_t seed = GetParam().seed.value_or(seedOfLevel(level));
    std::cout << "[random play] level " << level << " seed " << seed << std::endl;
    SCOPED_TRACE("random play of level " + std::to_string(level) + " with seed " + std::to_string(seed));
    std::string promotion = assets->writePicture("promo.png", 8, 8, 9, 9, 9);

    // The road: start-up, splash, main menu, play, level selection, the level's tile.
    ASSERT_NE(launchToMainMenu(), nullptr);
    GameApplication* app = keptGameApplication();
    ASSERT_NE(app, nullptr);
    engine::randomSeed(seed);
    advance(0.3);
    LevelScreen* selection = playToLevelSelection();
    ASSERT_NE(selection, nullptr);
    for (int p = 0; p < LevelScreen::pageOfLevel(level); ++p) {
        tapNode(selection->nextArrow);
        advance(0.45);
    }
    ASSERT_EQ(selection->getPage(), LevelScreen::pageOfLevel(level));
    tapNode(selection->tiles[static_cast<size_t>(level - 1)]);
    PhaseLayer* start = waitFor<PhaseLayer>(2.0);
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->getRecord().level, level);
    ASSERT_EQ(WhichLevel, level);

    // Sixty seconds of random input.
    RandomPlayer player(seed, level, app, dispatcher(), promotion);
    const double end = now() + kPlaySeconds;
    int inLevel = 0, frames = 0;
    for (uint64_t frame = 0; now() < end; ++frame) {
        player.beforeFrame(frame);
        step();
        ++frames;
        if (running<PhaseLayer>()) ++inLevel;
        ASSERT_FALSE(director()->isEnded()) << lastSteps(player.journal(), 20);
        ASSERT_NE(director()->getRunningScene(), nullptr) << lastSteps(player.journal(), 20);
    }
    player.settle();
    advance(2.5);  // a pending transition ends

    // What the run went through, for the log.
    std::map<std::string, int> visits;
    for (const std::string& name : screenNames()) ++visits[name];
    std::cout << "[random play] level " << level << ": " << player.journal().size() << " inputs, "
              << (100 * inLevel / frames) << "% of the time in a level; screens:";
    for (const auto& [name, n] : visits) std::cout << " \"" << name << "\" x" << n;
    std::cout << std::endl;

    SCOPED_TRACE("last input:\n" + lastSteps(player.journal(), 20));
    engine::Scene* scene = director()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(scene->isTransition());
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.91f);

    // The level that runs (if one does) is the one WhichLevel names.
    EXPECT_GE(WhichLevel, 1);
    EXPECT_LE(WhichLevel, 20);
    if (PhaseLayer* running = findNode<PhaseLayer>(scene)) {
        EXPECT_EQ(running->getRecord().level, WhichLevel);
        if (!running->isStoryRunning()) {
            EXPECT_FALSE(Is_Story_Popup);
        }
        EXPECT_EQ(IsPhoto_Repair_Part2, running->getRecord().id == LevelSceneId::Phase16_ShootingView);
    } else {
        EXPECT_FALSE(Is_Story_Popup);
        EXPECT_FALSE(IsPhoto_Repair_Part2);
        EXPECT_TRUE(findNode<MainScreen>(scene) || findNode<LevelScreen>(scene));
    }

    // Switches and the volumes they allow.
    ASSERT_TRUE(music == 0 || music == 1);
    ASSERT_TRUE(effects == 0 || effects == 1);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), static_cast<float>(music));
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), static_cast<float>(effects));

    // What start-up and the first menu fixed stays.
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(I5_Width, 132);
    EXPECT_FLOAT_EQ(Hight_Add, 80);
    EXPECT_FLOAT_EQ(BtnScaleY, 0.8f);
    EXPECT_TRUE(isFirstTimeScale);
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("Scale_Ratio"), 0.91f);

    // The make-over choices are indices from -1 and finite hues.
    for (int index : {SetHair, SetBlush, SetEyeLash, SetEyeShadow, SetLipstick, SetEarring, SetNeckless, SetCrown,
                      SetScarf, SetDress, SetHandGlove, SetPurse, SetStocking, SetSandal})
        EXPECT_GE(index, -1);
    for (float hue : {SetColorHair, SetColorEarring, SetColorNackless, SetColorCrown, SetColorScarf, SetColorDress,
                      SetColorHandGlove, SetColorPurse, SetColorStocking, SetColorSandal})
        EXPECT_TRUE(std::isfinite(hue));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RandomPlay, ::testing::ValuesIn(playCases()),
                         [](const ::testing::TestParamInfo<PlayCase>& info) {
                             std::string name = "level" + std::to_string(info.param.level);
                             if (info.param.seed) name += "_seed" + std::to_string(*info.param.seed);
                             return name;
                         });
