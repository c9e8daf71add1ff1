/*
 * Runs a hidden-object level: a tap on a picture in the room brings a voice and a close-up view,
 * and the purse's view holds the diary that ends the level. A story with a walking character plays
 * first; after it, tapObject stores the number in _current and changeZoom_Object dresses one
 * shared pool of part sprites for that object. The views end in closeView through their own action
 * sequences, except the purse's, where tapDiary starts the story again and storyEnd goes on to
 * levelEnd. Both overlays are built once and stay in the tree, and their scale, 0 or 1, both shows
 * them and tells the touch handler what is open. Timing hangs on actions of the sprites, so
 * stopping a node's actions also cancels the steps queued behind them.
 */
#include "levels/chores/Phase12_FindDairy.h"

#include <vector>

#include "app/DesignScale.h"
#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/CCImageChange.h"
#include "kit/CCSoundAction.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr Vec2 kCentre{384, 512};
constexpr int kObjectZ = 5;
constexpr int kLowObjectZ = 1;  // objects 1 and 2 are drawn under the others
constexpr int kLightZ = 2;
constexpr int kOverlayZ = 10;  // the zoom layer, then the story layer above it

struct Object {
    Vec2 at;
    const char* voice;
};
// Entry n - 1 belongs to object n. The order matters beyond lookup: onTouchBegan tests from 1
// upwards and takes the first hit, so reordering changes which of two overlapping objects answers.
constexpr Object kObjects[Phase12_FindDairy::kObjectCount] = {
    {{674, 406}, "Laptop.mp3"}, {{371, 406}, "purse.mp3"}, {{78, 153}, "Book.mp3"},
    {{634, 513}, "Book.mp3"},   {{549, 324}, "vase.mp3"},  {{470, 540}, "Book.mp3"},
    {{641, 814}, "Clock.mp3"},  {{615, 643}, "it's tes time.mp3"}, {{683, 176}, "gift.mp3"},
};

/// What each view centres (parts 1 to n, or a list), which sound it plays when, and its close.
struct View {
    // Counts from 1 while _parts counts from 0: with 3, _parts[0] to _parts[2] are centred and
    // _parts[3] onwards are parked.
    int centredUpTo;  // parts 1 .. centredUpTo are centred, the others parked
    const char* sound;
    float soundDelay;
    // Must match the length of the sequence that calls closeView, since the view is closed by that
    // sequence and not by this number. For the laptop: 0.3 + 1 + 1 + 1 + 0.5 = 3.8.
    float closesAfter;  // 0: the purse's view stays open
};
constexpr const char* kHighlight = "common object highlight .mp3";
constexpr View kViews[Phase12_FindDairy::kObjectCount] = {
    {3, kHighlight, 0.2f, 3.8f},     {6, kHighlight, 0.2f, 0.f},  {1, kHighlight, 0.2f, 2.6f},
    {3, kHighlight, 0.2f, 3.1f},     {3, "pillow-with-book.mp3", 0.3f, 3.7f}, {2, kHighlight, 0.2f, 2.2f},
    {8, "clock.mp3", 0.3f, 5.8f},    {2, "cup.mp3", 1.0f, 4.0f},   {1, kHighlight, 0.2f, 3.7f},
};

constexpr const char* kWrongVoices[] = {"not that one.mp3", "that's wrong.mp3", "incorrect.mp3"};

// The story.
constexpr float kCharacterX = 1000.f;
constexpr float kStandX = 600.f;
constexpr float kSkipX = 1700.f;
constexpr float kVoiceAfter = 1.0f;
// Equals kWalkInAfter + kWalkIn (0.3 + 1.0), so the popup starts to grow just as the character
// arrives. Change one and the others have to follow. levelEnd uses the same delay before its own
// popup.
constexpr float kPopupAfter = 1.3f;
constexpr float kWalkInAfter = 0.3f;
constexpr float kWalkIn = 1.0f;
constexpr float kWalkOut = 0.5f;
constexpr float kPopupGrow = 0.5f;
constexpr float kPopupShrink = 0.3f;
constexpr int kTrack = 1;

// Both ends of the walk use this height, so the character moves level; it is worked out at run
// time because it depends on globals.
float storyY() { return Hight_Add - 600.f - static_cast<float>(I5_Width); }

