/*
 * Builds the make-up scene as three groups of sprites (the body with its layered children, the
 * bottom category panel and the side strip of thumbnails) and keeps them in step with the player's
 * choices. A touch is tested against the panel and then the strip; it turns a page, opens a
 * category or reaches a thumbnail, and the shared MakeoverLevel mechanics call back into the
 * overrides here to dress or undress the body. The chosen items and hues live outside this class,
 * so setDefaultSelection can dress a newly built body from them. Sprites must all exist before any
 * page change or selection runs, because those methods use them without null checks.
 */
#include "levels/makeover/Phase5_MakeupView.h"

#include <algorithm>

#include "app/DesignScale.h"
#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "kit/SpriteWithHue.h"

using namespace engine;
using namespace makeover;

namespace {

constexpr const char* kBackgroundPicture = "Makeup_bg.png";
constexpr const char* kLightPicture = "Makeup_bg_Light.png";
constexpr const char* kBodyPicture = "Makeup_CharBody.png";
constexpr const char* kBottomPanelPicture = "Common_panel2.png";
constexpr const char* kSideStripPicture = "G_Common_panel.png";
constexpr const char* kBottomPrevPicture = "Makeup_Common_prev.png";
constexpr const char* kBottomNextPicture = "Makeup_Common_next.png";
constexpr const char* kSidePrevPicture = "Makeup_Common_prev_side.png";
constexpr const char* kSideNextPicture = "Makeup_Common_next_side.png";
// Button pictures are numbered from 0 like the category itself, unlike the item and thumbnail
// pictures below, whose first number is the category plus one.
constexpr const char* kButtonPattern = "Makeup_MainPanel_%d.png";
constexpr const char* kButtonShinePattern = "Shine_Makeup_MainPanel_%d.png";
constexpr const char* kDotPicture = "Common_round.png";
constexpr const char* kCurrentDotPicture = "Common_round2.png";
constexpr const char* kItemPattern = "MakeupUse_%d_%d.png";
constexpr const char* kItemShinePattern = "Shine_MakeupUse_%d_%d.png";
constexpr const char* kThumbPattern = "MakeupThumb_%d_%d.png";
constexpr const char* kThumbShinePattern = "Shine_MakeupThumb_%d_%d.png";

// Default looks.
constexpr const char* kDefaultHair = "MakeupUse_1_Default.png";
constexpr const char* kDefaultLashes = "Makeup_CharEyeLiner.png";
// This is the same file as eye shadow item 0, so it cannot stand for a bare lid by itself; the
// sprite is also hidden whenever no shadow is worn.
constexpr const char* kDefaultShadow = "MakeupUse_4_0.png";
constexpr const char* kDefaultLips = "MakeupUse_5_Default.png";

constexpr float kBackgroundScaleY = 1.3f;
constexpr Vec2 kLightAt{343.f, 803.f};
// One light cycle takes 2.5 s: 1 s up, 0.5 s held at full, 1 s down to kLightDim, which still
// leaves the light partly visible.
constexpr float kLightFade = 1.0f, kLightHold = 0.5f;
constexpr uint8_t kLightDim = 150;
constexpr float kBodyX = 432.f, kBodyBaseY = 400.f;   // y less I5_Width
constexpr float kPanelX = 384.f, kPanelBaseY = 119.f;  // y less I5_Width
constexpr Vec2 kSideStripAt{76.f, 577.f};
constexpr float kSideStripRotation = 90.f;
constexpr int kPanelZ = 2;

// Inside the bottom panel.
constexpr float kArrowInset = 30.f, kArrowLift = 85.f;
constexpr float kButtonSpread = 150.f, kButtonY = 160.f;
// The dots are 40 apart and the row as a whole sits 10 to the right of the panel's centre. The
// array needs one entry per reachable category page.
constexpr float kDotX[Phase5_MakeupView::kCategoryPages] = {-50.f, -10.f, 30.f, 70.f};  // from the centre
constexpr float kDotY = 140.f;

// Inside the side strip.
constexpr Vec2 kSidePrevAt{10.f, 55.f};
constexpr Vec2 kSideNextAt{624.f, 63.f};
// Slots are 150 apart in the strip's own space. The strip is turned by 90 degrees, so this x runs
// along the screen's height and the y values below move a thumbnail sideways.
constexpr float kThumbSlotX[Phase5_MakeupView::kThumbsPerPage] = {160.f, 310.f, 460.f, 610.f};
constexpr float kThumbLowY = 50.f, kThumbHighY = 70.f;

// The body's children: position in the body's space and z-order.
constexpr BodyPart kFace{{336, 471}, 1};
// Negative z puts the eyes beneath the body picture that is their parent, and so beneath the face
// as well; raising it would draw them on top.
constexpr BodyPart kEyeWhites{{334, 632}, -1};
constexpr BodyPart kEyeballs{{334, 631}, -1};
constexpr BodyPart kEyeShadow{{333, 643}, 2};
constexpr BodyPart kEyeLashes{{335, 639}, 2};
constexpr BodyPart kEyebrows{{335, 680}, 2};
constexpr BodyPart kBlush{{332, 505}, 2};
constexpr BodyPart kEarrings{{334, 490}, 5};
constexpr BodyPart kEarringShine{{334, 490}, 5};
constexpr BodyPart kNecklace{{329, 286}, 2};
constexpr BodyPart kNecklaceShine{{329, 286}, 0};
constexpr BodyPart kScarf{{310, 275}, 0};
constexpr BodyPart kHair{{326, 582}, 2};
constexpr BodyPart kCrown{{300, 825}, 2};
constexpr BodyPart kCrownShine{{300, 825}, 2};
constexpr BodyPart kLips{{335, 495}, 2};

// Burst heights before the tall-screen offset comes off (x as given).
constexpr Vec2 kBurstBase[Phase5_MakeupView::kCategories] = {{374, 740}, {392, 547}, {357, 646}, {357, 646}, {361, 537},
                                                             {395, 570}, {371, 414}, {386, 821}, {372, 406}};

}  // namespace

