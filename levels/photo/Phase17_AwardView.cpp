/*
 * Plays a fixed ceremony as a chain of timed callbacks: a step starts its animations, waits a
 * computed or tabled time in an action on one node, and calls the next step from there.
 * Entry_Sound leads to giveAwardAnim and takeAwardBack, then askQustion and giveAnswer alternate
 * until the question counter reaches kQuestionCount and endShow completes the level. Meanwhile
 * char_Random_Anim fills the gaps, so a step that wants a skeleton to itself must keep an action
 * running on it, either its own waiting sequence or holdFor. The steps share _questionCounter for
 * the current table row and _award for the set of clips the star may use.
 */
#include "levels/photo/Phase17_AwardView.h"

#include <initializer_list>

#include "app/DesignScale.h"
#include "app/Globals.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/Helpers.h"
#include "menus/MenuLabels.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

constexpr const char* kBackgroundPicture = "Phs17_Bg.png";
constexpr const char* kFlash1Picture = "Phs17_Flash1.png";
constexpr const char* kFlash2Picture = "Phs17_Flash2.png";
constexpr const char* kCameraPicture = "Phs17_Camera.png";
constexpr const char* kRayPicture = "Phs17_Rays.png";
constexpr const char* kTablePicture = "Phs17_Table.png";
constexpr const char* kShadowPicture = "Phs11_Bg5_Char_Shadow.png";
constexpr const char* kTalkingPopupPicture = "Phs17_Talking_Popup.png";
constexpr const char* kPresenterSkeleton = "Award_Boy";
constexpr const char* kStarSkeleton = "Award_View";
constexpr const char* kSideGirlSkeleton = "Award_Side_Girl";
constexpr const char* kFont = "arial.ttf";
// Never shown: the popup is hidden until the first question replaces it.
constexpr const char* kTalkingFirstText = "It feels great! I have just arrived, i have to do a lot!";

constexpr Vec2 kCentre{384.f, 512.f};
constexpr int kFlashZ = 100;
constexpr int kFrontZ = 5;  // the table, the glows and the star
constexpr int kShadowZ = -1;
constexpr int kTalkingTextZ = 5;
// The clips here all share this one track, so setAnimation replaces what is playing and
// addAnimation queues behind it.
constexpr int kTrack = 1;

constexpr float kTableWidth = 1.2f;
constexpr Vec2 kPresenterPlace{194.f, 303.f};
constexpr Vec2 kStarPlace{537.f, 178.f};
constexpr Vec2 kSideGirlPlace{539.f, 213.f};
constexpr float kSideGirlScale = 1.03f;  // mirrored horizontally
constexpr Vec2 kStarShadowPlace{20.f, 80.f};
constexpr Vec2 kSideGirlShadowPlace{20.f, 60.f};
constexpr float kShadowScale = 0.6f;
constexpr Vec2 kTalkingTextPlace{160.f, 75.f};
constexpr Size kTalkingTextBox{300.f, 190.f};

// The rays hang from above the screen (higher by the tall-screen offset) and swing between
// -10 and 5 degrees, each at its own pace.
constexpr float kRayXs[Phase17_AwardView::kRayCount] = {150.f, 400.f, 650.f};
constexpr float kRayHeight = 1100.f;
constexpr float kRayLeft = -10.f;
constexpr float kRayRight = 5.f;
constexpr float kRayToLeft = 2.f;   // plus r
constexpr float kRayToRight = 2.5f;  // plus r'

/// Clears the skeleton's tracks, queues the animations on track 1 (none looped) and holds it
/// busy for their summed length, so that the random pass leaves it alone meanwhile.
void playAndHold(SkeletonNode* skeleton, std::initializer_list<const char*> animations) {
    // addAnimation appends, so without this the new list would wait behind whatever was still
    // queued and outlast the hold computed below.
    skeleton->clearTracks();
    for (const char* name : animations) skeleton->addAnimation(kTrack, name, false, 0.f);
    holdFor(skeleton, photo::durationOf(skeleton, animations));
}

}  // namespace

