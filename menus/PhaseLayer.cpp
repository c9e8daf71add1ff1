/*
 * Builds a level scene from its values row and then runs it through engine actions and scheduled
 * callbacks. init creates the nodes in a fixed order and schedules CharacterEnter, which leads to
 * endStory or, when the player cuts it short, to skipStory. Both test and clear _storyRunning, so
 * afterStory runs once for each story. Completion and the input locks are timed on _levelTimer,
 * out of reach of cancelLevelWork, which clears only the layer's own callbacks and actions.
 * Touches pass the guards in touchBegan before a level's handler is asked.
 */
#include "menus/PhaseLayer.h"

#include <cstdio>

#include "app/Globals.h"
#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SceneAnchor.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "menus/LevelTable.h"
#include "menus/MenuLabels.h"
#include "menus/SettingPanel.h"

namespace {

constexpr const char* kBackdropPicture = "PopUp_Bg.png";
constexpr const char* kBubblePicture = "P2_popup.png";
constexpr const char* kCharacterSkeleton = "Lumazel.json";
constexpr const char* kCharacterAtlas = "Lumazel.atlas";
constexpr const char* kStoryFont = "arial.ttf";
constexpr const char* kIdle = "Idle";
constexpr const char* kLipsing = "Lipsing";
constexpr int kStoryTrack = 1;
// Above the bubble's other children.
constexpr int kStoryTextZ = 5;
constexpr float kBackdropScale = 1.5f;
constexpr float kCharacterScale = 0.8f;
constexpr float kBubbleScale = 1.1f;
constexpr float kFade = 0.5f;
constexpr float kWalkOut = 0.5f;
constexpr float kSpeechTail = 1.5f;  // after the last "Lipsing", before the walk-out
constexpr float kPraiseGuardSeconds = 2.f;
constexpr float kOwnMenuBounce = 0.3f;  // each way
// The two locks run on the same node. Separate tags let each one replace its own pending unlock
// without cancelling the other's.
constexpr int kAllInputLockTag = 0x10c1;
constexpr int kTouchLockTag = 0x10c2;

}  // namespace

PhaseLayer::PhaseLayer(LevelSceneId id) : _id(id) {}

