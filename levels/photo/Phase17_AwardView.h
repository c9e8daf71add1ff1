#pragma once
// Level 17: the award show. A stage with two flash overlays taking turns, three swinging light
// rays and five flaring glows; a presenter announces the award, hands it to the star (the side
// girl stands in for her while she takes and kisses it), and then asks her three interview
// questions that she answers in a speech popup, each for a fixed time, with its own voice and
// font size. Once the third answer is over the popup hides, the done button pulses and the
// phase burst follows 0.5 s later. Between their steps the presenter and the star idle with
// random animations (a pass every 0.1 s animates only a skeleton that runs no action; every
// random animation holds its skeleton busy for its length).
//
// Input: the player does nothing here; a touch is taken (also during the story) and only its
// position is logged on release. The template still refuses touches once the level-complete
// popup is asked for. The show runs on its nodes' actions (the presenter, the side girl, the
// star, the talking text, the level timer): the level-complete popup cancels only the flicker
// and the random pass (schedules) and stops the sounds (the cheer, a voice), while an
// unfinished interview goes on behind it with its voices and still ends with the pulse and the
// burst. After the exit popup's no, the flicker and the random pass stay stopped and the show
// goes on where it was.
#include <array>
#include <cstdint>

#include "engine/base/Types.h"
#include "levels/photo/PhotoShootEffects.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Label;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Phase17_AwardView : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase17_AwardView)
    static engine::Scene* createScene();

    static constexpr int kRayCount = 3;
    static constexpr int kQuestionCount = 3;
    /// Seconds between two flicker steps and between two random passes.
    static constexpr float kFlickerInterval = 0.1f;
    static constexpr float kRandomInterval = 0.1f;
    /// The star's first animations are followed by this much more rest.
    static constexpr float kStarFirstRest = 1.0f;
    /// From the star's jump to the first question.
    static constexpr float kBeforeInterview = 0.5f;
    /// From the completion to the phase burst.
    static constexpr float kBurstDelay = 0.5f;
    /// How often the presenter says the announcement.
    static constexpr int kAnnouncementRepeats = 3;
    /// Where the star stands while she is interviewed.
    static constexpr engine::Vec2 kInterviewPlace{500.f, -150.f};
    /// The talking popup, in the star's space: over the star for a question, higher for an answer.
    static constexpr engine::Vec2 kQuestionPopupPlace{-30.f, 383.f};
    static constexpr engine::Vec2 kAnswerPopupPlace{-30.f, 683.f};
    static constexpr float kTalkingTextSize = 25.f;

    static constexpr const char* kMusic = "award view music.mp3";
    static constexpr const char* kCheer = "cheer.mp3";
    static constexpr const char* kAnnouncementVoice = "Ladies and gentlemen hold your breathe .mp3";
    static constexpr const char* kCameraAfterAward = "Phs17_Camera2.png";

    /// One question of the interview and its answer.
    struct Interview {
        const char* question;
        const char* questionVoice;
        float questionSeconds;
        const char* answer;
        const char* answerVoice;
        float answerSeconds;
        float answerTextSize;  ///< set with the answer; it stays for the next question
    };
    /// Questions 1 to 3 at indices 0 to 2.
    static const std::array<Interview, kQuestionCount> kInterview;

    /// The presenter's random animation for a draw: odd "Happy", even "Laugh".
    static const char* presenterAnimation(uint32_t draw);
    /// The star's random animation for a draw (its two low bits): before the award "Left",
    /// "Random_1", "Right", "Laugh"; with the award "Award_With_Left", "Award_With_Right"
    /// (twice), "Award_With_Laugh".
    static const char* starAnimation(uint32_t draw, bool award);

    // --- the show ----------------------------------------------------------------------------
    /// The looped cheer, from 1 s on (it ends with all effects: a skip, the popup, leaving).
    void Start_Vocal(float dt = 0) override;
    /// The announcement: the presenter's lip-sync, the star's "Idle" and "Kiss", the voice.
    void Entry_Sound(float dt = 0) override;
    /// The hand-over: the presenter gives the award, the side girl takes and kisses it, then the
    /// star holds it and moves to her interview place.
    void giveAwardAnim();
    /// The next question, or the end of the show after the third answer.
    void askQustion();
    /// The answer to the question asked last.
    void giveAnswer();
    /// One flicker step of the two flash overlays.
    void flashEffect(float dt = 0);
    /// The random pass over the presenter, the star and the side girl.
    void char_Random_Anim(float dt = 0);

    // --- state, for tests ------------------------------------------------------------------------
    int getQuestionCounter() const { return _questionCounter; }
    bool hasAward() const { return _award; }
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getFlash(int n) const { return n == 1 ? _flash1 : n == 2 ? _flash2 : nullptr; }
    engine::Sprite* getCamera() const { return _camera; }
    /// Ray n (1 to 3) and glow n (1 to 5); null outside.
    engine::Sprite* getRay(int n) const { return n >= 1 && n <= kRayCount ? _rays[n - 1] : nullptr; }
    engine::Sprite* getGlow(int n) const { return n >= 1 && n <= photo::kStageGlowCount ? _glows[n - 1] : nullptr; }
    engine::Sprite* getTable() const { return _table; }
    engine::SkeletonNode* getPresenter() const { return _presenter; }
    engine::SkeletonNode* getStar() const { return _star; }
    engine::SkeletonNode* getSideGirl() const { return _sideGirl; }
    engine::Sprite* getStarShadow() const { return _starShadow; }
    engine::Sprite* getSideGirlShadow() const { return _sideGirlShadow; }
    engine::Sprite* getTalkingPopup() const { return _talkingPopup; }
    engine::Label* getTalkingText() const { return _talkingText; }
    /// The cheer loop's id (0 before it starts).
    unsigned getCheerId() const { return _cheerId; }

protected:
    Phase17_AwardView() : PhaseLayer(LevelSceneId::Phase17_AwardView) {}
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override { Entry_Sound(); }
    /// Nothing here answers a touch, so the story takes them as well.
    StoryTouch touchWhileStoryBusy() const override { return StoryTouch::TakenAndIgnored; }

private:
    void addStage();
    void addCast();
    void addTalkingPopup();
    /// The star, holding the award, after the hand-over.
    void takeAwardBack();
    /// Hides the popup and gives the completion signal.
    void endShow();

    int _questionCounter = 0;
    bool _award = false;
    unsigned _cheerId = 0;

    engine::Sprite* _background = nullptr;
    engine::Sprite* _flash1 = nullptr;
    engine::Sprite* _flash2 = nullptr;
    engine::Sprite* _camera = nullptr;
    std::array<engine::Sprite*, kRayCount> _rays{};
    engine::Sprite* _table = nullptr;
    std::array<engine::Sprite*, photo::kStageGlowCount> _glows{};
    engine::SkeletonNode* _presenter = nullptr;
    engine::SkeletonNode* _star = nullptr;
    engine::SkeletonNode* _sideGirl = nullptr;
    engine::Sprite* _starShadow = nullptr;
    engine::Sprite* _sideGirlShadow = nullptr;
    engine::Sprite* _talkingPopup = nullptr;
    engine::Label* _talkingText = nullptr;
};