// The seconds, not the end of a voice, move the interview on, so replacing a sound file means
// changing its seconds too. The three rows add up to 26.1 s: 6.7, 11.4 and 8.0 s.
const std::array<Phase17_AwardView::Interview, Phase17_AwardView::kQuestionCount> Phase17_AwardView::kInterview = {{
    {"How does it feel to be a Lumazel?", "q 1.mp3", 2.5f,
     "It feels great! I have just arrived, I have to do a lot!", "A 1.mp3", 4.2f, 30.f},
    {"You have it all? what more do you want to achieve in your life?", "q 2.mp3", 3.9f,
     "I live my life moment to moment. In that moment, I try to give my best because then your next moment is "
     "better than your previous one.",
     "A 2.mp3", 7.5f, 22.f},
    {"Do you wish you were a star kid?", "q 3.mp3", 2.1f,
     "Not at all! I'm proud that wherever I've reached till now has been on my own without a godfather.", "A 3.mp3",
     5.9f, 25.f},
}};

Scene* Phase17_AwardView::createScene() { return sceneWithLayer(create()); }

const char* Phase17_AwardView::presenterAnimation(uint32_t draw) { return (draw & 1u) ? "Happy" : "Laugh"; }

const char* Phase17_AwardView::starAnimation(uint32_t draw, bool award) {
    static constexpr const char* kBefore[4] = {"Left", "Random_1", "Right", "Laugh"};
    static constexpr const char* kWithAward[4] = {"Award_With_Left", "Award_With_Right", "Award_With_Right",
                                                  "Award_With_Laugh"};
    // The mask keeps the index within the four entries of either table. A draw of 6 gives index 2:
    // "Right" before the award, "Award_With_Right" with it.
    return (award ? kWithAward : kBefore)[draw & 3u];
}

// --- set-up -------------------------------------------------------------------------------------------

bool Phase17_AwardView::buildLevel() {
    // Runs until another scene starts its own.
    photo::startOwnMusic(kMusic);
    _questionCounter = 0;
    _award = false;
    // The order matters: the talking popup becomes a child of _star, and the random pass uses all
    // three skeletons, so the cast has to exist before both.
    addStage();
    addCast();
    addTalkingPopup();
    schedule(schedule_selector(Phase17_AwardView::char_Random_Anim), kRandomInterval);
    return true;
}

void Phase17_AwardView::addStage() {
    _background = createSprite(this, kBackgroundPicture, kCentre);
    _flash1 = createSprite(this, kFlash1Picture, kCentre, kFlashZ);
    _flash2 = createSprite(this, kFlash2Picture, kCentre, kFlashZ);
    _flash2->setVisible(false);
    schedule(schedule_selector(Phase17_AwardView::flashEffect), kFlickerInterval);

    _camera = photo::addShotCamera(this, kCameraPicture);

    const float high = kRayHeight + static_cast<float>(I5_Width);
    for (int n = 0; n < kRayCount; ++n) {
        Sprite* ray = createSprite(this, kRayPicture, Vec2(kRayXs[n], high));
        // Rotation turns about the anchor, so the top centre makes the ray swing like a pendulum
        // instead of spinning about its middle.
        ray->setAnchorPoint(Vec2(0.5f, 1.f));
        // Both times are drawn once per ray and then repeat, so a ray keeps its own rhythm. Draws
        // of 0.25 and 0.5 give 2.25 s to -10 degrees and 3 s back to 5.
        const float toLeft = kRayToLeft + photo::randomUnit();
        const float toRight = kRayToRight + photo::randomUnit();
        ray->runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(toLeft, kRayLeft), RotateTo::create(toRight, kRayRight))));
        _rays[n] = ray;
    }

    _table = createSprite(this, kTablePicture, Vec2(183.f, 484.f), kFrontZ);
    // setScaleX replaces the horizontal scale, so the design factor has to be multiplied in again
    // along with the extra 20 percent.
    _table->setScaleX(DesignScale::x() * kTableWidth);

    _glows = photo::addStageGlows(this, getPanel());
}

