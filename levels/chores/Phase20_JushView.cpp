/*
 * Runs an endless chain of drink servings. buildLevel makes the background and the girl once, and
 * createPlayArea builds everything else anew for each serving. The touch handlers then lead from
 * picking and pouring to carrying and serving, and serve's last callback starts the next round.
 * Progress is kept mostly in node tags: the up button holds the shelf shown, the dish the glass
 * state, the drag sprite the held slot minus one. The hint hand is more than decoration, as the
 * pour and the hand-over are both tested against where it stands.
 */
#include "levels/chores/Phase20_JushView.h"

#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine_additions/SkeletonDataCache.h"
#include "kit/CCImageChange.h"
#include "kit/Helpers.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr const char* kBackgroundPicture = "Phase20_BG.png";
constexpr float kBackgroundTallScaleY = 1.3f;
constexpr const char* kGirlSkeleton = "Girl.json";
constexpr const char* kGirlAtlas = "Girl.atlas";
constexpr Vec2 kGirlPosition{216, -230};
constexpr int kGirlTrack = 0;
constexpr const char* kIdle = "Idle";
constexpr const char* kIdleOther = "Idle_EB";
constexpr const char* kDrink = "Drink";
constexpr const char* kGlassSlots[] = {"Juice/Glass_Back", "Juice/Glass_Up", "Stro"};
constexpr const char* kJuiceSlotPattern = "Juice/L%d";
constexpr const char* kFruitSlotPattern = "Juice/F%d";

// Entry 0 is not reached by the picker, whose index starts at 1. Repeated names set the odds: of
// 19 equally likely draws, Laugh, Left, Right, Random_1 and Random_2 get one each, and the two
// idles share the other 14.
constexpr std::array<const char*, Phase20_JushView::kExpressionCount> kExpressions = {
    "Idle", "Idle_EB", "Laugh",  "Left", "Idle",    "Idle_EB", "Idle",   "Random_1",
    "Idle_EB", "Idle",  "Random_2", "Idle", "Idle_EB", "Right", "Idle_EB"};
constexpr int kLastExpression = Phase20_JushView::kExpressionCount - 1;
constexpr int kExtraDraws = 5;  // the picker draws among lastIndex + 5 and takes the last four as Idle or Idle_EB

constexpr float kPageBelow = 100.f;   // the previous-level node, below the menu button
constexpr float kPageBeside = 60.f;   // the next-level node, left of the previous one

// One serving's nodes.
constexpr const char* kCounterPicture = "Phase20_counter.png";
constexpr Vec2 kCounter{253, 359};
constexpr const char* kTablePicture = "Phase20_table.png";
constexpr Vec2 kTable{384, 57};
constexpr float kTableScaleY = 1.5f;
constexpr const char* kFridgePicture = "Phase20_freeze.png";
constexpr Vec2 kFridge{602, 493};
constexpr Vec2 kSlots[Phase20_JushView::kItemCount] = {{524, 733}, {658, 733}, {524, 506},
                                                        {658, 506}, {524, 290}, {658, 290}};
constexpr float kShelfScale = 0.4f;
constexpr const char* kShadowPicture = "Phase20_Panelshadow.png";
constexpr Vec2 kShelfShadow{80, 20};
constexpr float kShelfShadowScale = 2.f;
constexpr Vec2 kGlassShadow{60, 15};
constexpr const char* kJuiceShelfPattern = "Phase20_JuicePanelItems_%d.png";
constexpr const char* kFruitShelfPattern = "Phase20_FruitPanelItems_%d.png";
constexpr const char* kJuiceUsePattern = "Phase20_JuiceUseItems_%d.png";
constexpr const char* kFruitUsePattern = "Phase20_FruitUseItems_%d.png";
constexpr const char* kJuiceFillPattern = "Phase20_JuiceImg_%d.png";
constexpr const char* kFruitFillPattern = "Phase20_FruitImg_%d.png";
constexpr const char* kUpPicture = "Phase20_UPbutton.png";
constexpr Vec2 kUp{723, 941};
constexpr const char* kDownPicture = "Phase20_Downbutton.png";
constexpr Vec2 kDown{725, 164};
constexpr const char* kDishPicture = "Phase20_tableDish.png";
constexpr Vec2 kDish{111, 136};
constexpr const char* kGlassPartPattern = "Phase20_GlassPart_%d.png";
constexpr Vec2 kGlass{132, 124};
constexpr const char* kStrawPicture = "Phase20_Straw.png";
constexpr Vec2 kStraw{133, 370};
constexpr Vec2 kFill{133, 216};
constexpr float kEmptyFillScaleX = 0.7f;
constexpr const char* kStreamPicture = "Phase20_FruitEffect.png";
constexpr int kDragZ = 5;
constexpr const char* kThinkingPicture = "Phase20_Thinkingpopup.png";
constexpr Vec2 kThinking{326, 944};
constexpr Vec2 kRequestPicture{141, 153};
constexpr float kThinkingOpensAfter = 0.5f;
constexpr float kThinkingOpen = 0.3f;
constexpr float kThinkingScale = 0.6f;
constexpr const char* kHandPicture = "Common_Indication_Hand.png";
constexpr int kHandZ = 1000;
constexpr int kCarriedGlassZ = 1000;
constexpr int kGlassZ = 1;

