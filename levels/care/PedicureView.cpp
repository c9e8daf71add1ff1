/*
 * Runs a foot-care level in which the player uses five tools from a sliding panel and then sees
 * the level completed. A touch on an icon sets `_toolState`, moves are routed by that state to one
 * handler, and lifting the finger flies the tool back. Progress lives in the sprites themselves,
 * as a scale or an opacity, while `_done` records finished treatments. The wax has a second stage:
 * spreading it swaps the tool panel for a strip panel, and the strip must then be dragged to a
 * plate. Each treatment ends in a call to `check_All_Tool_Complete`, which acts once all are done.
 */
#include "levels/care/PedicureView.h"

#include <algorithm>

#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/actions/ActionProgressTimer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/CCAddAnimation.h"
#include "kit/CCSetAnimation.h"
#include "kit/CCSoundAction.h"
#include "kit/Helpers.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "levels/care/CareTools.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

// --- pictures and sounds ---------------------------------------------------------------------------
constexpr const char* kNailPattern = "Ph6_Nail_Cut_%d.png";
constexpr const char* kPolishPattern = "Ph6_Nail_Color_%d.png";
constexpr const char* kDirtPattern = "Ph6_Leg_Dust_%d.png";
constexpr const char* kPatchPattern = "Ph6_WaxCream_%d.png";
constexpr const char* kIconPattern = "Ph6_PanelTool_%d.png";
constexpr const char* kThumbPattern = "Ph6_Bandage_thumb_%d.png";
constexpr const char* kStripPattern = "Ph6_Bandage_use_%d.png";
constexpr const char* kSpotPicture = "Ph6_Leg_Cream_Used.png";
constexpr const char* kWaxDonePicture = "Ph6_Use_tool_5_1.png";
constexpr const char* kBubblePicture = "ManiCure_water_drop_2.png";
constexpr const char* kDustParticle = "Nail_Cut_Particle.plist";
constexpr const char* kPhaseParticle = "PhaseCompleteParticle.plist";
constexpr const char* kWaterSound = "ManiCure_water_in_bowl.mp3";
constexpr const char* kPageSound = "Tool Entry & Exit 4.mp3";
constexpr const char* kFishSkeleton = "fish.json";
constexpr const char* kFishAtlas = "fish.atlas";

// --- numbers of the layout -------------------------------------------------------------------------
constexpr int kFilingDustZ = 10;
// These z-orders serve two parents. Foot, patches, spots, fish, water, plate, strip and hints are
// ordered inside the play area; bubbles, tools, panels and the phase burst are ordered in the
// level layer, where the whole play area sits at 0. So a fish at 7 swims in front of the foot but
// behind the water at 8, and a bubble at 4 covers the complete play area.
constexpr int kFootZ = 1;
constexpr int kSpotZ = 6;
constexpr int kPatchZ = 5;
constexpr int kWaterZ = 8;
constexpr int kFishZ = 7;
constexpr int kBubbleZ = 4;
constexpr int kStripZ = 25;
constexpr int kPlateZ = 20;
constexpr int kHintZ = 50;
constexpr int kToolZ = 50;
constexpr int kPanelZ = 10;
constexpr int kOwnMenuZ = 100;
constexpr int kPhaseBurstZ = 10000;
constexpr int kCottonPadTag = 101;
constexpr float kBackgroundScaleY = 1.25f;
constexpr float kPanelOut = -1100.f;
constexpr float kPanelDown = -1024.f;
constexpr float kHintAbove = 80.f;
constexpr float kDustBelow = 25.f;
constexpr float kHintDelay = 0.3f;
constexpr double kFilerStep = 0.05;  // vertical scale per hit (subtracted in double precision)
// At or below this height the next hit removes the nail instead of shortening it. From a full
// height of 1.0, steps of 0.05 need about 18 hits to get here, and one more finishes.
constexpr float kFilerLast = 0.1f;
// A polish starts at 255 and loses 10 per hit: 21 hits bring it to 45, which is not above 50, so
// the 22nd clears it. The subtraction runs only above 50, so the unsigned value cannot wrap below
// zero.
constexpr uint8_t kPolishStep = 10;
constexpr uint8_t kPolishLast = 50;
// A patch gains 10 per hit from 0: 24 hits bring it to 240, which is above 239, so the 25th sets
// it to 255. The addition runs at 239 at most and gives 249, so the 8-bit value cannot overflow.
constexpr uint8_t kPatchStep = 10;
constexpr uint8_t kPatchLast = 239;
constexpr float kCreamNearlyFull = 0.9f;
constexpr float kRemoverRadius = 4.f;
constexpr float kCreamRadius = 5.f;
constexpr float kSpotShrink = 0.3f;
constexpr Vec2 kWaxBurst{381, 500};
constexpr Vec2 kSpaEndBurst{383, 400};
constexpr float kStripScaleY = 1.3f;
constexpr float kStripHeldScale = 0.5f;
constexpr float kStripFadeIn = 0.5f;
constexpr float kStripToPlate = 0.2f;
constexpr float kStripOnPlate = 0.2f;
// Must stay equal to `kPlateStripDelay` plus `kPlateStripWait` (0.4 + 0.6 = 1.0 s). The plate and
// the small strip on it run separate actions, and this sum is what makes them leave together.
constexpr float kPlateLeaveDelay = 1.0f;
constexpr float kPlateStripDelay = 0.4f;
constexpr float kPlateStripWait = 0.6f;
constexpr Vec2 kPlateLeave{-1000, 0};
constexpr float kPlateOffsetX = -1000.f;
// Gives (-898, 317), out to the left of the play area, until `peel` brings the plate in.
constexpr Vec2 kPlateSetUp{102 + kPlateOffsetX, 217 + 100};
// The strip panel
constexpr float kSlotX0 = 168.f, kSlotDX = 213.f, kSlotY = 61.f;
constexpr float kThumbGrow = 0.3f, kThumbGrowStep = 0.04f;
constexpr float kArrowBounce = 0.3f, kArrowBounceScale = 1.1f;
constexpr float kTint = 0.1f;
constexpr Color3B kWhite{255, 255, 255};
constexpr Color3B kGrey{100, 100, 100};
constexpr float kYesPulse = 0.2f, kYesPulseScale = 1.1f;
constexpr float kChosenSquash = 0.9f, kChosenSquashTime = 0.1f, kChosenRest = 0.3f;
constexpr float kPatchFade = 0.2f;
// Hints
constexpr Vec2 kWaxHandFrom{132, 475}, kWaxHandTo{631, 358};
constexpr float kWaxHandDelay = 0.5f;
constexpr int kWaxHandSeconds = 2;
constexpr Vec2 kStripHandFrom{408, 520}, kStripHandTo{358, 520};
constexpr float kStripHandDelay = 0.1f, kStripHandLeg = 0.3f;
constexpr int kForever = -1;
// The fish spa
constexpr float kTubeFade = 0.5f;
constexpr float kWaterDelay = 0.5f, kWaterFill = 1.0f, kWaterDrain = 0.5f;
constexpr float kFishSwim = 2.0f, kFishNibble = 5.0f, kFishTurn = 0.3f, kFishTurnDegrees = 180.f;
constexpr float kDirtFadeDelay = 3.0f, kDirtFade = 5.0f;
constexpr int kBubbleMinX = 1, kBubbleMaxX = 600, kBubbleMinY = -10, kBubbleMaxY = -5;
constexpr int kBubbleMinDelay = 1, kBubbleMaxDelay = 2;
constexpr int kBubbleMinDX = 0, kBubbleMaxDX = 600, kBubbleMinDY = 200, kBubbleMaxDY = 800;
constexpr float kBubbleRise = 7.f, kBubbleFade = 6.f;