// Rows must stay in the order of enum Category, since a category number is used directly as the
// index here, in the thumbnail arrays and in the burst table.
const std::array<MakeoverCategory, Phase5_MakeupView::kCategories> Phase5_MakeupView::kCategoryTable = {{
    {Choice::Hair, true, "Choose a beautiful hairstyle.mp3"},
    {Choice::Blush, true, "Let's begin with blusher.mp3"},
    {Choice::EyeLash, true, "Choose the beautiful Eye lashes.mp3"},
    {Choice::EyeShadow, true, "Select a suitable eye shadow.mp3"},
    {Choice::Lipstick, true, "Pick a beautiful shade of lipstick.mp3"},
    {Choice::Earring, true, "Select the nice pair of earrings.mp3"},
    {Choice::Neckless, true, "Choose an amazing neckless.mp3"},
    {Choice::Crown, true, "Choose a beautiful crown.mp3"},
    {Choice::Scarf, false, "Pick a nice scarf.mp3"},
}};

namespace {
// Keep this below the table it is built from: within one source file, objects that need run-time
// initialisation are initialised in the order they are defined.
const MakeoverRules kRules{Phase5_MakeupView::kCategoryTable, MakeoverLock::OwnListener, false,
                           "She looks gorgeous, Thank you so much for your help.mp3", 0.f};
}

Phase5_MakeupView::Phase5_MakeupView() : MakeoverLevel(LevelSceneId::Phase5_MakeupView, kRules) {}

Scene* Phase5_MakeupView::createScene() { return sceneWithLayer(create()); }

// Categories count from 0 in code and from 1 in file names, while items count from 0 in both:
// earrings (5), item 2, gives "MakeupUse_6_2.png". The indices are not checked here.
std::string Phase5_MakeupView::itemPicture(int c, int i) { return formatName(kItemPattern, c + 1, i); }
std::string Phase5_MakeupView::shinePicture(int c, int i) { return formatName(kItemShinePattern, c + 1, i); }
std::string Phase5_MakeupView::thumbPicture(int c, int i) { return formatName(kThumbPattern, c + 1, i); }

