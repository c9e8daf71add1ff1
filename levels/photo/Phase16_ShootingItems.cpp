/*
 * Runs a level with six repairs: the player drags an item from a two-page side panel to its place
 * in the studio, and a popup with a small task opens. _selected is the item being dragged and
 * _kind the popup's task; the touch callbacks pass each touch on to that task's handlers, which
 * keep pieces and progress in _popup. The hint hand is also a drop zone: several drags succeed
 * when the piece's box meets the hand's. A finished task goes through finishTask to DoneToolPopUp,
 * and the sixth repair leads to the next scene.
 */
#include "levels/photo/Phase16_ShootingItems.h"

#include <algorithm>

#include "app/Globals.h"
#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kit/CCImageChange.h"
#include "kit/CCSoundAction.h"
#include "kit/Helpers.h"
#include "levels/photo/Phase16_ShootingView.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

using Kind = Phase16_ShootingItems::Kind;
// Used-up pieces are moved to this point instead of being removed, so their pointers in _popup
// stay usable; the second glass, for example, comes back later as the lit bulb.
constexpr Vec2 kParked = Phase16_ShootingItems::kParked;

constexpr const char* kBurstSound = "tool complete particle.mp3";
constexpr const char* kPopupOpenSound = "popup open.mp3";
constexpr const char* kPopupCloseSound = "popup close.mp3";
constexpr const char* kPutSound = "common put.mp3";
constexpr const char* kCounterKey = "SECOND";
constexpr uint8_t kArrowActive = 255;  // the arrow that turns the page

// The hint hand pulses from the story's end on, wherever it is moved.
constexpr float kPulseTime = 0.5f;
constexpr float kPulseSmall = 0.9f;
constexpr float kArrowBounce = 0.2f;

// --- popup frame --------------------------------------------------------------------------------
constexpr Vec2 kBackdropAt{384, 512};
constexpr uint8_t kBackdropOpacity = 150;
constexpr Vec2 kCloseUpAt{394, 515};
constexpr Vec2 kCloseAt{719, 852};
constexpr Vec2 kWiresCloseAt{719, 759};
constexpr int kWiresCloseZ = 10;

// --- faders ---------------------------------------------------------------------------------------
constexpr std::array<Vec2, 5> kLightAt = {{{133, 654}, {225, 654}, {562, 654}, {656, 654}, {257, 353}}};
constexpr std::array<Vec2, 5> kKnobAt = {{{132, 485}, {227, 485}, {561, 485}, {656, 485}, {125, 351}}};
constexpr std::array<Vec2, 5> kFaderHint = {{{137, 467}, {230, 470}, {566, 468}, {664, 469}, {117, 346}}};
constexpr int kSideFader = 4;  // the fifth slides sideways
constexpr float kFaderLowest = 481.f;
constexpr float kSideFaderLeftmost = 122.f;
constexpr float kFaderOnY = 616.f;
constexpr Vec2 kSideFaderOn{228, 351};
// Almost opaque, but different from 255 on purpose: fadersBegan takes only knobs at exactly 255,
// and popupHint treats a knob at 250 as done.
constexpr uint8_t kKnobOn = 250;

// --- bulb -----------------------------------------------------------------------------------------
constexpr Vec2 kLampBackAt{311, 424};
constexpr Vec2 kGlass1At{290, 638};
constexpr Vec2 kGlass2At{591, 464};
constexpr Vec2 kGlass1Seated{400, 519};
constexpr Vec2 kLitAt{437, 524};
constexpr std::array<Vec2, 3> kBulbHint = {{{272, 644}, {604, 485}, {415, 530}}};

// --- chair ----------------------------------------------------------------------------------------
constexpr Vec2 kPopupChairAt{396, 525};
constexpr Vec2 kBrokenRestAt{501, 663};
constexpr Vec2 kTrayAt{394, 229};
constexpr std::array<Vec2, 4> kToolAt = {{{141, 254}, {324, 240}, {476, 253}, {645, 262}}};
constexpr std::array<Vec2, 4> kChairHint = {{{111, 262}, {340, 232}, {483, 243}, {637, 250}}};
// Indexed by chairStep; the null entry means that the first tool has no line of its own, so
// chairBegan tests the pointer before it plays anything.
constexpr const char* kChairVoice[4] = {nullptr, "Fix the hand-rest.mp3", "put the nail.mp3",
                                        "Use the hammer to fix it.mp3"};
constexpr Vec2 kRestHint{527, 663};
constexpr Vec2 kNailHint{552, 683};
constexpr Vec2 kNailSeated{569, 663};
constexpr Vec2 kSawFrom{537, 688};
constexpr Vec2 kSawTo{592, 658};
constexpr float kSawStroke = 0.5f;
constexpr Vec2 kHammerAt{591, 605};
constexpr float kHammerSwing = 0.5f;
constexpr float kHammerAngle = 40.f;
// Opacity is also the lock on a tool or screw: the touch handlers accept a piece only at exactly
// 255, so a dimmed one cannot be picked up until an earlier step lights it.
constexpr uint8_t kToolDimmed = 150;

// --- screws ---------------------------------------------------------------------------------------
constexpr std::array<Vec2, 3> kScrewAt = {{{208, 261}, {294, 261}, {379, 259}}};
constexpr std::array<Vec2, 3> kScrewHole = {{{266, 631}, {170, 632}, {168, 702}}};
// Where a screw snaps to once it is dropped; kScrewHole is only where the hand waits as the drop
// zone, so the two tables differ by a few points.
constexpr std::array<Vec2, 3> kScrewIn = {{{271, 616}, {167, 616}, {167, 686}}};
constexpr std::array<Vec2, 3> kDriverDriving = {{{237, 528}, {132, 528}, {134, 598}}};
constexpr std::array<Vec2, 4> kScrewHint = {{{217, 254}, {294, 268}, {375, 262}, {563, 256}}};
constexpr Vec2 kDriverAt{551, 253};
// Screw steps 0 to 2 place a screw, and 3 means that the screwdriver is in turn. It is also the
// screwdriver's index in kScrewHint and equals the number of screws.
constexpr int kDriverStep = 3;
constexpr float kScrewLift = 50.f;
constexpr float kScrewRise = 10.f;
constexpr float kScrewRiseTime = 0.5f;
constexpr int kDrivingFrames = 9;
constexpr float kDrivingFrameTime = 0.1f;
constexpr const char* kScrewPicture = "Phase16_popUp4_PanelScrew.png";
constexpr const char* kDriverPicture = "Phase16_popUp4_Panelscrowdriver.png";

