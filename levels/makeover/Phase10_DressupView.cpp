/*
 * Builds a dress-up screen and redraws the heroine as items are picked. The heroine is one body
 * sprite whose clothes, jewellery and make-up are child sprites, so changing a look means swapping
 * a child's picture, place or visibility. buildLevel creates everything in drawing order and then
 * setDefaultSelection puts back the stored choices. During play onTouchBegan tries the category
 * panel first, then the item panel, and each page turn rescales sprites that already exist. The
 * choice in SetDress also decides where the sparkles stand, so glitterPosition has to run again
 * whenever the dress changes.
 */
#include "levels/makeover/Phase10_DressupView.h"

#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "engine/base/Random.h"
#include "kit/Helpers.h"
#include "kit/SpriteWithHue.h"

using namespace engine;
using namespace makeover;

namespace {

constexpr const char* kBackgroundPicture = "Phs10_Bg.png";
constexpr const char* kPanelPicture = "Phs10_MainPanel.png";
constexpr const char* kUpPicture = "Phs10_MainPanel_Up.png";
constexpr const char* kDownPicture = "Phs10_MainPanel_Down.png";
constexpr const char* kIconPattern = "Phs10_MainPanel_Object%d_%d.png";
constexpr int kIconFirst = 1, kIconChosen = 2;
constexpr const char* kThumbPattern = "Phs10_PanelThumb%d_%d.png";
constexpr const char* kThumbShinePattern = "Phs10_PanelThumb_Shine%d_%d.png";
constexpr const char* kItemPattern = "Phs10_Char_UseItem%d_%d.png";
constexpr const char* kItemShinePattern = "Phs10_Char_UseItem_Shine%d_%d.png";
constexpr const char* kSparkleSkeleton = "skeleton.json";
constexpr const char* kSparkleAtlas = "skeleton.atlas";
constexpr const char* kStar = "Star";

// Default looks.
constexpr const char* kDefaultHair = "Phs10_Char_UseItem1_Default.png";
constexpr const char* kDefaultDress = "Phs10_Char_UseItem2_Default.png";
constexpr const char* kDefaultSandal = "Phs10_Char_UseItem10_default.png";
constexpr const char* kDefaultLashes = "Phs10_Char_EyeLash_Default.png";
constexpr const char* kDefaultLips = "Phs10_Char_Lips_Default.png";
// The level-5 make-up as this level draws it.
constexpr const char* kBlushPattern = "Phs10_Char_Blush_%d.png";
constexpr const char* kEyeLashPattern = "Phs10_Char_EyeLash_%d.png";
constexpr const char* kEyeShadowPattern = "Phs10_Char_EyeShadow_%d.png";
constexpr const char* kLipsPattern = "Phs10_Char_Lips_%d.png";

constexpr float kPanelInset = 80.f;  // the panels' centres from the window's sides
constexpr float kPanelDrop = 20.f;   // below half the window height
constexpr int kPanelZ = 2;
constexpr int kArrowZ = 2, kIconZ = 1;

// Indexed by category. The second page reuses the slots of the first, so entries 0 and 5 are both
// at (80, 590). Entry 8 is parked far off the panel, and entry 9 moves up into the free slot at
// 230 so that no gap shows.
constexpr Vec2 kIconPositions[Phase10_DressupView::kCategories] = {
    {80, 590}, {80, 470}, {80, 350}, {80, 230}, {80, 110}, {80, 590}, {80, 470}, {80, 350}, {100000, 100000}, {80, 230}};
// Item i and item i + 5 share a slot; the scale set by ChangeSidePanel decides which of the two is
// seen.
constexpr Vec2 kSlotPositions[Phase10_DressupView::kItems] = {{80, 590}, {80, 470}, {80, 350}, {80, 230}, {80, 110},
                                                              {80, 590}, {80, 470}, {80, 350}, {80, 230}, {80, 110}};

// The heroine: the body on the layer, every other layer in the body's space.
constexpr Vec2 kBodyAt{370, 473};
// Each BodyPart pairs a position in the body's space with a z-order. Parts at -1, such as the eye
// whites and eyeballs, are drawn behind the body, while the face at 1 is drawn in front of it.
constexpr BodyPart kFace{{169, 768}, 1};
constexpr int kHandZ = 1;
constexpr BodyPart kShadow{{187, 19}, -1};
constexpr float kShadowScale = 0.8f;
constexpr BodyPart kEyeWhites{{168, 768}, -1};
constexpr BodyPart kEyeballs{{169, 772}, -1};
constexpr BodyPart kEyeShadow{{170, 774}, 2};
constexpr BodyPart kEyeLashes{{170, 773}, 2};
constexpr BodyPart kEyebrows{{169, 783}, 2};
constexpr BodyPart kBlush{{167, 742}, 2};
constexpr BodyPart kEarring{{170, 733}, 5};
constexpr BodyPart kEarringShine{{170, 733}, 2};
constexpr BodyPart kGloves{{148, 522}, 1};
constexpr BodyPart kStockings{{165, 217}, 0};
constexpr BodyPart kSandal{{190, 79}, 0};
constexpr BodyPart kDress{{183, 316}, 0};
constexpr BodyPart kPurse{{9, 427}, 0};
constexpr BodyPart kNecklace{{158, 685}, 0};
constexpr BodyPart kNecklaceShine{{160, 686}, 2};
constexpr BodyPart kScarf{{155, 664}, 0};
constexpr BodyPart kHair{{166, 761}, 2};
constexpr BodyPart kCrown{{148, 811}, 2};
constexpr BodyPart kCrownShine{{148, 811}, 2};
constexpr BodyPart kLips{{169, 736}, 2};

// Where a worn dress and necklace stand (the first item of each stands apart).
constexpr Vec2 kDressFirst{183, 314}, kDressOther{183, 316};
constexpr Vec2 kNecklaceWorn{158, 687}, kNecklaceFifth{157, 690};
// Counted from zero, so this is the fifth necklace. It stands one unit further left and three
// higher than the others.
constexpr int kNecklaceApart = 4;

// Burst heights before the tall-screen offset comes off; the purse's seventh item has its own.
constexpr Vec2 kBurstBase[Phase10_DressupView::kCategories] = {{381, 922}, {359, 655}, {391, 844}, {372, 798},
                                                               {387, 942}, {259, 611}, {255, 551}, {378, 344},
                                                               {374, 798}, {400, 146}};
constexpr Vec2 kPurseApartBurst{430, 646};
// Also counted from zero: item 6 is the seventh purse, and its burst comes from kPurseApartBurst
// instead of the table row.
constexpr int kPurseApart = 6;

// The sparkle points of the dresses, in the layer's space.
constexpr std::array<Vec2, 26> kSparklesA = {{
    {329, 712}, {387, 695}, {334, 652}, {403, 626}, {340, 594}, {413, 574}, {371, 550}, {312, 504}, {448, 516},
    {327, 545}, {395, 502}, {446, 603}, {371, 619}, {372, 741}, {305, 582}, {420, 537}, {358, 699}, {388, 580},
    {329, 752}, {355, 511}, {405, 760}, {280, 450}, {435, 475}, {368, 465}, {332, 464}, {312, 769},
}};
// The default dress uses the first twenty points; dress 8 moves one point.
constexpr size_t kDefaultDressSparkles = 20;
// Built at compile time from kSparklesA, so a change to a shared point reaches dress 8 as well.
// Only index 21 differs: (280, 450) becomes (300, 450).
constexpr std::array<Vec2, 26> kSparklesDress8 = [] {
    std::array<Vec2, 26> points = kSparklesA;
    points[21] = Vec2(300, 450);
    return points;
}();
// Five points shorter than kSparklesC, so moving from that layout to this one leaves five sparkles
// without a point; glitterPosition parks them.
constexpr std::array<Vec2, 25> kSparklesB = {{
    {329, 743}, {368, 736}, {414, 743}, {334, 713}, {362, 707}, {388, 696}, {340, 654}, {367, 657}, {402, 625},
    {370, 617}, {343, 612}, {322, 581}, {354, 573}, {420, 564}, {369, 545}, {342, 536}, {333, 499}, {356, 505},
    {388, 527}, {421, 542}, {448, 557}, {338, 459}, {391, 474}, {434, 474}, {401, 543},
}};
constexpr std::array<Vec2, 30> kSparklesC = {{
    {257, 617}, {290, 677}, {307, 734}, {318, 771}, {331, 748}, {365, 738}, {401, 773}, {484, 742}, {505, 709},
    {473, 683}, {354, 717}, {342, 652}, {333, 705}, {400, 710}, {332, 624}, {413, 603}, {365, 555}, {328, 582},
    {340, 495}, {378, 502}, {325, 452}, {433, 513}, {427, 462}, {382, 452}, {381, 470}, {365, 682}, {378, 600},
    {339, 532}, {412, 539}, {445, 565},
}};
// glitterPosition uses the layout's index directly on _sparkles, with no bounds check, so the
// longest layout must fit. kSparklesC is the longest with 30 points; a longer table added later
// needs the same check.
static_assert(kSparklesC.size() <= Phase10_DressupView::kSparkles);

}  // namespace

