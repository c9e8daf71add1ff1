/*
 * Builds the gym and runs the workout, a race between a tapped progress bar and a countdown.
 * buildLevel settles the exercise before buildNodes, because skeleton, positions and voice depend
 * on it; ViewStart starts the hint and the countdown once the story is over. A touch goes from
 * onTouchBegan through tapButton to TapAction, which updates the count, the animation, the bar and
 * the cheer. Waits are actions run on nodes, so stopping a node's actions also ends its wait. A
 * full bar and a finished countdown both lead to endWorkout, and _workoutOver keeps out later
 * touches and a second ending.
 */
#include "levels/chores/Phase19_GymView.h"

#include <string>

#include "app/Globals.h"
#include "engine/actions/ActionProgressTimer.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/Helpers.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr int kBusyTimerZ = 99;
constexpr int kHintHandZ = 20;
constexpr int kExerciseZ = 2;
constexpr int kTimerFaceZ = 10;
// Above kTimerFaceZ, so the shrinking radial picture is drawn over the timer's face.
constexpr int kRadialTimerZ = 50;
constexpr int kCountZ = 10;
// Marks the floating tap counts among the layer's children; floatingCounts finds them by this tag
// alone, so no other child may carry it.
constexpr int kCountTag = 0x6719;

constexpr const char* kBackgroundPicture = "Phase19_bg.png";
struct Decoration {
    const char* picture;
    float x, y;
    bool belowTallOffset;  // the y is taken less I5_Width
};
// _decorations has exactly seven slots and buildNodes fills them without a bounds check, so an
// added row needs a larger array too.
constexpr Decoration kDecorations[] = {
    {"Phase19_Equipment1.png", 180, 552, false},      {"Phase19_ball.png", 30, 456, false},
    {"Phase19_Boxing_shadow.png", 70, 330, false},    {"Phase19_Boxing.png", 84, 919, false},
    {"Phase19_Flower.png", 662, 490, false},          {"Phase19_Equipment2.png", 710, 589, false},
    {"Phase19_Treadmill_shadow.png", 394, 122, true},
};
constexpr const char* kLeftButtonPicture = "Phase19_Treadmill_button2.png";
constexpr const char* kRightButtonPicture = "Phase19_Treadmill_button1.png";
constexpr Vec2 kLeftButton{118, 225};   // less I5_Width
constexpr Vec2 kRightButton{666, 225};  // less I5_Width
constexpr const char* kHandPicture = "Common_Indication_Hand.png";
constexpr Vec2 kHandStart{408, -1132};  // less I5_Width: below the screen
constexpr Vec2 kHandLeft{148, 172};     // less I5_Width
constexpr Vec2 kHandRight{692, 172};    // less I5_Width
constexpr float kHandIn = 0.5f;
// Just after kHandIn, so the hand has arrived before the blinking starts to place it.
constexpr float kBlinkFrom = 0.52f;
constexpr float kBlinkGap = 0.2f;
constexpr float kBlinkShown = 0.8f;
constexpr Vec2 kHandAway{100000, 100000};

// What differs between the two exercises; both rows are placed by the same code in buildNodes,
// floatCount and ViewStart.
struct ExerciseLook {
    const char* skeleton;
    const char* atlas;
    float x, y;      // y less I5_Width
    Vec2 countAt;    // where the tap count floats up from, y less I5_Width
    const char* instruction;
};
constexpr ExerciseLook kTreadmill{"Run.json", "Run.atlas", 391, 128, {384, 904},
                                  "Tap on the alternate buttons for the walking on the treadmill.mp3"};
constexpr ExerciseLook kBike{"Girl_Cycle.json", "Girl_Cycle.atlas", 391, 98, {374, 790},
                             "Tap on the alternate buttons for the cycling.mp3"};

