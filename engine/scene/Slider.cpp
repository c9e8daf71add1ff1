/*
 * Ties a value within a range to the place of a thumb and the visible width of a progress picture,
 * and lets a finger drag it. A touch is converted to the slider's space, valueForLocation() turns
 * it into a value, and setValue() stores that, lays out the pictures and calls the callback. The
 * minimum and maximum setters end in setValue() as well. _selected marks a drag under way:
 * onTouchBegan() sets it, and moves and ends are ignored without it.
 */
#include "engine/scene/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/HitTest.h"
#include "engine/scene/Sprite.h"

namespace engine {
using hittest::visibleWithAncestors;
using hittest::worldToNode;

Slider* Slider::create(const std::string& backgroundFile, const std::string& progressFile,
                       const std::string& thumbFile) {
    return create(Sprite::create(backgroundFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

Slider* Slider::create(Sprite* background, Sprite* progress, Sprite* thumb) {
    auto* s = new Slider();
    if (!s->initWithSprites(background, progress, thumb)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Slider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb) {
    // Each part may be left out (an empty file name); the slider still works without pictures.
    _background = background ? background : Sprite::create();
    _progress = progress ? progress : Sprite::create();
    _thumb = thumb ? thumb : Sprite::create();
    Size size = _background->getContentSize();
    setContentSize(size);
    _background->setAnchorPoint(Vec2(0.5f, 0.5f));
    _background->setPosition(size.width / 2, size.height / 2);
    addChild(_background);
    // Kept because layoutForValue() overwrites the sprite's own rectangle; cutting from the
    // current one would shrink it further each time.
    _progressRect = _progress->getTextureRect();
    // Anchored at the left edge, so the picture stays at the track's start as its width changes.
    _progress->setAnchorPoint(Vec2(0.f, 0.5f));
    _progress->setPosition(0, size.height / 2);
    addChild(_progress);
    _thumb->setAnchorPoint(Vec2(0.5f, 0.5f));
    _thumb->setPosition(0, size.height / 2);
    addChild(_thumb);

    _minimumValue = _minimumAllowedValue = 0.f;
    _maximumValue = _maximumAllowedValue = 1.f;
    _value = 0.f;
    layoutForValue();

    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    // The handlers hold a bare pointer to the slider and must not run once it is gone.
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    return true;
}

// --- values --------------------------------------------------------------------------------------

void Slider::setValue(float value) {
    // NaN would pass through the clamp unchanged and end up in the thumb's position.
    if (std::isnan(value)) value = _minimumValue;
    _value = std::clamp(value, _minimumValue, _maximumValue);
    layoutForValue();
    if (_onValueChanged) {
        RefPtr<Slider> keep(this);  // the callback may remove the slider
        // Called through a copy, so the callback may set another callback while it runs.
        ValueChangedCallback callback = _onValueChanged;
        callback(this, _value);
    }
}

void Slider::setMinimumValue(float value) {
    _minimumValue = value;
    _minimumAllowedValue = value;
    // Keeps the range above zero width, which the clamp and layoutForValue() count on: a minimum
    // of 5 on a range of 0 to 1 moves the maximum to 6, and a value of 0 becomes 5.
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.f;
    setValue(_value);
}

void Slider::setMaximumValue(float value) {
    _maximumValue = value;
    _maximumAllowedValue = value;
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.f;
    setValue(_value);
}

float Slider::valueForLocation(const Vec2& location) const {
    float width = getContentSize().width;
    // A track without width counts as its left end, which avoids dividing by zero.
    float share = width > 0.f ? std::clamp(location.x / width, 0.f, 1.f) : 0.f;
    float v = _minimumValue + share * (_maximumValue - _minimumValue);
    // With a range of 0 to 10 and a width of 200, x = 150 gives 7.5, or 6 if that is the allowed
    // maximum. The allowed limits are set unchecked and may cross; then the allowed minimum wins,
    // where std::clamp would be undefined.
    return std::max(std::min(v, _maximumAllowedValue), _minimumAllowedValue);
}

void Slider::layoutForValue() {
    float range = _maximumValue - _minimumValue;
    float share = range > 0.f ? std::clamp((_value - _minimumValue) / range, 0.f, 1.f) : 0.f;
    const Size& size = getContentSize();
    _thumb->setPosition(share * size.width, size.height / 2);
    Rect r = _progressRect;
    // Always cut from the full width: a 200 wide picture at share 0.25 shows its first 50.
    r.size.width = _progressRect.size.width * share;
    _progress->setTextureRect(r);
}

void Slider::setEnabled(bool enabled) {
    _enabled = enabled;
    _thumb->setOpacity(enabled ? 255 : 128);
    // Disabling ends a drag under way; its later moves are ignored.
    if (!enabled) _selected = false;
}

// --- touches -------------------------------------------------------------------------------------

bool Slider::isTouchInside(const Vec2& worldPoint) const {
    Vec2 p;
    if (!worldToNode(this, worldPoint, &p)) return false;
    const Size& size = getContentSize();
    Size thumb = _thumb->getContentSize();
    float x0 = -thumb.width / 2, x1 = size.width + thumb.width / 2;
    // A thumb taller than the track widens the box: a 200 x 20 track with a 40 x 30 thumb is hit
    // from -20 to 220 across and from -5 to 25 up.
    float y0 = std::min(0.f, (size.height - thumb.height) / 2), y1 = std::max(size.height, (size.height + thumb.height) / 2);
    if (x1 <= x0 || y1 <= y0) return false;
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

bool Slider::onTouchBegan(Touch* touch, Event*) {
    // While one finger drags, a second one is refused.
    if (_selected || !_enabled || !visibleWithAncestors(this) || !isTouchInside(touch->getLocation())) return false;
    Vec2 p;
    if (!worldToNode(this, touch->getLocation(), &p)) return false;
    RefPtr<Slider> keep(this);
    // Set before setValue(), so the callback already sees the slider as selected.
    _selected = true;
    setValue(valueForLocation(p));
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event*) {
    if (!_selected) return;
    Vec2 p;
    if (!worldToNode(this, touch->getLocation(), &p)) return;  // squeezed flat meanwhile: stay
    setValue(valueForLocation(p));
}

void Slider::onTouchEnded(Touch*, Event*) {
    if (!_selected) return;
    // _selected is written after the callback, which may have dropped the last other reference.
    RefPtr<Slider> keep(this);
    // Taken from the thumb, not the finger, so lifting causes no jump, but a value set by code
    // outside the allowed range is brought back into it.
    setValue(valueForLocation(_thumb->getPosition()));
    _selected = false;
}

void Slider::onTouchCancelled(Touch*, Event*) { _selected = false; }

void Slider::onExit() {
    // Otherwise a slider removed in mid-drag could return still selected and refuse every new
    // touch.
    _selected = false;
    Node::onExit();
}

}  // namespace engine
