/*
 * Builds the buttons, the popup and the listeners in init, then runs on touches and two timers. A
 * touch that begins goes to tapPanelButton until call_WellDone_Popup sets _popupCalled, and from
 * then on to tapPopupButton once the popup layer has grown to full scale. An accepted tap plays a
 * bounce of 0.2 s and takes effect when that is over, so the tag, flag or switched-off input set
 * at the tap itself is what stops a second tap in between. Work on the level goes through _owner,
 * which may be null and is checked before each use.
 */
#include "menus/SettingPanel.h"

#include <cstdio>

#include "app/Globals.h"
#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "engine_additions/TransitionRoundFade.h"
#include "kit/Helpers.h"
#include "menus/ExitPopUp.h"
#include "menus/LevelScreen.h"
#include "menus/PanelOwner.h"

namespace {

constexpr const char* kScreenName = "darnevoy: SettingPanel";
constexpr float kWinW = 768.f;
constexpr float kWinH = 1024.f;
constexpr int kPopupTrack = 1;
constexpr float kPopupCheckInterval = 0.3f;
constexpr float kKeyBackDelay = 2.f;

// The press of a panel button: to 0.9 and back in 0.2 s.
engine::Sequence* press() {
    // The two halves last 0.2 s together, the same as kButtonDelay, so an effect delayed by that
    // constant starts when the button is back at scale 1. Change one and the other must follow.
    return engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.f));
}

// The same bounce with the effect as its last member, so fn runs 0.2 s after the tap. It runs as
// part of the button's action: if that action is stopped early, fn is not called.
engine::Sequence* pressThen(std::function<void()> fn) {
    return engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.f),
                                    engine::CallFunc::create(std::move(fn)));
}

// A null scene leaves the running one in place.
void replaceRunningScene(engine::Scene* next) {
    if (next) engine::Director::getInstance()->replaceScene(next);
}

}  // namespace

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen(kScreenName);

    // Places the top row 60 below the upper edge, shifted by I5_Width: with I5_Width at 0 the row
    // is at 964 and the skip button at 764.
    const float top = kWinH - 60.f + static_cast<float>(I5_Width);
    _menuBtn = createSprite(this, "Setting_menu.png", 60.f, top);
    _doneBtn = createSprite(this, "Setting_Done.png", 170.f, top);
    _skipBtn = createSprite(this, "Setting_Skip.png", kWinW - 60.f, kWinH - 260.f + static_cast<float>(I5_Width));
    // These three buttons are required and a missing one fails init. The page nodes below are
    // optional, which is why later code checks them for null.
    if (!_menuBtn || !_doneBtn || !_skipBtn) return false;
    // Hidden from the start, since skipCheck sets the visibility only from its first tick on.
    _skipBtn->setVisible(false);

    _nextLevelBtn = engine::Sprite::create();
    _prevLevelBtn = engine::Sprite::create();
    if (_nextLevelBtn) addChild(_nextLevelBtn);
    if (_prevLevelBtn) addChild(_prevLevelBtn);

    buildPopup();
    // buildPopup returns nothing, so the layer pointer is its only sign of failure. Missing
    // pictures, character or particles do not fail init.
    if (!_popupLayer) return false;

    // Without an interval this runs every frame, so the skip button follows the story flag at
    // once; the character check needs no more than one look every 0.3 s.
    schedule(schedule_selector(SettingPanel::skipCheck));
    schedule(schedule_selector(SettingPanel::popupCharacterCheck), kPopupCheckInterval);

    engine::EventDispatcher* dispatcher = getEventDispatcher();
    _keyListener = engine::EventListenerKeyboard::create();
    _keyListener->onKeyReleased = [](engine::EventKeyboard::KeyCode, engine::Event*) {};
    dispatcher->addEventListenerWithSceneGraphPriority(_keyListener, this);
    // Off until enableKeyBack switches it on, 2 s after init.
    _keyListener->setEnabled(false);
    scheduleOnce(schedule_selector(SettingPanel::enableKeyBack), kKeyBackDelay);

    _touchListener = engine::EventListenerTouchOneByOne::create();
    // While the popup has not been asked for, touches pass on to the level below as well.
    // call_WellDone_Popup turns swallowing on.
    _touchListener->setSwallowTouches(false);
    _touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

