#pragma once
// What the two make-over levels (level 5, make-up; level 10, dress-up) share: the player opens a
// category, taps an item to put it on the heroine (tapping the worn item takes it off), may
// recolour the worn item with the hue slider, hears a praise line at most every 2 s, and the
// level celebrates once every counted category has been used since the last celebration.
//
// The choices live in the game-wide globals of app/Globals.h (`SetHair` ... `SetSandal`, -1 for
// none; `SetColorHair` ... `SetColorSandal`, 0 for the picture's own colours). They are never
// stored, so they last until the process ends: leaving, replaying or switching between the two
// levels keeps them, and each new scene puts them back on the heroine (`setDefaultSelection`).
//
// Input locks go through the template's `lockTouch` (level 5: its own touch listener) or
// `lockAllInput` (level 10: the whole event dispatcher). Both are timed on the template's level
// timer node, not by a schedule of the level: the panel's menu button cancels the level's
// schedules, and a lock ended by one would leave the level deaf after the exit popup's "no".
// The timer node is paused with the level while the exit popup is open and runs out afterwards.
//
// A level derives from MakeoverLevel, gives its categories in a table (`MakeoverRules`), and
// answers the hooks below: its category buttons, the hue sprite of a category, the slider rule
// on a category change, how a category's items are shown.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "kit/HueSlider.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Node;
class Slider;
class Sprite;
}  // namespace engine

class ParticleSetup;
class SpriteWithHue;

namespace makeover {

/// Every choice of the two levels, in the order of the globals.
enum class Choice : int {
    Hair,
    Blush,
    EyeLash,
    EyeShadow,
    Lipstick,
    Earring,
    Neckless,
    Crown,
    Scarf,
    Dress,
    HandGlove,
    Purse,
    Stocking,
    Sandal,
};
inline constexpr int kChoiceCount = 14;

/// The item global of a choice (-1 none, else 0 to 9).
int& itemOf(Choice c);
/// The hue global of a choice; nullptr for the face make-up (blush, lashes, shadow, lipstick).
float* hueOf(Choice c);
/// The globals' names as the log shows them ("SetHair", "SetColorHair"; "" for no hue).
const char* itemName(Choice c);
const char* hueName(Choice c);

// --- the hue slider (kit/HueSlider.h) --------------------------------------------------------------
/// Where the slider stands when an item goes on (and at set-up); drags start from here too.
inline constexpr float kSliderStart = kHueSliderStart;
inline constexpr float kSliderRotation = 90.f;
inline constexpr int kSliderZ = 90;

// --- timings and marks ----------------------------------------------------------------------------
inline constexpr float kCategoryLock = 1.0f;
inline constexpr float kArrowLock = 1.0f;
inline constexpr float kItemLock = 0.5f;
/// A category voice holds back praise this long; praise holds back praise for 2 s.
inline constexpr float kCategoryVoiceHold = 3.0f;
inline constexpr float kWiggleSeconds = 0.8f;
inline constexpr float kWiggleDegrees = 2.f;
/// Tags of the actions the levels stop by kind: a wiggle, a shine's twinkle.
inline constexpr int kWiggleTag = 7401;
inline constexpr int kTwinkleTag = 7402;
inline constexpr float kToolBurstDelay = 0.1f;
inline constexpr int kCelebrationLayerZ = 1000;
inline constexpr const char* kCategoryTapSound = "main panel tap.mp3";

/// Used flags of a category.
inline constexpr int kUnused = 0;
inline constexpr int kUsed = 1;
inline constexpr int kCelebrated = 2;

/// The node wiggles forever between rest - 2 and rest + 2 degrees, 0.8 s each way (tagged).
void wiggle(engine::Node* node, float restRotation);
/// Stops the node's wiggle and turns it back to its resting rotation; other actions go on.
void rest(engine::Node* node, float restRotation);
/// A shine's twinkle, forever: wait 0.5-1 s, fade in over 1-2 s, fade out over 1-1.5 s (fresh
/// random numbers per shine). Starting it again replaces the one running.
void twinkle(engine::Sprite* shine);
/// Thumbnails of a category rest; the chosen one (when in range) wiggles.
void markChosen(std::span<engine::Sprite* const> thumbs, int chosen, float restRotation);

// --- the heroine's layers ----------------------------------------------------------------------------
/// A layer of the heroine: where it stands in the body's space and its z-order there.
struct BodyPart {
    engine::Vec2 at;
    int z;
};
engine::Sprite* bodyPart(engine::Sprite* body, const std::string& picture, const BodyPart& part);
SpriteWithHue* hueBodyPart(engine::Sprite* body, const std::string& picture, const BodyPart& part);
/// The sprite shows the picture and is visible.
void show(engine::Sprite* sprite, const std::string& picture);
/// An accessory and its shine shown with their pictures, the shine twinkling.
void showWithShine(engine::Sprite* item, engine::Sprite* shine, const std::string& picture,
                   const std::string& shinePicture);

// --- the panels ----------------------------------------------------------------------------------------
/// A page arrow answers at full opacity only.
inline constexpr uint8_t kArrowOff = 150;
inline constexpr uint8_t kArrowOn = 255;
/// A page's buttons or thumbnails grow to full size in this time.
inline constexpr float kPageScaleSeconds = 0.1f;
/// Items in each category of both levels.
inline constexpr int kItemsPerCategory = 10;
inline constexpr int kThumbZ = 2;
inline constexpr int kThumbShineZ = 1;
/// A thumbnail on an item panel, squeezed to nothing until its page shows, with its shine at
/// its centre, twinkling for the scene's life (handed back through `shine`).
engine::Sprite* addThumb(engine::Node* panel, const std::string& picture, const std::string& shinePicture,
                         const engine::Vec2& at, engine::Sprite*& shine);

/// "name===index" and "name==value" as the levels log them.
std::string putOnLogLine(Choice c, int index);
std::string hueLogLine(Choice c, float value);

}  // namespace makeover

