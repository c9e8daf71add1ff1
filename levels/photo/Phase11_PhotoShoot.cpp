/*
 * Builds every node of the level at once and afterwards only hides, shows, retextures and moves
 * them. The tables say where things stand and what each backdrop brings. buildLevel makes the
 * sprites, skeletons and endless actions, then lets bgChange bring the first backdrop into view.
 * From there two 1-based indices, _backgroundIndex and _poseIndex, hold the state: onTouchBegan
 * steps one of them first and then calls bgChange or change_Pose, which read it. Two schedules
 * drive the flash flicker and the posing cycle beside the touches.
 */
#include "levels/photo/Phase11_PhotoShoot.h"

#include <vector>

#include "app/Globals.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"
#include "levels/photo/PhotoShootEffects.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr const char* kBackdropPattern = "Phs11_Bg%d.png";
constexpr const char* kFlash1Picture = "Phs17_Flash1.png";
constexpr const char* kFlash2Picture = "Phs17_Flash2.png";
constexpr const char* kShinePicture = "Ph9_Sticker_Shine.png";
constexpr const char* kGlowPicture = "Phs17_Glow.png";
// The number is the pose index, not the backdrop: change_Pose swaps this picture, and the first
// camera's, to match the pose.
constexpr const char* kItem1Pattern = "Phs11_Bg1_Item1_%d.png";
constexpr const char* kItem2Picture = "Phs11_Bg1_Item2.png";
constexpr const char* kCamera1Pattern = "Phs11_Bg3_Camera1_%d.png";
constexpr const char* kCamera2Picture = "Phs11_Bg3_Camera2.png";
constexpr const char* kBackgroundButtonPicture = "Phs11_BG_Button.png";
constexpr const char* kCameraButtonPicture = "Phs11_CameraButton.png";

constexpr Vec2 kCentre{384.f, 512.f};
constexpr int kPropZ = 5;
constexpr int kFrontGlowZ = 5;  // flash glows 1 and 2, over the heroine

// Glow flares wait base + base r: glows 1 and 2 3 to 6 s, the others 1.5 to 3 s.
constexpr float kFrontGlowWait = 3.f;
constexpr float kBackGlowWait = 1.5f;

// The background button's bounce.
constexpr float kBounceTime = 0.2f;
constexpr float kBounceScale = 1.1f;
// The rest moves nothing but keeps the button busy after it is back at scale 1: 0.2 + 0.2 + 0.3 =
// 0.7 s. The header's kButtonBusy states the same total as a number of its own, so change the two
// together.
constexpr float kBounceRest = 0.3f;

// A point whose height is `y` plus `i5` times the tall-screen offset.
struct Spot {
    float x, y;
    int i5;
    // An i5 of 1 raises the point by the offset, -1 lowers it. With an offset of 40, {663, 149,
    // -1} would give (663, 109). I5_Width is read when this is called during set-up, not when the
    // tables are initialised.
    Vec2 at() const { return Vec2(x, y + static_cast<float>(i5 * I5_Width)); }
};

const std::array<Vec2, Phase11_PhotoShoot::kSparkleCount> kSparklePlaces = {{
    {25, 650},  {66, 792},  {66, 881},  {143, 704}, {179, 983}, {251, 881}, {306, 941},
    {426, 923}, {510, 915}, {586, 969}, {640, 819}, {671, 601}, {540, 760}, {624, 604},
    {611, 381}, {547, 311}, {482, 424}, {475, 60},  {34, 151},  {150, 371},
}};

// Glow g stands at entry g - 1. The groups 1 to 2, 3 to 8 and 9 to 17 are repeated in kBackdrops
// and in the addGlows calls of buildLevel, so a glow added here shifts the numbers there too.
const std::array<Vec2, Phase11_PhotoShoot::kGlowCount> kGlowPlaces = {{
    {196, 225}, {628, 146},                                                  // backdrops 1, 3, 4
    {49, 717}, {68, 588}, {216, 700}, {599, 654}, {757, 638}, {741, 522},    // backdrop 2
    {85, 533}, {173, 653}, {253, 628}, {59, 735}, {251, 821}, {606, 820},    // backdrop 5
    {679, 725}, {612, 562}, {603, 720},
}};

