#pragma once
// The hint overlay: a transparent layer with three sprites that show the player what to do
// next: an arrow that bobs at a point, a hand that slides between two points or blinks at one,
// and a tapping hand that travels along a path. Every operation first stops what its sprite was
// doing, so a new hint replaces the old one on that sprite at once. Sprites are never removed:
// they are parked far outside the design space instead.
//
// Counts are unsigned: -1 (an endless hint) repeats 4294967295 times.
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}

class HintAnimation : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(HintAnimation)

    static constexpr const char* kHandPicture = "Common_Indication_Hand.png";
    static constexpr const char* kArrowPicture = "Common_ArrowIndication.png";
    /// Where the sprites wait: the arrow and the tap hand, the hidden hand, the unused hand.
    static constexpr float kParkX = 10000, kParkY = 10000;
    static constexpr float kHandHiddenY = 100000;
    static constexpr float kHandUnused = 1000000;

    HintAnimation();
    ~HintAnimation() override;
    /// The layer, then hand, tap hand and arrow.
    bool init() override;

    /// The arrow, turned by `rotation` degrees, appears at `point` after `delay` and bobs 15
    /// units in `direction` (0 down, 1 up, 2 right, 3 left, 4 down-left, 5 up-right,
    /// 6 down-right, 7 up-left; anything else: it stands still) and back, once a second.
    void ShowArrowHint(const engine::Vec2& point, float rotation, float delay, int direction);
    void HideArrowHint();
    /// After `delay`, count times: fade in (0.1 s); twice a move to the start and one to the end
    /// (`leg` seconds each); fade out (0.2 s); jump to the start; rest 2 x leg.
    void DirectionalHandHint(float delay, float fromX, float fromY, float toX, float toY, int count, float leg);
    /// The hand one way (both ends 50 units to the right), count times, then parked.
    void OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY, int count, int seconds);
    /// The tapping hand one way, turned, count times, then parked.
    void OneWayHandHint(float delay, float rotation, float fromX, float fromY, float toX, float toY, int count,
                        int seconds);
    /// The hand blinks at the point count times (1.5 s each) and stays there transparent.
    void BlinkHint(const engine::Vec2& point, int count);
    /// Stops and parks all three sprites.
    void HideHint();

    /// The bob offset of a direction.
    static engine::Vec2 arrowOffset(int direction);

    engine::Sprite* getHand() const { return _hand; }
    engine::Sprite* getTapHand() const { return _tapHand; }
    engine::Sprite* getArrow() const { return _arrow; }

private:
    engine::Sprite* _hand = nullptr;     // children of the layer
    engine::Sprite* _tapHand = nullptr;
    engine::Sprite* _arrow = nullptr;
};
