/*
 * Runs the scene as two stages in a row, four hair strokes and then a count of brushing moves.
 * Touches pick up a tool by setting its tag to 1, and each later move carries one shared hidden
 * hit box to be tested against a hair marker or the mouth area. The section number selects the
 * hair data and ends the first stage when it reaches 5. Several opacities serve as state marks
 * rather than looks, so changing one changes the control flow. The idle loop starts only when the
 * heroine has no running action, so other animations hold it off by giving her a delay of their
 * own length.
 */
#include "levels/morning/P2_TeethBrush.h"

#include <algorithm>

#include "app/Globals.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/CCFadeOutSlot.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

// Serves both the hit box and the start markers; at kHitBoxZ both lie behind the background, and
// just their bounding boxes matter.
constexpr const char* kDots = "ph4_Dots.png";
constexpr int kHitBoxZ = -1000;
constexpr float kHitBoxScaleX = 4.5f;  // the straightener's hit box: 4.5 times the dots' width
constexpr float kHitBoxScaleY = 0.5f;  // and half their height; the brush's: half of both
constexpr float kBrushHitBoxScaleX = 0.5f;

// Where the tools follow the finger.
const Vec2 kStraightenerOffset{-90.f, 55.f};
const Vec2 kBrushOffset{0.f, 50.f};
// Puts the hit box 90 to the left of the brush sprite's centre, at the same height.
const Vec2 kBrushHitBoxOffset{-90.f, 50.f};
// The straightener's stroke: it starts just above the section's start point and slides down.
const Vec2 kStrokeStartOffset{20.f, 50.f};
const Vec2 kStrokeMove{0.f, -150.f};

// Keys of the scene's one-shot callbacks.
constexpr const char* kHairLineKey = "hairLine";
constexpr const char* kBrushLineKey = "brushLine";


// The heroine's idle pairs, picked by a random number modulo 3.
struct IdlePair {
    const char* first;
    const char* second;
};
constexpr IdlePair kIdlePairs[3] = {{"Idle", "Idle_EB"}, {"Idle_EB", "Idle"}, {"Random2", "Idle_EB"}};

}  // namespace

// Built anew on each call because the start heights depend on I5_Width at run time; the indicator
// positions don't shift with it. Section numbers count from 1, so callers index with _section - 1
// and must check the range first.
std::array<P2_TeethBrush::HairSection, P2_TeethBrush::kSectionCount> P2_TeethBrush::hairSections() {
    const float i5 = static_cast<float>(I5_Width);
    return {{
        {{172.f, 617.f - i5}, {171.f, 560.f}},
        {{185.f, 797.f - i5}, {177.f, 728.f}},
        {{445.f, 881.f - i5}, {457.f, 836.f}},
        {{588.f, 798.f - i5}, {600.f, 749.f}},
    }};
}

Scene* P2_TeethBrush::createScene() { return sceneWithLayer(create()); }

void P2_TeethBrush::afterSetUp() {
    // The tools in use are drawn over the burst layer, which the template adds after the level.
    bringToFrontOfItsZ(_inUseStraightener);
    bringToFrontOfItsZ(_inUseBrush);
    // No input at all for the first seconds (through the round fade that brings the scene in).
    lockAllInput(kStartLock);
}

bool P2_TeethBrush::buildLevel() {
    const Size win = Director::getInstance()->getWinSize();
    const float i5 = static_cast<float>(I5_Width);
    // Must be set before Indication_Position below, which reads it to choose the first marker.
    _section = 1;

    _background = createSprite(this, "P2_Background.png", win.width / 2, win.height / 2, 0);

    _heroine = SkeletonDataCache::createWithFile("BrushView.json", "BrushView.atlas");
    _heroine->setPosition(336, 2 - i5);
    _heroine->setScale(1.0f);
    addChild(_heroine, 1);
    // The foam slot starts hidden; brushOnMouth brings it in by raising its alpha.
    HideSlot(_heroine, "bubble");
    HideSlot(_heroine, "Cut_Hair");
    schedule(schedule_selector(P2_TeethBrush::IdleAnimation), 0.1f);

    buildTools();
    Indication_Position();

    // The template squeezes the layer to 0.8 on tall screens; the background stretches to fill
    // the screen again.
    if (isIphone5) _background->setScaleY(1.3f);
    return true;
}

