#pragma once
// The per-scene values of the level template, in one table: for each of the 22 level scene
// classes its level number, screen name, panel and particle-layer z-orders, its story (sentence,
// voice, number of "Lipsing" repeats, heights, backdrop, text layout, where a skip parks the
// character), its timings and its praise lines. The level scenes read their record through
// `levelSceneRecord`; nothing else holds these numbers.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/Types.h"

/// The 22 level scene classes, in level order (second scenes right after their first).
enum class LevelSceneId : int {
    Wakeup,
    P2_TeethBrush,
    Phase2_BreakFast,
    Phase3,
    SpaView,
    Phase5_MakeupView,
    PedicureView,
    NailPaint_Feet_Main,
    ManiCure,
    NailPaint_Hand_Main,
    Phase10_DressupView,
    Phase11_PhotoShoot,
    Phase12_FindDairy,
    Phase13_bedroomCleaning,
    phase14_carRepairView,
    Phase15_DressupRoom_Cleaning,
    Phase16_ShootingItems,
    Phase16_ShootingView,
    Phase17_AwardView,
    Phase19_GymView,
    Phase20_JushView,
    Swimming_PhotoShoot,
};

inline constexpr int kLevelSceneCount = 22;
inline constexpr int kLevelCount = 20;

/// A story height: `base` + (`Hight_Add` when `withHightAdd`) - `I5_Width` (unless the level's
/// layer is lowered by it), evaluated when the story is built, since the layout offsets are
/// fixed at start-up.
struct StoryHeight {
    float base = -640.f;
    bool withHightAdd = false;
    /// False in a level whose whole layer stands `I5_Width` lower (the manicure): its heights
    /// are given in that layer, without the offset.
    bool lessI5Width = true;
    float value() const;
};

enum class StoryKind : uint8_t {
    None,      ///< no story popup (the two second scenes)
    Template,  ///< the template's talking character
    Own,       ///< the level tells a story of its own (level 12)
};

/// The template story of one level.
struct StoryValues {
    std::string_view sentence;
    std::string_view voice;
    int lipsingRepeats = 2;        ///< n: how often "Lipsing" is queued
    StoryHeight startHeight;       ///< y0: where the character waits off-screen
    StoryHeight walkHeight;        ///< y1: where it walks in and out
    StoryHeight skipHeight;        ///< where a skip parks it (x 1700)
    uint8_t backdropOpacity = 230;
    int backdropZ = 100;
    int characterZ = 100;
    bool bubbleWithHightAdd = false;  ///< the bubble stands at y 1400 + `Hight_Add`, else 1400
    float textSize = 33.f;
    engine::Vec2 textPosition{190.f, 170.f};  ///< in the bubble's space
    engine::Size textBox{300.f, 250.f};
    float fadeIn = 0.5f;  ///< bubble and text fade in over this many seconds (0.2 in level 13)
};

/// The bubble's place in the character's space.
engine::Vec2 storyBubblePosition(const StoryValues& v);

/// Which praise lines a level's `appriciation` picks from (the chosen index is r mod count).
enum class PraiseSet : uint8_t { None, Breakfast, Basic, BasicPlusIntelligent, Makeover, Manicure };

enum class PraiseRule : uint8_t {
    Plain,         ///< plays the line
    StopPrevious,  ///< first stops the line it played last
    Guarded,       ///< nothing while the praise guard runs an action; else a 2 s guard, then the line
};

/// What the panel's replay puts back before it builds the level's first scene again.
enum class ReplayReset : uint8_t {
    None,
    RepairFirstScene,  ///< `IsPhoto_Repair_Part2` cleared: level 16 starts at its repairs
    JuiceFirstRequest, ///< `Phase20_Juice_Starting_Popup` set: the first request is a juice
};

/// One scene class's row. Rows are written with named fields; what a row leaves out takes the
/// default here.
struct LevelSceneRecord {
    LevelSceneId id = LevelSceneId::Wakeup;
    int level = 1;                 ///< 1 to 20
    bool secondScene = false;
    std::string_view className;
    std::string_view screenName;   ///< reported to analytics at set-up
    int panelZ = 1000;
    std::optional<int> particleZ;  ///< the `ParticleSetup` layer, where the class has one
    StoryKind story = StoryKind::Template;
    StoryValues storyValues;       ///< meaningful for StoryKind::Template
    std::optional<float> startVocalDelay;  ///< `Start_Vocal` once after this many seconds
    float keyBackDelay = 1.f;      ///< `EnableKeyBack` once after this many seconds
    PraiseSet praise = PraiseSet::None;
    PraiseRule praiseRule = PraiseRule::Plain;
    /// The level-complete popup's box, title, buttons and character stand higher by the
    /// tall-screen offset (the manicure's pictures leave room for its hand).
    bool liftsPopup = false;
    /// The panel's menu button leaves the level's schedules and own actions running (the exit
    /// popup pauses them and its no resumes them); every other level loses them.
    bool keepsSchedulesUnderExitPopup = false;
    ReplayReset replayReset = ReplayReset::None;
};

/// The record of one scene class.
const LevelSceneRecord& levelSceneRecord(LevelSceneId id);
/// The first scene class of a level (1 to 20); nullopt outside.
std::optional<LevelSceneId> firstSceneOfLevel(int level);
/// Every record, in level order.
std::span<const LevelSceneRecord> allLevelSceneRecords();
/// The praise lines of a set (empty for None).
std::span<const std::string_view> praiseLines(PraiseSet set);
