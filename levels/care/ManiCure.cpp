/*
 * Plays the level as a chain of drags: the bowl on its target starts the soak, the soak leaves
 * drops, the dryer clears them and brings in the tool panel, and the tools finish the skin and
 * nails. Tool_State says what the finger holds: a touch sets it by a pick-up, moves go to the
 * matching move method, and the lift puts the thing back and checks for the end. Actions double as
 * locks: one on the level node blocks input, one on another node marks it busy. Scales and
 * opacities record which targets are finished.
 */
#include "levels/care/ManiCure.h"

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "engine/actions/ActionProgressTimer.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/CCImageChange.h"
#include "kit/CCSoundAction.h"
#include "levels/care/CareTools.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

// --- pictures, particles and sounds ----------------------------------------------------------------
constexpr const char* kMusic = "main music.mp3";
constexpr const char* kBackgroundPicture = "ManiCure_background.png";
constexpr const char* kHandPicture = "ManiCure_hand.png";
constexpr const char* kDryerAreaPicture = "ManiCure_dryer_Dummy2.png";
constexpr const char* kDryerPicture = "ManiCure_dryer.png";
constexpr const char* kDryerParticle = "Z_hairDryerParticles.plist";
constexpr const char* kHintHandPicture = "Indication Hand.png";
constexpr const char* kScratchPicture = "ManiCure_hand_screch.png";
constexpr const char* kFinalNailPattern = "ManiCure_final_nail_%d.png";
constexpr const char* kBeforeCutPattern = "ManiCure_beforeCut_nail_%d.png";
constexpr const char* kYellowPattern = "ManiCure_yellow_nail_%d.png";
constexpr const char* kPinkPattern = "ManiCure_pink_nail_%d.png";
constexpr const char* kCutPiecePicture = "ManiCureNailCut.png";
constexpr const char* kBowlPicture = "ManiCure_bowl_thumb.png";
constexpr const char* kBowlUsedPicture = "ManiCure_bowl_thumb_Used.png";
constexpr const char* kArrowPicture = "Common_ArrowIndication.png";
constexpr const char* kTipPicture = "ManiCure_Dummy.png";
constexpr const char* kCreamSpotPicture = "ManiCure_Cream_Apply.png";
constexpr const char* kTubePicture = "ManiCure_water_tube.png";
constexpr const char* kWaterPicture = "ManiCure_water.png";
constexpr const char* kSplashPicture = "ManiCure_water_drop_2.png";
constexpr const char* kDropPicture = "ManiCure_water_drop.png";
constexpr const char* kPanelPicture = "ManiCure_panel.png";
constexpr const char* kRemoverBottlePicture = "ManiCure_color_remover.png";
constexpr const char* kDoneMarkPicture = "yes.png";
constexpr const char* kCutterSnipPicture = "ManiCure_naiCutter_Used_2.png";
constexpr const char* kCutterRestPicture = "ManiCure_naiCutter_Used_1.png";
constexpr const char* kToolBurst = "ToolCompleteParticle.plist";
constexpr const char* kPhaseBurst = "PhaseCompleteParticle.plist";
constexpr const char* kWaterSound = "ManiCure_water_in_bowl.mp3";
constexpr const char* kBowlVoice = "now dip her hand into the water .mp3";
constexpr const char* kCoolWaterVoice = "Cool water.mp3";
constexpr const char* kFlowerVoice = "Put some flower petals into it.mp3";
constexpr const char* kDryerVoice = "Dry the hands with the help of dryer.mp3";
constexpr const char* kDryerSound = "ManiCure_dryer.mp3";
constexpr const char* kDoneSound = "particle 1.mp3";
constexpr const char* kPhaseSound = "PARTICLE.mp3";
constexpr const char* kThanksVoice = "wow, her hands looks nice, thank you so much for your help.mp3";
constexpr const char* kRemoverSound = "ManiCure_cotton_bud.mp3";
constexpr const char* kShineSound = "ManiCure_nail_filer.mp3";
constexpr const char* kCreamSound = "ManiCure_cream_apply.mp3";
constexpr const char* kCutterSound = "ManiCure_Nail_Cutter.mp3";

// --- z-orders ------------------------------------------------------------------------------------
constexpr int kHandLayerZ = 50;
constexpr int kHandZ = 52;
constexpr int kTubeZ = 51;
constexpr int kSoakZ = 51;
constexpr int kDryerZ = 50, kDryerHeldZ = 100;
constexpr int kBowlZ = 50, kBowlHeldZ = 1000, kSunkZ = 0;
constexpr int kHintZ = 1001;
constexpr int kToolLayerZ = 1000;
constexpr int kToolRestZ = 51, kToolHeldZ = 1000;
constexpr int kTipZ = 52;
constexpr int kMenuZ = 100;
constexpr int kPanelLayerZ = 100;
constexpr int kBottleZ = 51;
constexpr int kDoneMarkZ = 4;
constexpr int kBurstZ = 1000, kCutBurstZ = 100;
constexpr int kParticleHeldZ = 1000;

// --- layout (tall values: `Tall_Offset` and `Dryer_Tall_Offset` added) --------------------------
constexpr Vec2 kBackgroundAt{384, 644};
constexpr float kBackgroundScaleY = 1.35f;
constexpr float kSoakScaleY = 1.35f;
constexpr Vec2 kHandAt{396, 418};
constexpr Vec2 kDryerAreaAt{117, 917};
constexpr Vec2 kDryerAnchor{0.85f, 0.7f};
constexpr Vec2 kDryerParticleAt{210, 967};
constexpr Vec2 kDryerParticleRest{210, 835};
constexpr Vec2 kDryerParticleFromDryer{120, 120};
constexpr Vec2 kBlowerFromFinger{150, 120};
constexpr Vec2 kDryerHintPlace{91, 878};
constexpr Vec2 kDryerHintOut{91, 678};
constexpr Vec2 kDryerHintTo{359, 326};
constexpr float kDryerHintScale = 0.8f;
constexpr uint8_t kDryerDim = 100;
constexpr Vec2 kScratchAt{387, 350};
constexpr std::array<Vec2, ManiCure::kNailCount> kFinalNailAt{{{150, 611}, {273, 760}, {393, 818}, {523, 733}, {655, 514}}};
constexpr std::array<Vec2, ManiCure::kNailCount> kNailAt{{{147, 613}, {271, 765}, {390, 820}, {523, 733}, {655, 514}}};
constexpr std::array<Vec2, ManiCure::kNailCount> kCutPieceAt{{{142, 639}, {270, 804}, {391, 862}, {525, 772}, {670, 542}}};
constexpr Vec2 kBowlArrowAt{390, 450};
constexpr Vec2 kBowlHintAt{605, 782};
constexpr Vec2 kBowlHintStart{605, 914};
constexpr Vec2 kBowlHintTo{353, 341};
// Near enough to 1 to look unchanged, yet different from it: releaseBowl restarts the hint only
// while the scale is exactly 1, so this value ends the hint's returns after a first placing.
constexpr float kBowlPlacedMark = 0.99f;  // the bowl hint's scale once the bowl was placed
constexpr std::array<Vec2, ManiCure::kToolCount> kHeldFromFinger{{{30, 50}, {50, 40}, {0, 0}, {70, -40}}};
constexpr std::array<Vec2, ManiCure::kToolCount> kToolAnchor{{{0.5f, 0.6f}, {0.5f, 0.5f}, {0.5f, 0.f}, {0.5f, 0.5f}}};
constexpr std::array<const char*, ManiCure::kToolCount> kToolPicture{
    "ManiCure_remover_use.png", "ManiCure_cream_use.png", "ManiCure_eraser_use.png", kCutterRestPicture};
constexpr std::array<const char*, ManiCure::kToolCount> kThumbPicture{
    "ManiCure_remover_thum.png", "ManiCure_cream_thumb.png", "ManiCure_eraser_thumb.png",
    "ManiCure_nai_cutter_thumb.png"};
constexpr std::array<Vec2, ManiCure::kToolCount> kThumbAt{{{138, 170}, {275, 146}, {475, 146}, {650, 146}}};
constexpr std::array<Vec2, ManiCure::kToolCount> kDoneMarkAt{{{121, 120}, {250, 120}, {485, 120}, {650, 120}}};
struct ToolVoice {
    const char* file;
    float seconds;
};
constexpr std::array<ToolVoice, ManiCure::kToolCount> kToolVoice{{{"Remove the nail paint.mp3", 1.64f},
                                                                   {"cream will cure her skin.mp3", 2.53f},
                                                                   {"Add some shine to it.mp3", 1.51f},
                                                                   {"cut the nails into proper shape.mp3", 2.19f}}};