// Times and moves.
constexpr float kPulse = 0.5f;
constexpr float kPulseScale = 0.9f;
constexpr float kSwitch = 0.2f;
constexpr float kButtonShrink = 0.1f;
constexpr float kWobble = 0.1f;
constexpr float kWobbleDegrees = 5.f;
constexpr float kPourRotation = 291.16f;
// The two points are in different spaces: item is in the play area's layer, stream in the glass
// layer. The numbers line up only while the glass layer stands at the origin at full scale, as it
// does on the counter.
struct PourPlace {
    Vec2 item;
    Vec2 stream;
};
constexpr PourPlace kJuicePour{{284, 453}, {131, 395}};
constexpr PourPlace kFruitPour{{371, 410}, {150, 392}};
constexpr float kPourSeconds = 1.f;
constexpr float kFlyBack = 0.4f;
// Keeps the drag sprite busy after the item is back on its shelf, so touches stay refused for this
// second while the carry demo begins.
constexpr float kAfterFlyBack = 1.f;
constexpr float kFillRise = 1.f;
constexpr float kDropBack = 0.2f;
constexpr float kReHintAfter = 0.2f;
constexpr float kCarryDemoAfter = 0.2f;
constexpr Vec2 kCarryFrom{166, 116};
constexpr Vec2 kCarryTo{182, 470};
constexpr float kCarryMove = 1.f;
constexpr float kServedGlassScale = 0.5f;
constexpr Vec2 kServedGlass{-50, 125};

constexpr const char* kButtonSound = "Other button.mp3";
constexpr const char* kPopupSound = "popup open.mp3";
constexpr const char* kPourSound = "Juice Pour.mp3";
constexpr const char* kThankYou = "thank you.mp3";
constexpr const char* kLoveThis = "i love this one.mp3";
constexpr const char* kDrinkSound = "drink.mp3";
constexpr const char* kWrongVoices[] = {"incorrect.mp3", "not that one.mp3", "that's wrong.mp3"};

// The pour stream's colour by item, juice and fruit.
constexpr Color3B kJuiceColours[Phase20_JushView::kItemCount] = {
    {205, 114, 45}, {83, 57, 27}, {152, 35, 32}, {228, 81, 42}, {53, 53, 51}, {146, 29, 23}};
constexpr Color3B kFruitColours[Phase20_JushView::kItemCount] = {
    {181, 93, 69}, {247, 240, 100}, {244, 184, 69}, {104, 79, 32}, {235, 223, 176}, {117, 33, 30}};

// Slots and items count from 1, arrays from 0, so slot 6 is the last valid one and reads index 5.
bool validSlot(int slot) { return slot >= 1 && slot <= Phase20_JushView::kItemCount; }

}  // namespace

Scene* Phase20_JushView::createScene() { return sceneWithLayer(create()); }

// --- tables ------------------------------------------------------------------------------------------

Vec2 Phase20_JushView::slotPosition(int slot) { return validSlot(slot) ? kSlots[slot - 1] : Vec2(); }

