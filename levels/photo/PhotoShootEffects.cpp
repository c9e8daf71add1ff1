/*
 * Builds the moving parts of a photo level and keeps no state of its own: the timing lives in
 * actions put on the nodes passed in. Flares and pulses are endless sequences that run until their
 * node drops them. The posing cycle and the pose-change guard instead hold a node busy for a set
 * time, tested with isBusy() and set with holdFor(), so a level may ask again on each tick or tap
 * and is refused until the hold is over.
 */
#include "levels/photo/PhotoShootEffects.h"

#include "app/DesignScale.h"
#include "app/Globals.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/Helpers.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace photo {

namespace {

// Grow, shrink and hold add 0.6 s to the wait: a glow that waits 3.75 s flares once in 4.35 s.
constexpr float kFlareGrow = 0.2f;
constexpr float kFlareShrink = 0.2f;
constexpr float kFlareHold = 0.2f;
constexpr float kFlareBig = 1.1f;
constexpr float kPulseFade = 1.0f;
constexpr const char* kStageGlowPicture = "Phs17_Glow.png";
constexpr int kStageGlowZ = 5;
constexpr float kStageGlowWait = 3.f;
constexpr int kShotCameraZ = 10;

// The stage glows' places; their heights are lowered by the tall-screen offset.
constexpr std::array<Vec2, kStageGlowCount> kStageGlowPlaces = {{
    {118, 211}, {387, 165}, {637, 204}, {246, 108}, {557, 76},
}};
constexpr float kPulseHold = 0.5f;

}  // namespace

// Divided in double, which holds a 32-bit value exactly; narrowing to float then rounds, so the
// largest numbers give exactly 1.
float randomUnit() { return static_cast<float>(static_cast<double>(random32()) / 4294967295.0); }

void startOwnMusic(const std::string& file) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(file, true);
    audio->setBackgroundMusicVolume(1.f);
    // Comes after the volume of 1 above, so the switch has the last word.
    if (music == 0) audio->setBackgroundMusicVolume(0.f);
}

void flickerFlashes(Node* flash1, Node* flash2) {
    if (!flash1 || !flash2) return;
    // If both flashes are visible, the first branch hides flash1 and leaves flash2 on, so one step
    // brings the pair back to taking turns.
    if (flash1->isVisible()) {
        flash1->setVisible(false);
        flash2->setVisible(true);
    } else if (flash2->isVisible()) {
        flash1->setVisible(true);
        flash2->setVisible(false);
    }
}

// Drawn once per call: a glow repeats the wait it was given, and glows with different waits drift
// apart.
float flareWait(float base) { return base + base * randomUnit(); }

void startGlowFlare(Node* glow, float wait, FlareSilence silence) {
    if (!glow) return;
    // The panel is kept alive with the action: the glow may outlive it while a scene goes.
    RefPtr<SettingPanel> panel(silence.whilePopupOf);
    const bool whileHidden = silence.whileHidden;
    auto sound = CallFuncN::create([panel, whileHidden](Node* target) {
        if (whileHidden && !target->isVisible()) return;
        // From the moment the popup is asked for: it stops every effect as it starts to open.
        if (panel && (panel->isPopupRequested() || panel->isPopupOpen())) return;
        playSound(kFlareSound);
    });
    // The sound callback tests visibility and popup in each round, at the peak of the flare. The
    // closing jump to scale 0 keeps the glow unseen during the next round's wait.
    glow->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(wait), ScaleTo::create(kFlareGrow, kFlareBig), sound, ScaleTo::create(kFlareShrink, 1.f),
        DelayTime::create(kFlareHold), ScaleTo::create(0.f, 0.f))));
}

std::array<Sprite*, kStageGlowCount> addStageGlows(Node* level, SettingPanel* panel) {
    // Starts as all null pointers, which is what a null level gets back.
    std::array<Sprite*, kStageGlowCount> glows{};
    if (!level) return glows;
    const float lower = static_cast<float>(I5_Width);
    for (size_t g = 0; g < glows.size(); ++g) {
        const Vec2 at(kStageGlowPlaces[g].x, kStageGlowPlaces[g].y - lower);
        Sprite* glow = createSprite(level, kStageGlowPicture, at, kStageGlowZ);
        glow->setScale(0.f);
        startGlowFlare(glow, flareWait(kStageGlowWait), FlareSilence{false, panel});
        glows[g] = glow;
    }
    return glows;
}

Sprite* addShotCamera(Node* level, const std::string& picture) {
    if (!level) return nullptr;
    Sprite* camera = createSprite(level, picture, Vec2(384.f, -static_cast<float>(I5_Width)), kShotCameraZ);
    camera->setAnchorPoint(Vec2(0.5f, 0.f));
    return camera;
}

void startGlowPulse(Node* node, uint8_t high, uint8_t low) {
    if (!node) return;
    node->runAction(RepeatForever::create(Sequence::create(
        FadeTo::create(kPulseFade, high), DelayTime::create(kPulseHold), FadeTo::create(kPulseFade, low))));
}

// The layout factors apply to the scale alone; the position is used as given.
SkeletonNode* createPose(Node* parent, const std::string& base, float scale, const Vec2& position, int z) {
    if (!parent) return nullptr;
    SkeletonNode* pose = SkeletonDataCache::createWithFile(base + ".json", base + ".atlas");
    pose->setScaleX(DesignScale::x() * scale);
    pose->setScaleY(DesignScale::y() * scale);
    pose->setPosition(position);
    parent->addChild(pose, z);
    return pose;
}

float durationOf(SkeletonNode* skeleton, std::initializer_list<const char*> animations) {
    float total = 0.f;
    // A name listed twice counts twice: with "Pose" 2 s, "Idle_EB" 1 s and "Idle" 1.5 s, a posing
    // cycle lasts 6 s.
    for (const char* name : animations) total += GetAnimationDuration(skeleton, name);
    return total;
}

float posingCycleSeconds(SkeletonNode* pose) { return durationOf(pose, {"Pose", "Idle_EB", "Idle", "Idle"}); }

bool startPosingCycle(SkeletonNode* pose) {
    if (!pose || isBusy(pose)) return false;
    pose->clearTracks();
    pose->setAnimation(kPoseTrack, "Pose", false);
    for (const char* name : {"Idle_EB", "Idle", "Idle"}) pose->addAnimation(kPoseTrack, name, false, 0.f);
    // The hold must cover the same animations as the queue above; a shorter one would let the next
    // call clear the tracks in mid-cycle.
    holdFor(pose, posingCycleSeconds(pose));
    return true;
}

bool takePoseChangeGuard(Node* background) {
    // Any action on the background counts as the guard, so another one run there would block pose
    // changes too. A refused call does not lengthen the hold.
    if (!background || isBusy(background)) return false;
    holdFor(background, kPoseChangeGuard);
    return true;
}

}  // namespace photo