constexpr float kToolVoiceHold = 2.19f;
constexpr Vec2 kCreamTipFromTube{60, 40};
constexpr Vec2 kCutterTipFromCutter{-40, -100};
constexpr std::array<Vec2, ManiCure::kSpotCount> kCreamSpotAt{{{525, 271}, {440, 359}, {286, 395}}};
constexpr std::array<Vec2, ManiCure::kNailCount> kRemoverMarkerAt{{{155, 665}, {290, 809}, {396, 883}, {521, 790}, {657, 560}}};
constexpr std::array<Vec2, ManiCure::kSpotCount> kCreamMarkerAt{{{531, 356}, {453, 445}, {303, 461}}};
constexpr std::array<Vec2, ManiCure::kNailCount> kShineMarkerAt{{{155, 655}, {290, 803}, {396, 876}, {521, 783}, {657, 552}}};
constexpr std::array<Vec2, ManiCure::kNailCount> kCutterMarkerAt{{{155, 700}, {280, 870}, {396, 920}, {521, 840}, {657, 600}}};
// Where a release leaves the markers (the remover's are left where the shine tool's stand).
constexpr std::array<Vec2, ManiCure::kNailCount> kCutterMarkerRest{{{155, 695}, {290, 855}, {396, 915}, {521, 835}, {657, 595}}};
constexpr Vec2 kPanelStart{-377, 0};
constexpr Vec2 kPanelIn{0, 50};
constexpr Vec2 kPanelPictureAt{377, 146};
constexpr Vec2 kRemoverBottleAt{131, 171};
constexpr Vec2 kRemoverBottleAnchor{0.5f, 0.6f};
constexpr Vec2 kCutPieceAway{2000, 2000};
constexpr Vec2 kPhaseBurstScale{0.5f, 0.7f};
constexpr float kNailBurstScale = 0.5f;
constexpr float kStoryWaitY = -640.f;

// --- the soak ---------------------------------------------------------------------------------------
constexpr Vec2 kTubeAt{384, 500};
constexpr Vec2 kWaterAt{384, 460};
constexpr float kTubeFadeIn = 0.3f;
constexpr float kWaterFill = 5.f;
// The soak's clock, in seconds from the start of fun_WaterBowlAction: the water is full at 5, the
// flowers begin to grow at 4.1 and are gathered from 12.5 to 13, the first drain runs from 12 to
// 15 and the second from 14 to 17, and the dryer voice speaks at 15. Moving one of these means
// checking the others.
constexpr float kDrainAt = 12.f, kDrain = 3.f, kDrainSound = 2.f;
constexpr float kFlowerVoiceAt = 4.f;
constexpr float kFlowersAt = 4.1f;
constexpr float kFlowerDrift = 15.f;
constexpr float kGatherAt = 12.5f, kGather = 0.5f;
constexpr float kDryerVoiceAt = 15.f;
constexpr float kCoolWaterWait = 6.f, kCoolWaterSeconds = 1.15f;
struct Flower {
    const char* picture;
    Vec2 start;
    float grow;
    Vec2 drift;
    float angle;
};
constexpr std::array<Flower, ManiCure::kFlowerCount> kFlowers{{
    {"ManiCure_flower_1.png", {100, 650}, 0.5f, {150, 650}, 60.f},
    {"ManiCure_flower_2.png", {100, 300}, 0.6f, {150, 350}, -60.f},
    {"ManiCure_flower_3.png", {600, 650}, 0.7f, {550, 650}, 120.f},
    {"ManiCure_flower_1.png", {600, 300}, 0.8f, {550, 300}, 60.f},
    {"ManiCure_flower_2.png", {384, 512}, 0.9f, {400, 650}, 75.f},
}};
constexpr int kSplashMinX = 1, kSplashMaxX = 600, kSplashMinY = -10, kSplashMaxY = -5;
constexpr int kSplashMinPause = 1, kSplashMaxPause = 3;
constexpr int kSplashMinDx = 0, kSplashMaxDx = 600, kSplashMinDy = 200, kSplashMaxDy = 800;
constexpr float kSplashRise = 7.f, kSplashFade = 10.f;
constexpr float kOldDropsFade = 0.5f;
// The drop field, in the hand layer.
constexpr std::array<Vec2, ManiCure::kDropCount> kDropAt{{
    {175, 564}, {192, 527}, {171, 486}, {235, 449}, {253, 410}, {278, 693}, {292, 651}, {286, 550},
    {324, 450}, {390, 756}, {403, 695}, {362, 618}, {393, 555}, {422, 456}, {366, 426}, {505, 679},
    {507, 630}, {500, 568}, {464, 528}, {488, 474}, {406, 452}, {476, 401}, {387, 397}, {295, 409},
    {279, 322}, {435, 292}, {534, 303}, {615, 471}, {577, 348}, {488, 261}, {479, 199}, {418, 204},
    {359, 181}, {347, 139}, {383, 114}, {413, 111}, {359, 294}, {336, 247}, {409, 351}, {325, 220},
    {463, 100}, {426, 62},  {352, 57},  {372, 41},  {425, 56},  {461, 79},  {494, 339}, {335, 381},
}};
constexpr int kDropMinPause = 0, kDropMaxPause = 3;
constexpr Vec2 kDropTrickle{0, -40};
constexpr float kDropTrickleSeconds = 4.f, kDropReappear = 0.2f;

// --- hints, bobs, bounces ------------------------------------------------------------------------
constexpr float kHintFadeIn = 0.2f, kBowlHintSlide = 2.f, kBowlHintFadeOut = 0.1f, kBowlHintTail = 0.2f;
constexpr float kHintPause = 3.f;
constexpr float kDryerHintSlide = 1.f, kDryerHintPause = 2.f, kHintShrink = 0.1f;
constexpr float kBob = 0.5f;
constexpr float kBowlBob = 10.f, kMarkerBob = 20.f;
constexpr float kBowlVoiceDelay = 0.1f, kBowlVoiceSeconds = 2.89f;
constexpr float kTargetJump = 0.5f, kTargetJumpHeight = 10.f, kTargetFade = 0.3f;
constexpr Vec2 kTargetJumpBy{-10, 0};
constexpr float kBowlBack = 0.3f, kBowlTargetReset = 1.f;
constexpr float kBowlPulse = 0.3f, kBowlPulseScale = 1.2f;
constexpr float kDryerBack = 1.f;
constexpr float kToolReturn = 1.f, kToolBack = 0.5f;
constexpr float kRemoverSoundGuard = 1.15f, kShineSoundGuard = 0.9f, kCreamSoundGuard = 0.52f,
                kCutterSoundGuard = 0.35f;
constexpr float kSnip = 0.1f, kPieceFlight = 1.f;
constexpr float kCreamFinishDelay = 2.f, kCreamFinishFade = 1.f;
constexpr int kZoomTag = 0x8a01;

// The sum is clamped as an int before it is narrowed: in a uint8_t, 250 + 10 would wrap to 4 and 3
// - 10 to 249.
uint8_t clampedOpacity(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

/// Adds to a node's opacity, held within 0 ... 255.
void addOpacity(Node* node, int delta) { node->setOpacity(clampedOpacity(node->getOpacity() + delta)); }

}  // namespace

// --- set-up -------------------------------------------------------------------------------------------

bool ManiCure::buildLevel() {
    // This level adds its own menu button at the end of the method, so the panel's is parked out
    // of use. The panel may be missing, hence the test here and at its other uses.
    if (SettingPanel* panel = getPanel()) {
        park(panel->getMenuButton());
        Sprite* done = panel->getDoneButton();
        done->setPositionY(done->getPositionY() + static_cast<float>(I5_Width));
    }
    AudioEngine* audio = AudioEngine::getInstance();
    audio->playBackgroundMusic(kMusic, true);
    audio->stopAllEffects();

    // Made before the build methods because they add to it. It holds what must grow together when
    // zoomHand scales it: the hand, nails, spots, markers, drops and tube. The bowl, the dryer and
    // the tools stand outside it, so a point of the hand has to pass through handToLevel before it
    // is compared with them.
    Hand_Layer = Layer::create();
    addChild(Hand_Layer, kHandLayerZ);
    Tall_Offset = isIphone5 ? kTallOffset : 0;
    Dryer_Tall_Offset = isIphone5 ? kDryerTallOffset : 0;

    buildHand();
    buildBowlAndDryer();
    buildTools();
    buildMarkers();
    // A sprite without a picture that runs the delayed voices. Stopping the actions of the bowl or
    // the dryer therefore leaves these voices alone.
    Voice_Guard = Sprite::create();
    addChild(Voice_Guard, 0);
    Menu_Button = addOwnMenuButton(kMenuButtonAt, kMenuZ);
    return true;
}

void ManiCure::buildHand() {
    Background = createSprite(Hand_Layer, kBackgroundPicture, kBackgroundAt, 0);
    Background->setScaleY(kBackgroundScaleY);
    Hand = createSprite(Hand_Layer, kHandPicture, kHandAt, kHandZ);
}