void P2_TeethBrush::buildTools() {
    const float i5 = static_cast<float>(I5_Width);

    // Behind the background: never seen, its opacity counts the brushing moves.
    _mouthArea = createSprite(this, "P2Character_Bubble.png", 365, 588 - i5, -10);
    _mouthArea->setOpacity(0);

    createSprite(this, "P2_panel.png", 380, 47 + 50 - i5, 3);
    // The two halves of the stand have z 4 and 6, and the panel tools z 5, so the tools appear to
    // stand inside it.
    createSprite(this, getFormatedString("P2_BruashStand%d.png", 1), 233, 114 + 130 - i5, 4);
    createSprite(this, getFormatedString("P2_BruashStand%d.png", 2), 233, 114 + 130 - i5, 6);

    _panelTool[0] = createSprite(this, getFormatedString("P2_PanelTool_%d.png", 1), 598, 99 + 130 - i5, 5);
    _panelTool[0]->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.2f, 1.0f))));
    _panelTool[1] = createSprite(this, getFormatedString("P2_PanelTool_%d.png", 2), 223, 147 + 130 - i5, 5);
    // Any opacity other than kToolEnabled makes onTouchBegan pass over the tool; hairDone lifts
    // this one to 255.
    _panelTool[1]->setOpacity(kToolWaiting);
    _panelTool[2] = createSprite(this, getFormatedString("P2_PanelTool_%d.png", 3), 246, 176 + 130 - i5, 5);
    _panelTool[2]->setOpacity(kToolWaiting);

    _inUseStraightener = createSprite(this, getFormatedString("P2_UseTool_%d.png", 1), kParkedCoordinate, kParkedCoordinate, 100);
    _inUseStraightener->setScaleX(-_inUseStraightener->getScaleX());
    _inUseBrush = createSprite(this, getFormatedString("P2_UseTool_%d.png", 2), kBrushRest, 100);
    // Hidden also means it can't be picked up; startToothpaste shows it once the paste is on.
    _inUseBrush->setVisible(false);

    _openTube = createSprite(this, "P2_Tube_open.png", 223, 134, 6);
    _openTube->setVisible(false);
    _brushForPasting = createSprite(this, "P2_BrushUse.png", 223, 134, 6);
    _brushForPasting->setVisible(false);
    // A child of the pasting brush, so it travels and disappears with it, and its position is in
    // the brush's own coordinates.
    _paste = createSprite(_brushForPasting, "p2_Tooth_paste.png", 66, 57, 7);
    // With the anchor on the right edge, widening the paste from zero makes it grow to the left.
    _paste->setAnchorPoint(Vec2(1.f, 0.5f));
    _paste->setScaleX(0.f);

    _indicator = createSprite(this, "P2_Indication.png", kParkedCoordinate, kParkedCoordinate, 6);

    _hitBox = createSprite(this, kDots, kParkedCoordinate, kParkedCoordinate, kHitBoxZ);
    // This is the straightener's shape; moveBrush later changes the width alone and keeps this
    // height.
    _hitBox->setScale(kHitBoxScaleX, kHitBoxScaleY);
}

// Called at build time and after each stroke. Past section 4 it leaves _startMarker pointing at
// the last marker, so a non-null marker doesn't mean that a stroke is still due.
void P2_TeethBrush::Indication_Position() {
    // There are four sections: once the hair is done no marker is placed.
    if (_section < 1 || _section > kSectionCount) return;
    _startMarker = createSprite(this, kDots, hairSections()[_section - 1].start, kHitBoxZ);
}

// --- sound and input -------------------------------------------------------------------------

void P2_TeethBrush::Start_Vocal(float) {
    playSound("Time to start my special day.mp3");
    scheduleOnce([this](float) { playTracked("Hair looks bit messy,Let's straighten it.mp3"); }, 3.0f, kHairLineKey);
}

// Replaces the id without stopping the earlier sound, so a caller that wants silence first must
// call stopTracked before this.
void P2_TeethBrush::playTracked(const std::string& file, bool loop) { _trackedSound = playSound(file, loop); }

void P2_TeethBrush::stopTracked() {
    if (_trackedSound != 0) AudioEngine::getInstance()->stopEffect(_trackedSound);
}

