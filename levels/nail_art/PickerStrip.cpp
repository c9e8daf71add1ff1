/*
 * Builds and animates two carriers of picture buttons: a strip that shows thumbnails page by page,
 * and a box whose items slide in and out as one layer. `build` comes first on both. The strip's
 * page state is `Current_Page` with `Shown_End`, the index just after the current page's last
 * thumbnail, and the two must change together. Buttons are made late: those of later pages when
 * first turned to, those of a box at its first `slideIn`. Presses go to the owner's callback,
 * which turns tags back into indices here.
 */
#include "levels/nail_art/PickerStrip.h"

#include <algorithm>
#include <numeric>

#include "engine/actions/Action.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"

using namespace engine;

namespace {

constexpr float kSlotX0 = 115.f;
constexpr float kSlotDX = 136.f;
constexpr int kItemZ = 0;
/// The arrows stand above the thumbnails, so that a thumbnail made later is still drawn and hit
/// below them, as when every thumbnail was made with the strip.
constexpr int kArrowZ = 1;

/// The number of buttons a configuration can really give: one position and one name each, at
/// most 50; the rest is dropped with a log line.
int usableCount(const PickerConfig& c, const char* what) {
    // A negative page size counts as 0, here as in `pageSize`.
    const long wanted = std::accumulate(c.Page_Sizes.begin(), c.Page_Sizes.end(), 0L,
                                        [](long sum, int n) { return sum + std::max(n, 0); });
    // Capping at the shortest list keeps later indexing by button number inside the names and
    // positions. With pages of 5 and 3 but only 7 names, 7 buttons are made.
    const long fits = std::min<long>({wanted, static_cast<long>(c.Thumb_Positions.size()),
                                      static_cast<long>(c.Thumb_Names.size()), PickerStrip::kSlotCount});
    if (fits < wanted) log("%s: %ld of %ld buttons fit, the rest is left out", what, fits, wanted);
    return static_cast<int>(fits);
}

/// A layer carrying a strip or a box: anchored at its bottom centre, placed by its origin.
Layer* carrierLayer(Node* owner, const Vec2& at) {
    Layer* layer = Layer::create();
    layer->setAnchorPoint(Vec2(0.5f, 0.f));
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setPosition(at);
    owner->addChild(layer, PickerStrip::kLayerZ);
    return layer;
}

/// A button of one picture: pressed, it shows the same picture, so it needs no second sprite.
MenuItemImage* itemButton(const std::string& picture, const MenuCallback& press, int tag) {
    MenuItemImage* item = MenuItemImage::create(picture, "", press);
    item->setScale(1.f);
    item->setTag(tag);
    return item;
}

}  // namespace

// Slot 0 stands at 115, slot 4 at 115 + 136 * 4 = 659.
float pickerSlotX(int slot) { return kSlotX0 + kSlotDX * static_cast<float>(slot); }

// --- strip ---------------------------------------------------------------------------------------