// --- parts ----------------------------------------------------------------------------------------
constexpr std::array<Vec2, 5> kPartAt = {{{145, 246}, {249, 246}, {369, 246}, {513, 246}, {644, 246}}};
// The hand is put here when a part is picked up, which makes this the drop zone; the part itself
// then snaps to kPartPlaced.
constexpr std::array<Vec2, 5> kShadowAt = {{{253, 718}, {372, 572}, {420, 435}, {569, 397}, {548, 738}}};
constexpr std::array<Vec2, 5> kPartPlaced = {{{256, 717}, {369, 562}, {419, 428}, {567, 388}, {557, 726}}};
constexpr std::array<Vec2, 5> kPartHint = {{{142, 252}, {250, 262}, {371, 251}, {511, 260}, {644, 256}}};
constexpr float kPartLift = 30.f;
constexpr uint8_t kPartWaiting = 150;
constexpr uint8_t kPartPlacedOpacity = 250;
// Covers x from 175 to 638 and y from 334 to 800. A part let go outside it, for example back near
// the tray at y 246, slides home without a scolding.
const Rect kWrongDropArea(175, 334, 463, 466);
constexpr const char* kWrongVoices[7] = {"incorrect.mp3", "no.mp3",          "not that one.mp3", "not there.mp3",
                                         "ops.mp3",       "play again.mp3", "that's wrong.mp3"};

// --- wires ----------------------------------------------------------------------------------------
constexpr Vec2 kWirePictureAt{396, 529};
constexpr std::array<Vec2, 3> kLeftEndAt = {{{182, 604}, {192, 522}, {194, 474}}};
// The index is the wire, not the height: wire 0 runs from the highest left end at y 604 to the
// lowest right end at y 475, so these entries must keep the order of kLeftEndAt.
constexpr std::array<Vec2, 3> kRightEndAt = {{{618, 475}, {586, 513}, {594, 595}}};
constexpr int kEndZ = -1;
constexpr Vec2 kWireFrameAt{396, 516};
constexpr float kWireFrameScaleX = 0.97f, kWireFrameScaleY = 0.81f;
constexpr float kWireTapGuard = 1.85f;
constexpr const char* kWireTap = "common wire tap.mp3";

// There is no range check, so the caller must pass 0 to 2; wiresBegan does so with its loop index.
const Color4F& wireColour(int wire) {
    static const Color4F kColours[3] = {Color4F(0, 0, 1, 1), Color4F(1, 0.5f, 0, 1), Color4F(1, 0, 0, 1)};
    return kColours[wire];
}

AudioEngine* audio() { return AudioEngine::getInstance(); }

// Looks up the hint for a step and leaves the output untouched when the step is outside the table.
// Finished tasks rely on this: bulbStep 3 is past the three entries of kBulbHint, so the hand gets
// no new place.
template <size_t N>
bool atStep(const std::array<Vec2, N>& table, int step, Vec2* at) {
    if (step < 0 || step >= static_cast<int>(N)) return false;
    *at = table[static_cast<size_t>(step)];
    return true;
}

}  // namespace

// The position in this table is the item's identity everywhere: it becomes _kind when the popup
// opens, and index plus one is the number in the picture file names. Entries therefore cannot be
// reordered without changing Kind and the pictures too. The first four are on page 1, the last two
// on page 2.
const std::array<Phase16_ShootingItems::Item, Phase16_ShootingItems::kItemCount> Phase16_ShootingItems::kItems = {{
    {{58, 870}, 1, {642, 365}, true, "let's repair the microphone.mp3"},
    {{62, 704}, 1, {404, 710}, false, "Fix the broken bulb.mp3"},
    {{56, 538}, 1, {697, 537}, false, "drag the axe to repair tha chair.mp3"},
    {{57, 364}, 1, {707, 274}, false, "drag clapper board.mp3"},
    {{63, 868}, 2, {210, 494}, true, "Repair the chip.mp3"},
    {{45, 707}, 2, {689, 793}, false, "Join the wires.mp3"},
}};

Vec2 Phase16_ShootingItems::itemTarget(int i) {
    // A lowered target is shifted down by I5_Width, the same offset buildStudio takes off
    // _musicSystem and _tv, so the drop point stays with the sprite it belongs to.
    const Item& item = kItems[static_cast<size_t>(i)];
    return item.lowered ? Vec2(item.target.x, item.target.y - static_cast<float>(I5_Width)) : item.target;
}

std::string Phase16_ShootingItems::itemPicture(int i) { return getFormatedString("Phase16_Panel_Item_%d.png", i + 1); }

Scene* Phase16_ShootingItems::createScene() { return sceneWithLayer(create()); }

// --- set-up ----------------------------------------------------------------------------------------

bool Phase16_ShootingItems::buildLevel() {
    buildStudio();
    buildSidePanel();

    _toolBurst = ParticleSystem::create("ToolCompleteParticle.plist");
    _toolBurst->setPosition(Vec2::ZERO);
    addChild(_toolBurst, kBurstZ);
    // Both bursts are created once and kept stopped; toolBurst and DoneToolPopUp restart them with
    // resetSystem when they are needed.
    _toolBurst->stopSystem();
    _phaseBurst = ParticleSystem::create("PhaseCompleteParticle.plist");
    _phaseBurst->setPosition(384, 512);
    addChild(_phaseBurst, kBurstZ);
    _phaseBurst->stopSystem();

    _hintHand = createSprite(this, "Common_Indication_Hand.png", 79, 868, kHintZ);
    // With this anchor the position is the hand's top left corner, so its box, which serves as a
    // drop zone, reaches to the right of and below the given point.
    _hintHand->setAnchorPoint(Vec2(0, 1));
    _hintHand->setVisible(false);

    movePanelButtons();
    // Comes after the side panel is built, because update reads the entries of _items.
    scheduleUpdate();
    restartIdleCounter();
    return true;
}

void Phase16_ShootingItems::buildStudio() {
    const float low = static_cast<float>(I5_Width);
    _background = createSprite(this, "Phase16_BG.png", 384, 512, 0);
    _blackLight = createSprite(this, "Phase16_BlackLightImg_1.png", 388, 593, 0);
    _camera = createSprite(this, "Phase16_cameraImg.png", 158, 683, 0);
    _orangeLight = createSprite(this, "Phase16_OrangeLightImg_1.png", 715, 574, 0);
    _chair = createSprite(this, "Phase16_chairImg_1.png", 624, 462, 0);
    _musicSystem = createSprite(this, "Phase16_music_systamImg.png", 681, 327 - low, 0);
    _board = createSprite(this, "Phase16_boardImg.png", 707, 271 - low, 0);
    _tv = createSprite(this, "Phase16_tvImg.png", 218, 498 - low, 0);
}