// The row number is the category number used throughout: it also indexes the icon and burst tables
// and goes into the picture names. Reordering rows here means reordering those tables and renaming
// pictures. The sound strings are file names, so their spelling must stay as the files have it.
const std::array<MakeoverCategory, Phase10_DressupView::kCategories> Phase10_DressupView::kCategoryTable = {{
    {Choice::Hair, true, "Select a great hairstyle.mp3"},
    {Choice::Dress, true, "Pick a nice dress.mp3"},
    {Choice::Earring, true, "Select the nice pair of earrings.mp3"},
    {Choice::Neckless, true, "Choose a beautiful neekless.mp3"},
    {Choice::Crown, true, "Select a beautiful crown.mp3"},
    {Choice::HandGlove, true, "Choose a beautiful pair of gloves.mp3"},
    {Choice::Purse, true, "Select a pretty purse.mp3"},
    {Choice::Stocking, true, "Choose an awesome stockings.mp3"},
    {Choice::Scarf, false, "Select a suitable scarf.mp3"},
    {Choice::Sandal, true, "Select a nice pair of footwear.mp3"},
}};

namespace {
/// The celebration's phase burst comes 0.5 s after the done pulse and the thank-you line.
constexpr float kCelebrationBurstDelay = 0.5f;
// Defined after kCategoryTable on purpose of order: objects in one source file are initialised
// from top to bottom, so the table is ready when the rules refer to it.
const MakeoverRules kRules{Phase10_DressupView::kCategoryTable, MakeoverLock::Dispatcher, true,
                           "Thank you so much for your help ,she looks perfect.mp3", kCelebrationBurstDelay};
}  // namespace