// Both targets are absolute, so the node finishes at DesignScale::mean() whatever scale it had
// before. The whole takes twice the given seconds: bounce(1.1f, 0.2f) lasts 0.4 s.
Sequence* bounce(float up, float seconds) {
    return Sequence::create(ScaleTo::create(seconds, up * DesignScale::mean()),
                            ScaleTo::create(seconds, DesignScale::mean()));
}

}  // namespace

Scene* Phase12_FindDairy::createScene() { return sceneWithLayer(create()); }

// Objects are numbered from 1; a number outside the range gives the origin instead of reading past
// the table.
Vec2 Phase12_FindDairy::objectPosition(int n) { return validObject(n) ? kObjects[n - 1].at : Vec2(); }
std::string Phase12_FindDairy::objectPicture(int n) { return getFormatedString("Phs12_Object%d.png", n); }
std::string Phase12_FindDairy::glowPicture(int n) { return getFormatedString("Phs12_Object%d_YellowGlow.png", n); }
float Phase12_FindDairy::closesAfter(int n) { return validObject(n) ? kViews[n - 1].closesAfter : 0.f; }

// Tests the scale because the layer is hidden by scaling it to 0, not by removing it. The null
// test covers calls made before buildLevel has created the layer.
bool Phase12_FindDairy::isZoomOpen() const { return _zoomLayer && _zoomLayer->getScaleX() >= 1.f; }
bool Phase12_FindDairy::isStoryShown() const { return _storyLayer && _storyLayer->getScaleX() >= 1.f; }

// --- set-up ---------------------------------------------------------------------------------------------

bool Phase12_FindDairy::buildLevel() {
    _background = createSprite(this, "Phs12_BG.png", kCentre, 0);
    for (int n = 1; n <= kObjectCount; ++n) _objects[n - 1] = createSprite(this, objectPicture(n), objectPosition(n), kObjectZ);
    _light = createSprite(this, "Phs12_BG_Light.png", Vec2(516, 284), kLightZ);
    _objects[0]->setLocalZOrder(kLowObjectZ);
    _objects[1]->setLocalZOrder(kLowObjectZ);
    buildZoomLayer();
    buildStoryLayer();
    return true;
}

void Phase12_FindDairy::buildZoomLayer() {
    _zoomLayer = Layer::create();
    _zoomLayer->setScale(0.f);
    addChild(_zoomLayer, kOverlayZ);
    _zoomDim = createSprite(_zoomLayer, "PopUp_Bg.png", kCentre, 0);
    _zoomDim->setScale(2.f);
    _zoomDim->setOpacity(220);
    // One pool serves the views of all the objects. The picture given here is a placeholder, as
    // the open methods set their own pictures on the parts they centre.
    for (Sprite*& part : _parts) {
        part = createSprite(_zoomLayer, "Phs12_Object1_Animation_Part2.png", Vec2(kParkedCoordinate, kParkedCoordinate), 0);
    }
}

void Phase12_FindDairy::buildStoryLayer() {
    _storyLayer = Layer::create();
    _storyLayer->setScale(0.f);
    addChild(_storyLayer, kOverlayZ);
    _storyDim = createSprite(_storyLayer, "PopUp_Bg.png", kCentre, 0);
    _storyDim->setOpacity(220);
    _character = SkeletonDataCache::createWithFile("Lumazel.json", "Lumazel.atlas");
    _character->setPosition(kCharacterX, -600.f);
    _character->setScale(0.8f);
    _storyLayer->addChild(_character, 0);
    _thinkingPopup = createSprite(_storyLayer, "Phs12_Thinking_Popup.png", Vec2(512, 308), 5);
    // Scaling works around the anchor, so the popup grows out of a point on its lower edge, 80% of
    // the way to the right.
    _thinkingPopup->setAnchorPoint(Vec2(0.8f, 0.f));
    _thinkingLabel = Label::createWithSystemFont("", "Arial Rounded MT Bold", 30, Size(300, 300), TextHAlignment::LEFT,
                                                 TextVAlignment::TOP);
    _thinkingLabel->setColor(Color3B::BLACK);
    _thinkingLabel->setPosition(199, 170);
    _thinkingPopup->addChild(_thinkingLabel, 0);
    _storyDiary = createSprite(_storyLayer, "Phs12_Object2_Animation_Part3.png", Vec2(200, 400), 5);
    _storyDiary->setVisible(false);
    // Runs from the start, even while hidden, so the diary is already pulsing when the second
    // story makes it visible.
    _storyDiary->runAction(RepeatForever::create(bounce(1.1f, 0.5f)));
}