// The route of one fish through the spa. It waits at `start`, swims to `rest`, and returns to
// `start` after a half turn, so `rotation` only has to suit the way in.
struct FishPath {
    Vec2 start;
    float rotation;
    Vec2 rest;
    // Puts one extra "Idle" between the first pose and the two taps, so that this fish falls out
    // of step with the others.
    bool idleAfterEating;
    // Set for one fish only, because each fish with it would play the voice line again.
    bool speaks;
};
constexpr std::array<FishPath, PedicureView::kFishCount> kFishPaths{{
    {{-200, 600}, -135, {174, 470}, false, false},
    {{1100, 900}, -90, {488, 428}, true, false},
    {{-100, -400}, 120, {191, 203}, false, false},
    {{1000, -400}, 60, {609, 145}, true, true},
}};

/// One tool of the panel: its state, its pictures and its voice at pick-up.
struct ToolSpec {
    // The value `onTouchMoved` and `release` switch on. It is separate from the tool's index,
    // which selects the row here and the entry in the sprite arrays.
    int state;
    int iconPicture;  // the number in "Ph6_PanelTool_%d.png"
    const char* inHand;
    // An invisible sprite that marks the working end of the tool; hits are tested against it and
    // not against the whole picture. The fish spa has none, so code that handles any tool must
    // check for null.
    const char* tip;  // nullptr: no tip
    // The point of the picture that is held at the position given to `placeTool`; {1, 0} holds the
    // remover by its lower right corner.
    Vec2 anchor;
    const char* pickVoice;
    // Played by `endTask`. The fish spa has none because it finishes through `endFishSpa`.
    const char* doneVoice;
};
// Indexed by the tool enum, so the rows must keep the order Filer, Remover, Cream, WaxCream,
// FishSpa. The picture numbers skip 2, which is why they are stored and not computed from the
// index.
constexpr std::array<ToolSpec, PedicureView::kToolCount> kTools{{
    {PedicureView::kFilerState, 1, "Ph6_Use_tool_1.png", "Ph6_Use_tool_1_Touch.png", {0.5f, 0.5f},
     "Use the filer to shape the nails.mp3", "Perfect.mp3"},
    {PedicureView::kRemoverState, 3, "Ph6_Use_tool_3.png", "Ph6_Use_tool_3_Touch.png", {1.f, 0.f},
     "Remove the nail paint.mp3", "So clean.mp3"},
    {PedicureView::kCreamState, 4, "Ph6_Use_tool_4.png", "Ph6_Use_tool_4_Touch.png", {0.f, 0.1f},
     "Apply the cream.mp3", "Feels good.mp3"},
    {PedicureView::kWaxCreamState, 5, "Ph6_Use_tool_5.png", "Ph6_Use_tool_5_Touch.png", {0.5f, 0.4f},
     "Apply the wax cream.mp3", "Nice.mp3"},
    {PedicureView::kFishSpaState, 6, "Ph6_PanelTool_6_2.png", nullptr, {0.5f, 0.f}, "Wooo fish spa.mp3", nullptr},
}};
constexpr float kFilerRotation = 20.f;
constexpr float kFilerTipScaleX = 0.5f;

float hightAdd() { return Hight_Add; }

// Actions are stopped first, so none that is still running can change the node after it is hidden.
void stopAndHide(Node* node) {
    node->stopAllActions();
    node->setVisible(false);
}
void stopAndShow(Node* node) {
    node->stopAllActions();
    node->setVisible(true);
}

}  // namespace

// Gives thumbnail `k` one of three places across the panel by its remainder: 0, 3 and 6 stand at x
// 168, 1 at 381 and 2 at 594. Two thumbnails of one page with the same remainder would cover each
// other, so the page sizes must respect this.
Vec2 PedicureView::slotOf(int k) {
    return Vec2(kSlotX0 + kSlotDX * static_cast<float>(k % 3), kSlotY + hightAdd());
}

Scene* PedicureView::createScene() { return sceneWithLayer(create()); }

// --- set-up ------------------------------------------------------------------------------------------

bool PedicureView::buildLevel() {
    // The level's own menu button stands in for the panel's.
    if (SettingPanel* panel = getPanel()) park(panel->getMenuButton());
    // The play area must come first: the strip, the plate, the fish, the water and the hints below
    // are all added to it.
    buildPlayArea();
    buildToolPanel();
    buildTools();
    buildStripPanel();
    buildFishSpa();
    for (auto& hint : _hints) {
        hint = HintAnimation::create();
        if (hint) _playArea->addChild(hint, kHintZ);
    }
    addOwnMenuButton(Vec2(61.f, 964.f + static_cast<float>(I5_Width)), kOwnMenuZ);
    if (isIphone5 && _background) _background->setScaleY(kBackgroundScaleY);
    return true;
}

void PedicureView::afterSetUp() {
    // The tool bursts stand on the foot, so they zoom with it: the particle layer lives in the
    // play area (at its z-order).
    if (ParticleSetup* particles = getParticleSetup()) {
        const int z = particles->getLocalZOrder();
        // The extra reference keeps the particle layer alive between its two parents. Once the
        // play area holds it, the reference is given back. Passing false to the removal leaves its
        // actions and callbacks in place.
        particles->retain();
        particles->removeFromParentAndCleanup(false);
        _playArea->addChild(particles, z);
        particles->release();
    }
}

// Builds the foot and sets the starting values that later count as progress: nails and polishes at
// their full look, cream spots at scale 0, wax patches at opacity 0. The move handlers and the
// hint tests read these same values, so changing a start value here changes what counts as
// unfinished.
void PedicureView::buildPlayArea() {
    _playArea = Layer::create();
    addChild(_playArea, 0);
    const Size win = Director::getInstance()->getWinSize();
    _background = createSprite(_playArea, "Ph6_BG.png", win.width / 2, win.height / 2, 0);
    _waterTube = createSprite(_playArea, "ManiCure_water_tube.png", 384.f, 0.f, kFootZ);
    _waterTube->setAnchorPoint(Vec2(0.5f, 0.f));
    _waterTube->setOpacity(0);
    createSprite(_playArea, "Ph6_Leg_shadow.png", 383.f, 392.f, kFootZ);
    _leg = createSprite(_playArea, "Ph6_Leg.png", 394.f, 376.f, kFootZ);
    createSprite(_playArea, "Ph6_Leg_Nail.png", 397.f, 672.f, kFootZ);
    for (int k = 0; k < kNailCount; ++k) {
        const auto i = static_cast<size_t>(k);
        _nails[i] = createSprite(_playArea, getFormatedString(kNailPattern, k + 1), kNailAt[i], kFootZ);
        // Anchored at the bottom centre, so a shrinking vertical scale lowers the free edge while
        // the root stays in place. The sprite's position is therefore the nail's base, which
        // `moveFiler` relies on.
        _nails[i]->setAnchorPoint(Vec2(0.5f, 0.f));
        _dust[i] = AddParticle(_playArea, kDustParticle, kNailAt[i] + Vec2(0.f, kDustBelow), true, false, kFilingDustZ);
    }
    for (int k = 0; k < kNailCount; ++k) {
        const auto i = static_cast<size_t>(k);
        _polishes[i] = createSprite(_playArea, getFormatedString(kPolishPattern, k + 1), kPolishAt[i], kFootZ);
    }
    // The index ties each picture to a treatment: 0 fades out during the fish spa, 1 is hidden
    // when the cream is done, and 3 when a wax strip is confirmed. Reordering the list would clear
    // the wrong dirt.
    const std::array<Vec2, kDirtCount> dirtAt{{{403, 262}, {405, 520}, {404, 508}, {394, 522}}};
    for (int k = 0; k < kDirtCount; ++k) {
        const auto i = static_cast<size_t>(k);
        _dirt[i] = createSprite(_playArea, getFormatedString(kDirtPattern, k + 1), dirtAt[i], kFootZ);
    }
    for (int k = 0; k < kSpotCount; ++k) {
        const auto i = static_cast<size_t>(k);
        _spots[i] = createSprite(_playArea, kSpotPicture, kSpotAt[i], kSpotZ);
        _spots[i]->setScale(0.f);
    }
    for (int k = 0; k < kPatchCount; ++k) {
        const auto i = static_cast<size_t>(k);
        _patches[i] = createSprite(_playArea, getFormatedString(kPatchPattern, k + 1), kPatchAt[i], kPatchZ);
        _patches[i]->setOpacity(0);
    }
}

