#pragma once
// The sticker model both nail-art scenes share: what a sticker request may ask for, the pictures
// of a sticker, where each sticker's shine stands, and the small rules of the sticker gestures
// (the turn from the finger's direction, the scale limits, the handles' counter-scale, the hue
// kept as text in the picture's name).
//
// A sticker is a node tree, a direct child of the scene at z-order 10, tagged 3000 and up:
// the frame (its outline picture; opacity 255 shown, 0 hidden, not passed on to its children)
// holds the sticker picture (tag 101, a hue sprite) with its shadow and, for most categories,
// a twinkling shine, and the four handles at its corners: turn (201, top left), delete (202,
// top right), resize (203, bottom right) and colour (204, bottom left).
#include <optional>
#include <span>
#include <string>

#include "engine/base/Types.h"

namespace nailsticker {

inline constexpr int kCategoryCount = 8;
inline constexpr int kStickersPerCategory = 30;

inline constexpr const char* kFramePicture = "Ph9_Sticker_Frame.png";
inline constexpr const char* kStickerPattern = "Ph9_Used_Sticker_%d_%d.png";  ///< category, sticker (1-based)
inline constexpr const char* kHandlePattern = "Ph9_Sticker_Frame_Action_%d.png";  ///< 1 to 4
inline constexpr const char* kShinePicture = "Ph9_Sticker_Shine.png";
inline constexpr const char* kNewStickerSound = "Sparkle 4.mp3";

inline constexpr int kStickerZ = 10;
inline constexpr engine::Vec2 kNewStickerAt{384.f, 512.f};
inline constexpr int kShadowZ = -1;
inline constexpr float kShadowDrop = 5.f;
inline constexpr engine::Color3B kShadowTint{100, 100, 100};
inline constexpr float kShineScale = 0.5f;
/// The twinkle: from 0.3 it turns, grows to 1 and fades in (1.5 s) over 2 s, then fades out,
/// turns and grows to 1.1 over 2 s, then waits 1 to 3 s (drawn once per sticker).
inline constexpr float kShineStartScale = 0.3f;
inline constexpr float kShineHalf = 2.f;
inline constexpr float kShineFadeIn = 1.5f;
inline constexpr float kShineTurn = 360.f;
inline constexpr float kShineGrownScale = 1.f;
inline constexpr float kShineLastScale = 1.1f;
inline constexpr float kShineWaitMin = 1.f;
inline constexpr float kShineWaitSpread = 2.f;

/// Above this height (and below the step panel's top) a dragged sticker rides 80 above the
/// finger; elsewhere only its x follows.
inline constexpr float kDragLift = 80.f;
inline constexpr float kDragTop = 803.f;
/// The bottom of the drag band: 169 - 4 x `I5_Width`.
float dragBottom();

/// Whether a request names a sticker: category 0 to 7, index 0 to 29.
bool isStickerRequest(int category, int index);
/// The picture of sticker `index` of `category` (both 0-based).
std::string stickerPicture(int category, int index);
/// The handle picture of handle 1 (turn) to 4 (colour).
std::string handlePicture(int handle);

/// Whether stickers of the category (0-based) twinkle: all but categories 2 and 3.
bool hasShine(int category);
/// The shine points of a category (0-based), one per sticker in sticker order, in the picture's
/// own space; empty for the categories without a shine and outside 0 to 7.
std::span<const engine::Vec2> shinePointTable(int category);

/// The sticker's rotation (degrees, clockwise) when the turn handle is held at `finger` and the
/// sticker stands at `centre`: from the finger's direction seen from the centre, offset so the
/// top-left handle barely moves the sticker when the turn begins.
float turnRotation(const engine::Vec2& centre, const engine::Vec2& finger);
/// Whether a new scale is taken: between the limits, the limits themselves only when
/// `limitsIncluded`. Nothing else (no clamping): a scale outside leaves the old one.
bool scaleAllowed(float scale, float min, float max, bool limitsIncluded);
/// The scale `scale` times the ratio of the distances `now` / `before`; nullopt when `before`
/// is 0 (there is no ratio then).
std::optional<float> scaledBy(float scale, float now, float before);
/// The handles' scale for a sticker of scale `s`: 2.7 - s above 1, 2.2 - s below 1, and at
/// exactly 1 the scale they have (`current`).
float handleScaleFor(float s, float current);

/// A hue kept in a picture's name: the name written by `hueName`, read back (empty or no
/// number: 0).
float hueFromName(const std::string& name);
/// The hue written as text ("%f").
std::string hueName(float hue);

}  // namespace nailsticker
