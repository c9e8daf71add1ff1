/*
 * Builds the main menu in one pass, then lets timers and taps drive it. `init` creates the nodes,
 * schedules the delayed steps and registers the listeners; music, title and back key come in only
 * when their callbacks fire. A node counts as busy while it has running actions or carries
 * `kBusyTag`, and the idle timers and the button and title taps test this before they start
 * anything new. The two sound switches live in `music` and `effects`, which are not members, so
 * the set-up reads them to pick the button pictures. A play tap leaves the menu: its bounce ends
 * in `openLevelSelection`.
 */
#include "menus/MainScreen.h"

#include "app/DesignScale.h"
#include "app/Globals.h"
#include "app/SettingsKeys.h"
#include "bridge/GoogleAnalytics.h"
#include "bridge/MoreAppBTNCommon.h"
#include "bridge/demoClass.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/host/OpenURL.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SceneAnchor.h"
#include "engine_additions/SkeletonDataCache.h"
#include "engine_additions/TransitionRoundFade.h"
#include "kit/CCTagChange.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "menus/LevelScreen.h"
#include "menus/PrivacyPolicy.h"

namespace {

constexpr int kZBackground = 0;
constexpr int kZContent = 5;
constexpr int kZPrivacy = 20;
constexpr int kZOverlay = 100;

constexpr float kTitleBackX = 261, kTitleBackY = 881;
// The title back starts this far above its place and flies down into it.
constexpr float kTitleFlyHeight = 1000;

// The twinkles' design points; they are shown I5_Width lower.
constexpr engine::Vec2 kTwinklePoints[12] = {
    {118, 356}, {217, 207}, {118, 191}, {100, 74}, {265, 48}, {187, 115},
    {589, 317}, {569, 235}, {633, 170}, {620, 48}, {525, 64}, {523, 143},
};

// Lasts 0.2 s in all, which is also how long a tapped music or voice button refuses further taps.
engine::Sequence* quickBounce() {
    return engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f));
}

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file); }

}  // namespace

// The scene is returned even when `create` yields null; it then holds no menu layer, so a non-null
// result does not prove that the set-up succeeded.
engine::Scene* MainScreen::createScene() {
    engine::Scene* scene = SceneAnchor::createScene();
    if (MainScreen* layer = MainScreen::create()) scene->addChild(layer);
    return scene;
}

