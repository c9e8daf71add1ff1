#pragma once
// What tells the two nail-art scenes apart: the hand (level 9) and the feet (level 7) are one
// scene design, and everything in which they differ stands in one record each. The story's
// sentence, voice and skip height are in the level's record of menus/LevelValues.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/base/Types.h"
#include "menus/LevelValues.h"

/// The most nails (and covers and shines) a variant has: the feet's five.
inline constexpr int kMaxNails = 5;
/// The whole-hand (whole-foot) nail-shape pictures: the starting shape and the sixteen shapes
/// of the shape picker.
inline constexpr int kNailMaskCount = 17;

struct NailArtVariant {
    LevelSceneId id;
    int selectedView;                ///< `Selected_View` while the scene runs: 1 hand, 2 feet
    float buttonBaseY;               ///< the own menu and the panel's done button at this + `I5_Width`
    float stickerScaleMax;           ///< the largest sticker scale
    float pictureScale;              ///< shadow, hand or foot, masks, covers and shines
    const char* shadowPicture;
    engine::Vec2 shadowAt;
    const char* handPicture;
    engine::Vec2 handAt;
    const char* maskPattern;         ///< %d = 1 to 17
    engine::Vec2 maskAt;
    int nailCount;                   ///< 4 fingers or 5 toes: the covers and shines
    const char* coverPattern;        ///< %d = 1 to nailCount
    bool coversShown;                ///< the feet's toe covers are never shown
    std::array<engine::Vec2, kMaxNails> coverAt;
    const char* commonCoverPicture;
    engine::Vec2 commonCoverAt;
    float probeScale;                ///< the brush probe from set-up
    const char* shinePattern;        ///< %d = 1 to nailCount
    std::array<engine::Vec2, kMaxNails> shineAt;
    engine::Vec2 smootherTipScale;
    float stickerPickerRaise;        ///< how far the sticker picker is moved up
    const char* shapeThumbPattern;   ///< the shape picker's thumbnails, %d = 1 to 16
    bool hasShareStep;               ///< the hand has step 6; the feet go from 5 to 7

    // --- the painting steps ---------------------------------------------------------------------
    float dryerLift;                 ///< the dryer machine and button stand this many `I5_Width` up
    uint8_t shineGain;               ///< shine opacity gained per smoothing hit
    uint8_t shineCap;                ///< where a shine stops growing
    bool tapOnTake;                  ///< the tap sound when a finger takes the smoother, the cotton or a sticker
    bool dryerLoops;                 ///< "dryer.mp3" loops until the run ends, else plays once
    std::span<const engine::Vec2> (*dotTable)();  ///< the glitter-dot points
    float dotStartScale;             ///< the dots' scale at set-up
    bool dotTestInStroke;            ///< a paint stroke shows or hides the dots under the probe
    bool probeScaleByStep;           ///< the dot test sizes the probe by the step (1 for the wipe)
    bool hidesHueSliderOnStep;       ///< next and prev hide the hue slider

    // --- stickers -------------------------------------------------------------------------------
    bool resizeIncludesLimits;       ///< the resize handle may reach the scale limits themselves
    bool logsResize;                 ///< every resize step logs the sticker and the finger's last point
};

const NailArtVariant& handVariant();
const NailArtVariant& feetVariant();
/// The variant of `Selected_View` (1 hand, anything else feet, as the pickers read it).
const NailArtVariant& variantOfSelectedView(int selectedView);

/// A pattern with one integer conversion filled in ("Ph9_Used_Nail_%d.png", 3).
std::string nailPicture(const char* pattern, int n);
