/*
 * Runs a car repair as a chain of steps, where finishing one step unlocks the next: bonnet, prop
 * rod, wrench, liquid, screws, wires, then paint. A touch goes to an open board first and
 * otherwise to the scene, where a panel tool is picked, dragged and dropped as soon as it meets
 * its target. Progress lives in the nodes themselves: panel opacity says whether a tool can be
 * picked, and tags and visibility say what has been done. Both boards share one step variable, and
 * a zero selected tool means nothing is being dragged. The first colour chosen completes the
 * level.
 */
#include "levels/chores/phase14_carRepairView.h"

#include "app/Globals.h"
#include "engine/actions/ActionAnimate.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr int kOverlayZ = 100;
constexpr int kMoveTag = 1401;  // the panel's moves home and out (a release stops only these)

constexpr float kFar = 100000.f;
// Parking place for nodes that must neither be seen nor hit. Moving a hit box here takes its
// bounding box out of reach of the overlap tests.
constexpr Vec2 kFarAway{kFar, kFar};
constexpr float kPanelMove = 0.2f;
constexpr float kOut = 300.f;
constexpr Vec2 kPanelHome{672, 477 + 40};
constexpr Vec2 kPanelSlots[phase14_carRepairView::kToolCount] = {
    {690, 778 + 40}, {693, 622 + 40}, {691, 466 + 40}, {687, 318 + 40}, {688, 168 + 40}};
// Both offset tables are measured from the finger, not from each other. With the finger at (400,
// 300), tool 1's picture sits at (350, 350) and its hit box at (320, 380), so the working end
// shows clear of the hand.
constexpr Vec2 kDragOffsets[phase14_carRepairView::kToolCount] = {{-50, 50}, {0, 70}, {-50, 50}, {-50, 50}, {-50, 50}};
constexpr Vec2 kTipOffsets[phase14_carRepairView::kToolCount] = {
    {-80, 80}, {0, 130}, {-100, 100}, {-100, 100}, {-90, 90}};
// Entry t - 1 belongs to tool t. The first is empty because toolHits tests the wrench against the
// lid sprite itself, and tools 3 and 4 share one area because they work on the same place in turn.
constexpr Rect kTargets[phase14_carRepairView::kToolCount] = {
    {0, 0, 0, 0}, {226, 281, 30, 30}, {217, 377, 140, 40}, {217, 377, 140, 40}, {385, 310, 150, 150}};
constexpr Vec2 kArrowLow{241, 351}, kArrowHigh{299, 460};

constexpr Vec2 kCarParts[phase14_carRepairView::kCarPartCount] = {
    {381, 111}, {314, 363}, {286, 376}, {119, 375}, {424, 390}, {425, 371}, {335, 334}, {286, 404},
    {223, 314}, {243, 316}, {283, 403}, {314, 362}, {235, 541}, {507, 372}, {282, 379}};
constexpr Vec2 kCarPartsStart{690, 778};
constexpr Color3B kCarRed{187, 38, 25};

constexpr Color3B kSwatchColours[phase14_carRepairView::kSwatchCount] = {
    {60, 19, 255}, {0, 255, 80}, {255, 9, 21}, {255, 0, 105}};
constexpr Vec2 kSwatchesIn[phase14_carRepairView::kSwatchCount] = {{684, 783}, {684, 608}, {684, 431}, {684, 261}};
constexpr Vec2 kYesIn{589, 858};
constexpr Vec2 kColourPanelIn{672, 517};
constexpr Vec2 kColourPanelOut{972, 477};  // where yes sends it (set-up parks it at 972, 517)

// the entry hand, the wrench's bezier hand
constexpr Vec2 kEntryHandFrom{381, 264}, kEntryHandTo{422, 433};
constexpr float kEntryHandLeg = 1.f, kEntryHandRest = 0.2f;
constexpr Vec2 kBezierStart{203, 300}, kBezierControl2{354, 352}, kBezierEnd{280, 168};
constexpr float kBezierTime = 1.5f;

// waits and times
constexpr float kBonnetWait = 0.5f;
constexpr float kBoardWait = 0.2f;
constexpr float kBoardOpen = 0.2f;
constexpr float kBoardCloseByButton = 0.5f;
constexpr float kBoardCloseDone = 0.1f;
constexpr float kBounceLeg = 0.2f;
// The lid waits 0.5 s and moves for 0.2 s, so the panel's return at 0.7 s begins just as the lid
// comes to rest. Change these together.
constexpr float kWrenchTurn = 0.5f, kWrenchPanelBack = 0.7f, kLidAsideAfter = 0.5f, kLidMove = 0.2f;
// The lid starts back at 4.5 s and takes 0.4 s, landing at 4.9 s, which is when the panel begins
// to slide home. The tool icons change at 4.2 s, while the panel is still out of view.
constexpr float kPourPanelBack = 4.9f, kPourToolsAfter = 4.2f, kPourLidBack = 4.5f, kPourLidMove = 0.4f;
constexpr float kPourBurst = 4.f, kPourZoom = 1.2f, kPourZoomHold = 4.f, kPourHold = 3.5f, kSmokeFade = 1.f;
constexpr Vec2 kPourPlace{171, 355};
constexpr float kPourTilt = 80.f;
constexpr float kPropRodTurn = 90.f;
constexpr float kSprayToolBack = 3.4f;
constexpr float kPhaseBurstDelay = 0.5f;

// the screw board
constexpr Vec2 kBoardCentre{384, 512};
constexpr Vec2 kCloseButton{646, 878};
constexpr Vec2 kScrewPlaces[phase14_carRepairView::kScrewCount] = {{248, 711}, {329, 635}, {484, 638}, {555, 710}};
constexpr Vec2 kTurningPlaces[phase14_carRepairView::kScrewCount] = {{258, 731}, {339, 665}, {494, 668}, {565, 740}};
constexpr Vec2 kRingPlaces[phase14_carRepairView::kScrewCount] = {{248, 701}, {329, 635}, {484, 638}, {555, 710}};
constexpr Vec2 kTraySlots[phase14_carRepairView::kScrewCount] = {{261, 408}, {299, 355}, {345, 390}, {405, 365}};
// Used twice for a falling screw: it starts at this value plus 360 and then turns by this value.
// For screw 1 that is 150 degrees at the start and -60 in the tray; for screw 2 it is 360
// throughout.
constexpr float kLandingTurns[phase14_carRepairView::kScrewCount] = {-210, 0, 0, -210};
constexpr Vec2 kDriverOnScrew{28, -130}, kRingUnderDriver{20, -110};
constexpr Vec2 kCoverAside{542, 381};
constexpr float kCoverScale = 0.3f, kCoverPanelBack = 1.2f, kCoverBoardWait = 1.f;
constexpr float kTurnAfter = 0.5f, kFrameTime = 0.1f, kPraiseAfter = 0.3f;
constexpr float kScrewSpin = 0.6f, kTurningShow = 0.2f, kFallAfter = 0.8f, kHop = 0.2f, kHopHeight = 10.f,
                kToTray = 0.2f, kDriverBack = 0.2f;
constexpr Vec2 kScrewHandFrom{548, 357}, kScrewHandTo{504, 651}, kCoverBlink{408, 663};