bool MainScreen::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen(kScreenName);

    particleLayer = ParticleSetup::create();
    addChild(particleLayer, kZOverlay);

    background = createSprite(this, "Ms_Bg.png", kDesignCentreX, kDesignCentreY, kZBackground);
    // Only the horizontal factor lasts: the vertical one is replaced by `kBackgroundScaleY` near
    // the end of the set-up.
    background->setScale(DesignScale::x(), DesignScale::y());

    titleBack = createSprite(this, "Ms_Title_Back.png", kTitleBackX, kTitleBackY + kTitleFlyHeight, kZContent);
    titlePart1 = createSprite(this, "Ms_Title_Part1.png", 249, 906, kZContent);
    titlePart1->setScale(0);
    titlePart2 = createSprite(this, "Ms_Title_Part2.png", 293, 847, kZContent);
    titlePart2->setScale(0);

    character = SkeletonDataCache::createWithFile("pose_6.json", "pose_6.atlas", 1.0f);
    character->setScale(0.8f);
    // The offset is multiplied by the character's own scale, so it sinks less than the twinkles
    // do: with an `I5_Width` of 100 it drops 80, they drop 100.
    character->setPosition(416, 46 - 0.8f * static_cast<float>(I5_Width));
    addChild(character, kZContent);
    HideSlot(character, "Back_Hair");

    for (size_t i = 0; i < twinkles.size(); ++i) {
        engine::Sprite* t = createSprite(this, "Ph9_Sticker_Shine.png", kTwinklePoints[i], kZContent);
        t->setScale(0);
        t->setPositionY(t->getPositionY() - static_cast<float>(I5_Width));
        startTwinkle(t);
        twinkles[i] = t;
    }

    playButton = createSprite(this, "Ms_Play.png", 160, 358, kZContent);
    musicButton = createSprite(this, music == 0 ? kSoundOff : kSoundOn, 700, 850, kZContent);
    voiceButton = createSprite(this, effects == 0 ? kVocalOff : kVocalOn, 700, 740, kZContent);
    for (engine::Sprite* b : {playButton, musicButton, voiceButton}) startButtonPulse(b);

    // Until `title_Entry_Effect` fires, the title back waits at y 881 + 1000 = 1881 and both title
    // parts have scale 0, so the title is out of play for the first second.
    scheduleOnce(schedule_selector(MainScreen::Start_Vocal), 1.0f);
    scheduleOnce(schedule_selector(MainScreen::Entry_Sound), 0.5f);
    scheduleOnce(schedule_selector(MainScreen::title_Entry_Effect), 1.0f);
    schedule(schedule_selector(MainScreen::char_Random_Anim), 0.1f);

    keyListener = engine::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](engine::EventKeyboard::KeyCode c, engine::Event* e) { onKeyReleased(c, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keyListener, this);
    // Registered but switched off: a back key released before `EnableKeyBack` runs is dropped, not
    // kept for later.
    keyListener->setEnabled(false);
    scheduleOnce(schedule_selector(MainScreen::EnableKeyBack), kBackKeyDelay);

    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);

    setScaleY(kLayerScaleY);
    // The background is a child of the squeezed layer, so the two factors multiply: 0.8 * 1.3 =
    // 1.04 of the picture's height. Changing one constant without the other alters how much of the
    // screen it covers.
    background->setScaleY(kBackgroundScaleY);

    createPrivacyLink();

    moreAppButton = MoreAppBTNCommon::create();
    addChild(moreAppButton, kZOverlay);
    moreAppButton->imgMoreAppBTN->setPosition(100, 50);

    schedule(schedule_selector(MainScreen::ViewScaleFirstTime));
    return true;
}

void MainScreen::createPrivacyLink() {
    privacyLink = engine::Label::createWithTTF(kPrivacyText, kPrivacyFont, 32);
    // Bold: the glyphs get a one-pixel outline of their own colour.
    privacyLink->setTextColor(engine::Color4B::WHITE);
    privacyLink->enableOutline(engine::Color4B::WHITE, 1);
    // The negative height is intended: under the layer's squeeze, y -100 shows at 512 + 0.8 *
    // (-100 - 512) = 22.4, near the bottom edge.
    privacyLink->setPosition(110, -100);
    addChild(privacyLink, kZPrivacy);
}

// The wait is drawn once per twinkle and reused in every round, so each keeps its own rhythm. The
// spin is started as a separate action and does not hold up the sequence: its 2 s run beside the
// two 1 s scalings, and both end together before the next wait.
void MainScreen::startTwinkle(engine::Sprite* twinkle) {
    float wait = 2.0f + engine::random01();
    auto spin = engine::CallFuncN::create([](engine::Node* n) { n->runAction(engine::RotateBy::create(2.0f, 360)); });
    twinkle->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(wait), spin, engine::ScaleTo::create(1.0f, 0.7f),
                                 engine::ScaleTo::create(1.0f, 0.1f))));
}

// As with the twinkles, the wait is fixed per button, which keeps the three from pulsing in step.
// One round takes the wait plus 0.4 s.
void MainScreen::startButtonPulse(engine::Sprite* button) {
    float wait = 2.0f + engine::random01();
    button->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(wait), engine::ScaleTo::create(0.2f, 1.1f),
                                 engine::ScaleTo::create(0.2f, 1.0f))));
}

// --- timed members ---------------------------------------------------------------------------------

void MainScreen::Entry_Sound(float) {
    // The track is started even with the music switched off, only silenced, so `flipMusic` needs
    // to touch nothing but the volume. The switch is read here, not at set-up, so a tap within the
    // first half second is respected.
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic(kMenuMusic, true);
    audio->setBackgroundMusicVolume(1);
    if (music == 0) audio->setBackgroundMusicVolume(0);
}