// An item outside 1 to 6 gives white, and a kind other than kFruit reads the juice table.
Color3B Phase20_JushView::streamColour(int kind, int item) {
    if (!validSlot(item)) return Color3B::WHITE;
    return kind == kFruit ? kFruitColours[item - 1] : kJuiceColours[item - 1];
}

const std::array<const char*, Phase20_JushView::kExpressionCount>& Phase20_JushView::expressions() {
    return kExpressions;
}

// Before a play area exists this answers kJuice, the same shelf that every new serving opens with.
int Phase20_JushView::getShelfShown() const { return _area.upButton ? _area.upButton->getTag() : kJuice; }
int Phase20_JushView::getGlassState() const { return _area.dish ? _area.dish->getTag() : kOnCounter; }
int Phase20_JushView::getDragIndex() const { return _area.dragSprite ? _area.dragSprite->getTag() : kNoDrag; }
Sprite* Phase20_JushView::getShelfItem(int slot) const { return validSlot(slot) ? _area.shelf[slot - 1] : nullptr; }

// --- set-up ------------------------------------------------------------------------------------------

bool Phase20_JushView::buildLevel() {
    _background = createSprite(this, kBackgroundPicture, 384.f, 512.f);
    _girl = SkeletonDataCache::createWithFile(kGirlSkeleton, kGirlAtlas);
    _girl->setPosition(kGirlPosition);
    addChild(_girl);
    // The girl must exist before this call and before createPlayArea, which hides the slots again
    // for each serving.
    hideGlassSlots();
    // The picker does nothing while track 0 is empty, so a first animation has to be set here to
    // get the chain of idles going.
    _girl->setAnimation(kGirlTrack, kIdle, false);

    if (SettingPanel* panel = getPanel()) {
        // The page nodes have no picture: moving them shows nothing.
        if (Sprite* menu = panel->getMenuButton()) {
            const Vec2 below(menu->getPositionX(), menu->getPositionY() - kPageBelow);
            if (Sprite* prev = panel->getPrevLevelButton()) prev->setPosition(below);
            if (Sprite* next = panel->getNextLevelButton()) next->setPosition(below.x - kPageBeside, below.y);
        }
    }
    createPlayArea();
    return true;
}

void Phase20_JushView::afterSetUp() {
    Phase20_Juice_Starting_Popup = false;
    if (isIphone5 && _background) _background->setScaleY(kBackgroundTallScaleY);
}

// Hides both drinks' slots for all six items, so nobody has to remember which one the last serve
// showed.
void Phase20_JushView::hideGlassSlots() {
    for (const char* slot : kGlassSlots) HideSlot(_girl, slot);
    for (int i = 1; i <= kItemCount; ++i) {
        HideSlot(_girl, getFormatedString(kJuiceSlotPattern, i));
        HideSlot(_girl, getFormatedString(kFruitSlotPattern, i));
    }
}

// --- one serving -----------------------------------------------------------------------------------

void Phase20_JushView::createPlayArea() {
    // Removing the layer takes all nodes of the last serving with it. The struct is reset straight
    // after, since its raw pointers would otherwise refer to nodes that are gone.
    if (_area.layer) _area.layer->removeFromParent();
    _area = PlayArea{};
    hideGlassSlots();

    buildPlayAreaNodes();
    _glassEmpty = true;
    // Must come before the request picture is made, which depends on the kind and item drawn here.
    drawRequest();
    ++_servings;

    // As a child of the popup, the picture stays unseen until the popup grows from scale 0. Fully
    // open it shows at 0.4 * 0.6 = 0.24 of its own size.
    _area.requestPicture = createSprite(_area.thinkingPopup,
                                        getFormatedString(_requestKind == kJuice ? kJuiceShelfPattern : kFruitShelfPattern,
                                                          _requestItem),
                                        kRequestPicture);
    _area.requestPicture->setScale(kShelfScale);
    _area.thinkingPopup->runAction(Sequence::create(DelayTime::create(kThinkingOpensAfter),
                                                    CallFunc::create([] { playSound(kPopupSound); }),
                                                    ScaleTo::create(kThinkingOpen, kThinkingScale)));

    _area.hintHand = createSprite(_area.layer, kHandPicture, Vec2(kParkedCoordinate, kParkedCoordinate), kHandZ);
    // The upper left corner is the anchor, so a position given to the hand is where that corner
    // points, and its bounding box extends right and down from there.
    _area.hintHand->setAnchorPoint(Vec2(0.f, 1.f));

    // serve unschedules the picker at the end of the drink, so each new serving schedules it
    // again; the check avoids a second one under the same key.
    if (!isScheduled(kPickerKey))
        schedule([this](float) { AnimationExpression(_girl, kLastExpression); }, kPickerKey);
}

