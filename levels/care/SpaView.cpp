/*
 * Runs a spa scene in which the player pages through tools on a panel and drags them over a face
 * to mask, wash, dry, pluck and cream it. A touch goes to pickUp, which stores the chosen tool's
 * code in _toolInHand; moveStep then passes each move to that tool's handler, and endStep puts the
 * tool back and checks for the level's end. Finished tasks live in _taskBits, while much of the
 * working state sits in the sprites' own opacity, scale and tags. Coverage is measured with hidden
 * grids of points instead of pixels. Face and panel layers are shifted down by i5(), so points
 * must be converted between them and the level layer.
 */
#include "levels/care/SpaView.h"

#include <cmath>
#include <cstdio>

#include "app/Globals.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/CCImageChange.h"
#include "kit/CCSoundAction.h"
#include "kit/CCZorderLocal.h"
#include "kit/Helpers.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr const char* kStampPicture = "DummyBrush.png";
constexpr const char* kTipPicture = "DummyImg.png";
constexpr const char* kRing = "Common_Indication_Round.png";
constexpr const char* kOpenEyelash = "Spa_OpenEyelash.png";
constexpr const char* kCloseEyelash = "Spa_CloseEyelash.png";
constexpr const char* kTap = "main panel tap.mp3";
constexpr const char* kShowerPicture = "Spa_Shower.png";
constexpr const char* kSteamThumbPicture = "Spa_SteamThumb.png";
constexpr const char* kBlinkKey = "SpaView_blink";
constexpr const char* kCucumberWashKey = "SpaView_cucumberWash";
// These are action tags. They let the code stop just the pinch animation or just the pending
// greying, while a tool's move back to its home keeps running.
constexpr int kTweezerAnimTag = 7101;
constexpr int kTowelGreyTag = 7102;

// Panel-layer rectangles and targets the tools are tested against.
const Rect kFaceRect(100, 180, 400, 500);
// A Rect takes x, y, width and height, so this one spans x 170 to 370 and y 320 to 620.
const Rect kDarkCircleRect(170, 320, 200, 300);
const Rect kWashRect(185, 348, 578, 670);
const Rect kGlowRect(274, 418, 275, 324);
constexpr float kCucumberTargetSize = 30.f;
// The first index is the slice being dragged and the second is the eye. Each point is the
// lower-left corner of a 30 by 30 square: slice 0 meets eye 1 in x 391 to 421, y 555 to 585.
const Vec2 kCucumberTargets[2][2] = {{{209, 525}, {391, 555}}, {{302, 628}, {467, 628}}};

float i5() { return static_cast<float>(I5_Width); }
float hightAdd() { return Hight_Add; }
Vec2 parked() { return Vec2(kParkedCoordinate, kParkedCoordinate); }

Rect boxOf(const Node* node) { return node->getBoundingBox(); }
/// Whether a shown tool icon of the panel is under the point (tools at scale 0 never are).
bool hits(const Node* tool, const Vec2& p) {
    // The null test comes first, so a tool without a sprite is simply missed. A tool that is still
    // growing in after a page change can already be hit, but only within its smaller box.
    return tool && tool->getScaleX() > 0.f && tool->getScaleY() > 0.f && boxOf(tool).containsPoint(p);
}

void setPicture(Sprite* sprite, const std::string& file) {
    if (sprite) sprite->setTexture(file);
}

// The home points of the tools in the panel layer.
Vec2 towelHome() { return {410.f, hightAdd() + 57.f}; }
Vec2 showerHome() { return {611.f, hightAdd() + 71.f}; }
Vec2 darkCircleHome() { return {209.f, hightAdd() + 69.f}; }
Vec2 tweezerHome() { return {540.f, hightAdd() + 68.f}; }
Vec2 creamJarHome() { return {420.f, hightAdd() + 49.f}; }
Vec2 glowHome() { return {611.f, hightAdd() + 56.f}; }
Vec2 steamHome() { return {134.f, hightAdd() + 62.f}; }
Vec2 brushHome(int m) { return m == 2 ? Vec2(213.f, 164.f) : Vec2(255.f, 169.f); }

}  // namespace

// --- point sets -------------------------------------------------------------------------------------

const std::array<Vec2, SpaView::kBubbleCount>& SpaView::bubblePoints() {
    // The array is built on the first call and shared from then on, so the returned reference
    // stays valid. The points are in face-layer coordinates; buildPointSets subtracts i5() because
    // its sprites hang on the unshifted level layer.
    static const std::array<Vec2, kBubbleCount> p = {{
        {303, 717}, {326, 725}, {355, 741}, {388, 746}, {415, 751}, {434, 747}, {459, 730}, {481, 717},
        {352, 713}, {394, 715}, {421, 716}, {371, 701}, {391, 686}, {391, 649}, {388, 625}, {386, 605},
        {390, 573}, {462, 540}, {513, 548}, {495, 548}, {498, 510}, {481, 514}, {494, 476}, {470, 451},
        {452, 441}, {429, 425}, {412, 421}, {388, 414}, {366, 421}, {364, 408}, {399, 400}, {438, 425},
        {339, 424}, {328, 431}, {318, 445}, {305, 461}, {293, 477}, {288, 487}, {277, 515}, {293, 512},
        {300, 520}, {302, 532}, {321, 545}, {265, 552}, {253, 569}, {285, 549},
    }};
    return p;
}

// A mask or cream pass ends only after the tool's tip has met each of these points, so a new point
// must lie where the tip can reach it. A list shorter than kFaceCheckpoints would still compile
// and leave default points at its end.
const std::array<Vec2, SpaView::kFaceCheckpoints>& SpaView::faceGridPoints() {
    static const std::array<Vec2, kFaceCheckpoints> p = {{
        {284, 708}, {321, 735}, {360, 743}, {407, 730}, {446, 713}, {477, 685}, {364, 677}, {329, 702},
        {379, 717}, {383, 601}, {312, 556}, {339, 580}, {271, 578}, {303, 507}, {278, 535}, {469, 573},
        {500, 582}, {439, 534}, {469, 541}, {410, 689}, {317, 462}, {300, 585}, {441, 588}, {422, 560},
        {458, 508}, {380, 571}, {351, 445}, {332, 527}, {260, 557}, {503, 549}, {357, 702}, {484, 511},
        {439, 475}, {407, 452}, {469, 482}, {379, 440}, {429, 443}, {279, 497},
    }};
    return p;
}

// The points form two arcs, x 257 to 343 and x 420 to 497. The remover has to cover both before
// the pass counts as finished.
const std::array<Vec2, SpaView::kUnderEyeCheckpoints>& SpaView::underEyeGridPoints() {
    static const std::array<Vec2, kUnderEyeCheckpoints> p = {{
        {267, 604}, {280, 595}, {295, 591}, {311, 595}, {327, 599}, {343, 605}, {257, 609}, {420, 605}, {436, 599},
        {448, 597}, {458, 595}, {472, 595}, {480, 600}, {488, 606}, {497, 613}, {432, 600}, {421, 606}, {442, 589},
    }};
    return p;
}

const std::array<Vec2, SpaView::kPimpleCount>& SpaView::pimplePoints() {
    static const std::array<Vec2, kPimpleCount> p = {{
        {320, 719}, {388, 734}, {456, 711}, {281, 566}, {321, 558}, {292, 512}, {447, 556}, {426, 450}, {496, 577},
        {471, 493},
    }};
    return p;
}

// buildHairs uses these points as they are, without the i5() shift that the other sets get.
const std::array<Vec2, SpaView::kHairCount>& SpaView::hairPositions() {
    static const std::array<Vec2, kHairCount> p = {{
        {299, 545}, {295, 547}, {290, 551}, {296, 553}, {457, 547}, {463, 546}, {465, 545}, {456, 551},
    }};
    return p;
}

// moveTowel compares its count of wiped drops with kDropCount, so each of these drops has to be
// within the towel's reach.
const std::array<Vec2, SpaView::kDropCount>& SpaView::dropPoints() {
    static const std::array<Vec2, kDropCount> p = {{
        {296, 725}, {340, 738}, {382, 735}, {439, 728}, {438, 566}, {390, 677}, {362, 693}, {413, 720}, {346, 590},
        {307, 579}, {254, 582}, {270, 554}, {314, 531}, {287, 531}, {306, 499}, {322, 470}, {375, 452}, {426, 473},
        {428, 473}, {428, 527}, {460, 537}, {467, 559}, {501, 589}, {488, 550}, {486, 522}, {448, 486}, {386, 610},
        {414, 577},
    }};
    return p;
}

// --- set-up ------------------------------------------------------------------------------------------

Scene* SpaView::createScene() { return sceneWithLayer(create()); }