void ManiCure::buildBowlAndDryer() {
    Dryer_Area = createSprite(this, kDryerAreaPicture, kDryerAreaAt, 0);
    Dryer = createSprite(this, kDryerPicture, kDryerHome, kDryerZ);
    Dryer->setAnchorPoint(kDryerAnchor);
    Dryer->setOpacity(kDryerDim);
    // Made once and then shown or hidden. Its visibility also tells fun_Dryer_Indication_Hand
    // whether the dryer is running.
    Dryer_Particle = ParticleSystem::create(kDryerParticle);
    Dryer_Particle->setPosition(kDryerParticleAt);
    Dryer_Particle->setVisible(false);
    addChild(Dryer_Particle, 0);
    Dryer_Hint_Hand = createSprite(this, kHintHandPicture, kDryerHintPlace, kHintZ);
    Dryer_Hint_Hand->setScale(kDryerHintScale);
    Dryer_Hint_Hand->setOpacity(0);
    Hand_Scratch = createSprite(Hand_Layer, kScratchPicture, kScratchAt, kHandZ);
    buildNails();
    Bowl = createSprite(this, kBowlPicture, kBowlHome, kBowlZ);
    // A second bowl at the goal. Even while hidden its position is what moveBowl measures against,
    // and after the placing it is this copy that plays the small jump while the real bowl is out
    // of sight.
    Bowl_Target = createSprite(this, kBowlPicture, kBowlTargetAt, kBowlZ);
    Bowl_Target->setVisible(false);
    Bowl_Arrow = createSprite(this, kArrowPicture, kBowlArrowAt, kHintZ);
    Bowl_Arrow->setScale(0.f);
    Bowl_Hint_Hand = createSprite(this, kHintHandPicture, kBowlHintAt, kHintZ);
    Bowl_Hint_Hand->setFlippedX(true);
    Bowl_Hint_Hand->setOpacity(0);
}

// Stacks the pictures of each nail at one z-order, added from the bottom up: final shape, buffed,
// bare yellow, pink polish and the cut-off piece. The tools change how a nail looks by fading or
// hiding layers of this stack, so a change of the order changes what a tool uncovers.
void ManiCure::buildNails() {
    for (size_t i = 0; i < kNailCount; ++i) {
        Final_Nails[i] = createSprite(Hand_Layer, getFormatedString(kFinalNailPattern, int(i) + 1), kFinalNailAt[i], kHandZ);
        Final_Nails[i]->setVisible(false);
    }
    for (size_t i = 0; i < kNailCount; ++i) {
        BeforeCut_Nails[i] = createSprite(Hand_Layer, getFormatedString(kBeforeCutPattern, int(i) + 1), kNailAt[i], kHandZ);
        BeforeCut_Nails[i]->setOpacity(0);
    }
    for (size_t i = 0; i < kNailCount; ++i) {
        Yellow_Nails[i] = createSprite(Hand_Layer, getFormatedString(kYellowPattern, int(i) + 1), kNailAt[i], kHandZ);
        // Opacity 1 and not 0: wipeStep turns away a layer at 0, so with 1 the shine tool also
        // works on a nail that still wears its polish, while the yellow stays practically
        // invisible.
        Yellow_Nails[i]->setOpacity(1);
    }
    for (size_t i = 0; i < kNailCount; ++i)
        Pink_Nails[i] = createSprite(Hand_Layer, getFormatedString(kPinkPattern, int(i) + 1), kNailAt[i], kHandZ);
    for (size_t i = 0; i < kNailCount; ++i) {
        Nail_Cut_Pieces[i] = createSprite(Hand_Layer, kCutPiecePicture, kCutPieceAt[i], kHandZ);
        Nail_Cut_Pieces[i]->setVisible(false);
    }
}

void ManiCure::buildTools() {
    Tool_Layer = Layer::create();
    addChild(Tool_Layer, kToolLayerZ);
    for (size_t t = 0; t < kToolCount; ++t) {
        Tool_Sprites[t] = createSprite(Tool_Layer, kToolPicture[t], kToolHome[t], kToolRestZ);
        Tool_Sprites[t]->setAnchorPoint(kToolAnchor[t]);
        Tool_Sprites[t]->setVisible(false);
    }
    // The tips are never shown; their boxes serve the hit tests of stepCream and stepCutter. They
    // are children of the level and not of the tools, so moveTool has to carry them along.
    Cream_Tip = createSprite(this, kTipPicture, kCreamTipHome, kTipZ);
    Cream_Tip->setVisible(false);
    Cutter_Tip = createSprite(this, kTipPicture, kCutterTipHome, kTipZ);
    Cutter_Tip->setVisible(false);
    // Spot 0 is built like the others but takes no cream: stepCream starts at index 1 and uses
    // spot 0 to run the closing sequence.
    for (size_t j = 0; j < kSpotCount; ++j) {
        Cream_Spots[j] = createSprite(Hand_Layer, kCreamSpotPicture, kCreamSpotAt[j], kHandZ);
        Cream_Spots[j]->setScale(0.f);
    }
    for (size_t j = 0; j < kSpotCount; ++j) {
        Cream_Marks[j] = createSprite(Hand_Layer, kCreamSpotPicture, kCreamSpotAt[j], kHandZ);
        Cream_Marks[j]->setVisible(false);
    }
}

void ManiCure::buildMarkers() {
    // The cream row fills just the first kSpotCount places of an array sized for the nails, so
    // loops over markersOf(Cream) have to keep to the range of shownMarkers.
    auto row = [this](std::array<Sprite*, kNailCount>& markers, const Vec2* at, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            markers[i] = createSprite(Hand_Layer, kArrowPicture, at[i], kHandZ);
            markers[i]->setVisible(false);
        }
    };
    row(Remover_Markers, kRemoverMarkerAt.data(), kNailCount);
    row(Cream_Markers, kCreamMarkerAt.data(), kSpotCount);
    row(Shine_Markers, kShineMarkerAt.data(), kNailCount);
    row(Cutter_Markers, kCutterMarkerAt.data(), kNailCount);
}

void ManiCure::afterSetUp() {
    // The whole level stands lower by the tall-screen offset; its own heights make up for it.
    setPositionY(-static_cast<float>(Tall_Offset));
    // Until the story starts the character waits a little lower than where it walks.
    if (SkeletonNode* character = getStoryCharacter()) character->setPosition(kStoryOffX, kStoryWaitY);
    // The controls stay hidden during the story; afterStory brings them back through Show_Setting.
    if (Menu_Button) Menu_Button->setVisible(false);
    if (SettingPanel* panel = getPanel()) panel->hideUI();
}

void ManiCure::Start_Vocal(float) { fun_StartingVocal(); }

void ManiCure::fun_StartingVocal() { stopVoice(); }

// Gives the level to the player. The hint starts in its long form here; later restarts, through
// fun_BowlIndiaction_Hand, use the short one.
void ManiCure::afterStory() {
    startBowlHint(false);
    Show_Setting();
}

void ManiCure::hideOverlayControls() {
    if (Menu_Button) Menu_Button->setVisible(false);
}

void ManiCure::Hide_Setting() {
    if (Menu_Button) Menu_Button->setVisible(false);
    if (SettingPanel* panel = getPanel()) panel->hideUI();
}

void ManiCure::Show_Setting() {
    if (Menu_Button) Menu_Button->setVisible(true);
    if (SettingPanel* panel = getPanel()) panel->showUI();
}

void ManiCure::fun_TouchEnable(float) { getEventDispatcher()->setEnabled(true); }

// --- helpers ------------------------------------------------------------------------------------------

bool ManiCure::isInputHeld() const { return isBusy(this); }

// The lock is a plain delay action on the level node, and isInputHeld asks whether that node is
// busy. Overlapping holds do not cancel one another, so the longest decides. Another action run on
// the level node, such as the closing sequence of checkLevelComplete, blocks input in the same
// way.
void ManiCure::hold(float seconds) { runAction(DelayTime::create(seconds)); }

// One parent transform is enough because the hand layer is a direct child of the level. It
// includes the current scale, so the result is right in the middle of a zoom too.
Vec2 ManiCure::handToLevel(const Vec2& handPoint) const {
    return Hand_Layer->getNodeToParentTransform().apply(handPoint);
}

// The tool's position is that of its anchor point, so kToolAnchor decides which part of the
// picture the distance tests measure from. The index must be a valid tool.
Vec2 ManiCure::toolPoint(int tool) const {
    return Tool_Layer->getNodeToParentTransform().apply(Tool_Sprites[static_cast<size_t>(tool)]->getPosition());
}

void ManiCure::zoomHand(float scale) {
    // The tag lets a new zoom replace the running one, so that two scalings do not compete,
    // without stopping other actions of the layer.
    Hand_Layer->stopActionByTag(kZoomTag);
    Action* zoom = ScaleTo::create(kZoomSeconds, scale);
    zoom->setTag(kZoomTag);
    Hand_Layer->runAction(zoom);
}