// Only hands the scene id and the rules to the base class. The sprite members are filled later by
// buildLevel, so nothing may touch them before that.
Phase10_DressupView::Phase10_DressupView() : MakeoverLevel(LevelSceneId::Phase10_DressupView, kRules) {}

Scene* Phase10_DressupView::createScene() { return sceneWithLayer(create()); }

// --- data --------------------------------------------------------------------------------------------------

std::string Phase10_DressupView::itemPicture(int c, int i) { return formatName(kItemPattern, c + 1, i); }
// Categories count from zero in the code but from one in these file names, while items keep their
// zero base: shinePicture(2, 0) gives "Phs10_Char_UseItem_Shine3_0.png".
std::string Phase10_DressupView::shinePicture(int c, int i) { return formatName(kItemShinePattern, c + 1, i); }
std::string Phase10_DressupView::thumbPicture(int c, int i) {
    // The dress thumbnails are numbered from 1.
    return formatName(kThumbPattern, c + 1, c == Dress ? i + 1 : i);
}
std::string Phase10_DressupView::thumbShinePicture(int c, int i) { return formatName(kThumbShinePattern, c + 1, i); }
// Unlike the item pictures, the icons are numbered from zero, so the category goes in unchanged:
// iconPicture(0, true) gives "Phs10_MainPanel_Object0_2.png".
std::string Phase10_DressupView::iconPicture(int c, bool chosen) {
    return formatName(kIconPattern, c, chosen ? kIconChosen : kIconFirst);
}

