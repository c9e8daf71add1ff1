/*
 * Sets the pool scene up once and then lets two things drive it: a 0.1 s schedule that keeps the
 * shown pose moving, and taps that switch the pose. Both go through _poseIndex, which picks the
 * skeleton, its place and, on a change, the camera picture. The pose skeletons are all created at
 * set-up, and switching merely changes which one is visible.
 */
#include "levels/photo/Swimming_PhotoShoot.h"

#include "app/Globals.h"
#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"

using namespace engine;

namespace {

constexpr const char* kBackgroundPicture = "Swimming_Bg.png";
constexpr const char* kTreePicture = "Swimming_Tree.png";
constexpr const char* kPoolEdgePicture = "Swimming_Bg_Up.png";
constexpr const char* kCameraButtonPicture = "Phs11_CameraButton.png";

constexpr Vec2 kCentre{384.f, 512.f};
constexpr Vec2 kWaterPlace{384.f, 307.f};
constexpr Vec2 kTreePlace{27.f, 783.f};
constexpr int kPoolEdgeZ = 2;  // the tree and the pool's edge, over the heroine
constexpr int kPoseZ = 0;
constexpr int kCameraButtonZ = 10;
// Far outside the screen: no tap reaches it, so this level takes no picture.
constexpr float kCameraButtonX = 70000.f;
constexpr float kCameraButtonHeight = 950.f;

}  // namespace

// kPoseCount is the highest pose number, not the number of poses: numbering starts at 2, so there
// are kPoseCount - 1 = 2 entries and pose p sits at index p - kFirstPose.
const std::array<Swimming_PhotoShoot::Pose, Swimming_PhotoShoot::kPoseCount - 1> Swimming_PhotoShoot::kPoses = {{
    {"Pose_9", 0.51f, {414.f, 262.f}},
    {"Pose_11", 0.57f, {371.f, 0.f}},
}};

Scene* Swimming_PhotoShoot::createScene() { return sceneWithLayer(create()); }

// --- set-up -----------------------------------------------------------------------------------------

bool Swimming_PhotoShoot::buildLevel() {
    // Both must be set before addPoses(), which uses them to choose the visible skeleton.
    _poseIndex = kFirstPose;
    _poseCount = kPoseCount;
    addPool();
    addPoses();
    // Most ticks change nothing, because startPosingCycle() refuses a skeleton that is still held.
    schedule(schedule_selector(Swimming_PhotoShoot::char_Random_Anim), kPosingInterval);

    // Picture 1 belongs to neither pose number; it stays until the first change_Pose(), which
    // brings picture 3.
    _shotCamera = photo::addShotCamera(this, getFormatedString(kCameraPattern, 1));
    _glows = photo::addStageGlows(this, getPanel());
    _cameraButton = createSprite(this, kCameraButtonPicture,
                                 Vec2(kCameraButtonX, kCameraButtonHeight + static_cast<float>(I5_Width)),
                                 kCameraButtonZ);
    return true;
}

void Swimming_PhotoShoot::addPool() {
    _background = createSprite(this, kBackgroundPicture, kCentre);
    _water = createSprite(this, getFormatedString(kWaterPattern, 1), kWaterPlace);
    Animation* ripple = Animation::create();
    // The files are numbered from 1, hence the inclusive bound; 25 frames of 0.1 s make a ripple
    // of 2.5 s.
    for (int f = 1; f <= kWaterFrames; ++f) ripple->addSpriteFrameWithFile(getFormatedString(kWaterPattern, f));
    ripple->setDelayPerUnit(kWaterFrameSeconds);
    _water->runAction(RepeatForever::create(Animate::create(ripple)));
    _tree = createSprite(this, kTreePicture, kTreePlace, kPoolEdgeZ);
    _poolEdge = createSprite(this, kPoolEdgePicture, kCentre, kPoolEdgeZ);
}

void Swimming_PhotoShoot::addPoses() {
    for (size_t i = 0; i < kPoses.size(); ++i) {
        SkeletonNode* pose = photo::createPose(this, kPoses[i].skeleton, kPoses[i].scale, kPoses[i].place, kPoseZ);
        pose->setVisible(false);
        _poses[i] = pose;
    }
    // Needs the loop above to have filled _poses, since getPose() reads from it.
    for (int p = kFirstPose; p <= _poseCount; ++p) getPose(p)->setVisible(p == _poseIndex);
}

// --- play ---------------------------------------------------------------------------------------------

void Swimming_PhotoShoot::change_Pose() {
    for (int p = kFirstPose; p <= _poseCount; ++p) getPose(p)->setVisible(p == _poseIndex);
    // _poseIndex must already hold the new number: pose 3 reads index 1 and stands at (371, 0).
    getCurrentPose()->setPosition(kPoses[static_cast<size_t>(_poseIndex - kFirstPose)].place);
    _shotCamera->setTexture(getFormatedString(kCameraPattern, _poseIndex));
}

// The hold sits on each skeleton separately, so a newly shown pose does not wait for the cycle of
// the one just hidden.
void Swimming_PhotoShoot::char_Random_Anim(float) { photo::startPosingCycle(getCurrentPose()); }

void Swimming_PhotoShoot::hideOverlayControls() { _cameraButton->setVisible(false); }

// The template refuses the touch before this while the popup is asked for or the story
// character is busy (the default rule).
bool Swimming_PhotoShoot::onTouchBegan(Touch*, Event*) {
    // The hit test comes first, so a tap beside the heroine does not use up the guard.
    if (getCurrentPose()->getBoundingBox().containsPoint(touchPoint) && photo::takePoseChangeGuard(_background)) {
        // Wraps at the last pose: 2 goes to 3, and 3 goes back to 2.
        _poseIndex = _poseIndex >= _poseCount ? kFirstPose : _poseIndex + 1;
        change_Pose();
    }
    return true;
}