void PickerStrip::build(Node* owner, PickerConfig c, const MenuCallback& press) {
    config = std::move(c);
    Bottom_Layer = carrierLayer(owner, kHiddenAt);
    Bottom_Layer->setVisible(false);

    Bottom_Panel = Sprite::create(kPanelPicture);
    Bottom_Panel->setAnchorPoint(Vec2(0.5f, 0.f));
    Bottom_Panel->setPosition(512.f, 0.f);
    Bottom_Layer->addChild(Bottom_Panel, 0);

    Current_Page = 0;
    Thumb_Count = usableCount(config, "picker strip");
    Shown_End = std::min(pageSize(0), Thumb_Count);

    Bottom_Menu = Menu::create();
    Bottom_Menu->setPosition(0.f, 0.f);
    Bottom_Layer->addChild(Bottom_Menu, kMenuZ);

    // Kept because `makeThumb` needs the same callback for thumbnails made after this call.
    Press = press;
    // Null marks a thumbnail not made yet; `makeThumb` relies on it.
    Thumb_Items.fill(nullptr);
    for (int i = 0; i < Shown_End; ++i) {
        MenuItemImage* item = itemButton(config.Thumb_Names[static_cast<size_t>(i)], press, kFirstItemTag + i);
        Thumb_Items[static_cast<size_t>(i)] = item;
        item->setPosition(config.Thumb_Positions[static_cast<size_t>(i)]);
        Bottom_Menu->addChild(item, kItemZ);
    }

    Next_Button = itemButton(kNextPicture, press, kNextTag);
    // Anchored at its left edge, and the previous arrow at its right edge, so each edge stays in
    // place while the arrow pops.
    Next_Button->setAnchorPoint(Vec2(0.f, 0.5f));
    Next_Button->setPosition(config.Next_Pos);
    Bottom_Menu->addChild(Next_Button, kArrowZ);
    // A strip whose first page holds every thumbnail has no page to turn to.
    setArrowEnabled(Next_Button, Shown_End < Thumb_Count && pageCount() > 1);

    Prev_Button = itemButton(kPrevPicture, press, kPrevTag);
    Prev_Button->setAnchorPoint(Vec2(1.f, 0.5f));
    Prev_Button->setPosition(config.Prev_Pos);
    Bottom_Menu->addChild(Prev_Button, kArrowZ);
    setArrowEnabled(Prev_Button, false);
}

void PickerStrip::show() {
    if (!Bottom_Layer) return;
    Bottom_Layer->setPosition(kShownAt);
    Bottom_Layer->setVisible(true);
    Bottom_Menu->setEnabled(true);
}

void PickerStrip::hide() {
    if (!Bottom_Layer) return;
    Bottom_Layer->setPosition(kHiddenAt);
    Bottom_Layer->setVisible(false);  // off screen it would still be drawn
    Bottom_Menu->setEnabled(false);
}

// Being shown is read from the position alone, so `show` and `hide` must place the layer exactly,
// and moving it elsewhere would make it count as hidden.
bool PickerStrip::isShown() const { return Bottom_Layer && Bottom_Layer->getPosition() == kShownAt; }

// Looks at the layer's own actions; a thumbnail that grows or tints runs its action on itself and
// does not make the strip busy.
bool PickerStrip::isBusy() const { return Bottom_Layer && Bottom_Layer->getNumberOfRunningActions() > 0; }

int PickerStrip::thumbIndexOfTag(int tag) const {
    const int index = tag - kFirstItemTag;
    return index >= 0 && index < Thumb_Count ? index : -1;
}

MenuItemImage* PickerStrip::thumb(int i) const {
    // Still null for a valid index whose page has not been turned to yet.
    return i >= 0 && i < Thumb_Count ? Thumb_Items[static_cast<size_t>(i)] : nullptr;
}

MenuItemImage* PickerStrip::makeThumb(int i) {
    // A reference to the slot, so the assignment below also stores the new button. The index must
    // be in range; it is not checked here.
    MenuItemImage*& item = Thumb_Items[static_cast<size_t>(i)];
    if (item) return item;
    item = itemButton(config.Thumb_Names[static_cast<size_t>(i)], Press, kFirstItemTag + i);
    // Starts invisible at scale 0, which is how `hideShownThumbs` recognises a thumbnail that
    // needs no hiding.
    item->setScale(0.f);
    item->setVisible(false);
    park(item);
    Bottom_Menu->addChild(item, kItemZ);
    return item;
}

int PickerStrip::pageSize(int p) const {
    return p >= 0 && p < pageCount() ? std::max(config.Page_Sizes[static_cast<size_t>(p)], 0) : 0;
}

void PickerStrip::nextPage() {
    if (Shown_End >= Thumb_Count || Current_Page + 1 >= pageCount()) return;
    TapButtonSound();
    popArrow(Next_Button);
    hideShownThumbs();

    Current_Page += 1;
    const int n = pageSize(Current_Page);
    float d = kGrowFirst;
    // `end` is fixed before the loop because the body moves `Shown_End`. With pages of 5 and 3 it
    // goes from 5 to 8 while thumbnails 5, 6 and 7 grow. `d` is how long a thumbnail grows, not a
    // delay: they all start together and finish one after another.
    for (int j = Shown_End, end = std::min(Shown_End + n, Thumb_Count); j < end; ++j) {
        growThumb(j, d);
        d += kGrowStep;
        Shown_End += 1;
    }
    playSound(kPageSound);

    if (Shown_End >= Thumb_Count) setArrowEnabled(Next_Button, false);
    if (!Prev_Button->isEnabled()) setArrowEnabled(Prev_Button, true);
}