// A lamp of a backdrop with its beam.
struct Lamp {
    // The beam is made as a child of its lamp: beamPoint is in the lamp's space, and the beam
    // turns and hides with the lamp.
    const char* picture;
    Spot place;
    Vec2 anchor;
    bool sways;
    const char* beam;
    Vec2 beamPoint;
    int beamZ;
    Vec2 beamAnchor;
    uint8_t beamHigh, beamLow;  ///< the pulse's bounds; the beam starts at the high one
};

// The anchor is also the pivot of the sway: a hanging lamp swings from its top edge, while the
// swaying lamps of backdrop 4 turn about their middle.
constexpr Vec2 kHanging{0.5f, 1.f};
constexpr Vec2 kMiddle{0.5f, 0.5f};

// The lamps of backdrops 2 to 5 (index 0 is backdrop 2).
const std::array<std::vector<Lamp>, 4> kLamps = {{
    {{"Phs11_Light1_1.png", {195, 1080, 1}, kHanging, true, "Phs11_Light1_2.png", {244, 120}, 0, kHanging, 200, 100},
     {"Phs11_Light2_1.png", {610, 1080, 1}, kHanging, true, "Phs11_Light2_2.png", {-161, 129}, 0, kHanging, 200, 100}},
    {{"Phs11_Light1_1.png", {30, 1080, 1}, kHanging, true, "Phs11_Light1_2.png", {244, 120}, 0, kHanging, 200, 100},
     {"Phs11_Light2_1.png", {740, 1080, 1}, kHanging, true, "Phs11_Light2_2.png", {-161, 129}, 0, kHanging, 200, 100}},
    {{"Phs11_Bg4_Light_Main.png", {11, 1010, 1}, kMiddle, true, "Phs11_Bg4_Light1.png", {277, 79}, 0, kHanging, 150, 70},
     {"Phs11_Bg4_Light_Main.png", {250, 1010, 1}, kMiddle, true, "Phs11_Bg4_Light2.png", {167, 92}, 0, kHanging, 150, 70},
     {"Phs11_Bg4_Light_Main.png", {500, 1010, 1}, kMiddle, true, "Phs11_Bg4_Light3.png", {-74, 25}, 0, kHanging, 150, 70},
     {"Phs11_Bg4_Light_Main.png", {748, 1010, 1}, kMiddle, true, "Phs11_Bg4_Light4.png", {-161, 54}, 0, kHanging, 150, 70}},
    {{"Phs11_Bg5_Light1_1.png", {66, 106, -1}, kMiddle, false, "Phs11_Bg5_Light1_2.png", {31, 46}, -1, {0.f, 0.f}, 200, 100},
     {"Phs11_Bg5_Light2_1.png", {690, 102, -1}, kMiddle, false, "Phs11_Bg5_Light2_2.png", {194, 42}, -1, {1.f, 0.f}, 200, 100}},
}};

/// A twinkle of its own rhythm, forever: a wait, a fade in, a fade out.
void startTwinkle(Node* node) {
    // The times are drawn once per node, so a node keeps its rhythm while neighbours drift apart.
    // With every draw at 0.5 the round is 0.75 s of waiting, 1.5 s in and 1.25 s out, 3.5 s in
    // all. Named locals also fix the order of the draws, which C++ leaves open for function
    // arguments.
    const float wait = 0.5f + 0.5f * photo::randomUnit();
    // Dividing by 2 to the 32nd maps a 32-bit draw onto 0 to 1, so the fade in takes 1 to 2 s.
    const float fadeIn = 1.f + static_cast<float>(static_cast<double>(random32()) / 4294967296.0);
    const float fadeOut = 1.f + 0.5f * photo::randomUnit();
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(wait), FadeTo::create(fadeIn, 255), FadeTo::create(fadeOut, 0))));
}