// A value other than the first three gives the cutter's row, so callers pass a valid tool index.
std::array<Sprite*, ManiCure::kNailCount>& ManiCure::markersOf(int tool) {
    switch (tool) {
        case Remover: return Remover_Markers;
        case Cream: return Cream_Markers;
        case Shine: return Shine_Markers;
        default: return Cutter_Markers;
    }
}

// markersOf has no const form; the cast serves a read, and at() throws for an index beyond the
// array.
Sprite* ManiCure::getMarker(int tool, int i) const {
    return const_cast<ManiCure*>(this)->markersOf(tool).at(static_cast<size_t>(i));
}

int ManiCure::getToolCount(int tool) const {
    switch (tool) {
        case Remover: return Remover_Count;
        case Cream: return Cream_Count;
        case Shine: return Shine_Count;
        default: return Cutter_Count;
    }
}

/// The markers a tool shows: every nail's, the cream only its two targets'.
static std::pair<int, int> shownMarkers(int tool) {
    // The pair is a half-open range. With three spots the cream gives 1 to 3, which visits markers
    // 1 and 2 and leaves out spot 0.
    return tool == ManiCure::Cream ? std::pair{1, ManiCure::kSpotCount} : std::pair{0, ManiCure::kNailCount};
}

void ManiCure::bobMarkers(int tool) {
    const auto [from, to] = shownMarkers(tool);
    for (int i = from; i < to; ++i) {
        Sprite* m = markersOf(tool)[static_cast<size_t>(i)];
        // Finished markers are made visible too, but their scale of 0 keeps them from showing.
        m->setVisible(true);
        // The two moves cancel out, 20 down and 20 up in one second, so an undisturbed marker
        // keeps its place however long it bobs.
        m->runAction(RepeatForever::create(Sequence::create(MoveBy::create(kBob, Vec2(0.f, -kMarkerBob)),
                                                             MoveBy::create(kBob, Vec2(0.f, kMarkerBob)))));
    }
}

// Stopping in the middle of a bob leaves a marker up to 20 units below its place. For the remover,
// the shine tool and the cutter, releaseTool sets fixed places again.
void ManiCure::stopMarkers(int tool) {
    const auto [from, to] = shownMarkers(tool);
    for (int i = from; i < to; ++i) {
        Sprite* m = markersOf(tool)[static_cast<size_t>(i)];
        m->setVisible(false);
        m->stopAllActions();
    }
}

// --- the bowl -----------------------------------------------------------------------------------------

void ManiCure::startBowlHint(bool shortForm) {
    // The old loop has to go first, or two loops would move and fade the same hand.
    Bowl_Hint_Hand->stopAllActions();
    // The long form fades out over 0.1 s and again over 0.2 s before its pause; the short one
    // vanishes at once.
    FiniteTimeAction* fadeOut = shortForm ? static_cast<FiniteTimeAction*>(FadeTo::create(0.f, 0))
                                          : FadeTo::create(kBowlHintFadeOut, 0);
    FiniteTimeAction* tail = shortForm ? static_cast<FiniteTimeAction*>(DelayTime::create(0.f))
                                       : FadeTo::create(kBowlHintTail, 0);
    // A round of the long form lasts 0.2 + 2 + 0.1 + 0.2 + 3 = 5.5 s, one of the short form 0.2 +
    // 2 + 3 = 5.2 s. The hand returns to its start while faded out, so the jump back is not seen.
    Bowl_Hint_Hand->runAction(RepeatForever::create(Sequence::create(
        FadeTo::create(kHintFadeIn, 255), Place::create(kBowlHintStart), MoveTo::create(kBowlHintSlide, kBowlHintTo),
        fadeOut, Place::create(kBowlHintStart), tail, DelayTime::create(kHintPause))));
}

void ManiCure::fun_BowlIndiaction_Hand(float) { startBowlHint(true); }

void ManiCure::pickUpBowl() {
    // Taking something in hand ends the dryer hint. Scale 0 hides it whatever its opacity;
    // fun_Dryer_Indication_Hand sets the scale to 1 again when the hint is next due.
    Dryer_Hint_Hand->stopAllActions();
    Dryer_Hint_Hand->setScale(0.f);
    Bowl->setTexture(kBowlUsedPicture);
    // Silencing comes before TapSound and the voice below; after them it would cut them off.
    AudioEngine::getInstance()->stopAllEffects();
    Tool_State = kBowlState;
    Hide_Setting();
    Bowl_Arrow->setScale(1.f);
    Bowl_Arrow->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(kBob, Vec2(0.f, -kBowlBob)), MoveBy::create(kBob, Vec2(0.f, kBowlBob)))));
    Bowl_Hint_Hand->setOpacity(0);
    TapSound();
    // The voice runs on the bowl itself, so the bowl counts as busy for about 0.1 + 2.89 = 2.99 s,
    // and the stopAllActions in releaseBowl drops a voice that has not started yet.
    Bowl->runAction(Sequence::create(DelayTime::create(kBowlVoiceDelay),
                                     CCSoundAction::create(kBowlVoice, kBowlVoiceSeconds, 0)));
}

void ManiCure::moveBowl(const Vec2& current, const Vec2& previous) {
    if (Tool_State != kBowlState) return;
    Bowl->setLocalZOrder(kBowlHeldZ);
    const float d = current.distance(previous);
    if (d > 0.f) {
        // The bowl walks from the current point towards the previous one in unit steps and stays
        // at the last of them, within one unit of the previous point.
        const float last = std::ceil(d) - 1.f;
        // With d = 2.5, ceil gives 3 and last is 2, so the bowl ends 0.5 from the previous point.
        // With d = 0.5, last is 0 and it stays at the current point. A d of 0 is kept out because
        // it would divide by zero.
        Bowl->setPosition(current + (previous - current) * (last / d) + kBowlLift);
    }
    if (Bowl->getPosition().distance(Bowl_Target->getPosition()) <= kBowlReach) {
        placeBowl();
    } else {
        // pickUpBowl leaves the hint's loop running, and that loop would fade the hand in again,
        // so each move puts its opacity and place back.
        Bowl_Hint_Hand->setOpacity(0);
        Bowl_Hint_Hand->setPosition(kBowlHintAt);
    }
}

void ManiCure::placeBowl() {
    // The hold stops further moves of this drag, and clearing Tool_State keeps the coming lift of
    // the finger from running releaseBowl, which would send the bowl home as if it had missed.
    hold(kPlacedLock);
    Tool_State = kNoTool;
    Show_Setting();
    Bowl->setVisible(false);
    Bowl_Target->setVisible(true);
    // An earlier placing left the copy faded out, so it is first made opaque again without delay.
    Bowl_Target->runAction(Sequence::create(FadeTo::create(0.f, 255),
                                            JumpBy::create(kTargetJump, kTargetJumpBy, kTargetJumpHeight, 1),
                                            FadeTo::create(kTargetFade, 0)));
    scheduleOnce([this](float) { fun_WaterBowlAction(); }, kSoakDelay, "soak");
    Bowl_Arrow->stopAllActions();
    Bowl_Arrow->setScale(0.f);
    Bowl_Hint_Hand->setScale(kBowlPlacedMark);
    Bowl_Hint_Hand->stopAllActions();
    Bowl_Hint_Hand->setOpacity(0);
    Bowl_Hint_Hand->setPosition(kBowlHintAt);
}

void ManiCure::releaseBowl() {
    AudioEngine::getInstance()->stopAllEffects();
    Tool_State = kNoTool;
    // Ends the voice sequence of the pick-up so that nothing else runs on the bowl during its way
    // home.
    Bowl->stopAllActions();
    Bowl->runAction(MoveTo::create(kBowlBack, kBowlHome));
    Bowl_Arrow->stopAllActions();
    Bowl_Arrow->setScale(0.f);
    Bowl->setLocalZOrder(kBowlZ);
    // The reset runs on the target and not on the bowl, so stopping the bowl's actions cannot
    // cancel it. The bowl is home after 0.3 s but keeps the used picture until this callback at 1
    // s.
    Bowl_Target->runAction(Sequence::create(DelayTime::create(kBowlTargetReset), CallFunc::create([this] {
                                                Bowl_Target->setPosition(kBowlTargetAt);
                                                Bowl_Target->setVisible(false);
                                                Bowl->setVisible(true);
                                                Bowl->setTexture(kBowlPicture);
                                            })));
    hold(kReleaseLock);
    Bowl_Hint_Hand->stopAllActions();
    // The exact comparison works because the hint's scale is set by assignment, to kBowlPlacedMark
    // in placeBowl, and not built up by sums.
    if (Bowl_Hint_Hand->getScaleX() == 1.f)
        scheduleOnce([this](float) { fun_BowlIndiaction_Hand(); }, 1.f, "bowlHint");
    // The buttons the pick-up hid come back with the bowl.
    Show_Setting();
}

// --- the soak -------------------------------------------------------------------------------------------

