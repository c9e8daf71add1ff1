#pragma once
// Level 12: finding the diary. The room holds nine objects; a tap on one opens its zoom view over
// the dimmed room with a short animation. Eight views close by themselves and are answered by a
// wrong-choice voice; the purse's view lifts the diary out and stays open until the diary is
// tapped. Then the heroine comes back ("Wow! You found it."), the done button pulses and the
// level-complete popup opens by itself 3 s later.
//
// The level tells its story itself (char_Come_Effect): at set-up, with a thinking popup, and
// again when the diary is found; only the first can be skipped. Input: all input is off for 1 s
// after each object tap and for 3 s after the purse's view opens (the template's whole-input
// lock); while a story or a view other than the purse's shows, touches are taken and ignored; in
// the purse's view only the diary answers. Idle: 20 s without a touch gives the nag voice and the
// glow hint; while the purse's view is open the diary pulses every 6 s instead.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Label;
class Layer;
class ParticleSystem;
class RenderTexture;
}  // namespace engine

class Phase12_FindDairy : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase12_FindDairy)
    static engine::Scene* createScene();

    static constexpr int kObjectCount = 9;
    static constexpr int kPartCount = 8;
    static constexpr int kPurse = 2;
    static constexpr int kLaptop = 1;
    static constexpr const char* kIntroText = "I need to search my favorite Diary.";
    static constexpr const char* kFoundText = "Wow! You found it.";
    static constexpr const char* kNagVoice = "find my diary.mp3";
    /// Seconds the object tap and the purse's view keep all input off.
    static constexpr float kTapLock = 1.f;
    static constexpr float kPurseLock = 3.f;
    /// From the end of the find story to the level's own opening of the popup.
    static constexpr float kPopupAfter = 3.f;
    /// Where the diary rises to in the purse's view.
    static constexpr engine::Vec2 kDiaryRisen{384.f, 492.f};

    static engine::Vec2 objectPosition(int n);
    static std::string objectPicture(int n);
    static std::string glowPicture(int n);
    /// When view n closes by itself, counted from its opening (0: never, the purse).
    static float closesAfter(int n);

    /// The story: the intro at set-up, the find story after the diary tap.
    void char_Come_Effect();
    /// The panel's skip: ends the intro at once (the find story cannot be skipped).
    void skipStory() override;
    /// Opens the zoom view of the current object.
    void changeZoom_Object();
    /// One wrong-choice voice.
    void wrongAppre(float dt = 0);
    /// Every second: the idle nag, or the diary's pulse in the purse's view.
    void idleVocal(float dt = 0);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    // --- state, for tests -----------------------------------------------------------------------
    int getCurrentObject() const { return _current; }
    engine::Sprite* getObject(int n) const { return validObject(n) ? _objects[n - 1] : nullptr; }
    engine::Layer* getZoomLayer() const { return _zoomLayer; }
    bool isZoomOpen() const;
    /// Zoom part i (1 to 8).
    engine::Sprite* getPart(int i) const { return i >= 1 && i <= kPartCount ? _parts[i - 1] : nullptr; }
    engine::RenderTexture* getLaptopTexture() const { return _laptopTexture; }
    engine::Layer* getStoryLayer() const { return _storyLayer; }
    bool isStoryShown() const;
    engine::SkeletonNode* getCharacter() const { return _character; }
    engine::Sprite* getThinkingPopup() const { return _thinkingPopup; }
    engine::Label* getThinkingLabel() const { return _thinkingLabel; }
    engine::Sprite* getStoryDiary() const { return _storyDiary; }
    engine::Sprite* getBackground() const { return _background; }
    int getIdleCounter() const { return _idle; }
    bool isDiaryFound() const { return _found; }

protected:
    Phase12_FindDairy() : PhaseLayer(LevelSceneId::Phase12_FindDairy) {}
    bool buildLevel() override;
    void afterSetUp() override;

private:
    enum class Glow { StoryEnd, Idle };
    static bool validObject(int n) { return n >= 1 && n <= kObjectCount; }
    void buildZoomLayer();
    void buildStoryLayer();
    void storyArrival();
    void storyLeave();
    void storyEnd();
    void levelEnd();
    void glowHint(Glow timing);
    void tapObject(int n);
    void tapDiary();
    void closeView();
    void playSparkle();
    // The views.
    void openLaptop();
    void openPurse();
    void openBook3();
    void openBook4();
    void openVase();
    void openBook6();
    void openClock();
    void openTea();
    void openGift();

    engine::Sprite* _background = nullptr;
    engine::Sprite* _light = nullptr;
    std::array<engine::Sprite*, kObjectCount> _objects{};
    engine::Layer* _zoomLayer = nullptr;
    engine::Sprite* _zoomDim = nullptr;
    std::array<engine::Sprite*, kPartCount> _parts{};
    engine::RenderTexture* _laptopTexture = nullptr;
    engine::ParticleSystem* _tea = nullptr;
    engine::ParticleSystem* _hearts = nullptr;
    engine::Layer* _storyLayer = nullptr;
    engine::Sprite* _storyDim = nullptr;
    engine::SkeletonNode* _character = nullptr;
    engine::Sprite* _thinkingPopup = nullptr;
    engine::Label* _thinkingLabel = nullptr;
    engine::Sprite* _storyDiary = nullptr;
    int _current = 1;
    float _talkingTime = 0.f;
    int _introFlag = 0;
    int _idle = 0;
    unsigned _nagId = 0;
    bool _introRunning = false;  ///< the intro has set the story flag and not yet ended
    bool _found = false;
};
