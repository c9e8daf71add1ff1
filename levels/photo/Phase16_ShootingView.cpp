#include "levels/photo/Phase16_ShootingView.h"

#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"
#include "levels/photo/PhotoShootEffects.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr const char* kBackgroundPicture = "Phase16_Camera_BG.png";
constexpr const char* kFramePicture = "Phase16_Camera_Frame.png";
constexpr const char* kBackdropPattern = "Phase16_Camera_FrameBG_%d.png";
constexpr const char* kStagePicture = "Phase16_Camera_stage.png";
constexpr const char* kLightPattern = "Phase16_Camera_light_%d.png";
constexpr const char* kUpLightPicture = "Phase16_Camera_UpLight.png";
constexpr const char* kLightGlowPicture = "Phs16_Light_Glow1.png";
constexpr const char* kUpLightGlowPicture = "Phs16_Light_Glow2.png";
constexpr const char* kTablePicture = "Phase16_Camera_table.png";
constexpr const char* kFlashGlowPicture = "Phs17_Glow.png";
constexpr const char* kCameraPattern = "Phase16_Camera_camera_%d1.png";
constexpr const char* kSideCameraPicture = "Phase16_Camera_camera_31.png";
constexpr const char* kBackgroundButtonPicture = "Phs11_BG_Button.png";
constexpr const char* kCameraButtonPicture = "Phs11_CameraButton.png";
constexpr const char* kPhotoBackdropPicture = "PopUp_Bg.png";
constexpr const char* kPhotoFramePicture = "Phs11_cameraView_frame.png";
constexpr const char* kClosePicture = "Setting_close.png";

constexpr Vec2 kCentre{384.f, 512.f};
constexpr Vec2 kFramePlace{386.f, 549.f};
constexpr Vec2 kBackdropPlace{406.f, 546.f};
constexpr Vec2 kStagePlace{391.f, 209.f};
constexpr float kBackgroundStretch = 1.3f;  // vertical, on tall screens

// The lights, their glows (children of the lights) and the up-lights' pulse.
constexpr Vec2 kLight1Place{709.f, 412.f};
constexpr Vec2 kUpLight1Place{54.f, 937.f};
constexpr Vec2 kLight2Place{29.f, 483.f};
constexpr Vec2 kUpLight2Place{719.f, 936.f};
constexpr Vec2 kLight1GlowPlace{2.f, 442.f};
constexpr Vec2 kLight2GlowPlace{309.f, 535.f};
constexpr Vec2 kUpLight1GlowPlace{504.f, -117.f};
constexpr Vec2 kUpLight2GlowPlace{-452.f, -117.f};
constexpr int kLightGlowZ = -1;
constexpr uint8_t kLight2GlowOpacity = 220;
constexpr uint8_t kPulseHigh = 200;
constexpr uint8_t kPulseLow = 100;

// Heights below and above that move with the tall-screen offset.
constexpr Vec2 kTablePlace{28.f, 128.f};             // minus the offset
constexpr float kFlashGlowSide = 143.f;               // flash glow 1 from the left, 3 from the right
constexpr std::array<float, 3> kFlashGlowHeights{150.f, 80.f, 150.f};
constexpr float kMiddleFlashGlowX = 478.f;
constexpr float kFlareBase = 3.f;                     // flares wait 3 to 6 s
constexpr float kSideCameraInset = 73.f;              // camera 3 from the left, camera 1 from the right
constexpr float kSideCameraHeight = 64.f;             // minus the offset
constexpr Vec2 kMiddleCameraPlace{502.f, 21.f};       // minus the offset
constexpr Vec2 kBackgroundButtonPlace{707.f, 957.f};  // plus the offset
constexpr Vec2 kCameraButtonPlace{705.f, 829.f};      // plus the offset

// The buttons' bounce: down by 0.1 and back, 0.2 s each.
constexpr float kButtonBounceTime = 0.2f;
constexpr float kButtonBounceDepth = 0.1f;