void ManiCure::setPanelEnabled(bool enabled) {
    Panel_Disabled = !enabled;
    // The flag may change before the panel exists, but the thumbs are made in fun_CreatePanel, so
    // there is nothing to dim until then.
    if (!Panel_Created) return;
    for (Sprite* thumb : Tool_Thumbs) thumb->setOpacity(enabled ? kThumbReady : kThumbDimmed);
}

void ManiCure::fun_PanelEnable(float) { setPanelEnabled(true); }

void ManiCure::fun_PanelDisable(float) { setPanelEnabled(false); }

// Lays out a whole soak in one go: each part is a timer or a delayed action counted from this
// call, and nothing later steers them. Three things run side by side, namely the pictures that
// come and go, the voices, and the return of the bowl, dryer and panel to use.
// fun_WaterDrop_Action, scheduled here, produces the drops that make the dryer usable. The panel
// is out of use meanwhile.
void ManiCure::fun_WaterBowlAction(float) {
    // Each soak's timers are its own: a later soak must not replace the ones still pending.
    const std::string key = "soak" + std::to_string(++Soak_Count) + ":";

    // A dryer hint still looping from an earlier soak shrinks away and is moved aside, since new
    // drops are not there yet.
    if (isBusy(Dryer_Hint_Hand)) {
        Dryer_Hint_Hand->stopAllActions();
        Dryer_Hint_Hand->runAction(Sequence::create(ScaleTo::create(kHintShrink, 0.f), Place::create(kDryerHintOut)));
    }
    // On a first soak there is no panel to enable again: fun_CreatePanel makes it later, already
    // enabled. Only a panel that existed beforehand gets the timer near the end of this method.
    const bool panelExisted = Panel_Created;
    fun_PanelDisable();
    // At z-order 0 both lie beneath the hand layer's 50. The dryer's delayed callback below lifts
    // them back to their own order at kDryerHintAt.
    Dryer->setLocalZOrder(kSunkZ);
    Bowl->setLocalZOrder(kSunkZ);

    // Every node a soak makes goes once its last action has ended.
    Sprite* tube = createSprite(Hand_Layer, kTubePicture, kTubeAt, kTubeZ);
    Water_Tube = tube;
    tube->setOpacity(0);
    tube->setScaleY(kSoakScaleY);
    tube->runAction(FadeTo::create(kTubeFadeIn, 255));
    tube->runAction(Sequence::create(DelayTime::create(kTubeFadeAt), FadeTo::create(kTubeFade, 0),
                                     CallFunc::create([this, tube] {
                                         // A later soak may have put its own tube into the member,
                                         // so it is cleared only if it still points to this one.
                                         // Clearing comes before the removal, which keeps the
                                         // member from pointing to a removed node. The water and
                                         // the flowers follow the same pattern.
                                         if (Water_Tube == tube) Water_Tube = nullptr;
                                     }),
                                     RemoveSelf::create()));

    ProgressTimer* water = care::createWaterColumn(this, kWaterPicture, kWaterAt, kSoakZ, Vec2(0.5f, 0.5f));
    Water = water;
    if (water) {
        water->setScaleY(kSoakScaleY);
        water->runAction(Spawn::create(ProgressTo::create(kWaterFill, 100.f),
                                       CallFunc::create([] { playSound(kWaterSound); })));
        // Two drains: from 12 s over 3 s, and from 14 s (after the 2 s sound) over 3 s; where
        // both run the later one sets the level.
        water->runAction(Sequence::create(DelayTime::create(kDrainAt), ProgressTo::create(kDrain, 0.f)));
        // This sequence ends last, at 12 + 2 + 3 = 17 s, after the fill at 5 s and the first drain
        // at 15 s, so it is the one that removes the column.
        water->runAction(Sequence::create(DelayTime::create(kDrainAt), CCSoundAction::create(kWaterSound, kDrainSound, 0),
                                          ProgressTo::create(kDrain, 0.f), CallFunc::create([this, water] {
                                              if (Water == water) Water = nullptr;
                                          }),
                                          RemoveSelf::create()));
    }

    fun_WaterEffect();
    scheduleOnce([this](float) { fun_FlowerVoiceOver(); }, kFlowerVoiceAt, key + "flowerVoice");

    for (size_t f = 0; f < kFlowerCount; ++f) {
        const Flower& def = kFlowers[f];
        Sprite* flower = createSprite(this, def.picture, def.start, kSoakZ);
        flower->setScale(0.f);
        Flowers[f] = flower;
        // This sequence sets the flower's lifetime: 4.1 s of waiting, its growing time and 15 s of
        // drift, which makes 19.6 s for the first flower and 20 s for the last.
        flower->runAction(Sequence::create(DelayTime::create(kFlowersAt), ScaleTo::create(def.grow, 1.f),
                                           Spawn::create(MoveTo::create(kFlowerDrift, def.drift),
                                                         RotateTo::create(kFlowerDrift, def.angle)),
                                           CallFunc::create([this, f, flower] {
                                               if (Flowers[f] == flower) Flowers[f] = nullptr;
                                           }),
                                           RemoveSelf::create()));
        // Runs beside the drift: from 12.5 to 13 s the flower shrinks to nothing, then stays at
        // scale 0 until the other sequence removes it.
        flower->runAction(Sequence::create(DelayTime::create(kGatherAt),
                                           Spawn::create(MoveTo::create(kGather, kSceneCentre), ScaleTo::create(kGather, 0.f))));
    }

    scheduleOnce([this](float) { fun_DryerVoiceOver(); }, kDryerVoiceAt, key + "dryerVoice");
    // placeBowl hid the bowl where the finger had brought it. It reappears at home, and the hold
    // on it makes onTouchBegan pass it over for kBowlBusy seconds.
    Bowl->setPosition(kBowlHome);
    Bowl->setVisible(true);
    holdFor(Bowl, kBowlBusy);
    scheduleOnce([this](float) { fun_WaterDrop_Action(); }, kDropsAt, key + "drops");
    Dryer->runAction(Sequence::create(DelayTime::create(kDryerHintAt), CallFunc::create([this] {
                                          Dryer->setLocalZOrder(kDryerZ);
                                          Bowl->setLocalZOrder(kBowlZ);
                                      })));
    if (panelExisted) scheduleOnce([this](float) { fun_PanelEnable(); }, kPanelEnableAt, key + "panel");
    scheduleOnce([this](float) { fun_Dryer_Indication_Hand(); }, kDryerHintAt, key + "dryerHint");
}

void ManiCure::fun_WaterEffect() {
    // The drop pointers are filled by the first fun_WaterDrop_Action, which sets this flag. The
    // trickle loops are stopped before the fade, as they would make the old drops visible again.
    if (Drops_Ready) {
        for (Sprite* drop : Water_Drops) {
            drop->stopAllActions();
            drop->runAction(FadeTo::create(kOldDropsFade, 0));
        }
    }
    std::array<Sprite*, kSplashCount> splashes{};
    for (Sprite*& s : splashes) s = createSprite(this, kSplashPicture, Vec2(), kSoakZ);
    for (Sprite* s : splashes) {
        const int x = randomInt(kSplashMinX, kSplashMaxX);
        const int y = randomInt(kSplashMinY, kSplashMaxY);
        const int pause = randomInt(kSplashMinPause, kSplashMaxPause);
        const int dx = randomInt(kSplashMinDx, kSplashMaxDx);
        const int dy = randomInt(kSplashMinDy, kSplashMaxDy);
        // A splash waits 1 to 3 s just below the bottom edge, then rises for 7 s while its fade
        // takes 10 s. It comes to rest with about 30 percent of its opacity left, fades out on the
        // spot, and is removed after at most 3 + 10 = 13 s.
        s->runAction(Sequence::create(
            FadeTo::create(0.f, 255), Place::create(Vec2(float(x), float(y))), DelayTime::create(float(pause)),
            Spawn::create(MoveBy::create(kSplashRise, Vec2(float(dx), float(dy))), FadeTo::create(kSplashFade, 0)),
            RemoveSelf::create()));
    }
}

void ManiCure::fun_FlowerVoiceOver(float) {
    // The voice starts 6 s from now, about 10 s into the soak, so the stopAllEffects below does
    // not touch it. What that call ends is sound already playing.
    Voice_Guard->runAction(Sequence::create(DelayTime::create(kCoolWaterWait),
                                            CCSoundAction::create(kCoolWaterVoice, kCoolWaterSeconds, 0)));
    AudioEngine::getInstance()->stopAllEffects();
    playVoice(kFlowerVoice);
}

void ManiCure::fun_DryerVoiceOver(float) { playVoice(kDryerVoice); }

// --- drops and the dryer -----------------------------------------------------------------------------------

