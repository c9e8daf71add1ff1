// The main menu: its switches, the play button and its square, the way to level selection,
// the back key, the privacy link, the music and the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/director/TransitionFade.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/TransitionRoundFade.h"
#include "tests/game/MenuFixture.h"
#include "tests/support/FixtureAssets.h"

using engine::AudioCall;
using testsupport::shownCentre;

namespace {

// The switch tests compare texture pointers, so they rely on the cache handing back the same
// object for a picture name that the button already shows.
engine::Texture2D* textureOf(const char* picture) { return engine::TextureCache::getInstance()->addImage(picture); }

}  // namespace

class MainMenu : public testsupport::MenuFixture {
protected:
    // The base set-up runs first because the picture is written through the assets it leaves
    // ready. A 200 x 200 picture centred on (160, 358) gives the box below, and the points of the
    // play-square test are measured against it.
    void SetUp() override {
        MenuFixture::SetUp();
        // The play button at a known size: its box runs from (60, 258) to (260, 458).
        assets->writePicture("Ms_Play.png", 200, 200);
    }

    /// Taps a point given in the menu layer's space.
    void tapInLayer(MainScreen* menu, const engine::Vec2& p) { tap(menu->convertToWorldSpace(p)); }
};

// --- switches -------------------------------------------------------------------------------------

struct SwitchCase {
    const char* name;
    // A pointer to member, because the cases are built before any menu exists; the test body binds
    // it to the launched menu with ->*.
    engine::Sprite* MainScreen::*button;
    // Held by address so that the test reads the value as it stands after each tap: 1 for on, 0
    // for off.
    int* global;
    const char* onPicture;
    const char* offPicture;
    // Takes the engine as an argument, so the volume is read from the instance in place when the
    // test runs, not when the case list is built.
    std::function<float(engine::AudioEngine*)> volume;
};

class MainMenuSwitch : public MainMenu, public ::testing::WithParamInterface<SwitchCase> {};

// One run goes through on, off, a refused tap and on again. The click sound's count follows the
// accepted taps only: 1 after the first, still 1 after the refused one, 2 after the last.
TEST_P(MainMenuSwitch, FlipsPictureVolumeAndGlobalAndIgnoresASecondTapDuringItsBounce) {
    const SwitchCase& c = GetParam();
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    advance(0.6);  // the menu music has started
    engine::Sprite* button = menu->*c.button;
    engine::AudioEngine* engineAudio = engine::AudioEngine::getInstance();
    // The run has to begin switched on; from the off state every expectation below would be
    // reversed.
    ASSERT_EQ(button->getTexture(), textureOf(c.onPicture));

    tapNode(button);
    EXPECT_EQ(*c.global, 0);
    EXPECT_EQ(button->getTexture(), textureOf(c.offPicture));
    EXPECT_FLOAT_EQ(c.volume(engineAudio), 0.0f);
    EXPECT_EQ(audio->playCount("Other button.mp3"), 1u);

    // Within the 0.2 s bounce the tag is 10 and the tap does nothing.
    step(6);
    // Proves that the next tap really falls inside the bounce. Without this check, a bounce that
    // ended early would show up only as a puzzling extra flip.
    EXPECT_EQ(button->getTag(), MainScreen::kBusyTag);
    tapNode(button);
    EXPECT_EQ(*c.global, 0);
    EXPECT_EQ(button->getTexture(), textureOf(c.offPicture));
    EXPECT_EQ(audio->playCount("Other button.mp3"), 1u);

    // After it the switch flips back.
    advance(0.2);
    EXPECT_EQ(button->getTag(), MainScreen::kReadyTag);
    tapNode(button);
    EXPECT_EQ(*c.global, 1);
    EXPECT_EQ(button->getTexture(), textureOf(c.onPicture));
    EXPECT_FLOAT_EQ(c.volume(engineAudio), 1.0f);
    EXPECT_EQ(audio->playCount("Other button.mp3"), 2u);
}

