/*
 * Runs a tidying level in which things lying about the room are dragged onto their places in a
 * cupboard. Tables tie a thing to its place by tag, and placeOf turns the thing's number into a
 * place number for the arrow, the snap test and the filling. A touch selects a thing and lights a
 * highlight; a move that comes near enough puts the thing back in mid-drag, while lifting the
 * finger earlier sends it home. The highlights are shared state: filling a book or towel place
 * depends on which one is lit. The count of things put back decides the praise and the end.
 */
#include "levels/chores/Phase15_DressupRoom_Cleaning.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr int kZ = 0;
constexpr int kOverlayZ = 100;
// Above the things at rest, which lie at 0 or 1, and below the hint overlay, so the arrow stays in
// front of a dragged thing.
constexpr int kHeldZ = 5;

constexpr const char* kBackgroundPicture = "Phs15_Bg.png";
constexpr const char* kCupboardPicture = "Phs15_Cupboard_Part1.png";
constexpr Vec2 kCupboardPosition{244, 673};
struct Overlay {
    const char* picture;
    Vec2 at;
};
constexpr Overlay kOverlays[] = {{"Phs15_Cupboard_Part2.png", {219, 360}},
                                 {"Phs15_Cupboard_Part3.png", {219, 359}},
                                 {"Phs15_Cupboard_Part4.png", {219, 360}}};
constexpr const char* kHanger = "Phs15_Dress_Hanger.png";

/// A place in the cupboard (positions in the cupboard picture's space). Hangers (17 to 21)
/// carry their dress picture and its highlight as children at `dressAt`.
struct CupboardPlace {
    Vec2 at;
    const char* picture;  // the place itself, or on a hanger the dress that hangs there
    int tag;              // the thing it waits for; 0: decoration, always shown
    const char* highlight;
    // Within the cupboard, 0 lies under its overlay pictures. Those are at 1 but are made before
    // the places, so a place at 1 is drawn over them.
    int z;
    bool hanger;
    Vec2 dressAt;
};