// An index outside the table gives a default Vec2 instead of a read past the end; slotPosition
// does the same for items.
Vec2 Phase10_DressupView::iconPosition(int c) { return validCategory(c) ? kIconPositions[c] : Vec2(); }
Vec2 Phase10_DressupView::slotPosition(int i) { return i >= 0 && i < kItems ? kSlotPositions[i] : Vec2(); }

// Takes the screen offset off the height only. If I5_Width were 50, category 0 would move from
// (381, 922) to (381, 872).
Vec2 Phase10_DressupView::burstPoint(int c, int i) {
    if (!validCategory(c)) return Vec2();
    const Vec2 base = c == Purse && i == kPurseApart ? kPurseApartBurst : kBurstBase[c];
    return Vec2(base.x, base.y - static_cast<float>(I5_Width));
}

Vec2 Phase10_DressupView::dressPosition(int item) { return item == 0 ? kDressFirst : kDressOther; }
Vec2 Phase10_DressupView::necklacePosition(int item) { return item == kNecklaceApart ? kNecklaceFifth : kNecklaceWorn; }

// The span points into constant tables that live as long as the program, so callers may keep it. A
// value outside 0 to 9, including the -1 of no chosen dress, falls to the default case and gets
// the first twenty points of kSparklesA.
std::span<const Vec2> Phase10_DressupView::sparkleLayout(int dress) {
    switch (dress) {
        case 0: case 4: case 5: case 7: return kSparklesA;
        case 8: return kSparklesDress8;
        case 1: case 3: case 6: case 9: return kSparklesB;
        case 2: return kSparklesC;
        default: return std::span<const Vec2>(kSparklesA).first(kDefaultDressSparkles);
    }
}

// Null means that the category has no shine layer, so callers must test the result before using
// it.
Sprite* Phase10_DressupView::getShine(int c) const {
    switch (c) {
        case Earring: return _earringShine;
        case Neckless: return _necklaceShine;
        case Crown: return _crownShine;
        default: return nullptr;
    }
}

// --- set-up -----------------------------------------------------------------------------------------------

bool Phase10_DressupView::buildLevel() {
    const Size win = Director::getInstance()->getWinSize();
    // Hair is the open category from the start, which is why its thumbnails are the ones raised to
    // full scale below.
    setCurrentCategory(Hair);
    setCurrentItem(-1);
    // The background keeps its design scale under the layer's squeeze.
    _background = createSprite(this, kBackgroundPicture, win.width / 2, win.height / 2, 0);
    buildHueSlider(kSliderPosition);

    // The play area: the body, the sparkles over it, the rest of the heroine, the panels over all.
    _body = createSprite(this, "Phs10_Character_Body.png", kBodyAt, kPanelZ);
    // Body, sparkles and panels all go on the layer at kPanelZ, so the order of creation is the
    // order of drawing. The parts made by buildBody are children of the body and are drawn with
    // it, which keeps the sparkles above the clothes.
    buildSparkles();
    buildBody();
    buildCategoryPanel();
    buildItemPanel();
    // Sets the scale directly, so the first page is simply there when the level opens, without the
    // growing animation that ChangeSidePanel runs.
    for (int i = 0; i < kPerPage; ++i) _thumbs[Hair][i]->setScale(1.f);
    // The default hair takes its stored hue (0: its own colours). The story character does not
    // exist yet: the value-changed handler counts that as not moving.
    setSliderValue(SetColorHair);
    // Must come after the body and the item panel are built, because it changes the heroine's
    // layers and marks thumbnails.
    setDefaultSelection();
    return true;
}

void Phase10_DressupView::afterSetUp() {
    // Nothing answers, the panel included, for the first 4 s.
    lockInput(kOpeningLock);
}

// Hair is the opening category and sliderShownOnCategory accepts it whether or not an item is
// worn, so no check is needed here.
void Phase10_DressupView::afterStory() { showSlider(true); }