// the wire board
constexpr Vec2 kCutWirePlace{394, 502};
constexpr Vec2 kJointPlace{404, 512};
constexpr Vec2 kFixedPlaces[phase14_carRepairView::kWireCount] = {{391, 501}, {393, 501}, {392, 501},
                                                                  {393, 501}, {390, 505}, {392, 501}};
// Wire n starts at entry n - 1 here and belongs in entry n - 1 of the sockets below, so the two
// tables must keep the same order.
constexpr Vec2 kWireStarts[phase14_carRepairView::kWireCount] = {{269, 714}, {512, 278}, {256, 505},
                                                                 {506, 727}, {233, 262}, {530, 482}};
constexpr Vec2 kSockets[phase14_carRepairView::kWireCount] = {{342, 720}, {455, 720}, {345, 295},
                                                              {460, 295}, {345, 500}, {460, 500}};
// One trail for a pair of wires, indexed by groupOf minus one.
constexpr const char* kTrailFiles[3] = {"Yellow_Wire.plist", "redWireTail.plist", "Blue_Wire.plist"};
constexpr Vec2 kWireHandFrom{258, 252}, kWireHandTo{361, 473};
constexpr float kSixthWireWait = 1.5f, kWireBoardWait = 1.f;

// the marker that pulses and turns (the lid, the screws)
constexpr float kMarkerFade = 0.5f, kMarkerPause = 4.f, kMarkerTurn = 360.f, kMarkerOn = 1.3f;

// the girl
constexpr Vec2 kGirlPlace{300, 35};
constexpr float kGirlScale = 0.65f;
constexpr float kIdlePass = 0.2f;

// sounds
constexpr const char* kOpenBonnet = "Open the car's bonnet.mp3";
constexpr const char* kSupport = "Tap on it to give the support.mp3";
constexpr const char* kBonnetSound = "Car Bonnet Open.mp3";
constexpr const char* kPropRodSound = "prop rod .mp3";
constexpr const char* kPickSound = "tool pick common.mp3";
constexpr const char* kWrenchLine = "Use the wrench to open the lid.mp3";
constexpr const char* kLiquidLine = "Fill the liquid into it.mp3";
constexpr const char* kWrenchSound = "wrench.mp3";
constexpr const char* kPourSound = "water pour.mp3";
constexpr const char* kScrewLine = "With the help of screw driver remove the screws.mp3";
constexpr const char* kScrewSound = "screw driver.mp3";
constexpr const char* kWireLine = "join the wires in socket.mp3";
constexpr const char* kWireTap = "wire tap.mp3";
constexpr const char* kWireJoint = "wire joint.mp3";
constexpr const char* kOtherButton = "Other button.mp3";
constexpr const char* kSpraySound = "spray.mp3";
constexpr const char* kColourLine = "Choose your favourite colour paint for the car.mp3";

// Builds a marker whose pulse and turn run from the start but which stays unseen at scale 0.
// Callers show it with kMarkerOn and hide it with 0, so the actions never need restarting.
Sprite* markerSprite(Node* parent, const Vec2& place, int z) {
    Sprite* s = createSprite(parent, "phase14_indication.png", place, z);
    s->runAction(RepeatForever::create(Sequence::create(FadeTo::create(kMarkerFade, 0), FadeTo::create(kMarkerFade, 255),
                                                        DelayTime::create(kMarkerPause))));
    // A second endless action, because the turn must go on through the four-second pause of the
    // fade.
    s->runAction(RepeatForever::create(RotateBy::create(1.f, kMarkerTurn)));
    s->setScale(0.f);
    return s;
}

// Gives the parked position to the right of a home position, so (672, 517) becomes (972, 517).
// Sliding in and out uses the same pair of points.
Vec2 outOf(const Vec2& home) { return Vec2(home.x + kOut, home.y); }

// Pairs neighbouring wires by integer division: 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3.
int groupOf(int wire) { return (wire + 1) / 2; }

}  // namespace

// --- tables -------------------------------------------------------------------------------------------

Vec2 phase14_carRepairView::slotOf(int t) { return validTool(t) ? kPanelSlots[t - 1] : Vec2(); }
Vec2 phase14_carRepairView::dragOffsetOf(int t) { return validTool(t) ? kDragOffsets[t - 1] : Vec2(); }
Vec2 phase14_carRepairView::tipOffsetOf(int t) { return validTool(t) ? kTipOffsets[t - 1] : Vec2(); }
Rect phase14_carRepairView::targetOf(int t) { return validTool(t) ? kTargets[t - 1] : Rect(); }
Vec2 phase14_carRepairView::screwPlaceOf(int i) { return validScrew(i) ? kScrewPlaces[i - 1] : Vec2(); }
Vec2 phase14_carRepairView::traySlotOf(int i) { return validScrew(i) ? kTraySlots[i - 1] : Vec2(); }
Vec2 phase14_carRepairView::wireEndStartOf(int n) { return validWire(n) ? kWireStarts[n - 1] : Vec2(); }
Vec2 phase14_carRepairView::socketOf(int n) { return validWire(n) ? kSockets[n - 1] : Vec2(); }
// White is the fallback because it leaves a sprite's own colours unchanged when used as a tint.
Color3B phase14_carRepairView::swatchColourOf(int s) {
    return s >= 1 && s <= kSwatchCount ? kSwatchColours[s - 1] : Color3B::WHITE;
}
Vec2 phase14_carRepairView::swatchInOf(int s) { return s >= 1 && s <= kSwatchCount ? kSwatchesIn[s - 1] : Vec2(); }
// A board is closed only at scale 0, so it counts as open while it is still growing or shrinking
// and keeps touches away from the scene during both. A null board counts as closed.
bool phase14_carRepairView::isOpen(const Node* board) { return board && board->getScaleX() != 0.f; }

// --- set-up -------------------------------------------------------------------------------------------

bool phase14_carRepairView::buildLevel() {
    _content = Layer::create();
    addChild(_content);
    _hint = HintAnimation::create();
    _content->addChild(_hint, kOverlayZ);

    _background = createSprite(_content, "phase14_background.png", 384.f, 512.f);
    _girl = SkeletonDataCache::createWithFile("Lumazel.json", "Lumazel.atlas");
    _girl->setPosition(kGirlPlace);
    _girl->setScale(kGirlScale);
    _content->addChild(_girl);
    _girl->setAnimation(1, "Idle_EB", false);
    _girl->addAnimation(1, "Idle_EB", false);
    _girl->addAnimation(1, "Sad_2", false);
    // The hold covers the three queued clips, two of Idle_EB and one of Sad_2, because
    // char_Rand_Anim clears the tracks as soon as the girl is no longer busy.
    holdFor(_girl, 2.f * GetAnimationDuration(_girl, "Idle_EB") + GetAnimationDuration(_girl, "Sad_2"));

    buildCar();
    buildToolPanel();
    buildColourPanel();
    _liquid = AddParticle(_content, "Phs14_Prtcl_Water.plist", Vec2(230, 355), true, false, 0);
    _liquid->setScaleX(-1.f);
    buildWireBoard();
    buildScrewBoard();
    _lidMarker = markerSprite(_content, Vec2(248, 302), 0);
    _hintHand = createSprite(this, HintAnimation::kHandPicture, kFarAway, kOverlayZ);
    _hintHand->setVisible(false);
    return true;
}

