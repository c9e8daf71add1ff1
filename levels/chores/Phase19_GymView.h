#pragma once
// Level 18: the gym against the clock. The young woman runs on a treadmill or rides a bike (the
// two take turns from one visit to the next) while a 60 s radial timer runs down; the player
// keeps her going by tapping the two buttons at the bottom in turn. Every accepted tap adds
// 0.4 % to the progress bar, floats the tap count up and plays a running (or tired) animation;
// a cheer comes at most every 4 s, an idle voice after 20 s without a touch. The level opens the
// level-complete popup itself: at once when the bar is full, else at the timer's end, as a
// success with more than 129 taps and with the try-again title otherwise.
//
// Input: the level's touch listener stays off for the first 5.5 s, whatever the story does;
// touches are refused while the story runs and once the popup is asked for. Only a tap on the
// button that was not tapped last counts (its opacity says so: 255 may be tapped, 200 was
// tapped last). Once the workout is over (the bar full, the timer out, or the popup asked for
// from the done button) the timer's end and further taps do nothing, so the popup opens once
// and keeps its title.
//
// The panel's menu button leaves this level's schedules and actions running (its values row):
// the exit popup pauses them and its no resumes the workout where it stood, timer included.
#include <array>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Label;
class ProgressTimer;
}  // namespace engine

class Phase19_GymView : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase19_GymView)
    static engine::Scene* createScene();

    enum class Mode { Treadmill, Bike };

    /// Seconds the radial timer runs from full to empty.
    static constexpr float kWorkoutSeconds = 60.f;
    /// What one accepted tap adds to the bar (percent).
    static constexpr float kStepPercent = 0.4f;
    /// A tap that finds the bar at this or more fills it and ends the workout early.
    static constexpr float kFullFrom = 99.f;
    /// At the timer's end more taps than this are a success.
    static constexpr int kPassTaps = 129;
    /// Seconds from set-up before the level takes any touch.
    static constexpr float kTouchesFrom = 5.5f;
    /// Seconds between two cheers at least.
    static constexpr float kCheerLockSeconds = 4.f;
    /// From the workout's end to the popup.
    static constexpr float kPopupDelay = 0.3f;
    /// Seconds without a taken touch before the idle voice.
    static constexpr int kIdleVoiceSeconds = 20;
    /// Above this bar percentage the tired cheer and the third gesture join in.
    static constexpr float kTiredFrom = 40.f;
    /// Button opacities: may be tapped next, was tapped last.
    static constexpr uint8_t kReady = 255;
    static constexpr uint8_t kTappedLast = 200;
    static constexpr int kCheerCount = 5;

    /// The cheer voices, in order; the last one ("i am feeling tired") only above 40 %.
    static const std::array<const char*, kCheerCount>& cheers();
    static constexpr const char* kTryAgainTitle = "Phase19_tryagain_Text.png";

    /// Every 0.2 s: a random gesture while the exercise skeleton is idle.
    void char_Random_Anim(float dt = 0);
    /// Every second: the idle count and, on its 20th second, the idle voice.
    void idleVocal(float dt = 0);
    /// The workout's start: instruction voice, blinking hint hand, the 60 s timer.
    void ViewStart();
    /// One accepted tap.
    void TapAction();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests -----------------------------------------------------------------------
    Mode getMode() const { return _mode; }
    int getTapCount() const { return _taps; }
    int getIdleSeconds() const { return _idleSeconds; }
    bool isCheerLocked() const { return _cheerLocked; }
    /// The bar is full, the timer ran out, or the popup was asked for.
    bool isWorkoutOver() const { return _workoutOver; }
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getLeftButton() const { return _leftButton; }
    engine::Sprite* getRightButton() const { return _rightButton; }
    engine::Sprite* getHintHand() const { return _hintHand; }
    engine::SkeletonNode* getExerciseSkeleton() const { return _exercise; }
    engine::Node* getBusyTimer() const { return _busyTimer; }
    engine::ProgressTimer* getRadialTimer() const { return _radialTimer; }
    engine::ProgressTimer* getProgressBar() const { return _progressBar; }
    float getProgress() const;
    /// The floating tap counts still on their way up.
    int floatingCounts() const;

protected:
    Phase19_GymView() : PhaseLayer(LevelSceneId::Phase19_GymView) {}
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override { ViewStart(); }
    /// The popup is opening (from the level or from the done button): the workout is over and
    /// its timer stops, so its end cannot change the popup's title or open it again.
    void hideOverlayControls() override;

private:
    void buildNodes();
    void buildTimers();
    /// A tap on `tapped` while `other` waits: counts when `tapped` may be tapped.
    bool tapButton(engine::Sprite* tapped, engine::Sprite* other);
    void floatCount();
    void runAnimationForTap();
    void cheer();
    void timerEnd();
    /// Buttons hidden, the popup 0.3 s later.
    void endWorkout();
    void openPopup(float dt = 0);
    /// One random gesture with "Idle_EB" and "Idle" queued after it.
    void randomGesture();

    Mode _mode = Mode::Treadmill;
    engine::Node* _busyTimer = nullptr;
    engine::Sprite* _background = nullptr;
    engine::Sprite* _leftButton = nullptr;
    engine::Sprite* _rightButton = nullptr;
    engine::Sprite* _hintHand = nullptr;
    engine::SkeletonNode* _exercise = nullptr;
    engine::ProgressTimer* _radialTimer = nullptr;
    engine::ProgressTimer* _progressBar = nullptr;
    std::array<engine::Sprite*, 7> _decorations{};
    int _taps = 0;
    int _idleSeconds = 0;
    bool _cheerLocked = false;
    bool _workoutOver = false;
};