void Phase12_FindDairy::afterSetUp() {
    char_Come_Effect();
    // Ticks once a second, which makes _idle a rough count of seconds without a touch.
    schedule([this](float dt) { idleVocal(dt); }, 1.f, "idleVocal");
}

void Phase12_FindDairy::onExit() {
    // A scene that goes while its intro runs must not leave the story flag set for the next one.
    if (_introRunning) {
        _introRunning = false;
        Is_Story_Popup = false;
    }
    PhaseLayer::onExit();
}

// --- the story ------------------------------------------------------------------------------------------

void Phase12_FindDairy::char_Come_Effect() {
    if (SettingPanel* panel = getPanel()) panel->hideUI();
    _storyLayer->setPosition(0, 0);
    _storyLayer->setScale(1.f);
    const float y = storyY();
    _character->stopAllActions();
    _character->setPosition(kCharacterX, y);
    _thinkingPopup->stopAllActions();
    _thinkingPopup->setScale(0.f);
    _character->clearTracks();
    _character->setAnimation(kTrack, "Idle_EB", true);

    // The first call takes the intro branch and sets the flag, so the next call, made by tapDiary,
    // takes the other one.
    const bool intro = _introFlag == 0;
    if (intro) {
        _thinkingLabel->setString(kIntroText);
        _introFlag = 1;
        // The sum has to cover the talking animations that storyArrival queues for this story.
        // Adding one there without adding it here would send the character off in mid-sentence.
        _talkingTime = GetAnimationDuration(_character, "Thinking_1") + GetAnimationDuration(_character, "Thinking_2") +
                       GetAnimationDuration(_character, "Thinking_3");
    } else {
        // This text is more than a caption: onTouchBegan compares the label with it to keep the
        // room closed to taps after the ending.
        _thinkingLabel->setString(kFoundText);
        _thinkingLabel->setPosition(230, 120);
        _talkingTime = GetAnimationDuration(_character, "Lipsing");
    }

    // The voice starts at 1.0 s, 0.3 s before the character has arrived. The background serves
    // here as the node that carries the timer.
    _background->runAction(Sequence::create(DelayTime::create(kVoiceAfter), CallFunc::create([this, intro] {
                                                if (intro) {
                                                    playSound("I need to search my favorite Diary.mp3");
                                                } else {
                                                    playSound("Wow You found it.mp3");
                                                    _storyDiary->setVisible(true);
                                                }
                                            })));
    _thinkingPopup->runAction(Sequence::create(
        DelayTime::create(kPopupAfter),
        Spawn::create(ScaleTo::create(kPopupGrow, 1.f), CCSoundAction::create("popup open.mp3", 0.44f, 0))));
    // The queue ends with one "Idle", so its length is added to the talking time and the character
    // leaves when the queue has run out.
    const float stay = _talkingTime + GetAnimationDuration(_character, "Idle");
    _character->runAction(Sequence::create(
        DelayTime::create(kWalkInAfter), MoveTo::create(kWalkIn, Vec2(kStandX, y)),
        CallFunc::create([this] { storyArrival(); }), DelayTime::create(stay), CallFunc::create([this] { storyLeave(); }),
        DelayTime::create(0.3f), MoveTo::create(kWalkOut, Vec2(kCharacterX, y)), CallFunc::create([this] { storyEnd(); })));
}

void Phase12_FindDairy::storyArrival() {
    // Drops the looping idle of the walk; the animations added below are then played one after
    // another, once each.
    _character->clearTracks();
    if (!_found) {
        Is_Story_Popup = true;  // the panel offers its skip from now on
        // Set together with Is_Story_Popup and cleared together with it in storyEnd, skipStory and
        // onExit. This flag records that it was this layer that raised the global one.
        _introRunning = true;
        for (const char* a : {"Thinking_1", "Thinking_2", "Thinking_3", "Idle"}) _character->addAnimation(kTrack, a, false, 0.f);
    } else {
        for (const char* a : {"Lipsing", "Idle"}) _character->addAnimation(kTrack, a, false, 0.f);
    }
}

void Phase12_FindDairy::storyLeave() {
    // Takes 0.3 s, the same as the pause before the walk out, so the popup has gone when the
    // character starts to move.
    _thinkingPopup->runAction(ScaleTo::create(kPopupShrink, 0.f));
    playSound("popup close.mp3");
}