// The lambda at the end turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Switches, MainMenuSwitch,
    ::testing::Values(SwitchCase{"music", &MainScreen::musicButton, &music, MainScreen::kSoundOn, MainScreen::kSoundOff,
                                 [](engine::AudioEngine* a) { return a->getBackgroundMusicVolume(); }},
                      SwitchCase{"voice", &MainScreen::voiceButton, &effects, MainScreen::kVocalOn,
                                 MainScreen::kVocalOff, [](engine::AudioEngine* a) { return a->getEffectsVolume(); }}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenu, WithTheMusicOffTheMenuMusicStartsAtVolumeZeroWhenTheMenuComesBack) {
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    advance(0.6);
    // The first start is checked with the music on, as the baseline for the muted start later on:
    // same file, but volume 1 here and 0 there.
    const AudioCall* first = audio->lastCall(AudioCall::Kind::PlayMusic);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->file, "level music.mp3");
    EXPECT_TRUE(first->loop);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);

    tapNode(menu->musicButton);
    ASSERT_EQ(music, 0);
    // Outlasts the switch's 0.2 s bounce before the play button is used.
    advance(0.3);
    LevelScreen* selection = playToLevelSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    // Drops the first menu's start of the music, so that the count of 1 below can only come from
    // the second menu.
    audio->clearCalls();
    tapNode(selection->homeButton);
    MainScreen* again = waitFor<MainScreen>(2.5);
    ASSERT_NE(again, nullptr);
    // The new menu must draw its switches from the globals: music was left at 0 and shows the off
    // picture, while the untouched voice switch still shows on.
    EXPECT_EQ(again->musicButton->getTexture(), textureOf(MainScreen::kSoundOff));
    EXPECT_EQ(again->voiceButton->getTexture(), textureOf(MainScreen::kVocalOn));

    advance(0.6);
    // Muting doesn't keep the track from starting. It is played once and reported as playing, and
    // only the volume of 0 silences it.
    ASSERT_EQ(audio->count(AudioCall::Kind::PlayMusic), 1u);
    EXPECT_EQ(audio->lastCall(AudioCall::Kind::PlayMusic)->file, "level music.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
}

// --- play -----------------------------------------------------------------------------------------------

struct PlayPoint {
    const char* name;
    engine::Vec2 point;  ///< in the menu layer's space
    // Whether a tap at this point is expected to start the game.
    bool starts;
};

class MainMenuPlaySquare : public MainMenu, public ::testing::WithParamInterface<PlayPoint> {};

TEST_P(MainMenuPlaySquare, PlayStartsOnlyInsideItsSquare) {
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    advance(0.5);
    // Every point lies within the picture's box, so a refused tap is refused by the smaller square
    // and not because it missed the button.
    ASSERT_TRUE(menu->playButton->getBoundingBox().containsPoint(GetParam().point));
    host->clear();

    tapInLayer(menu, GetParam().point);
    // Long enough for the 0.2 s bounce to end, yet inside a 0.6 s round fade begun then (0.2 s to
    // 0.8 s), so the running scene is still the transition.
    advance(0.3);
    bool started = director()->getRunningScene()->isTransition();
    EXPECT_EQ(started, GetParam().starts);
    // Comparing each condition with the expected flag lets one body check both outcomes: a refused
    // tap must leave the tag alone and make no hideMore call.
    EXPECT_EQ(menu->playButton->getTag() == MainScreen::kBusyTag, GetParam().starts);
    EXPECT_EQ(hostCalls("hideMore") > 0, GetParam().starts);
}

// The picture spans (60, 258) to (260, 458); the square (80, 278) to (230, 428).
INSTANTIATE_TEST_SUITE_P(Points, MainMenuPlaySquare,
                         ::testing::Values(PlayPoint{"centre", {160, 358}, true},
                                           PlayPoint{"squareLowerLeft", {80.5f, 278.5f}, true},
                                           PlayPoint{"squareUpperRight", {229.5f, 427.5f}, true},
                                           PlayPoint{"justLeftOfTheSquare", {79.5f, 358}, false},
                                           PlayPoint{"justAboveTheSquare", {160, 428.5f}, false},
                                           PlayPoint{"pictureLeftEdge", {65, 358}, false},
                                           PlayPoint{"pictureRightEdge", {250, 358}, false},
                                           PlayPoint{"pictureTop", {160, 450}, false},
                                           PlayPoint{"pictureBottom", {160, 265}, false}),
                         [](const ::testing::TestParamInfo<PlayPoint>& info) { return std::string(info.param.name); });

struct PlayWay {
    const char* name;
    // Copied into the global that picks the way out of the menu.
    bool interstitialFlag;
    size_t interstitials;
    bool roundFade;
    float duration;
};

class MainMenuPlay : public MainMenu, public ::testing::WithParamInterface<PlayWay> {};