/// A lamp's sway of its own rhythm, forever: to -3 degrees, to 3, and a hold at 3.
void startSway(Node* node) {
    const float left = 1.f + 0.5f * photo::randomUnit();
    const float right = 2.f + photo::randomUnit();
    const float hold = 1.f + 0.5f * photo::randomUnit();
    // The last step turns from 3 to 3, which is the hold. Only the first round starts from 0
    // degrees; each later one swings the full 6 degrees back to -3 in the same time.
    node->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(left, -3.f), RotateTo::create(right, 3.f), RotateTo::create(hold, 3.f))));
}

}  // namespace

const std::array<Phase11_PhotoShoot::Pose, Phase11_PhotoShoot::kPoseCount> Phase11_PhotoShoot::kPoses = {{
    {"Pose_1", 0.58f, "Pose_1_pose.mp3", {{{0, 918}, {115, 416}, {11, 194}, {-20, 480}}}},
    {"pose_2", 0.41f, "Pose_2_pose.mp3", {{{226, 278}, {-40, 429}, {-40, 800}, {101, 1323}}}},
    {"Pose_5", 0.58f, "Pose_5_pose.mp3", {{{-30, 908}, {87, 253}, {7, 609}, {-80, 349}}}},
    {"pose_6", 0.81f, nullptr, {{{93, 494}, {147, 298}, {3, 193}, {-40, 353}}}},
    {"pose_7", 0.8f, nullptr, {{{17, 632}, {74, 316}, {-20, 375}, {-40, 163}}}},
}};

// Rows are poses and columns are backdrops: pose 2 on backdrop 3 is [1][2], (358, 89). A new pose
// needs a full row, a new backdrop one more entry in every row.
const std::array<std::array<Vec2, Phase11_PhotoShoot::kBackdropCount>, Phase11_PhotoShoot::kPoseCount>
    Phase11_PhotoShoot::kPosePlaces = {{
        {{{339, 103}, {401, 46}, {367, 76}, {366, 73}, {387, 105}}},
        {{{330, 110}, {393, 60}, {358, 89}, {371, 89}, {376, 88}}},
        {{{365, 99}, {423, 52}, {387, 82}, {380, 83}, {406, 85}}},
        {{{371, 107}, {417, 49}, {388, 76}, {382, 69}, {413, 85}}},
        {{{363, 81}, {409, 33}, {354, 63}, {360, 67}, {398, 27}}},
    }};

// Backdrops 1, 3 and 4 share glows 1 and 2. The glow ranges must stay within 1 to 17 and follow
// the grouping of kGlowPlaces.
const std::array<Phase11_PhotoShoot::Backdrop, Phase11_PhotoShoot::kBackdropCount> Phase11_PhotoShoot::kBackdrops = {{
    // items  cameras  glows   sparkles cheer
    {true, false, 1, 2, true, false},
    {false, false, 3, 8, false, true},
    {false, true, 1, 2, true, false},
    {false, true, 1, 2, false, false},
    {false, false, 9, 17, false, true},
}};

Scene* Phase11_PhotoShoot::createScene() { return sceneWithLayer(create()); }

std::string Phase11_PhotoShoot::backdropPicture(int b) { return getFormatedString(kBackdropPattern, b); }

Sprite* Phase11_PhotoShoot::getPoseSparkle(int p, int k) const {
    // The pose counts from 1, like the pose index, but the sparkle from 0.
    if (p < 1 || p > kPoseCount || k < 0 || k >= kPoseSparkles) return nullptr;
    return _poseSparkles[p - 1][k];
}

