#pragma once
// Level 16, second scene: the camera studio the repairs lead to. The heroine stands on a stage
// in front of a framed backdrop, between studio lights and cameras. A tap on her steps to the
// next of seven poses (7 gives 1 again), the background button steps to the next of six
// backdrops inside the frame (6 gives 1), and the camera button takes a picture: the level layer
// is drawn without the equipment (lights, table, flash glows, cameras, buttons) into a
// window-size render texture, saved as "Image_Save.png" in the writable path, loaded back and
// shown in the photo popup until its close button is tapped. Meanwhile the up-lights' glows
// pulse and the three flash glows flare, always with their flash sound. There is no story, no
// task and no completion signal: the panel's buttons show from the start and the player ends
// the level with the done button whenever she likes.
//
// Input: the template refuses touches once the level-complete popup is asked for. While the
// photo popup is open only its close button answers; while it is closed, opening or closing the
// scene's own input applies, even under the opening popup. A bouncing button (0.4 s) counts as
// not hit, and so does the camera button while the photo popup is not closed: a capture then
// would draw the half-open popup into the picture. Pose changes are throttled by the 1 s guard
// run on the background. From the camera tap until the close button the panel's buttons are
// hidden. The level-complete popup hides the background and camera buttons; the flares and
// pulses are actions and go on under it.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Layer;
class Scene;
class SkeletonNode;
class Sprite;
class Texture2D;
}  // namespace engine

class Phase16_ShootingView : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase16_ShootingView)
    static engine::Scene* createScene();

    static constexpr int kPoseCount = 7;
    static constexpr int kBackdropCount = 6;
    static constexpr int kFlashGlowCount = 3;
    static constexpr int kCameraCount = 3;
    static constexpr int kPhotoPopupZ = 100;
    /// The file every capture overwrites, in the writable path.
    static constexpr const char* kPhotoFile = "Image_Save.png";
    /// The key a capture that could not be saved is shown under.
    static constexpr const char* kUnsavedPhotoKey = "Image_Save.png (not saved)";

    /// One pose: its skeleton's base name ("<base>.json" / "<base>.atlas"), its scale and the
    /// place it moves to whenever it becomes the current pose.
    struct Pose {
        const char* skeleton;
        float scale;
        engine::Vec2 place;
    };
    /// Poses 1 to 7 at indices 0 to 6.
    static const std::array<Pose, kPoseCount> kPoses;

    /// The picture of backdrop b, "Phase16_Camera_FrameBG_%d.png".
    static std::string backdropPicture(int b);

    // --- play ----------------------------------------------------------------------------------
    /// Captures the level layer without its equipment into "Image_Save.png" and opens the photo
    /// popup with the picture. Runs to its end within the call; only the popup's opening goes on.
    void take_Photo();
    /// Where the capture is saved: the writable path followed by the file name.
    static std::string photoPath();
    /// The level-complete popup hides the background and camera buttons.
    void hideOverlayControls() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests -------------------------------------------------------------------------
    int getBackgroundIndex() const { return _backgroundIndex; }
    int getPoseIndex() const { return _poseIndex; }
    int getPoseCount() const { return _poseCount; }
    /// Pose p (1 to 7), null outside.
    engine::SkeletonNode* getPose(int p) const { return p >= 1 && p <= kPoseCount ? _poses[p - 1] : nullptr; }
    engine::SkeletonNode* getCurrentPose() const { return getPose(_poseIndex); }
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getFrame() const { return _frame; }
    engine::Sprite* getFrameBackdrop() const { return _frameBackdrop; }
    engine::Sprite* getStage() const { return _stage; }
    engine::Layer* getEquipmentLayer() const { return _equipment; }
    /// Light n and up-light n (1 or 2) with their glows.
    engine::Sprite* getLight(int n) const { return n == 1 || n == 2 ? _lights[n - 1] : nullptr; }
    engine::Sprite* getUpLight(int n) const { return n == 1 || n == 2 ? _upLights[n - 1] : nullptr; }
    engine::Sprite* getLightGlow(int n) const { return n == 1 || n == 2 ? _lightGlows[n - 1] : nullptr; }
    engine::Sprite* getUpLightGlow(int n) const { return n == 1 || n == 2 ? _upLightGlows[n - 1] : nullptr; }
    engine::Sprite* getTable() const { return _table; }
    /// Flash glow g (1 to 3) and camera c (1 to 3).
    engine::Sprite* getFlashGlow(int g) const { return g >= 1 && g <= kFlashGlowCount ? _flashGlows[g - 1] : nullptr; }
    engine::Sprite* getCamera(int c) const { return c >= 1 && c <= kCameraCount ? _cameras[c - 1] : nullptr; }
    engine::Sprite* getBackgroundButton() const { return _backgroundButton; }
    engine::Sprite* getCameraButton() const { return _cameraButton; }
    engine::Layer* getPhotoPopup() const { return _photoPopup; }
    engine::Sprite* getPhotoBackdrop() const { return _photoBackdrop; }
    engine::Sprite* getPhoto() const { return _photo; }
    engine::Sprite* getPhotoFrame() const { return _photoFrame; }
    engine::Sprite* getCloseButton() const { return _closeButton; }
    /// The popup stands fully open (scale 1, no action): only its close button answers.
    bool isPhotoPopupOpen() const;
    /// The popup stands closed (scale 0, no action).
    bool isPhotoPopupClosed() const;

protected:
    Phase16_ShootingView() : PhaseLayer(LevelSceneId::Phase16_ShootingView) {}
    bool buildLevel() override;
    void afterSetUp() override;

private:
    void addScenery();
    void addPoses();
    void addEquipment();
    void addPhotoPopup();
    void showCurrentPose();
    /// The bounce of the background and camera buttons: down by 0.1 and back, 0.2 s each.
    static void bounceButton(engine::Node* button);
    /// The point of the last touch in the equipment layer's space.
    engine::Vec2 equipmentPoint() const;
    /// The photo popup's input while it is open.
    void touchOpenPhotoPopup();
    /// The capture drawn into a window-size texture, or null when none could be made.
    engine::Texture2D* captureAndSave();

    int _backgroundIndex = 1;
    int _poseIndex = 1;
    int _poseCount = kPoseCount;

    engine::Sprite* _background = nullptr;
    engine::Sprite* _frame = nullptr;
    engine::Sprite* _frameBackdrop = nullptr;
    engine::Sprite* _stage = nullptr;
    std::array<engine::SkeletonNode*, kPoseCount> _poses{};
    engine::Layer* _equipment = nullptr;
    std::array<engine::Sprite*, 2> _lights{};
    std::array<engine::Sprite*, 2> _upLights{};
    std::array<engine::Sprite*, 2> _lightGlows{};
    std::array<engine::Sprite*, 2> _upLightGlows{};
    engine::Sprite* _table = nullptr;
    std::array<engine::Sprite*, kFlashGlowCount> _flashGlows{};
    std::array<engine::Sprite*, kCameraCount> _cameras{};
    engine::Sprite* _backgroundButton = nullptr;
    engine::Sprite* _cameraButton = nullptr;
    engine::Layer* _photoPopup = nullptr;
    engine::Sprite* _photoBackdrop = nullptr;
    engine::Sprite* _photo = nullptr;
    engine::Sprite* _photoFrame = nullptr;
    engine::Sprite* _closeButton = nullptr;
};