constexpr const char* kTimerFacePicture = "Phase19_Timer.png";
constexpr Vec2 kTimerFace{669, 961};  // plus I5_Width
constexpr const char* kTimelapsePicture = "Phase19_Timelapse1.png";
constexpr Vec2 kRadialTimer{669, 958};  // plus I5_Width
constexpr const char* kProgressBackPicture = "Phase19_Progressback.png";
constexpr Vec2 kProgressBack{370, 950};  // plus I5_Width
constexpr const char* kProgressBarPicture = "Common_Progressbar.png";
constexpr Vec2 kProgressBar{181, 46};    // in the progress back
constexpr float kFull = 100.f;

constexpr const char* kCountFont = "Arial Rounded MT Bold.ttf";
constexpr float kCountSize = 50.f;
const Color4B kCountShadow{105, 53, 143, 255};
constexpr float kCountRise = 100.f;
constexpr float kCountFloat = 0.3f;

constexpr int kTrack = 1;
constexpr const char* kRun = "Run";
constexpr const char* kRunOther = "Run_EB";
constexpr const char* kTired = "Tired";
constexpr const char* kIdle = "Idle";
constexpr const char* kIdleOther = "Idle_EB";
// The order matters: randomGesture draws from the first two until the bar is above kTiredFrom,
// then from all three.
constexpr const char* kGestures[] = {"Left", "Right", "Random"};

constexpr float kButtonPress = 0.1f;
constexpr float kButtonPressScale = 1.1f;
constexpr float kPageBelow = 100.f;  // the panel's page nodes stand this far below its buttons

// The order matters: cheer() masks its random number with 3 to reach only the first four, so the
// tired voice must stay last.
constexpr std::array<const char*, Phase19_GymView::kCheerCount> kCheers = {
    "come on.mp3", "Doing great.mp3", "Push your limits.mp3", "fentastic.mp3", "i am feeling tired.mp3"};
constexpr const char* kComeOn = "come on.mp3";
constexpr const char* kTiredVoice = "i am feeling tired.mp3";

float lessTall(float y) { return y - static_cast<float>(I5_Width); }
float plusTall(float y) { return y + static_cast<float>(I5_Width); }

}  // namespace

Scene* Phase19_GymView::createScene() { return sceneWithLayer(create()); }

const std::array<const char*, Phase19_GymView::kCheerCount>& Phase19_GymView::cheers() { return kCheers; }

float Phase19_GymView::getProgress() const { return _progressBar ? _progressBar->getPercentage() : 0.f; }

// Counts by tag instead of keeping a list, so a label that has removed itself drops out without
// any bookkeeping.
int Phase19_GymView::floatingCounts() const {
    int n = 0;
    for (Node* child : getChildren()) n += child->getTag() == kCountTag ? 1 : 0;
    return n;
}

// --- set-up -------------------------------------------------------------------------------------------

bool Phase19_GymView::buildLevel() {
    // The exercise takes turns between visits: 1, 2, 1, 2, ... (1 the treadmill).
    Character_Direction = Character_Direction > 1 ? 1 : Character_Direction + 1;
    // Rests on the turn just taken: a stored 0 or 2 becomes 1, the treadmill, and a stored 1
    // becomes 2, the bike. It must be set before buildNodes, which picks the skeleton by it.
    _mode = Character_Direction == 1 ? Mode::Treadmill : Mode::Bike;

    // A hidden node whose running delay says the last tap's animation still plays.
    _busyTimer = Node::create();
    addChild(_busyTimer, kBusyTimerZ);

    if (SettingPanel* panel = getPanel()) {
        // The page nodes have no picture: moving them shows nothing.
        const auto below = [](Node* page, Node* button) {
            if (page && button) page->setPosition(button->getPositionX(), button->getPositionY() - kPageBelow);
        };
        below(panel->getPrevLevelButton(), panel->getMenuButton());
        below(panel->getNextLevelButton(), panel->getDoneButton());
    }

    buildNodes();
    buildTimers();

    // Both schedules start at set-up, not at ViewStart, so gestures and the idle count already run
    // before the workout does.
    schedule(schedule_selector(Phase19_GymView::char_Random_Anim), 0.2f);
    schedule(schedule_selector(Phase19_GymView::idleVocal), 1.f);
    return true;
}