void Phase10_DressupView::buildSparkles() {
    // The loop variable is a reference to the pointer, so each new node is stored in the member
    // array and not in a local copy.
    for (SkeletonNode*& sparkle : _sparkles) {
        sparkle = SkeletonDataCache::createWithFile(kSparkleSkeleton, kSparkleAtlas, 1.f);
        sparkle->setScale(kSparkleScale);
        addChild(sparkle, kPanelZ);
    }
    // This call places the sparkles for a dress chosen earlier. setDefaultSelection later dresses
    // her through wear, which does not move them.
    glitterPosition();
    glitterAnim();
}

void Phase10_DressupView::buildBody() {
    _face = bodyPart(_body, "Phs10_Character_Face.png", kFace);
    const Size b = _body->getContentSize();
    _hand = createSprite(_body, "Phs10_Character_Hand.png", b.width / 2, b.height / 2, kHandZ);
    _shadow = bodyPart(_body, "Phs11_Bg5_Char_Shadow.png", kShadow);
    _shadow->setScale(kShadowScale);
    _eyeWhites = bodyPart(_body, "Phs10_Character_EyeWhite_Part.png", kEyeWhites);
    _eyeballs = bodyPart(_body, "Phs10_Character_EyeBall.png", kEyeballs);
    // Picture 0 only gives the sprite something to start with. It stays hidden unless
    // setDefaultSelection finds a stored choice; the blush below works the same way.
    _eyeShadow = bodyPart(_body, getFormatedString(kEyeShadowPattern, 0), kEyeShadow);
    _eyeShadow->setVisible(false);
    _eyeLashes = bodyPart(_body, kDefaultLashes, kEyeLashes);
    _eyebrows = bodyPart(_body, "Phs10_Character_EyeBrow.png", kEyebrows);
    _blush = bodyPart(_body, getFormatedString(kBlushPattern, 0), kBlush);
    _blush->setVisible(false);

    // Item 0's picture is a starting texture, not a choice. wear replaces it with the right one
    // when an item is put on.
    auto hidden = [this](int c, const BodyPart& part) {
        _items[c] = hueBodyPart(_body, itemPicture(c, 0), part);
        _items[c]->setVisible(false);
    };
    auto hiddenShine = [this](int c, const BodyPart& part) {
        Sprite* shine = bodyPart(_body, shinePicture(c, 0), part);
        shine->setVisible(false);
        return shine;
    };
    // In this order: among equal z-orders a later layer covers an earlier one.
    hidden(Earring, kEarring);
    _earringShine = hiddenShine(Earring, kEarringShine);
    hidden(HandGlove, kGloves);
    hidden(Stocking, kStockings);
    // Footwear, dress and hair skip the hidden helper because they have a default look and must be
    // visible even when nothing has been chosen.
    _items[Sandal] = hueBodyPart(_body, kDefaultSandal, kSandal);
    _items[Dress] = hueBodyPart(_body, kDefaultDress, kDress);
    hidden(Purse, kPurse);
    hidden(Neckless, kNecklace);
    _necklaceShine = hiddenShine(Neckless, kNecklaceShine);
    hidden(Scarf, kScarf);
    _items[Hair] = hueBodyPart(_body, kDefaultHair, kHair);
    hidden(Crown, kCrown);
    _crownShine = hiddenShine(Crown, kCrownShine);
    _lips = bodyPart(_body, kDefaultLips, kLips);
}

void Phase10_DressupView::buildCategoryPanel() {
    const Size win = Director::getInstance()->getWinSize();
    _categoryPanel = createSprite(this, kPanelPicture, kPanelInset, win.height / 2 - kPanelDrop, kPanelZ);
    const Size s = _categoryPanel->getContentSize();
    _categoryUp = createSprite(_categoryPanel, kUpPicture, s.width / 2, s.height, kArrowZ);
    // Page 0 is showing, so there is nothing above it: the up arrow starts dim and the down arrow
    // lit, as changeBottomPanel would set them.
    _categoryUp->setOpacity(kArrowOff);
    _categoryDown = createSprite(_categoryPanel, kDownPicture, s.width / 2, 0.f, kArrowZ);
    _categoryDown->setOpacity(kArrowOn);
    for (int c = 0; c < kCategories; ++c) {
        _icons[c] = createSprite(_categoryPanel, iconPicture(c, false), iconPosition(c), kIconZ);
        // Icons of the second page exist from the start at scale 0, in the slots they share with
        // the first page. Turning the page only changes scales.
        _icons[c]->setScale(c < kPerPage ? 1.f : 0.f);
    }
}