void PickerStrip::prevPage() {
    if (Current_Page < 1) return;
    TapButtonSound();
    popArrow(Prev_Button);
    hideShownThumbs();

    // The size of the page being left must be read before `Current_Page` changes.
    const int old = pageSize(Current_Page);
    Current_Page -= 1;
    const int n = pageSize(Current_Page);
    // Taking off the page being left gives the end of the page before it. Going back from 5 and 3
    // with `Shown_End` at 8, `start` is 5; thumbnails 4 down to 0 grow and `Shown_End` becomes 5.
    const int start = std::max(Shown_End - old, 0);
    float d = kGrowFirst;
    for (int i = start - 1; i >= std::max(start - n, 0); --i) {
        growThumb(i, d);
        d += kGrowStep;
    }
    Shown_End = start;
    playSound(kPageSound);

    if (Current_Page < 1) setArrowEnabled(Prev_Button, false);
    if (!Next_Button->isEnabled()) setArrowEnabled(Next_Button, true);
}

void PickerStrip::hideShownThumbs() {
    // A thumbnail that has just begun to grow still has scale 0: it counts as shown too, or it
    // would go on growing in a slot of the new page.
    for (int i = 0; i < Thumb_Count; ++i) {
        MenuItemImage* item = Thumb_Items[static_cast<size_t>(i)];
        if (!item || (item->getScaleX() <= 0.f && !item->isVisible())) continue;
        // A growth still running would raise the scale again after it is set to 0.
        item->stopAllActions();
        item->setScale(0.f);
        item->setVisible(false);
        park(item);
    }
}

void PickerStrip::growThumb(int index, float seconds) {
    MenuItemImage* item = makeThumb(index);
    item->stopAllActions();
    // The thumbnail was parked when hidden or made, so it is put back in its slot before it grows.
    item->setPosition(config.Thumb_Positions[static_cast<size_t>(index)]);
    item->setVisible(true);
    item->setScale(0.f);
    item->runAction(EaseBackOut::create(ScaleTo::create(seconds, 1.f)));
}

void PickerStrip::setArrowEnabled(MenuItemImage* arrow, bool enabled) {
    arrow->setOpacity(enabled ? 255 : kDisabledOpacity);
    arrow->setEnabled(enabled);
}

void PickerStrip::popArrow(MenuItemImage* arrow) {
    // The first scale takes no time: the arrow jumps to its popped size and then eases back.
    arrow->runAction(Sequence::create(ScaleTo::create(0.f, kArrowPop),
                                      EaseBackOut::create(ScaleTo::create(kArrowReturn, 1.f))));
}

void PickerStrip::clearTints() {
    for (int i = 0; i < Thumb_Count; ++i) {
        MenuItemImage* item = Thumb_Items[static_cast<size_t>(i)];
        if (!item) continue;
        // Stops more than tints: the sequence of `pressThumbnail` ends too, and its unlock never
        // runs. A caller that may interrupt a press has to enable `Bottom_Menu` itself.
        item->stopAllActions();
        item->runAction(TintTo::create(kTintTime, kNoTint));
    }
}

