/*
 * Runs a sorting level in which floor objects are dragged into boxes that ask for them one at a
 * time. Set-up draws the targets first, because building a box reads its first request from that
 * list. From then on the tag of a box's outline is the request in force: a drop is matched against
 * it, and a correct one advances the box's index and writes the next tag. The touch handlers share
 * the selected number and the moved flag. When the last box is full the closing is scheduled; it
 * stops the idle hint and brings the story character back.
 */
#include "levels/chores/Phase13_bedroomCleaning.h"

#include <iterator>

#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/CCImageChange.h"
#include "kit/CCSoundAction.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr int kZ = 0;
constexpr int kOverlayZ = 100;  // the hint overlay, above the level, beside the particle layer

// Objects are numbered from 1, so object k is entry k - 1: object 3 lies at (66, 394). A wrong
// drop puts the floor picture back here.
constexpr Vec2 kHomes[Phase13_bedroomCleaning::kObjectCount] = {
    {281, 697}, {165, 455}, {66, 394},  {55, 411},  {268, 448}, {467, 468}, {222, 327}, {170, 340},
    {147, 282}, {540, 288}, {483, 239}, {477, 142}, {191, 693}, {60, 485},  {353, 180}, {418, 199},
    {383, 224}, {299, 213}, {314, 266}, {413, 305}, {549, 197}, {404, 274}, {430, 290}, {398, 474},
};

struct BoxPlace {
    Vec2 box;  // the box, its lid and its open picture
    Vec2 outline;
    Vec2 stars[Phase13_bedroomCleaning::kPerBox];
    Rect opening;  // where a wrong drop is answered by a voice
};

// Positions are those inside a box's layer and match the level's own once the layer has slid to
// (0, 0). Before the slide box 1 stands at x 688 + 400 = 1088. The hint, the burst and the drop
// tests use the final positions at all times.
constexpr BoxPlace kBoxPlaces[Phase13_bedroomCleaning::kBoxCount] = {
    {{688, 756}, {682, 724}, {{647, 787}, {678, 776}, {708, 766}}, {683, 770, 80, 30}},
    {{697, 577}, {689, 545}, {{657, 607}, {688, 595}, {719, 585}}, {687, 594, 80, 30}},
    {{697, 404}, {689, 371}, {{654, 433}, {684, 423}, {713, 412}}, {683, 420, 80, 30}},
    {{691, 238}, {687, 207}, {{651, 268}, {682, 257}, {711, 245}}, {677, 258, 80, 30}},
};

constexpr Vec2 kBoxLayerStart{400, 0};
constexpr float kBoxSlide = 0.5f;
constexpr float kBoxEntryDelay = 1.f;
constexpr float kBoxOpenFade = 0.2f;

constexpr const char* kBackgroundPicture = "phase13_bg.png";
constexpr const char* kPanelPicture = "phase13_panel.png";
constexpr Vec2 kPanelPosition{687, 502};
constexpr const char* kBoxFile = "phase13_box.png";
constexpr const char* kLidFile = "phase13_Boxclose.png";
constexpr const char* kOpenFile = "phase13-Boxopen.png";
constexpr const char* kEmptyStar = "phase13_BoxstarBlanck.png";
constexpr const char* kFullStar = "phase13_Boxstar.png";

constexpr const char* kPickSound = "tool pick common.mp3";
constexpr const char* kArriveSound = "object in.mp3";
constexpr float kArriveSoundSpan = 0.31f;
constexpr const char* kOpenSound = "popup open.mp3";
constexpr float kOpenSoundSpan = 0.44f;
constexpr const char* kSparklePattern = "tap sparkle %d.mp3";
constexpr const char* kWellDone = "Well done you did a great job.mp3";
constexpr const char* kWrongVoices[] = {"incorrect.mp3", "no.mp3",   "not that one.mp3", "not there.mp3",
                                        "ops.mp3",       "play again.mp3", "that's wrong.mp3"};