void Phase20_JushView::buildPlayAreaNodes() {
    PlayArea& a = _area;
    a.layer = Layer::create();
    a.layer->setPosition(Vec2::ZERO);
    addChild(a.layer);

    createSprite(a.layer, kCounterPicture, kCounter);
    createSprite(a.layer, kTablePicture, kTable)->setScaleY(kTableScaleY);
    createSprite(a.layer, kFridgePicture, kFridge);
    for (int i = 1; i <= kItemCount; ++i) {
        Sprite* item = createSprite(a.layer, getFormatedString(kJuiceShelfPattern, i), kSlots[i - 1]);
        item->setScale(kShelfScale);
        // Being a child, the shadow hides, shrinks and grows with its item, and the item's 0.4
        // brings its scale of 2 down to 0.8.
        createSprite(item, kShadowPicture, kShelfShadow, -1)->setScale(kShelfShadowScale);
        a.shelf[static_cast<size_t>(i - 1)] = item;
    }
    a.upButton = createSprite(a.layer, kUpPicture, kUp);
    // Opacity doubles as the button's state: onTouchBegan accepts a shelf button only at kOffered.
    // Juice is open at first, even when the request is a fruit drink.
    a.upButton->setOpacity(kShown);
    a.upButton->setTag(kJuice);
    a.downButton = createSprite(a.layer, kDownPicture, kDown);
    a.downButton->setOpacity(kOffered);

    // Dish, glass, straw, drink and stream share this layer, so moving or scaling the layer moves
    // the whole glass at once.
    a.glassLayer = Layer::create();
    a.glassLayer->setPosition(Vec2::ZERO);
    a.layer->addChild(a.glassLayer);
    a.dish = createSprite(a.glassLayer, kDishPicture, kDish);
    a.dish->setTag(kOnCounter);
    a.glassBack = createSprite(a.glassLayer, getFormatedString(kGlassPartPattern, 1), kGlass);
    a.glassBack->setAnchorPoint(Vec2(0.5f, 0.f));
    createSprite(a.glassBack, kShadowPicture, kGlassShadow, -1);
    a.glassFront = createSprite(a.glassLayer, getFormatedString(kGlassPartPattern, 2), kGlass, 1);
    a.glassFront->setAnchorPoint(Vec2(0.5f, 0.f));
    a.straw = createSprite(a.glassLayer, kStrawPicture, kStraw);
    a.drinkFill = createSprite(a.glassLayer, getFormatedString(kJuiceFillPattern, 1), kFill);
    // With its anchor at the bottom, the drink rises from a fixed base when pour scales it from
    // (0.7, 0) to (1, 1).
    a.drinkFill->setAnchorPoint(Vec2(0.5f, 0.f));
    a.drinkFill->setScaleX(kEmptyFillScaleX);
    a.drinkFill->setScaleY(0.f);
    a.pourStream = createSprite(a.glassLayer, kStreamPicture, Vec2(kParkedCoordinate, kParkedCoordinate));

    // The drag sprite has no picture until an item is picked.
    a.dragSprite = Sprite::create();
    park(a.dragSprite);
    a.dragSprite->setTag(kNoDrag);
    a.layer->addChild(a.dragSprite, kDragZ);

    a.thinkingPopup = createSprite(a.layer, kThinkingPicture, kThinking);
    a.thinkingPopup->setScale(0.f);
}

// The starting flag is used up by one draw: it forces the kind to juice but leaves the item
// random. Later draws toss for the kind as well, and nothing prevents the same request twice in a
// row.
void Phase20_JushView::drawRequest() {
    if (Phase20_Juice_Starting_Popup) {
        _requestKind = kJuice;
        // The remainder is 0 to 5, so the item is 1 to 6; a random value of 13, for instance,
        // gives item 2.
        _requestItem = static_cast<int>(random32() % kItemCount) + 1;
        Phase20_Juice_Starting_Popup = false;
        return;
    }
    _requestKind = random32() % 2 == 0 ? kFruit : kJuice;
    _requestItem = static_cast<int>(random32() % kItemCount) + 1;
}

