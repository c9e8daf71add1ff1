/*
 * Builds the level selection layer and turns touches and the back key into page turns or a scene
 * switch. init creates the tiles once, hidden; next_prv_wrok then lays out whatever page the
 * member page names, both on opening and after an arrow tap. A tile tap runs from onTouchBegan
 * through tapTile and a short bounce to redirectView, which stores WhichLevel and asks the level
 * table for the scene. Home and the back key both end in goToMainMenu. The flag leaving ties these
 * paths together: the first one to start a switch sets it, and later touches and back presses are
 * then ignored.
 */
#include "menus/LevelScreen.h"

#include <algorithm>

#include "app/Globals.h"
#include "bridge/GoogleAnalytics.h"
#include "bridge/MoreAppBTNCommon.h"
#include "bridge/demoClass.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SceneAnchor.h"
#include "engine_additions/TransitionRoundFade.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "menus/LevelTable.h"
#include "menus/MainScreen.h"

namespace {

constexpr int kZOverlay = 100;
// Far outside the slot coordinates. A tile stays here until its page is first shown; after that it
// keeps its slot and is hidden by scale 0 alone.
constexpr engine::Vec2 kParked{100000, 100000};

// Slots 1 to 6 of a page, left to right and top to bottom.
constexpr engine::Vec2 kSlots[LevelScreen::kTilesPerPage] = {
    {249.2f, 816.5f}, {546.71f, 813.5f}, {249.2f, 541.95f}, {546.71f, 541.95f}, {249.2f, 259.41f}, {546.71f, 259.41f},
};

// Home bounces to this share of its scale and back; a tile grows by this share and back.
constexpr float kHomeBounce = 0.9f;
// Seconds for each half of the bounce, so home switches scenes 0.3 s after the tap.
constexpr float kHomeBounceSeconds = 0.15f;
constexpr float kTileBounce = 1.05f;
// Also per half: a tile goes from 0.4 to 0.42 and back in 0.6 s before its level is opened.
constexpr float kTileBounceSeconds = 0.3f;

// The tiles of a page: first level and count.
int firstLevelOfPage(int page) { return page * LevelScreen::kTilesPerPage + 1; }
// The last page is short: for page 3 the product is 24, so the limit of 20 applies and the page
// holds levels 19 and 20.
int lastLevelOfPage(int page) {
    return std::min(LevelScreen::kLevelCount, (page + 1) * LevelScreen::kTilesPerPage);
}

}  // namespace

engine::Scene* LevelScreen::createScene() {
    engine::Scene* scene = SceneAnchor::createScene();
    if (LevelScreen* layer = LevelScreen::create()) scene->addChild(layer);
    return scene;
}

// Subtracting 1 before the division keeps level 6 on page 0 (5 / 6 = 0); level 7 is the first on
// page 1. The clamp comes first, so 0 counts as level 1 and 25 as level 20.
int LevelScreen::pageOfLevel(int level) {
    level = std::clamp(level, 1, kLevelCount);
    return (level - 1) / kTilesPerPage;
}

