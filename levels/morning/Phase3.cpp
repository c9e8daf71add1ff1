/*
 * Builds a level from a table of items and runs its tap loop. buildLevel() creates the background,
 * the hidden room items, their hidden twinkles and the buttons, and gives up at the first sprite
 * that cannot be made. A touch that passes isGuarded() is matched against the button boxes and
 * handed to chooseItem(), which advances the item's look, moves its twinkles, plays the sounds and
 * starts the next guard. The buttons' opacity doubles as the progress record that leads to
 * finish(). Item indices count from 0, while looks and picture numbers count from 1.
 */
#include "levels/morning/Phase3.h"

#include <cstdio>

#include "app/Globals.h"
#include "engine/actions/Action.h"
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

constexpr const char* kBackgroundPicture = "phase3_background.png";
constexpr const char* kButtonPattern = "phase3_panelObject%d_%d.png";  // item, 1 normal / 2 chosen
constexpr const char* kItemPattern = "phase3_Object%d_%d.png";         // item, look

constexpr float kButtonRowBase = 68.f;  // + Hight_Add - I5_Width / 2
constexpr int kZ = 0;                   // everything of the level; creation order decides

// Twinkle timing: each twinkle grows and shrinks forever in a rhythm of its own.
constexpr float kTwinkleWait = 0.5f;
constexpr float kTwinkleScaleTime = 0.5f;
constexpr float kTwinkleBig = 0.7f;
constexpr float kTwinkleSmall = 0.1f;

constexpr Vec2 P = Phase3::kParked;

/// A value in [0, 1]: a random 32-bit value over the largest one.
float random01Inclusive() { return static_cast<float>(static_cast<double>(random32()) / 4294967295.0); }

}  // namespace

// Items 1 to 6. Twinkle rows: one per look; kParked where that look leaves a twinkle out.
const std::array<Phase3::Item, Phase3::kItemCount> Phase3::kItems = {{
    {"diary", 75.f, {572.f, 428.f}, "Hmm! a dairy.mp3", 0, {}},
    {"make-up kit", 200.f, {119.f, 545.f}, "A Make up kit is must.mp3", 5,
     {{{{{169, 594}, {77, 611}, {142, 490}, {44, 522}, {219, 535}}},
       {{{163, 714}, {101, 624}, {170, 597}, {170, 488}, {193, 645}}},
       {{{70, 582}, {100, 588}, {201, 522}, {40, 466}, {134, 473}}},
       {{{88, 563}, {183, 596}, {152, 514}, {132, 482}, {83, 439}}},
       {{{19, 573}, {111, 576}, {204, 561}, {118, 493}, {110, 454}}}}}},
    {"mirror", 325.f, {379.f, 764.f}, "select a nice the mirror.mp3", 4,
     {{{{{388, 858}, {431, 788}, {327, 776}, {388, 680}}},
       {{{332, 807}, {412, 845}, {420, 785}, {418, 690}}},
       {{{397, 864}, {450, 790}, {356, 656}, {343, 813}}},
       {{{352, 828}, {386, 737}, {387, 652}, {430, 822}}},
       {{{369, 860}, {379, 757}, {359, 656}, {445, 835}}}}}},
    {"cellphone", 450.f, {127.f, 816.f}, "Don't forget the cellphone.mp3", 0, {}},
    {"cover", 575.f, {610.f, 801.f}, "choose a beautiful cover.mp3", 4,
     {{{{{635, 889}, {698, 828}, {621, 807}, {701, 774}}},
       {{{518, 818}, {575, 810}, P, P}},
       {{{572, 887}, {500, 828}, {698, 788}, {566, 740}}},
       {{{544, 862}, {592, 830}, {559, 754}, {648, 831}}},
       {{{536, 915}, {575, 811}, {615, 830}, {702, 755}}}}}},
    {"key-chain", 700.f, {190.f, 324.f}, "Pick a nice key-chain.mp3", 3,
     {{{{{101, 283}, {149, 307}, {253, 319}}},
       {{{215, 352}, {223, 260}, P}},
       {{{129, 338}, {202, 302}, {186, 367}}},
       {{{148, 344}, {221, 361}, P}},
       {{{201, 258}, {187, 308}, {212, 391}}}}}},
}};

Scene* Phase3::createScene() { return sceneWithLayer(create()); }

Vec2 Phase3::buttonPosition(int i) {
    // An index outside 0 to 5 gets a default Vec2, so the table is not read out of bounds.
    if (!valid(i)) return Vec2();
    return Vec2(kItems[i].buttonX, Hight_Add + kButtonRowBase - static_cast<float>(I5_Width / 2));
}

// The name takes the 1-based item number: i = 2, chosen, gives phase3_panelObject3_2.png.
std::string Phase3::buttonPicture(int i, bool chosen) { return formatName(kButtonPattern, i + 1, chosen ? 2 : 1); }

// Here look is already 1-based and goes in unchanged: i = 0 with look 5 gives
// phase3_Object1_5.png. Neither argument is range-checked.
std::string Phase3::itemPicture(int i, int look) { return formatName(kItemPattern, i + 1, look); }

Phase3::Voice Phase3::voiceForTap(int n) {
    // Praise has to be tested before the odd case, because 3, 7, 11 and so on are odd too. From n
    // = 0 the results run praise, item line, silent, praise, silent, item line, silent, praise.
    if (n == 0 || (n + 1) % 4 == 0) return Voice::Praise;
    if (n % 2 == 1) return Voice::ItemLine;
    return Voice::Silent;
}

Sprite* Phase3::getTwinkle(int i, int k) const {
    // The limit is the item's own group size, not kMaxTwinkles: the key-chain has three, so k = 3
    // gives null there.
    if (!valid(i) || k < 0 || k >= kItems[i].twinkles) return nullptr;
    return _twinkles[i][k];
}