void SettingPanel::buildPopup() {
    _popupLayer = engine::Layer::create();
    if (!_popupLayer) return;
    // Scale 0 keeps the finished popup out of sight while its nodes already exist, so a level can
    // change them beforehand. call_WellDone_Popup grows the layer to 1, and isPopupOpen reads this
    // same scale.
    _popupLayer->setScale(0.f);
    addChild(_popupLayer, kPopupZ);

    _popupBackdrop = createSprite(_popupLayer, "PopUp_Bg.png", 384.f, 600.f, 0);
    if (_popupBackdrop) _popupBackdrop->setOpacity(220);
    _box = createSprite(_popupLayer, "Level_Complete_Popup.png", 384.f, 512.f, 0);
    _boxFront = createSprite(_popupLayer, "Level_Complete_Popup2.png", 384.f, 512.f, 5);
    _title = createSprite(_popupLayer, "Level_Complete_Welldone.png", 378.f, 765.f, 0);
    _homeBtn = createSprite(_popupLayer, "Setting_menu.png", 545.f, 245.f, 10);
    _replayBtn = createSprite(_popupLayer, "Setting_replay.png", 221.f, 245.f, 10);
    // Both buttons rest at scale 1, the value on which press() ends its bounce.
    if (_homeBtn) _homeBtn->setScale(1.f);
    if (_replayBtn) _replayBtn->setScale(1.f);

    _popupCharacter = SkeletonDataCache::createWithFile("pose_7_popup.json", "pose_7_popup.atlas");
    if (_popupCharacter) {
        _popupCharacter->setScale(0.6f);
        _popupCharacter->setPosition(375.f, 42.f);
        _popupLayer->addChild(_popupCharacter, 1);
    }

    _particles = engine::ParticleSystem::create("Prtcl_Level_Complete.plist");
    if (_particles) {
        _particles->setScale(1.f);
        _particles->setPosition(384.f, 512.f);
        _popupLayer->addChild(_particles, 50);
        // Keeps the emitter quiet until call_WellDone_Popup restarts it with resetSystem.
        _particles->stopSystem();
    }
}

// --- what levels call ----------------------------------------------------------------------------

void SettingPanel::hideUI() {
    // The skip button is left out because skipCheck sets its visibility every frame and would undo
    // a change made here. The casts give the list a single element type.
    for (engine::Node* n : {static_cast<engine::Node*>(_menuBtn), static_cast<engine::Node*>(_doneBtn),
                            static_cast<engine::Node*>(_nextLevelBtn), static_cast<engine::Node*>(_prevLevelBtn)})
        if (n) n->setVisible(false);
}

void SettingPanel::showUI() {
    // Only the request counts here, not the scale, so the buttons stay hidden during the 0.3 s in
    // which the popup is still growing.
    if (_popupCalled) return;
    for (engine::Node* n : {static_cast<engine::Node*>(_menuBtn), static_cast<engine::Node*>(_doneBtn),
                            static_cast<engine::Node*>(_nextLevelBtn), static_cast<engine::Node*>(_prevLevelBtn)})
        if (n) n->setVisible(true);
}

// Between the request and the end of the scale-in this is still false while isPopupRequested is
// already true. Popup taps and the character's animation both wait for it, and a true result also
// means that _popupLayer is not null.
bool SettingPanel::isPopupOpen() const { return _popupLayer && _popupLayer->getScaleX() >= 1.f; }

void SettingPanel::levelScaleInOut() {
    if (!_doneBtn) return;
    // One pulse takes 0.4 s. The action has no end of its own and goes on beside the bounce of a
    // tap.
    _doneBtn->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f), engine::ScaleTo::create(0.2f, 1.f))));
}