// Place p is entry p - 1, and place and thing numbers differ: thing 13 waits at place 18. Sixteen
// entries carry a tag, one for each thing; places 4, 5, 10, 14 and 17 are decoration.
constexpr CupboardPlace kPlaces[Phase15_DressupRoom_Cleaning::kPlaceCount] = {
    {{156, 569}, "Phs15_Makeup_Item1_1.png", 1, "Phs15_Makeup_Item1_3.png", 0, false, {}},
    {{151, 545}, "Phs15_Makeup_Item2_2.png", 2, "Phs15_Makeup_Item2_3.png", 0, false, {}},
    {{108, 560}, "Phs15_Makeup_Item3_1.png", 3, "Phs15_Makeup_Item3_3.png", 0, false, {}},
    {{85, 550}, "Phs15_Makeup_Item4_1.png", 0, nullptr, 0, false, {}},
    {{123, 380}, "Phs15_Goggle1.png", 0, nullptr, 0, false, {}},
    {{96, 370}, "Phs15_Goggle2.png", 4, "Phs15_Goggle2_3.png", 0, false, {}},
    {{168, 373}, "Phs15_Goggle3.png", 5, "Phs15_Goggle3_3.png", 0, false, {}},
    {{100, 203}, "Phs15_Book1_2.png", 6, "Phs15_Book1_3.png", 0, false, {}},
    {{101, 219}, "Phs15_Book2_2.png", 7, "Phs15_Book2_3.png", 0, false, {}},
    {{185, 235}, "Phs15_Book3.png", 0, nullptr, 0, false, {}},
    {{106, 73}, "Phs15_Sandal1_2.png", 8, "Phs15_Sandal1_3.png", 0, false, {}},
    {{188, 79}, "Phs15_Sandal2_2.png", 9, "Phs15_Sandal2_3.png", 0, false, {}},
    {{271, 77}, "Phs15_Sandal3_2.png", 10, "Phs15_Sandal3_3.png", 0, false, {}},
    {{361, 92}, "Phs15_Sandal4_2.png", 0, nullptr, 0, false, {}},
    {{279, 210}, "Phs15_Towel1_2.png", 11, "Phs15_Towel1_3.png", 1, false, {}},
    {{278, 230}, "Phs15_Towel2_2.png", 12, "Phs15_Towel2_3.png", 1, false, {}},
    {{249, 634}, "Phs15_Dress5_1.png", 0, nullptr, 1, true, {50, -131}},
    {{281, 634}, "Phs15_Dress1_1.png", 13, "Phs15_Dress1_3.png", 1, true, {47, -147}},
    {{321, 634}, "Phs15_Dress2_1.png", 14, "Phs15_Dress2_3.png", 1, true, {52, -151}},
    {{351, 634}, "Phs15_Dress3_1.png", 15, "Phs15_Dress3_3.png", 1, true, {39, -88}},
    {{381, 634}, "Phs15_Dress4_1.png", 16, "Phs15_Dress4_3.png", 1, true, {46, -76}},
};
// CupboardPlace 4 is made first, then the others in order.
constexpr int kPlaceOrder[] = {4, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

struct Thing {
    const char* picture;
    Vec2 home;
};
constexpr Thing kThings[Phase15_DressupRoom_Cleaning::kThingCount] = {
    {"Phs15_Makeup_Item1_2.png", {606, 746}}, {"Phs15_Makeup_Item2_1.png", {526, 186}},
    {"Phs15_Makeup_Item3_2.png", {371, 313}}, {"Phs15_Goggle2_2.png", {70, 132}},
    {"Phs15_Goggle3_2.png", {519, 720}},      {"Phs15_Book1_1.png", {742, 400}},
    {"Phs15_Book2_1.png", {534, 500}},        {"Phs15_Sandal1_1.png", {712, 176}},
    {"Phs15_Sandal2_1.png", {504, 362}},      {"Phs15_Sandal3_1.png", {60, 212}},
    {"Phs15_Towel1_1.png", {612, 131}},       {"Phs15_Towel2_1.png", {642, 538}},
    {"Phs15_Dress1_2.png", {310, 156}},       {"Phs15_Dress2_2.png", {147, 292}},
    {"Phs15_Dress3_2.png", {534, 252}},       {"Phs15_Dress4_2.png", {639, 426}},
};
// Dresses 13 to 16 are aimed below their hanger.
constexpr float kDressTargetOffset[] = {-150.f, -150.f, -100.f, -100.f};

constexpr int kFirstBook = 6, kFirstTowel = 11, kFirstDress = 13;
// Place numbers, not thing numbers: books 6 and 7 belong to places 8 and 9, towels 11 and 12 to
// places 15 and 16. Within a pair either thing can fill either place.
constexpr int kBookPlaces[] = {8, 9};
constexpr int kTowelPlaces[] = {15, 16};
bool isBook(int n) { return n == kFirstBook || n == kFirstBook + 1; }
bool isTowel(int n) { return n == kFirstTowel || n == kFirstTowel + 1; }
bool isDress(int n) { return n >= kFirstDress && n < kFirstDress + 4; }

constexpr const char* kPickSound = "tool pick common.mp3";
constexpr float kArrowAbove = 50.f;
constexpr float kGoHome = 0.2f;
constexpr float kEndWait = 1.f;
constexpr int kHintCandidates = 10;  // the random arrow hint points at one of things 1 to 10

// The idle pulse of a thing lying in the room.
constexpr float kPulseScale = 1.05f;
constexpr float kPulseTime = 0.2f;
// The highlights' blink.
constexpr float kBlinkTime = 1.f;
constexpr uint8_t kBlinkLow = 150;

}  // namespace