void Phase10_DressupView::buildItemPanel() {
    const Size win = Director::getInstance()->getWinSize();
    _itemPanel = createSprite(this, kPanelPicture, win.width - kPanelInset, win.height / 2 - kPanelDrop, kPanelZ);
    // Both panels use the same picture; this one is mirrored for the right-hand side.
    _itemPanel->setFlippedX(true);
    const Size s = _itemPanel->getContentSize();
    _itemUp = createSprite(_itemPanel, kUpPicture, s.width / 2, s.height, kArrowZ);
    _itemUp->setOpacity(kArrowOff);
    _itemDown = createSprite(_itemPanel, kDownPicture, s.width / 2, 0.f, kArrowZ);
    _itemDown->setOpacity(kArrowOn);
    // The thumbnails of all categories are made up front and stacked in the same slots.
    // ChangeSidePanel then picks the visible ones by scale, so opening a category creates no
    // sprites.
    for (int c = 0; c < kCategories; ++c)
        for (int i = 0; i < kItems; ++i)
            _thumbs[c][i] = addThumb(_itemPanel, thumbPicture(c, i), thumbShinePicture(c, i), slotPosition(i),
                                     _thumbShines[c][i]);
}

// --- sparkles ------------------------------------------------------------------------------------------------

void Phase10_DressupView::glitterPosition() {
    // Parks them all first because the new layout may be shorter than the last. Going from dress 2
    // with 30 points to dress 1 with 25, sparkles 25 to 29 would otherwise stay where the old
    // dress had them.
    for (SkeletonNode* sparkle : _sparkles)
        if (sparkle) sparkle->setPosition(kSparklePark);
    // The dress is read from SetDress and not passed in, so the new choice must be stored before
    // this method is called.
    const std::span<const Vec2> points = sparkleLayout(SetDress);
    for (size_t j = 0; j < points.size(); ++j)
        if (_sparkles[j]) _sparkles[j]->setPosition(points[j]);
}

void Phase10_DressupView::queueStar(SkeletonNode* sparkle) {
    // A stand-in has no "Star"; a "Star" still waiting behind the current one is enough.
    if (!sparkle || !sparkle->findAnimation(kStar)) return;
    // addAnimation appends to the track. If the animation lasted longer than the pause between
    // calls, the queue would keep growing without this test.
    if (const TrackEntry* current = sparkle->getCurrent(kSparkleTrack); current && current->getNext()) return;
    sparkle->addAnimation(kSparkleTrack, kStar, false);
}

void Phase10_DressupView::glitterAnim() {
    for (SkeletonNode* sparkle : _sparkles) {
        if (!sparkle) continue;
        // The random part is drawn once per sparkle and then kept for every repeat. A draw of 0.4
        // gives that sparkle a pause of kSparklePeriod + 0.4 each time, so the sparkles drift
        // apart instead of flashing together.
        const float period = kSparklePeriod + random01();
        // The action runs on the same node that the callback captures, so the captured pointer is
        // used only while that node is running its actions.
        sparkle->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(period), CallFunc::create([sparkle] { queueStar(sparkle); }))));
    }
}

// --- panels --------------------------------------------------------------------------------------------------

