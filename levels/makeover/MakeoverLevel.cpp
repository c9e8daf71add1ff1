/*
 * Turns taps on categories and thumbnails, and moves of the hue slider, into changes of the global
 * choices and of the heroine's sprites. openCategory sets the current category, and later item
 * taps and slider callbacks act on that one. An item tap runs through tapThumbs,
 * ApplyItemOnCharacter and toggleCurrentItem, which settles the used flags and the item global
 * before the level's putOn or takeOff draws the result. Slider changes, by hand or from code, end
 * in valueChanged. The free helpers above the class keep looping actions under tags, so one kind
 * can be restarted without stopping the others.
 */
#include "levels/makeover/MakeoverLevel.h"

#include <array>
#include <cstdio>

#include "app/DesignScale.h"
#include "app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "kit/SpriteWithHue.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace makeover {

namespace {

// One row ties a choice to the addresses of its globals, so reads and writes reach the globals
// themselves. A null hue pointer marks a choice that cannot be recoloured.
struct ChoiceGlobals {
    int* item;
    float* hue;
    const char* itemName;
    const char* hueName;
};

// Rows must stand in the order of the Choice enum, because globalsOf indexes by the enum value:
// Choice::Crown is 7 and takes the eighth row. A swapped row would make one category change
// another's global. A row too few would still compile and leave a null item pointer, which itemOf
// dereferences.
const std::array<ChoiceGlobals, kChoiceCount>& choiceTable() {
    static const std::array<ChoiceGlobals, kChoiceCount> table = {{
        {&SetHair, &SetColorHair, "SetHair", "SetColorHair"},
        {&SetBlush, nullptr, "SetBlush", ""},
        {&SetEyeLash, nullptr, "SetEyeLash", ""},
        {&SetEyeShadow, nullptr, "SetEyeShadow", ""},
        {&SetLipstick, nullptr, "SetLipstick", ""},
        {&SetEarring, &SetColorEarring, "SetEarring", "SetColorEarring"},
        {&SetNeckless, &SetColorNackless, "SetNeckless", "SetColorNackless"},
        {&SetCrown, &SetColorCrown, "SetCrown", "SetColorCrown"},
        {&SetScarf, &SetColorScarf, "SetScarf", "SetColorScarf"},
        {&SetDress, &SetColorDress, "SetDress", "SetColorDress"},
        {&SetHandGlove, &SetColorHandGlove, "SetHandGlove", "SetColorHandGlove"},
        {&SetPurse, &SetColorPurse, "SetPurse", "SetColorPurse"},
        {&SetStocking, &SetColorStocking, "SetStocking", "SetColorStocking"},
        {&SetSandal, &SetColorSandal, "SetSandal", "SetColorSandal"},
    }};
    return table;
}

const ChoiceGlobals& globalsOf(Choice c) { return choiceTable()[static_cast<size_t>(c)]; }

constexpr float kTwinkleWait = 0.5f, kTwinkleWaitSpread = 0.5f;
constexpr float kTwinkleIn = 1.0f, kTwinkleInSpread = 1.0f;
constexpr float kTwinkleOut = 1.0f, kTwinkleOutSpread = 0.5f;

}  // namespace

int& itemOf(Choice c) { return *globalsOf(c).item; }
float* hueOf(Choice c) { return globalsOf(c).hue; }
const char* itemName(Choice c) { return globalsOf(c).itemName; }
const char* hueName(Choice c) { return globalsOf(c).hueName; }

// The old wiggle is stopped first, so repeated calls do not stack two rotations on one node. With
// a rest of 10 degrees the node swings between 8 and 12.
void wiggle(Node* node, float restRotation) {
    if (!node) return;
    node->stopAllActionsByTag(kWiggleTag);
    Action* a = RepeatForever::create(Sequence::create(RotateTo::create(kWiggleSeconds, restRotation - kWiggleDegrees),
                                                       RotateTo::create(kWiggleSeconds, restRotation + kWiggleDegrees)));
    a->setTag(kWiggleTag);
    node->runAction(a);
}

void rest(Node* node, float restRotation) {
    if (!node) return;
    node->stopAllActionsByTag(kWiggleTag);
    node->setRotation(restRotation);
}

