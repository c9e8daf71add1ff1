#pragma once
// A horizontal slider in its own space: a background track, a progress picture that covers the
// track from its left end up to the value, and a thumb at the value. The content size is the
// background's; the anchor is the centre. Rotate the node to stand it upright.
//
// Values: a minimum and a maximum (0 and 1 at first), and within them an allowed range that
// dragging keeps to. setValue clamps to [minimum, maximum] only, so code can set a value
// outside the allowed range, and it reports the value to the value-changed callback on every
// call, also when the value does not change. Setting the minimum (maximum) also sets the
// allowed minimum (maximum), moves the other end when they would cross, and sets the value
// again (which reports it).
//
// Touches: the slider claims and swallows a touch that begins on its track or its thumb (the
// track reaches half a thumb beyond either end), while it is enabled and it and its ancestors
// are visible; a slider squeezed to scale 0 is hit nowhere. The value jumps to the touched
// point, follows the finger, and is set once more from the thumb when the finger lifts. The
// value a touch gives is minimum + (maximum - minimum) x (the point's share of the track's
// width), clamped to the allowed range.
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Sprite;

class Slider : public Node {
public:
    using ValueChangedCallback = std::function<void(Slider* sender, float value)>;

    /// From three picture files (a missing one shows the placeholder picture).
    static Slider* create(const std::string& backgroundFile, const std::string& progressFile,
                          const std::string& thumbFile);
    static Slider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);

    void setValue(float value);
    float getValue() const { return _value; }
    void setMinimumValue(float value);
    float getMinimumValue() const { return _minimumValue; }
    void setMaximumValue(float value);
    float getMaximumValue() const { return _maximumValue; }
    void setMinimumAllowedValue(float value) { _minimumAllowedValue = value; }
    float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    void setMaximumAllowedValue(float value) { _maximumAllowedValue = value; }
    float getMaximumAllowedValue() const { return _maximumAllowedValue; }

    void setValueChangedCallback(ValueChangedCallback callback) { _onValueChanged = std::move(callback); }

    /// A disabled slider claims no touch; its thumb is dimmed.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /// True while a finger drags it.
    bool isSelected() const { return _selected; }

    Sprite* getBackgroundSprite() const { return _background; }
    Sprite* getProgressSprite() const { return _progress; }
    Sprite* getThumbSprite() const { return _thumb; }

    /// Whether a point in world (design) space lies on the track or the thumb.
    bool isTouchInside(const Vec2& worldPoint) const;
    /// The value for a point in the slider's own space, clamped to the allowed range.
    float valueForLocation(const Vec2& location) const;

    void onExit() override;

protected:
    Slider() { _anchorPoint = Vec2(0.5f, 0.5f); }
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    /// Places the thumb and cuts the progress picture for the value.
    void layoutForValue();

    Sprite* _background = nullptr;  // children of the slider
    Sprite* _progress = nullptr;
    Sprite* _thumb = nullptr;
    Rect _progressRect;  // the whole progress picture
    float _value = 0.f;
    float _minimumValue = 0.f, _maximumValue = 1.f;
    float _minimumAllowedValue = 0.f, _maximumAllowedValue = 1.f;
    bool _enabled = true;
    bool _selected = false;
    ValueChangedCallback _onValueChanged;
    EventListenerTouchOneByOne* _listener = nullptr;
};

}  // namespace engine