void Phase10_DressupView::changeBottomPanel() {
    const int page = getCategoryPage();
    for (Sprite* icon : _icons) icon->setScale(0.f);
    // The page is used to compute array indexes below, so a page out of range stops here, with
    // every icon already at scale 0.
    if (page < 0 || page >= kPages) return;
    for (int c = page * kPerPage; c < (page + 1) * kPerPage; ++c)
        _icons[c]->runAction(ScaleTo::create(kPageScaleSeconds, 1.f));
    // One arrow is lit and the other dim, which is right for two pages only. A middle page would
    // need both lit.
    _categoryUp->setOpacity(page == 0 ? kArrowOff : kArrowOn);
    _categoryDown->setOpacity(page == 0 ? kArrowOn : kArrowOff);
}

void Phase10_DressupView::ChangeSidePanel() {
    // Clears every category and not just the open one, because the method is not told which
    // category was showing before.
    for (auto& thumbs : _thumbs)
        for (Sprite* thumb : thumbs) thumb->setScale(0.f);
    const int page = getItemPage();
    const int current = getCurrentCategory();
    // Without a valid page and category there is nothing to index, so the panel stays empty and
    // the arrows keep their state.
    if (page < 0 || page >= kPages || !validCategory(current)) return;
    // With five to a page, page 1 covers items 5 to 9 of the open category.
    for (int i = page * kPerPage; i < (page + 1) * kPerPage; ++i)
        _thumbs[current][i]->runAction(ScaleTo::create(kPageScaleSeconds, 1.f));
    _itemUp->setOpacity(page == 0 ? kArrowOff : kArrowOn);
    _itemDown->setOpacity(page == 0 ? kArrowOn : kArrowOff);
}

bool Phase10_DressupView::sliderShownOnCategory(int category) const {
    switch (category) {
        // These always show something on the heroine, worn or default.
        case Hair: case Dress: case Sandal: return true;
        // The other categories have no default look, so the slider appears only when an item is
        // stored; -1 means none. The range test comes first because it guards the table access.
        default: return validCategory(category) && itemOf(kCategoryTable[category].choice) != -1;
    }
}

// A category's first page shows at once (the item page is 0 already, so the up arrow dims).
void Phase10_DressupView::showCategoryItems() { ChangeSidePanel(); }

// --- items on the heroine ---------------------------------------------------------------------------------

void Phase10_DressupView::wear(int c, int i) {
    // Changes only what is seen on the heroine. The burst, the thumbnail mark and the hue are left
    // to the caller, so both putOn and setDefaultSelection can use it.
    show(_items[c], itemPicture(c, i));
    switch (c) {
        case Dress: _items[Dress]->setPosition(dressPosition(i)); break;
        case Neckless: _items[Neckless]->setPosition(necklacePosition(i)); break;
        default: break;
    }
    // The shine gets the picture with the same item number, so the two layers always match after a
    // change.
    if (Sprite* shine = getShine(c)) {
        show(shine, shinePicture(c, i));
        twinkle(shine);
    }
}

// For an item newly picked during play. setDefaultSelection does not come through here, since this
// would play a burst and replace the stored hue with the one for a new item.
void Phase10_DressupView::putOn(int c, int i) {
    toolBurst(burstPoint(c, i));
    // A new item comes in its picture's own colours, the knob at 0.2.
    resetHueForNewItem(c);
    markChosen(_thumbs[c], i, 0.f);
    wear(c, i);
    // wear moves the dress but not the sparkles, and the layout depends on the dress, so they are
    // placed again here.
    if (c == Dress) glitterPosition();
}

void Phase10_DressupView::takeOff(int c) {
    // -1 matches no thumbnail, so none stays marked.
    markChosen(_thumbs[c], -1, 0.f);
    switch (c) {
        case Hair:
            // The hair layer is never hidden, so swapping its texture is enough to bring the
            // default back.
            _items[Hair]->setTexture(kDefaultHair);
            resetHueForNewItem(Hair, false);
            break;
        case Dress:
            // The default dress stays where the worn one stood.
            show(_items[Dress], kDefaultDress);
            resetHueForNewItem(Dress, false);
            glitterPosition();
            break;
        case Sandal:
            // The default footwear keeps the colour of the pair taken off.
            show(_items[Sandal], kDefaultSandal);
            break;
        default:
            // These categories have no default look, so the layer disappears together with its
            // shine, if it has one.
            _items[c]->setVisible(false);
            if (Sprite* shine = getShine(c)) shine->setVisible(false);
            // Brings the layer back from the fifth necklace's own spot to the common one.
            if (c == Neckless) _items[Neckless]->setPosition(kNecklaceWorn);
            // Nothing is left to colour, which agrees with sliderShownOnCategory for a category
            // with no stored item.
            showSlider(false);
            break;
    }
}