void PedicureView::buildToolPanel() {
    _toolPanel = Layer::create();
    // Starts 1100 to the left and slides in after a delay. Icons are hit-tested in the panel's own
    // space, so their positions stay valid wherever the panel stands.
    _toolPanel->setPosition(kPanelOut, 0.f);
    addChild(_toolPanel, kPanelZ);
    createSprite(_toolPanel, "Ph6_BP_panel.png", 387.f, 152.f, 1);
    for (int k = 0; k < kToolCount; ++k) {
        const auto i = static_cast<size_t>(k);
        _icons[i] = createSprite(_toolPanel, getFormatedString(kIconPattern, kTools[i].iconPicture), kIconAt[i], 2);
    }
    // A child of the remover's icon, so that only the pad leaves the panel when the remover is
    // taken; the icon itself stays visible.
    _cottonPad = createSprite(_icons[Remover], "Ph6_PanelTool_3_1.png", 40.f, 61.f);
    _cottonPad->setTag(kCottonPadTag);
    for (int k = 0; k < kToolCount; ++k) {
        const auto i = static_cast<size_t>(k);
        _doneMarks[i] = createSprite(_toolPanel, "yes.png", kDoneMarkAt[i], 2);
        _doneMarks[i]->setVisible(false);
    }
    _toolPanel->runAction(Sequence::create(DelayTime::create(kPanelSlideDelay),
                                           EaseBackOut::create(MoveTo::create(kPanelSlide, Vec2(0.f, 0.f)))));
}

void PedicureView::buildTools() {
    for (int k = 0; k < kToolCount; ++k) {
        const auto i = static_cast<size_t>(k);
        const ToolSpec& spec = kTools[i];
        // The held tools belong to the level layer and not to the play area, so they keep their
        // size while the foot is zoomed. Every hit test must therefore bring both sides into one
        // space first.
        _inHand[i] = createSprite(this, spec.inHand, kParked, kToolZ);
        _inHand[i]->setAnchorPoint(spec.anchor);
        if (spec.tip) {
            _tips[i] = createSprite(this, spec.tip, kParked, kToolZ);
            // The tips stay invisible for good; only their box or position is read.
            _tips[i]->setVisible(false);
        }
    }
    _inHand[Filer]->setRotation(kFilerRotation);
    _tips[Filer]->setScale(kFilerTipScaleX, 1.f);
    _tips[Filer]->setColor(Color3B::RED);
}

void PedicureView::buildStripPanel() {
    _stripPanel = Layer::create();
    _stripPanel->setAnchorPoint(Vec2(0.5f, 0.f));
    // Waits 1024 below its open place. `stripPeelable` reads a y other than 0 as "not open", so
    // the open position must remain exactly 0.
    _stripPanel->setPosition(0.f, kPanelDown);
    addChild(_stripPanel, kPanelZ);
    Sprite* picture = createSprite(_stripPanel, "Ph6_BP_panel.png", 384.f, hightAdd(), 0);
    picture->setAnchorPoint(Vec2(0.5f, 0.f));

    _stripMenu = Menu::create();
    // With the menu at the panel's origin, the values from `slotOf` can be used directly as item
    // positions.
    _stripMenu->setPosition(0.f, 0.f);
    _stripPanel->addChild(_stripMenu, 10);
    auto handler = [this](Ref* sender) { Bandage_Action_BottomPanel(sender); };
    for (int k = 0; k < kDesignCount; ++k) {
        const std::string file = getFormatedString(kThumbPattern, k + 1);
        MenuItemImage* thumb = MenuItemImage::create(file, file, handler);
        // The tag carries the design number; `Bandage_Action_BottomPanel` subtracts `kThumbTag` to
        // get it back.
        thumb->setTag(kThumbTag + k);
        _stripMenu->addChild(thumb);
        _thumbs[static_cast<size_t>(k)] = thumb;
        if (k < kPageSizes[0]) {
            thumb->setPosition(slotOf(k));
        } else {
            // Scale 0 is the mark of a thumbnail that is not shown: `hideShownThumbnails` skips
            // it, and `showThumbnail` grows it from there.
            thumb->setScale(0.f);
            thumb->setVisible(false);
            park(thumb);
        }
    }
    _nextButton = MenuItemImage::create("Ph6_BP_Next.png", "Ph6_BP_Next.png", handler);
    _nextButton->setTag(kNextTag);
    _nextButton->setAnchorPoint(Vec2(0.f, 0.5f));
    _nextButton->setPosition(704.f, 57.f + hightAdd());
    _prevButton = MenuItemImage::create("Ph6_BP_prev.png", "Ph6_BP_prev.png", handler);
    _prevButton->setTag(kPrevTag);
    _prevButton->setAnchorPoint(Vec2(1.f, 0.5f));
    _prevButton->setPosition(65.f, 57.f + hightAdd());
    _prevButton->setOpacity(kArrowDimmed);
    _prevButton->setEnabled(false);
    _yesButton = MenuItemImage::create("Ph6_BP_yes.png", "Ph6_BP_yes.png", handler);
    _yesButton->setTag(kYesTag);
    _yesButton->setPosition(725.f, 155.f + hightAdd());
    // Stays disabled until a design is chosen, so `confirmDesign` cannot run without one.
    _yesButton->setEnabled(false);
    for (MenuItemImage* b : {_nextButton, _prevButton, _yesButton}) _stripMenu->addChild(b);

    _strip = createSprite(_playArea, getFormatedString(kStripPattern, 1), kStripHome, kStripZ);
    _strip->setScaleY(kStripScaleY);
    // Opacity doubles as state: the strip can be grabbed only at 255, which `chooseDesign` sets
    // first.
    _strip->setOpacity(0);
    _plateStrip = createSprite(_playArea, "ph6_plate-strip.png", kParked, kStripZ);
    _plateStrip->setVisible(false);
    _plate = createSprite(_playArea, "Ph6_Bandage_Plate.png", kPlateSetUp, kPlateZ);
}