engine::Scene* PhaseLayer::sceneWithLayer(PhaseLayer* layer) {
    engine::Scene* scene = SceneAnchor::createScene();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

const LevelSceneRecord& PhaseLayer::getRecord() const { return levelSceneRecord(_id); }

// --- set-up ------------------------------------------------------------------------------------

bool PhaseLayer::init() {
    if (!Layer::init()) return false;
    const LevelSceneRecord& r = getRecord();
    GoogleAnalytics::sendScreen(std::string(r.screenName));
    demoClass::ORUPromotion_ShowHomeScreenPopup(false);
    demoClass::ORUPromotion_HideMoreButton();
    // Made before buildLevel, so that a level can already call completeLevel or the locks while it
    // builds its nodes.
    _levelTimer = engine::Node::create();
    addChild(_levelTimer);
    addPanel();
    // The particle layer, the story nodes and the listeners do not exist yet while buildLevel
    // runs; a level that needs them waits for afterSetUp.
    if (!buildLevel()) return false;
    addParticleLayer();
    buildStoryNodes();
    scheduleOpening();
    armInput();
    if (isIphone5) setScaleY(0.8f);
    afterSetUp();
    return true;
}

void PhaseLayer::addPanel() {
    _panel = SettingPanel::create();
    // _panel stays null in this case, which is why its later uses test it first.
    if (!_panel) return;
    _panel->setOwner(this);
    addChild(_panel, getRecord().panelZ);
    // Story levels keep the buttons hidden until the story is over; second scenes show them.
    if (getRecord().story != StoryKind::None) _panel->hideUI();
}

void PhaseLayer::addParticleLayer() {
    const auto& z = getRecord().particleZ;
    // Without a z-order the level has no particle layer. completeLevel then leaves out the burst
    // but still pulses the done button.
    if (!z) return;
    _particleSetup = ParticleSetup::create();
    if (_particleSetup) addChild(_particleSetup, *z);
}

void PhaseLayer::buildStoryNodes() {
    const LevelSceneRecord& r = getRecord();
    // For other story kinds no story nodes exist and CharacterEnter returns at once, so endStory
    // and skipStory never show the panel's buttons there.
    if (r.story != StoryKind::Template) return;
    const StoryValues& v = r.storyValues;

    _storyBackdrop = createSprite(this, kBackdropPicture, 384.f, 512.f, v.backdropZ);
    if (_storyBackdrop) {
        _storyBackdrop->setScale(kBackdropScale);
        _storyBackdrop->setOpacity(v.backdropOpacity);
        // Visibility is more than looks here: isStoryCharacterBusy reads it as a sign that the
        // story is on.
        _storyBackdrop->setVisible(false);
    }

    _storyCharacter = SkeletonDataCache::createWithFile(kCharacterSkeleton, kCharacterAtlas);
    if (_storyCharacter) {
        _storyCharacter->setScale(kCharacterScale);
        _storyCharacter->setPosition(kStoryOffX, v.startHeight.value());
        addChild(_storyCharacter, v.characterZ);

        // The bubble is a child of the character and the text a child of the bubble, so both walk
        // along with it, and their positions and scales are relative to their parent. The bubble
        // is thus drawn at 0.8 * 1.1 = 0.88 of its picture's size, before the layer's own scale.
        _storyBubble = createSprite(_storyCharacter, kBubblePicture, storyBubblePosition(v));
        if (_storyBubble) {
            _storyBubble->setScale(kBubbleScale);
            _storyBubble->setOpacity(0);
            _storyText = createBoxedLabel(_storyBubble, std::string(v.sentence), kStoryFont, v.textPosition,
                                          v.textSize, engine::Color3B::BLACK, v.textBox, LabelAlign::LeftTop);
            if (_storyText) {
                _storyText->setLocalZOrder(kStoryTextZ);
                _storyText->setOpacity(0);
            }
        }
    }
}

void PhaseLayer::scheduleOpening() {
    const LevelSceneRecord& r = getRecord();
    // Start_Vocal is virtual, so the level's override is the one called. Both openings are
    // schedules of the layer, and cancelLevelWork drops them if they have not fired yet.
    if (r.startVocalDelay) scheduleOnce(schedule_selector(PhaseLayer::Start_Vocal), *r.startVocalDelay);
    if (r.story == StoryKind::Template && !schedulesStoryItself())
        scheduleOnce(schedule_selector(PhaseLayer::CharacterEnter), kStoryDelay);
}

void PhaseLayer::armInput() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();

    _keyListener = engine::EventListenerKeyboard::create();
    _keyListener->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* e) {
        onKeyReleased(code, e);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(_keyListener, this);
    // Off until EnableKeyBack fires, so a back key released in the first keyBackDelay seconds does
    // not reach the level.
    _keyListener->setEnabled(false);
    scheduleOnce(schedule_selector(PhaseLayer::EnableKeyBack), getRecord().keyBackDelay);

    _touchListener = engine::EventListenerTouchOneByOne::create();
    // Goes to touchBegan, not straight to the virtual onTouchBegan, so that the guards run
    // whatever a level overrides.
    _touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return touchBegan(t, e); };
    _touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        // Refreshed before the handler is called, because the handlers read touchPoint for the
        // current position.
        touchPoint = convertTouchToNodeSpace(t);
        onTouchMoved(t, e);
    };
    _touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
        touchPoint = convertTouchToNodeSpace(t);
        onTouchEnded(t, e);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    // The dispatcher serves the whole engine and may still be off from the scene before. This
    // comes before afterSetUp, so a lockAllInput made there is not undone.
    dispatcher->setEnabled(true);
}

HintAnimation* PhaseLayer::addHintOverlay(int z) {
    HintAnimation* hint = HintAnimation::create();
    if (!hint) return nullptr;
    addChild(hint, z);
    // The order matters: when the backdrop and the character share a z-order, the one moved last
    // is drawn on top.
    bringToFrontOfItsZ(_storyBackdrop);
    bringToFrontOfItsZ(_storyCharacter);
    return hint;
}

void PhaseLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The transition that brought the scene in switches input on as it ends; a lock holds.
    if (_allInputLocked) getEventDispatcher()->setEnabled(false);
}

// The flag is cleared only by the layer whose own story is running, and afterStory is not called
// on this way out.
void PhaseLayer::onExit() {
    // A scene that goes while its story runs must not leave the flag set for the next one.
    if (_storyRunning) {
        _storyRunning = false;
        Is_Story_Popup = false;
    }
    Layer::onExit();
}

// --- story ---------------------------------------------------------------------------------------