void Phase20_JushView::Entry_Sound(float) {
    if (!_area.hintHand) return;
    // On the other shelf the hand stays parked, and switchShelf brings it in once the right shelf
    // opens. It pulses either way, so it is already moving when it appears.
    if (_requestKind == getShelfShown()) _area.hintHand->setPosition(slotPosition(_requestItem));
    pulse(_area.hintHand);
}

// Changes only the scale, so callers may set the position while it runs. It adds an action without
// stopping earlier ones, which is why callers that restart it clear the hand's actions first.
void Phase20_JushView::pulse(Node* hand) {
    hand->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kPulse, kPulseScale), ScaleTo::create(kPulse, 1.f))));
}

// Does not check which shelf is shown; callers have to make sure that it is the requested one.
void Phase20_JushView::hintToRequestedItem() {
    if (_area.hintHand) _area.hintHand->setPosition(slotPosition(_requestItem));
}

// The loop writes the hand's position over and over, so a position set from outside does not last
// until the hand's actions are stopped.
void Phase20_JushView::startCarryDemo() {
    Sprite* hand = _area.hintHand;
    if (!hand) return;
    hand->runAction(RepeatForever::create(
        Sequence::create(Place::create(kCarryFrom), MoveTo::create(kCarryMove, kCarryTo),
                         Place::create(Vec2(kParkedCoordinate, kParkedCoordinate)))));
}

// --- touches ------------------------------------------------------------------------------------------

bool Phase20_JushView::hits(const Node* node, const Vec2& levelPoint) const {
    if (!node || !node->getParent()) return false;
    // Bounding boxes are in the parent's space, so the point goes through world space into that of
    // the parent. This keeps the test right for the glass parts, whose layer is moved and scaled.
    const Vec2 p = node->getParent()->convertToNodeSpace(convertToWorldSpace(levelPoint));
    return node->getBoundingBox().containsPoint(p);
}

bool Phase20_JushView::onTouchBegan(Touch*, Event*) {
    // Refusing the touch also means that no move or end follows for it, so the handlers below need
    // no busy check of their own.
    if (isBusy(_background) || isBusy(_area.dragSprite)) return false;
    const PlayArea& a = _area;
    if (hits(a.upButton, touchPoint) && a.upButton->getOpacity() == kOffered) {
        switchShelf(kJuice);
    } else if (hits(a.downButton, touchPoint) && a.downButton->getOpacity() == kOffered) {
        switchShelf(kFruit);
    } else if ((hits(a.dish, touchPoint) || hits(a.glassBack, touchPoint)) && !_glassEmpty &&
               getGlassState() != kAtGirl) {
        pickUpGlass();
    } else if (hits(a.hintHand, touchPoint) && getGlassState() == kAtGirl) {
        serve();
    } else {
        for (int slot = 1; slot <= kItemCount; ++slot) {
            Sprite* item = a.shelf[static_cast<size_t>(slot - 1)];
            if (item->isVisible() && hits(item, touchPoint)) {
                pickItem(slot);
                break;
            }
        }
    }
    // The touch is claimed even if it hit nothing.
    return true;
}