void Phase16_ShootingItems::buildSidePanel() {
    _sidePanel = createSprite(this, "Phase16_panelImg.png", 65, 619, 0);
    _upArrow = createSprite(this, "Phase16_upArrow.png", 56, 977, 0);
    _downArrow = createSprite(this, "Phase16_downArrow.png", 55, 266, 0);
    for (int i = 0; i < kItemCount; ++i) _items[i] = createSprite(this, itemPicture(i), kItems[i].slot, 0);
    showPage(1);
}

void Phase16_ShootingItems::movePanelButtons() {
    // The panel and each of its buttons may be absent, so every pointer is tested before it is
    // moved 100 points to the right.
    SettingPanel* panel = getPanel();
    if (!panel) return;
    for (Node* n : {static_cast<Node*>(panel->getMenuButton()), static_cast<Node*>(panel->getDoneButton()),
                    static_cast<Node*>(panel->getPrevLevelButton())})
        if (n) n->setPositionX(n->getPositionX() + 100.f);
}

void Phase16_ShootingItems::Start_Vocal(float) { audio()->stopAllEffects(); }

void Phase16_ShootingItems::afterStory() {
    _hintHand->setVisible(true);
    // Clears an earlier pulse first, so that two endless scale actions never run on the hand at
    // once.
    _hintHand->stopAllActions();
    _hintHand->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kPulseTime, kPulseSmall), ScaleTo::create(kPulseTime, 1.f))));
}

// --- small pieces --------------------------------------------------------------------------------------

bool Phase16_ShootingItems::hits(const Sprite* node, const Vec2& p) {
    // The box is in the coordinates of the node's parent, so the point has to be in the same
    // space. A null node counts as not hit.
    return node && node->getBoundingBox().containsPoint(p);
}