void PedicureView::buildFishSpa() {
    // Later uses test this pointer for null, so the spa runs on without the water column if it
    // could not be made.
    _water = care::createWaterColumn(_playArea, "ManiCure_water.png", Vec2(384.f, 0.f), kWaterZ);
    for (int k = 0; k < kFishCount; ++k) {
        const auto i = static_cast<size_t>(k);
        SkeletonNode* fish = SkeletonDataCache::createWithFile(kFishSkeleton, kFishAtlas);
        // The fish swim in a loop at their start points from the beginning; `startFishSpa` only
        // has to move them.
        fish->setPosition(kFishPaths[i].start);
        fish->setRotation(kFishPaths[i].rotation);
        fish->setAnimation(0, "Swim_EB", true);
        _playArea->addChild(fish, kFishZ);
        _fish[i] = fish;
    }
}

// --- story and the panel -------------------------------------------------------------------------

void PedicureView::afterStory() {
    // Opens the gate in `showButtons`. Until then a finger lifted during the story cannot bring
    // the buttons up early.
    _playStarted = true;
    if (engine::Sprite* ownMenu = getOwnMenuButton()) ownMenu->setVisible(true);
}

void PedicureView::hideOverlayControls() {
    if (engine::Sprite* ownMenu = getOwnMenuButton()) ownMenu->setVisible(false);
}

void PedicureView::showButtons() {
    // Before the story is over the buttons stay hidden: the story shows them at its end.
    if (!_playStarted) return;
    if (engine::Sprite* ownMenu = getOwnMenuButton()) ownMenu->setVisible(true);
    if (SettingPanel* panel = getPanel()) panel->showUI();
}

void PedicureView::hideButtons() {
    if (engine::Sprite* ownMenu = getOwnMenuButton()) ownMenu->setVisible(false);
    if (SettingPanel* panel = getPanel()) panel->hideUI();
}

// --- helpers -----------------------------------------------------------------------------------------

Vec2 PedicureView::areaPoint() const { return care::pointIn(touchPoint, this, _playArea); }

// The icon's place in the level layer, where the flying tools live. It includes the panel's
// position at the moment of the call, so a flight started while the panel moves would aim at a
// passing point.
Vec2 PedicureView::iconHome(int tool) const {
    return care::pointIn(_icons[static_cast<size_t>(tool)]->getPosition(), _toolPanel, this);
}

// Needs a tool with a tip, so it must not be asked for the fish spa. The box is given in play-area
// space, zoom included, and can be compared directly with the nails, spots and patches.
Rect PedicureView::tipBox(int tool) const { return care::boxIn(_tips[static_cast<size_t>(tool)], _playArea); }

// Both positions are in the level layer. The tip is moved with the picture by a fixed offset;
// without this the hit area would stay behind.
void PedicureView::placeTool(int tool, const Vec2& at, const Vec2& tipOffset) {
    Sprite* picture = _inHand[static_cast<size_t>(tool)];
    picture->setPosition(at);
    if (Sprite* tip = _tips[static_cast<size_t>(tool)]) tip->setPosition(picture->getPosition() + tipOffset);
}

void PedicureView::setIconsOpacity(uint8_t opacity) {
    for (Sprite* icon : _icons) icon->setOpacity(opacity);
}

// Scales the foot and all that is attached to it, but not the tools. Points of the level layer
// must go through `areaPoint`, `tipBox` or `care::pointIn` before they are compared with the foot.
void PedicureView::zoomPlayArea(float scale) { _playArea->runAction(ScaleTo::create(kZoomSeconds, scale)); }

void PedicureView::hideHints(int first, int count, bool arrowsOnly) {
    for (int i = first; i < first + count; ++i) {
        HintAnimation* hint = _hints[static_cast<size_t>(i)];
        if (!hint) continue;
        if (arrowsOnly)
            hint->HideArrowHint();
        else
            hint->HideHint();
    }
}

// `point` is in play-area space, because `afterSetUp` moved the particle layer there.
void PedicureView::toolBurst(const Vec2& point, float delay) {
    if (ParticleSetup* particles = getParticleSetup()) particles->ResetParticle(false, point, delay);
}

// --- touches -------------------------------------------------------------------------------------------

bool PedicureView::onTouchBegan(Touch*, Event*) {
    // Tested before the spa check, so the menu button still answers while the fish are at work.
    if (ownMenuButtonHit(touchPoint)) openExitPopupFromOwnButton(getOwnMenuButton());
    if (_fishSpaRunning) return false;
    const Vec2 area = areaPoint();
    // Comes before the icons: where the strip lies under the finger, it wins and no tool is
    // picked.
    if (stripPeelable(area)) {
        peel();
        return true;
    }
    // The touch is kept even when no icon is hit. `onTouchEnded` then finds no tool state, and
    // `release` has nothing to do.
    pickIcon(care::pointIn(touchPoint, this, _toolPanel));
    return true;
}

bool PedicureView::pickIcon(const Vec2& panelPoint) {
    for (int k = 0; k < kToolCount; ++k) {
        Sprite* icon = _icons[static_cast<size_t>(k)];
        // An icon is refused while it is moving, hidden because its tool is out, or dimmed.
        // Dimming is how the wax strip and the fish spa block all the tools at once.
        if (!icon->getBoundingBox().containsPoint(panelPoint) || isBusy(icon) || !icon->isVisible() ||
            icon->getOpacity() != kIconReady)
            continue;
        TapSound();
        hideButtons();
        _toolState = kTools[static_cast<size_t>(k)].state;
        _selectedTool = k;
        pickUp(k);
        return true;
    }
    return false;
}

// Puts the tool under the finger and points hints at what is still to do. A finished tool may be
// taken again, but without its voice line, and its handler then only lets it follow the finger.
void PedicureView::pickUp(int tool) {
    const auto t = static_cast<size_t>(tool);
    const bool done = _done[t];
    Sprite* picture = _inHand[t];
    Sprite* icon = _icons[t];
    if (!done) playVoice(kTools[t].pickVoice);
    picture->stopAllActions();
    picture->setVisible(true);
    picture->setPosition(touchPoint);
    // Shows one arrow, 80 above each unfinished target. Hint `first + k` belongs to target `k`, so
    // the hint blocks of the tools must not overlap.
    auto arrows = [this](int first, auto&& points, auto&& unfinished) {
        for (size_t k = 0; k < points.size(); ++k)
            if (unfinished(k))
                _hints[static_cast<size_t>(first) + k]->ShowArrowHint(points[k] + Vec2(0.f, kHintAbove), 0.f,
                                                                       kHintDelay, 0);
    };
    switch (tool) {
        case Filer:
            stopAndHide(icon);
            zoomPlayArea(kZoom);
            arrows(kFilerHints, kNailAt, [this](size_t k) { return _nails[k]->getScaleY() > 0.f; });
            break;
        case Remover:
            stopAndHide(_cottonPad);
            zoomPlayArea(kZoom);
            arrows(kRemoverHints, kPolishAt, [this](size_t k) { return _polishes[k]->getOpacity() > 0; });
            break;
        case Cream:
            stopAndHide(icon);
            zoomPlayArea(kZoom);
            // The extra `done` test is needed because the finished spots shrink back to scale 0
            // and would look untouched again. Nails and polishes keep their final values and need
            // no such test.
            if (!done) arrows(kCreamHints, kSpotAt, [this](size_t k) { return _spots[k]->getScaleX() < 1.f; });
            break;
        case WaxCream: {
            // The wax tool leaves its icon visible and does not zoom the foot, and so `release`
            // gives it no step to undo either.
            if (done) picture->setTexture(kWaxDonePicture);
            const bool untouched =
                std::all_of(_patches.begin(), _patches.end(), [](const Sprite* p) { return p->getOpacity() == 0; });
            if (untouched && !done)
                _hints[kWaxHint]->OneWayHintAnimation(kWaxHandDelay, kWaxHandFrom.x, kWaxHandFrom.y, kWaxHandTo.x,
                                                      kWaxHandTo.y, kForever, kWaxHandSeconds);
            break;
        }
        case FishSpa:
            stopAndHide(icon);
            picture->setPosition(touchPoint + kLift);
            if (!done) _hints[kFishHint]->ShowArrowHint(kSpaPoint, 0.f, kHintDelay, 0);
            break;
        default: break;
    }
}

