#pragma once
// The two building blocks of the nail-art pickers.
//
// `PickerStrip`: a row of thumbnail buttons over a panel picture, shown page by page (five slots
// a page) with a next and a prev arrow. Paging hides the page shown and grows the new page's
// thumbnails in one after the other (left to right going forward, right to left going back). A
// thumbnail press tints the pressed thumbnail dark, bounces it and locks the strip for 0.5 s.
// The thumbnails of the first page are made with the strip, those of a later page when it is
// first shown; until then `thumb` gives null for them.
//
// `PickerBox`: a one-page grid of item buttons on a box picture that slides in from the right
// and out to the left. Its item buttons are made when it first slides in (a scene with many
// boxes would otherwise make hundreds of buttons in the frame that builds it, most of them never
// seen); until then `item` gives null.
//
// Both are plain records of nodes owned by the picker layer they are built on; the owner keeps
// the selection, guards its presses and decides what a press does. Button tags: 1001 next,
// 1002 prev, 1003 + i for thumbnail or item i. At most 50 buttons; a configuration with more,
// or with fewer names than positions, is cut to what fits (with a log line).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/MenuItem.h"

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

/// What a strip or a box is built from.
struct PickerConfig {
    std::vector<engine::Vec2> Thumb_Positions;  ///< one per thumbnail; each page restarts at the first slot
    std::vector<std::string> Thumb_Names;       ///< the picture of each thumbnail
    std::vector<int> Page_Sizes;                ///< thumbnails per page, first page first
    engine::Vec2 Next_Pos;
    engine::Vec2 Prev_Pos;
};

/// The x of page slot s (0 to 4).
float pickerSlotX(int slot);

class PickerStrip {
public:
    static constexpr int kSlotCount = 50;
    static constexpr int kPageSlots = 5;
    static constexpr int kNextTag = 1001;
    static constexpr int kPrevTag = 1002;
    static constexpr int kFirstItemTag = 1003;
    static constexpr int kLayerZ = 10;
    static constexpr int kMenuZ = 10;
    static constexpr uint8_t kDisabledOpacity = 150;
    static constexpr engine::Vec2 kShownAt{0.f, 0.f};
    static constexpr engine::Vec2 kHiddenAt{0.f, 1024.f};
    static constexpr engine::Color3B kPressedTint{100, 100, 100};
    static constexpr engine::Color3B kNoTint{255, 255, 255};
    static constexpr float kTintTime = 0.1f;
    /// The growth of the first thumbnail of a page, and how much longer each next one takes.
    static constexpr float kGrowFirst = 0.3f;
    static constexpr float kGrowStep = 0.04f;
    static constexpr float kArrowPop = 1.1f;
    static constexpr float kArrowReturn = 0.3f;
    static constexpr float kPressScale = 0.9f;
    static constexpr float kPressHalf = 0.1f;
    static constexpr float kPressWait = 0.3f;
    static constexpr const char* kPanelPicture = "Common_Bottom_panel.png";
    static constexpr const char* kNextPicture = "Common_Top_next.png";
    static constexpr const char* kPrevPicture = "Common_Top_prev.png";
    static constexpr const char* kPageSound = "Tool Entry & Exit 4.mp3";
    static constexpr const char* kThumbSound = "main panel tap.mp3";

    /// Builds the strip on `owner`, hidden, on page 0; every button reports to `press`.
    void build(engine::Node* owner, PickerConfig config, const engine::MenuCallback& press);

    /// Shows (at (0, 0), menu enabled) or hides (at (0, 1024), menu disabled, not drawn) at once.
    void show();
    void hide();
    bool isShown() const;
    /// The strip layer runs an action (presses are refused then).
    bool isBusy() const;

    /// The thumbnail index of a pressed button's tag, or -1 when it is none of this strip's.
    int thumbIndexOfTag(int tag) const;

    /// The arrows' effects (sound, pop, the page swap). A press past the last page or before
    /// the first does nothing, also in a strip of one page (whose next arrow starts disabled);
    /// no page beyond the page-size table is ever read.
    void nextPage();
    void prevPage();

    /// Every thumbnail stops its actions and loses its tint over 0.1 s.
    void clearTints();
    /// The feedback of a thumbnail press after the owner's checks: every thumbnail back to no
    /// tint, the menu locked, the pressed one tinted dark when `darkTint` and bounced; 0.5 s
    /// later the menu is enabled again and `unlocked` runs. An index out of range does nothing.
    void pressThumbnail(int index, bool darkTint, const std::function<void()>& unlocked);

    // --- nodes and state ------------------------------------------------------------------------
    engine::Layer* Bottom_Layer = nullptr;
    engine::Sprite* Bottom_Panel = nullptr;
    std::array<engine::MenuItemImage*, kSlotCount> Thumb_Items{};
    PickerConfig config;
    int Current_Page = 0;
    int Shown_End = 0;
    int Thumb_Count = 0;
    engine::MenuItemImage* Next_Button = nullptr;
    engine::MenuItemImage* Prev_Button = nullptr;
    engine::Menu* Bottom_Menu = nullptr;

    /// Thumbnail i, null outside the thumbnails and before its page was first shown.
    engine::MenuItemImage* thumb(int i) const;
    int pageCount() const { return static_cast<int>(config.Page_Sizes.size()); }
    /// The size of page p, 0 outside the pages.
    int pageSize(int p) const;

private:
    /// Thumbnail i made now, hidden at scale 0 and parked, if it was not made yet.
    engine::MenuItemImage* makeThumb(int i);
    void hideShownThumbs();
    void growThumb(int index, float seconds);
    static void setArrowEnabled(engine::MenuItemImage* arrow, bool enabled);
    static void popArrow(engine::MenuItemImage* arrow);

    engine::MenuCallback Press;
};

class PickerBox {
public:
    static constexpr engine::Vec2 kParkedRight{1100.f, 0.f};
    static constexpr engine::Vec2 kOpenAt{0.f, 0.f};
    static constexpr engine::Vec2 kParkedLeft{-1100.f, 0.f};
    static constexpr float kSlideTime = 0.5f;

    /// Builds the box on `owner`, parked right: its layer, picture and menu. Its items (anchored
    /// at their bottom centre when `anchorBottom`, reporting to `press`) wait for `buildItems`.
    void build(engine::Node* owner, const std::string& picture, const engine::Vec2& pictureAt, PickerConfig config,
               const engine::MenuCallback& press, bool anchorBottom);
    /// Makes the item buttons on the box's menu, once: a second call does nothing. The first
    /// slide in calls it.
    void buildItems();
    bool hasItems() const { return Items_Built; }
    /// From (1100, 0) to (0, 0) over 0.5 s, menu enabled; the items are made first if they are
    /// not yet.
    void slideIn();
    /// To (-1100, 0) over 0.5 s, menu disabled; parked there it is not drawn (nor while parked
    /// right before its first slide in).
    void slideOut();
    /// The box layer runs an action (it slides).
    bool isSliding() const;
    int itemIndexOfTag(int tag) const;
    /// Item i, null outside the items and before they are made.
    engine::MenuItemImage* item(int i) const;

    engine::Layer* Box_Layer = nullptr;
    engine::Sprite* Box_Sprite = nullptr;
    std::array<engine::MenuItemImage*, PickerStrip::kSlotCount> Box_Items{};
    PickerConfig config;
    int Thumb_Count = 0;
    engine::Menu* Box_Menu = nullptr;

private:
    engine::MenuCallback Press;
    bool Anchor_Bottom = false;
    bool Items_Built = false;
};
