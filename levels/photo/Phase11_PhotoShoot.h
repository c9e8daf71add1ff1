#pragma once
// Level 11: the photo shoot in a studio. The heroine holds one of five poses in front of one of
// five backdrops. A tap on her steps to the next pose (5 gives 1 again); a tap on the background
// button steps to the next backdrop (5 gives 1), and each backdrop brings its own props, flash
// glows and sparkles, two of them a looping cheer. Meanwhile two full-screen flash overlays take
// turns every 0.1 s, the glows flare with a flash sound (only those of the backdrop shown, and
// never while the level-complete popup is open), lamps sway, beams pulse, sparkles twinkle, and
// the current pose repeats its posing cycle with its pose sound (poses 4 and 5 have none).
// There is no task and no completion signal: the player ends the level with the panel's done
// button whenever she likes.
//
// Input: touches are not taken while the level-complete popup is open, while the story
// character runs an action or while the story backdrop shows. The background button is busy for
// its 0.7 s bounce; pose changes are throttled by a 1 s guard run on the background sprite. A
// tap inside both the button and the heroine changes both. The level-complete popup hides the
// background button and the camera button (which stands far outside the screen: this level
// takes no picture). What the popup cancels: the flicker and the posing (schedules); what goes
// on: flares (silent), twinkles, sways, pulses (actions) and the music.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Phase11_PhotoShoot : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase11_PhotoShoot)
    static engine::Scene* createScene();

    static constexpr int kPoseCount = 5;
    static constexpr int kBackdropCount = 5;
    static constexpr int kGlowCount = 17;
    static constexpr int kSparkleCount = 20;
    static constexpr int kPoseSparkles = 4;
    static constexpr int kPanelTag = 1212;
    static constexpr int kPoseZ = 2;
    static constexpr int kFlashZ = 49;
    /// Seconds between two flicker steps and between two posing checks.
    static constexpr float kFlickerInterval = 0.1f;
    static constexpr float kPosingInterval = 0.1f;
    /// The background button's bounce: 0.2 s up, 0.2 s down, 0.3 s still busy.
    static constexpr float kButtonBusy = 0.7f;
    static constexpr const char* kMusic = "camera view music.mp3";
    static constexpr const char* kCheer = "cheer.mp3";

    /// One pose: its skeleton's base name, its scale, its pose sound (null: none) and where its
    /// four sparkles stand in the skeleton's own space.
    struct Pose {
        const char* skeleton;
        float scale;
        const char* sound;
        std::array<engine::Vec2, kPoseSparkles> sparkles;
    };
    /// Poses 1 to 5 at indices 0 to 4.
    static const std::array<Pose, kPoseCount> kPoses;
    /// Where pose p stands on backdrop b: kPosePlaces[p - 1][b - 1].
    static const std::array<std::array<engine::Vec2, kBackdropCount>, kPoseCount> kPosePlaces;

    /// What backdrop b shows (kBackdrops[b - 1]); the lamps are those of the backdrop itself.
    struct Backdrop {
        bool studioItems;
        bool studioCameras;
        int firstGlow, lastGlow;  ///< flash glows shown, 1-based, inclusive
        bool sparkles;
        bool cheer;
    };
    static const std::array<Backdrop, kBackdropCount> kBackdrops;

    /// The picture of backdrop b, "Phs11_Bg%d.png".
    static std::string backdropPicture(int b);

    // --- play ----------------------------------------------------------------------------------
    /// Shows the backdrop of the background index: props, glows, sparkles, cheer, pose place.
    void bgChange();
    /// Shows the pose of the pose index, in its place, and gives item and camera its picture.
    void change_Pose();
    /// One flicker step of the two flash overlays.
    void flashEffect(float dt = 0);
    /// Starts the next posing cycle of the current pose when the last one is over.
    void char_Random_Anim(float dt = 0);
    /// The level-complete popup hides the background and camera buttons.
    void hideOverlayControls() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // --- state, for the panel and for tests ------------------------------------------------------
    int getBackgroundIndex() const { return _backgroundIndex; }
    int getPoseIndex() const { return _poseIndex; }
    int getPoseCount() const { return _poseCount; }
    /// Pose p (1 to 5), null outside.
    engine::SkeletonNode* getPose(int p) const { return p >= 1 && p <= kPoseCount ? _poses[p - 1] : nullptr; }
    engine::SkeletonNode* getCurrentPose() const { return getPose(_poseIndex); }
    /// Sparkle k (0 to 3) of pose p.
    engine::Sprite* getPoseSparkle(int p, int k) const;
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getFlash(int n) const { return n == 1 ? _flash1 : n == 2 ? _flash2 : nullptr; }
    /// Flash glow g (1 to 17).
    engine::Sprite* getGlow(int g) const { return g >= 1 && g <= kGlowCount ? _glows[g - 1] : nullptr; }
    /// Studio sparkle s (1 to 20).
    engine::Sprite* getSparkle(int s) const { return s >= 1 && s <= kSparkleCount ? _sparkles[s - 1] : nullptr; }
    /// Studio item n (1 or 2) and studio camera n (1 or 2).
    engine::Sprite* getStudioItem(int n) const { return n == 1 ? _item1 : n == 2 ? _item2 : nullptr; }
    engine::Sprite* getStudioCamera(int n) const { return n == 1 ? _camera1 : n == 2 ? _camera2 : nullptr; }
    /// The lamps of backdrop b (2 to 5; two, or four on backdrop 4) and lamp k's beam.
    int getLampCount(int b) const;
    engine::Sprite* getLamp(int b, int k) const;
    engine::Sprite* getBeam(int b, int k) const;
    engine::Sprite* getBackgroundButton() const { return _backgroundButton; }
    engine::Sprite* getCameraButton() const { return _cameraButton; }
    /// Ids of the cheer loop and of the last pose sound (0 before the first).
    unsigned getCheerId() const { return _cheerId; }
    unsigned getPoseSoundId() const { return _poseSoundId; }