void PedicureView::onTouchMoved(Touch*, Event*) {
    // A finished task sets the state back to none, so further moves of the same touch reach no
    // handler.
    switch (_toolState) {
        case kFilerState: moveFiler(); break;
        case kRemoverState: moveRemover(); break;
        case kCreamState: moveCream(); break;
        case kWaxCreamState: moveWaxCream(); break;
        case kFishSpaState: moveFishSpa(); break;
        case kStripState: moveStrip(); break;
        default: break;
    }
}

void PedicureView::onTouchEnded(Touch* touch, Event* event) {
    // Must come before the state is cleared, since `release` uses it to find what was held.
    release();
    _toolState = kNoTool;
    showButtons();
    PhaseLayer::onTouchEnded(touch, event);
}

// --- the four tools with a tip ---------------------------------------------------------------------------

void PedicureView::moveFiler() {
    placeTool(Filer, touchPoint, kFilerTip);
    if (_done[Filer]) return;
    const Rect tip = tipBox(Filer);
    const float fingerY = areaPoint().y;
    for (int k = 0; k < kNailCount; ++k) {
        Sprite* nail = _nails[static_cast<size_t>(k)];
        if (!nail->getBoundingBox().intersectsRect(tip) || nail->getScaleY() <= 0.f || nail->getPositionY() >= fingerY)
            continue;
        hideHints(kFilerHints, kNailCount, true);
        care::playThrottled(_leg, "nail filer.mp3", kFilerGuard);
        if (nail->getScaleY() > kFilerLast) {
            nail->setScaleX(1.f);
            nail->setScaleY(static_cast<float>(static_cast<double>(nail->getScaleY()) - kFilerStep));
            ParticleSystem* dust = _dust[static_cast<size_t>(k)];
            if (dust && !dust->isActive()) dust->resetSystem();
        } else {
            nail->setScale(0.f);
            toolBurst(nail->getPosition(), 0.f);
        }
        // One nail per move, so a tip lying across two nails works on the first in the list until
        // that one is gone.
        break;
    }
    // Reached on moves without a hit too, but `endTask` sets the done flag that stops this method
    // at its top, so it runs once.
    if (std::all_of(_nails.begin(), _nails.end(), [](const Sprite* n) { return n->getScaleY() <= 0.f; }))
        endTask(Filer);
}

// Treats the tip as a circle of radius 4 around its position and not as a box. There is no break,
// so one move can fade several polishes that lie close together.
void PedicureView::moveRemover() {
    placeTool(Remover, touchPoint, kRemoverTip);
    if (_done[Remover]) return;
    const Vec2 tip = care::pointIn(_tips[Remover]->getPosition(), this, _playArea);
    for (Sprite* polish : _polishes) {
        if (polish->getOpacity() == 0 || !polish->getBoundingBox().intersectsCircle(tip, kRemoverRadius)) continue;
        hideHints(kRemoverHints, kNailCount, true);
        if (polish->getOpacity() <= kPolishLast) {
            polish->setOpacity(0);
            toolBurst(polish->getPosition(), kRemoverBurstDelay);
        } else {
            polish->setOpacity(static_cast<uint8_t>(polish->getOpacity() - kPolishStep));
            care::playThrottled(_background, "cotton bud.mp3", kRemoverGuard);
        }
    }
    if (std::all_of(_polishes.begin(), _polishes.end(), [](const Sprite* p) { return p->getOpacity() == 0; }))
        endTask(Remover);
}

void PedicureView::moveCream() {
    placeTool(Cream, touchPoint + kLift, kCreamTip);
    if (_done[Cream]) return;
    // Each spot counts as a circle of radius 5 around its centre, so the tip has to reach the
    // middle of a spot and not merely its edge.
    const Rect tip = tipBox(Cream);
    for (Sprite* spot : _spots) {
        if (spot->getScaleX() >= 1.f || !tip.intersectsCircle(spot->getPosition(), kCreamRadius)) continue;
        hideHints(kCreamHints, kSpotCount, true);
        // Every spot is covered at its first touch.
        if (spot->getScaleX() < kCreamNearlyFull) {
            spot->setScale(1.f);
            care::playThrottled(_background, "cream apply.mp3", kCreamGuard);
        } else {
            spot->setScale(1.f);
        }
    }
    if (std::all_of(_spots.begin(), _spots.end(), [](const Sprite* s) { return s->getScaleX() >= 1.f; }))
        endTask(Cream);
}

void PedicureView::moveWaxCream() {
    placeTool(WaxCream, touchPoint, kWaxTip);
    // Once spread, the patches wait for the strip: spreading them again would open the strip
    // panel a second time.
    if (_done[WaxCream] || _waxSpread) return;
    // All patches under the tip gain opacity in the same move. The task ends only when each is at
    // exactly 255, which is why the last step sets that value directly.
    const Rect tip = tipBox(WaxCream);
    for (Sprite* patch : _patches) {
        if (patch->getOpacity() >= 255 || !patch->getBoundingBox().intersectsRect(tip)) continue;
        _hints[kWaxHint]->HideHint();
        if (patch->getOpacity() > kPatchLast) {
            patch->setOpacity(255);
        } else {
            patch->setOpacity(static_cast<uint8_t>(patch->getOpacity() + kPatchStep));
            care::playThrottled(_background, "wax cream apply.mp3", kWaxGuard);
        }
    }
    if (std::all_of(_patches.begin(), _patches.end(), [](const Sprite* p) { return p->getOpacity() == 255; }))
        endTask(WaxCream);
}