int Phase11_PhotoShoot::getLampCount(int b) const {
    // Backdrop 1 has no lamps and gives 0, as does a number out of range. getLamp and getBeam lean
    // on this: for b = 7 no k is below 0, so they return null before indexing their arrays.
    return b >= 2 && b <= kBackdropCount ? static_cast<int>(kLamps[b - 2].size()) : 0;
}

Sprite* Phase11_PhotoShoot::getLamp(int b, int k) const {
    return k >= 0 && k < getLampCount(b) ? _lamps[b][k] : nullptr;
}

Sprite* Phase11_PhotoShoot::getBeam(int b, int k) const {
    return k >= 0 && k < getLampCount(b) ? _beams[b][k] : nullptr;
}

// --- set-up -----------------------------------------------------------------------------------------

bool Phase11_PhotoShoot::buildLevel() {
    // Runs until another scene starts its own.
    photo::startOwnMusic(kMusic);
    // Set before the nodes are made, since addPoses and bgChange read the indices.
    _backgroundIndex = 1;
    _poseIndex = 1;
    _poseCount = kPoseCount;
    if (SettingPanel* panel = getPanel()) panel->setTag(kPanelTag);

    addFlashes();
    schedule(schedule_selector(Phase11_PhotoShoot::flashEffect), kFlickerInterval);
    addStudioSparkles();
    addPoses();

    addGlows(1, 2);
    addStudioItems();
    addGlows(3, 8);
    addLamps(2);
    addLamps(3);
    addStudioCameras();
    addLamps(4);
    addGlows(9, 17);
    addLamps(5);

    // Must follow all the add calls above: it touches the props, lamps, glows, sparkles and
    // current pose without null checks.
    bgChange();
    addButtons();
    schedule(schedule_selector(Phase11_PhotoShoot::char_Random_Anim), kPosingInterval);
    return true;
}

void Phase11_PhotoShoot::addFlashes() {
    _background = createSprite(this, backdropPicture(1), kCentre);
    _flash1 = createSprite(this, kFlash1Picture, kCentre, kFlashZ);
    _flash2 = createSprite(this, kFlash2Picture, kCentre, kFlashZ);
    // One overlay starts shown and the other hidden, so the flicker has a pair to alternate.
    _flash2->setVisible(false);
}

void Phase11_PhotoShoot::addStudioSparkles() {
    for (int s = 0; s < kSparkleCount; ++s) {
        Sprite* sparkle = createSprite(this, kShinePicture, kSparklePlaces[s]);
        // Dark from the start, so the first wait shows nothing; each round also ends at 0 and
        // joins the next without a jump.
        sparkle->setOpacity(0);
        startTwinkle(sparkle);
        _sparkles[s] = sparkle;
    }
}

void Phase11_PhotoShoot::addPoses() {
    for (int p = 0; p < kPoseCount; ++p) {
        SkeletonNode* pose = photo::createPose(this, kPoses[p].skeleton, kPoses[p].scale, kPosePlaces[p][0], kPoseZ);
        pose->setVisible(false);
        // Children of the skeleton, so they move and hide with their pose and change_Pose need not
        // handle them.
        for (int k = 0; k < kPoseSparkles; ++k) _poseSparkles[p][k] = createSprite(pose, kShinePicture, kPoses[p].sparkles[k]);
        _poses[p] = pose;
    }
    for (int p = 1; p <= kPoseCount; ++p) _poses[p - 1]->setVisible(p == _poseIndex);
    for (auto& sparkles : _poseSparkles)
        for (Sprite* sparkle : sparkles) startTwinkle(sparkle);
}

