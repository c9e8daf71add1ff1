/*
 * Plays a timed bedroom scene that needs no input. Entry_Sound() queues three steps on the layer,
 * which drive the two skeletons and the sounds; the last one schedules ReplaceScene(), and that
 * shows a burst before the scene is switched. Each later stage is started by the one before it, so
 * stopWakeUpSequence() has to cancel whichever is pending and also sets _sequenceStopped, which
 * the closing stages check for themselves.
 */
#include "levels/morning/Wakeup.h"

#include "app/Globals.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "app/DesignScale.h"
#include "levels/morning/P2_TeethBrush.h"
#include "menus/SettingPanel.h"

using namespace engine;

const Wakeup::WakeUpLine Wakeup::kWakeUpLines[3] = {
    {"wakeup 1.mp3", 4.53f},
    {"wakeup 2.mp3", 4.58f},
    {"wakeup 3.mp3", 4.08f},
};

namespace {
constexpr const char* kAlarmSound = "Clock Alarm.mp3";
// Actions the layer runs on itself for the wake-up sequence, so that exactly these can be ended.
constexpr int kSequenceTag = 0x5741;   // the three steps
constexpr int kAlarmStartTag = 0x5742; // the alarm start 0.5 s after step 1
constexpr int kSwitchTag = 0x5743;     // the 1 s from the burst to the switch
}  // namespace

Scene* Wakeup::createScene() { return sceneWithLayer(create()); }

bool Wakeup::buildLevel() {
    const float winW = Director::getInstance()->getWinSize().width;
    const float winH = Director::getInstance()->getWinSize().height;

    _background = createSprite(this, "Wakeup_bg.png", winW / 2, winH / 2, 0);

    _heroine = SkeletonDataCache::createWithFile("Wake up alarm view  new.json", "Wake up alarm view  new.atlas");
    _heroine->setPosition(0, static_cast<float>(I5_Width / 3));
    _heroine->setScale(1.1f);
    addChild(_heroine, 2);
    // All animations share track 1: setAnimation() replaces what is playing there and
    // addAnimation() queues behind it, so one pass of "Sleep" leads into the "sleep" loop.
    _heroine->setAnimation(1, "Sleep", false);
    _heroine->addAnimation(1, "sleep", true);
    HideSlot(_heroine, "Cut_Hair");

    // Waits right of the screen until step 1 slides it in.
    _alarmClock = SkeletonDataCache::createWithFile("Alarm_clock.json", "Alarm_clock.atlas");
    // The clock waits at x = 926; the move by -300 in stepSleep() brings it to 626, and stepWake()
    // sends it back by the same 300. Changing one distance means changing the others.
    _alarmClock->setPosition(626 + 300, Hight_Add + 15);
    _alarmClock->setScale(1.0f);
    addChild(_alarmClock, 2);

    // The template squeezes the layer to 0.8 on tall screens; the background stretches to fill
    // the screen again.
    if (isIphone5) _background->setScaleY(1.26f);
    return true;
}

void Wakeup::Entry_Sound(float) {
    // A second call would run all steps twice, so the first one wins.
    if (_wakeUpStarted) return;
    _wakeUpStarted = true;
    auto* sequence = Sequence::create(DelayTime::create(kFirstStepDelay), CallFunc::create([this] { stepSleep(); }),
                                      DelayTime::create(kSecondStepDelay), CallFunc::create([this] { stepWake(); }),
                                      DelayTime::create(kThirdStepDelay), CallFunc::create([this] { stepLine(); }));
    sequence->setTag(kSequenceTag);
    runAction(sequence);
}

void Wakeup::stepSleep() {
    playSound("sleep.mp3");
    // Two single passes replace the endless loop from buildLevel().
    _heroine->setAnimation(1, "sleep", false);
    _heroine->addAnimation(1, "sleep", false);

    _alarmClock->runAction(MoveBy::create(0.5f, Vec2(-300, 0)));
    _alarmClock->setAnimation(1, "Tap", true);

    // The delay equals the 0.5 s slide, so the ringing begins as the clock arrives. The effect id
    // is kept because stepWake() needs it to stop the loop.
    auto* alarm = Sequence::create(DelayTime::create(kAlarmStartDelay),
                                   CallFunc::create([this] { _alarmSoundId = playSound(kAlarmSound, true); }));
    alarm->setTag(kAlarmStartTag);
    runAction(alarm);
}

void Wakeup::stepWake() {
    // Clears what stepSleep() left queued, so that waking starts at once.
    _heroine->clearTracks();
    _heroine->setAnimation(1, "wakeup", false);
    _heroine->addAnimation(1, "Idle", false);
    _heroine->addAnimation(1, "Idle_EB", false);
    _heroine->addAnimation(1, "Idle", false);

    // Only the alarm is stopped, by its id: whatever else plays goes on.
    _alarmClock->runAction(Sequence::create(DelayTime::create(kAlarmStopDelay), CallFunc::create([this] {
                                                _alarmClock->clearTracks();
                                                // An id of 0 means that no alarm was started.
                                                // Otherwise it has rung for about 3.83 s: 3.3332 s
                                                // between the steps, less the 0.5 s start delay,
                                                // plus the 1 s here.
                                                if (_alarmSoundId != 0)
                                                    AudioEngine::getInstance()->stopEffect(_alarmSoundId);
                                            }),
                                            MoveBy::create(0.3f, Vec2(300, 0))));
}

void Wakeup::stepLine() {
    log("Wake up Done");
    // The 3 must match the size of kWakeUpLines, or the index could leave the table or miss a
    // line.
    _chosenLine = platformRand() % 3;
    const WakeUpLine& line = kWakeUpLines[_chosenLine];
    playSound(line.voice);
    // This is a scheduled callback and not a tagged action, which is why stopWakeUpSequence() has
    // to unschedule it separately.
    scheduleOnce(schedule_selector(Wakeup::ReplaceScene), line.replaceAfter);
}

void Wakeup::ReplaceScene(float) {
    if (_sequenceStopped) return;
    // The phase burst of the particle layer, made here: this scene has no particle layer.
    playSound(ParticleSetup::kPhaseSound);
    const Size win = Director::getInstance()->getWinSize();
    ParticleSystem* burst = ParticleSystem::create(ParticleSetup::kPhaseParticle);
    burst->setScaleX(DesignScale::x());
    burst->setScaleY(DesignScale::y());
    // Placed at the middle of the top edge.
    burst->setPosition(win.width / 2, win.height);
    addChild(burst, ParticleSetup::kPhaseZOrder);

    auto* toSwitch = Sequence::create(DelayTime::create(kBurstToSwitch), CallFunc::create([this] { switchToSecondScene(); }));
    toSwitch->setTag(kSwitchTag);
    runAction(toSwitch);
}

void Wakeup::switchToSecondScene() {
    // Never from under the level-complete popup.
    if (_sequenceStopped || (getPanel() && getPanel()->isPopupRequested())) return;
    replaceWithRoundFade(P2_TeethBrush::createScene(), kSwitchDuration);
}

void Wakeup::hideOverlayControls() { stopWakeUpSequence(); }

void Wakeup::stopWakeUpSequence() {
    // The flag is never cleared, so even a direct call of ReplaceScene() does nothing afterwards.
    _sequenceStopped = true;
    stopAllActionsByTag(kSequenceTag);
    stopAllActionsByTag(kAlarmStartTag);
    stopAllActionsByTag(kSwitchTag);
    unschedule(schedule_selector(Wakeup::ReplaceScene));
}