// Finishes a tool while the finger is still down. The state is cleared at the end, so lifting the
// finger does not send the tool home a second time. Work on the panel waits in the flight's
// callback, and the callbacks copy what they use because this method has returned by then.
void PedicureView::endTask(int tool) {
    const auto t = static_cast<size_t>(tool);
    Sprite* tip = _tips[t];
    auto parkTip = [tip] {
        if (!tip) return;
        tip->stopAllActions();
        park(tip);
    };
    // Runs after the flight, so the mark appears and completion is checked only once the tool has
    // landed.
    auto backOnPanel = [this, tool] {
        _selectedTool = kNoSelection;
        zoomPlayArea(1.f);
        _doneMarks[static_cast<size_t>(tool)]->setVisible(true);
        check_All_Tool_Complete();
    };
    switch (tool) {
        case Filer:
        case Remover:
            _done[t] = true;
            playVoice(kTools[t].doneVoice);
            parkTip();
            hideHints(tool == Filer ? kFilerHints : kRemoverHints, kNailCount, true);
            care::flyBack(_inHand[t], iconHome(tool), [this, tool, backOnPanel] {
                Sprite* shown = tool == Filer ? _icons[Filer] : _cottonPad;
                shown->setVisible(true);
                backOnPanel();
            });
            break;
        case Cream:
            _done[t] = true;
            parkTip();
            care::flyBack(_inHand[t], iconHome(tool), [this, backOnPanel] {
                _icons[Cream]->setVisible(true);
                _dirt[1]->setVisible(false);
                for (Sprite* spot : _spots) spot->runAction(ScaleTo::create(kSpotShrink, 0.f));
                playVoice(kTools[Cream].doneVoice);
                backOnPanel();
            });
            hideHints(kCreamHints, kSpotCount, true);
            break;
        case WaxCream:
            // Only the first half of the wax treatment. `_done` is set in `moveStrip`, when the
            // strip reaches the plate, so the level cannot complete between the two.
            _waxSpread = true;
            playVoice(kTools[t].doneVoice);
            toolBurst(kWaxBurst, 0.f);
            parkTip();
            care::flyBack(_inHand[t], iconHome(tool), [this] {
                _selectedTool = kNoSelection;
                // Ends a slide that may still be running, since two moves would fight over the
                // panel. The strip panel rises only after the tool panel has gone down, as both
                // use the same place.
                _toolPanel->stopAllActions();
                _toolPanel->runAction(Sequence::create(
                    MoveTo::create(kPanelSwap, Vec2(0.f, kPanelDown)), CallFunc::create([this] {
                        _stripPanel->runAction(MoveTo::create(kPanelSwap, Vec2(0.f, 0.f)));
                        playVoice("Remove the unwanted hair,Wi.mp3");
                        check_All_Tool_Complete();
                    })));
            });
            break;
        default: return;
    }
    _toolState = kNoTool;
    showButtons();
}

// --- release -----------------------------------------------------------------------------------------------

void PedicureView::release() {
    // What shows again on the panel: the icon, or the remover's cotton pad; the zoom goes back.
    auto backOnPanel = [this](int tool) {
        // Builds a callback for one tool. `tool` is copied into it, because the callback runs
        // after `release` has returned.
        return [this, tool] {
            stopAndShow(tool == Remover ? _cottonPad : _icons[static_cast<size_t>(tool)]);
            zoomPlayArea(1.f);
        };
    };
    switch (_toolState) {
        case kFilerState: returnToPanel(Filer, backOnPanel(Filer)); break;
        case kRemoverState: returnToPanel(Remover, backOnPanel(Remover)); break;
        case kCreamState: returnToPanel(Cream, backOnPanel(Cream)); break;
        case kWaxCreamState: returnToPanel(WaxCream, nullptr); break;
        case kFishSpaState: returnToPanel(FishSpa, [this] { stopAndShow(_icons[FishSpa]); }); break;
        case kStripState:
            // The strip was dropped short of the plate. It goes home and regains its size first,
            // then fades up to 255, the value `stripPeelable` asks for before it can be taken
            // again. The plate withdraws meanwhile.
            _strip->stopAllActions();
            _strip->runAction(Sequence::create(Spawn::create(MoveTo::create(kPanelSwap, kStripHome),
                                                             ScaleTo::create(kPanelSwap, 1.f, kStripScaleY)),
                                               FadeTo::create(kStripFadeIn, 255)));
            _plate->stopAllActions();
            _plate->runAction(MoveTo::create(kPanelSwap, kPlateAway));
            break;
        default: break;
    }
}

// Sends an unfinished or reused tool home when the finger lifts. The listener is off during the
// flight, so no second tool can be taken until this one has landed.
void PedicureView::returnToPanel(int tool, std::function<void()> toolPart) {
    DisableTouch();
    if (Sprite* tip = _tips[static_cast<size_t>(tool)]) {
        tip->stopAllActions();
        park(tip);
    }
    switch (tool) {
        case Filer: hideHints(kFilerHints, kNailCount, true); break;
        case Remover: hideHints(kRemoverHints, kNailCount, true); break;
        case Cream: hideHints(kCreamHints, kSpotCount, true); break;
        case WaxCream: _hints[kWaxHint]->HideHint(); break;
        case FishSpa: _hints[kFishHint]->HideHint(); break;
        default: break;
    }
    care::flyBack(_inHand[static_cast<size_t>(tool)], iconHome(tool), [this, toolPart = std::move(toolPart)] {
        _selectedTool = kNoSelection;
        // The completion keeps the listener off for its whole time.
        if (!_completionLock) EnableTouch();
        // Empty for the wax cream, whose icon never left the panel.
        if (toolPart) toolPart();
    });
}

// --- the wax strip ----------------------------------------------------------------------------------------

bool PedicureView::stripPeelable(const Vec2& area) const {
    // The opacity shows that a design has been laid on and the strip is not in hand. The panel
    // test keeps it in place while the player is still choosing, when the strip is already opaque.
    return _strip->getOpacity() == 255 && _stripPanel->getPositionY() != 0.f &&
           _strip->getBoundingBox().containsPoint(area);
}

// Takes the strip without going through `pickIcon`, so it sets the state and hides the buttons
// itself. The hint hidden here is the hand that `confirmDesign` started.
void PedicureView::peel() {
    _toolState = kStripState;
    hideButtons();
    TapSound();
    _hints[kWaxHint]->HideHint();
    playSound("wax tape remove.mp3");
    playVoice("ouch!.mp3");
    _strip->stopAllActions();
    _strip->setOpacity(kStripHeld);
    _strip->setScale(kStripHeldScale);
    _strip->setPosition(areaPoint());
    _plate->stopAllActions();
    // The plate is still sliding in when the drag begins; `moveStrip` tests against wherever it is
    // at each move.
    _plate->runAction(MoveTo::create(kPanelSwap, kPlateIn));
}

void PedicureView::moveStrip() {
    _strip->setPosition(areaPoint());
    // The plate's centre must lie inside the strip's box; overlapping edges are not enough.
    if (!_strip->getBoundingBox().containsPoint(_plate->getPosition())) return;
    setIconsOpacity(kIconReady);
    // Cleared at once, so the next move cannot repeat the drop and `release` does not send the
    // strip back to the leg.
    _toolState = kNoTool;
    showButtons();
    _done[WaxCream] = true;
    playVoice("Looks clean.mp3");
    // Taken before the plate's slide is stopped below. The plate halts at this very point, so the
    // strip lands on it even when it was caught on the way in.
    const Vec2 plateAt = _plate->getPosition();
    _strip->stopAllActions();
    _strip->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(kStripToPlate, kStripOnPlate), MoveTo::create(kStripToPlate, plateAt)),
        Hide::create(), Place::create(kParked)));
    _plate->stopAllActions();
    _plate->runAction(Sequence::create(DelayTime::create(kPlateLeaveDelay), MoveBy::create(kPanelSwap, kPlateLeave)));
    // Stands in for the full strip: that one shrinks and hides within 0.2 s, and this small
    // picture appears on the plate at 0.4 s. Completion is checked when it has left the play area.
    _plateStrip->stopAllActions();
    _plateStrip->runAction(Sequence::create(DelayTime::create(kPlateStripDelay), Place::create(plateAt), Show::create(),
                                            DelayTime::create(kPlateStripWait), MoveBy::create(kPanelSwap, kPlateLeave),
                                            CallFunc::create([this] { check_All_Tool_Complete(); })));
    toolBurst(areaPoint(), 0.f);
    _doneMarks[WaxCream]->setVisible(true);
}