void ManiCure::fun_WaterDrop_Action(float) {
    // New drops open the drying again: with this flag set, fun_Dryer_Indication_Hand would show no
    // hint.
    Dryer_Done = false;
    for (size_t i = 0; i < kDropCount; ++i) {
        // Drops are made on the first soak and reused afterwards. An old one may be parked, faded
        // or displaced by its trickle, hence the stop and the reset of its position below.
        if (!Water_Drops[i]) Water_Drops[i] = createSprite(Hand_Layer, kDropPicture, kDropAt[i], kHandZ);
        Sprite* drop = Water_Drops[i];
        drop->stopAllActions();
        drop->setPosition(kDropAt[i]);
        const int pause = randomInt(kDropMinPause, kDropMaxPause);
        // The pause is drawn once per drop, so each keeps its own rhythm: a round lasts 4.2 s with
        // pause 0 and 7.2 s with pause 3. The move of zero duration takes the drop back up by the
        // 40 units it slid, while it is invisible.
        drop->runAction(RepeatForever::create(Sequence::create(
            FadeTo::create(0.f, 255), DelayTime::create(float(pause)),
            Spawn::create(MoveBy::create(kDropTrickleSeconds, kDropTrickle), FadeTo::create(kDropTrickleSeconds, 0)),
            MoveBy::create(0.f, -kDropTrickle), FadeTo::create(kDropReappear, 255))));
    }
    Drops_Ready = true;
    Dryer_Pending = true;
}

void ManiCure::fun_Dryer_Indication_Hand(float) {
    // The timer of a soak can fire when the dryer is already in hand or the drying is over; then
    // no hint is wanted.
    if (Dryer_Done || Dryer_Particle->isVisible()) return;
    // A hint that is already looping is left as it is. Otherwise scale and opacity are restored
    // first, because the pick-ups set one or both to 0.
    if (!isBusy(Dryer_Hint_Hand)) {
        Dryer_Hint_Hand->setScale(1.f);
        Dryer_Hint_Hand->setOpacity(255);
        Dryer_Hint_Hand->runAction(RepeatForever::create(Sequence::create(
            FadeTo::create(kHintFadeIn, 255), Place::create(kDryerHintPlace), MoveTo::create(kDryerHintSlide, kDryerHintTo),
            FadeTo::create(kBowlHintFadeOut, 0), Place::create(kDryerHintPlace), DelayTime::create(kDryerHintPause),
            FadeTo::create(kHintFadeIn, 255))));
    }
    Dryer->setOpacity(255);
}

// Drops must exist and the tube must be at rest. The tube runs its fade sequence from its creation
// to its removal, so a busy tube means the soak is not over.
bool ManiCure::dryerAvailable() const { return Drops_Ready && !isBusy(Water_Tube); }

void ManiCure::pickUpDryer() {
    Dryer_Hint_Hand->stopAllActions();
    Dryer_Hint_Hand->setScale(0.f);
    Hide_Setting();
    Tool_State = kDryerState;
    Dryer_Particle->setLocalZOrder(kParticleHeldZ);
    Dryer_Particle->setPosition(Dryer->getPosition() + kDryerParticleFromDryer);
    Dryer_Particle->setVisible(true);
    Dryer_Hint_Hand->stopAllActions();
    Dryer_Hint_Hand->setOpacity(0);
    AudioEngine::getInstance()->stopAllEffects();
    TapSound();
    // The sound loops, so it lasts until completeDryer or releaseDryer calls stopAllEffects.
    playSound(kDryerSound, true);
    // With no new drops waiting the bowl pulses between 1 and 1.2, one beat in 0.6 s. The pulse
    // also makes it busy, so it cannot be picked up before releaseDryer stops it.
    if (!Dryer_Pending)
        Bowl->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(kBowlPulse, kBowlPulseScale), ScaleTo::create(kBowlPulse, 1.f))));
}

void ManiCure::moveDryer(const Vec2& point) {
    if (Tool_State != kDryerState) return;
    // The picture stops at kDryerMaxX, but the air stream below follows the finger without that
    // limit, so drops further right can still be reached.
    Dryer->setPosition(std::min(point.x, kDryerMaxX), point.y);
    Dryer_Particle->setVisible(true);
    Dryer->setLocalZOrder(kDryerHeldZ);
    Dryer_Particle->setPosition(point + kBlowerFromFinger);
    Dryer_Particle->setLocalZOrder(kParticleHeldZ);
    if (!Drops_Ready) return;
    // The stream is a child of the level, so each drop is brought from the hand layer into the
    // level's space before the distance is taken.
    const Vec2 blower = Dryer_Particle->getPosition();
    for (Sprite* drop : Water_Drops) {
        if (handToLevel(drop->getPosition()).distance(blower) >= kDropReach) continue;
        park(drop);
        // The count goes on from drag to drag, as releaseDryer does not reset it. The return
        // matters: completeDryer sets the count to 0 and parks the drops, and going on with the
        // loop could count towards the next drying.
        if (++Drops_Cleared == kDropsToDry) {
            completeDryer();
            return;
        }
    }
}

// Ends the drying while the finger is still down. Tool_State is cleared, so the lift does not run
// releaseDryer, and the dryer glides home over a second under its own action. The first completion
// also orders the tool panel; later ones find it made.
void ManiCure::completeDryer() {
    Dryer_Done = true;
    Drops_Cleared = 0;
    AddParticle(this, kToolBurst, kSceneCentre, false, true, kBurstZ);
    Dryer_Particle->setVisible(false);
    hold(kDoneLock);
    Dryer->runAction(Sequence::create(MoveTo::create(kDryerBack, kDryerHome), CallFunc::create([this] {
                                          Dryer_Particle->setPosition(kDryerParticleRest);
                                          Dryer->setLocalZOrder(kDryerZ);
                                      })));
    // Ends the looping dryer sound, and so has to come before the done sound.
    AudioEngine::getInstance()->stopAllEffects();
    Tool_State = kNoTool;
    Show_Setting();
    playSound(kDoneSound);
    if (!Panel_Created) {
        scheduleOnce([this](float) { fun_CreatePanel(); }, kPanelBuildDelay, "createPanel");
        lockTouch(kPanelTouchLock);
    }
    // Drops the stream has not reached go as well, so none trickles on after the drying is
    // declared over.
    for (Sprite* drop : Water_Drops) park(drop);
    Dryer_Pending = false;
    fun_AppricialSound();
}

void ManiCure::releaseDryer() {
    AudioEngine::getInstance()->stopAllEffects();
    Dryer->setLocalZOrder(kDryerZ);
    Tool_State = kNoTool;
    Dryer->setPosition(kDryerHome);
    Dryer_Particle->setPosition(kDryerParticleRest);
    Dryer_Particle->setVisible(false);
    // Ends the pulse that pickUpDryer may have started. Stopping can catch it anywhere between 1
    // and 1.2, so the scale is set back by hand.
    Bowl->stopAllActions();
    Bowl->setScale(1.f);
    Dryer_Hint_Hand->stopAllActions();
    Dryer_Hint_Hand->setOpacity(0);
    // This works only after the steps above: fun_Dryer_Indication_Hand returns early while the
    // stream is visible, and starts no new loop while the hint hand is busy.
    if (!Dryer_Done) fun_Dryer_Indication_Hand();
    Show_Setting();
}

// --- the tool panel and the tools ---------------------------------------------------------------------------

void ManiCure::fun_CreatePanel(float) {
    Panel_Created = true;
    Panel_Disabled = false;
    Panel_Layer = Layer::create();
    Panel_Layer->setPosition(kPanelStart);
    addChild(Panel_Layer, kPanelLayerZ);
    createSprite(Panel_Layer, kPanelPicture, kPanelPictureAt);
    // The bottle is not among the thumbs, so pickUpTool does not test it.
    Remover_Bottle = createSprite(Panel_Layer, kRemoverBottlePicture, kRemoverBottleAt, kBottleZ);
    Remover_Bottle->setAnchorPoint(kRemoverBottleAnchor);
    for (size_t t = 0; t < kToolCount; ++t) Tool_Thumbs[t] = createSprite(Panel_Layer, kThumbPicture[t], kThumbAt[t]);
    for (size_t t = 0; t < kToolCount; ++t) {
        // The marks wait at scale 0 until completeTool shows the one of its tool.
        Done_Marks[t] = createSprite(Panel_Layer, kDoneMarkPicture, kDoneMarkAt[t], kDoneMarkZ);
        Done_Marks[t]->setScale(0.f);
    }
    // The panel slides in from the left. While this action runs the panel layer is busy, and
    // onTouchBegan starts no tool.
    Panel_Layer->runAction(MoveTo::create(kPanelSlide, kPanelIn));
}