void Phase12_FindDairy::storyEnd() {
    _storyLayer->setPosition(kParkedCoordinate, kParkedCoordinate);
    // From here isStoryShown() is false and touches reach the room again.
    _storyLayer->setScale(0.f);
    // The ending did not raise the story flags, so it can leave before they are cleared. The panel
    // is shown again by levelEnd.
    if (_found) {
        levelEnd();
        return;
    }
    _introRunning = false;
    Is_Story_Popup = false;
    if (SettingPanel* panel = getPanel()) panel->showUI();
    glowHint(Glow::StoryEnd);
}

void Phase12_FindDairy::skipStory() {
    // Only the intro sets the story flag, so only the intro can be skipped (and only once).
    if (!_introRunning) return;
    _introRunning = false;
    // The flag that allows a skip is set at 1.3 s, when the intro's voice has already begun at 1.0
    // s, so the sound itself has to be silenced here.
    AudioEngine::getInstance()->stopAllEffects();
    Is_Story_Popup = false;
    if (SettingPanel* panel = getPanel()) panel->showUI();
    // Drops the pending storyLeave and storyEnd. Left running, they would play the closing sound
    // and make the objects glow a second time.
    _character->stopAllActions();
    _thinkingPopup->stopAllActions();
    _background->stopAllActions();
    _storyLayer->setPosition(kParkedCoordinate, kParkedCoordinate);
    _storyLayer->setScale(0.f);
    _character->clearTracks();
    _character->setPosition(kSkipX, -600.f - static_cast<float>(I5_Width));
    glowHint(Glow::StoryEnd);
}

void Phase12_FindDairy::levelEnd() {
    if (ParticleSetup* particles = getParticleSetup()) particles->ResetParticle(true, kCentre, 1.f);
    SettingPanel* panel = getPanel();
    if (!panel) return;
    panel->levelScaleInOut();
    panel->showUI();
    // The pulsing done button may have opened the popup meanwhile: it opens once.
    runAction(Sequence::create(DelayTime::create(kPopupAfter), CallFunc::create([panel] {
                                   if (!panel->isPopupRequested()) panel->call_WellDone_Popup();
                               })));
}

// Makes the objects glow twice, with a bounce during the first glow. After the story this takes
// 0.5 + 0.6 + 0.5 + 0.5 = 2.1 s, and as an idle hint 0.4 + 0.3 + 0.3 = 1.0 s.
void Phase12_FindDairy::glowHint(Glow timing) {
    for (int n = 1; n <= kObjectCount; ++n) {
        Sprite* object = _objects[n - 1];
        // These build a new action at every call, because one action object cannot stand at two
        // places in a sequence.
        auto glow = [n] { return CCImageChange::create(glowPicture(n), 0.f); };
        auto own = [n] { return CCImageChange::create(objectPicture(n), 0.f); };
        if (timing == Glow::StoryEnd)
            object->runAction(Sequence::create(DelayTime::create(0.5f), glow(), bounce(1.1f, 0.3f), own(),
                                               DelayTime::create(0.5f), glow(), DelayTime::create(0.5f), own()));
        else
            object->runAction(Sequence::create(glow(), bounce(1.1f, 0.2f), own(), DelayTime::create(0.3f), glow(),
                                               DelayTime::create(0.3f), own()));
    }
}

// --- touches ---------------------------------------------------------------------------------------------

bool Phase12_FindDairy::onTouchBegan(Touch*, Event*) {
    if (isStoryShown()) return true;
    _idle = 0;
    if (isZoomOpen()) {
        Sprite* diary = _parts[2];
        // The opening sets the opacity to 255 and tapDiary lowers it to 250, so the opacity
        // doubles as the mark for a diary not yet tapped.
        if (_current == kPurse && diary->getBoundingBox().containsPoint(touchPoint) && diary->getOpacity() == 255)
            tapDiary();
        return true;
    }
    if (_thinkingLabel->getString() == kFoundText) return true;
    // Where objects overlap the lower number wins, though objects 1 and 2 are drawn below.
    for (int n = 1; n <= kObjectCount; ++n) {
        if (_objects[n - 1]->getBoundingBox().containsPoint(touchPoint)) {
            tapObject(n);
            break;
        }
    }
    return true;
}

void Phase12_FindDairy::onTouchEnded(Touch*, Event*) {
    _idle = 0;
    logTouchPosition(touchPoint);
}