bool SpaView::buildLevel() {
    _taskBits.reset();
    // This bit shares the set with the tasks but is not one. It stays on until CompleteView has
    // run, which is how endStep knows that the ending is still to come.
    _taskBits.set(kCompletionPending);
    _taskCount = 0;
    _cucumberOnEye = {false, false};
    createPlayArea();
    // The background exists only after createPlayArea has run, so the stretch has to follow it.
    if (isIphone5) _background->setScaleY(1.3f);
    return true;
}

// The order of the steps matters: the panel layer must exist before the tool icons, particles and
// page dots are attached to it.
void SpaView::createPlayArea() {
    const Size win = Director::getInstance()->getWinSize();
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    // The first texture holds a copy of the bare face, which lies over the masks and is rubbed
    // away to reveal them. The second holds a copy of the dark circles, which is rubbed away to
    // remove them.
    _coverTexture = RenderTexture::create(w, h);
    _circleTexture = RenderTexture::create(w, h);
    for (auto [rt, z] : {std::pair{_coverTexture, 5}, std::pair{_circleTexture, 7}}) {
        // A texture that could not be created is skipped here, and the code that draws into or
        // clears the textures tests for null as well.
        if (!rt) continue;
        rt->setPosition(win.width / 2, win.height / 2);
        addChild(rt, z);
    }
    _rubTarget = _coverTexture;
    // This remembers the cover texture, so that a page change can point _rubTarget back at it
    // after the dark-circle tool has switched to the other one.
    _firstTexture = _coverTexture;

    _background = createSprite(this, "Spa_background.png", win.width / 2, win.height / 2, 0);
    buildFace();
    buildPointSets();
    // The two rings that show where the dark circles are.
    const Vec2 markerAt[2] = {{297.f, 588.f - i5()}, {466.f, 587.f - i5()}};
    for (int i = 0; i < 2; ++i) {
        _eyeMarkers[static_cast<size_t>(i)] = createSprite(this, kRing, markerAt[i], 50);
        Sprite* m = _eyeMarkers[static_cast<size_t>(i)];
        m->setScale(0.3f);
        m->setVisible(false);
        // The pulse between 0.3 and 0.2 runs from the start even while the ring is hidden, so
        // showing a ring takes no more than setVisible.
        m->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 0.2f), ScaleTo::create(0.3f, 0.3f))));
    }
    waterDrops();
    buildHairs();
    buildPanel();
    // Running from the start, parked off-screen: it shows wherever the steam is held.
    _steamParticle = AddParticle(this, "steamParticle.plist", parked(), false, false, 500);
    buildToolIcons();
    buildParticles();
    // This sprite is a probe, not a picture to look at: it lies below the background, and its
    // bounding box stands for the working tip of the tool in hand. Each handler places it at its
    // own offset from the finger.
    _toolTip = createSprite(this, kTipPicture, parked(), -1000);
    for (int k = 0; k < kPageCount; ++k) {
        // The dots are 31 apart, so the yellow one for page 2 stands at x 383. The white dot is
        // added after the yellow one and covers it, which marks the current page.
        _yellowDots[static_cast<size_t>(k)] =
            createSprite(_panelLayer, "Spa_YellowIndication.png", 321.f + 31.f * static_cast<float>(k), 142.5f);
        _whiteDots[static_cast<size_t>(k)] =
            createSprite(_panelLayer, "Spa_WhiteIndication.png", 322.f + 31.f * static_cast<float>(k), 142.f);
        _whiteDots[static_cast<size_t>(k)]->setVisible(k == 0);
    }
    _spares[0] = createSprite(this, "Spa_FacePimple.png", 5100.f, 1104.f, 1000);
    _spares[1] = createSprite(this, "Spa_FacePimple.png", 72100.f, 1104.f, 1000);
    // The slices on the eyes exist from the start and are shown by opacity. Their places are
    // stored because washing slides them off the screen and cucumberReset has to bring them back.
    _eyeCucumberHomes = {Vec2(302.f, 626.f - i5()), Vec2(465.f, 622.f - i5())};
    const char* slices[2] = {"Spa_Charleft-cucumber.png", "Spa_Charright-cucumber.png"};
    for (size_t i = 0; i < 2; ++i) {
        _eyeCucumbers[i] = createSprite(this, slices[i], _eyeCucumberHomes[i], 10);
        _eyeCucumbers[i]->setOpacity(0);
    }
}

// The sprites in the face layer share one z order, so they draw in the order of creation, with the
// masks on top of the face. Eyelid, dark circles, eyebrows and dirt go on the level layer at z 6
// to 10 instead, above the cover texture at z 5, or the copied face would hide them.
void SpaView::buildFace() {
    _faceLayer = Layer::create();
    _faceLayer->setPosition(0.f, -i5());
    addChild(_faceLayer, 0);
    _eyeWhites = createSprite(_faceLayer, "Spa_Eye_Back_Whight_Part.png", 384.f, 627.f);
    _eyeballs = createSprite(_faceLayer, "Spa_eyeball.png", 384.f, 627.f);
    _face = createSprite(_faceLayer, "Spa_Character.png", 383.f, 513.f);
    const char* masks[4] = {"Spa_GreenMask.png", "Spa_BlueMask.png", "Spa_White Mask.png", "Spa_white-mask1.png"};
    // Masks 0 to 2 belong to pages 0 to 2, and mask 3 is the cream. Even at opacity 0 the box of
    // mask 0 is used as the area of the face by the towel, the steam and maskVisibleFun.
    for (size_t i = 0; i < 4; ++i) {
        _faceMasks[i] = createSprite(_faceLayer, masks[i], 379.f, 588.f);
        _faceMasks[i]->setOpacity(0);
    }
    _eyebrowBase = createSprite(this, "Spa_eyebraw.png", 381.f, 677.f - i5(), 10);
    _eyelid = createSprite(this, kOpenEyelash, 381.f, 620.f - i5(), 7);
    _darkCircles = createSprite(this, "Spa_EyeDarkPart.png", 385.f, 601.f - i5(), 6);
    // Three dirt overlays, one per mask (the cream's end clears the third).
    for (int i = 0; i < kDirtCount; ++i)
        _dirt[static_cast<size_t>(i)] =
            createSprite(this, getFormatedString("Spa_DirtMask_%d.png", i + 1), 382.f, 600.f - i5(), 10);
}

void SpaView::buildPointSets() {
    const Vec2 down(0.f, -i5());
    for (const Vec2& p : bubblePoints()) {
        Sprite* s = createSprite(this, "Spa_Bubble1.png", p + down, 10);
        s->setOpacity(0);
        s->setTag(0);
        _bubbles.push_back(s);
    }
    // Grid sprites stay invisible, as just their boxes and scales are used. Scale 1 means still to
    // be rubbed and scale 0 means rubbed.
    for (const Vec2& p : faceGridPoints()) {
        Sprite* s = createSprite(this, kStampPicture, p + down, 0);
        s->setVisible(false);
        _faceGrid.push_back(s);
    }
    for (const Vec2& p : underEyeGridPoints()) {
        Sprite* s = createSprite(this, kStampPicture, p + down, 0);
        s->setVisible(false);
        // At 0.5 a point counts neither as rubbable nor as rubbed, since maskVisibleFun tests for
        // exactly 1 and 0. Show_faceDummy has to raise these points to 1 first, which happens on
        // arrival at page 4.
        s->setScale(0.5f);
        _underEyeGrid.push_back(s);
    }
    for (const Vec2& p : pimplePoints()) {
        Sprite* pimple = createSprite(this, "Spa_FacePimple.png", p + down, 10);
        pimple->setTag(1);
        _pimples.push_back(pimple);
        Sprite* marker = createSprite(this, kRing, p + down, 10);
        marker->setScale(0.3f);
        marker->setVisible(false);
        marker->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 0.2f), ScaleTo::create(0.3f, 0.3f))));
        _pimpleMarkers.push_back(marker);
    }
}

void SpaView::waterDrops() {
    for (const Vec2& p : dropPoints()) {
        const Vec2 at(p.x, p.y - i5());
        Sprite* drop = createSprite(this, "Spa_sprywater.png", at, 10);
        drop->setTag(0);
        drop->setVisible(false);
        drop->setOpacity(0);
        // With a 32-bit random value the delay lies between 0.5 and 1.5 seconds, so the drops do
        // not run in step. Both loops below use the same value, which keeps each drop's slide and
        // fade together.
        const float r = 0.5f + static_cast<float>(static_cast<double>(random32()) / 4294967295.0);
        // The first slide covers 8 units, from the drop's own point down. After that the drop
        // restarts 8 above the point, so later slides cover 16 units in the same 2 seconds.
        drop->runAction(RepeatForever::create(Sequence::create(DelayTime::create(r),
                                                               MoveTo::create(2.f, Vec2(at.x, at.y - 8.f)),
                                                               Place::create(Vec2(at.x, at.y + 8.f)))));
        // This loop goes on changing the opacity of hidden drops too. It is therefore visibility,
        // not opacity, that decides whether a drop shows and whether the towel can wipe it.
        drop->runAction(RepeatForever::create(Sequence::create(DelayTime::create(r), FadeTo::create(2.f, 0),
                                                               FadeTo::create(0.f, 255))));
        _drops.push_back(drop);
    }
}