// Places the car parts and sets the starting state that the tap methods rely on: closed bonnet
// shown, open bonnet, prop rod and wrench hidden, tags at 0.
void phase14_carRepairView::buildCar() {
    for (int n = 1; n <= kCarPartCount; ++n) {
        Sprite* part = createSprite(_content, formatName("phase14_carpart%d.png", n, 0), kCarPartsStart);
        part->setPosition(kCarParts[n - 1]);
        _parts[n - 1] = part;
    }
    // The open and closed bonnets stand in for each other, so they need the same starting colour
    // as the painted part. The colour swatches later tint only the painted part and the closed
    // bonnet.
    for (int n : {kPaintedPart, kOpenBonnetPart, kClosedBonnetPart}) _parts[n - 1]->setColor(kCarRed);
    _parts[kOpenBonnetPart - 1]->setVisible(false);
    // The rod turns about its top right corner, which this also puts on the rod's table position.
    // With a centred anchor it would spin in place instead of swinging up.
    _parts[kPropRodPart - 1]->setAnchorPoint(Vec2(1, 1));
    _parts[kPropRodPart - 1]->setVisible(false);
    // Tag 0 means not yet tapped. tapBonnet and tapPropRod set kUsedTag, after which they ignore
    // further taps.
    for (int n : {kPropRodPart, kClosedBonnetPart}) _parts[n - 1]->setTag(0);
    _smoke = AddParticle(_content, "Phs14_Prtcl_Car_Smoke.plist", Vec2(352, 283), false, false, 0);
    _wrench = createSprite(_content, "phase14_tools_use1.png", Vec2(248, 303));
    // The pivot lies near the upper left of the picture and is placed on the lid, so the full turn
    // in turnWrench goes round the lid and not round the wrench's middle.
    _wrench->setAnchorPoint(Vec2(0.2f, 0.8f));
    _wrench->setVisible(false);
    // The tag moves from 0 to kUsedTag when the wrench is dropped on the lid and to kTurnedTag
    // once it is turned. Only the middle state accepts a tap.
    _wrench->setTag(0);
}

void phase14_carRepairView::buildToolPanel() {
    _panelPicture = createSprite(_content, "phase14_panel.png", kPanelHome);
    for (int t = 1; t <= kToolCount; ++t) {
        Sprite* tool = createSprite(_content, formatName("phase14_paneltool_%d.png", t, 0), slotOf(t));
        // Opacity doubles as the tool's state. pickTool compares it with kEnabled exactly, so a
        // fade on a panel tool also decides when it can be picked.
        tool->setOpacity(kLocked);
        const Size size = tool->getContentSize();
        // The tick is a child of its tool, so it slides and hides along with it and needs no moves
        // of its own.
        Sprite* tick = createSprite(tool, "RightMark.png", Vec2(size.width / 2, size.height / 2));
        tick->setVisible(false);
        _panelTools[t - 1] = tool;
        _ticks[t - 1] = tick;
    }
    // This small picture is the hit box at the working end of a dragged tool. Its scale sets how
    // closely the player must aim, so changing it changes the difficulty.
    _tip = createSprite(_content, "phase14_close.png", Vec2(672, 477), -1);
    _tip->setScale(0.4f);
    for (int t = 1; t <= kToolCount; ++t) {
        _dragTools[t - 1] = createSprite(_content, formatName("phase14_movetool_%d.png", t, 0), kFarAway);
        _dragTools[t - 1]->setVisible(false);
    }
    // As a child of the spray can, the mist follows the can's moves, its mirroring and its hiding.
    ParticleSystem* mist = AddParticle(_dragTools[4], "spray.plist", Vec2(5, 92), false, false, 0);
    mist->setScaleX(-1.f);
}

// Builds the swatches and the yes button 300 to the right of their places. They wait there until
// spray slides them in.
void phase14_carRepairView::buildColourPanel() {
    _colourPanel = createSprite(_content, "phase14_panel.png", outOf(kColourPanelIn));
    for (int s = 1; s <= kSwatchCount; ++s)
        _swatches[s - 1] = createSprite(_content, formatName("phase14_colorPanel_color_0%d.png", s, 0), outOf(swatchInOf(s)));
    _yes = createSprite(_content, "phase14_colorPanel_yes.png", outOf(kYesIn));
}

// Builds the board closed, with the unjoined look showing. Wires are joined by swapping pictures,
// so the joined pieces already lie in place, hidden.
void phase14_carRepairView::buildWireBoard() {
    WireBoard& w = _wire;
    w.layer = Layer::create();
    addChild(w.layer, kOverlayZ);
    w.bursts = ParticleSetup::create();
    w.layer->addChild(w.bursts, kOverlayZ);
    w.hint = HintAnimation::create();
    w.layer->addChild(w.hint, kOverlayZ);
    createSprite(w.layer, "phase14_black-images.png", kBoardCentre);
    createSprite(w.layer, "phase14_wire_popup.png", kBoardCentre);
    w.close = createSprite(w.layer, "phase14_close.png", kCloseButton);
    createSprite(w.layer, "phase14_mainjoint.png", kJointPlace);
    for (int j = 1; j <= 3; ++j) {
        w.joints[j - 1] = createSprite(w.layer, formatName("phase14_joint%d.png", j, 0), kJointPlace);
        w.joints[j - 1]->setVisible(false);
    }
    for (int n = 1; n <= kWireCount; ++n) {
        w.cut[n - 1] = createSprite(w.layer, formatName("phase14_cutwire%d.png", n, 0), kCutWirePlace);
        w.fixed[n - 1] = createSprite(w.layer, formatName("phase14_fixwire%d.png", n, 0), kFixedPlaces[n - 1]);
        w.fixed[n - 1]->setVisible(false);
    }
    // The ends and sockets are hidden pictures used only for their bounding boxes. Their scales,
    // 0.6 and 0.4, set how near a wire must come to count as plugged in.
    for (int n = 1; n <= kWireCount; ++n) {
        w.ends[n - 1] = createSprite(w.layer, "phase14_close.png", wireEndStartOf(n));
        w.ends[n - 1]->setScale(0.6f);
        w.ends[n - 1]->setVisible(false);
    }
    for (int n = 1; n <= kWireCount; ++n) {
        w.sockets[n - 1] = createSprite(w.layer, "phase14_close.png", socketOf(n));
        w.sockets[n - 1]->setScale(0.4f);
        w.sockets[n - 1]->setVisible(false);
    }
    for (int g = 1; g <= 3; ++g) w.trails[g - 1] = AddParticle(w.layer, kTrailFiles[g - 1], kFarAway, true, false, 0);
    // Scale 0 is what isOpen reads as closed. Leaving the board at another scale would send the
    // first touches here instead of to the bonnet.
    w.layer->setScale(0.f);
}