// --- the strip panel -----------------------------------------------------------------------------------------

void PedicureView::Bandage_Action_BottomPanel(Ref* sender) {
    // Ignores clicks while the panel slides, when a choice could start actions that the slide's
    // end does not expect.
    if (isBusy(_stripPanel)) return;  // sliding
    auto* item = dynamic_cast<MenuItemImage*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    if (tag == kNextTag)
        nextPage(item);
    else if (tag == kPrevTag)
        prevPage(item);
    else if (tag == kYesTag)
        confirmDesign();
    else if (tag >= kThumbTag && tag < kThumbTag + kDesignCount)
        chooseDesign(tag - kThumbTag);
}

void PedicureView::hideShownThumbnails() {
    for (MenuItemImage* thumb : _thumbs) {
        if (thumb->getScaleX() <= 0.f) continue;
        // Stopped first, or a thumbnail still growing would return to full size after being
        // hidden.
        thumb->stopAllActions();
        thumb->setScale(0.f);
        thumb->setVisible(false);
        park(thumb);
    }
}

// Expects the thumbnail at scale 0, as `hideShownThumbnails` leaves it. Callers pass rising times,
// 0.30, 0.34, 0.38 s and so on, so the page fills one after another.
void PedicureView::showThumbnail(int i, float seconds) {
    MenuItemImage* thumb = _thumbs[static_cast<size_t>(i)];
    thumb->setPosition(slotOf(i));
    thumb->setVisible(true);
    thumb->runAction(EaseBackOut::create(ScaleTo::create(seconds, 1.f)));
}

namespace {
void bounceArrow(MenuItemImage* arrow) {
    TapButtonSound();
    // The zero-length step jumps to 1.1, and the eased one settles back to 1, so repeated clicks
    // cannot add up.
    arrow->runAction(Sequence::create(ScaleTo::create(0.f, kArrowBounceScale),
                                      EaseBackOut::create(ScaleTo::create(kArrowBounce, 1.f))));
}
void setArrow(MenuItemImage* arrow, bool enabled) {
    arrow->setOpacity(enabled ? PedicureView::kIconReady : PedicureView::kArrowDimmed);
    arrow->setEnabled(enabled);
}
}  // namespace

// `_pageEnd` is the index just past the last thumbnail shown, so it is also where the next page
// begins. With pages of three, an end of 3 shows 3, 4 and 5 and becomes 6.
void PedicureView::nextPage(MenuItemImage* arrow) {
    if (_currentPage + 1 >= kPageCount) return;
    bounceArrow(arrow);
    hideShownThumbnails();
    ++_currentPage;
    // Copied before the loop, which moves `_pageEnd` on as it goes.
    const int first = _pageEnd;
    const int size = kPageSizes[static_cast<size_t>(_currentPage)];
    for (int i = first; i < first + size; ++i) {
        showThumbnail(i, kThumbGrow + kThumbGrowStep * static_cast<float>(i - first));
        _pageEnd = i + 1;
    }
    playSound(kPageSound);
    if (_pageEnd >= kDesignCount) setArrow(_nextButton, false);
    if (!_prevButton->isEnabled()) setArrow(_prevButton, true);
}

void PedicureView::prevPage(MenuItemImage* arrow) {
    if (_currentPage <= 0) return;
    bounceArrow(arrow);
    hideShownThumbnails();
    // The start of the current page, which is also the end of the one before. With pages of three
    // and `_pageEnd` at 6, this is 3; thumbnails 2, 1 and 0 are shown and `_pageEnd` becomes 3. It
    // must be worked out before `_currentPage` changes.
    const int s = _pageEnd - kPageSizes[static_cast<size_t>(_currentPage)];
    --_currentPage;
    const int size = kPageSizes[static_cast<size_t>(_currentPage)];
    for (int i = s - 1; i >= s - size; --i) showThumbnail(i, kThumbGrow + kThumbGrowStep * static_cast<float>(s - 1 - i));
    _pageEnd = s;
    playSound(kPageSound);
    if (_currentPage < 1) setArrow(_prevButton, false);
    if (!_nextButton->isEnabled()) setArrow(_nextButton, true);
}

// Lays the chosen strip on the leg and lets the player change it as often as wanted. Choosing the
// same design again does nothing. The laying sound plays only for the first choice, while
// `_selectedDesign` is still -1.
void PedicureView::chooseDesign(int k) {
    if (k == _selectedDesign) return;
    TapSound();
    if (_selectedDesign == -1) playSound("wax tape apply.mp3");
    _selectedDesign = k;
    _strip->stopAllActions();
    _strip->setTexture(getFormatedString(kStripPattern, k + 1));
    _strip->setOpacity(255);
    // The small strip on the plate uses the thumbnail of the same design, so both pictures must
    // change together.
    _plateStrip->setTexture(getFormatedString(kThumbPattern, k + 1));
    for (MenuItemImage* thumb : _thumbs) {
        thumb->stopAllActions();
        // A thumbnail stopped while it grows in would stay small.
        if (thumb->isVisible()) thumb->setScale(1.f);
        thumb->runAction(TintTo::create(kTint, kWhite));
    }
    // The old pulse is stopped and the size reset, or a second choice would start from a
    // half-grown button and run two pulses at once.
    _yesButton->stopAllActions();
    _yesButton->setScale(1.f);
    _yesButton->setEnabled(true);
    _yesButton->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kYesPulse, kYesPulseScale), ScaleTo::create(kYesPulse, 1.f))));
    // The menu rests while the chosen thumbnail is squashed: 0.1 + 0.1 + 0.3 = 0.5 s. The action
    // that turns it on again runs on that thumbnail, so stopping the thumbnail's actions in that
    // time would leave the menu off.
    _stripMenu->setEnabled(false);
    MenuItemImage* chosen = _thumbs[static_cast<size_t>(k)];
    // Drops the white tint that the loop has just given this thumbnail too; otherwise it would run
    // against the grey one.
    chosen->stopAllActions();
    chosen->runAction(TintTo::create(kTint, kGrey));
    chosen->runAction(Sequence::create(ScaleTo::create(kChosenSquashTime, kChosenSquash),
                                       ScaleTo::create(kChosenSquashTime, 1.f), DelayTime::create(kChosenRest),
                                       CallFunc::create([this] { _stripMenu->setEnabled(true); })));
}

// Closes the strip panel and hands over to peeling. The icons stay dimmed until the strip reaches
// the plate, so no other tool can be started in between.
void PedicureView::confirmDesign() {
    setIconsOpacity(kIconDimmed);
    TapSound();
    DisableTouch();
    // Keeps the button from being pressed twice; the end of the slide enables the menu again.
    _stripMenu->setEnabled(false);
    _dirt[3]->setVisible(false);
    _hints[kWaxHint]->HideHint();
    _hints[kWaxHint]->DirectionalHandHint(kStripHandDelay, kStripHandFrom.x, kStripHandFrom.y, kStripHandTo.x,
                                          kStripHandTo.y, kForever, kStripHandLeg);
    for (Sprite* patch : _patches) {
        patch->stopAllActions();
        // Parked after the fade, so the patches are out of the way when the strip comes off.
        patch->runAction(Sequence::create(FadeOut::create(kPatchFade), Place::create(kParked)));
    }
    _stripPanel->stopAllActions();
    _stripPanel->runAction(Sequence::create(MoveTo::create(kPanelSwap, Vec2(0.f, kPanelDown)), CallFunc::create([this] {
                                                if (!_completionLock) EnableTouch();
                                                _stripMenu->setEnabled(true);
                                                _toolPanel->stopAllActions();
                                                _toolPanel->runAction(MoveTo::create(kPanelSwap, Vec2(0.f, 0.f)));
                                            })));
}