void SpaView::buildHairs() {
    for (int n = 1; n <= kHairCount; ++n) {
        // Pictures are numbered from 1 and positions from 0, so Spa_EyeBrow1.png goes to
        // hairPositions()[0].
        Sprite* hair = Sprite::create(getFormatedString("Spa_EyeBrow%d.png", n));
        if (!hair) continue;
        hair->setPosition(hairPositions()[static_cast<size_t>(n - 1)]);
        // This tag marks a hair that is still in place. moveTweezer sets it to 0 when the hair
        // comes off, so that a hair is counted once.
        hair->setTag(kHairOnBrow);
        addChild(hair, 10);
        _hairs.push_back(hair);
    }
}

void SpaView::buildPanel() {
    _panelLayer = Layer::create();
    // With cascading on, a fade of the panel layer also fades the tools and arrows in it.
    _panelLayer->setCascadeOpacityEnabled(true);
    _panelLayer->setPosition(0.f, -i5());
    addChild(_panelLayer, 50);
    _panelBackground = createSprite(_panelLayer, "Spa_panel.png", 384.f, 111.f);
    // The tag of the background mirrors _toolInHand. Code that changes the one sets the other
    // along with it.
    _panelBackground->setTag(-1);

    auto arrow = [this](const char* picture, int tag) {
        MenuItemImage* item = MenuItemImage::create(picture, picture, [this](Ref* sender) { controlNextPrev(sender); });
        item->setTag(tag);
        return item;
    };
    _prevArrow = arrow("Spa_PrevArrow.png", kPrevTag);
    _nextArrow = arrow("Spa_NextArrow.png", kNextTag);
    _prevArrow->setOpacity(kDimmed);
    _arrowMenu = Menu::create(_prevArrow, _nextArrow);
    _arrowMenu->alignItemsHorizontallyWithPadding(610.f);
    _arrowMenu->setPosition(384.f, hightAdd() + 120.f);
    _arrowMenu->setTag(0);
    _panelLayer->addChild(_arrowMenu);
}

void SpaView::buildToolIcons() {
    auto icon = [this](const char* picture, const Vec2& at, int z = 0) {
        Sprite* s = createSprite(_panelLayer, picture, at, z);
        // The anchor is at the middle of the lower edge, so a tool grows upward from the panel
        // when its page opens. The home points are positions of that edge, not of the centre.
        s->setAnchorPoint(Vec2(0.5f, 0.f));
        s->setScale(0.f);
        return s;
    };
    const float ha = hightAdd();
    _towel = icon("Spa_Towel.png", towelHome());
    // pickUp refuses a dimmed towel. Show_Water_Drops enables it once there is something to wipe.
    _towel->setOpacity(kDimmed);
    _shower = icon(kShowerPicture, showerHome());
    _maskBowls[0] = icon("Spa_Mask1.png", {189.f, ha + 71.f});
    _maskBowls[0]->setTag(0);
    _maskBowls[1] = icon("Spa_Mask2.png", {196.f, ha + 71.f});
    _maskBowls[2] = icon("Spa_Mask3.png", {196.f, ha + 71.f});
    _maskBrushes[0] = icon("Spa_BrushMask1.png", {255.f, 169.f});
    _maskBrushes[1] = icon("Spa_BrushMask2.png", {232.f, 165.f});
    _maskBrushes[2] = icon("Spa_BrushMask3.png", {217.f, 149.f});
    // The tag of a brush tells how far its coat is: 1 is ready for a new coat, 2 is a coat laid
    // under the cover, 3 is a finished coat. Changing the page sets it back to 1.
    for (Sprite* b : _maskBrushes) b->setTag(1);
    _pimpleRemover = icon("Spa_PimpleRemover.png", {250.f, ha + 66.f});
    _markRemover = icon("Spa_PimpleMarkRemover.png", {576.f, ha + 74.f});
    _cucumberPlate = icon("Spa_CucumberPlate.png", {228.f, ha + 51.f});
    _cucumberPlate->setTag(-1);
    _cucumberHomes = {Vec2(186.f, 174.f), Vec2(248.f, 169.f)};
    for (size_t i = 0; i < 2; ++i) {
        _panelCucumbers[i] = icon("Spa_PanelCucumber.png", _cucumberHomes[i], 10);
        _panelCucumbers[i]->setTag(0);
    }
    _darkCircleRemover = icon("Spa_Eye_Dark-CircleRemover.png", darkCircleHome());
    _darkCircleRemover->setTag(0);
    _tweezer = icon("Spa_Tweeser.png", tweezerHome());
    _tweezer->setTag(0);
    _steamThumb = icon(kSteamThumbPicture, steamHome());
    _steamThumb->setTag(0);
    _creamJar = icon("Spa_Cream.png", {420.f, ha + 56.f});
    _creamMove = icon("Spa_Cream4Move.png", {363.f, ha + 60.f});
    _creamHand = createSprite(_panelLayer, "Spa_Hand.png", parked(), 5);
    _creamHand->setScale(0.7f);
    _blusherBox = icon("Spa_BlusherBox.png", {639.f, ha + 56.f});
    _glowBottle = icon("Spa_Blusher.png", glowHome());
    _glowBottle->setTag(0);
    // The other pages stay at scale 0 until controlNextPrev grows their tools.
    for (Sprite* s : pageItems(0)) s->setScale(1.f);
}

void SpaView::buildParticles() {
    _showerParticle = AddParticle(_panelLayer, "shower_view1_particle.plist", Vec2::ZERO, true, false, 5);
    _toolBurst = AddParticle(this, "ToolCompleteParticle.plist", Vec2(400.f, 546.f), true, false, 49);
    _phaseBurst = ParticleSystem::create("PhaseCompleteParticle.plist");
    // The particle system is created idle, and a later resetSystem starts a burst. Its z order of
    // 49 keeps the burst just under the panel layer at 50.
    _phaseBurst->stopSystem();
    addChild(_phaseBurst, 49);
    _sparkles = ParticleSystem::create("talkemsp.plist");
    _sparkles->stopSystem();
    _panelLayer->addChild(_sparkles);
    _pimpleBurst = ParticleSystem::create("New_pimple.plist");
    _pimpleBurst->stopSystem();
    addChild(_pimpleBurst, 0);
}

// Pages 0 to 2 differ in bowl and brush but share the towel and shower, and page 5 uses the same
// shower again. An unknown page gives an empty list, so loops over it do nothing.
std::vector<Sprite*> SpaView::pageItems(int page) const {
    switch (page) {
        case 0:
        case 1:
        case 2:
            return {_maskBowls[static_cast<size_t>(page)], _maskBrushes[static_cast<size_t>(page)], _towel, _shower};
        case 3: return {_pimpleRemover, _markRemover};
        case 4: return {_darkCircleRemover, _tweezer};
        case 5: return {_cucumberPlate, _panelCucumbers[0], _panelCucumbers[1], _shower};
        case 6: return {_steamThumb, _creamJar, _creamMove, _blusherBox, _glowBottle};
        default: return {};
    }
}

// Each tool named in pageItems must also be listed here, because scaleAllPanelItems hides tools
// through this list and one left out would stay on screen after its page. The cream hand is
// missing on purpose: it is parked, not scaled.
std::vector<Sprite*> SpaView::allToolIcons() const {
    return {_towel,         _shower,        _maskBowls[0],      _maskBrushes[0],    _maskBowls[1],
            _maskBrushes[1], _maskBowls[2],  _maskBrushes[2],    _pimpleRemover,     _markRemover,
            _darkCircleRemover, _tweezer,   _cucumberPlate,     _panelCucumbers[0], _panelCucumbers[1],
            _steamThumb,    _creamJar,      _creamMove,         _blusherBox,        _glowBottle};
}

// --- small helpers --------------------------------------------------------------------------------------

void SpaView::stopEffect(unsigned& id) {
    // An id of 0 means that no sound is playing. Clearing the id makes repeated calls harmless,
    // which matters because several paths may stop the same loop.
    if (id != 0) AudioEngine::getInstance()->stopEffect(id);
    id = 0;
}

// The rubbing sounds share one gate, the busy state of _background. While it is held for the guard
// time, further calls return without a sound and leave *id as it was, so handlers can call this on
// each touch event.
void SpaView::throttled(const char* file, float guard, unsigned* id) {
    if (isBusy(_background)) return;
    const unsigned played = playSound(file);
    if (id) *id = played;
    holdFor(_background, guard);
}