void phase14_carRepairView::buildScrewBoard() {
    ScrewBoard& s = _screw;
    s.layer = Layer::create();
    addChild(s.layer, kOverlayZ);
    s.bursts = ParticleSetup::create();
    s.layer->addChild(s.bursts, kOverlayZ);
    createSprite(s.layer, "phase14_black-images.png", kBoardCentre);
    createSprite(s.layer, "phase14_screwpopup.png", kBoardCentre);
    s.close = createSprite(s.layer, "phase14_close.png", kCloseButton);
    createSprite(s.layer, "phase14_bettery.png", Vec2(394, 613));
    s.cover = createSprite(s.layer, "phase14_screwclose.png", Vec2(393, 614));
    createSprite(s.layer, "phase14_tray.png", Vec2(326, 381));
    // A screw has three pictures shown one after another: seated in the cover, turned out, and
    // falling to the tray. ScrewDriverAnimation times the hand-over between them.
    for (int i = 1; i <= kScrewCount; ++i) {
        s.screws[i - 1] = createSprite(s.layer, "phase14_screw.png", kCloseButton);
        s.screws[i - 1]->setPosition(kScrewPlaces[i - 1]);
        s.screws[i - 1]->setTag(0);
        s.turning[i - 1] = createSprite(s.layer, "phase14_screwinUse.png", kCloseButton);
        s.turning[i - 1]->setPosition(kTurningPlaces[i - 1]);
        s.turning[i - 1]->setRotation(-100.f);
        s.turning[i - 1]->setVisible(false);
        s.falling[i - 1] = createSprite(s.layer, "phase14_screwinUse.png", kCloseButton);
        // The falling picture starts 100 above its tray slot, which gives it the distance it drops
        // once shown.
        s.falling[i - 1]->setPosition(kTraySlots[i - 1] + Vec2(0, 100));
        s.falling[i - 1]->setRotation(kLandingTurns[i - 1] + 360.f);
        s.falling[i - 1]->setVisible(false);
    }
    for (int i = 1; i <= kScrewCount; ++i) s.rings[i - 1] = markerSprite(s.layer, kRingPlaces[i - 1], 10);
    s.driver = createSprite(s.layer, "phase14_screwdriver_1.png", kScrewdriverHome);
    // The tag is kUsedTag while the driver sits on a screw and another value while it is free to
    // be dragged.
    s.driver->setTag(0);
    s.tip = createSprite(s.layer, "phase14_close.png", Vec2(672, 477), -1);
    s.tip->setScale(0.25f);
    s.tip->setVisible(false);
    s.hint = HintAnimation::create();
    s.layer->addChild(s.hint, 0);
    s.layer->setScale(0.f);
}

void phase14_carRepairView::afterSetUp() {
    // The girl's idle pass runs on a child, so the exit popup pauses it instead of ending it.
    _ticker = Node::create();
    addChild(_ticker);
    _ticker->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(kIdlePass), CallFunc::create([this] { char_Rand_Anim(); }))));
}

// --- guidance -------------------------------------------------------------------------------------------

void phase14_carRepairView::startEntryHand() {
    _hintHand->stopAllActions();
    _hintHand->runAction(RepeatForever::create(Sequence::create(
        Place::create(kEntryHandFrom), Show::create(), MoveTo::create(kEntryHandLeg, kEntryHandTo), Place::create(kFarAway),
        Hide::create(), DelayTime::create(kEntryHandRest))));
}

void phase14_carRepairView::Entry_Sound(float) {
    startEntryHand();
    playVoice(kOpenBonnet);
}

// Plays a line after a wait that runs on the background, the same node whose busy state
// onTouchBegan checks. The text is copied into a string so that the delayed callback owns what it
// uses.
void phase14_carRepairView::voiceAfter(float wait, const char* line) {
    const std::string file(line);
    _background->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([this, file] { playVoice(file); })));
}

// Called every 0.2 s by the ticker, but acts only once the girl's last hold has run out. It then
// queues one drawn clip and two idle ones and holds her for their total length.
void phase14_carRepairView::char_Rand_Anim(float) {
    if (isBusy(_girl)) return;
    _girl->clearTracks();
    const uint32_t r = random32();
    // Sad is possible only before the car is painted. A draw of 5 gives Sad before (5 % 3 is 2)
    // and Right afterwards (5 % 2 is 1).
    const char* drawn = _paintDone ? (r % 2 == 0 ? "Left" : "Right") : (r % 3 == 0 ? "Left" : r % 3 == 1 ? "Right" : "Sad");
    _girl->addAnimation(1, drawn, false);
    holdFor(_girl, GetAnimationDuration(_girl, drawn) + GetAnimationDuration(_girl, "Idle") +
                       GetAnimationDuration(_girl, "Idle_EB"));
    _girl->addAnimation(1, "Idle", false);
    _girl->addAnimation(1, "Idle_EB", false);
}

// --- the tool panel ------------------------------------------------------------------------------------

Vec2 phase14_carRepairView::inContent(const Vec2& levelPoint) const {
    return _content->convertToNodeSpace(convertToWorldSpace(levelPoint));
}

// Slides the panel and its tools back after a wait, hidden tools included, so a tool shown later
// is already in its slot. It does not cancel moves under way; a caller that may interrupt one
// calls stopPanelMoves first.
void phase14_carRepairView::movePanelHome(float wait) {
    auto moveTo = [wait](Node* node, const Vec2& to) {
        Action* a = Sequence::create(DelayTime::create(wait), MoveTo::create(kPanelMove, to));
        a->setTag(kMoveTag);
        node->runAction(a);
    };
    moveTo(_panelPicture, kPanelHome);
    for (int t = 1; t <= kToolCount; ++t) moveTo(_panelTools[t - 1], slotOf(t));
}

void phase14_carRepairView::movePanelOut() {
    auto moveTo = [](Node* node, const Vec2& to) {
        Action* a = MoveTo::create(kPanelMove, to);
        a->setTag(kMoveTag);
        node->runAction(a);
    };
    moveTo(_panelPicture, outOf(kPanelHome));
    for (int t = 1; t <= kToolCount; ++t) moveTo(_panelTools[t - 1], outOf(slotOf(t)));
}

// Stops moves by tag, because the tools may also be running bounces, fades or delayed shows that
// have to finish. Stopping all actions could leave a tool hidden or locked.
void phase14_carRepairView::stopPanelMoves() {
    _panelPicture->stopActionByTag(kMoveTag);
    for (Sprite* tool : _panelTools) tool->stopActionByTag(kMoveTag);
}

// Grows the node to 1.1 and back in 0.4 s. It ends at scale 1, so it suits only nodes whose
// resting scale is 1.
void phase14_carRepairView::bounce(Node* node) {
    node->runAction(Sequence::create(ScaleTo::create(kBounceLeg, 1.1f), ScaleTo::create(kBounceLeg, 1.f)));
}

// Raising the opacity to kEnabled is what lets pickTool accept the tool. The number counts from 1
// and is not checked.
void phase14_carRepairView::enableTool(int tool, bool withBounce) {
    _panelTools[tool - 1]->setOpacity(kEnabled);
    if (withBounce) bounce(_panelTools[tool - 1]);
}

// kUsed differs from kEnabled, so the tool also stops being pickable here.
void phase14_carRepairView::markUsed(int tool) {
    _panelTools[tool - 1]->setOpacity(kUsed);
    _ticks[tool - 1]->setVisible(true);
}

// --- touches ---------------------------------------------------------------------------------------------

bool phase14_carRepairView::onTouchBegan(Touch*, Event*) {
    // The background's waits: the touch is taken and does nothing.
    if (isBusy(_background)) return true;
    if (isOpen(_wire.layer)) {
        // The point is converted into the board's own space, so hits still match while the board
        // is scaling.
        wireBoardBegan(_wire.layer->convertToNodeSpace(convertToWorldSpace(touchPoint)));
        return true;
    }
    if (isOpen(_screw.layer)) {
        screwBoardBegan(_screw.layer->convertToNodeSpace(convertToWorldSpace(touchPoint)));
        return true;
    }
    const Vec2 p = inContent(touchPoint);
    // The scene's tests run one after another, and their results are ignored up to the bonnet. One
    // touch can therefore reach several of them, each guarded by its own state.
    pickTool(p);
    turnWrench(p);
    tapColourPanel(p);
    // Stopping here matters: tapBonnet has just made the prop rod visible, and without the return
    // the same touch could go on to tap the rod as well.
    if (tapBonnet(p)) return true;
    tapPropRod(p);
    return true;
}