// The mask keeps the two lowest bits, 0 to 3, and adding 1 picks one of four sounds: 7 & 3 is 3,
// which gives "tap sparkle 4.mp3".
void Phase12_FindDairy::playSparkle() { playSound(getFormatedString("tap sparkle %d.mp3", static_cast<int>(random32() & 3) + 1)); }

void Phase12_FindDairy::tapObject(int n) {
    lockAllInput(kTapLock);
    playSparkle();
    // Must be set before the bounce ends, since changeZoom_Object takes no argument and reads the
    // number from here.
    _current = n;
    Sprite* object = _objects[n - 1];
    object->setTexture(glowPicture(n));
    object->runAction(Sequence::create(bounce(1.1f, 0.2f), CallFunc::create([this] { changeZoom_Object(); }),
                                       CCImageChange::create(objectPicture(n), 0.f)));
    // Cuts off the idle voice so that it does not talk over the object's own; 0 means none has
    // been started yet.
    if (_nagId != 0) AudioEngine::getInstance()->stopEffect(_nagId);
    playSound(kObjects[n - 1].voice);
}

void Phase12_FindDairy::tapDiary() {
    playSound("diary.mp3");
    playSparkle();
    Sprite* diary = _parts[2];
    diary->setOpacity(250);  // it answers once
    diary->setLocalZOrder(5);
    diary->setPosition(585, 420);
    // The ending starts after 0.5 + 4 x 0.3 = 1.7 s. The view is closed by hand instead of through
    // closeView, which would show the panel just before the story hides it.
    diary->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.f),
                                      ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.f), CallFunc::create([this] {
                                          _zoomLayer->setScale(0.f);
                                          // Has to be true before the story reaches storyArrival
                                          // and storyEnd, as both choose between intro and ending
                                          // by it.
                                          _found = true;
                                          char_Come_Effect();
                                      })));
}

void Phase12_FindDairy::idleVocal(float) {
    const int previous = _idle++;
    if (_current == kPurse) {
        // The count before the increment is tested, so after a reset to 0 the diary bounces on the
        // sixth tick; below, 19 means the twentieth. _current stays on the purse after the diary
        // is found, which also keeps the idle voice quiet during the ending.
        if (previous >= 5) {
            _parts[2]->runAction(bounce(1.1f, 0.2f));
            _idle = 0;
        }
        return;
    }
    if (previous >= 19) {
        _nagId = playSound(kNagVoice);
        _idle = 0;
        glowHint(Glow::Idle);
    }
}

void Phase12_FindDairy::wrongAppre(float) { playSound(kWrongVoices[random32() % 3]); }

// --- the zoom views --------------------------------------------------------------------------------------

void Phase12_FindDairy::changeZoom_Object() {
    if (!validObject(_current)) return;
    const View& view = kViews[_current - 1];
    _zoomLayer->setScale(1.f);
    if (SettingPanel* panel = getPanel()) panel->hideUI();
    for (int i = 1; i <= kPartCount; ++i) {
        Sprite* part = _parts[i - 1];
        // Some views leave endless actions on their parts, such as book 4's floating page and the
        // clock's drifting pieces. They go on while the layer is hidden and are ended here, at the
        // next opening.
        part->stopAllActions();
        part->setPosition(i <= view.centredUpTo ? kCentre : Vec2(kParkedCoordinate, kParkedCoordinate));
        part->setOpacity(255);
        part->setLocalZOrder(0);
        part->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    // Only the laptop's view draws part 2 as a replacement of what lies below.
    _parts[1]->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);

    switch (_current) {
        case 1: openLaptop(); break;
        case 2: openPurse(); break;
        case 3: openBook3(); break;
        case 4: openBook4(); break;
        case 5: openVase(); break;
        case 6: openBook6(); break;
        case 7: openClock(); break;
        case 8: openTea(); break;
        case 9: openGift(); break;
        default: break;
    }

    const std::string sound = view.sound;
    _background->runAction(Sequence::create(DelayTime::create(view.soundDelay), CallFunc::create([sound] { playSound(sound); })));
    if (_current != kPurse) {
        // A wrong object gets its spoken remark 1 s after the view opens, while the view is still
        // up: the shortest one lasts 2.2 s.
        scheduleOnce(schedule_selector(Phase12_FindDairy::wrongAppre), 1.f);
    } else {
        // All input off for 3 s from the opening: it comes back with the diary risen, at full opacity.
        lockAllInput(kPurseLock);
    }
}