void Phase17_AwardView::addCast() {
    _presenter = photo::createPose(this, kPresenterSkeleton, 1.f, kPresenterPlace, 0);
    // No hold is set here, so the random pass may replace this clip as soon as it runs; the star
    // below is held for her greeting.
    _presenter->setAnimation(kTrack, "Idle", false);

    _star = photo::createPose(this, kStarSkeleton, 1.f, kStarPlace, kFrontZ);
    _star->setAnimation(kTrack, "Idle", false);
    _star->addAnimation(kTrack, "Hii", false, 0.f);
    holdFor(_star, photo::durationOf(_star, {"Idle", "Hii"}) + kStarFirstRest);
    // As a child with a negative z-order the shadow is drawn behind the star, follows her to the
    // interview place and disappears when she is hidden.
    _starShadow = createSprite(_star, kShadowPicture, kStarShadowPlace, kShadowZ);
    _starShadow->setScale(kShadowScale);

    _sideGirl = photo::createPose(this, kSideGirlSkeleton, 1.f, kSideGirlPlace, 0);
    // The minus sign mirrors her children too, so the shadow's x offset is flipped along with her.
    _sideGirl->setScaleX(-DesignScale::x() * kSideGirlScale);
    _sideGirl->setScaleY(DesignScale::y() * kSideGirlScale);
    _sideGirl->setVisible(false);
    _sideGirlShadow = createSprite(_sideGirl, kShadowPicture, kSideGirlShadowPlace, kShadowZ);
    _sideGirlShadow->setScale(kShadowScale);
}

void Phase17_AwardView::addTalkingPopup() {
    _talkingPopup = createSprite(_star, kTalkingPopupPicture, kAnswerPopupPlace);
    // The place given is the popup's lower right corner, and the picture extends up and to the
    // left of it. With x at -30 its right edge lies 30 units left of the star's origin.
    _talkingPopup->setAnchorPoint(Vec2(1.f, 0.f));
    _talkingPopup->setVisible(false);
    _talkingText = createBoxedLabel(_talkingPopup, kTalkingFirstText, kFont, kTalkingTextPlace, kTalkingTextSize,
                                    Color3B::BLACK, kTalkingTextBox, LabelAlign::LeftTop);
    _talkingText->setLocalZOrder(kTalkingTextZ);
}

// Nodes are raised in list order, so among equal z-orders a later one ends up on top: the second
// flash over the first, the story character over its backdrop. A null entry is skipped.
void Phase17_AwardView::afterSetUp() {
    // The template adds the particle layer after the stage; the flashes and the story are drawn
    // over it, as over everything else of their z-order.
    for (Node* node : {static_cast<Node*>(_flash1), static_cast<Node*>(_flash2),
                       static_cast<Node*>(getStoryBackdrop()), static_cast<Node*>(getStoryCharacter())})
        if (node) bringToFrontOfItsZ(node);
}

// --- the show ------------------------------------------------------------------------------------------

void Phase17_AwardView::Start_Vocal(float) { _cheerId = playSound(kCheer, true); }

void Phase17_AwardView::Entry_Sound(float) {
    // Drops a hold left by the random pass, so that only the sequence started below decides how
    // long the presenter is busy.
    _presenter->stopAllActions();
    _presenter->clearTracks();
    for (int i = 0; i < kAnnouncementRepeats; ++i) _presenter->addAnimation(kTrack, "Lipsing_Front", false, 0.f);
    const float announcement = static_cast<float>(kAnnouncementRepeats) * GetAnimationDuration(_presenter, "Lipsing_Front");
    // This waiting sequence is itself a running action, so it keeps the random pass off without
    // holdFor. A clip of 2 s would give a wait of 6 s.
    _presenter->runAction(
        Sequence::create(DelayTime::create(announcement), CallFunc::create([this] { giveAwardAnim(); })));

    _star->stopAllActions();
    _star->clearTracks();
    _star->addAnimation(kTrack, "Idle", false, 0.f);
    _star->addAnimation(kTrack, "Kiss", false, 0.f);
    // If the announcement outlasts these two clips, the random pass takes the star over again
    // until the hand-over.
    holdFor(_star, photo::durationOf(_star, {"Idle", "Kiss"}));

    // On the next frame.
    _background->runAction(
        Sequence::create(DelayTime::create(0.f), CallFunc::create([] { playSound(kAnnouncementVoice); })));
}

void Phase17_AwardView::giveAwardAnim() {
    // The sequence that called this has reached its last step, so stopping the presenter's actions
    // cuts off nothing of the show.
    _presenter->stopAllActions();
    _presenter->clearTracks();
    _presenter->setAnimation(kTrack, "Give_Award", false);
    holdFor(_presenter, GetAnimationDuration(_presenter, "Give_Award"));

    // The side girl takes the star's place while the award changes hands.
    _sideGirl->setVisible(true);
    _star->setVisible(false);
    _sideGirl->stopAllActions();
    _sideGirl->clearTracks();
    _sideGirl->setAnimation(kTrack, "Take_Award", false);
    _sideGirl->addAnimation(kTrack, "Kiss_Award", false, 0.f);
    // The show now waits on the side girl, not on the presenter. With clips of 3 s and 2 s
    // takeAwardBack comes after 5 s, however long his own clip lasts.
    _sideGirl->runAction(Sequence::create(DelayTime::create(photo::durationOf(_sideGirl, {"Take_Award", "Kiss_Award"})),
                                          CallFunc::create([this] { takeAwardBack(); })));
}