// The tall-screen offset is taken off just as for the body, so the burst stays on the same feature
// when the body moves down. An unknown category gives the origin.
Vec2 Phase5_MakeupView::burstPoint(int c) {
    if (!validCategory(c)) return Vec2();
    return Vec2(kBurstBase[c].x, kBurstBase[c].y - static_cast<float>(I5_Width));
}

// Items share slots page by page: eye lash item 5 takes slot 5 % 4 = 1, so x is 310 - 55 = 255,
// and eye shadow item 5 gets 310 - 20 = 290.
Vec2 Phase5_MakeupView::thumbPosition(int c, int i, int currentCategory) {
    float x = kThumbSlotX[i % kThumbsPerPage];
    if (c == EyeLash) x -= 55.f;
    if (c == EyeShadow) x -= 20.f;
    // The height follows the category being shown, not the thumbnail's own, which is why
    // ChangeSidePanel has to set y again each time. Passing -1 gives the low height.
    const bool high = currentCategory == Blush || currentCategory == EyeLash || currentCategory == EyeShadow ||
                      currentCategory == Neckless || currentCategory == Crown;
    return Vec2(x, high ? kThumbHighY : kThumbLowY);
}

// Hair 1, 2, 8 and any value outside the list, such as -1 for none chosen, fall to the default
// branch and give 5.
int Phase5_MakeupView::earringZForHair(int hair) {
    switch (hair) {
        case 0: case 3: case 4: case 5: case 6: case 7: case 9: return kEarringUnderHairZ;
        default: return kEarringOverHairZ;
    }
}

// --- set-up -----------------------------------------------------------------------------------------------

void Phase5_MakeupView::afterSetUp() {
    // Touches come 2 s after set-up.
    lockInput(kOpeningLock);
}

// The three groups are built first because the opening selection below touches thumbnails, buttons
// and body parts.
bool Phase5_MakeupView::buildLevel() {
    const Size win = Director::getInstance()->getWinSize();
    _background = createSprite(this, kBackgroundPicture, win.width / 2, win.height / 2, 0);
    if (isIphone5 && _background) _background->setScaleY(kBackgroundScaleY);
    _light = createSprite(this, kLightPicture, kLightAt, 0);
    if (_light)
        _light->runAction(RepeatForever::create(Sequence::create(
            FadeTo::create(kLightFade, 255), DelayTime::create(kLightHold), FadeTo::create(kLightFade, kLightDim))));

    buildHueSlider(kSliderPosition);

    buildBody();
    buildBottomPanel();
    buildSideStrip();

    // The first page of hair appears at full size at once, without the growing animation
    // ChangeSidePanel uses. Hair uses the low height, so the positions from buildSideStrip already
    // fit.
    for (int i = 0; i < kThumbsPerPage; ++i) _thumbs[Hair][i]->setScale(1.f);
    setCurrentCategory(Hair);
    wiggle(_buttons[Hair], 0.f);
    setDefaultSelection();
    // Children turn with the strip, and each thumbnail's resting angle of -90 cancels these 90
    // degrees, so the pictures stand upright on screen.
    _sideStrip->setRotation(kSideStripRotation);
    return true;
}