// The photo popup.
constexpr uint8_t kPhotoBackdropOpacity = 200;
constexpr float kPhotoScaleX = 0.88f;
constexpr float kPhotoScaleY = 0.85f;
constexpr Vec2 kClosePlace{680.f, 915.f};
constexpr float kPopupOpenWait = 0.2f;
constexpr float kPopupOpenTime = 0.5f;
constexpr float kPopupCloseTime = 0.2f;
constexpr float kCloseBounceTime = 0.1f;
constexpr float kCloseBounceScale = 1.1f;
constexpr float kCloseBounceRest = 0.3f;

float tallOffset() { return static_cast<float>(I5_Width); }

}  // namespace

const std::array<Phase16_ShootingView::Pose, Phase16_ShootingView::kPoseCount> Phase16_ShootingView::kPoses = {{
    {"Pose_1", 0.6f, {339, 183}},
    {"pose_2", 0.41f, {330, 210}},
    {"pose 3New", 0.8f, {395, 225}},
    {"pose_4", 0.3f, {343, 167}},
    {"Pose_5", 0.57f, {365, 199}},
    {"pose_6", 0.8f, {371, 207}},
    {"pose_7", 0.8f, {363, 181}},
}};

Scene* Phase16_ShootingView::createScene() { return sceneWithLayer(create()); }

std::string Phase16_ShootingView::backdropPicture(int b) { return getFormatedString(kBackdropPattern, b); }

std::string Phase16_ShootingView::photoPath() { return RenderTexture::pathFor(kPhotoFile); }

bool Phase16_ShootingView::isPhotoPopupOpen() const {
    return _photoPopup && _photoPopup->getScaleX() >= 1.f && !isBusy(_photoPopup);
}

bool Phase16_ShootingView::isPhotoPopupClosed() const {
    return _photoPopup && _photoPopup->getScaleX() <= 0.f && !isBusy(_photoPopup);
}

// --- set-up -------------------------------------------------------------------------------------

bool Phase16_ShootingView::buildLevel() {
    // While this scene runs the panel's replay goes back to the repairs; level selection and
    // the replay clear it again.
    IsPhoto_Repair_Part2 = true;
    _backgroundIndex = 1;
    _poseIndex = 1;
    _poseCount = kPoseCount;

    addScenery();
    addPoses();
    addEquipment();
    addPhotoPopup();
    if (isIphone5) _background->setScaleY(kBackgroundStretch);
    return true;
}

void Phase16_ShootingView::afterSetUp() {
    // The panel came first; it is drawn (and answers) above the studio, below the photo popup.
    bringToFrontOfItsZ(getPanel());
}

void Phase16_ShootingView::addScenery() {
    _background = createSprite(this, kBackgroundPicture, kCentre);
    _frame = createSprite(this, kFramePicture, kFramePlace);
    _frameBackdrop = createSprite(this, backdropPicture(_backgroundIndex), kBackdropPlace);
    _stage = createSprite(this, kStagePicture, kStagePlace);
}

void Phase16_ShootingView::addPoses() {
    for (int p = 0; p < kPoseCount; ++p) {
        // No animation is ever started: each pose shows its skeleton's set-up pose.
        _poses[p] = photo::createPose(this, kPoses[p].skeleton, kPoses[p].scale, kPoses[p].place, 0);
        _poses[p]->setVisible(false);
    }
    showCurrentPose();
}