void Phase17_AwardView::takeAwardBack() {
    _sideGirl->setVisible(false);
    _star->setVisible(true);
    _star->stopAllActions();
    _star->clearTracks();
    _star->setAnimation(kTrack, "Award_With_Idle", false);
    // One sequence covers the pose, the jump and the pause, so the random pass cannot touch her
    // before the first question. She jumps only once the pose has ended.
    _star->runAction(Sequence::create(DelayTime::create(GetAnimationDuration(_star, "Award_With_Idle")),
                                      Place::create(kInterviewPlace), DelayTime::create(kBeforeInterview),
                                      CallFunc::create([this] { askQustion(); })));
    _camera->setTexture(kCameraAfterAward);
    // Set while her sequence already keeps her busy, so the next random pick for her is drawn from
    // the clips with the award.
    _award = true;
}

void Phase17_AwardView::askQustion() {
    // giveAnswer comes back here after each answer, so the fourth call finds the counter at 3 and
    // ends the show instead of reading past the table.
    if (_questionCounter >= kQuestionCount) {
        endShow();
        return;
    }
    _camera->setTexture(kCameraAfterAward);
    const Interview& row = kInterview[static_cast<size_t>(_questionCounter)];
    // From here the counter is one ahead of the row in use: after the first question it is 1, and
    // giveAnswer reads row 0.
    ++_questionCounter;
    _talkingPopup->setVisible(true);
    _talkingPopup->setPosition(kQuestionPopupPlace);
    _talkingText->setString(row.question);
    playSound(row.questionVoice);
    // The wait runs on the label because the star's actions are stopped when she answers. It also
    // leaves her free for random animations while she listens.
    _talkingText->runAction(
        Sequence::create(DelayTime::create(row.questionSeconds), CallFunc::create([this] { giveAnswer(); })));
}

void Phase17_AwardView::giveAnswer() {
    // With no question asked yet, 0 - 1 converted to size_t would index far outside the table.
    if (_questionCounter < 1) return;
    const Interview& row = kInterview[static_cast<size_t>(_questionCounter - 1)];
    _talkingPopup->setPosition(kAnswerPopupPlace);
    _star->stopAllActions();
    _star->clearTracks();
    // The clip loops and never ends by itself. The hold below lasts as long as the answer, and the
    // first random pass after it clears the track.
    _star->setAnimation(kTrack, "Award_With_Lipsing", true);
    // Questions inherit the size of the answer before them: the first is shown at 25, the second
    // at 30 and the third at 22.
    _talkingText->setFontSize(row.answerTextSize);
    holdFor(_star, row.answerSeconds);
    _talkingText->setString(row.answer);
    playSound(row.answerVoice);
    _talkingText->runAction(
        Sequence::create(DelayTime::create(row.answerSeconds), CallFunc::create([this] { askQustion(); })));
}

void Phase17_AwardView::endShow() {
    _talkingPopup->setVisible(false);
    // On the level timer: the level-complete popup, opened mid-interview, does not swallow it.
    completeLevel(0.f, nullptr, kBurstDelay);
}

void Phase17_AwardView::flashEffect(float) { photo::flickerFlashes(_flash1, _flash2); }

// Each skeleton is checked separately, so one can idle while another is in the middle of a show
// step.
void Phase17_AwardView::char_Random_Anim(float) {
    if (!isBusy(_presenter)) {
        const char* pick = presenterAnimation(random32());
        // The pick is followed by two idle clips in the same hold, so the presenter settles before
        // another pick can be drawn.
        playAndHold(_presenter, {pick, "Idle_EB", "Idle"});
    }
    if (!isBusy(_star)) {
        const char* pick = starAnimation(random32(), _award);
        if (_award)
            playAndHold(_star, {pick, "Award_With_Idle_EB", "Award_With_Idle"});
        else
            playAndHold(_star, {pick, "Idle_EB", "Idle"});
    }
    // She is hidden whenever she idles.
    if (!isBusy(_sideGirl)) _sideGirl->clearTracks();
}