void SpaView::hideUIIfPanel() {
    if (getPanel()) getPanel()->hideUI();
}

void SpaView::showUIIfPanel() {
    if (getPanel()) getPanel()->showUI();
}

// The panel layer stands i5() lower than the level layer, so the same spot has a y that is larger
// by i5() there. With an offset of 88, a level y of 500 becomes 588.
Vec2 SpaView::panelPointOf(const Vec2& layerPoint) const { return layerPoint + Vec2(0.f, i5()); }


// --- paging -------------------------------------------------------------------------------------------

void SpaView::controlNextPrev(Ref* sender) {
    auto* arrow = dynamic_cast<MenuItemImage*>(sender);
    // Refusing a busy arrow also protects the tap animation below, which reads the arrow's resting
    // scale from the arrow itself. Read in mid-animation, a wrong scale would become permanent.
    if (!arrow || isBusy(arrow)) return;
    if (getPanel() && getPanel()->isPopupOpen()) return;
    int page = _page;
    if (arrow->getTag() == kNextTag) {
        if (page >= kPageCount - 1) {
            arrow->setOpacity(kDimmed);
            return;
        }
        ++page;
        // A second step jumps over the page that is not shown. This holds only while that page is
        // neither the first nor the last, or the index would leave the range.
        if (page == kNeverShownPage) ++page;
    } else if (arrow->getTag() == kPrevTag) {
        if (page <= 0) {
            arrow->setOpacity(kDimmed);
            return;
        }
        --page;
        if (page == kNeverShownPage) --page;
    } else {
        return;
    }
    _page = page;
    _arrowMenu->setTag(page);

    TapButtonSound();
    playSound("Panel Entry.mp3");
    engine::log("NPBtn === %d", _page);
    const float s = arrow->getScale();
    // ScaleBy multiplies: at a scale of 1 the factor is 0.9, so the arrow shrinks to 0.9 and then
    // returns to exactly 1.
    arrow->runAction(Sequence::create(ScaleBy::create(0.2f, s - 0.1f), ScaleTo::create(0.2f, s)));

    _prevArrow->setOpacity(kEnabled);
    _nextArrow->setOpacity(kEnabled);
    // This must come before _maskIndex changes, because it resets the brush of the page being
    // left. It must also come before the new tools grow, because it sets all tools to scale 0.
    scaleAllPanelItems();
    for (Sprite* dot : _whiteDots) dot->setVisible(false);
    _whiteDots[static_cast<size_t>(_page)]->setVisible(true);

    if (_page == 0) _prevArrow->setOpacity(kDimmed);
    if (_page == kPageCount - 1) _nextArrow->setOpacity(kDimmed);
    // These pages rub against the grids, so they begin with all points unrubbed. The cream on page
    // 6 resets the grids in pickUp instead.
    if (_page <= 2 || _page == 4) Show_faceDummy();
    if (_page <= 2) {
        // On later pages _maskIndex keeps the last mask page visited, so it is a usable index at
        // any time.
        _maskIndex = _page;
        _maskBowls[0]->setTag(_page);
    }
    for (Sprite* item : pageItems(_page)) item->runAction(ScaleTo::create(0.4f, 1.f));
    _toolInHand = kNoTool;
    _panelBackground->setTag(kNoTool);
}

// Brings the scene back to a neutral state between pages: no mask, drops, slices or tool in use.
// Finished tasks and dirt already washed off are left alone, so paging costs no progress in those.
void SpaView::scaleAllPanelItems() {
    park(_creamHand);
    for (Sprite* c : _panelCucumbers) c->setTag(0);
    Hide_Bubble();
    Hide_Water_Drops();
    _showerMode = kShowerWets;
    for (Sprite* m : _faceMasks) m->setOpacity(0);
    // The dark-circle tool may have redirected the rubbing, and the masks and cream need the cover
    // texture again.
    _rubTarget = _firstTexture;
    _maskBrushes[static_cast<size_t>(_maskIndex)]->setTag(1);
    _toolInHand = kNoTool;
    _maskBrushes[0]->setTag(1);
    for (Sprite* c : _eyeCucumbers) c->setOpacity(0);
    resetCreamJar();
    _steamThumb->stopAllActions();
    _creamMove->stopAllActions();
    for (Sprite* s : allToolIcons()) s->setScale(0.f);
    for (size_t i = 0; i < 2; ++i) {
        _panelCucumbers[i]->setPosition(_cucumberHomes[i]);
        _panelCucumbers[i]->setTag(0);
    }
    _cucumberOnEye = {false, false};
    openEye();
}

// --- face state ---------------------------------------------------------------------------------------

void SpaView::Show_faceDummy() {
    // Both grids are reset together, so any coverage gained in an unfinished pass is lost.
    for (Sprite* s : _faceGrid) s->setScale(1.f);
    for (Sprite* s : _underEyeGrid) s->setScale(1.f);
}

void SpaView::Hide_Bubble() {
    for (Sprite* b : _bubbles) {
        b->setScale(1.f);
        b->setOpacity(0);
        b->setTag(0);
    }
}

void SpaView::Hide_Water_Drops() {
    for (Sprite* d : _drops) {
        d->setOpacity(0);
        d->setVisible(false);
    }
    // Replacing a pending greying leaves at most one at a time. Stopping by tag matters, because
    // the towel may be on its way home and stopping all its actions would strand it.
    _towel->stopAllActionsByTag(kTowelGreyTag);
    Action* grey = Sequence::create(DelayTime::create(0.4f), FadeTo::create(0.f, kDimmed));
    grey->setTag(kTowelGreyTag);
    _towel->runAction(grey);
}

void SpaView::Show_Water_Drops() {
    // The count has to restart with the fresh drops, since moveTowel takes kDropCount wiped drops
    // as a dry face.
    _wipedDrops = 0;
    for (Sprite* d : _drops) {
        d->setVisible(true);
        d->runAction(FadeTo::create(1.f, 255));
    }
    // A greying still pending from an earlier hide must not disable the towel over fresh drops.
    _towel->stopAllActionsByTag(kTowelGreyTag);
    _towel->setOpacity(kEnabled);
}

void SpaView::openEye() {
    setPicture(_eyelid, kOpenEyelash);
    // Many paths call openEye, often while the eye is already open. The test keeps those calls
    // from scheduling the blink again.
    if (!isScheduled(kBlinkKey)) schedule([this](float dt) { EyeBlink(dt); }, kBlinkInterval, kBlinkKey);
}

void SpaView::closeEye() {
    // The timer and any running blink must both be stopped before the picture changes. Otherwise
    // the blink's last frame would open the eye again.
    unschedule(kBlinkKey);
    _eyelid->stopAllActions();
    setPicture(_eyelid, kCloseEyelash);
}

void SpaView::EyeBlink(float) {
    Animation* blink = Animation::create();
    // Three frames at 0.1 seconds each give a blink of 0.3 seconds. It ends on the open picture,
    // so the eyelid comes to rest open.
    for (const char* file : {kOpenEyelash, kCloseEyelash, kOpenEyelash}) blink->addSpriteFrameWithFile(file);
    blink->setDelayPerUnit(0.1f);
    _eyelid->runAction(Animate::create(blink));
}

// --- tasks ------------------------------------------------------------------------------------------------

void SpaView::ToolCompleteFun(int bit) {
    // A task counts once: a bit that is already set is refused, which lets moveStep and the
    // handlers report the same task again and again. The upper bound also keeps the completion bit
    // from being taken for a task.
    if (bit < 0 || bit >= kCompletionPending || _taskBits.test(static_cast<size_t>(bit))) return;
    ++_taskCount;
    engine::log("LevelComplete%d", _taskCount);
    playSound("particle 1.mp3");
    _toolBurst->resetSystem();
    _taskBits.set(static_cast<size_t>(bit));
}

void SpaView::CompleteView() {
    // endStep calls this on each release while the completion bit is set. Moving the count past
    // the goal, together with clearing that bit, makes the ending play a single time.
    if (_taskCount != kTaskGoal) return;
    _taskCount = kTaskGoal + 1;
    _background->runAction(Sequence::create(DelayTime::create(kFeelingGoodDelay),
                                            CCSoundAction::create("Feeling good.mp3", 1.27f, 0)));
    playSound("PARTICLE.mp3");
    _phaseBurst->resetSystem();
    _spares[1]->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.25f, 1.1f), ScaleTo::create(0.25f, 1.f))));
    _taskBits.reset(kCompletionPending);
    if (getPanel()) getPanel()->levelScaleInOut();
}

// --- rub-off layers and checkpoint grids --------------------------------------------------------------