Scene* Phase15_DressupRoom_Cleaning::createScene() { return sceneWithLayer(create()); }

Vec2 Phase15_DressupRoom_Cleaning::homeOf(int n) { return validThing(n) ? kThings[n - 1].home : Vec2(); }

// Thing 10 rests one step higher, so it is drawn over a neighbour it overlaps. onTouchEnded uses
// this to undo the raised z of a drag.
int Phase15_DressupRoom_Cleaning::restingZ(int n) { return n == 10 ? 1 : kZ; }

// Meant for things 1 to 16. Decorations carry tag 0, so asking for 0 would find place 4 and not
// the "none" result.
int Phase15_DressupRoom_Cleaning::placeOf(int n) const {
    for (int p = 1; p <= kPlaceCount; ++p)
        if (kPlaces[p - 1].tag == n) return p;
    return 0;
}

// Places are given in the cupboard's space, so the point goes through world space into the
// level's. For a dress that point is its hanger, and the target is lowered: dress 15 uses entry 2,
// 100 below.
Vec2 Phase15_DressupRoom_Cleaning::targetOf(int n) const {
    const int p = placeOf(n);
    if (p == 0 || !_cupboard) return Vec2();
    Vec2 t = convertToNodeSpace(_cupboard->convertToWorldSpace(kPlaces[p - 1].at));
    if (isDress(n)) t.y += kDressTargetOffset[n - kFirstDress];
    return t;
}

// --- set-up -------------------------------------------------------------------------------------------

bool Phase15_DressupRoom_Cleaning::buildLevel() {
    _background = createSprite(this, kBackgroundPicture, 384.f, 512.f, kZ);
    _cupboard = createSprite(this, kCupboardPicture, kCupboardPosition, kZ);
    for (const Overlay& o : kOverlays) createSprite(_cupboard, o.picture, o.at, 1);
    buildPlaces();

    for (int n = 1; n <= kThingCount; ++n) {
        Sprite* thing = createSprite(this, kThings[n - 1].picture, homeOf(n), restingZ(n));
        thing->setTag(n);
        _things[n - 1] = thing;
        startPulse(thing);
    }
    schedule([this](float dt) { idleView(dt); }, 1.f, "idleView");
    return true;
}

void Phase15_DressupRoom_Cleaning::buildPlaces() {
    // Place 4 shares z 0 with places 1 to 3; being made first, it is drawn beneath them.
    for (int p : kPlaceOrder) {
        const CupboardPlace& place = kPlaces[p - 1];
        Sprite* highlightParent = _cupboard;
        Vec2 highlightAt = place.at;
        // The hanger stays in view as the place, and just the dress on it is hidden until it is
        // put back. Elsewhere the place's own picture is hidden. putBack follows the same split.
        if (place.hanger) {
            Sprite* hanger = createSprite(_cupboard, kHanger, place.at, place.z);
            _places[p - 1] = hanger;
            _dresses[p - 1] = createSprite(hanger, place.picture, place.dressAt, 1);
            if (place.tag != 0) _dresses[p - 1]->setVisible(false);
            highlightParent = hanger;
            highlightAt = place.dressAt;
        } else {
            _places[p - 1] = createSprite(_cupboard, place.picture, place.at, place.z);
            if (place.tag != 0) _places[p - 1]->setVisible(false);
        }
        if (place.tag != 0) _places[p - 1]->setTag(place.tag);
        if (place.highlight) {
            Sprite* h = createSprite(highlightParent, place.highlight, highlightAt, place.hanger ? 1 : place.z);
            // The blink starts once and goes on while the highlight is hidden. Showing and hiding
            // must use visibility, since the fades keep rewriting the opacity.
            h->runAction(RepeatForever::create(
                Sequence::create(FadeTo::create(kBlinkTime, kBlinkLow), FadeTo::create(kBlinkTime, 255))));
            h->setVisible(false);
            _highlights[p - 1] = h;
        }
    }
}

