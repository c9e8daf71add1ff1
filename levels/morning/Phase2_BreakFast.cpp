#include "levels/morning/Phase2_BreakFast.h"

#include <cstdio>

#include "app/Globals.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr const char* kBackgroundPicture = "P2_Brkfast_background.png";
constexpr const char* kClothPicture = "P2_backgroundcloth.png";
constexpr const char* kPlatePicture = "P2_Plate.png";
constexpr const char* kDishPattern = "P2_Button%d_Food%d.png";

constexpr Vec2 kClothPosition{512.f, 532.f};
// The buttons stand in one row; the row's height follows the layout offsets.
constexpr float kButtonX[Phase2_BreakFast::kButtonCount] = {179.f, 392.f, 601.f};
constexpr float kButtonBaseY = 93.f;
constexpr float kButtonTallScreenShare = 0.7f;  // of I5_Width, taken off the row's height
// Dishes 1 and 2 are lifted by Hight_Add; dish 3 stands where it is given.
constexpr Vec2 kDishBase[Phase2_BreakFast::kButtonCount] = {{391.f, 402.f}, {170.f, 662.f}, {496.f, 852.f}};
constexpr bool kDishLifted[Phase2_BreakFast::kButtonCount] = {true, true, false};
constexpr Vec2 kPlateBase{407.f, 389.f};  // lifted by Hight_Add

constexpr int kBackZ = 0;
constexpr int kButtonZ = 2;
constexpr int kPlateZ = 2;
constexpr int kDishZ = 3;

}  // namespace

Scene* Phase2_BreakFast::createScene() { return sceneWithLayer(create()); }

Vec2 Phase2_BreakFast::buttonPosition(int k) {
    if (!valid(k)) return Vec2();
    return Vec2(kButtonX[k], kButtonBaseY + Hight_Add - kButtonTallScreenShare * static_cast<float>(I5_Width));
}

Vec2 Phase2_BreakFast::dishPosition(int k) {
    if (!valid(k)) return Vec2();
    return kDishBase[k] + Vec2(0.f, kDishLifted[k] ? Hight_Add : 0.f);
}

Vec2 Phase2_BreakFast::platePosition() { return kPlateBase + Vec2(0.f, Hight_Add); }

std::string Phase2_BreakFast::dishPicture(int k, int dish) { return formatName(kDishPattern, k + 1, dish); }

bool Phase2_BreakFast::praisesOnTap(int n) { return n == 1 || (n > 0 && n % 4 == 0); }

// --- set-up ---------------------------------------------------------------------------------------

void Phase2_BreakFast::afterSetUp() {
    // This level squeezes by its own factor; the background's stretch fills the screen again.
    if (isIphone5) setScaleY(BtnScaleY);
}

bool Phase2_BreakFast::buildLevel() {
    CreateAll();
    for (int k = 0; k < kButtonCount; ++k)
        if (!_buttons[k] || !_dishes[k]) return false;
    return _background && _cloth && _plate;
}

void Phase2_BreakFast::CreateAll() {
    const Size win = Director::getInstance()->getWinSize();
    // Creation order counts among equal z-orders: the story backdrop, added after these, covers
    // the background and the cloth, not the buttons, the plate or the dishes.
    _background = createSprite(this, kBackgroundPicture, win.width / 2, win.height / 2, kBackZ);
    if (_background && isIphone5) _background->setScaleY(kBackgroundScaleY);
    _cloth = createSprite(this, kClothPicture, kClothPosition, kBackZ);

    for (int k = 0; k < kButtonCount; ++k)
        _buttons[k] = createSprite(this, getFormatedString(kButtonOffPattern, k + 1), buttonPosition(k), kButtonZ);
    for (int k = 0; k < kButtonCount; ++k) {
        _dishes[k] = createSprite(this, dishPicture(k, 1), dishPosition(k), kDishZ);
        if (_dishes[k]) _dishes[k]->setOpacity(0);
    }
    _plate = createSprite(this, kPlatePicture, platePosition(), kPlateZ);
    if (_plate) _plate->setOpacity(0);
}

void Phase2_BreakFast::afterStory() { playSound(kChooseVoice); }

// --- play -------------------------------------------------------------------------------------------

bool Phase2_BreakFast::onTouchBegan(Touch*, Event*) {
    // Every button under the finger reacts, not only the first one.
    for (int k = 0; k < kButtonCount; ++k) {
        Sprite* button = _buttons[k];
        if (button->getBoundingBox().containsPoint(touchPoint) && !isBusy(button))
            tapButton(k);
    }
    return true;
}

void Phase2_BreakFast::tapButton(int k) {
    Sprite* button = _buttons[k];
    button->setOpacity(kTappedOpacity);
    // Only the button tapped last looks pressed.
    for (int i = 0; i < kButtonCount; ++i) _buttons[i]->setTexture(getFormatedString(kButtonOffPattern, i + 1));
    button->setTexture(getFormatedString(kButtonOnPattern, k + 1));
    TapSound();
    ScaleInOutEffectOnce(button);

    _dishNumbers[k] = _dishNumbers[k] % kDishCount + 1;
    _dishes[k]->setOpacity(255);
    if (k == 0) _plate->setOpacity(255);
    _dishes[k]->setTexture(dishPicture(k, _dishNumbers[k]));

    if (ParticleSetup* particles = getParticleSetup())
        particles->ResetParticle(false, _dishes[k]->getPosition(), kDishBurstDelay);
    playSound(getFormatedString(kTapSparklePattern, randomInt(1, kTapSparkleCount)));

    ++_tapCount;
    if (praisesOnTap(_tapCount)) appriciation();

    if (_done) return;
    for (Sprite* b : _buttons)
        if (b->getOpacity() != kTappedOpacity) return;
    finish();
}

void Phase2_BreakFast::finish() {
    _done = true;
    completeLevel(kFinishDelay, _background);
}
