#pragma once
// The award show's and the pool shoot's tests: the photo-shoot fixture with the award cast and
// the pool poses written with animations of known lengths, so that the show's timeline is
// exact to the frame.
#include <string>
#include <vector>

#include "levels/photo/PhotoShootEffects.h"
#include "tests/game/PhotoShootFixture.h"

namespace awardpool {

using photoshoot::kSlack;

// The story: it starts 1 s after set-up and ends when the walk-out does, half an "Idle" in,
// three "Lipsing" and 1.5 s more, 0.5 s out.
constexpr double kStoryStart = 1.0;
constexpr double kStoryEnd = kStoryStart + photoshoot::kIdle / 2 +
                             (photoshoot::kIdle / 2 + 3 * photoshoot::kLipsing + 1.5) + 0.5;

// The presenter ("Award_Boy").
constexpr float kLipsingFront = 0.4f;
constexpr float kGiveAward = 0.9f;
constexpr float kHappy = 1.8f;
constexpr float kLaugh = 1.6f;
constexpr float kPresenterIdleEB = 0.3f;
constexpr float kPresenterIdle = 0.5f;
// The star ("Award_View"), before and with the award.
constexpr float kStarIdle = 0.5f;
constexpr float kHii = 0.5f;
constexpr float kKiss = 0.6f;
constexpr float kLeft = 0.7f;
constexpr float kRandom1 = 0.8f;
constexpr float kRight = 0.9f;
constexpr float kStarLaugh = 1.0f;
constexpr float kStarIdleEB = 0.3f;
constexpr float kAwardIdle = 0.7f;
constexpr float kAwardLipsing = 0.4f;
constexpr float kAwardLeft = 0.7f;
constexpr float kAwardRight = 0.8f;
constexpr float kAwardLaugh = 0.9f;
constexpr float kAwardIdleEB = 0.3f;
// The side girl ("Award_Side_Girl").
constexpr float kTakeAward = 0.8f;
constexpr float kKissAward = 0.6f;

// From the announcement on: the hand-over after three "Lipsing_Front", the star back with the
// award after "Take_Award" and "Kiss_Award", the first question after "Award_With_Idle" and 0.5 s.
constexpr double kToHandOver = 3 * kLipsingFront;
constexpr double kToAward = kToHandOver + kTakeAward + kKissAward;
constexpr double kToFirstQuestion = kToAward + kAwardIdle + 0.5;

class AwardPoolTest : public photoshoot::PhotoShootTest {
protected:
    /// The presenter, the star and the side girl.
    void writeAwardCast() {
        assets->writeSkeleton("Award_Boy", {{"Idle", kPresenterIdle},
                                            {"Lipsing_Front", kLipsingFront},
                                            {"Give_Award", kGiveAward},
                                            {"Happy", kHappy},
                                            {"Laugh", kLaugh},
                                            {"Idle_EB", kPresenterIdleEB}});
        assets->writeSkeleton("Award_View", {{"Idle", kStarIdle},
                                             {"Hii", kHii},
                                             {"Kiss", kKiss},
                                             {"Left", kLeft},
                                             {"Random_1", kRandom1},
                                             {"Right", kRight},
                                             {"Laugh", kStarLaugh},
                                             {"Idle_EB", kStarIdleEB},
                                             {"Award_With_Idle", kAwardIdle},
                                             {"Award_With_Lipsing", kAwardLipsing},
                                             {"Award_With_Left", kAwardLeft},
                                             {"Award_With_Right", kAwardRight},
                                             {"Award_With_Laugh", kAwardLaugh},
                                             {"Award_With_Idle_EB", kAwardIdleEB}});
        assets->writeSkeleton("Award_Side_Girl", {{"Take_Award", kTakeAward}, {"Kiss_Award", kKissAward}});
    }
    /// The level with its story skipped as soon as it starts.
    template <class Level>
    Level* startSkipped() {
        Level* level = startLevel<Level>();
        if (level) skipStoryOnceStarted(level);
        return level;
    }
    /// The five stage glows of either level, to watch their flares.
    template <class Level>
    static std::vector<const engine::Node*> stageGlows(const Level* level) {
        std::vector<const engine::Node*> out;
        for (int g = 1; g <= photo::kStageGlowCount; ++g) out.push_back(level->getGlow(g));
        return out;
    }
    /// The two pool poses.
    void writePoolPoses() {
        writePose("Pose_9");
        writePose("Pose_11");
    }
};

}  // namespace awardpool