void Phase16_ShootingView::addEquipment() {
    _equipment = Layer::create();
    addChild(_equipment);

    _lights[0] = createSprite(_equipment, getFormatedString(kLightPattern, 1), kLight1Place);
    _upLights[0] = createSprite(_equipment, kUpLightPicture, kUpLight1Place);
    _lights[1] = createSprite(_equipment, getFormatedString(kLightPattern, 2), kLight2Place);
    _upLights[1] = createSprite(_equipment, kUpLightPicture, kUpLight2Place);
    _upLights[1]->setFlippedX(true);

    _lightGlows[0] = createSprite(_lights[0], kLightGlowPicture, kLight1GlowPlace, kLightGlowZ);
    _lightGlows[0]->setFlippedX(true);
    _lightGlows[1] = createSprite(_lights[1], kLightGlowPicture, kLight2GlowPlace, kLightGlowZ);
    _lightGlows[1]->setOpacity(kLight2GlowOpacity);
    _upLightGlows[0] = createSprite(_upLights[0], kUpLightGlowPicture, kUpLight1GlowPlace);
    _upLightGlows[1] = createSprite(_upLights[1], kUpLightGlowPicture, kUpLight2GlowPlace);
    _upLightGlows[1]->setFlippedX(true);
    for (Sprite* glow : _upLightGlows) photo::startGlowPulse(glow, kPulseHigh, kPulseLow);

    _table = createSprite(_equipment, kTablePicture, Vec2(kTablePlace.x, kTablePlace.y - tallOffset()));

    const float width = Director::getInstance()->getWinSize().width;
    const std::array<float, kFlashGlowCount> glowXs{kFlashGlowSide, kMiddleFlashGlowX, width - kFlashGlowSide};
    for (int g = 0; g < kFlashGlowCount; ++g) {
        Sprite* glow = createSprite(_equipment, kFlashGlowPicture, Vec2(glowXs[g], kFlashGlowHeights[g]));
        glow->setScale(0.f);
        // Nothing here hides a glow: the flash sounds also under both popups.
        photo::startGlowFlare(glow, photo::flareWait(kFlareBase), photo::FlareSilence{true});
        _flashGlows[g] = glow;
    }

    const float low = kSideCameraHeight - tallOffset();
    _cameras[0] = createSprite(_equipment, getFormatedString(kCameraPattern, 1), Vec2(width - kSideCameraInset, low));
    _cameras[1] = createSprite(_equipment, getFormatedString(kCameraPattern, 2),
                               Vec2(kMiddleCameraPlace.x, kMiddleCameraPlace.y - tallOffset()));
    _cameras[2] = createSprite(_equipment, getFormatedString(kCameraPattern, 3), Vec2(kSideCameraInset, low));
    // The left and right cameras show the same picture, mirrored.
    _cameras[0]->setTexture(std::string(kSideCameraPicture));
    _cameras[0]->setFlippedX(true);

    _backgroundButton = createSprite(_equipment, kBackgroundButtonPicture,
                                     Vec2(kBackgroundButtonPlace.x, kBackgroundButtonPlace.y + tallOffset()));
    _cameraButton =
        createSprite(_equipment, kCameraButtonPicture, Vec2(kCameraButtonPlace.x, kCameraButtonPlace.y + tallOffset()));
}

void Phase16_ShootingView::addPhotoPopup() {
    _photoPopup = Layer::create();
    addChild(_photoPopup, kPhotoPopupZ);
    _photoPopup->setScale(0.f);

    _photoBackdrop = createSprite(_photoPopup, kPhotoBackdropPicture, kCentre);
    _photoBackdrop->setOpacity(kPhotoBackdropOpacity);
    // The frame picture stands in for the photo until the first capture.
    _photo = createSprite(_photoPopup, kPhotoFramePicture, kCentre);
    _photo->setScale(kPhotoScaleX, kPhotoScaleY);
    _photoFrame = createSprite(_photoPopup, kPhotoFramePicture, kCentre);
    _photoFrame->setScale(1.f);
    _closeButton = createSprite(_photoPopup, kClosePicture, kClosePlace);
    _closeButton->setScale(1.f);
}

// --- play ----------------------------------------------------------------------------------------

void Phase16_ShootingView::showCurrentPose() {
    for (int p = 1; p <= _poseCount; ++p) _poses[p - 1]->setVisible(p == _poseIndex);
    getCurrentPose()->setPosition(kPoses[_poseIndex - 1].place);
}

void Phase16_ShootingView::bounceButton(Node* button) {
    const float rest = button->getScaleX();
    button->runAction(Sequence::create(ScaleTo::create(kButtonBounceTime, rest - kButtonBounceDepth),
                                       ScaleTo::create(kButtonBounceTime, rest)));
}

void Phase16_ShootingView::hideOverlayControls() {
    _backgroundButton->setVisible(false);
    _cameraButton->setVisible(false);
}

Vec2 Phase16_ShootingView::equipmentPoint() const {
    return _equipment->convertToNodeSpace(convertToWorldSpace(touchPoint));
}