void Phase15_DressupRoom_Cleaning::afterSetUp() { _hint = addHintOverlay(kOverlayZ); }

void Phase15_DressupRoom_Cleaning::startPulse(Sprite* thing) {
    // Gives a wait from 3 to 5 s, drawn once for each call, so the things do not pulse in step;
    // half of the random range gives 4 s.
    const float d = 3.f + 2.f * static_cast<float>(static_cast<double>(random32()) / 4294967295.0);
    // The scales are absolute, so after a touch has cut a pulse short the next one still ends at
    // size 1.
    thing->runAction(RepeatForever::create(Sequence::create(DelayTime::create(d), ScaleTo::create(kPulseTime, kPulseScale),
                                                            ScaleTo::create(kPulseTime, 1.f))));
}

// --- hints and voices -----------------------------------------------------------------------------------

void Phase15_DressupRoom_Cleaning::showArrowOver(const Vec2& p) {
    if (_hint) _hint->ShowArrowHint(Vec2(p.x, p.y + kArrowAbove), 0.f, 0.f, 0);
}

void Phase15_DressupRoom_Cleaning::afterStory() {
    // The choice does not look at whether the thing is still in the room.
    showArrowOver(homeOf(1 + static_cast<int>(random32() % kHintCandidates)));
}

void Phase15_DressupRoom_Cleaning::idleView(float) {
    // The old value is compared, so the voice comes on the tick that completes the limit: with a
    // limit of 10, nine ticks return here and the tenth sees 9 and plays.
    if (_idleSeconds++ < kIdleVoiceSeconds - 1) return;
    // The idle voice shares the level's voice channel with the praise: either stops the other.
    playVoice(kIdleVoice);
    _idleSeconds = 0;
}

// --- touches ------------------------------------------------------------------------------------------------

Sprite* Phase15_DressupRoom_Cleaning::highlightFor(int n) const {
    if (isTowel(n)) {
        const bool firstShows = _places[kTowelPlaces[0] - 1]->isVisible();
        return _highlights[(firstShows ? kTowelPlaces[1] : kTowelPlaces[0]) - 1];
    }
    if (isBook(n)) {
        const bool firstShows = _places[kBookPlaces[0] - 1]->isVisible();
        return _highlights[(firstShows ? kBookPlaces[1] : kBookPlaces[0]) - 1];
    }
    const int p = placeOf(n);
    return p ? _highlights[p - 1] : nullptr;
}

bool Phase15_DressupRoom_Cleaning::onTouchBegan(Touch*, Event*) {
    _idleSeconds = 0;
    // No visibility test: things put back are parked far away.
    for (int n = 1; n <= kThingCount; ++n) {
        Sprite* thing = _things[n - 1];
        if (!thing->getBoundingBox().containsPoint(touchPoint)) continue;
        if (_hint) _hint->HideArrowHint();
        playSound(kPickSound);
        _selected = n;
        // While held, a dress shows the picture it has on the hanger; onTouchEnded swaps the lying
        // one back.
        if (isDress(n)) thing->setTexture(getFormatedString("Phs15_Dress%d_1.png", n - kFirstDress + 1));
        thing->setLocalZOrder(kHeldZ);
        // Ends the pulse, and also a move home still under way together with its callback, so a
        // thing caught in flight does not end up with two pulses.
        thing->stopAllActions();
        if (Sprite* h = highlightFor(n)) h->setVisible(true);
        // The arrow and the snap target use the thing's own tagged place even for a book or towel,
        // whose highlight may be on the other place of the pair. The two places lie close
        // together, 16 apart in height for the books and 20 for the towels.
        const int p = placeOf(n);
        showArrowOver(convertToNodeSpace(_cupboard->convertToWorldSpace(kPlaces[p - 1].at)));
        break;
    }
    return true;
}