void MainScreen::Start_Vocal(float) {
    demoClass::ORUPromotion_ShowHomeScreenPopup(true);
    demoClass::ORUPromotion_ShowMoreButton();
}

void MainScreen::title_Entry_Effect(float) {
    // The closing delay shows nothing; it keeps the title back busy for 0.5 + 0.3 + 3.5 = 4.3 s,
    // which holds off both the idle bounce and title taps while the line is spoken.
    titleBack->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.5f, engine::Vec2(kTitleBackX, kTitleBackY)), engine::DelayTime::create(0.3f),
        engine::CallFunc::create([] { playEffect(kTitleVoice); }), engine::DelayTime::create(3.5f)));

    // The first part starts to grow at 0.5 s, just as the title back lands, and comes to rest at
    // 1.6 s; the second follows 0.2 s behind.
    auto entry = [](float wait) {
        return engine::Sequence::create(engine::DelayTime::create(wait), engine::ScaleTo::create(0.3f, 1.0f),
                                        engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f),
                                        engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f));
    };
    titlePart1->runAction(entry(0.5f));
    titlePart2->runAction(entry(0.7f));

    // The first tick comes at 4.0 s, while the title back is still busy until 4.3 s, so it is
    // skipped and the first idle bounce comes on the second tick.
    schedule(schedule_selector(MainScreen::title_Idle_Effect), 4.0f);
}

void MainScreen::title_Idle_Effect(float) {
    if (titleBack->getNumberOfRunningActions() > 0) return;
    // Each call builds a new 0.8 s sequence, since both parts need their own. With its 0.2 s lag
    // the second part is done after 1.0 s, well before the next tick.
    auto twice = [] {
        return engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                                        engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f));
    };
    titlePart1->runAction(twice());
    titlePart2->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), twice()));
}

void MainScreen::char_Random_Anim(float) {
    if (character->getNumberOfRunningActions() > 0) return;
    character->clearTracks();
    character->addAnimation(1, "Idle", false, 0);
    character->addAnimation(1, "Idle2", false, 0);
    float busy = GetAnimationDuration(character, "Pose") + 2 * GetAnimationDuration(character, "Idle2");
    // The delay serves purely as a busy mark: while it runs, the 0.1 s ticks return at the top,
    // and the first tick after it queues the next pair.
    character->runAction(engine::DelayTime::create(busy));
}

void MainScreen::EnableKeyBack(float) { keyListener->setEnabled(true); }

// A true `isFirstTimeScale` means the squeeze has already been done. It is set only once a running
// scene exists; with none, the flag and the schedule stay as they are and the next frame tries
// again.
void MainScreen::ViewScaleFirstTime(float) {
    if (isFirstTimeScale) {
        // An earlier main menu of this process has done it.
        unschedule(schedule_selector(MainScreen::ViewScaleFirstTime));
        return;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    isFirstTimeScale = true;
    unschedule(schedule_selector(MainScreen::ViewScaleFirstTime));
    running->setScaleY(kFirstSceneScale);
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setFloatForKey(kKeyScaleRatio, kFirstSceneScale);
    settings->flush();
}

// --- input -----------------------------------------------------------------------------------------

engine::Rect MainScreen::playSquare(const engine::Vec2& p) { return engine::Rect(p.x - 80, p.y - 80, 150, 150); }

// Areas are tested in a fixed order and the first hit wins. The point is converted to layer space,
// where the children's bounding boxes lie, so the layer's squeeze needs no correction. Every path
// returns true, so the layer claims each touch, even one that hits nothing.
bool MainScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = convertTouchToNodeSpace(touch);

    if (privacyLink->getBoundingBox().containsPoint(p)) {
        engine::openURL(PrivacyPolicy::url());
        return true;
    }

    // The picture's box grows and shrinks with the pulse, while the square depends on the position
    // alone. For the button at (160, 358) it spans x 80 to 230 and y 278 to 428, so a tap at x 235
    // misses even if the picture reaches there.
    if (playButton->getBoundingBox().containsPoint(p) && playSquare(playButton->getPosition()).containsPoint(p) &&
        playButton->getTag() != kBusyTag) {
        demoClass::ORUPromotion_HideMoreButton();
        engine::AudioEngine::getInstance()->stopAllEffects();
        particleLayer->ResetParticle(false, playButton->getPosition(), 0);
        // Unlike the two switches, the play button never gets its ready tag back, so a second tap
        // cannot open level selection twice.
        playButton->setTag(kBusyTag);
        // Ends the endless pulse, which would otherwise change the scale during the bounce.
        playButton->stopAllActions();
        playButton->runAction(
            engine::Sequence::create(quickBounce(), engine::CallFunc::create([this] { openLevelSelection(); })));
        return true;
    }

    if (musicButton->getBoundingBox().containsPoint(p) && musicButton->getTag() != kBusyTag) {
        tapSwitch(musicButton);
        flipMusic();
        return true;
    }

    if (voiceButton->getBoundingBox().containsPoint(p) && voiceButton->getTag() != kBusyTag) {
        tapSwitch(voiceButton);
        flipVoice();
        return true;
    }

    // Requiring a title back at rest keeps the spoken line from overlapping itself.
    if (titleBack->getBoundingBox().containsPoint(p) && titleBack->getNumberOfRunningActions() == 0) tapTitle();
    return true;
}