void Phase20_JushView::switchShelf(int shelf) {
    PlayArea& a = _area;
    TapButtonSound();
    Sprite* tapped = shelf == kJuice ? a.upButton : a.downButton;
    Sprite* other = shelf == kJuice ? a.downButton : a.upButton;
    tapped->setOpacity(kShown);
    other->setOpacity(kOffered);
    const float scale = tapped->getScale();
    tapped->runAction(Sequence::create(ScaleTo::create(kSwitch, scale - kButtonShrink), ScaleTo::create(kSwitch, scale)));
    const char* pattern = shelf == kJuice ? kJuiceShelfPattern : kFruitShelfPattern;
    for (int slot = 1; slot <= kItemCount; ++slot) {
        // The picture is swapped at scale 0, where the change can't be seen. Each item needs 0.2 s
        // to shrink and 0.2 s to grow back to the shelf scale.
        a.shelf[static_cast<size_t>(slot - 1)]->runAction(
            Sequence::create(ScaleTo::create(kSwitch, 0.f), CCImageChange::create(getFormatedString(pattern, slot), 0.f),
                             ScaleTo::create(kSwitch, kShelfScale)));
    }
    // The up button holds the shelf for both buttons; from here on getShelfShown and isRightPick
    // go by the new one.
    a.upButton->setTag(shelf);

    // An empty glass gets the item hint only if the requested shelf was opened. A glass at the
    // girl keeps its serving mark on either shelf, since the hand must stay there to be tapped.
    if (_requestKind == shelf && _glassEmpty)
        hintToRequestedItem();
    else if (getGlassState() == kAtGirl)
        a.hintHand->setPosition(kServeMark);
    else
        park(a.hintHand);
}

// The slot alone is not enough, because the same number exists on both shelves.
bool Phase20_JushView::isRightPick(int slot) const { return slot == _requestItem && getShelfShown() == _requestKind; }

void Phase20_JushView::pickItem(int slot) {
    PlayArea& a = _area;
    if (SettingPanel* panel = getPanel()) panel->hideUI();
    TapButtonSound();
    const bool juiceShelf = getShelfShown() == kJuice;
    // Stored from 0, so slot 4 becomes tag 3 and no slot can be confused with kNoDrag, which is
    // -1.
    a.dragSprite->setTag(slot - 1);
    a.dragSprite->setRotation(0.f);
    a.dragSprite->setTexture(getFormatedString(juiceShelf ? kJuiceUsePattern : kFruitUsePattern, slot));
    // Only the drag sprite is seen during the drag. Each way a drag ends, pour or dropItem, has to
    // show the shelf item again.
    a.shelf[static_cast<size_t>(slot - 1)]->setVisible(false);
    // At kGlassMark the hand becomes the pour target. The fill takes the picked item's picture
    // even for a wrong choice, which stays unseen at zero height; a later pick replaces it before
    // anything is poured. A full glass keeps its picture.
    if (_glassEmpty) {
        a.hintHand->setPosition(kGlassMark);
        a.drinkFill->setTexture(getFormatedString(juiceShelf ? kJuiceFillPattern : kFruitFillPattern, slot));
    }
    if (isRightPick(slot)) {
        a.pourStream->setColor(streamColour(_requestKind, _requestItem));
    } else {
        // Tilts to -5, then 5, then back to 0 degrees in 0.4 s. A popup still opening or wobbling
        // is left alone, so the turns don't overlap.
        if (!isBusy(a.thinkingPopup))
            a.thinkingPopup->runAction(Sequence::create(RotateTo::create(kWobble, -kWobbleDegrees),
                                                        RotateTo::create(2 * kWobble, kWobbleDegrees),
                                                        RotateTo::create(kWobble, 0.f)));
        // A new wrong choice cuts the last one's voice, also one of an earlier serving.
        if (_wrongVoiceId != 0) AudioEngine::getInstance()->stopEffect(_wrongVoiceId);
        _wrongVoiceId = playSound(kWrongVoices[random32() % 3]);
    }
    a.dragSprite->setPosition(touchPoint + Vec2(0.f, kLiftAbove));
}

void Phase20_JushView::pickUpGlass() {
    PlayArea& a = _area;
    if (SettingPanel* panel = getPanel()) panel->hideUI();
    TapButtonSound();
    a.dish->setTag(kCarried);
    // Ends the carry demo, which would otherwise keep pulling the hand away from kGirlMark, the
    // point the hand-over box is measured from. The pulse stops too and is started again.
    a.hintHand->stopAllActions();
    pulse(a.hintHand);
    a.hintHand->setPosition(kGirlMark);
    a.glassLayer->setLocalZOrder(kCarriedGlassZ);
}