void Phase11_PhotoShoot::addGlows(int first, int last) {
    for (int g = first; g <= last; ++g) {
        // Glows 1 and 2 go to z 5, above the poses at z 2; the others stay at 0, behind her.
        const bool front = g <= 2;
        Sprite* glow = createSprite(this, kGlowPicture, kGlowPlaces[g - 1], front ? kFrontGlowZ : 0);
        glow->setScale(0.f);
        // Only the glows of the backdrop shown may sound, and none while the popup is open.
        photo::startGlowFlare(glow, photo::flareWait(front ? kFrontGlowWait : kBackGlowWait),
                              photo::FlareSilence{true, getPanel()});
        _glows[g - 1] = glow;
    }
}

void Phase11_PhotoShoot::addStudioItems() {
    // Starts with picture 1 to match the first pose. Both items stay hidden until bgChange
    // decides.
    _item1 = createSprite(this, getFormatedString(kItem1Pattern, 1), Spot{663, 149, -1}.at(), kPropZ);
    _item2 = createSprite(this, kItem2Picture, Spot{125, 99, -1}.at(), kPropZ);
    _item1->setVisible(false);
    _item2->setVisible(false);
}

void Phase11_PhotoShoot::addStudioCameras() {
    _camera2 = createSprite(this, kCamera2Picture, Spot{125, 99, -1}.at(), kPropZ);
    _camera1 = createSprite(this, getFormatedString(kCamera1Pattern, 1), Spot{693, 145, -1}.at(), kPropZ);
    _camera2->setVisible(false);
    _camera1->setVisible(false);
}

void Phase11_PhotoShoot::addLamps(int backdrop) {
    // The backdrop must be 2 to 5; nothing here checks it, and 1 would index before the table.
    const auto& lamps = kLamps[backdrop - 2];
    for (size_t k = 0; k < lamps.size(); ++k) {
        const Lamp& l = lamps[k];
        Sprite* lamp = createSprite(this, l.picture, l.place.at());
        lamp->setAnchorPoint(l.anchor);
        lamp->setVisible(false);
        if (l.sways) startSway(lamp);
        Sprite* beam = createSprite(lamp, l.beam, l.beamPoint, l.beamZ);
        beam->setAnchorPoint(l.beamAnchor);
        beam->setOpacity(l.beamHigh);
        photo::startGlowPulse(beam, l.beamHigh, l.beamLow);
        // Stored under the backdrop's own number, so row 0 of kLamps lands in row 2 here. A
        // backdrop may have at most kMaxLamps lamps, the width of these rows.
        _lamps[backdrop][k] = lamp;
        _beams[backdrop][k] = beam;
    }
}

void Phase11_PhotoShoot::addButtons() {
    _backgroundButton = createSprite(this, kBackgroundButtonPicture, Spot{700, 950, 1}.at());
    // Far outside the screen: no tap reaches it, so this level takes no picture.
    _cameraButton = createSprite(this, kCameraButtonPicture, Spot{70000, 820, 1}.at());
}

// --- play ---------------------------------------------------------------------------------------------

void Phase11_PhotoShoot::bgChange() {
    // Everything optional is hidden first and the new backdrop's share shown after, so the old
    // index is not needed.
    for (Sprite* prop : {_item1, _item2, _camera1, _camera2}) prop->setVisible(false);
    for (int b = 2; b <= kBackdropCount; ++b)
        for (int k = 0; k < getLampCount(b); ++k) _lamps[b][k]->setVisible(false);

    _background->setTexture(backdropPicture(_backgroundIndex));
    AudioEngine* audio = AudioEngine::getInstance();
    // The cheer loops, so it has to be stopped here or it would play on over a quiet backdrop such
    // as 3. An id of 0 means none has been started yet.
    if (_cheerId != 0) audio->stopEffect(_cheerId);

    const Backdrop& shown = kBackdrops[_backgroundIndex - 1];
    _item1->setVisible(shown.studioItems);
    _item2->setVisible(shown.studioItems);
    _camera1->setVisible(shown.studioCameras);
    _camera2->setVisible(shown.studioCameras);
    for (int k = 0; k < getLampCount(_backgroundIndex); ++k) _lamps[_backgroundIndex][k]->setVisible(true);
    // Going to backdrop 2 shows glows 3 to 8 and hides the rest. The hidden ones keep their flare
    // actions and need no restart when shown again.
    for (int g = 1; g <= kGlowCount; ++g) _glows[g - 1]->setVisible(g >= shown.firstGlow && g <= shown.lastGlow);
    for (Sprite* sparkle : _sparkles) sparkle->setVisible(shown.sparkles);
    if (shown.cheer) _cheerId = playSound(kCheer, true);

    // The place depends on the backdrop as well: pose 1 moves from (339, 103) to (401, 46) when
    // backdrop 2 follows backdrop 1.
    placeCurrentPose();
}