void SettingPanel::call_WellDone_Popup() {
    // The done button and a level's own completion may both ask; the popup opens once.
    if (_popupCalled || !_popupLayer) return;
    // Quiets the level and hides the buttons before the flag is set and the popup starts to grow.
    // The flag then makes a later showUI return at once and sends new touches to the popup branch
    // of onTouchBegan.
    engine::AudioEngine::getInstance()->stopAllEffects();
    if (_owner) _owner->cancelLevelWork(false);
    hideUI();
    _popupCalled = true;
    // From now on every touch that begins is the panel's: the level sees none, even while the
    // popup scales in. Touches already down are forgotten by the panel first (switching the
    // listener off and on does that), so their moves and ends still reach the level that took
    // them and no drag is left hanging.
    if (_touchListener) {
        _touchListener->setEnabled(false);
        _touchListener->setEnabled(true);
        _touchListener->setSwallowTouches(true);
    }
    if (_particles) _particles->resetSystem();

    // The lift is added to the present positions, which works because this code runs once per
    // panel. With a lift of 40 the home button goes from 245 to 285, while the backdrop and the
    // particles stay where they are.
    const float lift = _owner ? _owner->popupLift() : 0.f;
    if (lift != 0.f) {
        for (engine::Node* n : {static_cast<engine::Node*>(_box), static_cast<engine::Node*>(_boxFront),
                                static_cast<engine::Node*>(_title), static_cast<engine::Node*>(_homeBtn),
                                static_cast<engine::Node*>(_replayBtn), static_cast<engine::Node*>(_popupCharacter)})
            if (n) n->setPositionY(n->getPositionY() + lift);
    }

    _popupLayer->runAction(engine::ScaleTo::create(kPopupScaleIn, 1.f));
    if (_owner) _owner->hideOverlayControls();
}

// --- button effects --------------------------------------------------------------------------------

void SettingPanel::skipClicked() {
    if (_owner) _owner->skipStory();
}

void SettingPanel::replayClicked() {
    // The owner builds the new scene; without an owner, or when it returns null, the present scene
    // stays. If the transition cannot be made, the new scene is shown directly.
    engine::Scene* next = _owner ? _owner->createReplayScene() : nullptr;
    if (!next) return;
    engine::Scene* transition = TransitionRoundFade::create(kReplayTransition, next);
    replaceRunningScene(transition ? transition : next);
}

void SettingPanel::navigateToLevel() {
    // The ad call comes before the level selection is built, so it is made even if createScene
    // then returns null and no switch follows.
    demoClass::ShowFullScreenAd();
    engine::Scene* next = LevelScreen::createScene();
    if (!next) return;
    engine::Scene* transition = engine::TransitionFade::create(kHomeFade, next);
    replaceRunningScene(transition ? transition : next);
}

// --- schedules -------------------------------------------------------------------------------------

void SettingPanel::skipCheck(float) {
    // Is_Story_Popup alone decides what is shown. A skip button that was tapped may therefore
    // still be visible, but its used tag keeps it from answering.
    if (_skipBtn) _skipBtn->setVisible(Is_Story_Popup);
}

void SettingPanel::popupCharacterCheck(float) {
    // A running action on the character means that the last round is not over. The delay started
    // below is that action and serves only as a timer.
    if (!isPopupOpen() || !_popupCharacter || _popupCharacter->getNumberOfRunningActions() > 0) return;
    _popupCharacter->clearTracks();
    _popupCharacter->addAnimation(kPopupTrack, "Idle", false, 0.f);
    _popupCharacter->addAnimation(kPopupTrack, "Idle_EB", false, 0.f);
    // Waits twice the length of Idle before the next round: an Idle of 1.5 s gives 3 s. As the
    // check comes every 0.3 s, the new round can start up to about that much later.
    _popupCharacter->runAction(engine::DelayTime::create(2.f * GetAnimationDuration(_popupCharacter, "Idle")));
}

void SettingPanel::enableKeyBack(float) {
    if (_keyListener) _keyListener->setEnabled(true);
}

// --- touches ----------------------------------------------------------------------------------------

bool SettingPanel::usable(const engine::Node* button, const engine::Vec2& pointInParent) {
    return button && button->isVisible() && button->getTag() != kUsedTag &&
           button->getBoundingBox().containsPoint(pointInParent);
}

