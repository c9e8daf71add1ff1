#pragma once
// The nail-art paint model both scenes share: the paint state the colour and brush picker sets,
// the stamp scale of each brush size, and what one stamp of a paint stroke is for each colour
// category (its brush kind).
#include <optional>

#include "engine/base/Types.h"

/// The paint colour before any choice (also the brush probe's tint).
inline constexpr engine::Color3B kStartPaintColour{129, 38, 85};

struct PaintState {
    engine::Color3B Draw_Color = kStartPaintColour;
    int Color_Category = 0;  ///< 0 nothing chosen yet (paints as the plain brush), 1 to 10
    int Color_Index = 0;     ///< the swatch index handed over with the colour; only kept
    float Brush_Scale = 1.f;
};

/// The stamp scale of brush size 1 (largest) to 6 (smallest); nullopt for any other size.
std::optional<float> brushScaleForSize(int size);

/// One stamp of a paint stroke.
struct BrushKind {
    const char* picture;
    bool tinted;              ///< tinted with `Draw_Color`, else the picture's own colours
    bool randomOpacity;       ///< opacity drawn per stamp from 100 to 255, else full
    std::optional<float> fixedScale;  ///< a scale of its own, else `Brush_Scale`
    bool showsDots;           ///< the glitter dots under the probe are shown (feet), else hidden
};

inline constexpr int kRandomStampOpacityMin = 100;
inline constexpr int kRandomStampOpacityMax = 255;

/// The brush kind of a colour category: 0 to 10; nullopt (no stamp) for any other.
std::optional<BrushKind> brushKindFor(int category);