void Phase20_JushView::onTouchMoved(Touch*, Event*) {
    PlayArea& a = _area;
    const int drag = getDragIndex();
    if (drag != kNoDrag) {
        a.dragSprite->setPosition(touchPoint + Vec2(0.f, kLiftAbove));
        // Needs the right item, an empty glass and contact with the hand, which pickItem has put
        // at the glass. Other items just follow the finger until released.
        if (isRightPick(drag + 1) && _glassEmpty &&
            a.dragSprite->getBoundingBox().intersectsRect(a.hintHand->getBoundingBox()))
            pour(drag + 1);
        return;
    }
    if (getGlassState() != kCarried) return;
    // The layer's origin goes to the finger, not the glass itself: with the finger at (100, 300),
    // the glass stands with its base at (232, 424).
    a.glassLayer->setPosition(touchPoint);
    const Vec2 hand = a.hintHand->getPosition();
    // With the hand at kGirlMark (170, 480) the box runs from x 90 to 250 and y 360 to 560. The
    // finger has to enter it, not the glass.
    const Rect target(hand.x - kGirlTargetOffset.x, hand.y - kGirlTargetOffset.y, kGirlTarget.width, kGirlTarget.height);
    if (target.containsPoint(touchPoint)) reachGirl();
}

void Phase20_JushView::pour(int slot) {
    PlayArea& a = _area;
    playSound(kPourSound);
    // The popup stays parked for the rest of the serving, since the request has been met.
    park(a.thinkingPopup);
    park(a.hintHand);
    a.dragSprite->setRotation(kPourRotation);
    const PourPlace& place = getShelfShown() == kJuice ? kJuicePour : kFruitPour;
    a.dragSprite->setPosition(place.item);
    a.pourStream->setPosition(place.stream);

    // Clearing the tag also keeps onTouchEnded from calling dropItem when the finger lifts during
    // the pour.
    a.dragSprite->setTag(kNoDrag);  // the item no longer follows the finger
    // The sequence locks input for 2.4 s: 1 s of pouring, 0.4 s of flying back and 1 s of rest.
    // The shelf item returns and the carry demo starts after 1.4 s.
    a.dragSprite->runAction(Sequence::create(
        DelayTime::create(kPourSeconds), CallFunc::create([this] {
            park(_area.pourStream);
            AudioEngine::getInstance()->stopAllEffects();
        }),
        MoveTo::create(kFlyBack, slotPosition(slot)), CallFunc::create([this, slot] {
            park(_area.dragSprite);
            _area.shelf[static_cast<size_t>(slot - 1)]->setVisible(true);
            startCarryDemo();
        }),
        DelayTime::create(kAfterFlyBack)));

    // Set when the pour starts, not when it ends. The glass still can't be lifted early, because
    // touches are refused while the drag sprite is busy.
    _glassEmpty = false;
    a.drinkFill->runAction(ScaleTo::create(kFillRise, 1.f));
}

void Phase20_JushView::reachGirl() {
    PlayArea& a = _area;
    // Must come before the thanks, which it would cut off as well.
    AudioEngine::getInstance()->stopAllEffects();
    playSound(kThankYou);
    a.glassLayer->setLocalZOrder(kGlassZ);
    // Leaving kCarried stops the glass from following the finger and keeps the release from
    // calling dropGlass.
    a.dish->setTag(kAtGirl);
    a.hintHand->stopAllActions();
    pulse(a.hintHand);
    park(a.hintHand);
    a.glassLayer->setScale(kServedGlassScale);
    // Replaces the finger position that onTouchMoved set just before this call.
    a.glassLayer->setPosition(kServedGlass);
    a.hintHand->setPosition(kServeMark);
}

void Phase20_JushView::onTouchEnded(Touch*, Event*) {
    if (SettingPanel* panel = getPanel()) panel->showUI();
    // At most one of the two runs. After a pour or a hand-over in the same touch neither does, as
    // the tags have already changed.
    if (getDragIndex() != kNoDrag)
        dropItem();
    else if (getGlassState() == kCarried)
        dropGlass();
    logTouchPosition(touchPoint);
}