bool SettingPanel::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 world = touch->getLocation();
    if (_popupCalled) {
        // Taken and swallowed: only the popup's own buttons answer, once it is open.
        if (isPopupOpen()) tapPopupButton(world);
        return true;
    }
    // The buttons are direct children of the panel, so its node space is the one usable expects.
    tapPanelButton(convertToNodeSpace(world));
    return true;
}

void SettingPanel::onTouchMoved(engine::Touch* touch, engine::Event*) { (void)convertTouchToNodeSpace(touch); }

void SettingPanel::onTouchEnded(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = convertTouchToNodeSpace(touch);
    engine::log("Vec2(POSX*%.0f,POSY*%.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
}

// Passes true, where call_WellDone_Popup passes false. Home, replay and the menu button come
// through here.
void SettingPanel::stopLevel() {
    if (_owner) _owner->cancelLevelWork(true);
}

void SettingPanel::tapPopupButton(const engine::Vec2& world) {
    // Home and replay each start a scene switch: once one of them is tapped, neither answers.
    if (_leaving) return;
    // Needs no null check, as the caller has already asked isPopupOpen.
    const engine::Vec2 p = _popupLayer->convertToNodeSpace(world);
    engine::Sprite* button = nullptr;
    bool home = false;
    if (usable(_homeBtn, p)) {
        button = _homeBtn;
        home = true;
    } else if (usable(_replayBtn, p)) {
        button = _replayBtn;
    }
    if (!button) return;
    // The tag set below blocks only the tapped button; this flag blocks the other one as well, so
    // two scene switches cannot be queued during the delay.
    _leaving = true;

    stopLevel();
    // Comes before TapButtonSound, since stopping all effects afterwards could cut off the tap's
    // own sound.
    engine::AudioEngine::getInstance()->stopAllEffects();
    TapButtonSound();
    button->setTag(kUsedTag);
    button->runAction(press());
    // Lets the bounce finish before the scene is replaced. The choice is copied into the lambda as
    // home, because the local button is gone by then.
    scheduleOnce(
        [this, home](float) {
            if (home)
                navigateToLevel();
            else
                replayClicked();
        },
        kButtonDelay, "leaveLevel");
}

// Tests menu, done and skip in that order, and the first hit takes the tap. Done does not stop the
// level here; call_WellDone_Popup does so when the bounce is over.
void SettingPanel::tapPanelButton(const engine::Vec2& p) {
    if (usable(_menuBtn, p)) {
        // A level that keeps its schedules has them paused by the exit popup and resumed by its
        // no; every other level loses its schedules and own actions for good.
        if (!_owner || !_owner->keepsSchedulesUnderExitPopup()) stopLevel();
        engine::AudioEngine::getInstance()->stopAllEffects();
        TapButtonSound();
        _menuBtn->runAction(press());
        // The menu button takes no used tag, so switching all input off is what blocks a second
        // tap during the delay. The sequence is driven by the action system, not by input, and
        // still reaches openExitPopup, which switches input on again.
        getEventDispatcher()->setEnabled(false);
        runAction(engine::Sequence::create(engine::DelayTime::create(kButtonDelay),
                                           engine::CallFunc::create([this] { openExitPopup(this); })));
        return;
    }
    if (usable(_doneBtn, p)) {
        TapButtonSound();
        _doneBtn->setTag(kUsedTag);
        _doneBtn->runAction(pressThen([this] { call_WellDone_Popup(); }));
        return;
    }
    if (usable(_skipBtn, p)) {
        TapButtonSound();
        _skipBtn->setTag(kUsedTag);
        _skipBtn->runAction(pressThen([this] { skipClicked(); }));
    }
}

ExitPopUp* SettingPanel::openExitPopup(engine::Node* host) {
    // Comes before the early returns, so input is back even when there is no host or the popup
    // cannot be made. In both of those cases the result is null.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (!host) return nullptr;
    ExitPopUp* popup = ExitPopUp::create();
    if (!popup) return nullptr;
    host->addChild(popup, kExitPopupZ);
    popup->PauseMethod();
    return popup;
}
