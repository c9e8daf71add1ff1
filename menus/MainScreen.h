#pragma once
// The main menu: the title flying in with its spoken line and bouncing now and then, the main
// character standing idle, twelve twinkles, the play button (to level selection), the music and
// voice switches, the "Privacy Policy" link and the cross-promotion button. It starts the menu
// music, tells the host that the home screen shows, and on the first visit of the process
// squeezes the running scene to make room for the banner. The back key goes to the host.
//
// The layer is squeezed vertically to 0.8 about its centre (the tall-screen layout), so a layer
// point at height y shows at 512 + 0.8 (y - 512); positions below 0 and above 1024 still lie on
// the screen.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "engine/input/EventKeyboard.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
}  // namespace engine
class MoreAppBTNCommon;
class ParticleSetup;

class MainScreen : public engine::Layer {
public:
    static constexpr const char* kScreenName = "darnevoy: MainScreen";
    static constexpr const char* kMenuMusic = "level music.mp3";
    static constexpr const char* kTitleVoice = "Darnevoy.mp3";
    static constexpr const char* kSoundOn = "Setting_sound-on.png";
    static constexpr const char* kSoundOff = "Setting_sound-off.png";
    static constexpr const char* kVocalOn = "Setting_vocal-on.png";
    static constexpr const char* kVocalOff = "Setting_vocal-off.png";
    static constexpr const char* kPrivacyText = "Privacy Policy";
    static constexpr const char* kPrivacyFont = "Marker Felt.ttf";
    /// A button carries this tag while its tap animation runs.
    static constexpr int kBusyTag = 10;
    /// The tag the music and voice buttons get back at the end of their tap animation.
    static constexpr int kReadyTag = 1;
    /// The vertical scale the first main menu of the process gives the running scene.
    static constexpr float kFirstSceneScale = 0.91f;
    /// The tall-screen squeeze of the layer and the background's stretch that makes up for it.
    static constexpr float kLayerScaleY = 0.8f;
    static constexpr float kBackgroundScaleY = 1.3f;
    /// Seconds after set-up before the back key is listened to.
    static constexpr float kBackKeyDelay = 2.0f;
    /// Transitions to level selection: plain fade after an interstitial, else the round fade.
    static constexpr float kFadeAfterAd = 0.1f;
    static constexpr float kRoundFade = 0.6f;

    /// A new scene (standing on its bottom centre) holding one set-up MainScreen.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(MainScreen)
    bool init() override;

    // --- timed members (started by the set-up) ----------------------------------------------------
    /// 0.5 s: the menu music, looped, at volume 1 (0 with the music switch off).
    void Entry_Sound(float dt);
    /// 1 s: the host's home-screen popup on, its promotion button shown.
    void Start_Vocal(float dt);
    /// 1 s: the title flies in and speaks; starts title_Idle_Effect every 4 s.
    void title_Entry_Effect(float dt);
    /// Every 4 s: the title parts bounce unless the title back is busy.
    void title_Idle_Effect(float dt);
    /// Every 0.1 s: a new pair of idle animations when the character is not busy.
    void char_Random_Anim(float dt);
    /// 2 s: the back key is listened to from now on.
    void EnableKeyBack(float dt);
    /// Every frame until it has acted once in the process: squeezes the running scene to 0.91
    /// and stores 0.91 under "Scale_Ratio".
    void ViewScaleFirstTime(float dt);

    // --- input ----------------------------------------------------------------------------------
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);

    /// The square around the play button's position (x, y) that a tap must also hit:
    /// from (x - 80, y - 80) to (x + 70, y + 70).
    static engine::Rect playSquare(const engine::Vec2& buttonPosition);

    // --- nodes (children of the layer) ---------------------------------------------------------------
    ParticleSetup* particleLayer = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* titleBack = nullptr;
    engine::Sprite* titlePart1 = nullptr;
    engine::Sprite* titlePart2 = nullptr;
    engine::SkeletonNode* character = nullptr;
    std::array<engine::Sprite*, 12> twinkles{};
    engine::Sprite* playButton = nullptr;
    engine::Sprite* musicButton = nullptr;
    engine::Sprite* voiceButton = nullptr;
    engine::Label* privacyLink = nullptr;
    MoreAppBTNCommon* moreAppButton = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;

protected:
    MainScreen() = default;

private:
    void createPrivacyLink();
    void startTwinkle(engine::Sprite* twinkle);
    void startButtonPulse(engine::Sprite* button);
    /// The play button's bounce is over: to level selection.
    void openLevelSelection();
    /// Music or voice button tapped: bounce, then the switch flips at once.
    void tapSwitch(engine::Sprite* button);
    void flipMusic();
    void flipVoice();
    void tapTitle();
};