constexpr float kDropShrink = 0.2f;
constexpr float kDropSink = 30.f;
constexpr float kBurstDelay = 0.1f;
constexpr float kOutlineShowsObject = 0.5f;
constexpr float kOutlineShowsNext = 1.f;
constexpr float kLidBack = 0.2f;
constexpr float kLidFade = 0.1f;
constexpr float kClosingAfter = 2.f;
constexpr float kHintDelay = 1.f;
constexpr int kHintSeconds = 1;

constexpr float kStandX = 550.f;
constexpr float kOffX = 1700.f;
constexpr float kWalk = 0.5f;

float highY() { return -540.f - static_cast<float>(I5_Width); }
float lowY() { return -640.f - static_cast<float>(I5_Width); }

Rect squareAround(const Vec2& centre, float side) {
    return Rect(centre.x - side / 2, centre.y - side / 2, side, side);
}

}  // namespace

Scene* Phase13_bedroomCleaning::createScene() { return sceneWithLayer(create()); }

// --- tables -------------------------------------------------------------------------------------------

Vec2 Phase13_bedroomCleaning::homeOf(int object) { return validObject(object) ? kHomes[object - 1] : Vec2(); }
Vec2 Phase13_bedroomCleaning::outlinePositionOf(int box) {
    return validBox(box) ? kBoxPlaces[box - 1].outline : Vec2();
}
Rect Phase13_bedroomCleaning::openingOf(int box) { return validBox(box) ? kBoxPlaces[box - 1].opening : Rect(); }
std::string Phase13_bedroomCleaning::floorPicture(int k) { return getFormatedString("phase13_objects_0%d.png", k); }
std::string Phase13_bedroomCleaning::liftedPicture(int k) { return getFormatedString("phase13_useobjects_0%d.png", k); }
std::string Phase13_bedroomCleaning::boxPicture(int k) { return getFormatedString("phase13_boxobjects_0%d.png", k); }
std::string Phase13_bedroomCleaning::outlinePicture(int k) {
    return getFormatedString("phase13_boxobjectsshadow_0%d.png", k);
}

// Gives 0 for a box number out of range, which matches no object because objects count from 1.
int Phase13_bedroomCleaning::askedBy(int box) const {
    const Sprite* outline = getOutline(box);
    return outline ? outline->getTag() : 0;
}

Sprite* Phase13_bedroomCleaning::getStar(int box, int n) const {
    if (!validBox(box) || n < 1 || n > kPerBox) return nullptr;
    return _boxes[box - 1].stars[n - 1];
}

bool Phase13_bedroomCleaning::isClosingScheduled() const { return _closed; }

// --- set-up -------------------------------------------------------------------------------------------

bool Phase13_bedroomCleaning::buildLevel() {
    _background = createSprite(this, kBackgroundPicture, 384.f, 512.f, kZ);
    createSprite(this, kPanelPicture, kPanelPosition, kZ);
    drawTargets();
    for (int b = 1; b <= kBoxCount; ++b) buildBox(b);
    // At 1 s the slide-in starts. Box b waits another 0.5 * b and slides for 0.5 s, so box 1 rests
    // at 2 s and box 4 at 3.5 s, ahead of their openings at 4 s and 5.5 s. Change these times
    // together with boxOpensAt.
    scheduleOnce(schedule_selector(Phase13_bedroomCleaning::boxEntryEffect), kBoxEntryDelay);

    for (int k = 1; k <= kObjectCount; ++k) {
        _floor[k - 1] = createSprite(this, floorPicture(k), homeOf(k), kZ);
        _floor[k - 1]->setTag(k);
    }
    // Made after all the floor pictures: at equal z the later sprite is drawn on top, so a dragged
    // object passes over whatever still lies on the floor.
    for (int k = 1; k <= kObjectCount; ++k) {
        _lifted[k - 1] = createSprite(this, liftedPicture(k), homeOf(k), kZ);
        _lifted[k - 1]->setTag(k);
        _lifted[k - 1]->setVisible(false);
    }
    scheduleOnce(schedule_selector(Phase13_bedroomCleaning::CharacterEnter2), kStoryDelay);
    return true;
}

void Phase13_bedroomCleaning::afterSetUp() {
    _hint = addHintOverlay(kOverlayZ);
    schedule([this](float dt) { idleCheck(dt); }, "idleCheck");
    startIdleCount();
}

