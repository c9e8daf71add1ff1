#pragma once
// The cross-promotion button: a layer that shows the host's promotion picture as a button once
// the host allows it (isMoreAppShowFromService) and the picture's file (MoreAppPath) exists,
// and reports a tap on it to the host. Until then it checks every frame; once shown it stays.
//
// The layer takes every touch that begins but does not swallow it, so its creator's own
// listener sees the touch as well. Creators add the layer and move the picture to its place:
//   main menu        layer z 100, picture at (100, 50)
//   level selection  layer z 100, picture at (100, 20), layer's vertical scale 0.8,
//                    Touch_Method(2) so taps are ignored for the first 2 s
//   exit popup       layer z 100, picture at (1020, 520), picture's global z 500
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace engine

class MoreAppBTNCommon : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(MoreAppBTNCommon)
    bool init() override;
    void update(float dt) override;

    /// Switches the layer's touch listener on / off.
    void EnableTouch();
    void DisableTouch();
    /// Switches the listener off now and on again after the given seconds (a pending switch-on
    /// is replaced).
    void Touch_Method(float seconds);

    /// The picture: hidden and parked at (100000, 100000) until the creator places it.
    engine::Sprite* imgMoreAppBTN = nullptr;
    engine::EventListenerTouchOneByOne* listener = nullptr;

    static constexpr int kPictureZOrder = 20;

protected:
    MoreAppBTNCommon() = default;

private:
    bool onTouchBegan(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void enableTouchLater(float dt);
};
