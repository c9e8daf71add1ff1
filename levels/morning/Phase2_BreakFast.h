#pragma once
// Level 2: breakfast. The heroine sits at the breakfast table; three food buttons stand at the
// bottom of the screen and every tap on a button puts that button's next dish on the table,
// cycling through seven dishes per button (button 1 also brings the plate). Taps sound, sparkle
// and now and then earn a praise line. Once each of the three buttons has been tapped, the level
// is finished: half a second later the phase burst plays and the panel's done button pulses.
//
// A button reacts at once, with its bounce running; the running bounce is what keeps a second
// tap on the same button from counting. Touches are ignored while the story character walks or
// speaks and while the level-complete popup is open.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class Phase2_BreakFast : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase2_BreakFast)
    static engine::Scene* createScene();

    static constexpr int kButtonCount = 3;
    /// Dishes per button; the dish number runs 1 to kDishCount and then starts again.
    static constexpr int kDishCount = 7;
    /// A button that has been tapped at least once (a mark without a visible change).
    static constexpr uint8_t kTappedOpacity = 250;
    /// From a tap to the small burst at its dish.
    static constexpr float kDishBurstDelay = 0.2f;
    /// From the finishing tap to the phase burst and the done pulse.
    static constexpr float kFinishDelay = 0.5f;
    /// The line that follows the story (its end or its skip).
    static constexpr const char* kChooseVoice = "Choose your favorite one.mp3";
    static constexpr const char* kButtonOffPattern = "P2_ButtonOff%d.png";
    static constexpr const char* kButtonOnPattern = "P2_ButtonOn%d.png";
    static constexpr const char* kTapSparklePattern = "tap sparkle %d.mp3";
    /// How many "tap sparkle" sounds there are (one is drawn uniformly each tap).
    static constexpr int kTapSparkleCount = 4;
    /// The background's vertical stretch under the squeezed layer.
    static constexpr float kBackgroundScaleY = 1.27f;

    /// Where button k (0-based) stands and where its dish stands on the table.
    static engine::Vec2 buttonPosition(int k);
    static engine::Vec2 dishPosition(int k);
    static engine::Vec2 platePosition();
    /// The picture of dish `dish` (1 to kDishCount) of button k (0-based).
    static std::string dishPicture(int k, int dish);
    /// Whether the n-th tap (counted from 1 over all buttons) earns a praise line: the 1st and
    /// every multiple of 4.
    static bool praisesOnTap(int n);

    /// The touch is always taken unless the popup is open (the template refuses it then).
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // --- state, for the panel and for tests --------------------------------------------------
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getCloth() const { return _cloth; }
    /// Button, dish and dish number of button k (0-based).
    engine::Sprite* getButton(int k) const { return valid(k) ? _buttons[k] : nullptr; }
    engine::Sprite* getDish(int k) const { return valid(k) ? _dishes[k] : nullptr; }
    int getDishNumber(int k) const { return valid(k) ? _dishNumbers[k] : 0; }
    engine::Sprite* getPlate() const { return _plate; }
    int getTapCount() const { return _tapCount; }
    bool isDone() const { return _done; }

protected:
    Phase2_BreakFast() : PhaseLayer(LevelSceneId::Phase2_BreakFast) {}
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override;
    /// While the story runs every touch is taken and ignored.
    StoryTouch touchWhileStoryBusy() const override { return StoryTouch::TakenAndIgnored; }

private:
    static bool valid(int k) { return k >= 0 && k < kButtonCount; }
    void CreateAll();
    void tapButton(int k);
    void finish();

    engine::Sprite* _background = nullptr;
    engine::Sprite* _cloth = nullptr;
    std::array<engine::Sprite*, kButtonCount> _buttons{};
    std::array<engine::Sprite*, kButtonCount> _dishes{};
    engine::Sprite* _plate = nullptr;
    std::array<int, kButtonCount> _dishNumbers{};
    int _tapCount = 0;
    bool _done = false;
};