bool ManiCure::pickUpTool(const Vec2& point) {
    bool picked = false;
    // The thumbs' boxes are in the panel's space, which stands 50 higher once the panel is in: a
    // touch at (138, 220) becomes (138, 170), the place of the first thumb.
    const Vec2 inPanel = care::pointIn(point, this, Panel_Layer);
    for (int t = 0; t < kToolCount; ++t) {
        const auto i = static_cast<size_t>(t);
        Sprite* picture = Tool_Sprites[i];
        // A tool still on its way home is busy and cannot be taken again; its arrival callback
        // would otherwise hide it in the player's hand.
        if (!Tool_Thumbs[i]->getBoundingBox().containsPoint(inPanel) || isBusy(picture)) continue;
        Dryer_Hint_Hand->stopAllActions();
        Dryer_Hint_Hand->setScale(0.f);
        Hide_Setting();
        Tool_Thumbs[i]->setVisible(false);
        // The state carries the tool index above kToolStateBase; moveTool and releaseTool subtract
        // the base to get it back.
        Tool_State = kToolStateBase + t;
        picture->setVisible(true);
        picture->setLocalZOrder(kToolHeldZ);
        // The cutter works on the hand at normal size, which is why completeTool and releaseTool
        // leave out the zoom back for it as well.
        if (t != Cutter) zoomHand(kHandZoom);
        AudioEngine::getInstance()->stopAllEffects();
        TapSound();
        bobMarkers(t);
        const auto [from, to] = shownMarkers(t);
        bool anyFinished = false;
        // A marker at scale 0 stands for a finished target. The instruction is spoken while the
        // tool has none finished, and left out when a half-done job is taken up again.
        for (int k = from; k < to; ++k) anyFinished = anyFinished || markersOf(t)[size_t(k)]->getScaleX() == 0.f;
        if (!anyFinished)
            Voice_Guard->runAction(Spawn::create(DelayTime::create(kToolVoiceHold),
                                                 CCSoundAction::create(kToolVoice[i].file, kToolVoice[i].seconds, 0)));
        picked = true;
    }
    return picked;
}

void ManiCure::moveTool(const Vec2& point) {
    // onTouchMoved sends here whatever is neither bowl nor dryer, including an empty hand, so an
    // index out of range is normal and ends the call.
    const int t = Tool_State - kToolStateBase;
    if (t < 0 || t >= kToolCount) return;
    const auto i = static_cast<size_t>(t);
    Sprite* picture = Tool_Sprites[i];
    picture->setLocalZOrder(kToolHeldZ);
    Tool_Thumbs[i]->setVisible(false);
    picture->setPosition(point + kHeldFromFinger[i]);
    // The tips are placed from the picture's new position and before the step below, because
    // stepCream and stepCutter test the tip boxes and would otherwise judge the previous move.
    if (t == Cream) Cream_Tip->setPosition(picture->getPosition() + kCreamTipFromTube);
    if (t == Cutter) Cutter_Tip->setPosition(picture->getPosition() + kCutterTipFromCutter);
    // A tool with its targets done can still be picked up and carried, but it makes no more steps.
    // That keeps completeTool, and with it Tools_Done, from running twice for one tool.
    if (getToolCount(t) < kToolTargets[i]) fun_NailPaintRemover(Tool_State);
}

// Passes a step to the tool in hand. The argument is a Tool_State value, not a tool index.
void ManiCure::fun_NailPaintRemover(int tool) {
    switch (tool - kToolStateBase) {
        case Remover: stepRemover(); break;
        case Cream: stepCream(); break;
        case Shine: stepShine(); break;
        case Cutter: stepCutter(); break;
        default: break;
    }
}

// The nail tests measure in the level layer, where the hand layer draws the nails (zoomed).

bool ManiCure::wipeStep(int tool, Sprite* target, Sprite* wiped, Sprite* shown, int gain, float reach,
                        float soundGuard, const char* sound) {
    // One step of rubbing a nail: wiped loses opacity while shown gains it. The target gives the
    // place and holds the sound guard, and may be the same sprite as one of the other two. An
    // opacity of 0 means the nail is finished and shuts it out of further steps.
    if (toolPoint(tool).distance(handToLevel(target->getPosition())) >= reach || wiped->getOpacity() == 0) return false;
    stopMarkers(tool);
    if (!isBusy(target)) {
        // The nail's own hold keeps its sound from starting again too soon.
        AudioEngine::getInstance()->stopAllEffects();
        holdFor(target, soundGuard);
        playSound(sound);
    }
    addOpacity(wiped, -kWipeStep);
    addOpacity(shown, gain);
    // True on the step that brings the layer down to the threshold. The callers then set it to 0,
    // so the test at the top keeps a nail from being reported a second time.
    return wiped->getOpacity() <= kNailDoneAt;
}

void ManiCure::stepRemover() {
    for (size_t i = 0; i < kNailCount; ++i) {
        engine::log("distance=%f", double(toolPoint(Remover).distance(handToLevel(Pink_Nails[0]->getPosition()))));
        Sprite* pink = Pink_Nails[i];
        // The polish uncovers the buffed nail where it was buffed first, else the bare one.
        Sprite* under = Nail_Shined[i] ? BeforeCut_Nails[i] : Yellow_Nails[i];
        if (!wipeStep(Remover, pink, pink, under, Nail_Shined[i] ? kBuffShow : kWipeStep, kRemoverReach,
                      kRemoverSoundGuard, kRemoverSound))
            continue;
        // Jumps over the rest of the fade, since wipeStep may report the nail done with a little
        // opacity left.
        pink->setOpacity(0);
        under->setOpacity(255);
        nailBurst(Yellow_Nails[i], kBurstZ);
        ++Remover_Count;
        playSound(kDoneSound);
        // Scale 0 hides the marker for good and is what pickUpTool reads as a finished target.
        Remover_Markers[i]->setScale(0.f);
        fun_AppricialSound();
        if (Remover_Count == kNailCount) completeTool(Remover);
    }
}

void ManiCure::stepShine() {
    for (size_t i = 0; i < kNailCount; ++i) {
        engine::log("%f ", double(toolPoint(Shine).distance(handToLevel(BeforeCut_Nails[0]->getPosition()))));
        Sprite* buffed = BeforeCut_Nails[i];
        Sprite* bare = Yellow_Nails[i];
        // The nail is judged by the place of its buffed layer, but what is wiped is the yellow one
        // beneath the polish. The two share a position, so the order in which the player uses
        // remover and shine tool does not matter here.
        if (!wipeStep(Shine, buffed, bare, buffed, kWipeStep, kShineReach, kShineSoundGuard, kShineSound)) continue;
        // Remembered for stepRemover, which then uncovers the buffed layer of this nail.
        Nail_Shined[i] = true;
        bare->setOpacity(0);
        buffed->setOpacity(255);
        ++Shine_Count;
        fun_AppricialSound();
        // On a nail already cut the buffed layer is invisible, and so would be a burst added to
        // it; the final nail carries the burst instead.
        nailBurst(Nail_Cut[i] ? Final_Nails[i] : buffed, kBurstZ);
        playSound(kDoneSound);
        Shine_Markers[i]->setScale(0.f);
        if (Shine_Count == kNailCount) completeTool(Shine);
    }
}

void ManiCure::stepCream() {
    const Vec2 tube = toolPoint(Cream);
    // Unlike the remover and the shine tool, the cream is tested box against box. An untouched
    // spot has scale 0, so its box is a single point that the tip has to cover; it widens as the
    // spot grows.
    const Rect tip = care::boxIn(Cream_Tip, this);
    for (size_t j = 1; j < kSpotCount; ++j) {
        engine::log("distance=%f", double(tube.distance(handToLevel(Cream_Marks[2]->getPosition()))));
        Sprite* spot = Cream_Spots[j];
        if (!tip.intersectsRect(care::boxIn(spot, this)) || spot->getScaleX() == 1.f) continue;
        stopMarkers(Cream);
        if (!isBusy(spot)) {
            AudioEngine::getInstance()->stopAllEffects();
            holdFor(spot, kCreamSoundGuard);
            playSound(kCreamSound);
        }
        spot->setScale(spot->getScaleX() + kCreamGrow);
        // Short of the threshold the spot keeps its partial size, even across drags. At the
        // threshold it is set to exactly 1, which repeated additions might miss and which the test
        // at the top of the loop compares with.
        if (spot->getScaleX() < kCreamDoneAt) continue;
        spot->setScale(1.f);
        nailBurst(spot, kBurstZ);
        ++Cream_Count;
        playSound(kDoneSound);
        Cream_Markers[j]->setScale(0.f);
        fun_AppricialSound();
        // The sequence keeps spot 0 busy for 2 + 1 = 3 s. Its own scaling changes nothing visible,
        // as it is at 0 already, but checkLevelComplete reads that busy state to hold back the
        // ending.
        if (Cream_Count == kCreamTargets) {
            // Spot 0 carries the finish: 2 s later the dry skin fades while every spot shrinks.
            Cream_Spots[0]->runAction(Sequence::create(DelayTime::create(kCreamFinishDelay), CallFunc::create([this] {
                                                           Hand_Scratch->runAction(FadeTo::create(kCreamFinishFade, 0));
                                                           for (size_t k = 1; k < kSpotCount; ++k)
                                                               Cream_Spots[k]->runAction(ScaleTo::create(kCreamFinishFade, 0.f));
                                                       }),
                                                       ScaleTo::create(kCreamFinishFade, 0.f)));
            completeTool(Cream);
        }
    }
}