void Phase20_JushView::dropItem() {
    PlayArea& a = _area;
    // Read before the tag is cleared below, because the callback needs the slot to show the right
    // shelf item.
    const int slot = getDragIndex() + 1;
    if (_glassEmpty) {
        park(a.hintHand);
        // The delay runs on the background to block touches, so the shelf can't be switched before
        // the hand returns to the item.
        if (_requestKind == getShelfShown())
            _background->runAction(Sequence::create(DelayTime::create(kReHintAfter),
                                                    CallFunc::create([this] { hintToRequestedItem(); })));
    }
    a.dragSprite->setTag(kNoDrag);
    a.dragSprite->runAction(Sequence::create(MoveTo::create(kDropBack, slotPosition(slot)), CallFunc::create([this, slot] {
        park(_area.dragSprite);
        _area.shelf[static_cast<size_t>(slot - 1)]->setVisible(true);
    })));
}

void Phase20_JushView::dropGlass() {
    PlayArea& a = _area;
    a.glassLayer->setLocalZOrder(kGlassZ);
    // The origin is the layer's place on the counter, where buildPlayAreaNodes first put it.
    a.glassLayer->runAction(MoveTo::create(kDropBack, Vec2::ZERO));
    a.dish->setTag(kOnCounter);
    a.hintHand->stopAllActions();
    park(a.hintHand);
    pulse(a.hintHand);
    // The wait of 0.2 s matches the glass's glide back. It runs on the hand itself, so lifting the
    // glass again cancels a demo that has not started yet.
    a.hintHand->runAction(
        Sequence::create(DelayTime::create(kCarryDemoAfter), CallFunc::create([this] { startCarryDemo(); })));
}

void Phase20_JushView::serve() {
    PlayArea& a = _area;
    TapButtonSound();
    // The glass in the scene gives way to the one in the girl's skeleton, whose slots are shown
    // next. The glass's shadow goes with its back part, while the dish stays.
    for (Sprite* s : {a.glassBack, a.glassFront, a.straw, a.drinkFill}) s->setVisible(false);
    for (const char* slot : kGlassSlots) ShowSlot(_girl, slot);
    ShowSlot(_girl, getFormatedString(_requestKind == kJuice ? kJuiceSlotPattern : kFruitSlotPattern, _requestItem));
    _girl->setAnimation(kGirlTrack, kDrink, true);
    playSound(kDrinkSound);
    park(a.hintHand);

    // Runs on the background for two reasons: it blocks touches until the next serving is up, and
    // the background is outside the play area, so the sequence survives the removal of the old
    // layer in its last step.
    _background->runAction(Sequence::create(
        DelayTime::create(GetAnimationDuration(_girl, kDrink)), CallFunc::create([this] {
            // Without this the picker would replace the looping Idle after one round.
            // createPlayArea schedules it again.
            unschedule(kPickerKey);
            _girl->clearTracks();
            _girl->setAnimation(kGirlTrack, kIdle, true);
            playSound(random32() % 2 == 1 ? kThankYou : kLoveThis);
        }),
        DelayTime::create(kNextServingAfter), CallFunc::create([this] {
            // The new play area has to come first, as Entry_Sound needs its hand and the newly
            // drawn request.
            createPlayArea();
            Entry_Sound();
        })));
}

// --- the girl's idle animations -------------------------------------------------------------------------

void Phase20_JushView::AnimationExpression(SkeletonNode* skeleton, int lastIndex) {
    if (!skeleton || !skeleton->getState()) return;
    const TrackEntry* entry = skeleton->getCurrent(kGirlTrack);
    if (!entry || !entry->getAnimation()) return;
    // Waits until the current animation has played through once, so an expression is not cut
    // short.
    if (entry->getTrackTime() < entry->getAnimation()->getDuration()) return;

    // With lastIndex 14 this gives 1 to 19. Values 1 to 14 name a list entry, and 15 to 19 toss
    // between Idle and Idle_EB.
    const int k = static_cast<int>(random32() % static_cast<uint32_t>(lastIndex + kExtraDraws)) + 1;
    skeleton->clearTracks();
    const char* name = nullptr;
    // The second test keeps the index inside the table if a caller passes a larger lastIndex.
    if (k <= lastIndex && k < kExpressionCount)
        name = kExpressions[static_cast<size_t>(k)];
    else
        name = random32() % 2 == 1 ? kIdle : kIdleOther;
    // Played once without looping on the track just cleared, so it starts at once and the picker
    // draws again when it is over.
    skeleton->addAnimation(kGirlTrack, name, false, 0.f);
}