void PhaseLayer::CharacterEnter(float) {
    const LevelSceneRecord& r = getRecord();
    // _storyRunning refuses a second start during the story. After an end or a skip the story can
    // be started again, which is why the character is put back at its starting place below.
    if (r.story != StoryKind::Template || !_storyCharacter || _storyRunning) return;
    const StoryValues& v = r.storyValues;

    _storyRunning = true;
    Is_Story_Popup = true;
    if (_storyBackdrop) _storyBackdrop->setVisible(true);

    const float walkY = v.walkHeight.value();
    _storyCharacter->stopAllActions();
    _storyCharacter->setPosition(kStoryOffX, v.startHeight.value());
    _storyCharacter->setAnimation(kStoryTrack, kIdle, false);

    // The walk in takes half of the idle animation. With an Idle of 2 s and four Lipsing of 0.5 s,
    // t is 1 and speech is 2. The character arrives at 1 s, stands for 1 + 2 + 1.5 = 4.5 s, starts
    // out at 5.5 s, and endStory runs at 6 s.
    const float t = GetAnimationDuration(_storyCharacter, kIdle) / 2.f;
    const float speech = static_cast<float>(v.lipsingRepeats) * GetAnimationDuration(_storyCharacter, kLipsing);
    const int repeats = v.lipsingRepeats;
    engine::SkeletonNode* character = _storyCharacter;

    _storyCharacter->runAction(engine::Sequence::create(
        engine::MoveTo::create(t, engine::Vec2(kStoryStandX, walkY)), engine::CallFunc::create([character, repeats] {
            // Half of Idle is still to play on arrival. Added animations queue behind what is on
            // the track, so without the clearing the lips would start late.
            character->clearTracks();
            for (int i = 0; i < repeats; ++i) character->addAnimation(kStoryTrack, kLipsing, false, 0.f);
        }),
        engine::DelayTime::create(t + speech + kSpeechTail),
        engine::MoveTo::create(kWalkOut, engine::Vec2(kStoryOffX, walkY)),
        engine::CallFunc::create([this] { endStory(); })));

    // The bubble keeps time by its own sequence. With the numbers above and a fadeIn of 0.5 s it
    // appears from 1 s, the voice starts at 1.5 s, the fade-out begins at 4 s and ends at 4.5 s,
    // before the walk out. A longer fadeIn moves the voice and the fade-out later, but not the
    // character.
    if (_storyBubble) {
        // The callback runs long after this function has returned, so it holds a copy of the name.
        const std::string voice(v.voice);
        _storyBubble->runAction(engine::Sequence::create(
            engine::DelayTime::create(t), engine::FadeIn::create(v.fadeIn),
            engine::CallFunc::create([voice] { engine::AudioEngine::getInstance()->playEffect(voice); }),
            engine::DelayTime::create(speech + kFade), engine::FadeOut::create(kFade)));
    }
    if (_storyText) {
        // Same times as the bubble's; the sound callback missing here takes no time, so the two
        // stay in step.
        _storyText->runAction(engine::Sequence::create(engine::DelayTime::create(t), engine::FadeIn::create(v.fadeIn),
                                                       engine::DelayTime::create(speech + kFade),
                                                       engine::FadeOut::create(kFade)));
    }
}

void PhaseLayer::endStory() {
    if (!_storyRunning) return;
    _storyRunning = false;
    if (_storyBackdrop) _storyBackdrop->setVisible(false);
    // At a natural end afterStory runs while Is_Story_Popup is still true and before the panel's
    // buttons are shown. After a skip both are already done, so an override must not depend on
    // either state.
    afterStory();
    if (_panel) _panel->showUI();
    Is_Story_Popup = false;
}

void PhaseLayer::skipStory() {
    // The skip button acts 0.2 s after its tap; by then the story may have ended on its own,
    // and running the after-story step a second time would start the level's play twice.
    if (!_storyRunning) return;
    _storyRunning = false;

    // Cuts the story's voice, and with it every other effect that is playing.
    engine::AudioEngine::getInstance()->stopAllEffects();
    Is_Story_Popup = false;
    if (_storyBackdrop) _storyBackdrop->setVisible(false);
    if (_panel) _panel->showUI();

    // Also removes the pending call of endStory at the end of the character's sequence.
    if (_storyCharacter) _storyCharacter->stopAllActions();
    if (_storyBubble) {
        _storyBubble->stopAllActions();
        // A fade stopped halfway would leave the bubble partly visible.
        _storyBubble->setOpacity(0);
    }
    if (_storyText) {
        _storyText->stopAllActions();
        _storyText->setOpacity(0);
    }
    if (_storyCharacter) {
        // Drops the Lipsing animations still queued on the track.
        _storyCharacter->clearTracks();
        _storyCharacter->setPosition(kStoryOffX, getRecord().storyValues.skipHeight.value());
    }
    // Last, so that whatever the level starts on the story nodes is not stopped by the steps
    // above.
    afterStory();
}