void phase14_carRepairView::onTouchMoved(Touch*, Event*) {
    if (isOpen(_wire.layer)) {
        wireBoardMoved(_wire.layer->convertToNodeSpace(convertToWorldSpace(touchPoint)));
        return;
    }
    if (isOpen(_screw.layer)) {
        screwBoardMoved(_screw.layer->convertToNodeSpace(convertToWorldSpace(touchPoint)));
        return;
    }
    if (validTool(_selectedTool)) dragTool(inContent(touchPoint));
}

// After a drop the selected tool is already 0, so the release of that touch changes nothing in the
// scene. Only a drag that missed its target reaches releaseTool.
void phase14_carRepairView::onTouchEnded(Touch*, Event*) {
    if (isOpen(_wire.layer))
        wireBoardEnded();
    else if (isOpen(_screw.layer))
        screwBoardEnded();
    else if (validTool(_selectedTool))
        releaseTool();
    logTouchPosition(inContent(touchPoint));
}

// --- scene rules -------------------------------------------------------------------------------------------

bool phase14_carRepairView::pickTool(const Vec2& p) {
    bool picked = false;
    for (int t = 1; t <= kToolCount; ++t) {
        Sprite* tool = _panelTools[t - 1];
        if (!tool->isVisible() || tool->getOpacity() != kEnabled || !tool->getBoundingBox().containsPoint(p)) continue;
        playSound(kPickSound);
        _selectedTool = t;
        // Tools 1 and 2 work at the lower spot and tools 3 and 4 at the higher one. Tool 5 gets no
        // arrow.
        if (t <= 2) _hint->ShowArrowHint(kArrowLow, 0.f, 0.f, 0);
        else if (t <= 4) _hint->ShowArrowHint(kArrowHigh, 0.f, 0.f, 0);
        stopVoice();
        if (t == 1) playVoice(kWrenchLine);
        if (t == 2) playVoice(kLiquidLine);
        picked = true;
    }
    return picked;
}

// Accepts one tap on the wrench after dropWrench has laid it on the lid. It turns the wrench,
// moves the lid aside and unlocks the liquid.
bool phase14_carRepairView::turnWrench(const Vec2& p) {
    if (_wrench->getTag() != kUsedTag || !_wrench->getBoundingBox().containsPoint(p)) return false;
    _hintHand->stopAllActions();
    _hintHand->setPosition(kFarAway);
    _lidMarker->setScale(0.f);
    movePanelHome(kWrenchPanelBack);
    // Set at once, not after the turn, so a second tap during the animation is refused.
    _wrench->setTag(kTurnedTag);
    _wrench->runAction(Sequence::create(RotateBy::create(kWrenchTurn, 360.f), Hide::create()));
    Sprite* lid = _parts[kLidPart - 1];
    lid->runAction(Sequence::create(DelayTime::create(kLidAsideAfter), MoveTo::create(kLidMove, kLidAside)));
    // The wrench's icon has been hidden since its drag began. It comes back as used together with
    // the panel, and the tick appears when the fade ends at 0.8 s.
    _panelTools[0]->runAction(Sequence::create(DelayTime::create(kWrenchPanelBack), Show::create(),
                                               FadeTo::create(0.1f, kUsed),
                                               CallFunc::create([this] { _ticks[0]->setVisible(true); })));
    // The fade reaches kEnabled at 0.8 s, and only then does pickTool accept tool 2.
    _panelTools[1]->runAction(Sequence::create(DelayTime::create(kWrenchPanelBack), FadeTo::create(0.1f, kEnabled)));
    playSound(kWrenchSound);
    if (ParticleSetup* bursts = getParticleSetup()) bursts->ResetParticle(false, lid->getPosition(), kLidAsideAfter);
    return true;
}

// Swatches are tested before the yes button. A swatch can be tapped again and again to change the
// colour, but only the first choice ends the level.
bool phase14_carRepairView::tapColourPanel(const Vec2& p) {
    for (int s = 1; s <= kSwatchCount; ++s) {
        Sprite* swatch = _swatches[s - 1];
        if (!swatch->getBoundingBox().containsPoint(p) || isBusy(swatch)) continue;
        TapSound();
        ScaleInOutEffectOnce(swatch);
        _parts[kPaintedPart - 1]->setColor(swatchColourOf(s));
        _parts[kClosedBonnetPart - 1]->setColor(swatchColourOf(s));
        if (!_paintDone) {
            _paintDone = true;
            // Cuts off what the girl is doing so the cheering starts at once. The ticker runs on
            // its own node and so survives this call.
            _girl->stopAllActions();
            _girl->clearTracks();
            _girl->setAnimation(1, "Happy", false);
            _girl->addAnimation(1, "Happy", false);
            _girl->addAnimation(1, "Happy", false);
            holdFor(_girl, 3.f * GetAnimationDuration(_girl, "Happy"));
            // The phase burst after 0.5 s and the done button's pulse at once: the level's end.
            completeLevel(0.f, nullptr, kPhaseBurstDelay, 0.f);
        }
        return true;
    }
    if (!_yes->getBoundingBox().containsPoint(p)) return false;
    TapButtonSound();
    // The tool panel has been out since the spray can was dragged, and yes is what brings it back.
    // Tool 5 is not marked as used, so it can be dragged again for another colour.
    movePanelHome(0.f);
    _colourPanel->runAction(MoveTo::create(kPanelMove, kColourPanelOut));
    for (int s = 1; s <= kSwatchCount; ++s) _swatches[s - 1]->runAction(MoveTo::create(kPanelMove, outOf(swatchInOf(s))));
    _yes->runAction(MoveTo::create(kPanelMove, outOf(kYesIn)));
    return true;
}

// Swaps the closed bonnet for the open one and shows the prop rod. The used tag stays set, so the
// bonnet does not open again when joinWire shows it closed at the end.
bool phase14_carRepairView::tapBonnet(const Vec2& p) {
    Sprite* bonnet = _parts[kClosedBonnetPart - 1];
    if (bonnet->getTag() == kUsedTag || !bonnet->getBoundingBox().containsPoint(p)) return false;
    _hintHand->stopAllActions();
    _hint->HideHint();
    startEntryHand();
    TapSound();
    bonnet->setTag(kUsedTag);
    bonnet->setVisible(false);
    _parts[kOpenBonnetPart - 1]->setVisible(true);
    _parts[kPropRodPart - 1]->setVisible(true);
    playSound(kBonnetSound);
    voiceAfter(kBonnetWait, kSupport);
    return true;
}

// The rod cannot be tapped before the bonnet is open, because it is hidden until then. Tapping it
// unlocks the wrench, the first panel tool.
bool phase14_carRepairView::tapPropRod(const Vec2& p) {
    Sprite* rod = _parts[kPropRodPart - 1];
    if (!rod->isVisible() || rod->getTag() == kUsedTag || !rod->getBoundingBox().containsPoint(p)) return false;
    _hintHand->stopAllActions();
    _hintHand->setPosition(kFarAway);
    _hintHand->setVisible(false);
    _hint->HideHint();
    TapSound();
    enableTool(1, true);
    rod->setTag(kUsedTag);
    rod->runAction(RotateTo::create(kPanelMove, kPropRodTurn));
    playSound(kPropRodSound);
    appriciation();
    return true;
}