// --- set-up ---------------------------------------------------------------------------------------

bool Phase3::buildLevel() {
    const Size win = Director::getInstance()->getWinSize();
    // All at one z-order: later ones are drawn over earlier ones, and the story backdrop, added
    // after these, covers them all.
    _background = createSprite(this, kBackgroundPicture, win.width / 2, win.height / 2, kZ);
    if (!_background) return false;
    if (isIphone5) _background->setScaleY(kBackgroundScaleY);

    for (int i = 0; i < kItemCount; ++i) {
        // The sprite starts with the picture of look 1 while _looks[i] stays 0, so the first tap
        // reveals look 1 instead of skipping to look 2.
        _items[i] = createSprite(this, itemPicture(i, 1), kItems[i].place, kZ);
        if (!_items[i]) return false;
        _items[i]->setVisible(false);
    }

    for (int i = 0; i < kItemCount; ++i) {
        for (int k = 0; k < kItems[i].twinkles; ++k) {
            Sprite* twinkle = createSprite(this, kTwinklePicture, kItems[i].twinkleAt[0][k], kZ);
            if (!twinkle) return false;
            twinkle->setVisible(false);
            // From scale 0 the first growth starts at nothing; later cycles swing between
            // kTwinkleSmall and kTwinkleBig.
            twinkle->setScale(0.f);
            const float r1 = random01Inclusive();
            const float r2 = random01Inclusive();
            // r1 and r2 are drawn once and then repeat, so twinkles drift apart. With r1 = 0.2 and
            // r2 = 0.8 a cycle lasts 0.7 + 0.5 + 1.3 + 0.5 = 3 s; the range is 2 to 4 s.
            twinkle->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(kTwinkleWait + r1), ScaleTo::create(kTwinkleScaleTime, kTwinkleBig),
                DelayTime::create(kTwinkleWait + r2), ScaleTo::create(kTwinkleScaleTime, kTwinkleSmall))));
            _twinkles[i][k] = twinkle;
        }
    }

    for (int i = 0; i < kItemCount; ++i) {
        _buttons[i] = createSprite(this, buttonPicture(i, false), buttonPosition(i), kZ);
        if (!_buttons[i]) return false;
    }
    return true;
}

// The hold goes on _background because that is the node isGuarded() asks about.
void Phase3::Start_Vocal(float) { holdFor(_background, kOpeningGuard); }

// --- play -------------------------------------------------------------------------------------------

bool Phase3::isGuarded() const { return isBusy(_background) || isStoryCharacterBusy(); }

bool Phase3::onTouchBegan(Touch*, Event*) {
    // A dropped touch still returns true, so it is claimed even though nothing happens.
    if (isGuarded()) return true;
    // The first button under the finger is the one chosen.
    for (int i = 0; i < kItemCount; ++i) {
        // The finger's place is read from touchPoint, not from the unnamed arguments, so it must
        // already hold this touch.
        if (_buttons[i]->getBoundingBox().containsPoint(touchPoint)) {
            chooseItem(i);
            break;
        }
    }
    return true;
}

void Phase3::chooseItem(int i) {
    Sprite* button = _buttons[i];
    // This opacity is the lasting mark that the button has been tapped; the completion test at the
    // end of this method reads it back.
    button->setOpacity(kChosenOpacity);
    ScaleInOutEffectOnce(button);
    // Every button goes back to its normal picture first, so that just the latest choice shows the
    // chosen one set further down.
    for (int j = 0; j < kItemCount; ++j) _buttons[j]->setTexture(buttonPicture(j, false));

    // Looks run 0, 1, 2, 3, 4, 5, 1 and so on. This must come before placeTwinkles(), which uses
    // the look minus 1 as a row index and would get -1 from an untouched item.
    _looks[i] = _looks[i] == kLookCount ? 1 : _looks[i] + 1;
    placeTwinkles(i);
    _items[i]->setVisible(true);
    _items[i]->setTexture(itemPicture(i, _looks[i]));
    button->setTexture(buttonPicture(i, true));

    if (ParticleSetup* particles = getParticleSetup())
        particles->ResetParticle(false, _items[i]->getPosition(), kItemBurstDelay);
    playSound(getFormatedString(kTapSparklePattern, randomInt(1, kTapSparkleCount)));

    // The count is read before it is raised, so the very first tap passes 0 and earns praise.
    switch (voiceForTap(_tapCount)) {
        case Voice::Praise: appriciation(); break;
        case Voice::ItemLine: playVoice(kItems[i].voice); break;
        case Voice::Silent: break;
    }
    ++_tapCount;

    holdFor(_background, kTapGuard);

    // Taps after completion still change looks and play sounds, but cannot request completion
    // again.
    if (_done) return;
    for (Sprite* b : _buttons)
        if (b->getOpacity() != kChosenOpacity) return;
    finish();
}

void Phase3::placeTwinkles(int i) {
    const Item& item = kItems[i];
    for (int k = 0; k < item.twinkles; ++k) {
        Sprite* twinkle = _twinkles[i][k];
        // Parked twinkles are made visible too; their far-off position is what keeps them out of
        // sight.
        twinkle->setVisible(true);
        // Look 3 of the mirror reads row 2, so its twinkle k = 2 moves to {356, 656}.
        twinkle->setPosition(item.twinkleAt[_looks[i] - 1][k]);
    }
}

void Phase3::finish() {
    // Set first, so a later chooseItem() returns before reaching this method again.
    _done = true;
    // The wait runs on the background, so it is also the tap guard until the signal.
    completeLevel(kFinishDelay, _background);
}