bool PhaseLayer::isStoryCharacterBusy() const {
    // Any action on the character counts, including one that a level runs on it outside the story.
    if (_storyCharacter && _storyCharacter->getNumberOfRunningActions() > 0) return true;
    return _storyBackdrop && _storyBackdrop->isVisible();
}

// --- praise ---------------------------------------------------------------------------------------

void PhaseLayer::appriciation() {
    const LevelSceneRecord& r = getRecord();
    auto lines = praiseLines(r.praise);
    // Also keeps the modulo below from dividing by zero.
    if (lines.empty()) return;
    if (r.praiseRule == PraiseRule::Guarded) {
        // A level's own guard node may be busy with the level's actions, and praise is silent then
        // too. Otherwise a praise holds the guard for 2 s, and calls within that time play
        // nothing.
        engine::Node* guard = praiseGuard;
        if (!guard) {
            if (!_ownPraiseGuard) {
                _ownPraiseGuard = engine::Node::create();
                _ownPraiseGuard->setVisible(false);
                addChild(_ownPraiseGuard);
            }
            guard = _ownPraiseGuard;
        }
        if (isBusy(guard)) return;
        holdFor(guard, kPraiseGuardSeconds);
    }
    const uint32_t pick = engine::random32() % static_cast<uint32_t>(lines.size());
    const std::string line(lines[pick]);
    if (r.praiseRule == PraiseRule::StopPrevious)
        playVoice(line);
    else
        playSound(line);
}

unsigned PhaseLayer::playVoice(const std::string& file) {
    stopVoice();
    _voiceId = playSound(file);
    return _voiceId;
}

void PhaseLayer::stopVoice() {
    // 0 means that nothing has been played yet. The id is kept after the stop, so getVoiceId still
    // gives the last line's.
    if (_voiceId != 0) engine::AudioEngine::getInstance()->stopEffect(_voiceId);
}

// --- completion -------------------------------------------------------------------------------------

void PhaseLayer::completeLevel(float wait, engine::Node* carrier, float burstDelay, float pulseAfter) {
    if (!carrier) carrier = _levelTimer;
    if (!carrier) return;
    // With wait 2, burstDelay 0.5 and pulseAfter 1, ResetParticle is called at 2 s with the 0.5
    // and the button pulses at 3 s; burstDelay does not push the pulse back. Stopping all actions
    // of the carrier drops the whole tail. The callbacks use this layer, so the carrier must not
    // outlive it.
    carrier->runAction(engine::Sequence::create(
        engine::DelayTime::create(wait), engine::CallFunc::create([this, burstDelay] {
            if (_particleSetup) _particleSetup->ResetParticle(true, engine::Vec2(), burstDelay);
        }),
        engine::DelayTime::create(pulseAfter), engine::CallFunc::create([this] {
            if (_panel) _panel->levelScaleInOut();
        })));
}

// --- what the panel asks ------------------------------------------------------------------------------

float PhaseLayer::popupLift() const {
    return getRecord().liftsPopup && isIphone5 ? static_cast<float>(I5_Width) : 0.f;
}

bool PhaseLayer::keepsSchedulesUnderExitPopup() const { return getRecord().keepsSchedulesUnderExitPopup; }

void PhaseLayer::cancelLevelWork(bool alsoActions) {
    // This includes a pending EnableKeyBack: when it has not fired yet, the back key stays off
    // until someone calls it.
    unscheduleAllCallbacks();
    if (alsoActions) stopAllActions();
}

engine::Scene* PhaseLayer::createReplayScene() {
    const std::optional<LevelSceneId> first = firstSceneOfLevel(WhichLevel);
    if (!first) return nullptr;
    // The row is that of the level's first scene, even when the replay is asked from a later one.
    // The globals are put back before createLevelScene, so the new scene is set up with them.
    switch (levelSceneRecord(*first).replayReset) {
        case ReplayReset::RepairFirstScene: IsPhoto_Repair_Part2 = false; break;
        case ReplayReset::JuiceFirstRequest: Phase20_Juice_Starting_Popup = true; break;
        case ReplayReset::None: break;
    }
    return createLevelScene(WhichLevel);
}

// --- input -----------------------------------------------------------------------------------------

void PhaseLayer::EnableTouch(float) {
    if (_touchListener) _touchListener->setEnabled(true);
}