// Called at set-up and after a touch ends. A count already running is kept, not doubled, and the
// seconds are not cleared here: onTouchEnded does that before calling.
void Phase13_bedroomCleaning::startIdleCount() {
    if (!isScheduled(kSecondKey)) schedule([this](float dt) { CounterSecond(dt); }, 1.f, kSecondKey);
}

void Phase13_bedroomCleaning::drawTargets() {
    // Each draw picks among the 24 objects; a repeat is drawn again.
    int filled = 0;
    // Ends because there are more objects than targets; kObjectCount must never drop below
    // kTargetCount, or no fresh number would be left to find.
    while (filled < kTargetCount) {
        const int r = 1 + static_cast<int>(random32() % kObjectCount);
        bool known = false;
        for (int i = 0; i < filled; ++i) known |= _targets[static_cast<size_t>(i)] == r;
        if (!known) _targets[static_cast<size_t>(filled++)] = r;
    }
    // Each box owns a run of three places, starting at 0, 3, 6 and 9. As the targets are distinct,
    // no two boxes ask for the same object.
    for (int b = 0; b < kBoxCount; ++b) _targetIndex[static_cast<size_t>(b)] = b * kPerBox;
}

void Phase13_bedroomCleaning::buildBox(int b) {
    Box& box = _boxes[b - 1];
    const BoxPlace& place = kBoxPlaces[b - 1];
    box.layer = Layer::create();
    box.layer->setPosition(kBoxLayerStart);
    addChild(box.layer, kZ);

    box.box = createSprite(box.layer, kBoxFile, place.box);
    box.lid = createSprite(box.layer, kLidFile, place.box);
    box.open = createSprite(box.layer, kOpenFile, place.box);
    // The open parts wait at opacity 0 for openBox to fade them in. A full box hides them by
    // visibility instead, so a fade still running cannot bring them back.
    box.open->setOpacity(0);
    const int asked = _targets[static_cast<size_t>(_targetIndex[b - 1])];
    box.outline = createSprite(box.layer, outlinePicture(asked), place.outline);
    box.outline->setTag(asked);
    box.outline->setOpacity(0);
    for (int n = 0; n < kPerBox; ++n) {
        box.stars[n] = createSprite(box.layer, kEmptyStar, place.stars[n]);
        box.stars[n]->setOpacity(0);
    }
    // Each box opens on its own timer (run by its layer, so no cancelling of the level's
    // schedules can leave it shut).
    box.layer->runAction(Sequence::create(DelayTime::create(boxOpensAt(b)), CallFunc::create([this, b] { openBox(b); })));
}

void Phase13_bedroomCleaning::openBox(int b) {
    Box& box = _boxes[b - 1];
    // A box filled before it opened stays closed as it is.
    if (_fill[b - 1] >= kPerBox) return;
    box.lid->setOpacity(0);
    runAction(CCSoundAction::create(kOpenSound, kOpenSoundSpan, 0));
    for (Sprite* s : {box.open, box.outline, box.stars[0], box.stars[1], box.stars[2]})
        s->runAction(FadeTo::create(kBoxOpenFade, 255));
}

void Phase13_bedroomCleaning::boxEntryEffect(float) {
    for (int b = 1; b <= kBoxCount; ++b) {
        const float wait = 0.5f * static_cast<float>(b);
        _boxes[b - 1].layer->runAction(
            Sequence::create(DelayTime::create(wait), MoveTo::create(kBoxSlide, Vec2(0, 0))));
        // Timed to the end of the slide: box 2 waits 1 s, lands 0.5 s later and sounds then.
        _background->runAction(Sequence::create(DelayTime::create(wait + kBoxSlide),
                                                CCSoundAction::create(kArriveSound, kArriveSoundSpan, 0)));
    }
}

// --- hint and idle -----------------------------------------------------------------------------------------

void Phase13_bedroomCleaning::boxOneHint() {
    if (!_hint) return;
    // The first floor object that box 1 asks for (once box 1 is full: the last one it took).
    const int asked = askedBy(1);
    for (int k = 1; k <= kObjectCount; ++k) {
        if (_floor[k - 1]->getTag() != asked) continue;
        const Vec2 from = homeOf(k);
        const Vec2 to = outlinePositionOf(1);
        _hint->OneWayHintAnimation(kHintDelay, from.x, from.y, to.x, to.y, -1, kHintSeconds);
        return;
    }
}