// Runs on each finger move: it keeps the picture and the hit box at their offsets and tests for a
// hit straight away. A tool therefore acts on contact, without waiting for the release.
void phase14_carRepairView::dragTool(const Vec2& p) {
    if (SettingPanel* panel = getPanel()) panel->hideUI();
    // While the panel is still sliding, further finger moves must not stack more slides on it.
    // Once it is out, a repeated call only moves it to where it already is.
    if (_panelPicture->getNumberOfRunningActions() == 0) movePanelOut();
    const int t = _selectedTool;
    Sprite* drag = _dragTools[t - 1];
    drag->setPosition(p + dragOffsetOf(t));
    drag->setVisible(true);
    _tip->setPosition(p + tipOffsetOf(t));
    _panelTools[t - 1]->setVisible(false);
    if (toolHits(t)) drop(t);
}

bool phase14_carRepairView::toolHits(int t) const {
    switch (t) {
        case 1: return _tip->getBoundingBox().intersectsRect(_parts[kLidPart - 1]->getBoundingBox());
        // The liquid uses its whole picture, not the small hit box, against a target of only 30 by
        // 30. The wrench above is tested against the lid's current box.
        case 2: return _dragTools[1]->getBoundingBox().intersectsRect(targetOf(2));
        default: return _tip->getBoundingBox().intersectsRect(targetOf(t));
    }
}

void phase14_carRepairView::drop(int t) {
    switch (t) {
        case 1: dropWrench(); break;
        case 2: dropLiquid(); break;
        case 3: openScrewBoard(); break;
        case 4: openWireBoard(); break;
        default: spray(); break;
    }
}

// Leaves a resting wrench on the lid and ends the drag; the turn itself needs a separate tap. The
// panel stays out until turnWrench calls it back.
void phase14_carRepairView::dropWrench() {
    _lidMarker->setScale(kMarkerOn);
    _hintHand->stopAllActions();
    _hintHand->setPosition(kBezierStart);
    _hintHand->setVisible(true);
    // The start also serves as the first control point, so the hand sets off towards the second
    // one. The Place in the loop below returns it to the start for the next pass.
    BezierConfig path{kBezierEnd, kBezierStart, kBezierControl2};
    _hintHand->runAction(
        RepeatForever::create(Sequence::create(Place::create(kBezierStart), BezierTo::create(kBezierTime, path))));
    _hint->HideHint();
    _wrench->setTag(kUsedTag);
    _wrench->setVisible(true);
    _dragTools[0]->setVisible(false);
    _selectedTool = 0;
    if (SettingPanel* panel = getPanel()) panel->showUI();
}

// Starts the whole pour at once, as separate timelines on separate nodes. Nothing waits for
// another node to finish, so the delays have to be kept in step by hand.
void phase14_carRepairView::dropLiquid() {
    movePanelHome(kPourPanelBack);
    _hint->HideHint();
    _selectedTool = 0;
    _liquid->resetSystem();
    // The zoom takes 0.2 s in, holds for 4 s and takes 0.2 s out, so the scene is back at scale 1
    // by 4.4 s, before the lid closes and the panel returns.
    _content->runAction(Sequence::create(ScaleTo::create(kPanelMove, kPourZoom), DelayTime::create(kPourZoomHold),
                                         ScaleTo::create(kPanelMove, 1.f)));
    // The container reaches its pouring position in 0.2 s and holds for 3.5 s, so the stream stops
    // and the container vanishes at 3.7 s, before the icons change at 4.2 s.
    _dragTools[1]->runAction(Sequence::create(
        Spawn::create(RotateTo::create(kPanelMove, kPourTilt), MoveTo::create(kPanelMove, kPourPlace)),
        CallFunc::create([this] {
            playSound(kPourSound);
            _smoke->runAction(ScaleTo::create(kSmokeFade, 0.f));
        }),
        DelayTime::create(kPourHold), CallFunc::create([this] { _liquid->stopSystem(); }), Hide::create()));
    _panelTools[1]->runAction(
        Sequence::create(DelayTime::create(kPourToolsAfter), Show::create(), CallFunc::create([this] { markUsed(2); })));
    _panelTools[2]->runAction(Sequence::create(DelayTime::create(kPourToolsAfter), Show::create(),
                                               CallFunc::create([this] { enableTool(3, false); })));
    Sprite* lid = _parts[kLidPart - 1];
    lid->runAction(Sequence::create(DelayTime::create(kPourLidBack), MoveTo::create(kPourLidMove, kLidHome)));
    if (ParticleSetup* bursts = getParticleSetup()) bursts->ResetParticle(false, lid->getPosition(), kPourBurst);
    if (SettingPanel* panel = getPanel()) panel->showUI();
}

// Undoes a drag that hit nothing. The icon's opacity was never changed, so the tool can be picked
// again.
void phase14_carRepairView::releaseTool() {
    const int t = _selectedTool;
    if (SettingPanel* panel = getPanel()) panel->showUI();
    // Has to come before the move home, or an unfinished slide outwards would still be driving the
    // same nodes.
    stopPanelMoves();
    movePanelHome(0.f);
    _dragTools[t - 1]->setPosition(kFarAway);
    _dragTools[t - 1]->setVisible(false);
    _panelTools[t - 1]->setVisible(true);
    if (t <= 3) _hint->HideHint();  // the arrow of tool 4 keeps bobbing
    _selectedTool = 0;
}

// --- the screw board ---------------------------------------------------------------------------------------

void phase14_carRepairView::openScrewBoard() {
    _hint->HideHint();
    _tip->setPosition(kFarAway);
    _screw.layer->runAction(ScaleTo::create(kBoardOpen, 1.f));
    _dragTools[2]->setVisible(false);
    _panelTools[2]->setVisible(true);
    _selectedTool = 0;
    voiceAfter(kBoardWait, kScrewLine);
    _screw.hint->OneWayHandHint(0.3f, 0.f, kScrewHandFrom.x, kScrewHandFrom.y, kScrewHandTo.x, kScrewHandTo.y, -1, 1);
    _boardStep = kIdle;
    if (SettingPanel* panel = getPanel()) panel->hideUI();
}

// Tests the driver, then the close button, then the cover. The driver cannot be taken while it is
// animating or while a turn is pending.
void phase14_carRepairView::screwBoardBegan(const Vec2& p) {
    ScrewBoard& s = _screw;
    if (s.driver->isVisible() && s.driver->getBoundingBox().containsPoint(p) && s.driver->getOpacity() == kEnabled &&
        !isBusy(s.driver) && !_screwTurning) {
        TapSound();
        _boardStep = kHeld;
        s.hint->HideHint();
        return;
    }
    if (s.close->getBoundingBox().containsPoint(p) && !isBusy(s.close)) {
        closeScrewBoard();
        return;
    }
    // The cover reacts only after the last screw, when screwBoardMoved has set kScrewsOut.
    if (_boardStep == kScrewsOut && s.cover->getBoundingBox().containsPoint(p)) tapBatteryCover();
}

