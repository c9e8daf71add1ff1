#pragma once
// The first scene of level 1: the heroine asleep in her bedroom. After the story popup (or its
// skip) the player only watches: an alarm clock slides in and rings, she wakes up and says one of
// three wake-up lines, a phase-complete burst plays and the level moves on by itself to the
// hair-and-teeth scene through the round fade. Touches change nothing here.
#include <string>

#include "menus/PhaseLayer.h"

namespace engine {
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Wakeup : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Wakeup)
    static engine::Scene* createScene();

    // Times of the wake-up sequence, from its start.
    static constexpr float kFirstStepDelay = 1.6666f;    ///< step 1: the clock slides in
    static constexpr float kSecondStepDelay = 3.3332f;   ///< step 2 after step 1: she wakes up
    static constexpr float kThirdStepDelay = 0.5f;       ///< step 3 after step 2: her line
    static constexpr float kAlarmStartDelay = 0.5f;      ///< after step 1: the alarm loop starts
    static constexpr float kAlarmStopDelay = 1.0f;       ///< after step 2: the alarm stops
    static constexpr float kBurstToSwitch = 1.0f;        ///< from the burst to the switch
    static constexpr float kSwitchDuration = 1.0f;       ///< the round fade to the second scene

    /// The wake-up lines, chosen by a random number modulo 3, and how long after step 3 the
    /// closing burst comes with each.
    struct WakeUpLine {
        const char* voice;
        float replaceAfter;
    };
    static const WakeUpLine kWakeUpLines[3];

    // --- the template's hooks ------------------------------------------------------------------
    /// The wake-up sequence. Started by the end of the story or by its skip, once per scene.
    void Entry_Sound(float dt = 0) override;
    /// The level-complete popup is opening: the wake-up sequence ends where it stands, so the
    /// alarm does not start under the popup and the scene does not move on from under it.
    void hideOverlayControls() override;

    /// The closing burst, then the switch to the hair-and-teeth scene 1 s later.
    void ReplaceScene(float dt = 0);

    // --- state, for the panel and for tests --------------------------------------------------
    engine::Sprite* getBackground() const { return _background; }
    engine::SkeletonNode* getHeroine() const { return _heroine; }
    engine::SkeletonNode* getAlarmClock() const { return _alarmClock; }
    /// The effect id of the looping alarm sound (0 before it starts).
    unsigned getAlarmSoundId() const { return _alarmSoundId; }
    bool hasWakeUpStarted() const { return _wakeUpStarted; }
    /// Index of the wake-up line chosen at step 3 (-1 before).
    int getChosenLine() const { return _chosenLine; }

protected:
    Wakeup() : PhaseLayer(LevelSceneId::Wakeup) {}
    bool buildLevel() override;
    void afterStory() override { Entry_Sound(); }

private:
    void stepSleep();
    void stepWake();
    void stepLine();
    void switchToSecondScene();
    /// Stops the sequence, the pending alarm start and the pending switch.
    void stopWakeUpSequence();

    engine::Sprite* _background = nullptr;
    engine::SkeletonNode* _heroine = nullptr;
    engine::SkeletonNode* _alarmClock = nullptr;
    unsigned _alarmSoundId = 0;
    bool _wakeUpStarted = false;
    bool _sequenceStopped = false;
    int _chosenLine = -1;
};