void Phase13_bedroomCleaning::CounterSecond(float) { ++_idleSeconds; }

// Runs on each frame while the count moves once a second. The reset keeps the hint from being
// started again on the following frames, and lets it come back after another 50 s.
void Phase13_bedroomCleaning::idleCheck(float) {
    if (_idleSeconds != kIdleHintSeconds) return;
    boxOneHint();
    _idleSeconds = 0;
}

// --- touches -------------------------------------------------------------------------------------------------

bool Phase13_bedroomCleaning::onTouchBegan(Touch*, Event*) {
    // The idle count stands still for the length of a touch, so holding an object for long does
    // not bring the hint up.
    unschedule(kSecondKey);
    _selected = 0;
    _dragged = false;
    // Goes backwards because objects made later are drawn over earlier ones: where 24 and 5
    // overlap, 24 is picked. An object already in a box has its floor picture hidden and is passed
    // over.
    for (int k = kObjectCount; k >= 1; --k) {
        Sprite* floor = _floor[k - 1];
        if (!floor->isVisible() || !floor->getBoundingBox().containsPoint(touchPoint)) continue;
        _selected = k;
        playSound(kPickSound);
        break;
    }
    return true;
}

void Phase13_bedroomCleaning::onTouchMoved(Touch*, Event*) {
    if (_selected == 0) return;
    _dragged = true;
    if (SettingPanel* panel = getPanel()) panel->hideUI();
    // The floor picture is the one hit-tested, so hiding it takes the object out of play. A wrong
    // drop shows it again; a correct one leaves it hidden for good.
    _floor[_selected - 1]->setVisible(false);
    Sprite* lifted = _lifted[_selected - 1];
    lifted->setVisible(true);
    lifted->setPosition(touchPoint.x, touchPoint.y + kLiftAbove);
}

void Phase13_bedroomCleaning::onTouchEnded(Touch*, Event*) {
    _idleSeconds = 0;
    startIdleCount();
    if (SettingPanel* panel = getPanel()) panel->showUI();

    // Taken and cleared before the branches, so each way out leaves nothing selected.
    const int object = _selected;
    _selected = 0;
    // A touch that never moved dragged nothing: it drops nothing, wherever the object was last.
    if (object != 0 && _dragged) {
        Sprite* lifted = _lifted[object - 1];
        if (const int b = acceptingBox(lifted)) {
            lifted->runAction(Spawn::create(ScaleTo::create(kDropShrink, 0.f),
                                            MoveBy::create(kDropShrink, Vec2(0, -kDropSink))));
            checkBoxItem(b);
            return;
        }
        wrongDrop(object);
    }
    logTouchPosition(touchPoint);
}

// Needs an overlap and a matching tag. Box 1's outline at (682, 724) gives a square from (632,
// 674) to (732, 774), and the lifted picture's whole bounding box is tested against it, so a small
// overlap is enough.
int Phase13_bedroomCleaning::acceptingBox(Sprite* lifted) const {
    // The outline's place inside its box layer: a box still sliding in, or not open yet, takes
    // its object all the same.
    for (int b = 1; b <= kBoxCount; ++b) {
        const Sprite* outline = _boxes[b - 1].outline;
        log("box image%d", outline->getTag());
        log("MoveObject image%d", lifted->getTag());
        if (squareAround(outline->getPosition(), kDropSquare).intersectsRect(lifted->getBoundingBox()) &&
            outline->getTag() == lifted->getTag())
            return b;
    }
    return 0;
}