void phase14_carRepairView::closeScrewBoard() {
    if (SettingPanel* panel = getPanel()) panel->showUI();
    movePanelHome(0.5f);
    TapButtonSound();
    ScaleInOutEffectOnce(_screw.close);
    _screw.layer->runAction(ScaleTo::create(kBoardCloseByButton, 0.f));
}

// Finishes the battery step. The cover moves aside, the board shrinks from 1.0 to 1.1 s, and the
// panel slides in at 1.2 s, after the board has gone.
void phase14_carRepairView::tapBatteryCover() {
    ScrewBoard& s = _screw;
    s.hint->HideHint();
    TapSound();
    movePanelHome(kCoverPanelBack);
    // Leaving kScrewsOut makes a second tap on the cover do nothing while the board waits to
    // close.
    _boardStep = kIdle;
    s.cover->runAction(Spawn::create(MoveTo::create(kPanelMove, kCoverAside), ScaleTo::create(kPanelMove, kCoverScale)));
    s.layer->runAction(Sequence::create(DelayTime::create(kCoverBoardWait), ScaleTo::create(kBoardCloseDone, 0.f),
                                        CallFunc::create([this] {
                                            if (SettingPanel* panel = getPanel()) panel->showUI();
                                        })));
    _parts[kBatteryPart - 1]->setVisible(false);
    markUsed(3);
    enableTool(4, true);
}

// Removing a screw takes two touches. The first drags the driver until it snaps onto a screw and
// lets go of it; the second must start on the driver, and its first movement begins the turn.
void phase14_carRepairView::screwBoardMoved(const Vec2& p) {
    if (_boardStep != kHeld || _screwTurning) return;
    ScrewBoard& s = _screw;
    if (s.driver->getTag() == kUsedTag && validScrew(_currentScrew)) {
        const int i = _currentScrew;
        // Any value other than kUsedTag frees the driver, so the next drag moves it instead of
        // turning again.
        s.driver->setTag(1);
        s.rings[i - 1]->setScale(0.f);
        s.screws[i - 1]->setTag(kUsedTag);
        bool all = true;
        for (Sprite* screw : s.screws) all &= screw->getTag() == kUsedTag;
        // Set before the delayed animation, which reads it to tell the last screw from the others.
        if (all) _boardStep = kScrewsOut;
        // Blocks moves, releases and picking up the driver during the half second before the
        // animation, so the release of this touch cannot send the driver home early.
        _screwTurning = true;
        lockTouch(kScrewLock);
        // On the board, so the exit popup pauses the wait instead of ending it.
        s.layer->runAction(Sequence::create(DelayTime::create(kTurnAfter), CallFunc::create([this] { ScrewDriverAnimation(); })));
        return;
    }
    s.driver->setPosition(p + phase14_carRepairView::kDriverLift);
    s.tip->setPosition(p + phase14_carRepairView::kDriverTipLift);
    // A screw counts as reached when its centre lies inside the driver's hit box; mere overlap is
    // not enough. Screws already taken are skipped by their tag.
    for (int i = 1; i <= kScrewCount; ++i) {
        Sprite* screw = s.screws[i - 1];
        if (!screw->isVisible() || screw->getTag() == kUsedTag ||
            !s.tip->getBoundingBox().containsPoint(screw->getPosition()))
            continue;
        Sprite* ring = s.rings[i - 1];
        ring->setScale(kMarkerOn);
        s.driver->setTag(kUsedTag);
        // For screw 1 at (248, 711) the driver snaps to (276, 581) and the marker goes to (296,
        // 471), moving from the screw to the driver as the next thing to touch.
        s.driver->setPosition(screw->getPosition() + kDriverOnScrew);
        ring->setPosition(s.driver->getPosition() + kRingUnderDriver);
        // Ends this drag, so further movement of the same finger cannot start the turn.
        _boardStep = kIdle;
        _currentScrew = i;
        return;
    }
}

// Sends the driver home only if it is not sitting on a screw. A seated driver that was touched but
// not moved stays ready to turn.
void phase14_carRepairView::screwBoardEnded() {
    if (_boardStep != kHeld || _screwTurning) return;
    if (_screw.driver->getTag() != kUsedTag) _screw.driver->setPosition(kScrewdriverHome);
    _boardStep = kIdle;
}

// Plays the removal as timelines that follow on: the screw spins until 0.6 s, the turned-out
// picture shows until 0.8 s, and the falling one hops for 0.2 s and reaches the tray at 1.2 s.
void phase14_carRepairView::ScrewDriverAnimation(float) {
    ScrewBoard& s = _screw;
    // Cleared before the check below, so that even an early return leaves the driver usable.
    _screwTurning = false;
    const int i = _currentScrew;
    if (!validScrew(i)) return;
    Animation* frames = Animation::create();
    for (int f = 1; f <= 3; ++f) frames->addSpriteFrameWithFile(formatName("phase14_screwdriver_%d.png", f, 0));
    frames->setDelayPerUnit(kFrameTime);
    // Three frames of 0.1 s played twice last 0.6 s, the same as the screw's spin.
    frames->setLoops(2);
    playSound(kScrewSound);
    // After the last screw the driver disappears and a hint points at the cover. kScrewsOut must
    // stay in place here, since the cover's tap depends on it; in the other branch the step
    // returns to idle.
    if (_boardStep == kScrewsOut) {
        s.hint->BlinkHint(kCoverBlink, -1);
        s.driver->runAction(Sequence::create(Animate::create(frames), Hide::create()));
    } else {
        s.driver->runAction(Sequence::create(Animate::create(frames), MoveTo::create(kDriverBack, kScrewdriverHome)));
        _boardStep = kIdle;
    }
    // Praise follows the screw's own number, not how many are out, so it comes for screws 2 and 4
    // in whatever order they are removed.
    if (i % 2 == 0) scheduleOnce([this](float) { appriciation(); }, kPraiseAfter, "screwPraise");
    s.bursts->ResetParticle(false, s.screws[i - 1]->getPosition(), kScrewSpin);
    s.screws[i - 1]->runAction(Sequence::create(RotateBy::create(kScrewSpin, 720.f), Hide::create()));
    s.turning[i - 1]->runAction(Sequence::create(DelayTime::create(kScrewSpin), Show::create(),
                                                 DelayTime::create(kTurningShow), Hide::create()));
    s.falling[i - 1]->runAction(Sequence::create(
        DelayTime::create(kFallAfter), Show::create(), JumpBy::create(kHop, Vec2(), kHopHeight, 1),
        Spawn::create(MoveTo::create(kToTray, traySlotOf(i)), RotateBy::create(kToTray, kLandingTurns[i - 1]))));
    _currentScrew = 0;
}

// --- the wire board ------------------------------------------------------------------------------------------

void phase14_carRepairView::openWireBoard() {
    _tip->setPosition(kFarAway);
    _wire.layer->runAction(ScaleTo::create(kBoardOpen, 1.f));
    _dragTools[3]->setVisible(false);
    _panelTools[3]->setVisible(true);
    _selectedTool = 0;
    voiceAfter(kBoardWait, kWireLine);
    _hint->HideArrowHint();
    _wire.hint->OneWayHandHint(0.3f, 0.f, kWireHandFrom.x, kWireHandFrom.y, kWireHandTo.x, kWireHandTo.y, -1, 1);
    if (SettingPanel* panel = getPanel()) panel->hideUI();
}