TEST_P(MainMenuPlay, OpensLevelSelectionAfterTheBounce) {
    const PlayWay& w = GetParam();
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    advance(0.5);
    // Set after the launch and before the tap, in both cases, so neither depends on what an
    // earlier test left in the global.
    isshowFullAdAtLevelScreenFromService = w.interstitialFlag;
    host->clear();
    audio->clearCalls();

    tapNode(menu->playButton);
    const double tapped = now();
    EXPECT_EQ(hostCalls("hideMore"), 1u);
    EXPECT_EQ(audio->count(AudioCall::Kind::StopAllEffects), 1u);
    tapNode(menu->playButton);  // a second tap finds the tag 10
    // The bounce first: no switch, no interstitial yet.
    step(10);
    EXPECT_FALSE(director()->getRunningScene()->isTransition());
    EXPECT_EQ(hostCalls("showInterstitialAd"), 0u);

    // Steps one frame at a time and stops at the first one that shows a transition, so now() gives
    // its start to within a frame. After ten frames without one, the assertion below fails.
    for (int i = 0; i < 10 && !director()->getRunningScene()->isTransition(); ++i) step();
    engine::Scene* t = director()->getRunningScene();
    ASSERT_TRUE(t->isTransition());
    EXPECT_NEAR(now() - tapped, 0.2, 3 * testsupport::kStep);
    EXPECT_EQ(hostCalls("showInterstitialAd"), w.interstitials);
    // The two casts are checked as opposites, so a scene of the wrong transition type fails both
    // lines.
    EXPECT_EQ(dynamic_cast<TransitionRoundFade*>(t) != nullptr, w.roundFade);
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(t) != nullptr, !w.roundFade);
    EXPECT_FLOAT_EQ(static_cast<engine::TransitionScene*>(t)->getDuration(), w.duration);

    ASSERT_NE(waitFor<LevelScreen>(w.duration + 0.1), nullptr);
    // The host was cleared before the tap, so the list holds only the name level selection
    // reports.
    EXPECT_EQ(screenNames(), std::vector<std::string>{LevelScreen::kScreenName});
    if (w.interstitials > 0) {
        // The interstitial is asked for before level selection is built (which reports its name).
        const auto calls = host->calls();
        // Gives the position of a method's first call. Both positions come from the one local copy
        // of the calls, which is what makes comparing them with < valid.
        auto first = [&](const std::string& method) {
            return std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.method == method; });
        };
        // A missing call would yield end(), and the order check would then compare a position that
        // stands for no call.
        ASSERT_NE(first("showInterstitialAd"), calls.end());
        ASSERT_NE(first("sendScreen"), calls.end());
        EXPECT_LT(first("showInterstitialAd"), first("sendScreen"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, MainMenuPlay,
                         ::testing::Values(PlayWay{"roundFade", false, 0, true, 0.6f},
                                           PlayWay{"interstitialThenFade", true, 1, false, 0.1f}),
                         [](const ::testing::TestParamInfo<PlayWay>& info) { return std::string(info.param.name); });

// --- back key, host, privacy link ---------------------------------------------------------------------

TEST_F(MainMenu, TheBackKeyIsIgnoredForTwoSecondsThenHandedToTheHost) {
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    // The first press falls just short of the two seconds; the further 0.15 s brings the second
    // press to about 2.05 s, just past them.
    advance(1.9);
    back();
    step();
    EXPECT_EQ(hostCalls("getInstance"), 0u);

    advance(0.15);
    back();
    EXPECT_EQ(hostCalls("getInstance"), 1u);
    EXPECT_NE(running<MainScreen>(), nullptr);

    // Other keys do nothing.
    dispatcher()->keyReleased(engine::EventKeyboard::KeyCode::KEY_SPACE);
    EXPECT_EQ(hostCalls("getInstance"), 1u);
}

TEST_F(MainMenu, TellsTheHostWhatShowsAndReportsItsScreenName) {
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    // Read before the host is cleared, since the screen name reaches the test as a host call too.
    EXPECT_EQ(screenNames(), std::vector<std::string>{MainScreen::kScreenName});
    host->clear();
    advance(1.1);
    // An exact comparison: these two calls, in this order, and no others during the 1.1 s.
    EXPECT_EQ(host->methodNames(), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
}

TEST_F(MainMenu, ThePrivacyLinkOpensTheConfiguredPage) {
    ASSERT_TRUE(PrivacyPolicy::setURL("https://privacy.example.org/ruduvuz"));
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    audio->clearCalls();
    tapNode(menu->privacyLink);
    EXPECT_EQ(openedURLs, std::vector<std::string>{"https://privacy.example.org/ruduvuz"});
    // No sound, no animation, no way out of the menu.
    EXPECT_TRUE(audio->playedEffects().empty());
    advance(1.0);
    EXPECT_NE(running<MainScreen>(), nullptr);
}

// The address is static state that outlives a test, so it is reset at the start, whatever an
// earlier test set, and again at the end.
TEST(PrivacyPolicyAddress, TakesOnlyWebPagesAndKeepsThePreviousOtherwise) {
    PrivacyPolicy::reset();
    EXPECT_EQ(PrivacyPolicy::url(), PrivacyPolicy::kDefaultURL);
    EXPECT_TRUE(PrivacyPolicy::isPageURL(PrivacyPolicy::kDefaultURL));
    ASSERT_TRUE(PrivacyPolicy::setURL("http://example.net/privacy"));
    // Refused here are empty text, addresses without a host, other schemes, a command-line option,
    // and addresses holding a space or a line break. The address set before must survive each
    // refusal.
    for (const char* bad : {"", "https://", "https:///path", "javascript:alert(1)", "file:///etc/passwd",
                            "--help", "https://example.net/a b", "https://example.net/\n", "mailto:x@example.net"}) {
        EXPECT_FALSE(PrivacyPolicy::setURL(bad)) << bad;
        EXPECT_EQ(PrivacyPolicy::url(), "http://example.net/privacy") << bad;
    }
    // The scheme is accepted in capitals as well.
    EXPECT_TRUE(PrivacyPolicy::setURL("HTTPS://Example.net/P?q=1"));
    PrivacyPolicy::reset();
    EXPECT_EQ(PrivacyPolicy::url(), PrivacyPolicy::kDefaultURL);
}

// --- title and character ------------------------------------------------------------------------------

TEST_F(MainMenu, TheTitleFliesInSpeaksAndAnswersATapOnlyWhenIdle) {
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    // The title starts 1000 units above its resting height of 881, with its first part scaled to
    // nothing.
    EXPECT_FLOAT_EQ(menu->titleBack->getPositionY(), 1881);
    EXPECT_FLOAT_EQ(menu->titlePart1->getScale(), 0);

    advance(1.0 + 0.5 + 0.35);
    EXPECT_FLOAT_EQ(menu->titleBack->getPositionY(), 881);
    EXPECT_EQ(audio->playCount(MainScreen::kTitleVoice), 1u);
    // Busy until 4.3 s after the entry: a tap on the title does nothing.
    tapNode(menu->titleBack);
    step(2);
    EXPECT_EQ(audio->playCount(MainScreen::kTitleVoice), 1u);

    // Brings the time since entry to about 5.5 s, past the 4.3 s busy period, so the same tap that
    // was ignored now plays the voice a second time.
    advance(3.6);
    EXPECT_EQ(menu->titleBack->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(menu->titlePart1->getScale(), 1);
    tapNode(menu->titleBack);
    step(2);
    EXPECT_EQ(audio->playCount(MainScreen::kTitleVoice), 2u);
}

TEST_F(MainMenu, TheCharacterPlaysItsIdlePairAndWaitsForIt) {
    // The three lengths differ so that the wait can be told apart: 1.0 + 2 x 0.5 = 2.0 s, with the
    // 0.8 s of "Idle" playing no part in it.
    assets->writeSkeleton("pose_6", {{"Pose", 1.0f}, {"Idle", 0.8f}, {"Idle2", 0.5f}}, {"body", "Back_Hair"});
    MainScreen* menu = launchToMainMenu();
    ASSERT_NE(menu, nullptr);
    advance(0.15);
    engine::SkeletonNode* c = menu->character;
    ASSERT_FALSE(c->isPlaceholder());
    ASSERT_NE(c->getCurrent(1), nullptr);
    EXPECT_EQ(c->getCurrent(1)->getAnimation()->getName(), "Idle");
    EXPECT_FLOAT_EQ(c->findSlot("Back_Hair")->color.a, 0.0f);
    // Busy for the duration of "Pose" plus twice "Idle2": 2 s, then a new pair.
    EXPECT_EQ(c->getNumberOfRunningActions(), 1u);
    // At most 1.95 s have passed, so the first wait must still be running; the next 0.35 s carry
    // it past 2 s.
    advance(1.8);
    EXPECT_EQ(c->getNumberOfRunningActions(), 1u);
    advance(0.35);
    EXPECT_EQ(c->getCurrent(1)->getAnimation()->getName(), "Idle");
}