// Called by the last step of a view's sequence. _current keeps its number, so a later tap simply
// overwrites it.
void Phase12_FindDairy::closeView() {
    if (_current == kLaptop && _laptopTexture) {
        _laptopTexture->removeFromParent();
        _laptopTexture = nullptr;
    }
    // Stops new hearts from being emitted.
    if (_current == 9 && _hearts) _hearts->stopSystem();
    _zoomLayer->setScale(0.f);
    if (SettingPanel* panel = getPanel()) panel->showUI();
}

void Phase12_FindDairy::openLaptop() {
    Sprite* frame = _parts[1];
    frame->setPosition(385, 535);
    frame->setTexture("Phs12_Object1_Animation_Part1.png");
    frame->setLocalZOrder(-1);
    _parts[0]->setTexture("Phs12_Object1_Animation_Part2.png");
    // Parts 1 and 3 stay hidden while the room is copied, so that they do not end up in the
    // picture; both are shown again once it is done.
    _parts[0]->setVisible(false);
    _parts[0]->setLocalZOrder(3);
    _parts[2]->setTexture("Phs12_Object1_Animation_Part4.png");
    _parts[2]->setVisible(false);
    _parts[2]->setPosition(385, 467);
    // With blending off the frame's pixels overwrite what is there, alpha included, instead of
    // mixing with it.
    frame->setBlendFunc(BlendFunc::DISABLE);

    // The room with the open view, drawn into a window-size picture at full scene height; the
    // frame (under the dim) is drawn once more so its clear pixels clear the picture. The level
    // is drawn in its own space, as the picture is shown inside it (its own vertical scale
    // would else be applied twice and the frame's second draw would miss the first): so the
    // picture lies exactly over what it copies. It is added to the tree only once drawn, so it
    // never samples itself.
    Scene* scene = Director::getInstance()->getRunningScene();
    const float savedScale = scene ? scene->getScaleY() : 1.f;
    if (scene) scene->setScaleY(1.f);
    if (_laptopTexture) _laptopTexture->removeFromParent();
    _laptopTexture = RenderTexture::create(768, 1024);
    // Without a texture the view still plays and closes, because the sequence that calls closeView
    // runs on part 3.
    if (_laptopTexture) {
        _laptopTexture->setPosition(kCentre);
        _laptopTexture->begin();
        if (Renderer* renderer = Director::getInstance()->getRenderer()) visit(renderer, getParentToNodeTransform(), 0);
        _laptopTexture->visitNode(frame);
        _laptopTexture->end();
        _zoomLayer->addChild(_laptopTexture, 0);
    }
    _parts[2]->setVisible(true);
    _parts[0]->setVisible(true);
    if (scene) scene->setScaleY(savedScale);

    _parts[2]->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(1.f, Vec2(385, 608)), DelayTime::create(1.f),
                                          MoveTo::create(1.f, Vec2(385, 467)), DelayTime::create(0.5f),
                                          CallFunc::create([this] { closeView(); })));
}

void Phase12_FindDairy::openPurse() {
    Sprite* diary = _parts[2];
    diary->setPosition(384, 412);
    const char* pictures[] = {"Phs12_Object2_Animation_Part1.png", "Phs12_Object2_Animation_Part2.png",
                              "Phs12_Object2_Animation_Part3.png", "Phs12_Object2_Animation_Part4.png",
                              "Phs12_Object2_Animation_Part6.png", "Phs12_Object2_Animation_Part7.png"};
    for (int i = 0; i < 6; ++i) _parts[static_cast<size_t>(i)]->setTexture(pictures[i]);
    _parts[4]->setVisible(false);
    // The diary lies at 1 and _parts[1] and _parts[3] at 2, so they cover it until it rises.
    for (int i : {0, 2}) _parts[static_cast<size_t>(i)]->setLocalZOrder(1);
    for (int i : {1, 3}) _parts[static_cast<size_t>(i)]->setLocalZOrder(2);
    // The picture changes at 1 s; at 2 s _parts[4] takes the place of _parts[3] and the diary
    // starts to rise, arriving at 2.5 s. That is inside the 3 s for which input is locked.
    _parts[3]->runAction(Sequence::create(DelayTime::create(1.f),
                                          CCImageChange::create("Phs12_Object2_Animation_Part5.png", 0.f),
                                          DelayTime::create(1.f), CallFunc::create([this] {
                                              _parts[4]->setVisible(true);
                                              _parts[3]->setVisible(false);
                                              _parts[2]->runAction(MoveTo::create(0.5f, kDiaryRisen));
                                          })));
}