// The held mark sits on the panel sprite, which is hidden meanwhile; for the brush it sits on the
// in-use sprite instead.
bool P2_TeethBrush::isStraightenerHeld() const { return _panelTool[0]->getTag() == 1; }

bool P2_TeethBrush::isBrushHeld() const { return _inUseBrush->getTag() == 1; }

// --- idle ----------------------------------------------------------------------------------------

void P2_TeethBrush::IdleAnimation(float) {
    // A running action means she is busy: a stroke, brushing or the previous idle pair.
    if (_heroine->getNumberOfRunningActions() > 0) return;
    _heroine->clearTracks();
    const IdlePair& pair = kIdlePairs[platformRand() % 3];
    _heroine->addAnimation(1, pair.first, false);
    _heroine->addAnimation(1, pair.second, false);
    // An empty wait that marks her busy for both clips: with clips of 2 s and 3 s the next pair is
    // chosen after 5 s.
    _heroine->runAction(
        DelayTime::create(GetAnimationDuration(_heroine, pair.first) + GetAnimationDuration(_heroine, pair.second)));
}

// --- touches -------------------------------------------------------------------------------------

bool P2_TeethBrush::onTouchBegan(Touch*, Event*) {
    const Vec2 p = touchPoint;

    for (int k = 1; k <= 3; ++k) {
        Sprite* tool = _panelTool[k - 1];
        if (!tool->isVisible() || tool->getOpacity() != kToolEnabled || !tool->getBoundingBox().containsPoint(p))
            continue;
        TapSound();
        tool->setTag(1);
        if (k == 1) {
            tool->setVisible(false);
            // The hit box stays parked until the first move, so a tap without a drag can't start a
            // stroke.
            _inUseStraightener->setPosition(p);
            if (_section >= 1 && _section <= kSectionCount) {
                _indicator->setPosition(hairSections()[_section - 1].indicator);
                _indicator->setVisible(true);
            }
        } else if (k == 2) {
            // Hidden tools fail the visibility test above, so the toothpaste sequence can't be
            // started twice.
            _panelTool[1]->setVisible(false);
            _panelTool[2]->setVisible(false);
            startToothpaste();
        }
    }

    if (_inUseBrush->isVisible() && _inUseBrush->getBoundingBox().containsPoint(p)) {
        TapSound();
        _inUseBrush->setTag(1);
    }
    return true;
}

void P2_TeethBrush::onTouchMoved(Touch*, Event*) {
    const Vec2 p = touchPoint;
    if (isStraightenerHeld())
        moveStraightener(p);
    else if (isBrushHeld())
        moveBrush(p);
}

void P2_TeethBrush::onTouchEnded(Touch*, Event*) {
    const Vec2 p = touchPoint;
    logTouchPosition(p);
    if (getPanel()) getPanel()->showUI();
    stopTracked();

    if (isStraightenerHeld()) {
        // Put back on the panel with nothing done; the indicator stays where it shows.
        _panelTool[0]->setVisible(true);
        _panelTool[0]->setTag(0);
        park(_inUseStraightener);
        park(_hitBox);
    }
    if (isBrushHeld()) {
        _inUseBrush->setTag(0);
        _inUseBrush->setPosition(kBrushRest);
        park(_hitBox);
        // Clears the kBrushingRuns mark, so the next move on the mouth starts the brushing
        // animation again.
        _heroine->setOpacity(255);
        // The idle loop takes over within 0.1 s.
        if (_brushMoves >= 1) _heroine->stopAllActions();
    }
}

// --- hair ----------------------------------------------------------------------------------------

void P2_TeethBrush::moveStraightener(const Vec2& p) {
    _inUseStraightener->setPosition(p + kStraightenerOffset);
    // The tool's own offset is already in its x, so the box ends up 180 left of the finger: a
    // finger at (400, 500) gives the tool (310, 555) and the box (220, 555).
    _hitBox->setPosition(_inUseStraightener->getPositionX() - 90.f, p.y + 55.f);
    if (getPanel()) getPanel()->hideUI();

    // The section test is needed because the fourth marker remains after the last stroke; without
    // it stroke would read past the end of the four sections.
    if (_startMarker && _section <= kSectionCount &&
        _hitBox->getBoundingBox().intersectsRect(_startMarker->getBoundingBox()))
        stroke();
}

