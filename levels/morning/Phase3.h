#pragma once
// Level 3: the things to take along. Six item buttons stand along the bottom of the screen;
// tapping one puts its item into the room at its own place, and every further tap swaps the item
// for the next of its five looks. Four items have small twinkles around them, placed anew for
// every look. Taps sound, burst, and earn praise or the item's own line by their count. Once each
// of the six buttons has been tapped, the level gives its completion signal one second later.
//
// The background picture doubles as the level's input guard: while it runs any action (2 s from
// the opening sound, 0.3 s after every accepted tap, the second before the completion signal),
// taps are dropped. Taps are also dropped while the story character moves, and are not taken
// while the level-complete popup is open.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "kit/Helpers.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class Phase3 : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase3)
    static engine::Scene* createScene();

    static constexpr int kItemCount = 6;
    static constexpr int kLookCount = 5;
    /// The largest twinkle group.
    static constexpr int kMaxTwinkles = 5;
    /// A button that has been chosen at least once (a mark without a visible change).
    static constexpr uint8_t kChosenOpacity = 250;
    /// Input guards run by the background.
    static constexpr float kOpeningGuard = 2.0f;
    static constexpr float kTapGuard = 0.3f;
    static constexpr float kFinishDelay = 1.0f;
    /// From a tap to the small burst at its item.
    static constexpr float kItemBurstDelay = 0.1f;
    /// Where the phase burst is asked for (the burst itself stands at the top centre).
    static constexpr engine::Vec2 kPhaseBurstPoint{384.f, 512.f};
    /// Where a twinkle that a look does not use waits, far outside the screen.
    static constexpr engine::Vec2 kParked{kParkedCoordinate, kParkedCoordinate};
    static constexpr const char* kTwinklePicture = "Ph9_Sticker_Shine.png";
    static constexpr const char* kTapSparklePattern = "tap sparkle %d.mp3";
    static constexpr int kTapSparkleCount = 4;
    static constexpr float kBackgroundScaleY = 1.27f;

    /// One item: its button's x (the row's height follows the layout offsets), its place in the
    /// room, its voice line, and its twinkles for each look (the first `twinkles` entries of a
    /// row are used; kParked for a twinkle that look leaves out).
    struct Item {
        const char* name;
        float buttonX;
        engine::Vec2 place;
        const char* voice;
        int twinkles;
        std::array<std::array<engine::Vec2, kMaxTwinkles>, kLookCount> twinkleAt;
    };
    /// Items 1 to 6 at indices 0 to 5.
    static const std::array<Item, kItemCount> kItems;

    /// Where item i's (0-based) button stands.
    static engine::Vec2 buttonPosition(int i);
    /// The button picture of item i (0-based): normal or chosen.
    static std::string buttonPicture(int i, bool chosen);
    /// The room picture of item i (0-based) in look 1 to 5.
    static std::string itemPicture(int i, int look);

    /// What a tap says, by the number of taps accepted before it.
    enum class Voice { Praise, ItemLine, Silent };
    static Voice voiceForTap(int tapsBefore);

    /// The opening sound says nothing: it starts the 2 s guard.
    void Start_Vocal(float dt = 0) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // --- state, for the panel and for tests --------------------------------------------------
    engine::Sprite* getBackground() const { return _background; }
    /// Button, room item and look (0 = never chosen, then 1 to 5) of item i (0-based).
    engine::Sprite* getButton(int i) const { return valid(i) ? _buttons[i] : nullptr; }
    engine::Sprite* getItem(int i) const { return valid(i) ? _items[i] : nullptr; }
    int getLook(int i) const { return valid(i) ? _looks[i] : 0; }
    /// Twinkle k of item i's group (null past the group's size).
    engine::Sprite* getTwinkle(int i, int k) const;
    int getTapCount() const { return _tapCount; }
    bool isDone() const { return _done; }
    /// Whether taps are dropped now (the story character or the background runs an action).
    bool isGuarded() const;

protected:
    Phase3() : PhaseLayer(LevelSceneId::Phase3) {}
    bool buildLevel() override;
    /// While the story runs every touch is taken and ignored.
    StoryTouch touchWhileStoryBusy() const override { return StoryTouch::TakenAndIgnored; }

private:
    static bool valid(int i) { return i >= 0 && i < kItemCount; }
    void chooseItem(int i);
    void placeTwinkles(int i);
    void finish();

    engine::Sprite* _background = nullptr;
    std::array<engine::Sprite*, kItemCount> _buttons{};
    std::array<engine::Sprite*, kItemCount> _items{};
    std::array<std::array<engine::Sprite*, kMaxTwinkles>, kItemCount> _twinkles{};
    std::array<int, kItemCount> _looks{};
    int _tapCount = 0;
    bool _done = false;
};