// Every part is a child of the body and placed in its space, so moving the body moves the whole
// figure. Optional items get item 0's picture just to have a texture; they stay hidden until wear
// gives them the chosen one.
void Phase5_MakeupView::buildBody() {
    _body = createSprite(this, kBodyPicture, kBodyX, kBodyBaseY - static_cast<float>(I5_Width), kPanelZ);
    _face = bodyPart(_body, "Makeup_CharBody_Face.png", kFace);
    _eyeWhites = bodyPart(_body, "Makeup_CharEyeWhite.png", kEyeWhites);
    _eyeballs = bodyPart(_body, "Makeup_CharEyeball.png", kEyeballs);
    // Kept as the fixed point the eyes are offset from during a drag and returned to afterwards;
    // reading the sprite's current position instead would let the offset add up.
    _eyeRest = kEyeballs.at;
    _eyeShadow = bodyPart(_body, kDefaultShadow, kEyeShadow);
    _eyeShadow->setVisible(false);
    _eyeLashes = bodyPart(_body, kDefaultLashes, kEyeLashes);
    _eyebrows = bodyPart(_body, "Makeup_CharEyeBrow.png", kEyebrows);
    _blush = bodyPart(_body, itemPicture(Blush, 0), kBlush);
    _blush->setVisible(false);
    _earrings = hueBodyPart(_body, itemPicture(Earring, 0), kEarrings);
    _earrings->setVisible(false);
    _earringShine = bodyPart(_body, shinePicture(Earring, 0), kEarringShine);
    _earringShine->setVisible(false);
    _necklace = hueBodyPart(_body, itemPicture(Neckless, 0), kNecklace);
    _necklace->setVisible(false);
    _necklaceShine = bodyPart(_body, shinePicture(Neckless, 0), kNecklaceShine);
    _necklaceShine->setVisible(false);
    _scarf = hueBodyPart(_body, itemPicture(Scarf, 0), kScarf);
    _scarf->setVisible(false);
    _hair = hueBodyPart(_body, kDefaultHair, kHair);
    // The default hair can be tinted too. setDefaultSelection restores a hue only for a chosen
    // item, so without this line a colour given to the default hair would be missing here.
    if (SetColorHair != 0.f) _hair->setHue(SetColorHair);
    _crown = hueBodyPart(_body, itemPicture(Crown, 0), kCrown);
    _crown->setVisible(false);
    _crownShine = bodyPart(_body, shinePicture(Crown, 0), kCrownShine);
    _crownShine->setVisible(false);
    _lips = bodyPart(_body, kDefaultLips, kLips);
}

void Phase5_MakeupView::buildBottomPanel() {
    _bottomPanel = createSprite(this, kBottomPanelPicture, kPanelX, kPanelBaseY - static_cast<float>(I5_Width), kPanelZ);
    const Size s = _bottomPanel->getContentSize();
    const float mid = s.width / 2;
    _bottomPrev = createSprite(_bottomPanel, kBottomPrevPicture, kArrowInset, s.height / 2 + kArrowLift, 2);
    _bottomPrev->setOpacity(kArrowOff);
    _bottomNext = createSprite(_bottomPanel, kBottomNextPicture, s.width - kArrowInset, s.height / 2 + kArrowLift, 2);
    _bottomNext->setOpacity(kArrowOn);
    for (int c = 0; c < kCategories; ++c) {
        // Even categories go left and odd ones right, which matches pageButtons: category 5 is the
        // right button of page 2. Buttons of different pages share the same two places.
        const float x = c % 2 == 0 ? mid - kButtonSpread : mid + kButtonSpread;
        Sprite* button = createSprite(_bottomPanel, getFormatedString(kButtonPattern, c), x, kButtonY, 1);
        // Anchored at the bottom centre, a button grows upward from its base when its page opens.
        button->setAnchorPoint(Vec2(0.5f, 0.f));
        // Scale 0 is how buttons of other pages are hidden. The shine is a child of its button, so
        // it disappears and returns with it.
        if (c >= 2) button->setScale(0.f);
        const Size b = button->getContentSize();
        _buttonShines[c] = createSprite(button, getFormatedString(kButtonShinePattern, c), b.width / 2, b.height / 2, 1);
        twinkle(_buttonShines[c]);
        _buttons[c] = button;
    }
    for (int k = 0; k < kCategoryPages; ++k)
        _dots[k] = createSprite(_bottomPanel, k == 0 ? kCurrentDotPicture : kDotPicture, mid + kDotX[k], kDotY, 1);
}