void P2_TeethBrush::stroke() {
    // Copied before _section advances, as the slide belongs to the section just touched.
    const HairSection section = hairSections()[_section - 1];

    // No input while the straightener slides down.
    lockAllInput(kStrokeLock);

    _inUseStraightener->stopAllActions();
    // Section 1 starts at (192, 667 - I5_Width) and, after the move of -150, ends at (192, 517 -
    // I5_Width).
    _inUseStraightener->setPosition(section.start + kStrokeStartOffset);
    _inUseStraightener->runAction(
        Sequence::create(MoveBy::create(kStrokeLock, kStrokeMove), CallFunc::create([this] { endStroke(); })));

    // Must come before hairDone, or the praise line it starts would be cut off.
    AudioEngine::getInstance()->stopAllEffects();
    stopTracked();
    if (getPanel()) getPanel()->showUI();
    // Uses the old section number, so the first stroke fades "Hair/1"; it has to stay above the
    // increment.
    _heroine->runAction(CCFadeOutSlot::create(1.0f, getFormatedString("Hair/%d", _section)));
    log("Hair %s", getFormatedString("Hair_%d", _section).c_str());
    log("HairCount%d", _section + 1);
    ++_section;
    _heroine->clearTracks();
    _heroine->setAnimation(1, "L_Straighter", false);
    _heroine->runAction(DelayTime::create(GetAnimationDuration(_heroine, "L_Straighter")));

    // True after the fourth stroke, when _section goes from 4 to 5.
    if (_section == kHairDone) hairDone();
    Indication_Position();
}

// Does the release itself, because a finger lifted during the input lock doesn't reach
// onTouchEnded. By now _section already names the next section.
void P2_TeethBrush::endStroke() {
    Sprite* tool = _panelTool[0];
    tool->setTag(0);
    tool->setVisible(true);
    tool->stopAllActions();
    // The pulse may have been stopped halfway, at a scale of up to 1.1.
    tool->setScale(1.0f);
    _indicator->setVisible(false);
    park(_inUseStraightener);
    park(_hitBox);
    // Moved while hidden, ready for the next pick-up; after the last stroke there is no position
    // to take.
    if (_section >= 1 && _section <= kSectionCount) _indicator->setPosition(hairSections()[_section - 1].indicator);
}

void P2_TeethBrush::hairDone() {
    stopTracked();
    playTracked("Well done you did a great job.mp3");
    scheduleOnce([this](float) { playTracked("It's time to brush the teeth.mp3"); }, 3.0f, kBrushLineKey);
    // No longer kToolEnabled, so the straightener stays on the panel but can't be picked up again.
    _panelTool[0]->setOpacity(kToolUsed);
    _panelTool[1]->setOpacity(kToolEnabled);
    _panelTool[1]->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.05f), ScaleTo::create(0.2f, 1.0f))));
    if (getParticleSetup()) getParticleSetup()->ResetParticle(false, Vec2(384, 512), 0.5f);
}

// --- teeth ---------------------------------------------------------------------------------------

void P2_TeethBrush::startToothpaste() {
    // The four sequences share one timeline and must be changed together: brush and tube arrive at
    // 1.0 s, the tube slides and the paste grows from 2.0 to 2.3 s, and at 2.3 s both props hide
    // and the usable brush appears.
    _brushForPasting->setVisible(true);
    _openTube->setVisible(true);
    _brushForPasting->runAction(
        Sequence::create(MoveTo::create(1.0f, Vec2(529, 267)), DelayTime::create(1.3f), Hide::create()));
    _openTube->runAction(Sequence::create(Spawn::create(MoveTo::create(1.0f, Vec2(355, 351)), RotateTo::create(1.0f, 45)),
                                          DelayTime::create(1.0f), MoveTo::create(0.3f, Vec2(295, 351)),
                                          Hide::create()));
    _paste->runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([] { playSound("tooth paste apply.mp3"); }),
                                       ScaleTo::create(0.3f, 1.0f, 1.0f)));
    _inUseBrush->runAction(Sequence::create(DelayTime::create(2.3f), Place::create(kBrushRest), Show::create()));
}