void twinkle(Sprite* shine) {
    if (!shine) return;
    shine->stopAllActionsByTag(kTwinkleTag);
    // Drawn once per start, so a shine repeats the same cycle until it is restarted. With all
    // three at 0.5 it waits 0.75 s, fades in over 1.5 s and out over 1.25 s, a cycle of 3.5 s.
    const float r1 = random01(), r2 = random01(), r3 = random01();
    Action* a = RepeatForever::create(Sequence::create(DelayTime::create(kTwinkleWait + kTwinkleWaitSpread * r1),
                                                       FadeTo::create(kTwinkleIn + kTwinkleInSpread * r2, 255),
                                                       FadeTo::create(kTwinkleOut + kTwinkleOutSpread * r3, 0)));
    a->setTag(kTwinkleTag);
    shine->runAction(a);
}

// Resting all thumbnails first clears the previous choice without having to know which it was.
// With chosen at -1 none wiggles afterwards.
void markChosen(std::span<Sprite* const> thumbs, int chosen, float restRotation) {
    for (Sprite* thumb : thumbs) rest(thumb, restRotation);
    if (chosen >= 0 && chosen < static_cast<int>(thumbs.size())) wiggle(thumbs[static_cast<size_t>(chosen)], restRotation);
}

Sprite* bodyPart(Sprite* body, const std::string& picture, const BodyPart& part) {
    return createSprite(body, picture, part.at, part.z);
}

// With a null body the sprite is still returned, but without a position or a parent.
SpriteWithHue* hueBodyPart(Sprite* body, const std::string& picture, const BodyPart& part) {
    SpriteWithHue* sprite = SpriteWithHue::create(picture);
    if (!sprite || !body) return sprite;
    sprite->setPosition(part.at);
    body->addChild(sprite, part.z);
    return sprite;
}

void show(Sprite* sprite, const std::string& picture) {
    if (!sprite) return;
    sprite->setTexture(picture);
    sprite->setVisible(true);
}

Sprite* addThumb(Node* panel, const std::string& picture, const std::string& shinePicture, const Vec2& at,
                 Sprite*& shine) {
    Sprite* thumb = createSprite(panel, picture, at, kThumbZ);
    // Zero scale also keeps the thumbnail from answering taps, since hits refuses it until its
    // page grows it.
    thumb->setScale(0.f);
    const Size t = thumb->getContentSize();
    // The centre is taken from the content size, which the zero scale does not change: an 80 by 60
    // picture puts the shine at (40, 30).
    shine = createSprite(thumb, shinePicture, t.width / 2, t.height / 2, kThumbShineZ);
    twinkle(shine);
    return thumb;
}

void showWithShine(Sprite* item, Sprite* shine, const std::string& picture, const std::string& shinePicture) {
    show(item, picture);
    show(shine, shinePicture);
    twinkle(shine);
}

// Item 3 of Choice::Hair gives "SetHair===3". snprintf cuts anything longer than the buffer and
// still terminates it.
std::string putOnLogLine(Choice c, int index) {
    char line[64];
    std::snprintf(line, sizeof line, "%s===%d", itemName(c), index);
    return line;
}

std::string hueLogLine(Choice c, float value) {
    char line[64];
    std::snprintf(line, sizeof line, "%s==%f", hueName(c), static_cast<double>(value));
    return line;
}

}  // namespace makeover

using namespace makeover;

// The rules are copied, but their span still points at the caller's category table, which must
// therefore outlive the level. The used flags get one entry per category and share its index.
MakeoverLevel::MakeoverLevel(LevelSceneId id, const MakeoverRules& rules)
    : PhaseLayer(id), _rules(rules), _used(rules.categories.size(), kUnused) {}

int MakeoverLevel::getUsedFlag(int category) const {
    if (category < 0 || category >= getCategoryCount()) return kUnused;
    return _used[static_cast<size_t>(category)];
}

// --- slider -----------------------------------------------------------------------------------------

void MakeoverLevel::buildHueSlider(const Vec2& position) {
    // Its values are set before the handler is registered: nothing is recoloured at set-up.
    _slider = createHueSlider(position);
    if (!_slider) return;
    _slider->setRotation(kSliderRotation);
    _slider->setValueChangedCallback([this](Slider* sender, float value) { valueChanged(sender, value); });
    addChild(_slider, kSliderZ);
    showSlider(false);
}