void PhaseLayer::DisableTouch(float) {
    if (_touchListener) _touchListener->setEnabled(false);
}

void PhaseLayer::EnableKeyBack(float) {
    if (_keyListener) _keyListener->setEnabled(true);
}

void PhaseLayer::DisableKeyBack(float) {
    if (_keyListener) _keyListener->setEnabled(false);
}

void PhaseLayer::setAllInputLocked(bool locked) {
    // The flag records the wish apart from the dispatcher's state, so onEnterTransitionDidFinish
    // can apply the lock again.
    _allInputLocked = locked;
    getEventDispatcher()->setEnabled(!locked);
}

void PhaseLayer::lockAllInput(float seconds) {
    if (!_levelTimer) return;
    // The newest call decides. A lock of 3 s followed 1 s later by one of 0.5 s opens at 1.5 s,
    // not at 3 s.
    _levelTimer->stopActionByTag(kAllInputLockTag);
    setAllInputLocked(true);
    auto* unlock = engine::Sequence::create(engine::DelayTime::create(seconds),
                                            engine::CallFunc::create([this] { setAllInputLocked(false); }));
    unlock->setTag(kAllInputLockTag);
    _levelTimer->runAction(unlock);
}

void PhaseLayer::lockTouch(float seconds) {
    if (!_levelTimer) return;
    _levelTimer->stopActionByTag(kTouchLockTag);
    // Goes through the virtual switches, so a level that overrides them to lock the whole
    // dispatcher gets that here as well.
    DisableTouch();
    auto* unlock = engine::Sequence::create(engine::DelayTime::create(seconds),
                                            engine::CallFunc::create([this] { EnableTouch(); }));
    unlock->setTag(kTouchLockTag);
    _levelTimer->runAction(unlock);
}

engine::Sprite* PhaseLayer::addOwnMenuButton(const engine::Vec2& position, int zOrder) {
    _ownMenuButton = createSprite(this, kOwnMenuPicture, position, zOrder);
    if (_ownMenuButton) _ownMenuButton->setVisible(false);
    return _ownMenuButton;
}

bool PhaseLayer::ownMenuButtonHit(const engine::Vec2& point) const {
    if (!_ownMenuButton || !_ownMenuButton->isVisible() || isParked(_ownMenuButton)) return false;
    // The button is a direct child of the layer, so its box and touchPoint are in the same space.
    return _ownMenuButton->getBoundingBox().containsPoint(point);
}

void PhaseLayer::openExitPopupFromOwnButton(engine::Node* button) {
    if (!button) return;
    stopVoice();
    engine::AudioEngine::getInstance()->stopAllEffects();
    // After the effects are stopped, or the tap sound would be cut off with them.
    TapButtonSound();
    // Input is off for the 0.3 + 0.3 = 0.6 s of the bounce, so a second tap cannot ask for the
    // popup again.
    getEventDispatcher()->setEnabled(false);
    button->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::ScaleTo::create(kOwnMenuBounce, 0.f)),
        engine::EaseBackOut::create(engine::ScaleTo::create(kOwnMenuBounce, 1.f)),
        engine::CallFunc::create([this] { SettingPanel::openExitPopup(this); })));
}

bool PhaseLayer::touchBegan(engine::Touch* touch, engine::Event* event) {
    touchPoint = convertTouchToNodeSpace(touch);
    // Tested before the story, so no answer of touchWhileStoryBusy lets a touch through under the
    // popup.
    if (_panel && (_panel->isPopupRequested() || _panel->isPopupOpen())) return false;
    if (isStoryCharacterBusy()) {
        switch (touchWhileStoryBusy()) {
            case StoryTouch::Refused: return false;
            // The touch is taken without onTouchBegan, yet its moves and its end still reach
            // onTouchMoved and onTouchEnded. Overrides there must cope with a touch whose start
            // they never saw.
            case StoryTouch::TakenAndIgnored: return true;
            case StoryTouch::Passed: break;
        }
    }
    return onTouchBegan(touch, event);
}

bool PhaseLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void PhaseLayer::onTouchEnded(engine::Touch*, engine::Event*) { logTouchPosition(touchPoint); }

void PhaseLayer::logTouchPosition(const engine::Vec2& p) {
    char line[96];
    // Rounded to whole units: (123.6, 40.2) is logged as Vec2(POSX*124,POSY*40).
    std::snprintf(line, sizeof line, "Vec2(POSX*%.0f,POSY*%.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    engine::log("%s", line);
}