// Thumbnails of all categories are created up front, and later page or category changes merely
// rescale and shift them, so no sprites are created or destroyed while playing.
void Phase5_MakeupView::buildSideStrip() {
    _sideStrip = createSprite(this, kSideStripPicture, kSideStripAt, kPanelZ);
    _sidePrev = createSprite(_sideStrip, kSidePrevPicture, kSidePrevAt, 2);
    _sidePrev->setOpacity(kArrowOff);
    _sideNext = createSprite(_sideStrip, kSideNextPicture, kSideNextAt, 2);
    _sideNext->setOpacity(kArrowOn);
    for (int c = 0; c < kCategories; ++c) {
        for (int i = 0; i < kItems; ++i) {
            // No category is current yet, hence the -1; ChangeSidePanel corrects the height for
            // those categories that need the higher one.
            Sprite* thumb = addThumb(_sideStrip, thumbPicture(c, i), formatName(kThumbShinePattern, c + 1, i),
                                     thumbPosition(c, i, -1), _thumbShines[c][i]);
            thumb->setAnchorPoint(Vec2(0.5f, 0.f));
            thumb->setRotation(kThumbRest);
            _thumbs[c][i] = thumb;
        }
    }
}

// The level opens on hair, whose slider is shown whether or not a hairstyle has been chosen.
void Phase5_MakeupView::afterStory() { showSlider(true); }

// --- make-over hooks ---------------------------------------------------------------------------------------

Node* Phase5_MakeupView::categoryPanel() const { return _bottomPanel; }

// Null means the category has no adjustable colour, as with blush, lashes, shadow and lipstick.
// Callers must test for it, as putOn and setDefaultSelection do.
SpriteWithHue* Phase5_MakeupView::hueSpriteOf(int category) const {
    switch (category) {
        case Hair: return _hair;
        case Earring: return _earrings;
        case Neckless: return _necklace;
        case Crown: return _crown;
        case Scarf: return _scarf;
        default: return nullptr;
    }
}

// An accessory needs a worn item before there is anything to colour, with -1 meaning none; hair is
// always present, so its slider needs no such test.
bool Phase5_MakeupView::sliderShownOnCategory(int category) const {
    switch (category) {
        case Hair: return true;
        case Earring: return SetEarring != -1;
        case Neckless: return SetNeckless != -1;
        case Crown: return SetCrown != -1;
        case Scarf: return SetScarf != -1;
        default: return false;
    }
}

// The arrows are set for the first page straight away, and ChangeSidePanel sets them again from
// the real page halfway through the slide.
void Phase5_MakeupView::showCategoryItems() {
    _sidePrev->setOpacity(kArrowOff);
    _sideNext->setOpacity(kArrowOn);
    // The strip moves 150 left, swaps its thumbnails while it is away, then moves 150 back, 0.4 s
    // in all. The two moves are relative and must stay equal and opposite, or the strip would
    // drift with each category opened.
    _sideStrip->runAction(Sequence::create(MoveBy::create(kStripShiftSeconds, Vec2(-kStripShift, 0.f)),
                                           CallFunc::create([this] { ChangeSidePanel(); }),
                                           MoveBy::create(kStripShiftSeconds, Vec2(kStripShift, 0.f))));
}

void Phase5_MakeupView::changeBottomPanel() {
    const int page = getCategoryPage();
    // Hiding every button first means the page being left does not have to be known.
    for (Sprite* button : _buttons) button->setScale(0.f);
    for (int k = 0; k < kCategoryPages; ++k) _dots[k]->setTexture(k == page ? kCurrentDotPicture : kDotPicture);
    // An unreachable page ends with no button shown and no dot marked. The check also guards the
    // array: page 4 would ask for buttons 8 and 9, and the last one is 8.
    if (page < 0 || page >= kCategoryPages) return;
    for (int c : pageButtons(page)) _buttons[c]->runAction(ScaleTo::create(kPageScaleSeconds, 1.f));
    // Pages change one step at a time, so just the arrow affected by that step is set: page 1
    // relights the back arrow after page 0, and page 2 relights the forward arrow after page 3.
    if (page == 0) _bottomPrev->setOpacity(kArrowOff);
    if (page == 1) _bottomPrev->setOpacity(kArrowOn);
    if (page == 2) _bottomNext->setOpacity(kArrowOn);
    if (page == 3) _bottomNext->setOpacity(kArrowOff);
}