void Phase11_PhotoShoot::change_Pose() {
    for (int p = 1; p <= _poseCount; ++p) _poses[p - 1]->setVisible(p == _poseIndex);
    // bgChange moves only the current pose, so the one now shown may still stand where an earlier
    // backdrop put it.
    placeCurrentPose();
    // Both pictures are changed even while their props are hidden, because bgChange shows the
    // props without setting their pictures.
    _item1->setTexture(getFormatedString(kItem1Pattern, _poseIndex));
    _camera1->setTexture(getFormatedString(kCamera1Pattern, _poseIndex));
}

void Phase11_PhotoShoot::placeCurrentPose() {
    getCurrentPose()->setPosition(kPosePlaces[_poseIndex - 1][_backgroundIndex - 1]);
}

void Phase11_PhotoShoot::flashEffect(float) { photo::flickerFlashes(_flash1, _flash2); }

void Phase11_PhotoShoot::char_Random_Anim(float) {
    // Polled every 0.1 s; while a cycle still runs this returns early, so the sound starts once
    // per cycle and not at every poll.
    if (!photo::startPosingCycle(getCurrentPose())) return;
    // Every cycle starts its pose's sound anew and cuts the last one, of whichever pose.
    AudioEngine* audio = AudioEngine::getInstance();
    if (_poseSoundId != 0) audio->stopEffect(_poseSoundId);
    // With a null sound nothing new starts, but the last sound has already been stopped, so poses
    // 4 and 5 are silent from their first cycle on.
    if (const char* sound = kPoses[_poseIndex - 1].sound) _poseSoundId = playSound(sound);
}

void Phase11_PhotoShoot::hideOverlayControls() {
    _backgroundButton->setVisible(false);
    _cameraButton->setVisible(false);
}

// The template refuses the touch before this while the popup is asked for or the story
// character is busy (the default rule).
bool Phase11_PhotoShoot::onTouchBegan(Touch*, Event*) {
    // While the bounce runs, a tap on the button changes nothing, so quick taps cannot skip
    // backdrops.
    if (_backgroundButton->getBoundingBox().containsPoint(touchPoint) && !isBusy(_backgroundButton)) {
        TapSound();
        _backgroundButton->runAction(Sequence::create(ScaleTo::create(kBounceTime, kBounceScale),
                                                      ScaleTo::create(kBounceTime, 1.f),
                                                      DelayTime::create(kBounceRest)));
        // Stepped before bgChange, which reads it: 4 gives 5, and 5 gives 1.
        _backgroundIndex = _backgroundIndex >= kBackdropCount ? 1 : _backgroundIndex + 1;
        bgChange();
    }
    // The camera button is never reached: it stands outside the screen.

    // Not an else: one tap inside both the button and the heroine changes both.
    SkeletonNode* pose = getCurrentPose();
    // The box is tested after a possible bgChange, so it is the box at the new place. The guard
    // comes last in the condition: a tap beside her does not use up its 1 s.
    if (pose->getBoundingBox().containsPoint(touchPoint) && photo::takePoseChangeGuard(_background)) {
        _poseIndex = _poseIndex >= _poseCount ? 1 : _poseIndex + 1;
        change_Pose();
    }
    return true;
}