void Phase15_DressupRoom_Cleaning::onTouchMoved(Touch*, Event*) {
    SettingPanel* panel = getPanel();
    if (_selected == 0) {
        if (panel) panel->showUI();
        return;
    }
    if (panel) panel->hideUI();
    Sprite* thing = _things[_selected - 1];
    thing->setPosition(touchPoint.x, touchPoint.y + kLiftAbove);
    // Measured from the thing's raised position, not from the finger.
    if (thing->getPosition().distance(targetOf(_selected)) < kSnapDistance) putBack(_selected);
}

// Expects the highlight lit by onTouchBegan. If book 7 comes first, place 8 is lit, so it takes
// that place and shows book 7's picture; book 6 then finds place 8 filled, has place 9 lit and
// goes there. The texture is set because a place may receive the other thing of its pair.
void Phase15_DressupRoom_Cleaning::putBack(int n) {
    const auto fillPair = [this](const int (&places)[2], const std::string& picture) {
        const int p = _highlights[places[0] - 1]->isVisible() ? places[0] : places[1];
        _highlights[p - 1]->setVisible(false);
        _places[p - 1]->setTexture(picture);
        _places[p - 1]->setVisible(true);
    };
    const int p = placeOf(n);
    if (isDress(n)) {
        _dresses[p - 1]->setVisible(true);
        _highlights[p - 1]->setVisible(false);
    } else if (isTowel(n)) {
        fillPair(kTowelPlaces, getFormatedString("Phs15_Towel%d_2.png", n - kFirstTowel + 1));
    } else if (isBook(n)) {
        fillPair(kBookPlaces, getFormatedString("Phs15_Book%d_2.png", n - kFirstBook + 1));
    } else {
        _highlights[p - 1]->setVisible(false);
        _places[p - 1]->setVisible(true);
    }

    const Vec2 target = targetOf(n);
    park(_things[n - 1]);
    if (ParticleSetup* particles = getParticleSetup()) particles->ResetParticle(false, target, 0.f);
    if (_hint) _hint->HideArrowHint();

    ++_placed;
    // Praise comes with things 1, 3, 6, 9, 12 and 15; the sixteenth ends the level instead.
    if (_placed == 1 || _placed % 3 == 0) appriciation();
    checkViewDone();
    // The finger is still down here. Clearing the selection makes the rest of the touch move
    // nothing and keeps onTouchEnded from sending the parked thing home.
    _selected = 0;
    if (SettingPanel* panel = getPanel()) panel->showUI();
}

void Phase15_DressupRoom_Cleaning::checkViewDone() {
    // A parked thing is out of reach and cannot be counted twice, so the total is reached when all
    // sixteen are back.
    if (_placed < kThingCount) return;
    completeLevel(kEndWait, _background);
    _background->runAction(Sequence::create(DelayTime::create(kEndWait), CallFunc::create([] { playSound(kThanks); })));
}

void Phase15_DressupRoom_Cleaning::onTouchEnded(Touch*, Event*) {
    if (SettingPanel* panel = getPanel()) panel->showUI();
    _idleSeconds = 0;
    // Reached with a selection only when the thing was not put back, including a plain tap that
    // never moved it.
    if (_selected != 0) {
        const int n = _selected;
        Sprite* thing = _things[n - 1];
        if (_hint) _hint->HideArrowHint();
        if (isDress(n)) thing->setTexture(getFormatedString("Phs15_Dress%d_2.png", n - kFirstDress + 1));
        thing->setLocalZOrder(restingZ(n));
        for (Sprite* h : _highlights)
            if (h) h->setVisible(false);
        // The pulse starts again on arrival, with a newly drawn wait, because onTouchBegan stopped
        // the old one.
        thing->runAction(Sequence::create(MoveTo::create(kGoHome, homeOf(n)),
                                          CallFunc::create([this, thing] { startPulse(thing); })));
        _selected = 0;
    }
    logTouchPosition(touchPoint);
}