engine::Vec2 LevelScreen::slotPosition(int slot) { return kSlots[std::clamp(slot, 0, kTilesPerPage - 1)]; }

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    setName(kNodeName);

    // A level is always entered from here at its first scene, with its flags fresh.
    IsPhoto_Repair_Part2 = false;
    Phase20_Juice_Starting_Popup = true;

    GoogleAnalytics::sendScreen(kScreenName);
    demoClass::ORUPromotion_ShowHomeScreenPopup(false);
    demoClass::ORUPromotion_HideMoreButton();

    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic(MainScreen::kMenuMusic, true);
    // The track is started even when music is 0 and is only silenced through the volume.
    audio->setBackgroundMusicVolume(music == 0 ? 0.0f : 1.0f);

    particleLayer = ParticleSetup::create();
    addChild(particleLayer, kZOverlay);

    background = createSprite(this, "Ls_background.png", 384, 512, 0);
    // The opacity doubles as the input lock: onTouchBegan refuses touches until it reads 255. The
    // sequence waits kBlindSeconds and then sets 255 with a fade of zero length. Any other change
    // to this opacity would also lock or unlock the screen.
    background->setOpacity(kBlindOpacity);
    background->runAction(engine::Sequence::create(engine::DelayTime::create(kBlindSeconds),
                                                   engine::FadeTo::create(0, 255)));

    homeButton = createSprite(this, "Setting_home.png", 77, 944.29f, kZOverlay);
    homeButton->setScale(1.0f, isIphone5 ? 0.8f : 1.0f);
    scheduleOnce(schedule_selector(LevelScreen::Start_Vocal), 1.1f);

    for (int n = 1; n <= kLevelCount; ++n) {
        engine::Sprite* tile = createSprite(this, getFormatedString(kTilePattern, n), kParked, 0);
        tile->setScale(kTileScale);
        tiles[static_cast<size_t>(n - 1)] = tile;
    }
    nextArrow = createSprite(this, "Ls_next.png", 727.44f, 557.92f);
    nextArrow->setOpacity(kArrowEnabled);
    prevArrow = createSprite(this, "Ls_prev.png", 54.54f, 562.92f);
    prevArrow->setOpacity(kArrowDisabled);

    for (engine::Sprite* tile : tiles) {
        tile->stopAllActions();
        tile->setScale(0);
    }
    // Tiles and arrows must exist by now, because next_prv_wrok writes to all of them. With
    // WhichLevel 8 the screen opens on page 1, tiles 7 to 12.
    page = pageOfLevel(WhichLevel);
    next_prv_wrok();

    keyListener = engine::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](engine::EventKeyboard::KeyCode c, engine::Event* e) { onKeyReleased(c, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyListener, this);
    // The back key is off for the first second and so starts to work a second before touches do.
    keyListener->setEnabled(false);
    scheduleOnce(schedule_selector(LevelScreen::enableKeyListener), 1.0f);

    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    _eventDispatcher->setEnabled(true);

    moreAppButton = MoreAppBTNCommon::create();
    addChild(moreAppButton, kZOverlay);
    moreAppButton->imgMoreAppBTN->setPosition(100, 20);
    moreAppButton->setScaleY(0.8f);
    moreAppButton->Touch_Method(2);
    return true;
}

void LevelScreen::enableKeyListener(float) { keyListener->setEnabled(true); }

void LevelScreen::Start_Vocal(float) { demoClass::ORUPromotion_ShowMoreButton(); }

// Safe to call with page one step out of range, as it is clamped first. All twenty tiles are
// hidden before the current page grows, so nothing of the previous page remains.
void LevelScreen::next_prv_wrok() {
    page = std::clamp(page, 0, kPageCount - 1);
    for (engine::Sprite* tile : tiles) {
        // A grow action still running from a quick page turn would scale the tile up again after
        // it is set to 0.
        tile->stopAllActions();
        tile->setScale(0);
    }
    for (int n = firstLevelOfPage(page); n <= lastLevelOfPage(page); ++n) {
        engine::Sprite* tile = tiles[static_cast<size_t>(n - 1)];
        // The slot is the distance from the page's first level: level 8 on page 1 gives 8 - 7 =
        // slot 1.
        tile->setPosition(kSlots[n - firstLevelOfPage(page)]);
        tile->runAction(engine::EaseElasticIn::create(engine::ScaleTo::create(0.2f, kTileScale), 0.2f));
    }
    nextArrow->setOpacity(page == kPageCount - 1 ? kArrowDisabled : kArrowEnabled);
    prevArrow->setOpacity(page == 0 ? kArrowDisabled : kArrowEnabled);
}

// Acts when the finger goes down, not when it lifts. False leaves the touch unclaimed; true claims
// it even if nothing was hit, so onTouchEnded can log the position.
bool LevelScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = convertTouchToNodeSpace(touch);
    if (background->getOpacity() != 255) return false;
    // Home has started the switch to the main menu: nothing may start another one.
    if (leaving) return false;

    if (homeButton->getBoundingBox().containsPoint(p) && homeButton->getNumberOfRunningActions() == 0) tapHome();

    // An arrow still animating is ignored, and so is one whose opacity marks that no page lies
    // that way, such as the previous arrow on page 0.
    auto usable = [&p](engine::Sprite* arrow) {
        return arrow->getBoundingBox().containsPoint(p) && arrow->getNumberOfRunningActions() == 0 &&
               arrow->getOpacity() == kArrowEnabled;
    };
    if (usable(nextArrow))
        turnPage(nextArrow, +1);
    else if (usable(prevArrow))
        turnPage(prevArrow, -1);

    // A tile would start a second scene switch when home has just started one.
    if (leaving) return true;
    // This also runs after a page turn, but next_prv_wrok has just set every tile to scale 0, so
    // the new page has not grown under the finger yet.
    for (int n = 1; n <= kLevelCount; ++n) {
        if (tiles[static_cast<size_t>(n - 1)]->getBoundingBox().containsPoint(p)) {
            tapTile(n);
            break;
        }
    }
    return true;
}