bool Phase16_ShootingItems::meet(const Sprite* a, const Sprite* b) {
    // Touching boxes are enough; the pictures themselves need not overlap, and a null sprite never
    // meets anything.
    return a && b && a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

bool Phase16_ShootingItems::oneInSix() { return randomInt(0, 5) == 2; }

void Phase16_ShootingItems::parkHint() { park(_hintHand); }

void Phase16_ShootingItems::placeHint(const Vec2& p) { _hintHand->setPosition(p); }

void Phase16_ShootingItems::toolBurst() {
    // The burst appears at the last touch point, also when it is called from the end of an
    // animation, long after the finger may have moved on.
    _toolBurst->setPosition(touchPoint);
    _toolBurst->resetSystem();
    playSound(kBurstSound);
}

// The picture changes back only after the slide has ended. While the sequence runs the piece
// counts as busy, which keeps it from being picked up halfway.
void Phase16_ShootingItems::slideBack(Sprite* piece, const Vec2& to, const std::string& file) {
    piece->runAction(Sequence::create(MoveTo::create(kSlideBack, to), CCImageChange::create(file, 0.f)));
}

void Phase16_ShootingItems::scheduleHintAgain() {
    scheduleOnce(schedule_selector(Phase16_ShootingItems::IndicationPosition), kHintAgain);
}

void Phase16_ShootingItems::restartIdleCounter() {
    // The count starts from zero and the old timer is removed before a new one is set under the
    // same key, so the next tick comes a full second after this call.
    _idleCounter = 0;
    unschedule(kCounterKey);
    schedule([this](float dt) { CounterSecond(dt); }, 1.f, kCounterKey);
}

void Phase16_ShootingItems::CounterSecond(float) { ++_idleCounter; }

// The page is not stored in a variable here but read back from the arrow: the up arrow is dimmed
// on page 1, where there is nothing above.
int Phase16_ShootingItems::getPage() const { return _upArrow->getOpacity() == kArrowShown ? 1 : 2; }

void Phase16_ShootingItems::showPage(int page) {
    // The arrow at kArrowActive is the one that can be tapped, so on page 2 the up arrow is active
    // and the down arrow is not. Items of the other page are hidden by scale 0, which the touch
    // and idle checks also read.
    _upArrow->setOpacity(page == 1 ? kArrowShown : kArrowActive);
    _downArrow->setOpacity(page == 1 ? kArrowActive : kArrowShown);
    for (int i = 0; i < kItemCount; ++i) _items[i]->setScale(kItems[i].page == page ? 1.f : 0.f);
}

// --- idle hint ---------------------------------------------------------------------------------------

void Phase16_ShootingItems::update(float) {
    // Runs every frame, but the counter goes up once a second; setting it back to zero at once
    // makes the hint come once per waiting period instead of on each frame of that second.
    if (_idleCounter != kIdleHintSeconds) return;
    _idleCounter = 0;
    if (isPopupOpen()) return;
    for (Sprite* item : _items) {
        // Scale 1 means that the item is on the page being shown, and the opacity test leaves out
        // repaired ones. The hand goes to the first match, and stays where it is if the page has
        // none left.
        if (item->getOpacity() != kItemFree || item->getScale() != 1.f) continue;
        audio()->stopAllEffects();
        placeHint(item->getPosition());
        return;
    }
}

void Phase16_ShootingItems::IndicationPosition(float) {
    Vec2 at;
    // An open popup takes priority over a selected item. With neither, or when the task has no
    // hint to give, the hand stays where it was.
    if (isPopupOpen()) {
        if (popupHint(&at)) placeHint(at);
    } else if (_selected >= 0) {
        placeHint(itemTarget(_selected));
    }
}

// Picks the place of the hand from the progress of the open task. A false result means no hint and
// leaves the output unset, so callers must test it before using the point.
bool Phase16_ShootingItems::popupHint(Vec2* at) const {
    switch (_kind) {
        case Kind::Faders:
            // The first knob still off: faders may go on in any order.
            for (size_t k = 0; k < _popup.knobs.size(); ++k)
                if (_popup.knobs[k]->getOpacity() != kKnobOn) return atStep(kFaderHint, static_cast<int>(k), at);
            return false;
        case Kind::Bulb: return atStep(kBulbHint, _popup.bulbStep, at);
        case Kind::Chair: return atStep(kChairHint, _popup.chairStep, at);
        case Kind::Screws: return atStep(kScrewHint, _popup.screwStep, at);
        case Kind::Parts: return atStep(kPartHint, _popup.partsPlaced, at);
        default: return false;  // the wires have no hint
    }
}

// --- touches ----------------------------------------------------------------------------------------

bool Phase16_ShootingItems::onTouchBegan(Touch*, Event*) {
    // (The template has refused touches while the story character walks or speaks.)
    unschedule(kCounterKey);

    // The popup is handled completely in this block, so the side panel below it receives no
    // touches while it is open.
    if (isPopupOpen()) {
        if (hits(_popup.closeButton, touchPoint)) {
            closePopup();
            return false;
        }
        // A second finger takes nothing while a piece is held.
        if (_dragging) return true;
        switch (_kind) {
            case Kind::Faders: return fadersBegan();
            case Kind::Bulb: return bulbBegan();
            case Kind::Chair: return chairBegan();
            case Kind::Screws: return screwsBegan();
            case Kind::Parts: return partsBegan();
            default: return wiresBegan();
        }
    }

    // One item at a time: a second finger would leave the first item stranded where it was, or
    // hide it with the page.
    if (_selected >= 0) return true;
    if (tapArrow(_upArrow, 1) || tapArrow(_downArrow, 2)) return false;
    for (int i = 0; i < kItemCount; ++i) {
        Sprite* item = _items[i];
        // An item has to be on the page being shown, not yet repaired, and not still sliding back
        // to its slot from an earlier drag.
        if (item->getScale() > 0.f && hits(item, touchPoint) && item->getOpacity() == kItemFree && !isBusy(item)) {
            pickItem(i);
            break;
        }
    }
    return true;
}

bool Phase16_ShootingItems::tapArrow(Sprite* arrow, int page) {
    // Only the active arrow reacts, and not while it still bounces, since the scale read below
    // would then be an in-between value and would become its resting size.
    if (!hits(arrow, touchPoint) || arrow->getOpacity() != kArrowActive || isBusy(arrow)) return false;
    TapButtonSound();
    const float scale = arrow->getScale();
    // ScaleBy multiplies the current scale: an arrow at 1 shrinks to 0.9, and ScaleTo then brings
    // it back to the value saved above.
    arrow->runAction(Sequence::create(ScaleBy::create(kArrowBounce, scale - 0.1f), ScaleTo::create(kArrowBounce, scale)));
    showPage(page);
    return true;
}

void Phase16_ShootingItems::pickItem(int i) {
    if (SettingPanel* panel = getPanel()) panel->hideUI();
    // Has to be set before IndicationPosition, which uses it to put the hand on the item's target.
    // onTouchMoved later compares the item with the hand, so this call also sets up the drop zone.
    _selected = i;
    IndicationPosition();
    audio()->stopAllEffects();
    TapButtonSound();
    playSound(kItems[i].voice);
}

void Phase16_ShootingItems::onTouchMoved(Touch*, Event*) {
    if (isPopupOpen()) {
        // The handlers clear _dragging as soon as a piece lands, so the rest of that same finger
        // movement has no effect.
        if (!_dragging) return;
        switch (_kind) {
            case Kind::Faders: fadersMoved(); break;
            case Kind::Bulb: bulbMoved(); break;
            case Kind::Chair: chairMoved(); break;
            case Kind::Screws: screwsMoved(); break;
            case Kind::Parts: partsMoved(); break;
            default: wiresMoved(); break;
        }
        return;
    }
    if (_selected < 0) return;
    Sprite* item = _items[_selected];
    item->setLocalZOrder(kDraggedItemZ);
    // The item is held above the finger so that it stays visible, and its box is shifted with it
    // when it is compared with the hand.
    item->setPosition(touchPoint.x, touchPoint.y + kItemLift);
    if (!meet(item, _hintHand)) return;

    if (SettingPanel* panel = getPanel()) panel->hideUI();
    playSound(kPopupOpenSound);
    // From here on the item's index selects the task. It must be set before openPopUp, which
    // chooses the picture and the builder by it.
    _kind = _selected;
    // The hand is parked before the popup opens because the wires give no hint; without this it
    // would stay at the place where the item was dropped.
    parkHint();
    openPopUp();
    item->setLocalZOrder(kItemZ);
    item->setPosition(kItems[_selected].slot);
    // The item is already back in its slot, so lifting the finger must not release it again; with
    // _selected cleared, onTouchEnded skips releaseItem.
    _selected = -1;
}

void Phase16_ShootingItems::onTouchEnded(Touch*, Event*) {
    restartIdleCounter();
    if (isPopupOpen()) {
        // A piece that has landed has already cleared _dragging, so these handlers run only for a
        // drop that missed, or for a wire not yet joined.
        if (_dragging) {
            switch (_kind) {
                case Kind::Bulb: bulbEnded(); break;
                case Kind::Chair: chairEnded(); break;
                case Kind::Screws: screwsEnded(); break;
                case Kind::Parts: partsEnded(); break;
                case Kind::Wires: wiresEnded(); break;
                default: break;  // a knob stays where it was left
            }
        }
        _dragging = false;
    } else if (_selected >= 0) {
        releaseItem();
    }
    logTouchPosition(touchPoint);
}

void Phase16_ShootingItems::releaseItem() {
    if (SettingPanel* panel = getPanel()) panel->showUI();
    Sprite* item = _items[_selected];
    item->setLocalZOrder(kItemZ);
    // During this slide the item counts as busy, so onTouchBegan does not let it be picked up
    // before it reaches its slot.
    item->runAction(MoveTo::create(kSlideBack, kItems[_selected].slot));
    _selected = -1;
    parkHint();
}

// --- popup frame -------------------------------------------------------------------------------------

void Phase16_ShootingItems::openPopUp() {
    // A popup always starts from scratch, also after one was closed half done.
    forgetPopup();
    // Drops a hint still waiting from before, so it cannot move the hand in the middle of the new
    // task.
    unschedule(schedule_selector(Phase16_ShootingItems::IndicationPosition));

    Layer* layer = Layer::create();
    // With the layer at the origin, its pieces share coordinates with the touch point and with the
    // hint hand, which belongs to the scene. The box tests between pieces and hand depend on this.
    layer->setPosition(Vec2::ZERO);
    addChild(layer, kPopupZ, kPopupTag);
    _popup.layer = layer;
    _popup.backdrop = createSprite(layer, "PopUp_Bg.png", kBackdropAt, 0);
    _popup.backdrop->setOpacity(kBackdropOpacity);
    _popup.closeUp = createSprite(layer, getFormatedString("Phase16_popupImg_%d.png", _kind + 1), kCloseUpAt, 0);
    _popup.closeButton = createSprite(layer, "Setting_close.png", kCloseAt, 0);

    switch (_kind) {
        case Kind::Faders: buildFaders(); break;
        case Kind::Bulb: buildBulb(); break;
        case Kind::Chair: buildChair(); break;
        case Kind::Screws: buildScrews(); break;
        case Kind::Parts: buildParts(); break;
        default: buildWires(); break;
    }
    // Comes after the builders, because the hint for the faders reads the opacity of knobs that do
    // not exist before.
    IndicationPosition();
}

void Phase16_ShootingItems::forgetPopup() {
    // Resets only the record of the popup and removes no nodes, so a caller that closes a popup
    // must take the layer out first, while _popup.layer still points to it. _kind is left alone.
    _popup = Popup{};
    _dragging = false;
    _held = 0;
}

void Phase16_ShootingItems::closePopup() {
    if (SettingPanel* panel = getPanel()) panel->showUI();
    TapButtonSound();
    playSound(kPopupCloseSound);
    // Removing the layer stops everything its pieces run (a cut, a hammering, a driving, their
    // sounds); the one late callback of the scene's own, the hint after a drop, goes too.
    unschedule(schedule_selector(Phase16_ShootingItems::IndicationPosition));
    _popup.layer->removeFromParent();
    forgetPopup();
    parkHint();
}

void Phase16_ShootingItems::finishTask() {
    // Makes a second call harmless: one finished task must not schedule its closing, and so count
    // its repair, twice.
    if (_popup.finishing) return;
    _popup.finishing = true;
    // Touches are off while the finished picture is shown, so the popup cannot be closed by hand
    // before the repair has been counted.
    DisableTouch();
    scheduleOnce(schedule_selector(Phase16_ShootingItems::DoneToolPopUp), kFinishToClose);
}

void Phase16_ShootingItems::DoneToolPopUp(float) {
    if (!isPopupOpen()) return;
    // _repaired is raised only further down, hence the plus one: with four repaired before, 5 is
    // less than 6 and touches come back; with five before, 6 is reached and they stay off.
    const bool last = _repaired + 1 >= kItemCount;
    if (SettingPanel* panel = getPanel()) panel->showUI();
    playSound(kPopupCloseSound);
    // After the sixth the scene is left: input stays off through the fade.
    if (!last) EnableTouch();
    unschedule(schedule_selector(Phase16_ShootingItems::IndicationPosition));
    _popup.layer->removeFromParent();
    forgetPopup();
    parkHint();

    // _kind is still valid here, since forgetPopup does not change it. The faders, screws and
    // parts have no repaired picture to show in the studio.
    switch (_kind) {
        case Kind::Bulb: _blackLight->setTexture("Phase16_BlackLightImg_2.png"); break;
        case Kind::Chair: _chair->setTexture("Phase16_chairImg_2.png"); break;
        case Kind::Wires: _orangeLight->setTexture("Phase16_OrangeLightImg_2.png"); break;
        default: break;
    }
    // This opacity marks the item as done: it no longer equals kItemFree, so neither a touch nor
    // the idle hint picks it again.
    _items[_kind]->setOpacity(kItemRepaired);

    ++_repaired;
    if (_repaired < kItemCount) return;
    _repaired = kAllRepaired;
    playSound(kBurstSound);
    _phaseBurst->resetSystem();
    Scene* next = Phase16_ShootingView::createScene();
    if (!next) return;
    Scene* fade = TransitionFade::create(kFadeToCameraStudio, next);
    // If the fade could not be created, the next scene is shown directly.
    Director::getInstance()->replaceScene(fade ? fade : next);
}

// --- faders ----------------------------------------------------------------------------------------

void Phase16_ShootingItems::buildFaders() {
    for (int k = 0; k < 5; ++k) {
        _popup.lights[k] = createSprite(_popup.layer, "Phase16_popUp1_off.png", kLightAt[k]);
        _popup.knobs[k] = createSprite(_popup.layer, "Phase16_popUp1_move.png", kKnobAt[k]);
    }
    _popup.lights[kSideFader]->setScale(0.78f);
    _popup.knobs[kSideFader]->setScale(0.8f);
    _popup.knobs[kSideFader]->setRotation(90.f);
}

bool Phase16_ShootingItems::fadersBegan() {
    for (int k = 0; k < 5; ++k) {
        Sprite* knob = _popup.knobs[k];
        // A knob already on has opacity 250 and is passed over, so it cannot be moved again or
        // counted twice.
        if (!hits(knob, touchPoint) || knob->getOpacity() != 255) continue;
        parkHint();
        _dragging = true;
        audio()->stopAllEffects();
        TapButtonSound();
        if (oneInSix()) playSound("Turn it on.mp3");
        _held = k;
        break;
    }
    return true;
}

void Phase16_ShootingItems::fadersMoved() {
    // Moves the held knob along one axis only, with a lower limit: a finger at y 470 leaves an
    // upright knob at 481, and one at x 100 leaves the side knob at 122. Once the knob's box meets
    // its light, it snaps to the on position and the drag ends.
    Sprite* knob = _popup.knobs[_held];
    if (_held == kSideFader)
        knob->setPositionX(std::max(touchPoint.x, kSideFaderLeftmost));
    else
        knob->setPositionY(std::max(touchPoint.y, kFaderLowest));
    if (!meet(knob, _popup.lights[_held])) return;

    toolBurst();
    playSound("fader up.mp3");
    knob->setPosition(_held == kSideFader ? kSideFaderOn : Vec2(knob->getPositionX(), kFaderOnY));
    _popup.lights[_held]->setTexture("Phase16_popUp1_on.png");
    if (++_popup.fadersOn == 5) finishTask();
    // Set before IndicationPosition, which looks for the first knob without this opacity;
    // otherwise the hint would go to the knob just switched on.
    knob->setOpacity(kKnobOn);
    _dragging = false;
    IndicationPosition();
    _held = 0;
}

// --- bulb ------------------------------------------------------------------------------------------

void Phase16_ShootingItems::buildBulb() {
    _popup.lampBack = createSprite(_popup.layer, "Phase16_popUp2_backpart.png", kLampBackAt);
    _popup.glass1 = createSprite(_popup.layer, "Phase16_popUp2_Glass_1.png", kGlass1At);
    _popup.glass2 = createSprite(_popup.layer, "Phase16_popUp2_Glass_2.png", kGlass2At);
}

bool Phase16_ShootingItems::bulbBegan() {
    // Steps 0 and 1 drag the two glasses, step 2 is a plain tap on the assembled bulb, and step 3
    // means finished.
    const int step = _popup.bulbStep;
    if (step == 0 || step == 1) {
        // A glass sliding back cannot be taken until it is in its place.
        Sprite* glass = step == 0 ? _popup.glass1 : _popup.glass2;
        if (!hits(glass, touchPoint) || isBusy(glass)) return true;
        parkHint();
        _dragging = true;
        audio()->stopAllEffects();
        TapButtonSound();
        if (oneInSix()) playSound("Join the pieces of the bulb.mp3");
    } else if (step == 2 && hits(_popup.glass1, touchPoint)) {
        TapButtonSound();
        toolBurst();
        playSound("bulb on.mp3");
        // The second glass was parked when the two were joined; here the same sprite returns with
        // the picture of the light.
        _popup.glass2->setTexture("Phase16_popUp2_light.png");
        _popup.glass2->setPosition(kLitAt);
        parkHint();
        _popup.bulbStep = 3;
        finishTask();
    }
    return true;
}

void Phase16_ShootingItems::bulbMoved() {
    if (_popup.bulbStep == 0) {
        _popup.glass1->setPosition(touchPoint);
        // The finger itself has to be over the lamp, unlike in the tasks that compare two boxes.
        // The glass follows the finger exactly, without a lift.
        if (!hits(_popup.lampBack, touchPoint)) return;
        toolBurst();
        playSound(kPutSound);
        _popup.glass1->setPosition(kGlass1Seated);
        _dragging = false;
        _popup.bulbStep = 1;
        IndicationPosition();
    } else if (_popup.bulbStep == 1) {
        _popup.glass2->setPosition(touchPoint);
        if (!hits(_popup.glass1, touchPoint)) return;
        toolBurst();
        playSound("Bulb Glass Joint.mp3");
        // The first glass becomes the whole bulb and the second is moved away, so the tap in step
        // 2 is tested against the first one only.
        _popup.glass1->setTexture("Phase16_popUp2_FullBulb.png");
        _popup.glass2->setPosition(kParked);
        _dragging = false;
        _popup.bulbStep = 2;
        IndicationPosition();
    }
}

void Phase16_ShootingItems::bulbEnded() {
    // The step cannot have advanced during this drag, because each advance in bulbMoved also ends
    // the drag. It therefore still names the glass that was dropped.
    if (_popup.bulbStep == 0) _popup.glass1->runAction(MoveTo::create(kSlideBack, kGlass1At));
    if (_popup.bulbStep == 1) _popup.glass2->runAction(MoveTo::create(kSlideBack, kGlass2At));
}

// --- chair -----------------------------------------------------------------------------------------

void Phase16_ShootingItems::buildChair() {
    _popup.chair = createSprite(_popup.layer, "Phase16_popUp3_chair.png", kPopupChairAt);
    _popup.brokenRest = createSprite(_popup.layer, "Phase16_popUp3_chairhand_brack.png", kBrokenRestAt);
    _popup.tray = createSprite(_popup.layer, "Phase16_popUp3_panel.png", kTrayAt);
    for (int t = 0; t < 4; ++t) {
        _popup.tools[t] = createSprite(_popup.layer, getFormatedString("Phase16_popUp3_panelImg_%d.png", t + 1), kToolAt[t]);
        if (t > 0) _popup.tools[t]->setOpacity(kToolDimmed);
    }
}

bool Phase16_ShootingItems::chairBegan() {
    const int step = _popup.chairStep;
    // Past the hammer there is no tool left to take.
    if (step < 0 || step >= 4) return true;
    Sprite* tool = _popup.tools[step];
    // The step decides which tool can be taken at all. The busy test covers a tool sliding back
    // and the cutting itself, during which the step is still 0.
    if (!hits(tool, touchPoint) || isBusy(tool) || tool->getOpacity() != 255) return true;
    tool->setLocalZOrder(5);
    parkHint();
    _dragging = true;
    tool->setTexture(getFormatedString("Phase16_popUp3_UseImg_%d.png", step + 1));
    if (step == 0 || step == 1) placeHint(kRestHint);
    // For the nail the hand is more than a hint: chairMoved lets it land where it meets the hand,
    // so it must be placed before the drag starts.
    if (step == 2) placeHint(kNailHint);
    if (kChairVoice[step] && oneInSix()) {
        audio()->stopAllEffects();
        playSound(kChairVoice[step]);
    }
    TapButtonSound();
    return true;
}

void Phase16_ShootingItems::chairMoved() {
    const int step = _popup.chairStep;
    if (step < 0 || step >= 4) return;
    Sprite* tool = _popup.tools[step];
    tool->setPosition(touchPoint.x, touchPoint.y + kItemLift);
    switch (step) {
        case 0:
            if (meet(tool, _popup.brokenRest)) cutHandRest();
            break;
        case 1:
            // The old rest is invisible by now, but its box remains at the same place and serves
            // as the target for the new one.
            if (!meet(tool, _popup.brokenRest)) break;
            toolBurst();
            playSound(kPutSound);
            _dragging = false;
            // The sprite of the broken rest takes over the picture of the new one and is shown
            // again, while the dragged tool is parked.
            _popup.brokenRest->setTexture("Phase16_popUp3_UseImg_2.png");
            _popup.brokenRest->setVisible(true);
            tool->setPosition(kParked);
            _popup.chairStep = 2;
            IndicationPosition();
            _popup.tools[2]->setOpacity(255);
            break;
        case 2:
            if (!meet(tool, _hintHand)) break;
            toolBurst();
            playSound("Screw Put.mp3");
            _dragging = false;
            tool->setPosition(kNailSeated);
            _popup.chairStep = 3;
            IndicationPosition();
            _popup.tools[3]->setOpacity(255);
            break;
        default:
            // Tool 2 is the nail, already seated in the chair by the previous step, so the hammer
            // has to meet it and not the hand.
            if (meet(tool, _popup.tools[2]) && tool->getOpacity() == 255) hammerNail();
            break;
    }
}

void Phase16_ShootingItems::cutHandRest() {
    _dragging = false;
    Sprite* axe = _popup.tools[0];
    // Sounds and strokes run side by side as two sequences on the same sprite, so either can be
    // timed without delaying the other.
    axe->runAction(Sequence::create(CCSoundAction::create("Hand Saw.mp3", 1.28f, 0),
                                    CCSoundAction::create("Hand Saw.mp3", 1.f, 0)));
    // Four strokes of 0.5 seconds make the cut last 2 seconds. Only then does the callback light
    // the new rest and move on to step 1, so no other tool can be used during the cut.
    axe->runAction(Sequence::create(
        Place::create(kSawFrom), MoveTo::create(kSawStroke, kSawTo), MoveTo::create(kSawStroke, kSawFrom),
        MoveTo::create(kSawStroke, kSawTo), MoveTo::create(kSawStroke, kSawFrom), Place::create(kParked),
        CallFunc::create([this] {
            toolBurst();
            _popup.tools[1]->setOpacity(255);
            _popup.chairStep = 1;
            _popup.brokenRest->setVisible(false);
            IndicationPosition();
        })));
}

void Phase16_ShootingItems::hammerNail() {
    toolBurst();
    _dragging = false;
    Sprite* hammer = _popup.tools[3];
    Sprite* nail = _popup.tools[2];
    hammer->runAction(Sequence::create(DelayTime::create(1.f), CCSoundAction::create("Hammer.mp3", 0.31f, 0),
                                       DelayTime::create(0.8f), CCSoundAction::create("Hammer.mp3", 0.31f, 0)));
    // The first swing and return take 0.5 plus 0.5 seconds, so the nail changes its picture at 1
    // second, just when the delay in the sound sequence above ends.
    hammer->runAction(Sequence::create(
        Place::create(kHammerAt), RotateTo::create(kHammerSwing, kHammerAngle), RotateTo::create(kHammerSwing, 0.f),
        CallFunc::create([nail] { nail->setTexture("Phase16_popUp3_UseImg_31.png"); }),
        RotateTo::create(kHammerSwing, kHammerAngle), RotateTo::create(kHammerSwing, 0.f), Place::create(kParked),
        CallFunc::create([this] {
            toolBurst();
            finishTask();
        })));
    // Set at once, not in the callback: with step 4 no tool can be taken and there is no hint
    // during the hammering, while finishTask waits for the last swing.
    _popup.chairStep = 4;
    parkHint();
}

void Phase16_ShootingItems::chairEnded() {
    const int step = _popup.chairStep;
    if (step < 0 || step >= 4) return;
    // The step still names the dropped tool, which returns to its place on the tray and gets its
    // tray picture back.
    slideBack(_popup.tools[step], kToolAt[step], getFormatedString("Phase16_popUp3_panelImg_%d.png", step + 1));
    scheduleHintAgain();
}

// --- screws ----------------------------------------------------------------------------------------

void Phase16_ShootingItems::buildScrews() {
    for (int s = 0; s < 3; ++s) {
        _popup.screws[s] = createSprite(_popup.layer, kScrewPicture, kScrewAt[s]);
        if (s > 0) _popup.screws[s]->setOpacity(kToolDimmed);
    }
    _popup.driver = createSprite(_popup.layer, kDriverPicture, kDriverAt);
    _popup.driver->setOpacity(kToolDimmed);
    Animation* driving = Animation::create();
    // The nine pictures of 0.1 seconds each make one driving last 0.9 seconds; the same animation
    // is used for all three screws.
    for (int f = 1; f <= kDrivingFrames; ++f)
        driving->addSpriteFrameWithFile(getFormatedString("Phase16_popUp4_UseScrew_%d.png", f));
    driving->setDelayPerUnit(kDrivingFrameTime);
    _popup.driving = driving;
}

bool Phase16_ShootingItems::screwsBegan() {
    // While a screw is driven (or slides back) the popup takes no touch but its close button.
    for (Sprite* screw : _popup.screws)
        if (isBusy(screw)) return false;
    const int step = _popup.screwStep;
    if (step < 0 || step > kDriverStep) return true;
    // Only the piece in turn can be taken; screws already driven keep full opacity but are not
    // looked at again.
    Sprite* piece = step == kDriverStep ? _popup.driver : _popup.screws[step];
    piece->setLocalZOrder(2);
    // The screwdriver sliding back cannot be taken either.
    if (!hits(piece, touchPoint) || piece->getOpacity() != 255 || isBusy(piece)) return true;
    _dragging = true;
    if (step == kDriverStep) {
        piece->setLocalZOrder(3);
        piece->setTexture("Phase16_popUp4_Usescrowdriver.png");
        parkHint();
    } else {
        piece->setTexture("Phase16_popUp4_UseScrew_1.png");
        // Moves the hand to the hole of this screw, since screwsMoved takes the meeting with the
        // hand as the sign that the screw is in.
        placeHint(kScrewHole[step]);
    }
    TapButtonSound();
    return true;
}

void Phase16_ShootingItems::screwsMoved() {
    const int step = _popup.screwStep;
    if (step < 0 || step > kDriverStep) return;
    Sprite* piece = step == kDriverStep ? _popup.driver : _popup.screws[step];
    piece->setPosition(touchPoint.x, touchPoint.y + kScrewLift);
    if (step < kDriverStep) {
        if (!meet(piece, _hintHand)) return;
        toolBurst();
        playSound("Screw Put.mp3");
        _dragging = false;
        piece->setPosition(kScrewIn[step]);
        // The screw is remembered here because the step becomes 3 for each of them, and driveScrew
        // needs to know which one to turn and which comes next.
        _popup.driverTarget = step;
        _popup.driver->setOpacity(255);
        _popup.screwStep = kDriverStep;
        IndicationPosition();
        return;
    }
    const int target = _popup.driverTarget;
    if (target < 0 || target > 2 || !meet(piece, _popup.screws[target])) return;
    driveScrew(target);
}

// Turns screw s while the screwdriver stands beside it, then opens the next step. The screw is the
// busy node meanwhile, and that is what makes screwsBegan refuse touches until the callback has
// run.
void Phase16_ShootingItems::driveScrew(int s) {
    _dragging = false;
    _popup.driver->setPosition(kDriverDriving[s]);
    playSound("screw driver.mp3");
    Sprite* screw = _popup.screws[s];
    // Runs together with the animation and ends earlier, after 0.5 of its 0.9 seconds; screw 0
    // goes from y 616 to 626.
    screw->runAction(MoveBy::create(kScrewRiseTime, Vec2(0, kScrewRise)));
    screw->runAction(Sequence::create(Animate::create(_popup.driving), CallFunc::create([this, s] {
        Sprite* driver = _popup.driver;
        slideBack(driver, kDriverAt, kDriverPicture);
        toolBurst();
        // After screw 0 the step becomes 1 and screw 1 is lit. After screw 2 it becomes 3, which
        // equals kDriverStep: no screw is left, next is the screwdriver itself, and the task
        // finishes below.
        _popup.screwStep = s + 1;
        Sprite* next = _popup.screwStep == kDriverStep ? driver : _popup.screws[_popup.screwStep];
        next->setOpacity(255);
        // Has to follow the line that lights the next piece: after the last screw that piece is
        // the screwdriver, and it should still end up dimmed.
        driver->setOpacity(kToolDimmed);
        IndicationPosition();
        _popup.driverTarget = -1;
        driver->setLocalZOrder(2);
        if (_popup.screwStep == kDriverStep) finishTask();
    })));
}

void Phase16_ShootingItems::screwsEnded() {
    const int step = _popup.screwStep;
    // At step 3 the screwdriver was dropped before it met its screw; driverTarget is kept, so the
    // same screw can be tried again.
    if (step == kDriverStep)
        slideBack(_popup.driver, kDriverAt, kDriverPicture);
    else if (step >= 0 && step < kDriverStep)
        slideBack(_popup.screws[step], kScrewAt[step], kScrewPicture);
    scheduleHintAgain();
}

// --- parts -----------------------------------------------------------------------------------------

void Phase16_ShootingItems::buildParts() {
    for (int p = 0; p < 5; ++p) {
        _popup.parts[p] =
            createSprite(_popup.layer, getFormatedString("Phase16_popUp5_PanelItems_%d.png", p + 1), kPartAt[p]);
        // Only the first part starts at full opacity; partsMoved lights the others one by one, so
        // they are placed in the order of the tray.
        if (p > 0) _popup.parts[p]->setOpacity(kPartWaiting);
    }
}

bool Phase16_ShootingItems::partsBegan() {
    for (int p = 0; p < 5; ++p) {
        Sprite* part = _popup.parts[p];
        // Waiting parts have opacity 150 and placed ones 250, so the test for exactly 255 leaves
        // just the part in turn.
        if (!hits(part, touchPoint) || isBusy(part) || part->getOpacity() != 255) continue;
        _dragging = true;
        part->setLocalZOrder(2);
        part->setTexture(getFormatedString("Phase16_popUp5_UseItems_%d.png", p + 1));
        _held = p;
        // The hand on the shadow is the drop zone that partsMoved tests, so a drag without this
        // call could not end in the right place.
        placeHint(kShadowAt[p]);
        if (p == 0) {
            audio()->stopAllEffects();
            playSound("Put it on its shadow.mp3");
        }
        TapButtonSound();
        break;
    }
    return true;
}

void Phase16_ShootingItems::partsMoved() {
    Sprite* part = _popup.parts[_held];
    part->setPosition(touchPoint.x, touchPoint.y + kPartLift);
    if (!meet(part, _hintHand)) return;
    playSound(kPutSound);
    toolBurst();
    _dragging = false;
    part->setPosition(kPartPlaced[_held]);
    part->setOpacity(kPartPlacedOpacity);
    const int placed = ++_popup.partsPlaced;
    // The new count is also the index of the next part: after the first is placed, placed is 1 and
    // parts[1] is lit. At 5 there is no such part, hence the test.
    if (placed < 5) _popup.parts[placed]->setOpacity(255);
    if (placed == 5) finishTask();
    IndicationPosition();
    _held = 0;
}

void Phase16_ShootingItems::partsEnded() {
    slideBack(_popup.parts[_held], kPartAt[_held], getFormatedString("Phase16_popUp5_PanelItems_%d.png", _held + 1));
    // The finger counts here, not the part, which is held 30 points higher. A part set down on its
    // shadow has already ended the drag and does not get this far.
    if (kWrongDropArea.containsPoint(touchPoint)) {
        audio()->stopAllEffects();
        // The range 0 to 6 must match the number of names in kWrongVoices.
        playSound(kWrongVoices[randomInt(0, 6)]);
    }
    scheduleHintAgain();
}

// --- wires -----------------------------------------------------------------------------------------

void Phase16_ShootingItems::buildWires() {
    // The builder runs after openPopUp has created the button, so it can move it to the place this
    // popup needs and raise it above the pieces added later.
    _popup.closeButton->setPosition(kWiresCloseAt);
    _popup.closeButton->setLocalZOrder(kWiresCloseZ);
    for (int w = 0; w < 3; ++w) {
        _popup.wirePictures[w] =
            createSprite(_popup.layer, getFormatedString("Phase16_popUp6_CutImg_%d.png", w + 1), kWirePictureAt, 0);
        _popup.leftEnds[w] = createSprite(_popup.layer, "Phase16_DummyImg.png", kLeftEndAt[w], kEndZ);
        _popup.rightEnds[w] = createSprite(_popup.layer, "Phase16_DummyImg.png", kRightEndAt[w], kEndZ);
    }
    _popup.wireFrame = createSprite(_popup.layer, "Phase16_popUp6_frame.png", kWireFrameAt, 0);
    _popup.wireFrame->setScale(kWireFrameScaleX, kWireFrameScaleY);
    _popup.trail = ParticleSystem::create("WhiteWire.plist");
    _popup.layer->addChild(_popup.trail, 0);
    _popup.trail->stopSystem();
}

bool Phase16_ShootingItems::wiresBegan() {
    for (int w = 0; w < 3; ++w) {
        const bool left = hits(_popup.leftEnds[w], touchPoint);
        // A wire may be started from either end. Ends of joined wires are parked away, so they are
        // no longer found here.
        if (!left && !hits(_popup.rightEnds[w], touchPoint)) continue;
        _popup.trail->setPosition(touchPoint);
        _popup.trail->resetSystem();
        if (left) {
            playSound(kWireTap);
            // A delay on the background serves as a timer: while it runs the background counts as
            // busy, and wiresMoved does not start the tap sound again for 1.85 seconds.
            _background->runAction(DelayTime::create(kWireTapGuard));
            _popup.fromLeft = w;
        } else {
            _popup.fromRight = w;
        }
        _dragging = true;
        _popup.trail->setStartColor(wireColour(w));
        _popup.trail->setEndColor(wireColour(w));
        TapButtonSound();
        break;
    }
    return true;
}

void Phase16_ShootingItems::wiresMoved() {
    if (!isBusy(_background)) {
        _background->runAction(DelayTime::create(kWireTapGuard));
        playSound(kWireTap);
    }
    _popup.trail->setPosition(touchPoint);
    const int fromLeft = _popup.fromLeft;
    const int fromRight = _popup.fromRight;
    // The end where the drag began decides which one completes it: started at right end 2, only
    // left end 2 joins, and other ends passed on the way are ignored.
    if (fromLeft == -1 && fromRight >= 0 && fromRight < 3) {
        if (hits(_popup.leftEnds[fromRight], touchPoint)) joinWire(fromRight);
    } else if (fromLeft >= 0 && fromLeft < 3) {
        if (hits(_popup.rightEnds[fromLeft], touchPoint)) joinWire(fromLeft);
    }
    // The wires can be joined in any order, so all three flags are checked instead of a count.
    if (_popup.joined[0] && _popup.joined[1] && _popup.joined[2]) finishTask();
}

void Phase16_ShootingItems::joinWire(int w) {
    // Ending the drag here means that wiresEnded is not called for this touch, which is why the
    // trail is stopped and both start marks are cleared in this method as well.
    _dragging = false;
    playSound("common wire joint.mp3");
    toolBurst();
    _popup.trail->stopSystem();
    // Moves both invisible-in-use ends out of reach, so a finished wire can be neither started nor
    // joined a second time.
    _popup.leftEnds[w]->setPosition(kParked);
    _popup.rightEnds[w]->setPosition(kParked);
    _popup.joined[w] = true;
    _popup.wirePictures[w]->setTexture(getFormatedString("Phase16_popUp6_DoneImg_%d.png", w + 1));
    _popup.fromLeft = -1;
    _popup.fromRight = -1;
}

void Phase16_ShootingItems::wiresEnded() {
    // Let go between the ends, the wire is simply forgotten: with both marks at -1 the next touch
    // can begin at any free end.
    _popup.trail->stopSystem();
    _popup.fromLeft = -1;
    _popup.fromRight = -1;
}
