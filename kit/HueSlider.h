#pragma once
// The hue slider the colourable things share (the make-over items of levels 5 and 10, the
// nail stickers of levels 7 and 9): a slider over the colour wheel, 0 to 6.8 radians, whose
// thumb the finger keeps within 0.2 and 6.5, starting at 0.2. Each level places it, turns it
// where it stands upright, gives it its value-changed handler and shows or hides it.
#include "engine/base/Types.h"

namespace engine {
class Slider;
}

inline constexpr const char* kHueSliderTrack = "hue_slider.png";
inline constexpr const char* kHueSliderThumb = "hue_slider_scroll_btn_sel.png";
inline constexpr float kHueSliderMinimum = 0.f;
inline constexpr float kHueSliderMaximum = 6.8f;
inline constexpr float kHueSliderStart = 0.2f;
inline constexpr float kHueSliderAllowedMinimum = 0.2f;
inline constexpr float kHueSliderAllowedMaximum = 6.5f;

/// A hue slider anchored at its top centre at `position`, with its range, allowed range and
/// start value set and no handler yet (so its making recolours nothing); added to no parent.
engine::Slider* createHueSlider(const engine::Vec2& position);