void phase14_carRepairView::wireBoardBegan(const Vec2& p) {
    WireBoard& w = _wire;
    if (w.close->getBoundingBox().containsPoint(p) && !isBusy(w.close)) {
        closeWireBoard();
        return;
    }
    // Wire n's loose piece is the cut picture that its join hides (7 - n); a hidden piece
    // takes no touch.
    int picked = 0;
    // For wire 1 this looks at cut[5], the sixth picture, and for wire 6 at cut[0]. The scan runs
    // to the end, so where pieces overlap the highest wire number wins; none is taken while the
    // board is scaling.
    for (int n = 1; n <= kWireCount; ++n) {
        Sprite* piece = w.cut[kWireCount - n];
        if (piece->isVisible() && piece->getBoundingBox().containsPoint(p) && !w.fixed[n - 1]->isVisible() &&
            !isBusy(w.layer))
            picked = n;
    }
    if (picked == 0) return;
    w.hint->HideHint();
    // On this board the shared step holds the number of the wire being dragged, and 0 when there
    // is none.
    _boardStep = picked;
    _wireGroup = groupOf(picked);
    ParticleSystem* trail = w.trails[_wireGroup - 1];
    trail->setPosition(p);
    trail->resetSystem();
    // The previous sound is stopped before its id is overwritten; otherwise nothing could stop it
    // later.
    AudioEngine::getInstance()->stopEffect(_wireSoundId);
    _wireSoundId = playSound(kWireTap, true);
}

void phase14_carRepairView::closeWireBoard() {
    if (SettingPanel* panel = getPanel()) panel->showUI();
    playSound(kOtherButton);
    movePanelHome(0.5f);
    TapSound();
    _wire.layer->runAction(ScaleTo::create(kBoardCloseByButton, 0.f));
}

// Moves the hidden end and the trail with the finger; the cut piece itself stays put. Only the
// wire's own socket is tested, so passing over another one does nothing.
void phase14_carRepairView::wireBoardMoved(const Vec2& p) {
    if (!validWire(_boardStep)) return;
    const int n = _boardStep;
    _wire.ends[n - 1]->setPosition(p);
    _wire.trails[_wireGroup - 1]->setPosition(p);
    if (_wire.ends[n - 1]->getBoundingBox().intersectsRect(_wire.sockets[n - 1]->getBoundingBox())) joinWire(n);
}

// Swaps the cut piece for the joined one and ends the drag. For wire 2 that shows fixed[1] and
// hides cut[4], the same mirrored index that wireBoardBegan uses.
void phase14_carRepairView::joinWire(int n) {
    WireBoard& w = _wire;
    ParticleSystem* trail = w.trails[_wireGroup - 1];
    trail->stopSystem();
    w.fixed[n - 1]->setVisible(true);
    w.cut[kWireCount - n]->setVisible(false);
    AudioEngine::getInstance()->stopEffect(_wireSoundId);
    if (n % 2 == 0) appriciation();
    w.bursts->ResetParticle(false, trail->getPosition(), 0.f);
    _boardStep = 0;
    _wireGroup = 0;
    auto joined = [&w](int a) { return w.fixed[a - 1]->isVisible(); };
    // A joint shows once both wires of its pair are in, in either order. The numbering is not
    // straight: wires 3 and 4 belong to the third joint and wires 5 and 6 to the second.
    if (joined(1) && joined(2)) w.joints[0]->setVisible(true);
    if (joined(3) && joined(4)) w.joints[2]->setVisible(true);
    if (joined(5) && joined(6)) w.joints[1]->setVisible(true);
    // What follows runs only when the last of the wires has been joined.
    for (int a = 1; a <= kWireCount; ++a)
        if (!joined(a)) return;

    // The board closes between 1.0 and 1.1 s, and at 1.5 s the panel returns and the bonnet shuts,
    // so the player sees both happen.
    movePanelHome(kSixthWireWait);
    _parts[kClosedBonnetPart - 1]->runAction(Sequence::create(DelayTime::create(kSixthWireWait), Show::create()));
    _parts[kOpenBonnetPart - 1]->runAction(Sequence::create(DelayTime::create(kSixthWireWait), Hide::create()));
    _parts[kPropRodPart - 1]->runAction(Sequence::create(DelayTime::create(kSixthWireWait), Hide::create()));
    w.layer->runAction(Sequence::create(DelayTime::create(kWireBoardWait), ScaleTo::create(kBoardCloseDone, 0.f),
                                        CallFunc::create([this] {
                                            if (SettingPanel* panel = getPanel()) panel->showUI();
                                        })));
    markUsed(4);
    enableTool(5, true);
    AudioEngine::getInstance()->stopEffect(_wireSoundId);
    playSound(kWireJoint);
    lockTouch(kWireLock);
}

// Handles a wire let go before its socket. The hidden end returns to its start so that the next
// drag does not begin with it near a socket; after a join the step is 0 and this returns at once.
void phase14_carRepairView::wireBoardEnded() {
    if (!validWire(_boardStep)) return;
    const int n = _boardStep;
    _wire.trails[_wireGroup - 1]->stopSystem();
    _wire.ends[n - 1]->setPosition(wireEndStartOf(n));
    _boardStep = 0;
    _wireGroup = 0;
    AudioEngine::getInstance()->stopEffect(_wireSoundId);
}

// --- the spray ---------------------------------------------------------------------------------------------------

void phase14_carRepairView::spray() {
    playSound(kSpraySound, true);
    // Two squeezes of 0.4 s. The horizontal scale is passed in because ScaleTo drives both axes,
    // and a fixed 1 would undo the mirroring at the second spot.
    auto squeeze = [](float sx) {
        return Repeat::create(Sequence::create(ScaleTo::create(0.2f, sx, 0.95f), ScaleTo::create(0.2f, sx, 1.f)), 2);
    };
    Sprite* can = _dragTools[4];
    // Three squeezes of 0.8 s and two moves of 0.4 s make 3.2 s, so the can is hidden shortly
    // before its icon returns at 3.4 s.
    can->runAction(Sequence::create(
        Place::create(Vec2(240, 595)), squeeze(1.f), MoveTo::create(0.4f, Vec2(169, 272)),
        CallFunc::create([can] { can->setScaleX(-1.f); }), squeeze(-1.f), MoveTo::create(0.4f, Vec2(500, 336)),
        CallFunc::create([can] { can->setScaleX(1.f); }), squeeze(1.f),
        CallFunc::create([] { AudioEngine::getInstance()->stopAllEffects(); }), Hide::create()));
    // The parts of the colour panel share one delay and one duration, so they slide in together as
    // if they were a single node.
    auto comeIn = [](Node* node, const Vec2& to) {
        node->runAction(Sequence::create(DelayTime::create(kSprayTime), MoveTo::create(kPanelMove, to)));
    };
    comeIn(_colourPanel, kColourPanelIn);
    for (int s = 1; s <= kSwatchCount; ++s) comeIn(_swatches[s - 1], swatchInOf(s));
    comeIn(_yes, kYesIn);
    voiceAfter(kSprayTime, kColourLine);
    _panelTools[4]->runAction(Sequence::create(DelayTime::create(kSprayToolBack), Show::create()));
    // Ends the drag, so the finger that is still down cannot pull the can out of its run.
    _selectedTool = 0;
    if (SettingPanel* panel = getPanel()) panel->showUI();
}