void PickerStrip::pressThumbnail(int index, bool darkTint, const std::function<void()>& unlocked) {
    MenuItemImage* pressed = thumb(index);
    // Without a thumbnail nothing is locked, and `unlocked` is not called.
    if (!pressed) return;
    // Must come before the new actions start, as it stops everything running on the pressed
    // thumbnail as well.
    clearTints();
    Bottom_Menu->setEnabled(false);
    if (darkTint) pressed->runAction(TintTo::create(kTintTime, kPressedTint));
    // Copied to a local so that the callback holds the menu and not the strip object.
    Menu* menu = Bottom_Menu;
    pressed->runAction(Sequence::create(ScaleTo::create(kPressHalf, kPressScale), ScaleTo::create(kPressHalf, 1.f),
                                        DelayTime::create(kPressWait), CallFunc::create([menu, unlocked] {
                                            // The menu is enabled before the owner's callback,
                                            // which therefore finds the strip unlocked.
                                            menu->setEnabled(true);
                                            if (unlocked) unlocked();
                                        })));
}

// --- box -----------------------------------------------------------------------------------------

void PickerBox::build(Node* owner, const std::string& picture, const Vec2& pictureAt, PickerConfig c,
                      const MenuCallback& press, bool anchorBottom) {
    config = std::move(c);
    Box_Layer = carrierLayer(owner, kParkedRight);
    Box_Layer->setVisible(false);

    Box_Sprite = Sprite::create(picture);
    Box_Sprite->setPosition(pictureAt);
    Box_Layer->addChild(Box_Sprite, 0);

    Thumb_Count = usableCount(config, "picker box");
    Box_Menu = Menu::create();
    Box_Menu->setPosition(0.f, 0.f);
    Box_Layer->addChild(Box_Menu, PickerStrip::kMenuZ);

    Press = press;
    Anchor_Bottom = anchorBottom;
    Items_Built = false;
    Box_Items.fill(nullptr);
}

void PickerBox::buildItems() {
    // The items are made once; later slides reuse them.
    if (!Box_Menu || Items_Built) return;
    Items_Built = true;
    for (int i = 0; i < Thumb_Count; ++i) {
        MenuItemImage* it = itemButton(config.Thumb_Names[static_cast<size_t>(i)], Press, PickerStrip::kFirstItemTag + i);
        // The configured position then marks the middle of the item's bottom edge instead of its
        // default anchor point.
        if (Anchor_Bottom) it->setAnchorPoint(Vec2(0.5f, 0.f));
        it->setPosition(config.Thumb_Positions[static_cast<size_t>(i)]);
        Box_Items[static_cast<size_t>(i)] = it;
        Box_Menu->addChild(it, kItemZ);
    }
}

void PickerBox::slideIn() {
    if (!Box_Layer) return;
    buildItems();
    // A slide-out still under way ends by hiding the layer; stopping it here keeps that from
    // hiding the box just opened.
    Box_Layer->stopAllActions();
    // The box enters from the right even when it was caught halfway out to the left.
    Box_Layer->setPosition(kParkedRight);
    Box_Layer->setVisible(true);
    Box_Layer->runAction(EaseBackIn::create(MoveTo::create(kSlideTime, kOpenAt)));
    // The menu is on from the start of the slide, so an owner that wants no presses while the box
    // moves checks `isSliding`.
    Box_Menu->setEnabled(true);
}

void PickerBox::slideOut() {
    if (!Box_Layer) return;
    Box_Layer->stopAllActions();
    // Parked, it is hidden: off screen it would still be drawn.
    Layer* layer = Box_Layer;
    // Hiding is the last step of the sequence, so the box stays visible until it has left.
    Box_Layer->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(kSlideTime, kParkedLeft)),
                                          CallFunc::create([layer] { layer->setVisible(false); })));
    // Switched off at once, without waiting for the slide to end.
    Box_Menu->setEnabled(false);
}

// True in both directions, and while a slide-out has yet to hide the layer.
bool PickerBox::isSliding() const { return Box_Layer && Box_Layer->getNumberOfRunningActions() > 0; }

int PickerBox::itemIndexOfTag(int tag) const {
    const int index = tag - PickerStrip::kFirstItemTag;
    return index >= 0 && index < Thumb_Count ? index : -1;
}

MenuItemImage* PickerBox::item(int i) const {
    // Null as well before the first `slideIn`, when the items do not exist yet.
    return i >= 0 && i < Thumb_Count ? Box_Items[static_cast<size_t>(i)] : nullptr;
}