void Phase5_MakeupView::ChangeSidePanel() {
    const int current = getCurrentCategory();
    // All categories are cleared, not just the current one, because the previously shown category
    // may be a different one. The height is renewed in the same pass.
    for (int c = 0; c < kCategories; ++c)
        for (int i = 0; i < kItems; ++i) {
            _thumbs[c][i]->setScale(0.f);
            _thumbs[c][i]->setPositionY(thumbPosition(c, i, current).y);
        }
    _sidePrev->setOpacity(kArrowOn);
    _sideNext->setOpacity(kArrowOn);
    const int page = getItemPage();
    if (page == 0) _sidePrev->setOpacity(kArrowOff);
    if (page == kItemPages - 1) _sideNext->setOpacity(kArrowOff);
    if (!validCategory(current)) return;
    // The last page is short: with ten items, page 2 covers 8 up to min(10, 12), so two thumbnails
    // grow. The inner test keeps a negative page from indexing before the array.
    for (int i = page * kThumbsPerPage; i < std::min(kItems, (page + 1) * kThumbsPerPage); ++i)
        if (i >= 0) _thumbs[current][i]->runAction(ScaleTo::create(kPageScaleSeconds, 1.f));
}

// --- items on the heroine ---------------------------------------------------------------------------------

void Phase5_MakeupView::markChosenThumb(int c, int i) { markChosen(_thumbs[c], i, kThumbRest); }

// The shine is a separate sprite with its own picture per item, so both must change together or
// the glints would belong to another piece.
void Phase5_MakeupView::showAccessory(Sprite* item, Sprite* shine, int c, int i) {
    showWithShine(item, shine, itemPicture(c, i), shinePicture(c, i));
}

// Undoing follows three patterns: hair, lashes and lips return to their default picture, blush and
// shadow are hidden, and accessories are hidden along with the slider, since nothing is left to
// colour. The category must be valid, as the thumbnails are indexed before the switch.
void Phase5_MakeupView::takeOff(int c) {
    for (Sprite* thumb : _thumbs[c]) rest(thumb, kThumbRest);
    switch (c) {
        case Hair:
            _hair->setTexture(kDefaultHair);
            resetHueForNewItem(Hair, false);
            // This is the same order earringZForHair gives when no listed hairstyle is worn.
            _body->reorderChild(_earrings, kEarringOverHairZ);
            break;
        case Blush: _blush->setVisible(false); break;
        case EyeLash: _eyeLashes->setTexture(kDefaultLashes); break;
        case EyeShadow:
            _eyeShadow->setTexture(kDefaultShadow);
            _eyeShadow->setVisible(false);
            break;
        case Lipstick: _lips->setTexture(kDefaultLips); break;
        case Earring:
            _earrings->setVisible(false);
            _earringShine->setVisible(false);
            showSlider(false);
            break;
        case Neckless:
            _necklace->setVisible(false);
            _necklaceShine->setVisible(false);
            showSlider(false);
            break;
        case Crown:
            _crown->setVisible(false);
            _crownShine->setVisible(false);
            showSlider(false);
            break;
        case Scarf:
            _scarf->setVisible(false);
            showSlider(false);
            break;
        default: break;
    }
}

// Changes just what is seen, without burst, hue or z-order, so that putOn and setDefaultSelection
// can share it. Parts that are always visible need a new texture only, while the others may be
// hidden and must also be shown.
void Phase5_MakeupView::wear(int c, int i) {
    switch (c) {
        case Hair: _hair->setTexture(itemPicture(c, i)); break;
        case Blush: show(_blush, itemPicture(c, i)); break;
        case EyeShadow: show(_eyeShadow, itemPicture(c, i)); break;
        case EyeLash: _eyeLashes->setTexture(itemPicture(c, i)); break;
        case Lipstick: _lips->setTexture(itemPicture(c, i)); break;
        case Earring: showAccessory(_earrings, _earringShine, c, i); break;
        case Neckless: showAccessory(_necklace, _necklaceShine, c, i); break;
        case Crown: showAccessory(_crown, _crownShine, c, i); break;
        case Scarf: show(_scarf, itemPicture(c, i)); break;
        default: break;
    }
}