protected:
    Phase11_PhotoShoot() : PhaseLayer(LevelSceneId::Phase11_PhotoShoot) {}
    bool buildLevel() override;

private:
    static constexpr int kMaxLamps = 4;
    void addFlashes();
    void addStudioSparkles();
    void addPoses();
    void addGlows(int first, int last);
    void addStudioItems();
    void addLamps(int backdrop);
    void addStudioCameras();
    void addButtons();
    void placeCurrentPose();

    int _backgroundIndex = 1;
    int _poseIndex = 1;
    int _poseCount = kPoseCount;
    unsigned _cheerId = 0;
    unsigned _poseSoundId = 0;

    engine::Sprite* _background = nullptr;
    engine::Sprite* _flash1 = nullptr;
    engine::Sprite* _flash2 = nullptr;
    std::array<engine::Sprite*, kSparkleCount> _sparkles{};
    std::array<engine::SkeletonNode*, kPoseCount> _poses{};
    std::array<std::array<engine::Sprite*, kPoseSparkles>, kPoseCount> _poseSparkles{};
    std::array<engine::Sprite*, kGlowCount> _glows{};
    engine::Sprite* _item1 = nullptr;
    engine::Sprite* _item2 = nullptr;
    engine::Sprite* _camera1 = nullptr;
    engine::Sprite* _camera2 = nullptr;
    /// Lamps and beams by backdrop (index 0 and 1 unused).
    std::array<std::array<engine::Sprite*, kMaxLamps>, kBackdropCount + 1> _lamps{};
    std::array<std::array<engine::Sprite*, kMaxLamps>, kBackdropCount + 1> _beams{};
    engine::Sprite* _backgroundButton = nullptr;
    engine::Sprite* _cameraButton = nullptr;
};