void ManiCure::stepCutter() {
    Sprite* cutter = Tool_Sprites[Cutter];
    const Rect tip = care::boxIn(Cutter_Tip, this);
    for (size_t k = 0; k < kNailCount; ++k) {
        Sprite* piece = Nail_Cut_Pieces[k];
        // The piece is hidden until it is cut, yet its box serves as the hit area. A marker scale
        // other than 1 means the nail is cut, so the flight of the piece cannot set off a second
        // cut.
        if (!tip.intersectsRect(care::boxIn(piece, this)) || Cutter_Markers[k]->getScaleX() != 1.f) continue;
        // Shows the closed cutter at once and the resting one 0.1 s later. This runs as an action
        // on the tool, which is why releaseTool excuses the cutter from its busy test.
        cutter->runAction(Sequence::create(CCImageChange::create(kCutterSnipPicture, 0.f),
                                           CCImageChange::create(kCutterRestPicture, kSnip)));
        if (!isBusy(piece)) {
            if (k == 0) AudioEngine::getInstance()->stopAllEffects();
            holdFor(piece, kCutterSoundGuard);
            playSound(kCutterSound);
        }
        // Just this nail's marker goes; the others keep bobbing over the nails still to be cut.
        // The rubbing tools and the cream hide their whole row at first contact.
        Cutter_Markers[k]->setVisible(false);
        Cutter_Markers[k]->stopAllActions();
        piece->setVisible(true);
        piece->runAction(MoveTo::create(kPieceFlight, kCutPieceAway));
        // The swap takes place beneath any polish or yellow layer left on the nail, as those are
        // not touched here.
        Final_Nails[k]->setVisible(true);
        BeforeCut_Nails[k]->setVisible(false);
        nailBurst(Final_Nails[k], kCutBurstZ);
        ++Cutter_Count;
        playSound(kDoneSound);
        Nail_Cut[k] = true;
        Cutter_Markers[k]->setScale(0.f);
        fun_AppricialSound();
    }
    // Asked after the loop because one move can cut several nails: the tool is completed once,
    // with all of them counted.
    if (Cutter_Count == kNailCount) completeTool(Cutter);
}

void ManiCure::nailBurst(Sprite* on, int z) {
    // The position is in the nail's own space, so half its content size is its centre wherever its
    // anchor lies. The burst's scale comes on top of the nail's and the hand's.
    const Size s = on->getContentSize();
    if (ParticleSystem* burst = AddParticle(on, kToolBurst, Vec2(s.width / 2.f, s.height / 2.f), false, true, z))
        burst->setScale(kNailBurstScale);
}

// Ends a tool while the finger is still down, much as completeDryer does. The tick, the thumb and
// the zoom back wait for the tool's arrival after 1 s, and until then the picture is busy and
// cannot be picked up.
void ManiCure::completeTool(int tool) {
    const auto i = static_cast<size_t>(tool);
    hold(kDoneLock);
    Tool_Sprites[i]->runAction(Sequence::create(MoveTo::create(kToolReturn, kToolHome[i]), CallFunc::create([this, i, tool] {
                                                    Tool_Sprites[i]->setVisible(false);
                                                    Done_Marks[i]->setScale(1.f);
                                                    if (tool != Cutter) zoomHand(1.f);
                                                    Tool_Thumbs[i]->setVisible(true);
                                                })));
    Tool_State = kNoTool;
    Show_Setting();
    // Counted here but read by checkLevelComplete, which runs when the finger lifts.
    ++Tools_Done;
}

void ManiCure::releaseTool() {
    const int t = Tool_State - kToolStateBase;
    const auto i = static_cast<size_t>(t);
    Sprite* picture = Tool_Sprites[i];
    // A busy picture is already under way, so a second move would compete with the first. The
    // cutter is let through since its snip can still be running when the finger lifts.
    if (t != Cutter && isBusy(picture)) return;
    AudioEngine::getInstance()->stopAllEffects();
    Tool_State = kNoTool;
    picture->setLocalZOrder(kToolRestZ);
    picture->runAction(Sequence::create(MoveTo::create(kToolBack, kToolHome[i]), CallFunc::create([this, i, t] {
                                            Tool_Sprites[i]->setVisible(false);
                                            Tool_Thumbs[i]->setVisible(true);
                                            if (t != Cutter) zoomHand(1.f);
                                        })));
    stopMarkers(t);
    if (t == Remover || t == Cutter) {
        const auto& rest = t == Remover ? kShineMarkerAt : kCutterMarkerRest;
        // The bob was cut off at some random height, so each marker gets a fixed place before it
        // is next shown.
        for (size_t k = 0; k < kNailCount; ++k) markersOf(t)[k]->setPosition(rest[k]);
    } else if (t == Shine) {
        for (size_t k = 0; k < kNailCount; ++k) Shine_Markers[k]->setPosition(kShineMarkerAt[k]);
    }
    // The tips follow the tool only in moveTool, so they are sent home here; left behind, they
    // would rest over the hand until the next move.
    Cream_Tip->setPosition(kCreamTipHome);
    Cutter_Tip->setPosition(kCutterTipHome);
    hold(kReleaseLock);
    // The buttons the pick-up hid come back with the tool.
    Show_Setting();
}

void ManiCure::fun_AppricialSound() { appriciation(); }

// Asked at each lift, so the ending starts with the lift that follows the last completed tool and
// not in the middle of that drag.
void ManiCure::checkLevelComplete() {
    if (Tools_Done != kToolCount) return;
    // If the cream came last, its closing fade may still be running on spot 0; the ending then
    // waits kCreamFinishWait seconds for it.
    const float wait = isBusy(Cream_Spots[0]) ? kCreamFinishWait : 0.f;
    AudioEngine::getInstance()->stopAllEffects();
    // Back to 0 so that the next lift does not start the ending again.
    Tools_Done = 0;
    Completion_Started = true;
    // The sequence runs on the level node, so input counts as held from here to its end, the
    // waiting time included. The burst and its sound come first, then the thanks, and the panel's
    // closing move follows when the voice is over.
    runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([this] {
                                   DisableTouch();
                                   if (ParticleSystem* burst = AddParticle(this, kPhaseBurst, kSceneCentre, false, true, kBurstZ)) {
                                       burst->setScaleX(kPhaseBurstScale.x);
                                       burst->setScaleY(kPhaseBurstScale.y);
                                   }
                                   playSound(kPhaseSound);
                               }),
                               CCSoundAction::create(kThanksVoice, kThanksSeconds, 0), CallFunc::create([this] {
                                   if (SettingPanel* panel = getPanel()) panel->levelScaleInOut();
                                   EnableTouch();
                               })));
}

// --- touches ----------------------------------------------------------------------------------------------

bool ManiCure::onTouchBegan(Touch*, Event*) {
    // The own menu button answers even while the level holds its input; the tests go on.
    if (ownMenuButtonHit(touchPoint)) openExitPopupFromOwnButton(Menu_Button);
    // Refused before the tests below, so a held level cannot change Tool_State.
    if (isInputHeld()) return false;
    // The touch is tested against the fixed dryer area and not against the dryer's own box.
    if (dryerAvailable() && Dryer_Area->getBoundingBox().containsPoint(touchPoint)) pickUpDryer();
    // A busy bowl is passed over: it may be speaking, flying home, pulsing or held by a running
    // soak.
    if (!isBusy(Bowl) && Bowl->getBoundingBox().containsPoint(touchPoint)) pickUpBowl();
    if (Panel_Created && !Panel_Disabled) {
        if (isBusy(Panel_Layer)) return false;
        pickUpTool(touchPoint);
    }
    return true;
}

void ManiCure::onTouchMoved(Touch* touch, Event*) {
    switch (Tool_State) {
        case kBowlState:
            // The previous location comes from the touch and is brought into the level's space to
            // match touchPoint; moveBowl needs both. Bowl and dryer stand still while the level is
            // held, whereas a tool is moved without asking.
            if (!isInputHeld()) moveBowl(touchPoint, convertToNodeSpace(touch->getPreviousLocation()));
            break;
        case kDryerState:
            if (!isInputHeld()) moveDryer(touchPoint);
            break;
        default: moveTool(touchPoint); break;
    }
}

void ManiCure::onTouchEnded(Touch*, Event*) {
    logTouchPosition(touchPoint);
    // A thing that was placed or completed during the drag has already cleared Tool_State, so its
    // release is skipped here.
    switch (Tool_State) {
        case kBowlState: releaseBowl(); break;
        case kDryerState: releaseDryer(); break;
        case kNoTool: break;
        default: releaseTool(); break;
    }
    // Comes after the release so that the hand is empty when the ending starts.
    checkLevelComplete();
}