void Phase12_FindDairy::openBook3() {
    Sprite* page = _parts[0];
    page->setTexture("Phs12_Object3_Animation_Part1.png");
    std::vector<SpriteFrame*> frames;
    // A picture that fails to load is left out, which shortens the flip by 0.2 s per frame.
    for (int f = 1; f <= 9; ++f)
        if (SpriteFrame* frame = SpriteFrame::createWithFile(getFormatedString("Phs12_Object3_Animation_Part%d.png", f)))
            frames.push_back(frame);
    Animation* flip = Animation::createWithSpriteFrames(frames, 0.2f);
    Animate* animate = flip ? Animate::create(flip) : nullptr;
    // Nine frames of 0.2 s make 1.8 s. If no animation could be made, a plain wait of that length
    // keeps the closing time the same.
    page->runAction(Sequence::create(DelayTime::create(0.3f), animate ? static_cast<FiniteTimeAction*>(animate)
                                                                      : DelayTime::create(1.8f),
                                     DelayTime::create(0.5f), CallFunc::create([this] { closeView(); })));
}

void Phase12_FindDairy::openBook4() {
    _parts[1]->setPosition(900, 1500);
    _parts[2]->setPosition(100, 1500);
    _parts[1]->setLocalZOrder(5);
    _parts[2]->setLocalZOrder(5);
    _parts[0]->setTexture("Phs12_Object4_Animation_Part1.png");
    _parts[1]->setTexture("Phs12_Object4_Animation_Part3.png");
    _parts[2]->setTexture("Phs12_Object4_Animation_Part4.png");
    // The two moves cancel out, so the page floats without drifting away.
    _parts[0]->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(0, 30)), MoveBy::create(0.5f, Vec2(0, -30)))));
    _parts[1]->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(2.f, Vec2(480, 512)), FadeOut::create(0.3f)));
    // Both flying parts move in step, but this one carries the extra wait and the closing call, so
    // closeView runs once.
    _parts[2]->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(2.f, Vec2(280, 512)), FadeOut::create(0.3f),
                                          DelayTime::create(0.5f), CallFunc::create([this] { closeView(); })));
}

void Phase12_FindDairy::openVase() {
    _parts[1]->setPosition(295, 475);
    _parts[1]->setOpacity(0);
    _parts[2]->setLocalZOrder(5);
    _parts[0]->setTexture("Phs12_Object5_Animation_Part4.png");
    _parts[1]->setTexture("Phs12_Object5_Animation_Part1.png");
    _parts[2]->setTexture("Phs12_Object5_Animation_Part2.png");
    // Ends at (276, 514), the point from which it starts, so several can be chained without a
    // jump.
    auto wobble = [] {
        return Sequence::create(MoveTo::create(0.4f, Vec2(260, 490)), MoveTo::create(0.4f, Vec2(280, 530)),
                                MoveTo::create(0.4f, Vec2(276, 514)));
    };
    _parts[2]->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.3f, Vec2(276, 514)), wobble(), wobble(),
                                          MoveTo::create(0.3f, kCentre)));
    // This part decides the closing time: 0.3 + 2.4 + 1 = 3.7 s. The moving part is done at 3.3 s
    // and rests for the last 0.4 s.
    _parts[1]->runAction(Sequence::create(DelayTime::create(0.3f), FadeIn::create(2.4f), DelayTime::create(1.f),
                                          CallFunc::create([this] { closeView(); })));
}

void Phase12_FindDairy::openBook6() {
    _parts[1]->setPosition(600, 400);
    _parts[1]->setLocalZOrder(5);
    _parts[0]->setTexture("Phs12_Object6_Animation_Part1.png");
    _parts[1]->setTexture("Phs12_Object6_Animation_Part3.png");
    _parts[1]->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(1.f, Vec2(350, 550)), bounce(1.1f, 0.2f),
                                          DelayTime::create(0.5f), CallFunc::create([this] { closeView(); })));
}