// Hiding is done by scale, which isSliderShown reads back. Showing restores the design scale
// rather than 1, so the slider keeps its fit to the screen.
void MakeoverLevel::showSlider(bool shown) {
    if (!_slider) return;
    _slider->setScaleX(shown ? DesignScale::x() : 0.f);
    _slider->setScaleY(shown ? DesignScale::y() : 0.f);
}

bool MakeoverLevel::isSliderShown() const { return _slider && _slider->getScaleX() != 0.f; }

void MakeoverLevel::setSliderValue(float value) {
    if (_slider) _slider->setValue(value);
}

void MakeoverLevel::valueChanged(Slider*, float value) {
    if (SettingPanel* panel = getPanel(); panel && panel->isPopupOpen()) return;
    if (SkeletonNode* character = getStoryCharacter(); character && character->getNumberOfRunningActions() > 0)
        return;
    // The current category is -1 until one is opened, so an early callback ends here before the
    // table is indexed.
    if (_currentCategory < 0 || _currentCategory >= getCategoryCount()) return;
    const Choice choice = getCategory(_currentCategory).choice;
    SpriteWithHue* sprite = hueSpriteOf(_currentCategory);
    float* hue = hueOf(choice);
    // Both are needed: a category without a hue sprite or without a hue global leaves everything
    // as it was.
    if (!sprite || !hue) return;
    sprite->setHue(value);
    *hue = value;
    engine::log("%s", hueLogLine(choice, value).c_str());
}

void MakeoverLevel::hideOverlayControls() { showSlider(false); }

// --- input locks ----------------------------------------------------------------------------------------

void MakeoverLevel::lockInput(float seconds) {
    if (_rules.lock == MakeoverLock::Dispatcher)
        lockAllInput(seconds);
    else
        lockTouch(seconds);
}

// The answer follows the kind of lock the rules chose. With the level's own lock, a disabled
// listener means locked, and having no listener yet counts as unlocked.
bool MakeoverLevel::isInputLocked() const {
    if (_rules.lock == MakeoverLock::Dispatcher) return isAllInputLocked();
    const EventListenerTouchOneByOne* listener = getTouchListener();
    return listener && !listener->isEnabled();
}

// --- categories ------------------------------------------------------------------------------------------

bool MakeoverLevel::openCategory(int category) {
    // Refused before the lock, so tapping the open category again does not hold up input.
    if (category < 0 || category >= getCategoryCount() || category == _currentCategory) return false;
    lockInput(kCategoryLock);
    // Must be set before the slider value below, because the handler recolours whichever category
    // is current.
    _currentCategory = category;

    // Every button rests first, so the new one's bounce is not cut short.
    for (int c = 0; c < getCategoryCount(); ++c) rest(categoryButton(c), 0.f);
    Node* button = categoryButton(category);
    TapEffect(button);
    playSound(kCategoryTapSound);

    // Hidden first, so a category without a hue does not inherit the slider of the one before it.
    showSlider(false);
    if (float* hue = hueOf(getCategory(category).choice); hue && hueSpriteOf(category)) {
        showSlider(sliderShownOnCategory(category));
        // The stored hue again (0 when none was chosen): the handler gives it back to the sprite.
        setSliderValue(*hue);
    }

    wiggle(button, 0.f);
    _itemPage = 0;
    showCategoryItems();
    playCategoryVoice(category);
    return true;
}

void MakeoverLevel::playCategoryVoice(int category) {
    Node* panel = categoryPanel();
    // Asked before holdFor, since the hold is itself an action on this panel and would silence the
    // voice it belongs to. When the panel is busy, neither the hold nor the voice happens.
    if (_rules.categoryVoiceOnlyWhenQuiet && panel && panel->getNumberOfRunningActions() > 0) return;
    if (panel) holdFor(panel, kCategoryVoiceHold);
    playVoice(getCategory(category).voice);
}

// --- items -------------------------------------------------------------------------------------------------