void Phase19_GymView::buildNodes() {
    _background = createSprite(this, kBackgroundPicture, 384.f, 512.f);
    size_t d = 0;
    for (const Decoration& deco : kDecorations)
        _decorations[d++] = createSprite(this, deco.picture, deco.x, deco.belowTallOffset ? lessTall(deco.y) : deco.y);

    _leftButton = createSprite(this, kLeftButtonPicture, kLeftButton.x, lessTall(kLeftButton.y));
    _rightButton = createSprite(this, kRightButtonPicture, kRightButton.x, lessTall(kRightButton.y));
    // Both buttons start ready, so the first tap may be on either side; from then on exactly one
    // of them is ready.
    _leftButton->setOpacity(kReady);
    _rightButton->setOpacity(kReady);
    _hintHand = createSprite(this, kHandPicture, kHandStart.x, lessTall(kHandStart.y), kHintHandZ);

    const ExerciseLook& look = _mode == Mode::Treadmill ? kTreadmill : kBike;
    _exercise = SkeletonDataCache::createWithFile(look.skeleton, look.atlas);
    _exercise->setPosition(look.x, lessTall(look.y));
    addChild(_exercise, kExerciseZ);
}

void Phase19_GymView::buildTimers() {
    createSprite(this, kTimerFacePicture, kTimerFace.x, plusTall(kTimerFace.y), kTimerFaceZ);

    _radialTimer = ProgressTimer::create(Sprite::create(kTimelapsePicture));
    _radialTimer->setType(ProgressTimer::Type::RADIAL);
    _radialTimer->setMidpoint(Vec2(0.5f, 0.5f));
    _radialTimer->setReverseDirection(true);
    _radialTimer->setPercentage(kFull);
    _radialTimer->setPosition(kRadialTimer.x, plusTall(kRadialTimer.y));
    addChild(_radialTimer, kRadialTimerZ);

    Sprite* back = createSprite(this, kProgressBackPicture, kProgressBack.x, plusTall(kProgressBack.y));
    _progressBar = ProgressTimer::create(Sprite::create(kProgressBarPicture));
    _progressBar->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 with a change rate in x only makes the bar grow from its left edge to the right
    // at full height.
    _progressBar->setMidpoint(Vec2(0.f, 0.5f));
    _progressBar->setBarChangeRate(Vec2(1.f, 0.f));
    _progressBar->setPercentage(0.f);
    _progressBar->setPosition(kProgressBar);
    back->addChild(_progressBar);
}

void Phase19_GymView::afterSetUp() {
    // Touches wait 5.5 s from set-up, also when the story is skipped earlier.
    lockTouch(kTouchesFrom);
}

// --- the workout ---------------------------------------------------------------------------------------

void Phase19_GymView::ViewStart() {
    playSound(_mode == Mode::Treadmill ? kTreadmill.instruction : kBike.instruction);

    const Vec2 left(kHandLeft.x, lessTall(kHandLeft.y));
    const Vec2 right(kHandRight.x, lessTall(kHandRight.y));
    _hintHand->runAction(MoveTo::create(kHandIn, left));
    Sprite* hand = _hintHand;
    // Runs beside the move above and takes over when it is done. One round lasts 2 s: on each side
    // the hand is hidden for 0.2 s and shown for 0.8 s. The hand is moved only while hidden, so it
    // doesn't jump visibly.
    _hintHand->runAction(Sequence::create(DelayTime::create(kBlinkFrom), CallFunc::create([hand, left, right] {
        hand->runAction(RepeatForever::create(Sequence::create(
            Place::create(left), DelayTime::create(kBlinkGap), Show::create(), DelayTime::create(kBlinkShown),
            Hide::create(), DelayTime::create(kBlinkGap), Place::create(right), Show::create(),
            DelayTime::create(kBlinkShown), Hide::create())));
    })));

    // The end callback is part of the same sequence as the countdown, so stopAllActions on the
    // radial timer cancels both together.
    _radialTimer->runAction(Sequence::create(ProgressFromTo::create(kWorkoutSeconds, kFull, 0.f),
                                             CallFunc::create([this] { timerEnd(); })));
}

