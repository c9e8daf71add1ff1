#pragma once
// The level template: the base of every level scene class. It fixes how a level scene is made
// and set up, the story popup with the talking character, the skip, the sound and input
// switches, the voice channel and the praise voice, the completion tail, the input locks, and
// the contract with the in-level panel (the level is the panel's owner: the panel skips the
// story, hides the level's overlay controls, asks what its menu button and replay do; the
// level ignores touches from the moment the level-complete popup is asked to open).
//
// A level class passes its scene id to the constructor; every per-level value (screen name,
// panel z-order, story sentence and voice, heights, text box, timings, praise lines, what the
// panel does for it) comes from its row in menus/LevelValues. A level scene class looks like
// this (docs/levels.md tells the whole of it):
//
//   class Phase3 : public PhaseLayer {
//   public:
//       ENGINE_CREATE_FUNC(Phase3)
//       static engine::Scene* createScene() { return sceneWithLayer(create()); }
//   protected:
//       Phase3() : PhaseLayer(LevelSceneId::Phase3) {}
//       bool buildLevel() override;   // the level's own nodes
//       void afterStory() override;   // what follows the story (its end or a skip)
//   };
#include <string>

#include "engine/base/Types.h"
#include "engine/input/EventKeyboard.h"
#include "engine/scene/Layer.h"
#include "menus/LevelValues.h"
#include "menus/PanelOwner.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
}  // namespace engine

class HintAnimation;
class ParticleSetup;
class SettingPanel;

class PhaseLayer : public engine::Layer, public PanelOwner {
public:
    /// Seconds from set-up to the story popup.
    static constexpr float kStoryDelay = 1.0f;
    /// Where the character stands while it speaks (x) and where it waits off-screen (x).
    static constexpr float kStoryStandX = 550.f;
    static constexpr float kStoryOffX = 1700.f;

    /// A new scene standing on its bottom centre, holding the layer when there is one (a layer
    /// whose set-up failed is nullptr: the scene is returned empty).
    static engine::Scene* sceneWithLayer(PhaseLayer* layer);

    /// The set-up shared by all levels; the level's own content is built by `buildLevel`
    /// between adding the panel and adding the particle layer.
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    LevelSceneId getSceneId() const { return _id; }
    const LevelSceneRecord& getRecord() const;

    SettingPanel* getPanel() const { return _panel; }
    ParticleSetup* getParticleSetup() const { return _particleSetup; }
    engine::Sprite* getStoryBackdrop() const { return _storyBackdrop; }
    engine::SkeletonNode* getStoryCharacter() const { return _storyCharacter; }
    engine::Sprite* getStoryBubble() const { return _storyBubble; }
    engine::Label* getStoryText() const { return _storyText; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }
    engine::EventListenerKeyboard* getKeyListener() const { return _keyListener; }

    /// From the start of the story until its end or its skip.
    bool isStoryRunning() const { return _storyRunning; }
    /// The story character runs an action (walks, speaks) or the story backdrop shows: the
    /// guard most levels put on their touches (the template applies it, see onTouchBegan).
    bool isStoryCharacterBusy() const;

    // --- story ---------------------------------------------------------------------------------
    /// Starts the story popup: the character walks in, speaks the level's sentence, walks out.
    void CharacterEnter(float dt = 0);
    /// Ends the story at once and runs the after-story step. Does nothing when no story runs
    /// (before it starts, after it ended or was skipped, in scenes without a story).
    void skipStory() override;
    /// Hides the level's own overlay controls; the panel calls it when its level-complete popup
    /// starts to open (so it is also where a level stops what must not go on under the popup).
    /// Nothing by default.
    void hideOverlayControls() override {}

    // --- what the panel asks (answered from the values row) ----------------------------------------
    /// The tall-screen offset where the row lifts the popup, else 0.
    float popupLift() const override;
    bool keepsSchedulesUnderExitPopup() const override;
    /// Cancels the layer's own schedules (and with `alsoActions` its own actions). What runs
    /// on the level timer node (completeLevel, the locks) and on other children goes on.
    void cancelLevelWork(bool alsoActions) override;
    /// The first scene of `WhichLevel`'s level, after the row's replay reset.
    engine::Scene* createReplayScene() override;

    // --- sound hooks (nothing to say: nothing played) --------------------------------------------
    virtual void Start_Vocal(float dt = 0) {}
    virtual void Entry_Sound(float dt = 0) {}
    /// Plays one praise line chosen at random from the level's set (nothing in levels without).
    /// Under the stop-previous rule it goes through the voice channel.
    void appriciation();

    // --- the voice channel ----------------------------------------------------------------------
    /// Plays a voice line after stopping the last line of this channel (only that one: other
    /// effects play on); returns its id.
    unsigned playVoice(const std::string& file);
    /// Stops the channel's last line, if any.
    void stopVoice();
    unsigned getVoiceId() const { return _voiceId; }

    // --- completion -----------------------------------------------------------------------------
    /// The usual end of a level's tasks: after `wait` seconds the phase burst is asked for (with
    /// `burstDelay` on the particle layer, where the level has one), and `pulseAfter` seconds
    /// after that the done button pulses. The wait runs on `carrier` (a node of the level whose
    /// running action is also its touch guard), by default on the level timer node; neither way
    /// does the popup's or the menu's cancelling of the layer's work swallow it.
    void completeLevel(float wait, engine::Node* carrier = nullptr, float burstDelay = 0.f, float pulseAfter = 0.f);