void SpaView::faceSnapshot() {
    if (!_coverTexture) return;
    _coverTexture->clear(0, 0, 0, 0);
    // The face is drawn alone, at the place where it shows in the level layer (its layer stands
    // I5_Width lower), so the texture covers it exactly and nothing changes on screen.
    const Vec2 home = _face->getPosition();
    _face->setPosition(home + _faceLayer->getPosition());
    _coverTexture->begin();
    // The masks are siblings of the face, not its children, so they are not drawn into the copy.
    // That is what lets the copy hide them.
    _coverTexture->visitNode(_face);
    _coverTexture->end();
    _face->setPosition(home);
}

void SpaView::copyDarkCircles() {
    if (!_circleTexture) return;
    // At z -1 the real sprite lies behind the background, so only the copy in the texture is seen.
    // Rubbing the copy away then looks like removing the circles themselves.
    reorderChild(_darkCircles, -1);
    _circleTexture->begin();
    _circleTexture->visitNode(_darkCircles);
    _circleTexture->end();
}

void SpaView::setSmoothRender(Touch* touch) {
    if (!_rubTarget || !touch) return;
    const Vec2 c = convertToNodeSpace(touch->getLocation());
    const Vec2 p = convertToNodeSpace(touch->getPreviousLocation());
    const float d = c.distance(p);
    // Short moves are dropped, and with them a distance of 0, by which the loop below would
    // divide.
    if (!(d > 1.f)) return;
    // The stamp is not added to any node, so this reference is what keeps it alive while it is
    // drawn.
    RefPtr<Sprite> stamp = Sprite::create(kStampPicture);
    if (!stamp) return;
    stamp->setScale(0.5f);
    // This blend ignores the stamp's colour and multiplies what is in the texture by the stamp's
    // alpha. Where the stamp is transparent the texture is erased, and where it is opaque the
    // texture stays.
    stamp->setBlendFunc(BlendFunc{GLBlend::ZERO, GLBlend::SRC_ALPHA});
    const Size remover = _darkCircleRemover->getContentSize();
    if (_toolInHand != kCreamHand && _toolInHand != kDarkCircleRemover) stamp->setRotation(25.f);
    _rubTarget->begin();
    // One stamp is drawn per unit of distance, from near the previous point to the current one, so
    // that a fast stroke leaves no gaps. A distance of 5.5 gives j from 5 to 0, six stamps, the
    // last exactly at the current point.
    for (int j = static_cast<int>(std::floor(d)); j >= 0; --j) {
        const Vec2 b = c + (p - c) * (static_cast<float>(j) / d);
        // The stamp is offset to suit the tool: the finger itself for the cream, and a spot above
        // the finger for the others.
        if (_toolInHand == kCreamHand)
            stamp->setPosition(b);
        else if (_toolInHand == kDarkCircleRemover)
            stamp->setPosition(b.x - remover.width / 2.5f, b.y + remover.height - 20.f);
        else
            stamp->setPosition(b + Vec2(10.f, 180.f));
        _rubTarget->visitNode(stamp.get());
    }
    _rubTarget->end();
}

// Marks the grid points under the tip as rubbed and returns true once none is left. It changes
// state, so even a call made just to ask the question counts as a touch, and an empty grid gives
// true at once.
bool SpaView::maskVisibleFun() {
    const Rect tip = boxOf(_toolTip);
    if (tip.intersectsRect(boxOf(_faceMasks[0]))) throttled("Red mask.mp3", 1.02f);
    const bool underEye = _toolInHand == kDarkCircleRemover;
    const std::vector<Sprite*>& grid = underEye ? _underEyeGrid : _faceGrid;
    bool allClear = true;
    for (Sprite* point : grid) {
        // Exact comparison works here because Show_faceDummy sets precisely 1 and rubbing sets
        // precisely 0.
        if (point->getScaleX() == 1.f && point->getScaleY() == 1.f && tip.intersectsRect(boxOf(point))) {
            point->setScale(0.f);
            // One touched point of a mask is enough to turn the shower from wetting to washing.
            // Cream and the dark-circle tool leave the mode alone, as the shower does not wash
            // them off.
            if (!underEye && _toolInHand != kCreamHand) _showerMode = kShowerWashes;
        }
        if (point->getScaleX() != 0.f || point->getScaleY() != 0.f) allClear = false;
    }
    return allClear;
}

void SpaView::showerVisibleFun(float) {
    // This runs from the scheduler without a touch of its own, so it relies on touchPoint, which
    // moveStep refreshes.
    if (!kWashRect.containsPoint(touchPoint)) return;
    if (_showerMode == kShowerWets) {
        // The test for equality brings up the drops once per pick-up, as the counter goes on past
        // the limit. pickUp sets it back to 0.
        if (++_showerTicks == kShowerTicksToWet) Show_Water_Drops();
        return;
    }
    if (_showerMode != kShowerWashes) return;
    Sprite* mask = _faceMasks[static_cast<size_t>(_maskIndex)];
    Sprite* dirt = _dirt[static_cast<size_t>(_maskIndex)];
    // The subtraction is done in int, so a value of 2 stops at 0 instead of wrapping round to 255.
    // From 255 in steps of 3 the mask reaches 3 after 84 calls, which passes the limit of 4 below.
    mask->setOpacity(static_cast<uint8_t>(std::max(0, mask->getOpacity() - 3)));
    dirt->setOpacity(static_cast<uint8_t>(std::max(0, dirt->getOpacity() - 3)));
    if (mask->getOpacity() <= 4) {
        dirt->setOpacity(0);
        mask->setOpacity(0);
        // The washed face is ready for another coat, with the grids unrubbed and the shower
        // wetting again. The new drops give the towel its work.
        Show_faceDummy();
        _showerMode = kShowerWets;
        Show_Water_Drops();
        maskDone();
    }
}

void SpaView::maskDone() {
    const int p = currentMaskPage();
    // Washing counts only if the mask of the same page was finished. A partly painted mask can be
    // washed off too, but earns nothing.
    if (p >= 0 && _taskBits.test(static_cast<size_t>(kMaskTask + p))) ToolCompleteFun(kWashTask + p);
    showUIIfPanel();
    openEye();
    stopEffect(_showerLoop);
    setPicture(_shower, kShowerPicture);
    _shower->runAction(Sequence::create(MoveTo::create(0.f, showerHome()), CCImageChange::create(kShowerPicture, 0.f),
                                        CCZorderLocal::create(0)));
    _showerParticle->stopSystem();
    _showerParticle->setVisible(false);
    // The shower is put away while the finger may still be down. Without a tool code, the
    // remaining moves of that touch do nothing.
    _toolInHand = kNoTool;
    _panelBackground->setTag(kNoTool);
    unschedule(schedule_selector(SpaView::showerVisibleFun));
}

void SpaView::cucumberVisibleFun(float) {
    // This is read before the flags are cleared further down. A single slice is washed off as
    // well, but only a pair earns the task.
    const bool both = _cucumberOnEye[0] && _cucumberOnEye[1];
    for (size_t i = 0; i < 2; ++i) {
        if (_panelCucumbers[i]->getTag() != 1 && !_cucumberOnEye[i]) continue;
        Sprite* slice = _eyeCucumbers[i];
        slice->stopAllActions();
        // cucumberReset restores both slices each time, so with two slices its second run changes
        // nothing more.
        slice->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(_panelCucumbers[i]->getPositionX(), -1200.f)),
                                          CallFunc::create([this] { cucumberReset(); })));
    }
    if (both) ToolCompleteFun(kCucumberWashTask);
    for (Sprite* c : _panelCucumbers) c->setTag(0);
    _cucumberOnEye = {false, false};
    openEye();
    stopEffect(_showerLoop);
    _shower->runAction(Sequence::create(MoveTo::create(0.2f, showerHome()), CCImageChange::create(kShowerPicture, 0.f),
                                        CCZorderLocal::create(0)));
    _showerParticle->stopSystem();
    _showerParticle->setVisible(false);
    _toolInHand = kNoTool;
    _panelBackground->setTag(kNoTool);
}

// A slice is made transparent before it returns to its eye, so the return is not seen. The panel
// slices, parked when they were placed, come back within reach.
void SpaView::cucumberReset() {
    for (size_t i = 0; i < 2; ++i) {
        _eyeCucumbers[i]->setOpacity(0);
        _eyeCucumbers[i]->setPosition(_eyeCucumberHomes[i]);
        _panelCucumbers[i]->setTag(1);
        _panelCucumbers[i]->setPosition(_cucumberHomes[i]);
    }
}

