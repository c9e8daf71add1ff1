#pragma once
// Level 20: the photo shoot at the swimming pool. The heroine poses in the pool while the water
// ripples (25 frames, 0.1 s each, forever), five flash glows flare around the pool and the
// photographer's camera in the foreground shows the pose's picture. A tap on her changes her
// pose (2, 3, 2, 3, ...); the pose shown repeats its posing cycle from set-up on. There is no
// task and no completion signal: the player ends the level with the panel's done button.
//
// Input: the template refuses touches once the level-complete popup is asked for, while the
// story character runs an action (up to the end of its walk-out) and while the story backdrop
// shows; a skip makes the heroine tappable at once. Pose changes are throttled by the 1 s guard
// on the background. The camera button stands far outside the screen (no picture is taken
// here); the level-complete popup hides it. What the popup cancels: the posing (a schedule);
// what goes on: the water and the flares (actions; silent while the popup is open).
#include <array>

#include "engine/base/Types.h"
#include "levels/photo/PhotoShootEffects.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Swimming_PhotoShoot : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Swimming_PhotoShoot)
    static engine::Scene* createScene();

    /// The poses are numbered 2 and 3; 2 shows at set-up.
    static constexpr int kFirstPose = 2;
    static constexpr int kPoseCount = 3;
    static constexpr int kWaterFrames = 25;
    static constexpr float kWaterFrameSeconds = 0.1f;
    /// Seconds between two posing checks.
    static constexpr float kPosingInterval = 0.1f;
    static constexpr const char* kWaterPattern = "Swimming_Water_Effect%d.png";
    static constexpr const char* kCameraPattern = "Swimming_Bottom_Camera%d.png";

    /// One pose: its skeleton's base name, its scale and where it stands.
    struct Pose {
        const char* skeleton;
        float scale;
        engine::Vec2 place;
    };
    /// Poses 2 and 3 at indices 0 and 1.
    static const std::array<Pose, kPoseCount - 1> kPoses;

    // --- play ----------------------------------------------------------------------------------
    /// Shows the pose of the pose index in its place, and gives the camera its picture.
    void change_Pose();
    /// Starts the next posing cycle of the current pose when the last one is over.
    void char_Random_Anim(float dt = 0);
    /// The level-complete popup hides the camera button.
    void hideOverlayControls() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests ------------------------------------------------------------------------
    int getPoseIndex() const { return _poseIndex; }
    /// Pose p (2 or 3), null otherwise.
    engine::SkeletonNode* getPose(int p) const {
        return p >= kFirstPose && p <= kPoseCount ? _poses[static_cast<size_t>(p - kFirstPose)] : nullptr;
    }
    engine::SkeletonNode* getCurrentPose() const { return getPose(_poseIndex); }
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getWater() const { return _water; }
    engine::Sprite* getTree() const { return _tree; }
    engine::Sprite* getPoolEdge() const { return _poolEdge; }
    engine::Sprite* getShotCamera() const { return _shotCamera; }
    /// Glow n (1 to 5).
    engine::Sprite* getGlow(int n) const { return n >= 1 && n <= photo::kStageGlowCount ? _glows[n - 1] : nullptr; }
    engine::Sprite* getCameraButton() const { return _cameraButton; }

protected:
    Swimming_PhotoShoot() : PhaseLayer(LevelSceneId::Swimming_PhotoShoot) {}
    bool buildLevel() override;

private:
    void addPool();
    void addPoses();

    int _poseIndex = kFirstPose;
    int _poseCount = kPoseCount;

    engine::Sprite* _background = nullptr;
    engine::Sprite* _water = nullptr;
    engine::Sprite* _tree = nullptr;
    engine::Sprite* _poolEdge = nullptr;
    std::array<engine::SkeletonNode*, kPoseCount - 1> _poses{};
    engine::Sprite* _shotCamera = nullptr;
    std::array<engine::Sprite*, photo::kStageGlowCount> _glows{};
    engine::Sprite* _cameraButton = nullptr;
};