// --- the fish spa -----------------------------------------------------------------------------------------

void PedicureView::moveFishSpa() {
    Sprite* picture = _inHand[FishSpa];
    picture->setPosition(touchPoint + kLift);
    if (_done[FishSpa]) return;
    // The picture lives in the level layer and the target in the play area, so the point is
    // converted before the test.
    if (picture->getBoundingBox().containsPoint(care::pointIn(kSpaPoint, _playArea, this))) startFishSpa();
}

// Runs the whole spa by timers once the tool touches the water point. The done flag is set at the
// start, so it cannot be started twice; the mark and the icon follow in `endFishSpa`.
void PedicureView::startFishSpa() {
    _hints[kFishHint]->HideHint();
    setIconsOpacity(kIconDimmed);
    _done[FishSpa] = true;
    _toolState = kNoTool;
    showButtons();
    toolBurst(kSpaPoint, 0.f);
    _inHand[FishSpa]->stopAllActions();
    park(_inHand[FishSpa]);

    _waterTube->stopAllActions();
    _waterTube->runAction(FadeIn::create(kTubeFade));
    if (_water)
        _water->runAction(Sequence::create(DelayTime::create(kWaterDelay), ProgressFromTo::create(kWaterFill, 0.f, 100.f),
                                           CallFunc::create([] { playSound(kWaterSound); })));

    for (int k = 0; k < kFishCount; ++k) {
        const FishPath& path = kFishPaths[static_cast<size_t>(k)];
        SkeletonNode* fish = _fish[static_cast<size_t>(k)];
        // Swim in for 2 s, nibble for 5 s, turn for 0.3 s and swim out for 2 s make 9.3 s. Setting
        // an animation replaces what is playing, while adding queues behind it, so the poses and
        // taps play in this order and the last one loops until the fish turns.
        std::vector<FiniteTimeAction*> steps;
        steps.push_back(MoveTo::create(kFishSwim, path.rest));
        steps.push_back(CCSetAnimation::create(fish, "Idle_EB", false));
        if (path.idleAfterEating) steps.push_back(CCAddAnimation::create(fish, "Idle", false));
        steps.push_back(CCAddAnimation::create(fish, "Tap", false));
        steps.push_back(CCAddAnimation::create(fish, "Tap", false));
        steps.push_back(CCAddAnimation::create(fish, "Idle_EB", true));
        if (path.speaks) steps.push_back(CallFunc::create([this] { playVoice("It's ticklish.mp3"); }));
        steps.push_back(DelayTime::create(kFishNibble));
        steps.push_back(CCSetAnimation::create(fish, "Swim_EB", true));
        steps.push_back(RotateBy::create(kFishTurn, kFishTurnDegrees));
        steps.push_back(MoveTo::create(kFishSwim, path.start));
        fish->runAction(Sequence::createWithVector(steps));
    }

    // Gone after 3 + 5 = 8 s, while the water is still in place for as long as `kSpaSeconds`
    // allows.
    _dirt[0]->runAction(Sequence::create(DelayTime::create(kDirtFadeDelay), FadeOut::create(kDirtFade)));

    for (int n = 0; n < kBubbleCount; ++n) {
        Sprite* bubble = createSprite(this, kBubblePicture, Vec2(), kBubbleZ);
        _bubbles.push_back(bubble);
        // Drawn in separate statements, which fixes the order of the random calls; as arguments of
        // one call their order would be open.
        const int a = randomInt(kBubbleMinX, kBubbleMaxX);
        const int b = randomInt(kBubbleMinY, kBubbleMaxY);
        const int wait = randomInt(kBubbleMinDelay, kBubbleMaxDelay);
        const int c = randomInt(kBubbleMinDX, kBubbleMaxDX);
        const int d = randomInt(kBubbleMinDY, kBubbleMaxDY);
        // Each bubble waits unseen just below the bottom edge for 1 or 2 s, then rises for 7 s.
        // The fade takes 6 s, so it has vanished a second before it stops.
        bubble->runAction(Sequence::create(
            FadeTo::create(0.f, 255), Place::create(Vec2(static_cast<float>(a), static_cast<float>(b))),
            DelayTime::create(static_cast<float>(wait)),
            Spawn::create(MoveBy::create(kBubbleRise, Vec2(static_cast<float>(c), static_cast<float>(d))),
                          FadeTo::create(kBubbleFade, 0))));
    }

    // From here `onTouchBegan` refuses touches, apart from the menu button, until the tube has
    // faded out in `endFishSpa`.
    _fishSpaRunning = true;
    // On the level timer: the spa's end must come, or the level would stay deaf.
    getLevelTimer()->runAction(
        Sequence::create(DelayTime::create(kSpaSeconds), CallFunc::create([this] { endFishSpa(); })));
}

void PedicureView::endFishSpa() {
    _waterTube->stopAllActions();
    // Touches and icons come back only after the 0.5 s fade, in step with the water, which drains
    // in the same 0.5 s.
    _waterTube->runAction(Sequence::create(
        DelayTime::create(0.f), FadeOut::create(kTubeFade), CallFunc::create([this] {
            toolBurst(kSpaEndBurst, 0.f);
            setIconsOpacity(kIconReady);
            _fishSpaRunning = false;
            _doneMarks[FishSpa]->setVisible(true);
            // The tool was parked when the spa began, so it flies in from there. Its icon appears
            // and completion is checked when it lands.
            care::flyBack(_inHand[FishSpa], iconHome(FishSpa), [this] {
                stopAndShow(_icons[FishSpa]);
                _selectedTool = kNoSelection;
                check_All_Tool_Complete();
            });
        })));
    if (_water) {
        _water->stopAllActions();
        _water->runAction(Spawn::create(CCSoundAction::create(kWaterSound, kWaterDrain, 0),
                                        ProgressFromTo::create(kWaterDrain, 100.f, 0.f)));
    }
}

// --- completion ----------------------------------------------------------------------------------------------

void PedicureView::check_All_Tool_Complete() {
    // Called after each treatment, so it usually returns here. `_completed` makes the ending run
    // once, even when later landings call it again.
    if (_completed || !std::all_of(_done.begin(), _done.end(), [](bool d) { return d; })) return;
    _completed = true;
    engine::log("view done");
    // Another tool may still be flying home, and its callback would switch the listener on.
    // `returnToPanel` and `confirmDesign` look at this flag and leave it off.
    _completionLock = true;
    DisableTouch();
    // Runs on the level timer and not on a tool or panel, whose actions are stopped in many
    // places; a lost sequence would leave the touches off.
    getLevelTimer()->runAction(Sequence::create(
        DelayTime::create(kCompletionWait), CallFunc::create([this] {
            playVoice("Feeling much better thank you so.mp3");
            AddParticle(this, kPhaseParticle, Vec2(384.f, 512.f), false, false, kPhaseBurstZ);
            playSound(ParticleSetup::kPhaseSound);
        }),
        DelayTime::create(kCompletionPulseAfter), CallFunc::create([this] {
            _completionLock = false;
            EnableTouch();
            if (SettingPanel* panel = getPanel()) panel->levelScaleInOut();
        })));
}