void SpaView::steamComplition() {
    openEye();
    // Stopping all effects has to come before ToolCompleteFun, or it would cut off the sound that
    // announces the task.
    AudioEngine::getInstance()->stopAllEffects();
    ToolCompleteFun(kSteamTask);
    _steamThumb->setPosition(steamHome());
    setPicture(_steamThumb, kSteamThumbPicture);
    park(_steamParticle);
    _steamOn = false;
    stopEffect(_steamLoop);
}

// --- touches ------------------------------------------------------------------------------------------------

// The template refuses a touch while the popup opens or the story character is busy.
bool SpaView::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = panelPointOf(touchPoint);
    _afterPickUp = AfterPickUp::Nothing;
    // The immediate move step makes the tool jump to the finger instead of waiting for the first
    // drag. finishPickUp then does what depends on the tool's new position.
    if (pickUp(p)) {
        moveStep(touch);
        finishPickUp();
    }
    // The touch is kept even if pickUp returned false. Steam and cucumber slices return false and
    // still need the later move and end events.
    return true;
}

void SpaView::finishPickUp() {
    // The move step before this can already have finished a task and put the tool away, so each
    // case checks that its tool is still in hand.
    const AfterPickUp what = _afterPickUp;
    _afterPickUp = AfterPickUp::Nothing;
    if (what == AfterPickUp::ShowerSpray && _toolInHand == kShower) {
        // The spray starts where the pick-up's own move has hung the shower.
        _showerParticle->resetSystem();
        _showerParticle->setVisible(true);
        // On page 5 the shower washes off cucumber slices through a timer started by moveShower,
        // so the routine for wetting and masks is not wanted there.
        if (_page != 5) schedule(schedule_selector(SpaView::showerVisibleFun));
    } else if (what == AfterPickUp::CreamHandOnFace && _toolInHand == kCreamHand) {
        // The move step has just put the hand at the finger, which is over the jar. From here it
        // can be grabbed on the face by a later touch.
        _creamHand->setPosition(348.f, 407.f);
    }
}

// Does what most tools share when taken. The voice hint plays only while its task is unfinished, a
// voiceTask of -1 means no hint, and an empty picture name keeps the current picture.
void SpaView::commonPickUp(Sprite* tool, int code, const char* voice, int voiceTask, const std::string& picture,
                           int z) {
    closeEye();
    if (voice && voiceTask >= 0 && !_taskBits.test(static_cast<size_t>(voiceTask))) playVoice(voice);
    playSound(kTap);
    tool->setLocalZOrder(z);
    _toolInHand = code;
    _panelBackground->setTag(code);
    if (!picture.empty()) setPicture(tool, picture);
}

// Picks up the tool under the point (panel layer); true when the move step follows at once.
bool SpaView::pickUp(const Vec2& p) {
    // The tests run in a fixed order and the first hit wins. The cream hand comes first, so it is
    // preferred to a tool lying under the same point.
    const int page = currentMaskPage();

    // The cream hand left on the face, on the cream's page only.
    if (!isParked(_creamHand) && _page == 6 && boxOf(_creamHand).containsPoint(p)) {
        _toolInHand = kCreamHand;
        _panelBackground->setTag(kCreamHand);
        // Each grab starts the coverage afresh, so the cream has to be finished in a single drag.
        Show_faceDummy();
        _faceMasks[3]->setOpacity(255);
        return true;
    }
    if (hits(_towel, p) && _towel->getOpacity() == kEnabled) {
        commonPickUp(_towel, kTowel, "Wipe is gently.mp3", page >= 0 ? kTowelTask + page : -1, "Spa_TowelUse.png");
        // The scale of the tip sets how much a stroke reaches: 2 for the towel, 1 for brush and
        // cream, 0.9 for the tweezer and 0.5 for the dark-circle tool.
        _toolTip->setScale(2.f);
        return true;
    }
    if (hits(_shower, p)) {
        park(_creamHand);
        // An unfinished wash keeps its mode, so the next pick-up goes on where the mask left off.
        // Otherwise the wetting count begins again.
        if (_showerMode != kShowerWashes) {
            _showerTicks = 0;
            _showerMode = kShowerWets;
        }
        commonPickUp(_shower, kShower, "Wash it properly.mp3", page >= 0 ? kWashTask + page : -1, "Spa_ShowerUse.png",
                     60);
        _showerLoop = playSound("Shower.mp3", true);
        _afterPickUp = AfterPickUp::ShowerSpray;
        return true;
    }
    {
        const size_t m = static_cast<size_t>(_maskIndex);
        Sprite* brush = _maskBrushes[m];
        // Touching the bowl takes the brush as well, so the bowl itself does not move.
        if ((hits(brush, p) || hits(_maskBowls[m], p)) && !isBusy(brush)) {
            Hide_Water_Drops();
            commonPickUp(brush, kMaskBrush, "Apply the mask.mp3", page >= 0 ? kMaskTask + page : -1,
                         getFormatedString("Spa_UseBrushMask%d.png", _maskIndex + 1));
            _toolTip->setScale(1.f);
            engine::log("bootle == %d", _maskIndex);
            engine::log("Brush == %d", brush->getTag());
            // Just a mask at full opacity counts as on. After one washing step a mask stands at
            // 252, so taking the brush then lays a new coat.
            const bool noMaskOn = _faceMasks[0]->getOpacity() != 255 && _faceMasks[1]->getOpacity() != 255 &&
                                  _faceMasks[2]->getOpacity() != 255;
            // maskVisibleFun is called only for a brush with tag 1, because the && stops before it
            // otherwise. A finished coat, tag 3, is therefore kept until it is washed or the page
            // changes.
            if ((brush->getTag() == 1 && maskVisibleFun()) || noMaskOn) {
                Show_faceDummy();
                brush->setTag(2);
                _faceMasks[0]->setOpacity(0);
                _faceMasks[1]->setOpacity(0);
                // The mask is switched on at full strength and covered by the face copy within the
                // same call, so it is not seen until the brush rubs the copy away.
                _faceMasks[m]->setOpacity(255);
                faceSnapshot();
            }
            return true;
        }
    }
    if (hits(_darkCircleRemover, p) && _darkCircleRemover->getOpacity() == kEnabled && !isBusy(_darkCircleRemover)) {
        commonPickUp(_darkCircleRemover, kDarkCircleRemover, "Remove the dark circles.mp3", kDarkCircleTask,
                     "Spa_UseEye_Dark-CircleRemover.png");
        _toolTip->setScale(0.5f);
        for (Sprite* m : _eyeMarkers) m->setVisible(true);
        // The texture used until now is emptied before the switch, so no leftover copy of the face
        // stays on screen.
        if (_rubTarget != _circleTexture) {
            if (_rubTarget) _rubTarget->clear(0, 0, 0, 0);
            _rubTarget = _circleTexture;
        }
        // The copy is made just once. A second one would bring back the circles that earlier
        // strokes have removed.
        if (_darkCircleRemover->getTag() != 1) {
            _darkCircleRemover->setTag(1);
            copyDarkCircles();
        }
        return true;
    }
    if (hits(_tweezer, p) && !isBusy(_tweezer)) {
        commonPickUp(_tweezer, kTweezer, "Shape up the eyebrows.mp3", kEyebrowTask, "Spa_UseTweeser_1.png");
        _toolTip->setScale(0.9f);
        return true;
    }
    if (hits(_glowBottle, p) && !isBusy(_glowBottle)) {
        takeCreamOff();
        park(_creamHand);
        resetCreamJar();
        commonPickUp(_glowBottle, kGlowBottle, "this will glow the face.mp3", kGlowTask, "Spa_UseBlusher.png");
        _glowLoop = playSound("glow bottle.mp3", true);
        _sparkles->setLocalZOrder(10);
        _sparkles->resetSystem();
        return true;
    }
    if (hits(_creamJar, p) && !isBusy(_creamJar)) {
        // The jar is raised and turns about its middle, rocking 5 degrees to each side.
        // resetCreamJar has to undo the anchor, the angle and the position.
        _creamJar->setAnchorPoint(Vec2(0.5f, 0.5f));
        _creamJar->setPositionY(_creamJar->getPositionY() + 100.f);
        _creamJar->runAction(
            RepeatForever::create(Sequence::create(RotateTo::create(1.f, 5.f), RotateTo::create(1.f, -5.f))));
        _toolInHand = kCreamHand;
        _panelBackground->setTag(kCreamHand);
        closeEye();
        if (!_taskBits.test(kCreamTask)) playVoice("apply the cream.mp3");
        playSound(kTap);
        _toolTip->setScale(1.f);
        Show_faceDummy();
        for (size_t i = 0; i < 3; ++i) _faceMasks[i]->setOpacity(0);
        // The cover is drawn only when the cream was off. If it is already on, the parts rubbed
        // free earlier stay free.
        if (_faceMasks[3]->getOpacity() == 0) {
            _faceMasks[3]->setOpacity(255);
            faceSnapshot();
        }
        // The move step runs first; then the hand waits on the face.
        _afterPickUp = AfterPickUp::CreamHandOnFace;
        return true;
    }
    if (hits(_steamThumb, p) && !isBusy(_steamThumb)) {
        takeCreamOff();
        park(_creamHand);
        playSound(kTap);
        // Steam has no tool code: this flag alone sends the moves to moveSteam and the release to
        // endSteam.
        _steamOn = true;
        _steamLoop = playSound("steam machine.mp3", true);
        setPicture(_steamThumb, "Spa_SteamUse.png");
        _steamThumb->setLocalZOrder(5);
        return false;
    }
    for (size_t i = 0; i < 2; ++i) {
        Sprite* c = _panelCucumbers[i];
        // No slice can be taken while one is still sliding off an eye, because cucumberReset would
        // pull both panel slices home at the end of that slide.
        if (hits(c, p) && !isBusy(c) && !isBusy(_eyeCucumbers[0]) && !isBusy(_eyeCucumbers[1])) {
            closeEye();
            playSound(kTap);
            c->setLocalZOrder(10);
            _toolInHand = i == 0 ? kFirstCucumber : kSecondCucumber;
            _panelBackground->setTag(_toolInHand);
            return false;
        }
    }
    return false;
}

