#pragma once
// Level 13: cleaning the bedroom. Twenty-four objects lie on the floor and four boxes slide in on
// the right, one above the other. Twelve objects are drawn at set-up, three for each box; an open
// box shows the outline of the one object it asks for, and the player drags that object into it.
// A box closes on its third object; when all four are closed the story character comes back,
// the phase burst plays and the done button pulses.
//
// Input: touches are refused while the story character walks (the story and the closing) and
// once the level-complete popup is asked for. A touch that began picks the topmost object under
// the finger; only a touch that then moves drags it, and only a dragged object can be dropped.
// Idle: 50 s without a touch end shows the box-1 hint again (never after the closing).
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Layer;
}
class HintAnimation;

class Phase13_bedroomCleaning : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase13_bedroomCleaning)
    static engine::Scene* createScene();

    static constexpr int kObjectCount = 24;
    static constexpr int kBoxCount = 4;
    static constexpr int kPerBox = 3;
    static constexpr int kTargetCount = kBoxCount * kPerBox;
    /// Seconds without a touch end before the box-1 hint shows again.
    static constexpr int kIdleHintSeconds = 50;
    /// The dragged picture stands this far above the finger.
    static constexpr float kLiftAbove = 80.f;
    /// The side of the squares the drop tests use.
    static constexpr float kDropSquare = 100.f;
    /// When box b (1 to 4) opens, counted from set-up.
    static float boxOpensAt(int box) { return 3.5f + 0.5f * static_cast<float>(box); }
    /// The schedule key of the idle count.
    static constexpr const char* kSecondKey = "SECOND";

    static engine::Vec2 homeOf(int object);
    static engine::Vec2 outlinePositionOf(int box);
    static engine::Rect openingOf(int box);
    static std::string floorPicture(int object);
    static std::string liftedPicture(int object);
    static std::string boxPicture(int object);
    static std::string outlinePicture(int object);

    /// The story: the template's story with this level's values (its bubble fades in faster).
    void CharacterEnter2(float dt = 0) { PhaseLayer::CharacterEnter(dt); }
    /// The closing, 2 s after the fourth box is full: the character comes in, the burst, the
    /// pulse and the well-done voice, and goes again. (The story itself is CharacterEnter2.)
    void CharacterEnter(float dt = 0);
    /// Every second while "SECOND" is scheduled.
    void CounterSecond(float dt = 0);
    void boxEntryEffect(float dt = 0);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests -----------------------------------------------------------------------
    /// The twelve drawn objects, in draw order (places 0 to 2 for box 1, ...).
    const std::array<int, kTargetCount>& getTargets() const { return _targets; }
    /// The object box b (1 to 4) asks for now (the outline's tag).
    int askedBy(int box) const;
    int fillOf(int box) const { return validBox(box) ? _fill[box - 1] : 0; }
    int getSelectedObject() const { return _selected; }
    int getCorrectDrops() const { return _correctDrops; }
    int getIdleSeconds() const { return _idleSeconds; }
    engine::Sprite* getFloor(int object) const { return validObject(object) ? _floor[object - 1] : nullptr; }
    engine::Sprite* getLifted(int object) const { return validObject(object) ? _lifted[object - 1] : nullptr; }
    engine::Layer* getBoxLayer(int box) const { return validBox(box) ? _boxes[box - 1].layer : nullptr; }
    engine::Sprite* getOutline(int box) const { return validBox(box) ? _boxes[box - 1].outline : nullptr; }
    engine::Sprite* getLid(int box) const { return validBox(box) ? _boxes[box - 1].lid : nullptr; }
    engine::Sprite* getOpenBox(int box) const { return validBox(box) ? _boxes[box - 1].open : nullptr; }
    engine::Sprite* getStar(int box, int n) const;
    HintAnimation* getHint() const { return _hint; }
    bool isClosingScheduled() const;

protected:
    Phase13_bedroomCleaning() : PhaseLayer(LevelSceneId::Phase13_bedroomCleaning) {}
    bool buildLevel() override;
    void afterSetUp() override;
    /// The story starts from this level's own schedule (CharacterEnter2).
    bool schedulesStoryItself() const override { return true; }
    /// The box-1 hint.
    void afterStory() override { boxOneHint(); }

private:
    struct Box {
        engine::Layer* layer = nullptr;
        engine::Sprite* box = nullptr;
        engine::Sprite* lid = nullptr;
        engine::Sprite* open = nullptr;
        engine::Sprite* outline = nullptr;
        std::array<engine::Sprite*, kPerBox> stars{};
    };

    static bool validObject(int k) { return k >= 1 && k <= kObjectCount; }
    static bool validBox(int b) { return b >= 1 && b <= kBoxCount; }
    void drawTargets();
    void buildBox(int b);
    void openBox(int b);
    void boxOneHint();
    void idleCheck(float dt);
    void startIdleCount();
    /// The correct drop into box b.
    void checkBoxItem(int b);
    /// The box whose request the dragged object meets, or 0.
    int acceptingBox(engine::Sprite* lifted) const;
    void wrongDrop(int object);

    engine::Sprite* _background = nullptr;
    HintAnimation* _hint = nullptr;
    std::array<engine::Sprite*, kObjectCount> _floor{};
    std::array<engine::Sprite*, kObjectCount> _lifted{};
    std::array<Box, kBoxCount> _boxes{};
    std::array<int, kTargetCount> _targets{};
    std::array<int, kBoxCount> _targetIndex{};  ///< place in _targets of each box's request
    std::array<int, kBoxCount> _fill{};
    int _selected = 0;
    bool _dragged = false;  ///< the selected object has been moved by its touch
    int _idleSeconds = 0;
    int _correctDrops = 0;
    bool _closed = false;   ///< the closing has been scheduled
};
