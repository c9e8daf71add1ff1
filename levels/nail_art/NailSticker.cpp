/*
 * Answers questions about stickers without touching the scene: it checks requests, builds picture
 * names, looks up shine points and computes the numbers behind the turn, resize and colour
 * gestures. The functions keep no state of their own; only `dragBottom` reads a value from
 * outside, `I5_Width`. Categories and sticker indices count from 0 here and are shifted to 1-based
 * only when a picture name is made. The name builders do not check their range, so a request goes
 * through `isStickerRequest` first.
 */
#include "levels/nail_art/NailSticker.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Globals.h"
#include "kit/Helpers.h"

using engine::Vec2;

namespace nailsticker {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kTurnOffset = 134.f;
constexpr float kDragBottomBase = 169.f;
constexpr float kDragBottomTallShare = 4.f;

using ShineList = std::array<Vec2, kStickersPerCategory>;

// Where the shine of each sticker stands inside its picture (units from the picture's
// bottom-left corner), categories 1, 2, 5, 6, 7 and 8 (1-based); the others have none.
constexpr ShineList kShine1 = {{{26, 117}, {104, 80}, {93, 81},  {64, 131}, {78, 62},   {25, 116}, {14, 148}, {96, 134},
                                {73, 76},  {90, 109}, {131, 86}, {104, 107}, {100, 80}, {109, 143}, {118, 58}, {94, 83},
                                {27, 71},  {36, 131}, {70, 104}, {55, 86},  {114, 129}, {12, 58},  {103, 92}, {117, 124},
                                {77, 70},  {74, 60},  {91, 55},  {68, 131}, {93, 126},  {39, 122}}};
constexpr ShineList kShine2 = {{{52, 114}, {49, 95},  {117, 140}, {63, 110}, {117, 143}, {34, 62},  {121, 87}, {34, 134},
                                {58, 109}, {86, 121}, {28, 62},   {21, 64},  {25, 124},  {79, 146}, {108, 60}, {15, 107},
                                {36, 102}, {85, 66},  {118, 124}, {50, 68},  {61, 60},   {129, 108}, {99, 113}, {83, 64},
                                {14, 100}, {21, 141}, {39, 65},   {26, 141}, {131, 90},  {98, 115}}};
constexpr ShineList kShine5 = {{{75, 110}, {53, 132}, {108, 142}, {98, 110}, {53, 121},  {69, 132},  {58, 146}, {13, 60},
                                {28, 127}, {10, 121}, {23, 134},  {129, 143}, {69, 59},  {83, 78},   {113, 133}, {13, 143},
                                {11, 109}, {15, 92},  {63, 75},   {17, 92},  {30, 67},   {17, 132},  {120, 59}, {121, 57},
                                {117, 142}, {126, 109}, {78, 57}, {112, 90}, {71, 96},   {46, 98}}};
constexpr ShineList kShine6 = {{{40, 63},  {92, 135}, {79, 147}, {59, 58},  {21, 69},  {35, 111}, {39, 94},  {38, 73},
                                {116, 131}, {73, 104}, {60, 134}, {112, 95}, {98, 65},  {74, 138}, {17, 148}, {28, 143},
                                {14, 58},  {27, 105}, {40, 96},  {17, 80},  {44, 96},  {64, 115}, {36, 139}, {72, 85},
                                {9, 122},  {125, 146}, {21, 68}, {11, 82},  {36, 67},  {66, 66}}};
constexpr ShineList kShine7 = {{{129, 103}, {27, 126}, {102, 72}, {13, 134}, {96, 148}, {78, 76},  {110, 76}, {129, 122},
                                {16, 61},   {58, 117}, {77, 69},  {62, 81},  {52, 76},  {38, 62},  {79, 56},  {47, 88},
                                {62, 79},   {95, 122}, {65, 129}, {101, 118}, {50, 87}, {106, 90}, {124, 137}, {46, 129},
                                {115, 115}, {109, 61}, {115, 88}, {60, 62},  {108, 61}, {50, 120}}};
constexpr ShineList kShine8 = {{{74, 115}, {86, 94},   {32, 131}, {46, 84},   {37, 127}, {41, 119},  {100, 108}, {97, 132},
                                {12, 132}, {99, 95},   {106, 81}, {68, 92},   {21, 56},  {106, 120}, {21, 55},   {119, 62},
                                {104, 142}, {85, 129}, {129, 64}, {26, 103},  {96, 137}, {131, 143}, {19, 144},  {97, 100},
                                {24, 116}, {59, 118},  {130, 137}, {120, 79}, {108, 108}, {98, 116}}};

/// The shine list of each category (0-based); null where the category has no shine.
constexpr std::array<const ShineList*, kCategoryCount> kShineLists = {&kShine1, &kShine2, nullptr,  nullptr,
                                                                      &kShine5, &kShine6, &kShine7, &kShine8};

}  // namespace