/// How a level locks its input.
enum class MakeoverLock {
    OwnListener,  ///< the level's touch listener (level 5)
    Dispatcher,   ///< the whole event dispatcher (level 10)
};

/// One category of a level.
struct MakeoverCategory {
    makeover::Choice choice;
    bool counted;       ///< the completion waits for it
    const char* voice;  ///< played when the category is opened
};

/// The numbers in which the two levels differ.
struct MakeoverRules {
    std::span<const MakeoverCategory> categories;
    MakeoverLock lock;
    /// The category voice plays only while the category panel runs no action (level 10).
    bool categoryVoiceOnlyWhenQuiet;
    const char* thankYou;
    /// From the celebration to its phase burst.
    float celebrationBurstDelay;
};

class MakeoverLevel : public PhaseLayer {
public:
    /// The hue slider's value-changed target: recolours the current category's hue sprite and
    /// keeps the hue in its global. Ignored while the level-complete popup is open or the story
    /// character moves (a level without a character yet counts as not moving).
    void valueChanged(engine::Slider* sender, float value);
    /// The completion test, run after every item tap.
    void checkViewDone();
    /// The slider goes for good when the level-complete popup opens.
    void hideOverlayControls() override;

    // --- level hooks named as both levels name them --------------------------------------------------
    virtual void changeBottomPanel() = 0;
    virtual void ChangeSidePanel() = 0;
    /// The tap on thumbnail (current category, current item): the shared steps, then the
    /// level's `putOn` or `takeOff`.
    virtual void ApplyItemOnCharacter();
    virtual void setDefaultSelection() = 0;