    // --- input locks ------------------------------------------------------------------------------
    /// No input at all (the engine's whole dispatcher off, the panel's buttons too) for the
    /// seconds; it holds through the entering transition's end and opens at its time. Timed
    /// on the level timer node, so the menu button cannot leave the level deaf.
    void lockAllInput(float seconds);
    /// The level's own touch listener off for the seconds (the panel still answers). Timed as
    /// lockAllInput.
    void lockTouch(float seconds);
    bool isAllInputLocked() const { return _allInputLocked; }

    // --- the level's own menu button ---------------------------------------------------------------
    /// The picture of a level's own menu button.
    static constexpr const char* kOwnMenuPicture = "Setting_menu.png";
    /// Adds the level's own menu button: a hidden "Setting_menu.png" sprite of the layer at the
    /// position and z-order (the level shows it when its play begins). Returns it (a stand-in
    /// when the picture is missing); getOwnMenuButton finds it later.
    engine::Sprite* addOwnMenuButton(const engine::Vec2& position, int zOrder);
    engine::Sprite* getOwnMenuButton() const { return _ownMenuButton; }
    /// Whether a point of the layer's space (a touch's `touchPoint`) lies on the own menu
    /// button: false without one, and for a hidden button or one parked off-screen.
    bool ownMenuButtonHit(const engine::Vec2& point) const;
    /// A menu button of the level's own: stops the voice and the effects, plays the button
    /// sound, turns input off while the button shrinks to nothing and grows back (0.3 s each,
    /// back-in and back-out), then opens the exit popup over the level.
    void openExitPopupFromOwnButton(engine::Node* button);

    // --- input switches ------------------------------------------------------------------------
    /// The level's touch listener on / off (levels that lock the whole dispatcher override).
    virtual void EnableTouch(float dt = 0);
    virtual void DisableTouch(float dt = 0);
    void EnableKeyBack(float dt = 0);
    void DisableKeyBack(float dt = 0);

    // --- touch and key handlers ---------------------------------------------------------------
    // The listener converts every touch into the layer's space (`touchPoint`) first. A touch
    // that begins once the level-complete popup is asked to open is refused, and one that
    // begins while the story character is busy is dealt with as touchWhileStoryBusy says,
    // before onTouchBegan is asked: a level's handler cannot drop these guards.
    /// Default: takes the touch.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    /// Default: logs the position.
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// The back key does nothing in a level.
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event) {}

protected:
    explicit PhaseLayer(LevelSceneId id);

    /// The level's own content; false fails the set-up.
    virtual bool buildLevel() { return true; }
    /// Runs once the whole set-up is done (panel, level, particle layer, story, input, the
    /// layer's squeeze): what a level does last, in place of overriding init().
    virtual void afterSetUp() {}
    /// What becomes of a touch that begins while the story character is busy: refused (the
    /// default), taken and ignored (levels 2 and 3), or passed to onTouchBegan (a level whose
    /// handler guards otherwise).
    enum class StoryTouch { Refused, TakenAndIgnored, Passed };
    virtual StoryTouch touchWhileStoryBusy() const { return StoryTouch::Refused; }
    /// Adds a hint overlay at z `z` that draws over the particle layer and under the story's
    /// backdrop and character (where those share its z-order). Call it from afterSetUp.
    HintAnimation* addHintOverlay(int z = 100);
    /// A hidden child that carries the template's timers (completion, locks); levels may run
    /// their own waits on it for the same reason.
    engine::Node* getLevelTimer() const { return _levelTimer; }
    /// The step after the story, at its natural end and after a skip. Nothing by default.
    virtual void afterStory() {}
    /// Levels that schedule `CharacterEnter` themselves (from the builder of their play area)
    /// answer true; the set-up then leaves it to them.
    virtual bool schedulesStoryItself() const { return false; }

    /// Logs a position as levels do on release.
    static void logTouchPosition(const engine::Vec2& p);

    /// The last touch, in the layer's space.
    engine::Vec2 touchPoint;
    /// The node whose running action keeps praise from coming again (levels 5 and 10); when
    /// unset, the layer keeps a hidden node of its own for it.
    engine::Node* praiseGuard = nullptr;

private:
    void addPanel();
    void addParticleLayer();
    void buildStoryNodes();
    void scheduleOpening();
    void armInput();
    void endStory();
    bool touchBegan(engine::Touch* touch, engine::Event* event);

    void setAllInputLocked(bool locked);

    LevelSceneId _id;
    SettingPanel* _panel = nullptr;
    ParticleSetup* _particleSetup = nullptr;
    engine::Sprite* _storyBackdrop = nullptr;
    engine::SkeletonNode* _storyCharacter = nullptr;
    engine::Sprite* _storyBubble = nullptr;
    engine::Label* _storyText = nullptr;
    engine::EventListenerKeyboard* _keyListener = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::Node* _ownPraiseGuard = nullptr;
    engine::Node* _levelTimer = nullptr;
    engine::Sprite* _ownMenuButton = nullptr;
    unsigned _voiceId = 0;
    bool _storyRunning = false;
    bool _allInputLocked = false;
};