bool MakeoverLevel::toggleCurrentItem() {
    // The category panel's running action holds back the praise (a praise or a category voice).
    praiseGuard = categoryPanel();
    appriciation();
    if (_currentCategory < 0 || _currentCategory >= getCategoryCount()) return false;
    // Set whether the tap puts an item on or takes it off, so removing a worn item counts as using
    // the category too.
    _used[static_cast<size_t>(_currentCategory)] = kUsed;
    checkViewDone();
    lockInput(kItemLock);

    const Choice choice = getCategory(_currentCategory).choice;
    // A reference to the global, so the assignments below change the choice itself. With item 3
    // worn, tapping 3 stores -1 and returns false; tapping 5 stores 5 and returns true.
    int& item = itemOf(choice);
    if (item == _currentItem) {
        item = -1;
        return false;
    }
    item = _currentItem;
    engine::log("%s", putOnLogLine(choice, _currentItem).c_str());
    return true;
}

// The order matters: moving the slider runs the handler, which may store the start value as the
// hue, and the zeros written afterwards override it. Reversed, a new item would come tinted. The
// slider therefore stands at its start while the real hue is 0.
void MakeoverLevel::resetHueForNewItem(int category, bool showTheSlider) {
    if (showTheSlider) showSlider(true);
    setSliderValue(kSliderStart);
    if (float* hue = hueOf(getCategory(category).choice)) *hue = 0.f;
    if (SpriteWithHue* sprite = hueSpriteOf(category)) sprite->setHue(0.f);
}

void MakeoverLevel::toolBurst(const Vec2& point) {
    if (ParticleSetup* particles = getParticleSetup()) particles->ResetParticle(false, point, kToolBurstDelay);
}

void MakeoverLevel::ApplyItemOnCharacter() {
    // Both indices are copied before toggleCurrentItem, which can reach the virtual celebrate, so
    // the hooks get the pair that was tapped. An index out of range stops before praise, flags or
    // lock.
    const int c = _currentCategory;
    const int i = _currentItem;
    if (c < 0 || c >= getCategoryCount() || i < 0 || i >= kItemsPerCategory) return;
    if (toggleCurrentItem())
        putOn(c, i);
    else
        takeOff(c);
}

// The position in the span becomes the item index, so thumbs must be passed in item order from 0.
// If two overlapping thumbs are hit with nothing worn, say 2 and 3, item 2 goes on and item 3 then
// replaces it.
void MakeoverLevel::tapThumbs(std::span<Sprite* const> thumbs, Node* space, const Vec2& point) {
    // Every thumbnail is asked, without stopping at a hit.
    for (size_t i = 0; i < thumbs.size(); ++i) {
        if (!hits(point, thumbs[i], space)) continue;
        TapEffect(thumbs[i]);
        _currentItem = static_cast<int>(i);
        TapSound();
        ApplyItemOnCharacter();
    }
}

bool MakeoverLevel::hits(const Vec2& point, Node* node, Node* space) {
    // One axis at zero is enough to refuse. The test is for exactly 0, so a growing thumbnail
    // answers as soon as its scale has left zero.
    if (!node || !node->isVisible() || node->getScaleX() == 0.f || node->getScaleY() == 0.f) return false;
    return isObjectIntersect(point, node, space);
}

bool MakeoverLevel::tapArrow(Sprite* arrow, Node* space, const Vec2& point) {
    // An arrow still running an action is refused, so a tap during its animation cannot turn a
    // second page.
    if (!arrow || arrow->getOpacity() != kArrowOn || arrow->getNumberOfRunningActions() > 0 || !hits(point, arrow, space))
        return false;
    lockInput(kArrowLock);
    TapSound();
    return true;
}

// --- completion ----------------------------------------------------------------------------------------------

void MakeoverLevel::checkViewDone() {
    for (int c = 0; c < getCategoryCount(); ++c)
        if (getCategory(c).counted && _used[static_cast<size_t>(c)] != kUsed) return;
    celebrate();
}

void MakeoverLevel::celebrate() {
    // Every flag is reset, uncounted ones too, which stops the next item tap from celebrating
    // again at once.
    for (int& flag : _used) flag = kCelebrated;
    ++_celebrations;

    if (ParticleSetup* layer = ParticleSetup::create()) {
        addChild(layer, kCelebrationLayerZ);
        layer->ResetParticle(true, Vec2(kDesignCentreX, kDesignCentreY), _rules.celebrationBurstDelay);
    }
    if (SettingPanel* panel = getPanel()) panel->levelScaleInOut();
    playVoice(_rules.thankYou);
}
