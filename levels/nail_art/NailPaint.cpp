/*
 * Turns a brush size into a stamp scale and a colour category into a stamp description, both by
 * fixed lookup and without state.
 */
#include "levels/nail_art/NailPaint.h"

#include <array>

namespace {

constexpr std::array<float, 6> kBrushScales = {1.f, 0.8f, 0.6f, 0.5f, 0.4f, 0.3f};

constexpr const char* kPlainBrush = "Pencil_Brush.png";
constexpr const char* kTexturedBrush = "brush_pencile.png";
constexpr float kTexturedScale = 0.6f;

}  // namespace

// The range check comes before the cast, since a size of 0 would wrap to a huge index. Size 1
// gives 1.0 and size 6 gives 0.3.
std::optional<float> brushScaleForSize(int size) {
    if (size < 1 || size > static_cast<int>(kBrushScales.size())) return std::nullopt;
    return kBrushScales[static_cast<size_t>(size - 1)];
}

// Categories 6 and 7 differ from 0 to 4, and 8 from 5, only in the last field, showsDots.
std::optional<BrushKind> brushKindFor(int category) {
    switch (category) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: return BrushKind{kPlainBrush, true, false, std::nullopt, false};
        case 5: return BrushKind{kTexturedBrush, true, true, kTexturedScale, false};
        case 6:
        case 7: return BrushKind{kPlainBrush, true, false, std::nullopt, true};
        case 8: return BrushKind{kTexturedBrush, true, true, kTexturedScale, true};
        case 9: return BrushKind{"Ph9_Glitter_Brush_1.png", false, false, std::nullopt, false};
        case 10: return BrushKind{"Ph9_Glitter_Brush_2.png", false, false, std::nullopt, false};
        default: return std::nullopt;
    }
}