void Phase10_DressupView::setDefaultSelection() {
    for (int c = 0; c < kCategories; ++c) {
        const Choice choice = kCategoryTable[c].choice;
        const int i = itemOf(choice);
        // A category with no usable stored item keeps what buildBody gave it: the default look or
        // a hidden layer.
        if (!valid(c, i)) continue;
        markChosen(_thumbs[c], i, 0.f);
        wear(c, i);
        // Restores the saved colour instead of resetting it as putOn does. The pointer is used
        // unchecked, so hueOf must return one for every choice in the category table.
        _items[c]->setHue(*hueOf(choice));
    }
    // The face make-up of level 5: shown, never changed here.
    struct FaceLayer {
        Sprite* sprite;
        int item;
        const char* pattern;
    };
    // Each stored value is read once here. With -1 the layer stays as built: blush and eye shadow
    // hidden, lashes and lips in their default pictures.
    for (const FaceLayer& f : {FaceLayer{_blush, SetBlush, kBlushPattern}, FaceLayer{_eyeLashes, SetEyeLash, kEyeLashPattern},
                               FaceLayer{_eyeShadow, SetEyeShadow, kEyeShadowPattern},
                               FaceLayer{_lips, SetLipstick, kLipsPattern}})
        if (f.item != -1) show(f.sprite, getFormatedString(f.pattern, f.item));
}

// --- touches ------------------------------------------------------------------------------------------------

bool Phase10_DressupView::onTouchBegan(Touch*, Event*) {
    // The template has refused the touch already while the story runs or the popup opens.
    const Vec2 world = convertToWorldSpace(touchPoint);

    // Icons and arrows are placed in their panel's own space, so the point goes through world
    // space and is converted again for each panel.
    const Vec2 inCategories = _categoryPanel->convertToNodeSpace(world);
    // Arrows are tested before icons, matching their higher z-order, and the first hit ends the
    // handling of the touch.
    for (Sprite* arrow : {_categoryDown, _categoryUp}) {
        if (!tapArrow(arrow, _categoryPanel, inCategories)) continue;
        // The page is not clamped here. changeBottomPanel would refuse a page out of range but
        // leave the panel without icons, so this relies on tapArrow accepting only an arrow that
        // can be used.
        setCategoryPage(getCategoryPage() + (arrow == _categoryDown ? 1 : -1));
        changeBottomPanel();
        TapEffect(arrow);
        return true;
    }
    for (int c = 0; c < kCategories; ++c) {
        // Icons 0 and 5 have the same position, so only the zero scale of the hidden page sets
        // them apart in this test.
        if (!hits(inCategories, _icons[c], _categoryPanel)) continue;
        // The icons change only when openCategory reports success. All of them are redrawn, which
        // also returns the previously chosen one to its normal picture. The touch counts as
        // handled either way.
        if (openCategory(c))
            for (int d = 0; d < kCategories; ++d) _icons[d]->setTexture(iconPicture(d, d == c));
        return true;
    }

    const Vec2 inItems = _itemPanel->convertToNodeSpace(world);
    for (Sprite* arrow : {_itemUp, _itemDown}) {
        if (!tapArrow(arrow, _itemPanel, inItems)) continue;
        // Works on the item page, which is separate from the category page, so paging through
        // items leaves the left panel as it is.
        setItemPage(getItemPage() + (arrow == _itemDown ? 1 : -1));
        ChangeSidePanel();
        TapEffect(arrow);
        return true;
    }
    // Only the open category's thumbnails are tested, since those of the other categories lie in
    // the same slots.
    if (const int current = getCurrentCategory(); validCategory(current)) tapThumbs(_thumbs[current], _itemPanel, inItems);
    return true;
}
