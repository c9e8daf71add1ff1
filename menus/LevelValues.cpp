/*
 * Holds the fixed values of each level scene, from story text and heights to praise and replay
 * settings, and answers lookups on them. Scene ids index the records directly, while level numbers
 * are found by searching them. Heights are stored as a base plus two switches and become numbers
 * only when value is called, which is when Hight_Add and I5_Width are read. The praise lists stand
 * apart from the records, which name a set that praiseLines turns into a view of file names.
 */
#include "menus/LevelValues.h"

#include <array>

#include "app/Globals.h"

// Adds the two screen-dependent parts to the base. Were Hight_Add 100 and I5_Width 50, kLow would
// give -640 - 50 = -690, kLowLifted -640 + 100 - 50 = -590, and kHighInLoweredLayer its plain
// -540. The globals are read on each call, so a result kept from before they change would be out
// of date.
float StoryHeight::value() const {
    return base + (withHightAdd ? Hight_Add : 0.f) - (lessI5Width ? static_cast<float>(I5_Width) : 0.f);
}

// The x is the same for every story and lies left of the layer's origin. Only the height varies:
// with Hight_Add at 100, a story that sets bubbleWithHightAdd gets y 1500 and the others 1400.
// Levels 2 and 18 set it. This switch is separate from the one in StoryHeight, so a character can
// be lifted while its bubble is not, as in level 1.
engine::Vec2 storyBubblePosition(const StoryValues& v) {
    return engine::Vec2(-200.f, 1400.f + (v.bubbleWithHightAdd ? Hight_Add : 0.f));
}