// Clearing the texture belongs to this, since the half-rubbed copy of the face would otherwise
// stay above the layer it was made to hide.
void SpaView::takeCreamOff() {
    _faceMasks[3]->setOpacity(0);
    if (_rubTarget) _rubTarget->clear(0, 0, 0, 0);
}

void SpaView::resetCreamJar() {
    // The endless rocking must stop first, or it would tilt the jar again after the reset.
    _creamJar->stopAllActions();
    _creamJar->setRotation(0.f);
    _creamJar->setAnchorPoint(Vec2(0.5f, 0.f));
    _creamJar->setPosition(creamJarHome());
}

void SpaView::onTouchMoved(Touch* touch, Event*) { moveStep(touch); }

void SpaView::moveStep(Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    touchPoint = p;
    switch (_toolInHand) {
        case kTowel: moveTowel(touch, p); break;
        case kShower: moveShower(p); break;
        case kMaskBrush: moveMaskBrush(touch, p); break;
        case kFirstCucumber: moveCucumber(0, p); break;
        case kSecondCucumber: moveCucumber(1, p); break;
        case kDarkCircleRemover: moveDarkCircleRemover(touch, p); break;
        case kTweezer: moveTweezer(touch, p); break;
        case kCreamHand: moveCreamHand(touch, p); break;
        case kGlowBottle: moveGlowBottle(touch, p); break;
        default:
            // Without a tool code or steam, moves are ignored. This covers the rest of a drag
            // whose tool has already been put away.
            if (_steamOn) moveSteam(p);
            break;
    }
    if (_cucumberOnEye[0] && _cucumberOnEye[1]) ToolCompleteFun(kCucumbersOnTask);
}

void SpaView::onTouchEnded(Touch* touch, Event*) { endStep(touch); }

// Called on release, and also by handlers that finish their task in mid-drag. The later release
// then finds no tool in hand, so putBack has nothing to do.
void SpaView::endStep(Touch* touch) {
    const Vec2 p = panelPointOf(convertTouchToNodeSpace(touch));
    if (!isBusy(getStoryCharacter())) showUIIfPanel();
    if (_steamOn) endSteam();
    // putBack needs the code of the tool, so the code is cleared only afterwards.
    putBack(_toolInHand);
    _toolInHand = kNoTool;
    _panelBackground->setTag(kNoTool);
    if (_taskBits.test(kCompletionPending)) CompleteView();
    if (_cucumberOnEye[0] && _cucumberOnEye[1])
        ToolCompleteFun(kCucumbersOnTask);
    else if (!_cucumberOnEye[0] && !_cucumberOnEye[1])
        openEye();
    logTouchPosition(p);
}

void SpaView::goHome(Sprite* tool, const Vec2& home, const std::string& picture, float seconds) {
    // The picture and z order change after the move, so the tool keeps its in-use look and stays
    // in front until it has arrived.
    tool->runAction(Sequence::create(MoveTo::create(seconds, home), CCImageChange::create(picture, 0.f),
                                     CCZorderLocal::create(0)));
}

void SpaView::putBack(int tool) {
    switch (tool) {
        case kTowel:
            openEye();
            goHome(_towel, towelHome(), "Spa_Towel.png");
            park(_toolTip);
            break;
        case kShower:
            unschedule(schedule_selector(SpaView::showerVisibleFun));
            park(_creamHand);
            // With a slice still on an eye the eyes must stay shut.
            if (!_cucumberOnEye[0] && !_cucumberOnEye[1]) openEye();
            stopEffect(_showerLoop);
            setPicture(_shower, kShowerPicture);
            goHome(_shower, showerHome(), kShowerPicture, 0.f);
            _showerParticle->stopSystem();
            _showerParticle->setVisible(false);
            break;
        case kMaskBrush: {
            openEye();
            Sprite* brush = _maskBrushes[static_cast<size_t>(_maskIndex)];
            goHome(brush, brushHome(_maskIndex), getFormatedString("Spa_BrushMask%d.png", _maskIndex + 1));
            break;
        }
        case kFirstCucumber:
        case kSecondCucumber: {
            const size_t i = tool == kFirstCucumber ? 0 : 1;
            Sprite* c = _panelCucumbers[i];
            // Only a slice that found no eye gets here. moveCucumber clears the tool code when it
            // places one, so a placed slice stays parked.
            c->stopAllActions();
            c->runAction(Sequence::create(MoveTo::create(0.4f, _cucumberHomes[i]), CCZorderLocal::create(0)));
            break;
        }
        case kDarkCircleRemover:
            openEye();
            for (Sprite* m : _eyeMarkers) m->setVisible(false);
            goHome(_darkCircleRemover, darkCircleHome(), "Spa_Eye_Dark-CircleRemover.png");
            break;
        case kTweezer:
            openEye();
            goHome(_tweezer, tweezerHome(), "Spa_Tweeser.png");
            break;
        case kCreamHand:
            resetCreamJar();
            openEye();
            break;
        case kGlowBottle:
            openEye();
            stopEffect(_glowLoop);
            _sparkles->stopSystem();
            // The count of moves over the face restarts, so the glow has to be completed in one
            // drag.
            _glowBottle->setTag(0);
            goHome(_glowBottle, glowHome(), "Spa_Blusher.png");
            break;
        default: break;
    }
}

// --- tool move steps -------------------------------------------------------------------------------------------

void SpaView::moveTowel(Touch* touch, const Vec2& p) {
    hideUIIfPanel();
    _towel->setPosition(p);
    // The tip lies above the finger by its own height plus 100, so the wiping happens where it is
    // not hidden by the hand.
    _toolTip->setPosition(p.x, p.y + _toolTip->getContentSize().height + 100.f - i5());
    const Rect tip = boxOf(_toolTip);
    if (tip.intersectsRect(boxOf(_faceMasks[0]))) throttled("towel rub.mp3", 0.7f);
    for (Sprite* d : _drops) {
        // A hidden drop is passed over, so a drop adds to the count once however often the towel
        // crosses it.
        if (!d->isVisible() || !tip.intersectsRect(boxOf(d))) continue;
        d->setVisible(false);
        ++_wipedDrops;
    }
    if (_wipedDrops < kDropCount) return;
    _wipedDrops = 0;
    Hide_Water_Drops();
    const int page = currentMaskPage();
    // Drying earns its task only after the mask and the wash of the same page. Wetting and wiping
    // a bare face just clears the drops.
    if (page >= 0 && _taskBits.test(static_cast<size_t>(kWashTask + page)) &&
        _taskBits.test(static_cast<size_t>(kMaskTask + page)))
        ToolCompleteFun(kTowelTask + page);
    endStep(touch);
}

void SpaView::moveShower(const Vec2& p) {
    hideUIIfPanel();
    // Above this height the shower and its spray stop following the finger.
    if (p.y < 770.f) {
        // The long picture is anchored at its lower edge, so it is hung far below the finger: at a
        // y of 600 it is placed at -500 plus i5().
        _shower->setPosition(p.x + 50.f, p.y - 1100.f + i5());
        _showerParticle->setPosition(p.x - 150.f, p.y + 200.f + i5());
    }
    // The wash starts one delay after the spray first reaches this area, and moving away does not
    // cancel it. The key prevents a second timer while one is waiting.
    if (p.x > 161.f && p.y > 497.f && (_cucumberOnEye[0] || _cucumberOnEye[1]) && !isScheduled(kCucumberWashKey))
        scheduleOnce([this](float dt) { cucumberVisibleFun(dt); }, kCucumberWashDelay, kCucumberWashKey);
    engine::log("NPBtn->getTag()===%d", _page);
}