bool Phase19_GymView::onTouchBegan(Touch*, Event*) {
    if (_workoutOver) return false;
    // Any touch taken here restarts the idle count, even one that misses both buttons or hits the
    // dimmed one.
    _idleSeconds = 0;
    // The second button is tried only when the first did not count. A counted tap makes the other
    // button ready, so testing both regardless could count one touch twice where their boxes
    // overlap.
    if (!tapButton(_leftButton, _rightButton)) tapButton(_rightButton, _leftButton);
    return true;
}

bool Phase19_GymView::tapButton(Sprite* tapped, Sprite* other) {
    // The opacity is the only record of whose turn it is, so a fade or tint that changes it would
    // also block the button.
    if (!tapped->getBoundingBox().containsPoint(touchPoint) || tapped->getOpacity() != kReady) return false;
    TapSound();
    tapped->runAction(EaseBackOut::create(Sequence::create(ScaleTo::create(kButtonPress, kButtonPressScale),
                                                           ScaleTo::create(kButtonPress, 1.f))));
    tapped->setOpacity(kTappedLast);
    other->setOpacity(kReady);
    TapAction();
    return true;
}

void Phase19_GymView::onTouchMoved(Touch*, Event*) {}

void Phase19_GymView::onTouchEnded(Touch*, Event*) {
    _idleSeconds = 0;
    logTouchPosition(touchPoint);
}

void Phase19_GymView::TapAction() {
    // The hint ends with the first tap.
    _hintHand->stopAllActions();
    // The blinking must be stopped first, or its next Place would bring the hand back. Far off the
    // screen it no longer matters whether it was stopped while shown or hidden.
    _hintHand->setPosition(kHandAway);

    ++_taps;
    floatCount();
    runAnimationForTap();

    // Reads the bar before adding to it: 247 taps leave 98.8, the 248th still adds and makes 99.2,
    // and the next one takes the other branch.
    if (_progressBar->getPercentage() < kFullFrom) {
        _progressBar->setPercentage(_progressBar->getPercentage() + kStepPercent);
    } else {
        // The 249th tap: the bar fills and the workout ends early.
        AudioEngine::getInstance()->stopAllEffects();
        _progressBar->setPercentage(kFull);
        // Cancels timerEnd, which would otherwise still be waiting at the end of the countdown.
        _radialTimer->stopAllActions();
        endWorkout();
    }
    // Stays last so that on the filling tap a cheer starts after stopAllEffects and is not cut off
    // by it.
    cheer();
}

void Phase19_GymView::floatCount() {
    Label* count = Label::createWithTTF(std::to_string(_taps), kCountFont, kCountSize);
    count->setTextColor(Color4B::BLACK);
    count->enableShadow(kCountShadow, Size(2, 2), 2);
    count->setOpacity(255);
    count->setTag(kCountTag);
    const Vec2 from = _mode == Mode::Treadmill ? kTreadmill.countAt : kBike.countAt;
    count->setPosition(from.x, lessTall(from.y));
    addChild(count, kCountZ);
    // Gone once it has faded, so a long workout leaves no pile of invisible labels.
    count->runAction(Sequence::create(
        Spawn::create(MoveBy::create(kCountFloat, Vec2(0, kCountRise)), FadeOut::create(kCountFloat)),
        RemoveSelf::create()));
}

void Phase19_GymView::runAnimationForTap() {
    // When no tap animation is running, the current gesture and its delay are dropped so the tap
    // shows at once. Otherwise the track is left alone and the new animation queues behind the one
    // playing.
    if (!isBusy(_busyTimer)) {
        _exercise->stopAllActions();
        _exercise->clearTracks();
    }
    const char* name = kTired;
    if (_mode == Mode::Treadmill) name = random32() % 2 == 0 ? kRun : kRunOther;
    _exercise->addAnimation(kTrack, name, false, 0.f);
    const float length = GetAnimationDuration(_exercise, name);
    // Two delays of the same length: the one on _busyTimer tells the next tap to queue, the one on
    // the skeleton holds back char_Random_Anim, whose gesture would clear the track.
    _busyTimer->runAction(DelayTime::create(length));
    _exercise->runAction(DelayTime::create(length));
}