namespace {

using engine::Size;
using engine::Vec2;
using Id = LevelSceneId;

// The heights the stories use.
constexpr StoryHeight kLow{-640.f, false};       // -640 - I5_Width
// Lifted heights follow Hight_Add, the plain ones do not. A story that mixes the two would see its
// character change height between steps by Hight_Add as well as by the difference of the bases.
constexpr StoryHeight kLowLifted{-640.f, true};  // Hight_Add - 640 - I5_Width
// Stands 100 above kLow. Level 6 uses both: its character waits at kLow and walks at kHigh.
constexpr StoryHeight kHigh{-540.f, false};      // -540 - I5_Width
// Used by level 5 for waiting and walking, while its skip parks the character at kLowLifted, 100
// lower.
constexpr StoryHeight kHighLifted{-540.f, true}; // Hight_Add - 540 - I5_Width
// Comes to -600 - I5_Width. Level 12 sets it as its skip height and leaves its other story values
// at their defaults.
constexpr StoryHeight kOwnStory{-600.f, false};  // level 12's character
// The third value switches off the I5_Width part. The layer's own position already contains that
// shift, so subtracting it here too would count it twice.
constexpr StoryHeight kHighInLoweredLayer{-540.f, false, false};  // level 8's layer stands I5_Width lower

// Rows name only what differs from the defaults of LevelSceneRecord and StoryValues.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// Unless a row says otherwise the character waits and walks at one height, a skip parks it at
// -640 - I5_Width, the backdrop is 230 over z 100, and the text box is 300 x 250.
const std::array<LevelSceneRecord, kLevelSceneCount> kRecords = {{
    {.id = Id::Wakeup, .level = 1, .className = "Wakeup", .screenName = "Brindlewick : Wakeup",
     .storyValues = {.sentence = "It's time to wake her up for a special day.",
                     .voice = "It's time to wake her up for a special day.mp3",
                     .lipsingRepeats = 2, .startHeight = kLowLifted, .walkHeight = kLowLifted,
                     .textSize = 32, .textPosition = Vec2(190, 170)},
     .startVocalDelay = 0.5f},
    {.id = Id::P2_TeethBrush, .level = 1, .secondScene = true, .className = "P2_TeethBrush",
     .screenName = "Brindlewick : P2_TeethBrush", .panelZ = 100, .particleZ = 100, .story = StoryKind::None,
     .startVocalDelay = 1.f},
    {.id = Id::Phase2_BreakFast, .level = 2, .className = "Phase2_BreakFast",
     .screenName = "darnevoy: Phase2_BreakFast", .particleZ = 100,
     .storyValues = {.sentence = "I want to eat some delicious break fast, What should I eat?",
                     .voice = "I want to eat some delicious break fast, what should I eat_.mp3",
                     .lipsingRepeats = 2, .startHeight = kLowLifted, .walkHeight = kLowLifted,
                     .backdropOpacity = 220, .backdropZ = 0, .bubbleWithHightAdd = true, .textSize = 33,
                     .textPosition = Vec2(190, 170)},
     .startVocalDelay = 1.f, .praise = PraiseSet::Breakfast},
    {.id = Id::Phase3, .level = 3, .className = "Phase3", .screenName = "darnevoy: Phase3", .particleZ = 100,
     .storyValues = {.sentence = "Before leaving the home let's not forget some necessary items!",
                     .voice = "Before leaving the home let's not forget some necessary items.mp3",
                     .lipsingRepeats = 3, .startHeight = kLowLifted, .walkHeight = kLowLifted,
                     .backdropOpacity = 220, .backdropZ = 0, .textSize = 30, .textPosition = Vec2(200, 170),
                     .textBox = Size(330, 280)},
     .startVocalDelay = 1.f, .praise = PraiseSet::Basic, .praiseRule = PraiseRule::StopPrevious},
    {.id = Id::SpaView, .level = 4, .className = "SpaView", .screenName = "Tasselmoor : SpaView",
     .storyValues = {.sentence = "It's time for the refreshing spa.",
                     .voice = "It's time for the refreshing spa.mp3",
                     .lipsingRepeats = 2, .startHeight = kLowLifted, .walkHeight = kLowLifted,
                     .skipHeight = kLowLifted, .textSize = 35, .textPosition = Vec2(190, 170)},
     .startVocalDelay = 1.f},
    {.id = Id::Phase5_MakeupView, .level = 5, .className = "Phase5_MakeupView",
     .screenName = "darnevoy: Phase5_MakeupView", .particleZ = 100,
     .storyValues = {.sentence = "Make up will enhance my look.", .voice = "Make up will enhance my look.mp3",
                     .lipsingRepeats = 2, .startHeight = kHighLifted, .walkHeight = kHighLifted,
                     .skipHeight = kLowLifted, .textSize = 33, .textPosition = Vec2(190, 170)},
     .startVocalDelay = 1.f, .praise = PraiseSet::Makeover, .praiseRule = PraiseRule::Guarded},
    {.id = Id::PedicureView, .level = 6, .className = "PedicureView", .screenName = "quorvelline : PedicureView",
     .panelZ = 10000, .particleZ = 500,
     .storyValues = {.sentence = "A relaxing Pedicure treatment is necessary for beautiful feets.",
                     .voice = "A relaxing Pedic.mp3",
                     .lipsingRepeats = 3, .startHeight = kLow, .walkHeight = kHigh, .backdropZ = 1000,
                     .characterZ = 1000, .textSize = 33, .textPosition = Vec2(200, 195)},
     .startVocalDelay = 0.5f},
    {.id = Id::NailPaint_Feet_Main, .level = 7, .className = "NailPaint_Feet_Main",
     .screenName = "quorvelline : NailPaint_Feet_Main",
     .storyValues = {.sentence = "Beautiful nails are must for the perfect feet.",
                     .voice = "Beautiful nails are must for the perfect feet.mp3",
                     .lipsingRepeats = 3, .startHeight = kHigh, .walkHeight = kHigh, .textSize = 33,
                     .textPosition = Vec2(190, 170)},
     .startVocalDelay = 0.5f},
    {.id = Id::ManiCure, .level = 8, .className = "ManiCure", .screenName = "quorvelline : ManiCure",
     .panelZ = 10000,
     .storyValues = {.sentence = "Oh no! My hands are bit dry I need a manicure treatment.",
                     .voice = "Oh no, my hands are bit dry i need a manicure treatment.mp3",
                     .lipsingRepeats = 3, .startHeight = kHighInLoweredLayer, .walkHeight = kHighInLoweredLayer,
                     .textSize = 33, .textPosition = Vec2(190, 175)},
     .startVocalDelay = 0.5f, .praise = PraiseSet::Manicure, .praiseRule = PraiseRule::StopPrevious,
     .liftsPopup = true},
    {.id = Id::NailPaint_Hand_Main, .level = 9, .className = "NailPaint_Hand_Main",
     .screenName = "quorvelline : NailPaint_Hand_Main",
     .storyValues = {.sentence = "Nails can't be left out, Let's make it more beautiful!",
                     .voice = "Nails can't be left out .Let's make it more beautiful.mp3",
                     .lipsingRepeats = 3, .startHeight = kHigh, .walkHeight = kHigh, .skipHeight = kHigh,
                     .textSize = 33, .textPosition = Vec2(190, 170)},
     .startVocalDelay = 0.5f},
    {.id = Id::Phase10_DressupView, .level = 10, .className = "Phase10_DressupView",
     .screenName = "quorvelline : Phase10_DressupView", .particleZ = 100,
     .storyValues = {.sentence = "I need to look amazing for this special day,Can you help me?",
                     .voice = "I need to look amazing for this special day,can you help me_.mp3",
                     .lipsingRepeats = 3, .startHeight = kHigh, .walkHeight = kHigh, .textSize = 30,
                     .textPosition = Vec2(190, 180)},
     .startVocalDelay = 1.f, .keyBackDelay = 2.f, .praise = PraiseSet::Makeover,
     .praiseRule = PraiseRule::Guarded},
    {.id = Id::Phase11_PhotoShoot, .level = 11, .className = "Phase11_PhotoShoot",
     .screenName = "darnevoy: Phase11_PhotoShoot",
     .storyValues = {.sentence = "It's time for the photoshoot, let me give some amazing poses.",
                     .voice = "It's time for the photo-shoot let me give some amazing poses.mp3",
                     .lipsingRepeats = 3, .startHeight = kLowLifted, .walkHeight = kLowLifted, .textSize = 33,
                     .textPosition = Vec2(200, 200), .textBox = Size(300, 125)},
     .startVocalDelay = 1.f, .keyBackDelay = 2.f},
    {.id = Id::Phase12_FindDairy, .level = 12, .className = "Phase12_FindDairy",
     .screenName = "darnevoy: Phase12_FindDairy", .particleZ = 1000, .story = StoryKind::Own,
     .storyValues = {.skipHeight = kOwnStory}, .startVocalDelay = 1.f, .keyBackDelay = 2.f},
    {.id = Id::Phase13_bedroomCleaning, .level = 13, .className = "Phase13_bedroomCleaning",
     .screenName = "darnevoy: Phase13_bedroomCleaning", .particleZ = 100,
     .storyValues = {.sentence = "Oh no! This room is in mess, Arrange the things in their appropriate boxes.",
                     .voice = "Oh no this room is in mess ,arrange the things in their appropriate boxes.mp3",
                     .lipsingRepeats = 3, .startHeight = kHigh, .walkHeight = kHigh, .textSize = 30,
                     .textPosition = Vec2(195, 185), .fadeIn = 0.2f},
     .startVocalDelay = 1.f, .praise = PraiseSet::BasicPlusIntelligent, .praiseRule = PraiseRule::StopPrevious},
    {.id = Id::phase14_carRepairView, .level = 14, .className = "phase14_carRepairView",
     .screenName = "darnevoy: phase14_carRepairView", .particleZ = 100,
     .storyValues = {.sentence = "Oh no! Car has broke down, It needs some repairing.",
                     .voice = "Oh no car has broke down It needs some repairing.mp3",
                     .lipsingRepeats = 2, .startHeight = kHigh, .walkHeight = kHigh, .textSize = 31,
                     .textPosition = Vec2(190, 170)},
     .startVocalDelay = 1.f, .praise = PraiseSet::BasicPlusIntelligent, .praiseRule = PraiseRule::StopPrevious},
    {.id = Id::Phase15_DressupRoom_Cleaning, .level = 15, .className = "Phase15_DressupRoom_Cleaning",
     .screenName = "darnevoy: Phase15_DressupRoom_Cleaning", .particleZ = 100,
     .storyValues = {.sentence = "This dressing room is in mess ,let's clean it!",
                     .voice = "This dressing room is in mess ,let's clean it.mp3",
                     .lipsingRepeats = 2, .startHeight = kHigh, .walkHeight = kHigh, .textSize = 33,
                     .textPosition = Vec2(190, 170)},
     .startVocalDelay = 1.f, .keyBackDelay = 2.f, .praise = PraiseSet::Makeover,
     .praiseRule = PraiseRule::StopPrevious},
    {.id = Id::Phase16_ShootingItems, .level = 16, .className = "Phase16_ShootingItems",
     .screenName = "darnevoy: Phase16_ShootingItems", .panelZ = 10000,
     .storyValues = {.sentence = "Before the shooting, let's checkout the equipments.",
                     .voice = "Before the shooting let's checkout the equipments.mp3",
                     .lipsingRepeats = 3, .startHeight = kLowLifted, .walkHeight = kLowLifted,
                     .backdropOpacity = 150, .textSize = 33, .textPosition = Vec2(195, 170)},
     .startVocalDelay = 1.f, .replayReset = ReplayReset::RepairFirstScene},
    {.id = Id::Phase16_ShootingView, .level = 16, .secondScene = true, .className = "Phase16_ShootingView",
     .screenName = "darnevoy: Phase16_ShootingView", .panelZ = 0, .story = StoryKind::None,
     .replayReset = ReplayReset::RepairFirstScene},
    {.id = Id::Phase17_AwardView, .level = 17, .className = "Phase17_AwardView",
     .screenName = "darnevoy: Phase17_AwardView", .particleZ = 100,
     .storyValues = {.sentence = "I was waiting for this day since long, And finally it has came.",
                     .voice = "i was waiting for this day since long, and finally it has came.mp3",
                     .lipsingRepeats = 3, .startHeight = kLow, .walkHeight = kLow, .textSize = 33,
                     .textPosition = Vec2(190, 170)},
     .startVocalDelay = 1.f, .keyBackDelay = 2.f},
    {.id = Id::Phase19_GymView, .level = 18, .className = "Phase19_GymView", .screenName = "darnevoy: Phase19_GymView",
     .particleZ = 100,
     .storyValues = {.sentence = "Gyming is must to stay fit, Can you help me in workout?",
                     .voice = "Gyming is must to stay fit ,can you help me in workout.mp3",
                     .lipsingRepeats = 3, .startHeight = kLowLifted, .walkHeight = kLowLifted,
                     .skipHeight = kLowLifted, .bubbleWithHightAdd = true, .textSize = 33,
                     .textPosition = Vec2(190, 170)},
     .startVocalDelay = 1.f, .keepsSchedulesUnderExitPopup = true},
    {.id = Id::Phase20_JushView, .level = 19, .className = "Phase20_JushView",
     .screenName = "darnevoy: Phase20_JushView", .panelZ = 10000,
     .storyValues = {.sentence = "Can I have some juice please!", .voice = "Can i have some juice please.mp3",
                     .lipsingRepeats = 2, .startHeight = kLow, .walkHeight = kLow, .textSize = 33,
                     .textPosition = Vec2(195, 170)},
     .startVocalDelay = 1.f, .replayReset = ReplayReset::JuiceFirstRequest},
    {.id = Id::Swimming_PhotoShoot, .level = 20, .className = "Swimming_PhotoShoot",
     .screenName = "darnevoy: Swimming_PhotoShoot",
     .storyValues = {.sentence = "Oh! There are so many photographers here, We need to give some amazing poses.",
                     .voice = "Oh there are so many photographers here ,We need to give some amazing poses.mp3",
                     .lipsingRepeats = 3, .startHeight = kLow, .walkHeight = kLow, .textSize = 30,
                     .textPosition = Vec2(195, 190)},
     .startVocalDelay = 1.f, .keyBackDelay = 2.f},
}};
#pragma GCC diagnostic pop

// These are file names, so a spelling changed here must be changed in the sound file too.
// "delicious.mp3" is listed twice; an even pick by index would play it 2 times in 9 and each other
// line once in 9.
constexpr std::string_view kBreakfastPraise[] = {
    "favourite.mp3", "delicious.mp3", "i love this one.mp3", "it looks delicious.mp3", "love it.mp3",
    "tasty.mp3",     "yamee.mp3",     "delicious.mp3",       "wow.mp3"};
// The order matters at the end: "intelligent.mp3" has to stay ninth, because the Basic set is the
// first eight entries of this same array. A line inserted further up would push "great.mp3" to
// index 8 and so out of the Basic set, unless the length in praiseLines grows with it.
constexpr std::string_view kBasicPraise[] = {"amazing.mp3",    "awesome.mp3", "welldone.mp3",  "febulous.mp3",
                                             "fentastic.mp3",  "perfect.mp3", "good job.mp3",  "great.mp3",
                                             "intelligent.mp3"};
// Shared by levels 5, 10 and 15, so a line added or removed here changes the praise in all three.
// They differ in their praise rule: 5 and 10 use Guarded, 15 uses StopPrevious.
constexpr std::string_view kMakeoverPraise[] = {"amazing.mp3",   "awesome.mp3", "beautiful.mp3",
                                                "febulous.mp3",  "fentastic.mp3", "lovely.mp3",
                                                "pretty.mp3",    "wonderful.mp3", "wow.mp3"};
// Shorter than the other lists, with six lines, so an index must be drawn from the size of the
// returned span and not from a fixed nine. Capitals, spaces and the apostrophe belong to the file
// names and matter wherever file names are case-sensitive.
constexpr std::string_view kManicurePraise[] = {"beautiful.mp3", "good.mp3", "It's shining.mp3",
                                                "Looks good.mp3", "nice.mp3", "wow.mp3"};

}  // namespace