// The template refuses the touch before this while the level-complete popup is asked for.
bool Phase16_ShootingView::onTouchBegan(Touch*, Event*) {
    if (isPhotoPopupOpen()) {
        touchOpenPhotoPopup();
        return true;
    }

    const Vec2 at = equipmentPoint();
    if (_backgroundButton->getBoundingBox().containsPoint(at) && !isBusy(_backgroundButton)) {
        TapButtonSound();
        bounceButton(_backgroundButton);
        _backgroundIndex = _backgroundIndex >= kBackdropCount ? 1 : _backgroundIndex + 1;
        _frameBackdrop->setTexture(backdropPicture(_backgroundIndex));
    } else if (_cameraButton->getBoundingBox().containsPoint(at) && !isBusy(_cameraButton) && isPhotoPopupClosed()) {
        // While the popup opens or closes the camera counts as not hit: a capture then would
        // draw the half-open popup into the picture.
        TapButtonSound();
        bounceButton(_cameraButton);
        if (SettingPanel* panel = getPanel()) panel->hideUI();
        take_Photo();
    } else if (getCurrentPose()->getBoundingBox().containsPoint(touchPoint)) {
        if (photo::takePoseChangeGuard(_background)) {
            _poseIndex = _poseIndex >= _poseCount ? 1 : _poseIndex + 1;
            showCurrentPose();
        }
    }
    return true;
}

void Phase16_ShootingView::touchOpenPhotoPopup() {
    if (!_closeButton->getBoundingBox().containsPoint(_photoPopup->convertToNodeSpace(convertToWorldSpace(touchPoint))) ||
        isBusy(_closeButton))
        return;
    if (SettingPanel* panel = getPanel()) panel->showUI();
    TapButtonSound();
    _closeButton->runAction(Sequence::create(ScaleTo::create(kCloseBounceTime, kCloseBounceScale),
                                             ScaleTo::create(kCloseBounceTime, 1.f), DelayTime::create(kCloseBounceRest)));
    _photoPopup->runAction(ScaleTo::create(kPopupCloseTime, 0.f));
}

// --- the capture -----------------------------------------------------------------------------------

void Phase16_ShootingView::take_Photo() {
    // A fresh cache makes the load below read the new file, not a picture an earlier capture
    // left cached; nodes on screen keep their pictures.
    TextureCache* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    cache->removeUnusedTextures();

    Texture2D* picture = captureAndSave();
    if (picture) {
        // The photo keeps the size it took from its stand-in picture; only the picture changes.
        _photo->setTexture(picture);
        _photo->setVisible(true);
    } else {
        _photo->setVisible(false);
    }
    _photoPopup->runAction(
        Sequence::create(DelayTime::create(kPopupOpenWait), EaseBackOut::create(ScaleTo::create(kPopupOpenTime, 1.f))));
}

Texture2D* Phase16_ShootingView::captureAndSave() {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    RefPtr<RenderTexture> target = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!target) {
        log("Phase16_ShootingView: no picture of %.0f x %.0f could be made; the photo shows nothing",
            static_cast<double>(win.width), static_cast<double>(win.height));
        return nullptr;
    }
    target->setPosition(Vec2(win.width / 2.f, win.height / 2.f));

    // Drawn without the equipment and at the scene's full height.
    _equipment->setScale(0.f);
    Scene* scene = director->getRunningScene();
    const float sceneScaleY = scene ? scene->getScaleY() : 1.f;
    if (scene) scene->setScaleY(1.f);
    target->begin();
    target->visitNode(this);
    Renderer::renderQueued();
    target->end();
    if (scene) scene->setScaleY(sceneScaleY);
    _equipment->setScale(1.f);

    const std::string path = photoPath();
    Renderer::renderQueued();
    // The engine's render-texture save: read back upright, written as RGB without alpha.
    if (target->saveToFile(kPhotoFile, RenderTexture::ImageFormat::PNG, false)) {
        Texture2D* saved = TextureCache::getInstance()->addImage(path);
        if (saved && !saved->isPlaceholder()) return saved;
        log("Phase16_ShootingView: the saved photo \"%s\" could not be read back; showing the capture itself",
            path.c_str());
    } else {
        log("Phase16_ShootingView: the photo could not be saved to \"%s\"; showing the capture itself", path.c_str());
    }
    // Never the last capture's file nor a stand-in: the picture just drawn, upright.
    Image* image = target->newImage(true);
    if (!image) return nullptr;
    return TextureCache::getInstance()->addImage(image, kUnsavedPhotoKey);
}
