#include "menus/LevelValues.h"

#include <array>

#include "app/Globals.h"

float StoryHeight::value() const {
    return base + (withHightAdd ? Hight_Add : 0.f) - static_cast<float>(I5_Width);
}

engine::Vec2 storyBubblePosition(const StoryValues& v) {
    return engine::Vec2(-200.f, 1400.f + (v.bubbleWithHightAdd ? Hight_Add : 0.f));
}

namespace {

using engine::Size;
using engine::Vec2;
using Id = LevelSceneId;

// The heights the stories use.
constexpr StoryHeight kLow{-640.f, false};       // -640 - I5_Width
constexpr StoryHeight kLowLifted{-640.f, true};  // Hight_Add - 640 - I5_Width
constexpr StoryHeight kHigh{-540.f, false};      // -540 - I5_Width
constexpr StoryHeight kHighLifted{-540.f, true}; // Hight_Add - 540 - I5_Width
constexpr StoryHeight kOwnStory{-600.f, false};  // level 12's character

// One story: sentence, voice, n, walk height, backdrop, text; the start height equals the walk
// height and a skip parks at -640 - I5_Width unless the caller changes them.
constexpr StoryValues story(std::string_view sentence, std::string_view voice, int n, StoryHeight y,
                            uint8_t backdropOpacity, int backdropZ, float textSize, Vec2 textPos,
                            Size textBox = Size(300.f, 250.f)) {
    StoryValues v;
    v.sentence = sentence;
    v.voice = voice;
    v.lipsingRepeats = n;
    v.startHeight = y;
    v.walkHeight = y;
    v.skipHeight = kLow;
    v.backdropOpacity = backdropOpacity;
    v.backdropZ = backdropZ;
    v.textSize = textSize;
    v.textPosition = textPos;
    v.textBox = textBox;
    return v;
}

constexpr StoryValues withSkipHeight(StoryValues v, StoryHeight h) {
    v.skipHeight = h;
    return v;
}

constexpr StoryValues withBubbleLifted(StoryValues v) {
    v.bubbleWithHightAdd = true;
    return v;
}

constexpr StoryValues pedicureStory() {
    StoryValues v = story("A relaxing Pedicure treatment is necessary for beautiful feets.", "A relaxing Pedic.mp3", 3,
                          kHigh, 230, 1000, 33, Vec2(200, 195));
    v.startHeight = kLow;
    v.characterZ = 1000;
    return v;
}

constexpr std::optional<float> kNoVocal = std::nullopt;
constexpr std::optional<int> kNoParticles = std::nullopt;

constexpr LevelSceneRecord record(Id id, int level, bool second, std::string_view cls, std::string_view screen,
                                  int panelZ, std::optional<int> particleZ, StoryKind kind, StoryValues values,
                                  std::optional<float> vocal, float keyBack, PraiseSet praise = PraiseSet::None,
                                  PraiseRule rule = PraiseRule::Plain) {
    return LevelSceneRecord{id,    level,    second, cls,     screen, panelZ, particleZ,
                            kind,  values,   vocal,  keyBack, praise, rule};
}

const std::array<LevelSceneRecord, kLevelSceneCount> kRecords = {{
    record(Id::Wakeup, 1, false, "Wakeup", "Brindlewick : Wakeup", 1000, kNoParticles, StoryKind::Template,
           story("It's time to wake her up for a special day.", "It's time to wake her up for a special day.mp3", 2,
                 kLowLifted, 230, 100, 32, Vec2(190, 170)),
           0.5f, 1.f),
    record(Id::P2_TeethBrush, 1, true, "P2_TeethBrush", "Brindlewick : P2_TeethBrush", 100, 100, StoryKind::None,
           StoryValues{}, 1.f, 1.f),
    record(Id::Phase2_BreakFast, 2, false, "Phase2_BreakFast", "darnevoy: Phase2_BreakFast", 1000, 100,
           StoryKind::Template,
           withBubbleLifted(story("I want to eat some delicious break fast, What should I eat?",
                                  "I want to eat some delicious break fast, what should I eat_.mp3", 2, kLowLifted,
                                  220, 0, 33, Vec2(190, 170))),
           1.f, 1.f, PraiseSet::Breakfast),
    record(Id::Phase3, 3, false, "Phase3", "darnevoy: Phase3", 1000, 100, StoryKind::Template,
           story("Before leaving the home let's not forget some necessary items!",
                 "Before leaving the home let's not forget some necessary items.mp3", 3, kLowLifted, 220, 0, 30,
                 Vec2(200, 170), Size(330, 280)),
           1.f, 1.f, PraiseSet::Basic, PraiseRule::StopPrevious),
    record(Id::SpaView, 4, false, "SpaView", "Tasselmoor : SpaView", 1000, kNoParticles, StoryKind::Template,
           withSkipHeight(story("It's time for the refreshing spa.", "It's time for the refreshing spa.mp3", 2,
                                kLowLifted, 230, 100, 35, Vec2(190, 170)),
                          kLowLifted),
           1.f, 1.f),
    record(Id::Phase5_MakeupView, 5, false, "Phase5_MakeupView", "darnevoy: Phase5_MakeupView", 1000, 100,
           StoryKind::Template,
           withSkipHeight(story("Make up will enhance my look.", "Make up will enhance my look.mp3", 2, kHighLifted,
                                230, 100, 33, Vec2(190, 170)),
                          kLowLifted),
           1.f, 1.f, PraiseSet::Makeover, PraiseRule::Guarded),
    record(Id::PedicureView, 6, false, "PedicureView", "quorvelline : PedicureView", 10000, 500, StoryKind::Template,
           pedicureStory(), 0.5f, 1.f),
    record(Id::NailPaint_Feet_Main, 7, false, "NailPaint_Feet_Main", "quorvelline : NailPaint_Feet_Main", 1000,
           kNoParticles, StoryKind::Template,
           story("Beautiful nails are must for the perfect feet.", "Beautiful nails are must for the perfect feet.mp3",
                 3, kHigh, 230, 100, 33, Vec2(190, 170)),
           0.5f, 1.f),
    record(Id::ManiCure, 8, false, "ManiCure", "quorvelline : ManiCure", 10000, kNoParticles, StoryKind::Template,
           story("Oh no! My hands are bit dry I need a manicure treatment.",
                 "Oh no, my hands are bit dry i need a manicure treatment.mp3", 3, kHigh, 230, 100, 33,
                 Vec2(190, 175)),
           kNoVocal, 1.f),
    record(Id::NailPaint_Hand_Main, 9, false, "NailPaint_Hand_Main", "quorvelline : NailPaint_Hand_Main", 1000,
           kNoParticles, StoryKind::Template,
           withSkipHeight(story("Nails can't be left out, Let's make it more beautiful!",
                                "Nails can't be left out .Let's make it more beautiful.mp3", 3, kHigh, 230, 100, 33,
                                Vec2(190, 170)),
                          kHigh),
           0.5f, 1.f),
    record(Id::Phase10_DressupView, 10, false, "Phase10_DressupView", "quorvelline : Phase10_DressupView", 1000, 100,
           StoryKind::Template,
           story("I need to look amazing for this special day,Can you help me?",
                 "I need to look amazing for this special day,can you help me_.mp3", 3, kHigh, 230, 100, 30,
                 Vec2(190, 180)),
           1.f, 2.f, PraiseSet::Makeover, PraiseRule::Guarded),
    record(Id::Phase11_PhotoShoot, 11, false, "Phase11_PhotoShoot", "darnevoy: Phase11_PhotoShoot", 1000,
           kNoParticles, StoryKind::Template,
           story("It's time for the photoshoot, let me give some amazing poses.",
                 "It's time for the photo-shoot let me give some amazing poses.mp3", 3, kLowLifted, 230, 100, 33,
                 Vec2(200, 200), Size(300, 125)),
           1.f, 2.f),
    record(Id::Phase12_FindDairy, 12, false, "Phase12_FindDairy", "darnevoy: Phase12_FindDairy", 1000, 1000,
           StoryKind::Own, withSkipHeight(StoryValues{}, kOwnStory), 1.f, 2.f),
    record(Id::Phase13_bedroomCleaning, 13, false, "Phase13_bedroomCleaning", "darnevoy: Phase13_bedroomCleaning",
           1000, 100, StoryKind::Template,
           story("Oh no! This room is in mess, Arrange the things in their appropriate boxes.",
                 "Oh no this room is in mess ,arrange the things in their appropriate boxes.mp3", 3, kHigh, 230, 100,
                 30, Vec2(195, 185)),
           1.f, 1.f, PraiseSet::BasicPlusIntelligent, PraiseRule::StopPrevious),
    record(Id::phase14_carRepairView, 14, false, "phase14_carRepairView", "darnevoy: phase14_carRepairView", 1000,
           100, StoryKind::Template,
           story("Oh no! Car has broke down, It needs some repairing.",
                 "Oh no car has broke down It needs some repairing.mp3", 2, kHigh, 230, 100, 31, Vec2(190, 170)),
           1.f, 1.f, PraiseSet::BasicPlusIntelligent, PraiseRule::StopPrevious),
    record(Id::Phase15_DressupRoom_Cleaning, 15, false, "Phase15_DressupRoom_Cleaning",
           "darnevoy: Phase15_DressupRoom_Cleaning", 1000, 100, StoryKind::Template,
           story("This dressing room is in mess ,let's clean it!", "This dressing room is in mess ,let's clean it.mp3", 2,
                 kHigh, 230, 100, 33, Vec2(190, 170)),
           1.f, 2.f, PraiseSet::Makeover, PraiseRule::StopPrevious),
    record(Id::Phase16_ShootingItems, 16, false, "Phase16_ShootingItems", "darnevoy: Phase16_ShootingItems", 10000,
           kNoParticles, StoryKind::Template,
           story("Before the shooting, let's checkout the equipments.",
                 "Before the shooting let's checkout the equipments.mp3", 3, kLowLifted, 150, 100, 33, Vec2(195, 170)),
           1.f, 1.f),
    record(Id::Phase16_ShootingView, 16, true, "Phase16_ShootingView", "darnevoy: Phase16_ShootingView", 0,
           kNoParticles, StoryKind::None, StoryValues{}, kNoVocal, 1.f),
    record(Id::Phase17_AwardView, 17, false, "Phase17_AwardView", "darnevoy: Phase17_AwardView", 1000, 100,
           StoryKind::Template,
           story("I was waiting for this day since long, And finally it has came.",
                 "i was waiting for this day since long, and finally it has came.mp3", 3, kLow, 230, 100, 33,
                 Vec2(190, 170)),
           1.f, 2.f),
    record(Id::Phase19_GymView, 18, false, "Phase19_GymView", "darnevoy: Phase19_GymView", 1000, 100,
           StoryKind::Template,
           withSkipHeight(withBubbleLifted(story("Gyming is must to stay fit, Can you help me in workout?",
                                                 "Gyming is must to stay fit ,can you help me in workout.mp3", 3,
                                                 kLowLifted, 230, 100, 33, Vec2(190, 170))),
                          kLowLifted),
           1.f, 1.f),
    record(Id::Phase20_JushView, 19, false, "Phase20_JushView", "darnevoy: Phase20_JushView", 10000, kNoParticles,
           StoryKind::Template,
           story("Can I have some juice please!", "Can i have some juice please.mp3", 2, kLow, 230, 100, 33,
                 Vec2(195, 170)),
           1.f, 1.f),
    record(Id::Swimming_PhotoShoot, 20, false, "Swimming_PhotoShoot", "darnevoy: Swimming_PhotoShoot", 1000,
           kNoParticles, StoryKind::Template,
           story("Oh! There are so many photographers here, We need to give some amazing poses.",
                 "Oh there are so many photographers here ,We need to give some amazing poses.mp3", 3, kLow, 230, 100,
                 30, Vec2(195, 190)),
           1.f, 2.f),
}};

constexpr std::string_view kBreakfastPraise[] = {
    "favourite.mp3", "delicious.mp3", "i love this one.mp3", "it looks delicious.mp3", "love it.mp3",
    "tasty.mp3",     "yamee.mp3",     "delicious.mp3",       "wow.mp3"};
constexpr std::string_view kBasicPraise[] = {"amazing.mp3",    "awesome.mp3", "welldone.mp3",  "febulous.mp3",
                                             "fentastic.mp3",  "perfect.mp3", "good job.mp3",  "great.mp3",
                                             "intelligent.mp3"};
constexpr std::string_view kMakeoverPraise[] = {"amazing.mp3",   "awesome.mp3", "beautiful.mp3",
                                                "febulous.mp3",  "fentastic.mp3", "lovely.mp3",
                                                "pretty.mp3",    "wonderful.mp3", "wow.mp3"};

}  // namespace

const LevelSceneRecord& levelSceneRecord(LevelSceneId id) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kLevelSceneCount) return kRecords[0];
    return kRecords[static_cast<size_t>(i)];
}

std::optional<LevelSceneId> firstSceneOfLevel(int level) {
    for (const auto& r : kRecords)
        if (r.level == level && !r.secondScene) return r.id;
    return std::nullopt;
}

std::span<const LevelSceneRecord> allLevelSceneRecords() { return kRecords; }

std::span<const std::string_view> praiseLines(PraiseSet set) {
    switch (set) {
        case PraiseSet::Breakfast: return kBreakfastPraise;
        case PraiseSet::Basic: return std::span<const std::string_view>(kBasicPraise, 8);
        case PraiseSet::BasicPlusIntelligent: return kBasicPraise;
        case PraiseSet::Makeover: return kMakeoverPraise;
        case PraiseSet::None: break;
    }
    return {};
}