void Phase5_MakeupView::putOn(int c, int i) {
    toolBurst(burstPoint(c));
    markChosenThumb(c, i);
    // A new hair puts the earrings over it; new earrings go under or over the worn hair.
    if (c == Hair) _body->reorderChild(_earrings, kEarringOverHairZ);
    // Make-up categories return null here and skip the hue reset.
    if (hueSpriteOf(c)) resetHueForNewItem(c);
    // The order depends on the hair worn now: with hair 1 the earrings go to 5, with hair 4 to 3.
    if (c == Earring) _body->reorderChild(_earrings, earringZForHair(SetHair));
    wear(c, i);
}

// Dresses the figure from the stored choices without playing bursts. Unlike putOn, it applies the
// saved hue instead of resetting it.
void Phase5_MakeupView::setDefaultSelection() {
    for (int c = 0; c < kCategories; ++c) {
        const Choice choice = kCategoryTable[c].choice;
        const int i = itemOf(choice);
        // A category with nothing chosen has an item number outside the valid range and keeps the
        // look buildBody gave it.
        if (!valid(c, i)) continue;
        markChosenThumb(c, i);
        wear(c, i);
        if (SpriteWithHue* sprite = hueSpriteOf(c)) sprite->setHue(*hueOf(choice));
        // The hair number is read directly, so the result does not depend on hair being handled
        // earlier in the loop.
        if (c == Earring) _body->reorderChild(_earrings, earringZForHair(SetHair));
    }
}

// --- touches ------------------------------------------------------------------------------------------------

bool Phase5_MakeupView::onTouchBegan(Touch*, Event*) {
    // The template has refused the touch already while the story runs or the popup opens.
    const Vec2 world = convertToWorldSpace(touchPoint);

    // Each group is tested in its own node's space, where its children's positions are given. The
    // first hit ends the search, in the order panel arrows, category buttons, strip arrows,
    // thumbnails.
    const Vec2 inPanel = _bottomPanel->convertToNodeSpace(world);
    for (Sprite* arrow : {_bottomNext, _bottomPrev}) {
        if (!tapArrow(arrow, _bottomPanel, inPanel)) continue;
        setCategoryPage(getCategoryPage() + (arrow == _bottomNext ? 1 : -1));
        changeBottomPanel();
        TapEffect(arrow);
        return true;
    }
    for (int c = 0; c < kCategories; ++c) {
        if (!hits(inPanel, _buttons[c], _bottomPanel)) continue;
        openCategory(c);
        return true;
    }

    // Converting into the strip's space also undoes its rotation, so thumbnails can be compared at
    // their unrotated positions.
    const Vec2 inStrip = _sideStrip->convertToNodeSpace(world);
    for (Sprite* arrow : {_sidePrev, _sideNext}) {
        if (!tapArrow(arrow, _sideStrip, inStrip)) continue;
        setItemPage(getItemPage() + (arrow == _sideNext ? 1 : -1));
        ChangeSidePanel();
        TapEffect(arrow);
        return true;
    }
    // Thumbnails of other categories occupy the same slots, so just the current category's are
    // offered the touch. The touch is claimed even when nothing was hit, which lets the later move
    // and end events arrive and drive the eyes.
    if (const int current = getCurrentCategory(); validCategory(current)) tapThumbs(_thumbs[current], _sideStrip, inStrip);
    return true;
}

void Phase5_MakeupView::onTouchMoved(Touch*, Event*) {
    const Vec2 p = _body->convertToNodeSpace(convertToWorldSpace(touchPoint));
    // The eyes shift by 0.75 percent of the finger's distance from their resting point: a finger
    // 400 units away moves them 3 units. The shift is proportional and has no upper limit of its
    // own.
    _eyeballs->setPosition(_eyeRest + (p - _eyeRest) * kEyeFollow);
}

void Phase5_MakeupView::onTouchEnded(Touch* touch, Event* event) {
    // The gaze returns to the centre before the shared handling of the released touch runs.
    _eyeballs->setPosition(_eyeRest);
    MakeoverLevel::onTouchEnded(touch, event);
}