void Phase19_GymView::cheer() {
    if (_cheerLocked) return;
    _cheerLocked = true;
    const uint32_t r = random32();
    // Called after the bar has moved, so the 101st tap, at 40.4, can already draw the tired voice.
    const uint32_t pick = getProgress() > kTiredFrom ? r % kCheerCount : (r & 3u);
    playSound(kCheers[pick]);
    // The unlock waits on the background because this class never stops that node's actions; on
    // the skeleton, the next tap could cancel it and leave the cheers locked.
    _background->runAction(
        Sequence::create(DelayTime::create(kCheerLockSeconds), CallFunc::create([this] { _cheerLocked = false; })));
}

void Phase19_GymView::timerEnd() {
    // After the done button the popup is already on its way: its title stays and it opens once.
    if (_workoutOver) return;
    // 129 taps, a bar at 51.6, still get the try-again title; 130 keep the panel's own. The
    // picture is swapped before endWorkout so that it is in place when the popup opens.
    if (_taps <= kPassTaps) getPanel()->getPopupTitle()->setTexture(kTryAgainTitle);
    endWorkout();
}

void Phase19_GymView::endWorkout() {
    // Set at once, not when the popup opens, so no touch counts during the delay before it.
    _workoutOver = true;
    getPanel()->hideUI();
    scheduleOnce(schedule_selector(Phase19_GymView::openPopup), kPopupDelay);
}

void Phase19_GymView::openPopup(float) {
    getPanel()->call_WellDone_Popup();
    // Ends the delay of the last tap or gesture, so that only the one randomGesture starts next
    // marks the skeleton as busy.
    _exercise->stopAllActions();
    _exercise->clearTracks();
    randomGesture();
    // Looped and queued behind the gesture and its two idle animations, so the track does not run
    // out after them.
    _exercise->addAnimation(kTrack, kIdle, true, 0.f);
}

void Phase19_GymView::hideOverlayControls() {
    _workoutOver = true;
    // The null check lets this be called before buildTimers has made the timer.
    if (_radialTimer) _radialTimer->stopAllActions();
}

// --- idling ----------------------------------------------------------------------------------------------

void Phase19_GymView::idleVocal(float) {
    const int before = _idleSeconds++;
    // The old value is tested: the 20th call finds 19 and speaks, then the count starts again from
    // 0.
    if (before < kIdleVoiceSeconds - 1) return;
    // The tired voice needs both an odd random number and a bar at 40 or more, so above that level
    // it comes about half the time.
    const bool tired = random32() % 2 == 1 && getProgress() >= kTiredFrom;
    playSound(tired ? kTiredVoice : kComeOn);
    _idleSeconds = 0;
}

void Phase19_GymView::char_Random_Anim(float) {
    if (isBusy(_exercise)) return;
    randomGesture();
}

void Phase19_GymView::randomGesture() {
    _exercise->clearTracks();
    const uint32_t r = random32();
    const char* gesture = getProgress() > kTiredFrom ? kGestures[r % 3] : kGestures[r & 1u];
    _exercise->setAnimation(kTrack, gesture, false);
    // Marks the skeleton as busy for the gesture and both idle animations together, so
    // char_Random_Anim lets all three play out before it draws again.
    _exercise->runAction(DelayTime::create(GetAnimationDuration(_exercise, gesture) +
                                           GetAnimationDuration(_exercise, kIdleOther) +
                                           GetAnimationDuration(_exercise, kIdle)));
    _exercise->addAnimation(kTrack, kIdleOther, false, 0.f);
    _exercise->addAnimation(kTrack, kIdle, false, 0.f);
}