void LevelScreen::onTouchMoved(engine::Touch* touch, engine::Event*) { (void)convertTouchToNodeSpace(touch); }

void LevelScreen::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = convertTouchToNodeSpace(touch);
    engine::log("Vec2(POSX*%.2f,POSY*%.02f)", static_cast<double>(p.x), static_cast<double>(p.y));
}

// Works like home but without the bounce, so the switch starts at once.
void LevelScreen::onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event*) {
    if (code != engine::EventKeyboard::KeyCode::KEY_BACK || leaving) return;
    leaving = true;
    demoClass::ORUPromotion_HideMoreButton();
    switchInputOff();
    engine::AudioEngine::getInstance()->stopAllEffects();
    goToMainMenu();
}

// Earlier effects are stopped before TapButtonSound; the other way round the tap's own sound would
// be cut off.
void LevelScreen::tapHome() {
    leaving = true;
    keyListener->setEnabled(false);
    engine::AudioEngine::getInstance()->stopAllEffects();
    demoClass::ORUPromotion_HideMoreButton();
    TapButtonSound();
    // Both scales are read because they can differ: at 1.0 by 0.8 the button shrinks to 0.9 by
    // 0.72 and returns to its own shape.
    float sx = homeButton->getScaleX(), sy = homeButton->getScaleY();
    homeButton->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kHomeBounceSeconds, sx * kHomeBounce, sy * kHomeBounce),
        engine::ScaleTo::create(kHomeBounceSeconds, sx, sy), engine::CallFunc::create([this] { goToMainMenu(); })));
}

void LevelScreen::turnPage(engine::Sprite* arrow, int step) {
    TapEffect(arrow);
    TapSound();
    page += step;
    next_prv_wrok();
}

void LevelScreen::tapTile(int level) {
    engine::Sprite* tile = tiles[static_cast<size_t>(level - 1)];
    leaving = true;
    TapSound();
    demoClass::ORUPromotion_HideMoreButton();
    // Pending timers and actions of the layer are dropped before the bounce is set up, since the
    // bounce's last step is what calls redirectView.
    unscheduleAllCallbacks();
    stopAllActions();
    switchInputOff();
    // The bounce is taken from the tile's shown scale, also when it is tapped while still growing.
    tile->stopAllActions();
    tile->setScale(kTileScale);
    tile->runAction(engine::Sequence::create(engine::ScaleTo::create(kTileBounceSeconds, kTileScale * kTileBounce),
                                             engine::ScaleTo::create(kTileBounceSeconds, kTileScale),
                                             engine::CallFunc::create([this, level] { redirectView(level); })));
    particleLayer->ResetParticle(false, tile->getPosition(), 0);
}

// Can be called without a tile tap, so it sets leaving and switches input off itself. WhichLevel
// and both flags are written before the scene is created, so code that runs while the level is
// built already sees the new values.
void LevelScreen::redirectView(int level) {
    if (level < 1 || level > kLevelCount) return;
    leaving = true;
    demoClass::ORUPromotion_HideMoreButton();
    switchInputOff();
    WhichLevel = level;
    IsPhoto_Repair_Part2 = false;
    Phase20_Juice_Starting_Popup = true;
    engine::Scene* scene = createLevelScene(level);
    if (!scene) return;
    engine::Director::getInstance()->replaceScene(TransitionRoundFade::create(kRoundFade, scene));
}

void LevelScreen::switchInputOff() {
    touchListener->setEnabled(false);
    keyListener->setEnabled(false);
}

void LevelScreen::goToMainMenu() {
    engine::Director::getInstance()->replaceScene(TransitionRoundFade::create(kRoundFade, MainScreen::createScene()));
}
