#pragma once
// The level template: the base of every level scene class. It fixes how a level scene is made
// and set up, the story popup with the talking character, the skip, the sound and input
// switches, the praise voice, and the contract with the in-level panel (the panel's buttons
// hidden while the story runs; the panel skips the story and hides the level's overlay
// controls; the level ignores touches while the level-complete popup is open).
//
// A level class passes its scene id to the constructor; every per-level value (screen name,
// panel z-order, story sentence and voice, heights, text box, timings, praise lines) comes from
// its record in menus/LevelValues. A level scene class looks like this:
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
#include "engine/base/Types.h"
#include "engine/input/EventKeyboard.h"
#include "engine/scene/Layer.h"
#include "menus/LevelValues.h"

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

class ParticleSetup;
class SettingPanel;

class PhaseLayer : public engine::Layer {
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

    // --- story ---------------------------------------------------------------------------------
    /// Starts the story popup: the character walks in, speaks the level's sentence, walks out.
    void CharacterEnter(float dt = 0);
    /// Ends the story at once and runs the after-story step. Does nothing when no story runs
    /// (before it starts, after it ended or was skipped, in scenes without a story).
    virtual void skipStory();
    /// Hides the level's own overlay controls; the panel calls it when its level-complete popup
    /// opens. Nothing by default.
    virtual void hideOverlayControls() {}

    // --- sound hooks (nothing to say: nothing played) --------------------------------------------
    virtual void Start_Vocal(float dt = 0) {}
    virtual void Entry_Sound(float dt = 0) {}
    /// Plays one praise line chosen at random from the level's set (nothing in levels without).
    void appriciation();

    // --- input switches ------------------------------------------------------------------------
    /// The level's touch listener on / off (levels that lock the whole dispatcher override).
    virtual void EnableTouch(float dt = 0);
    virtual void DisableTouch(float dt = 0);
    void EnableKeyBack(float dt = 0);
    void DisableKeyBack(float dt = 0);

    // --- touch and key handlers ---------------------------------------------------------------
    // The listener converts every touch into the layer's space (`touchPoint`) first. A touch
    // that begins while the panel's level-complete popup is open is refused before
    // onTouchBegan is asked.
    /// Default: takes the touch unless the story character is busy or the backdrop shows.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    /// Default: logs the position.
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// The back key does nothing in a level.
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event) {}

    /// How far the level-complete popup is lifted in level 8: the tall-screen offset.
    virtual int getPopupLift() const;

protected:
    explicit PhaseLayer(LevelSceneId id);

    /// The level's own content; false fails the set-up.
    virtual bool buildLevel() { return true; }
    /// The step after the story, at its natural end and after a skip. Nothing by default.
    virtual void afterStory() {}
    /// Levels that schedule `CharacterEnter` themselves (from the builder of their play area)
    /// answer true; the set-up then leaves it to them.
    virtual bool schedulesStoryItself() const { return false; }

    /// Whether the story character runs an action or the backdrop is shown (the usual guard).
    bool isStoryBusy() const;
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
    unsigned _praiseEffectId = 0;
    bool _storyRunning = false;
};