void Phase12_FindDairy::openClock() {
    for (int i = 0; i < 4; ++i) _parts[static_cast<size_t>(i)]->setLocalZOrder(1);
    // With the anchor at the middle of the lower edge, the turning part swings around its foot
    // like a clock hand. changeZoom_Object puts the anchor back to the centre for the next view.
    _parts[2]->setAnchorPoint(Vec2(0.5f, 0.f));
    _parts[3]->setAnchorPoint(Vec2(0.5f, 0.f));
    const char* pictures[] = {"Phs12_Object7_Animation_Part5.png", "Phs12_Object7_Animation_Part3.png",
                              "Phs12_Object7_Animation_Part1.png", "Phs12_Object7_Animation_Part2.png",
                              "Phs12_Object7_Tons_Part1.png",      "Phs12_Object7_Tons_Part2.png",
                              "Phs12_Object7_Tons_Part3.png",      "Phs12_Object7_Tons_Part4.png"};
    // Needs one picture for each of the kPartCount parts, so the list and the pool have to grow
    // together.
    for (int i = 0; i < kPartCount; ++i) _parts[static_cast<size_t>(i)]->setTexture(pictures[i]);
    _parts[1]->setPosition(383, 508);
    _parts[2]->setPosition(384, 503);
    _parts[3]->setPosition(384, 503);
    _parts[2]->runAction(Sequence::create(DelayTime::create(0.3f), RotateBy::create(5.f, 360.f), DelayTime::create(0.5f),
                                          CallFunc::create([this] { closeView(); })));
    // Directions for the last four parts. They drift out for 2 s and jump back to the centre,
    // which keeps the repeated relative moves from adding up.
    const Vec2 offsets[] = {{-200, 80}, {-200, -80}, {200, 100}, {200, -110}};
    for (int i = 0; i < 4; ++i)
        _parts[static_cast<size_t>(4 + i)]->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.2f), MoveBy::create(2.f, offsets[i]), Place::create(kCentre))));
}

void Phase12_FindDairy::openTea() {
    Sprite* pot = _parts[1];
    _parts[0]->setPosition(250, 412);
    pot->setPosition(500, 412);
    _parts[0]->setTexture("Phs12_Object8_Animation_Part3.png");
    pot->setTexture("Phs12_Object8_Animation_Part4.png");
    _tea = ParticleSystem::create("Prtcl_Tea.plist");
    if (_tea) {
        _tea->setPosition(47, 118);
        // As a child of the pot the stream follows its moves and its tilt.
        pot->addChild(_tea);
        // Holds the stream back until the pot has been raised and tilted, 1.0 s into the view; the
        // cup sound in kViews is set to the same moment.
        _tea->stopSystem();
    }
    // The callbacks below hold this opening's particle system directly and pass over it when it
    // could not be created, so the view still runs to its close.
    ParticleSystem* tea = _tea;
    pot->runAction(Sequence::create(
        MoveTo::create(0.5f, Vec2(320, 660)), RotateTo::create(0.5f, -45.f), CallFunc::create([tea] {
            if (!tea) return;
            // Cancels the -45 degrees inherited from the pot, so the tea keeps its own upright
            // direction while pouring.
            tea->setRotation(45.f);
            tea->resetSystem();
        }),
        DelayTime::create(2.f), CallFunc::create([tea] {
            if (!tea) return;
            tea->setRotation(0.f);
            tea->stopSystem();
        }),
        Spawn::create(MoveTo::create(0.5f, Vec2(500, 412)), RotateTo::create(0.5f, 0.f)), DelayTime::create(0.5f),
        CallFunc::create([this] { closeView(); })));
}

void Phase12_FindDairy::openGift() {
    Sprite* gift = _parts[0];
    gift->setTexture("Phs12_Object9_Animation_Part1.png");
    // Keeps the gift in front of the hearts, which are added at 0.
    gift->setLocalZOrder(2);
    _hearts = ParticleSystem::create("Ph12_Prtcl_Heart.plist");
    if (_hearts) {
        _hearts->setScaleX(DesignScale::x());
        _hearts->setScaleY(DesignScale::y());
        _hearts->setPosition(kCentre);
        _zoomLayer->addChild(_hearts, 0);
    }
    // Four bounces of 0.8 s plus the wait give 3.7 s, the value listed in kViews.
    gift->runAction(Sequence::create(Repeat::create(bounce(1.1f, 0.4f), 4), DelayTime::create(0.5f),
                                     CallFunc::create([this] { closeView(); })));
}