// Reads the row by position and does not compare its id, so a new row must stand at the place of
// its id in LevelSceneId, with its designated initializers in the members' declaration order.
// Check story before using storyValues: rows with StoryKind::None leave them at their defaults,
// and the one with StoryKind::Own sets nothing but the skip height. The reference points into
// constant data that lasts as long as the program.
const LevelSceneRecord& levelSceneRecord(LevelSceneId id) {
    const int i = static_cast<int>(id);
    // An id outside the table yields the first row, Wakeup, so the caller gets a valid reference
    // but no sign that the id was unknown. sceneFactory answers the same id with nullptr.
    if (i < 0 || i >= kLevelSceneCount) return kRecords[0];
    return kRecords[static_cast<size_t>(i)];
}

// Searches by level number and returns the id stored in the row. The secondScene flag decides
// which of two rows counts: level 16 matches Phase16_ShootingItems, while Phase16_ShootingView is
// passed over. If two unflagged rows carried the same level, the earlier one would win.
std::optional<LevelSceneId> firstSceneOfLevel(int level) {
    for (const auto& r : kRecords)
        if (r.level == level && !r.secondScene) return r.id;
    // Reached for numbers such as 0 or 21. levelSceneFactory turns the empty result into nullptr,
    // so callers must not dereference it unchecked.
    return std::nullopt;
}

// A view of the table itself, without a copy. Second scenes are included, so levels 1 and 16
// appear twice; code that wants one entry per level has to skip rows with secondScene set.
std::span<const LevelSceneRecord> allLevelSceneRecords() { return kRecords; }

// Returns a view of one of the constant lists above, so nothing has to be freed and the view stays
// valid. The result can be empty, and a caller that picks a line by remainder must test for that
// first, since a size of 0 would mean dividing by zero.
std::span<const std::string_view> praiseLines(PraiseSet set) {
    switch (set) {
        case PraiseSet::Breakfast: return kBreakfastPraise;
        // Takes indices 0 to 7, "amazing.mp3" to "great.mp3". The next case returns the same array
        // in full, which adds only the ninth line.
        case PraiseSet::Basic: return std::span<const std::string_view>(kBasicPraise, 8);
        case PraiseSet::BasicPlusIntelligent: return kBasicPraise;
        case PraiseSet::Makeover: return kMakeoverPraise;
        case PraiseSet::Manicure: return kManicurePraise;
        // Listed by name instead of using a default, so a compiler with switch warnings on can
        // point out a set added later without a case.
        case PraiseSet::None: break;
    }
    // Serves None and also any value that matches no case.
    return {};
}
