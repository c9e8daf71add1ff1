#include "kit/HueSlider.h"

#include "engine/scene/Slider.h"

engine::Slider* createHueSlider(const engine::Vec2& position) {
    engine::Slider* slider = engine::Slider::create(kHueSliderTrack, kHueSliderTrack, kHueSliderThumb);
    if (!slider) return nullptr;
    slider->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    slider->setPosition(position);
    // Setting the ends also sets the allowed ends: the allowed range comes after them.
    slider->setMinimumValue(kHueSliderMinimum);
    slider->setMaximumValue(kHueSliderMaximum);
    slider->setValue(kHueSliderStart);
    slider->setMaximumAllowedValue(kHueSliderAllowedMaximum);
    slider->setMinimumAllowedValue(kHueSliderAllowedMinimum);
    return slider;
}