    // --- state, for the panel and for tests -----------------------------------------------------------
    int getCurrentCategory() const { return _currentCategory; }
    int getCurrentItem() const { return _currentItem; }
    int getCategoryPage() const { return _categoryPage; }
    int getItemPage() const { return _itemPage; }
    int getUsedFlag(int category) const;
    int getCategoryCount() const { return static_cast<int>(_rules.categories.size()); }
    const MakeoverCategory& getCategory(int category) const { return _rules.categories[static_cast<size_t>(category)]; }
    /// The last category voice or thank-you line (the template's voice channel).
    unsigned getCurrentVoice() const { return getVoiceId(); }
    int getCelebrations() const { return _celebrations; }
    engine::Slider* getHueSlider() const { return _slider; }
    bool isSliderShown() const;
    /// An input lock (or the opening one) is running.
    bool isInputLocked() const;

protected:
    MakeoverLevel(LevelSceneId id, const MakeoverRules& rules);

    // --- what the level answers ------------------------------------------------------------------------
    /// The node that guards the praise and the category voice (the category panel).
    virtual engine::Node* categoryPanel() const = 0;
    virtual engine::Node* categoryButton(int category) const = 0;
    /// The heroine's hue sprite of a category (nullptr where there is none).
    virtual SpriteWithHue* hueSpriteOf(int category) const = 0;
    /// Whether the slider shows once the category is opened.
    virtual bool sliderShownOnCategory(int category) const = 0;
    /// Shows the first item page of the current category (the item page is 0 already).
    virtual void showCategoryItems() = 0;
    /// Item i of category c goes on (its global holds i already); the worn item of c came off
    /// (its global is -1 already).
    virtual void putOn(int category, int item) {}
    virtual void takeOff(int category) {}

    // --- shared steps ------------------------------------------------------------------------------------
    /// Builds the slider at a point of the level, hidden, at z-order 90.
    void buildHueSlider(const engine::Vec2& position);
    void showSlider(bool shown);
    /// Sets the slider from code: the value-changed handler runs at once.
    void setSliderValue(float value);

    /// Locks input for the seconds; a new lock replaces the running one.
    void lockInput(float seconds);

    /// A tap on a category button. Returns false when it is the current category (the tap does
    /// nothing more); otherwise locks, bounces, resets the slider, wiggles the button, shows the
    /// category's first item page and plays its voice.
    bool openCategory(int category);
    void playCategoryVoice(int category);

    /// The shared start of an item tap with the tapped index already in `current item`: praise,
    /// used flag, completion test, lock. Then the item global changes: returns true when the
    /// item went on (logged), false when the worn one came off (the global is -1 then).
    bool toggleCurrentItem();
    /// An item of a hue category went on: the slider shows at 0.2 (the handler runs), and the
    /// hue then goes back to 0, so an item always comes in its picture's own colours.
    void resetHueForNewItem(int category, bool showTheSlider = true);
    /// The small burst of an item put on, at a point of the level.
    void toolBurst(const engine::Vec2& point);

    /// A hit on a node in a space; a node squeezed to nothing or hidden is never hit (only the
    /// shown page of a panel answers).
    static bool hits(const engine::Vec2& point, engine::Node* node, engine::Node* space);
    /// A tap on the current category's thumbnails (only those shown answer): each hit one
    /// bounces, becomes the current item, plays the tap sound and is applied.
    void tapThumbs(std::span<engine::Sprite* const> thumbs, engine::Node* space, const engine::Vec2& point);
    /// A page arrow hit while it is on (opacity 255) and still: locks input for 1 s and plays
    /// the tap sound. The caller moves the page.
    bool tapArrow(engine::Sprite* arrow, engine::Node* space, const engine::Vec2& point);

    void setCurrentItem(int item) { _currentItem = item; }
    void setCurrentCategory(int category) { _currentCategory = category; }
    void setCategoryPage(int page) { _categoryPage = page; }
    void setItemPage(int page) { _itemPage = page; }

    /// A new celebration: flags to 2, the phase burst on a layer of its own at z-order 1000,
    /// the done pulse and the thank-you line.
    virtual void celebrate();

private:
    MakeoverRules _rules;
    std::vector<int> _used;
    int _currentCategory = -1;
    int _currentItem = -1;
    int _categoryPage = 0;
    int _itemPage = 0;
    int _celebrations = 0;
    engine::Slider* _slider = nullptr;
};