void Phase13_bedroomCleaning::wrongDrop(int object) {
    Sprite* floor = _floor[object - 1];
    Sprite* lifted = _lifted[object - 1];
    floor->setVisible(true);
    floor->setPosition(homeOf(object));
    lifted->setVisible(false);
    // Here the lifted picture counts as a square around its position, not as its bounding box.
    // Dropped at (640, 730) it spans 590 to 690 by 680 to 780 and meets box 1's opening, which
    // begins at (683, 770). Away from the openings the object goes back without a voice.
    const Rect near = squareAround(lifted->getPosition(), kDropSquare);
    for (int b = 1; b <= kBoxCount; ++b) {
        if (!openingOf(b).intersectsRect(near)) continue;
        AudioEngine::getInstance()->stopAllEffects();
        playSound(kWrongVoices[random32() % std::size(kWrongVoices)]);
        return;
    }
}

void Phase13_bedroomCleaning::checkBoxItem(int b) {
    Box& box = _boxes[b - 1];
    // Read before the tag is overwritten below: it names the object just placed, whose picture the
    // box shows for a moment.
    const int placed = box.outline->getTag();
    // After the third drop this points past the box's own run, and for box 4 to 12, past the end
    // of _targets. It is read only while the box still has room.
    ++_targetIndex[b - 1];
    const int n = ++_fill[b - 1];

    if (ParticleSetup* particles = getParticleSetup())
        particles->ResetParticle(false, outlinePositionOf(b), kBurstDelay);
    playSound(getFormatedString(kSparklePattern, 1 + static_cast<int>(random32() % 3)));
    // Counted over all boxes together, so the praise comes with drops 2, 4, 6 and so on up to 12.
    if (++_correctDrops % 2 == 0) appriciation();
    if (_hint) _hint->HideHint();

    if (n < kPerBox) {
        box.stars[n - 1]->setTexture(kFullStar);
        const int next = _targets[static_cast<size_t>(_targetIndex[b - 1])];
        // The new request holds from this moment although its outline is drawn later, so a quick
        // second drop is judged against the next object.
        box.outline->setTag(next);
        // The two changes run side by side, so both times count from this drop.
        box.outline->runAction(Spawn::create(CCImageChange::create(boxPicture(placed), kOutlineShowsObject),
                                             CCImageChange::create(outlinePicture(next), kOutlineShowsNext)));
        return;
    }
    for (Sprite* s : {box.stars[0], box.stars[1], box.stars[2], box.open, box.outline}) s->setVisible(false);
    // For a box filled before it opened the lid is still at full opacity, and this fade changes
    // nothing.
    box.lid->runAction(Sequence::create(DelayTime::create(kLidBack), FadeTo::create(kLidFade, 255)));
    // Goes on only when all four boxes are full, which happens once, on the twelfth correct drop.
    for (int f : _fill)
        if (f < kPerBox) return;
    _closed = true;
    scheduleOnce([this](float dt) { CharacterEnter(dt); }, kClosingAfter, "closing");
}

// --- closing -----------------------------------------------------------------------------------------------

void Phase13_bedroomCleaning::CharacterEnter(float) {
    // A later touch end could start the count again through startIdleCount; with idleCheck gone as
    // well, nothing turns it into a hint.
    unschedule(kSecondKey);
    unschedule("idleCheck");
    SkeletonNode* character = getStoryCharacter();
    // The burst, the button's pulse and the voice hang on the character's walk, so without a
    // character they are left out too.
    if (!character) return;
    character->stopAllActions();
    character->setPosition(kOffX, highY());
    character->clearTracks();
    // One Idle and two Lipsing are queued, and the waits below use the same numbers: one idle
    // length before the voice, two lipsing lengths before the walk out. Change both together.
    character->setAnimation(1, "Idle", false);
    character->addAnimation(1, "Lipsing", false, 0.f);
    character->addAnimation(1, "Lipsing", false, 0.f);
    const float idle = GetAnimationDuration(character, "Idle");
    const float lipsing = GetAnimationDuration(character, "Lipsing");
    character->runAction(Sequence::create(
        MoveTo::create(kWalk, Vec2(kStandX, highY())), DelayTime::create(idle), CallFunc::create([this] {
            if (ParticleSetup* particles = getParticleSetup()) particles->ResetParticle(true, Vec2(), 0.f);
            if (SettingPanel* panel = getPanel()) panel->levelScaleInOut();
            playVoice(kWellDone);
        }),
        DelayTime::create(2.f * lipsing), MoveTo::create(kWalk, Vec2(kOffX, lowY()))));
}