void SpaView::moveMaskBrush(Touch* touch, const Vec2& p) {
    hideUIIfPanel();
    Sprite* brush = _maskBrushes[static_cast<size_t>(_maskIndex)];
    const Size s = brush->getContentSize();
    _toolTip->setPosition(p.x - s.width / 2.f + 60.f, p.y + s.height - 10.f);
    engine::log("%d", _maskIndex);
    // The brush belongs to the panel layer and needs i5() added, while the tip belongs to the
    // level layer and does not.
    brush->setPosition(p.x, p.y + i5());
    if (kFaceRect.containsPoint(p)) throttled("mask common.mp3", 1.f, &_maskSound);
    setSmoothRender(touch);
    if (!maskVisibleFun()) return;
    const int page = currentMaskPage();
    if (page >= 0) ToolCompleteFun(kMaskTask + page);
    // Clearing the rest of the cover reveals the parts of the mask that the strokes missed between
    // the grid points.
    if (_coverTexture) _coverTexture->clear(0, 0, 0, 0);
    // Only the coat just laid ends the drag. A brush with tag 3 that is taken again stays in hand,
    // although the grid is already clear.
    if (brush->getTag() == 2) {
        endStep(touch);
        brush->setTag(3);
    }
}

void SpaView::moveCucumber(int i, const Vec2& p) {
    hideUIIfPanel();
    Sprite* c = _panelCucumbers[static_cast<size_t>(i)];
    c->setPosition(p.x, p.y + 180.f);
    const Rect box = boxOf(c);
    for (size_t eye = 0; eye < 2; ++eye) {
        const Vec2& t = kCucumberTargets[i][eye];
        // Either slice fits either eye, as long as that eye is free.
        if (!box.intersectsRect(Rect(t.x, t.y, kCucumberTargetSize, kCucumberTargetSize)) || _cucumberOnEye[eye])
            continue;
        closeEye();
        playSound("Cucumber put.mp3");
        _eyeCucumbers[eye]->setOpacity(255);
        _cucumberOnEye[eye] = true;
        // The dragged slice goes out of sight because the one on the eye now stands for it. The
        // loop then ends, so one slice cannot cover both eyes.
        park(c);
        _toolInHand = kNoTool;
        _panelBackground->setTag(kNoTool);
        showUIIfPanel();
        break;
    }
}

void SpaView::moveDarkCircleRemover(Touch* touch, const Vec2& p) {
    hideUIIfPanel();
    const Size s = _darkCircleRemover->getContentSize();
    _toolTip->setPosition(p.x - s.width / 2.5f, p.y + s.height - 10.f);
    _darkCircleRemover->setPosition(p.x, p.y + 100.f);
    setSmoothRender(touch);
    if (kDarkCircleRect.containsPoint(p)) {
        throttled("dark circle remove machine.mp3", 1.8f, &_darkCircleSound);
        // The rings are a hint and go as soon as the finger enters the area.
        for (Sprite* m : _eyeMarkers) m->setVisible(false);
    }
    if (!maskVisibleFun()) return;
    // Parking keeps the rings out of sight even if something makes them visible again.
    for (Sprite* m : _eyeMarkers) park(m);
    // Dimming retires the tool, as pickUp accepts it only at full opacity.
    _darkCircleRemover->setOpacity(kDimmed);
    if (_rubTarget) _rubTarget->clear(0, 0, 0, 0);
    ToolCompleteFun(kDarkCircleTask);
    endStep(touch);
}

void SpaView::moveTweezer(Touch* touch, const Vec2& p) {
    hideUIIfPanel();
    _tweezer->setPosition(p.x - 60.f, p.y + 100.f);
    const Size s = _tweezer->getContentSize();
    _toolTip->setPosition(p.x - s.width / 2.f - 30.f, p.y + s.height / 3.f + 120.f - i5());
    // A tweezer that has finished can still be carried about but plucks nothing.
    if (_tweezer->getTag() == kTweezerDone) return;
    const Rect tip = boxOf(_toolTip);
    for (Sprite* hair : _hairs) {
        if (hair->getBoundingBox().intersectsRect(tip)) {
            throttled("eyebrow.mp3", 0.3f);
            Animation* pinch = Animation::create();
            pinch->addSpriteFrameWithFile("Spa_UseTweeser_1.png");
            pinch->addSpriteFrameWithFile("Spa_UseTweeser_2.png");
            pinch->setDelayPerUnit(0.3f);
            // The pinch restarts on each contact. Stopping by tag ends only the previous pinch.
            _tweezer->stopAllActionsByTag(kTweezerAnimTag);
            Action* a = Animate::create(pinch);
            a->setTag(kTweezerAnimTag);
            _tweezer->runAction(a);
            // Each move event over a hair takes 5 from its opacity, so ten of them bring it from
            // 255 to 205. The hair comes off once it is down to kHairPlucked.
            hair->setOpacity(static_cast<uint8_t>(std::max(0, hair->getOpacity() - 5)));
        }
        if (hair->getOpacity() <= kHairPlucked && hair->getTag() == kHairOnBrow) {
            // The hair jumps 100 high with a full turn in half a second, then drops 2000 units,
            // which takes it off the screen.
            hair->runAction(Sequence::create(
                Spawn::create(JumpBy::create(0.5f, Vec2::ZERO, 100.f, 1), RotateBy::create(0.5f, 360.f)),
                MoveBy::create(1.f, Vec2(0.f, -2000.f))));
            hair->setTag(0);
            // The tag of the tweezer counts plucked hairs and survives a release, so the brows can
            // be done in several goes.
            _tweezer->setTag(_tweezer->getTag() + 1);
        }
    }
    if (_tweezer->getTag() == kHairCount) {
        ToolCompleteFun(kEyebrowTask);
        _tweezer->setTag(kTweezerDone);
        endStep(touch);
    }
}

void SpaView::moveCreamHand(Touch* touch, const Vec2& p) {
    hideUIIfPanel();
    _creamHand->setPosition(p.x, p.y + i5());
    _toolTip->setPosition(p);
    setSmoothRender(touch);
    if (kFaceRect.containsPoint(p)) throttled("BB Cream.mp3", 0.7f, &_creamSound);
    if (!maskVisibleFun()) return;
    // The hand is parked before endStep, because putBack resets only the jar and would leave the
    // hand on the face.
    park(_creamHand);
    ToolCompleteFun(kCreamTask);
    _dirt[2]->setOpacity(0);
    if (_coverTexture) _coverTexture->clear(0, 0, 0, 0);
    // With the cover gone the whole coat shows, then sinks into the skin over 7 seconds, after the
    // tool has been put away.
    _faceMasks[3]->runAction(FadeTo::create(7.f, 0));
    endStep(touch);
}

void SpaView::moveGlowBottle(Touch* touch, const Vec2& p) {
    hideUIIfPanel();
    stopEffect(_glowLoop);
    _glowBottle->setPosition(p.x, p.y + i5());
    _sparkles->setPosition(p.x, p.y + _glowBottle->getContentSize().height / 2.f + i5());
    if (!boxOf(_glowBottle).intersectsRect(kGlowRect)) return;
    // The tag counts move events with the bottle over the face, not time, so holding it still adds
    // nothing.
    _glowBottle->setTag(_glowBottle->getTag() + 1);
    if (_glowBottle->getTag() == kGlowMoves) {
        ToolCompleteFun(kGlowTask);
        endStep(touch);
    }
}

void SpaView::moveSteam(const Vec2& p) {
    hideUIIfPanel();
    _steamParticle->setPosition(p.x, p.y + 320.f);
    _steamThumb->setPosition(p.x, p.y + 100.f);
    if (!boxOf(_steamThumb).intersectsRect(boxOf(_faceMasks[0]))) return;
    _steamThumb->setTag(_steamThumb->getTag() + 1);
    // The eyes close when the steam reaches the face, not at the pick-up as with most tools.
    closeEye();
    engine::log("%d", _steamThumb->getTag());
    // The opacity doubles as a record of the finished task: once it is kSteamDone, further
    // steaming no longer triggers the completion.
    if (_steamThumb->getTag() > kSteamMoves && _steamThumb->getOpacity() == kEnabled) {
        _steamThumb->setOpacity(kSteamDone);
        steamComplition();
    }
}

void SpaView::endSteam() {
    _steamThumb->setPosition(steamHome());
    setPicture(_steamThumb, kSteamThumbPicture);
    _steamThumb->setLocalZOrder(0);
    park(_steamParticle);
    _steamOn = false;
    stopEffect(_steamLoop);
    // The count is dropped on release, so the steam has to reach its limit within one hold.
    _steamThumb->setTag(0);
}