float dragBottom() { return kDragBottomBase - kDragBottomTallShare * static_cast<float>(I5_Width); }

bool isStickerRequest(int category, int index) {
    return category >= 0 && category < kCategoryCount && index >= 0 && index < kStickersPerCategory;
}

// Category 0, index 0 gives `Ph9_Used_Sticker_1_1.png`; category 7, index 29 gives
// `Ph9_Used_Sticker_8_30.png`.
std::string stickerPicture(int category, int index) { return formatName(kStickerPattern, category + 1, index + 1); }

std::string handlePicture(int handle) { return getFormatedString(kHandlePattern, handle); }

// The range test must come first, as it keeps the lookup inside the table; a null entry then reads
// as false.
bool hasShine(int category) { return category >= 0 && category < kCategoryCount && kShineLists[static_cast<size_t>(category)]; }

// The span points into constant tables that last as long as the program, so a caller may keep it.
std::span<const Vec2> shinePointTable(int category) {
    if (!hasShine(category)) return {};
    return *kShineLists[static_cast<size_t>(category)];
}

float turnRotation(const Vec2& centre, const Vec2& finger) {
    // `atan2` grows counter-clockwise while the rotation is clockwise, hence the minus. A finger
    // up and to the left at 135 degrees gives -135 + 134 = -1, and one straight to the left gives
    // -46. With the finger exactly on the centre `atan2` yields 0 and the result is 134.
    return -kDegreesPerRadian * std::atan2(finger.y - centre.y, finger.x - centre.x) + kTurnOffset;
}

bool scaleAllowed(float scale, float min, float max, bool limitsIncluded) {
    // A scale of 2 with a maximum of 2 passes only when the limits are included. A NaN fails the
    // comparisons and is refused either way.
    return limitsIncluded ? (scale >= min && scale <= max) : (scale > min && scale < max);
}

std::optional<float> scaledBy(float scale, float now, float before) {
    // Written as a negation so that a NaN distance is turned away along with zero and negative
    // ones. Otherwise a scale of 1.2 with the distance going from 100 to 150 becomes 1.8.
    if (!(before > 0.f)) return std::nullopt;
    return scale * (now / before);
}

float handleScaleFor(float s, float current) {
    // The handles shrink as the sticker grows: 1.5 gives 1.2 and 0.8 gives 1.4. The two formulas
    // do not meet at 1, where the handles keep the scale they had.
    if (s > 1.f) return 1.f - (s - 1.7f);
    if (s < 1.f) return (1.f - s) + 1.f + 0.2f;
    return current;
}

float hueFromName(const std::string& name) {
    if (name.empty()) return 0.f;
    char* end = nullptr;
    const float value = std::strtof(name.c_str(), &end);
    // `strtof` leaves `end` at the start when it finds no number. It also accepts words such as
    // "inf" and "nan", which the finite test turns into 0. Text after a number is ignored.
    return end == name.c_str() || !std::isfinite(value) ? 0.f : value;
}

std::string hueName(float hue) {
    // The longest finite float in "%f" needs a sign, 39 digits, the point, 6 decimals and the
    // closing zero byte: exactly 48 characters.
    char text[48];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(hue));
    return text;
}

}  // namespace nailsticker
