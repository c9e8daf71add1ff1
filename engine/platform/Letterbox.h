#pragma once
// The geometry of a desktop window that shows the design area with its aspect kept: the area
// is made as large as fits the window and centred, with bars on the two sides that are left
// over (letterboxing).
#include <optional>

#include "engine/base/Types.h"

namespace engine {

/// The part of a frame that shows the design area: as large as fits with the design's aspect,
/// centred, origin at the frame's lower-left corner (GL's viewport convention). Whole pixels;
/// a frame or design without area gives the whole frame.
Rect letterboxRect(const Size& frame, const Size& design);

/// A window point (origin top left, y down, in the units of `window`) in design units (origin
/// bottom left, y up). Points on the bars come out below 0 or beyond the design size.
Vec2 windowPointToDesign(const Vec2& point, const Size& window, const Size& design);

/// Whether a design point lies on the design area (edges included).
bool isInsideDesign(const Vec2& p, const Size& design);
/// The nearest point of the design area.
Vec2 clampToDesign(const Vec2& p, const Size& design);

/// The window size that shows the design: design x scale when a scale is given, else the
/// largest size with the design's aspect that fits nine tenths of the usable screen area.
/// A scale whose window would not fit the usable area is lowered to the largest that fits
/// (`clamped`, when given, tells whether it was). Never below 1 x 1; without a usable area,
/// the design size (times the scale).
Size windowSizeFor(const Size& design, const Size& usable, std::optional<float> scale, bool* clamped = nullptr);

}  // namespace engine