void MainScreen::onTouchMoved(engine::Touch* touch, engine::Event*) { (void)convertTouchToNodeSpace(touch); }

void MainScreen::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = convertTouchToNodeSpace(touch);
    // Logged in layer units, the same space in which the set-up places its nodes.
    engine::log("Vec2(POSX*%.0f,POSY*%.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
}

void MainScreen::onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event*) {
    if (code == engine::EventKeyboard::KeyCode::KEY_BACK) demoClass::getInstance();
}

void MainScreen::openLevelSelection() {
    engine::Director* director = engine::Director::getInstance();
    if (isshowFullAdAtLevelScreenFromService) {
        // The interstitial comes first; level selection is built behind it.
        demoClass::ShowFullScreenAd();
        engine::Scene* next = LevelScreen::createScene();
        director->replaceScene(engine::TransitionFade::create(kFadeAfterAd, next));
    } else {
        director->replaceScene(TransitionRoundFade::create(kRoundFade, LevelScreen::createScene()));
    }
}

// The caller flips the switch right after this returns, while the bounce is still running;
// `CCTagChange` at the end of the bounce makes the button tappable again.
void MainScreen::tapSwitch(engine::Sprite* button) {
    button->setTag(kBusyTag);
    TapButtonSound();
    button->runAction(engine::Sequence::create(quickBounce(), CCTagChange::create(kReadyTag)));
}

// Only the volume changes; the track plays on silently, so switching back on continues it instead
// of starting it over.
void MainScreen::flipMusic() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (music == 1) {
        musicButton->setTexture(kSoundOff);
        audio->setBackgroundMusicVolume(0);
        music = 0;
    } else {
        musicButton->setTexture(kSoundOn);
        audio->setBackgroundMusicVolume(1);
        music = 1;
    }
}

void MainScreen::flipVoice() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (effects == 1) {
        voiceButton->setTexture(kVocalOff);
        audio->setEffectsVolume(0);
        effects = 0;
    } else {
        voiceButton->setTexture(kVocalOn);
        audio->setEffectsVolume(1);
        effects = 1;
    }
}

// The title back is held busy for 3.5 s, longer than the movements of the parts (1.2 s and 1.4 s),
// so no idle bounce or second tap cuts into them.
void MainScreen::tapTitle() {
    titleBack->stopAllActions();
    titleBack->runAction(engine::Sequence::create(engine::CallFunc::create([] { playEffect(kTitleVoice); }),
                                                  engine::DelayTime::create(3.5f)));

    titlePart1->stopAllActions();
    titlePart1->setScale(1);
    titlePart1->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(1.0f, 1.1f), engine::RotateBy::create(1.0f, 360)),
        engine::ScaleTo::create(0.2f, 1.0f)));

    titlePart2->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f),
                                                   engine::ScaleTo::create(0.5f, 1.1f),
                                                   engine::ScaleTo::create(0.2f, 1.0f)));
}