void P2_TeethBrush::moveBrush(const Vec2& p) {
    _inUseBrush->setPosition(p + kBrushOffset);
    _hitBox->setPosition(p + kBrushHitBoxOffset);
    _hitBox->setScaleX(kBrushHitBoxScaleX);
    if (getPanel()) getPanel()->hideUI();

    if (_hitBox->getBoundingBox().intersectsRect(_mouthArea->getBoundingBox()))
        brushOnMouth();
    else
        brushOffMouth();
}

void P2_TeethBrush::runBrushing(bool queued) {
    // Drops the earlier wait, idle or brushing, before the endless one below is added, so that
    // waits don't pile up.
    _heroine->stopAllActions();
    _heroine->clearTracks();
    if (queued)
        _heroine->addAnimation(0, "Brush", true);
    else
        _heroine->setAnimation(0, "Brush", true);
    // Keeps the idle loop away for as long as she brushes.
    _heroine->runAction(RepeatForever::create(DelayTime::create(GetAnimationDuration(_heroine, "Brush"))));
}

void P2_TeethBrush::brushOnMouth() {
    // Lets brushOffMouth restart the animation once more the next time the brush leaves the mouth.
    _brushRestarted = false;
    // 255 means brushing isn't running yet; the mark keeps further moves from restarting the
    // animation from its first frame.
    if (_heroine->getOpacity() == 255) {
        _heroine->setOpacity(kBrushingRuns);
        runBrushing(false);
    }
    if (_background->getOpacity() == 255) {
        // The loop is started afresh every 5.25 s while brushing goes on.
        _background->setOpacity(kLoopRunning);
        _background->stopAllActions();
        _background->runAction(Sequence::create(DelayTime::create(kBrushLoopSpan),
                                                CallFunc::create([this] { _background->setOpacity(255); })));
        // The old loop has to stop before its id is replaced, or it would play on with nothing
        // left to stop it.
        stopTracked();
        playTracked("tooth brush.mp3", true);
    }

    // Counts one per move event on the mouth, not time, and lifting the finger keeps the count.
    // The cap keeps the 8-bit value from wrapping to 0.
    _mouthArea->setOpacity(static_cast<uint8_t>(std::min(255, _mouthArea->getOpacity() + 1)));
    if (_foamSteps < 100) ++_foamSteps;
    // 40 moves give an alpha of 0.4; the foam is full at 100 moves, well before the teeth are done
    // at 250.
    _foam = std::min(1.0f, static_cast<float>(_foamSteps) / 100.f);
    if (Slot* bubble = _heroine->findSlot("bubble")) bubble->color.a = _foam;

    ++_brushMoves;
    log("BubbleOpacity== %d", _brushMoves);
    // An exact match, so the line plays once, on the 50th move.
    if (_brushMoves == kVoiceMove) playSound("Brush it properly.mp3");

    if (_mouthArea->getOpacity() >= kDoneMove) teethDone();
}

void P2_TeethBrush::brushOffMouth() {
    stopTracked();
    // Lets the next move on the mouth call runBrushing again.
    _heroine->setOpacity(255);
    // She goes on brushing; only the sound stops.
    if (!_brushRestarted && _brushMoves >= 1) {
        // Done once per departure from the mouth; repeating it on each move would keep resetting
        // the animation.
        runBrushing(true);
        _brushRestarted = true;
    }
    // So the loop starts again at once on the next brushing move.
    _background->stopAllActions();
    _background->setOpacity(255);
}

void P2_TeethBrush::teethDone() {
    AudioEngine::getInstance()->stopAllEffects();
    stopTracked();
    HideSlot(_heroine, "bubble");
    if (getPanel()) getPanel()->showUI();
    _mouthArea->setOpacity(0);
    _heroine->setOpacity(255);
    _heroine->stopAllActions();
    // The finger is usually still down here. Without the tag, further moves are ignored and
    // onTouchEnded doesn't put the brush back at kBrushRest.
    _inUseBrush->setTag(0);
    park(_inUseBrush);
    park(_hitBox);
    if (getParticleSetup()) getParticleSetup()->ResetParticle(false, Vec2(382, 448), 0.2f);
    // 1.5 s on, the phase burst after 1 s more, and the pulse with it.
    completeLevel(kBurstWait, nullptr, kBurstDelay, kBurstDelay);
}
