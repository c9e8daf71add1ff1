#pragma once
// The in-level panel every level scene adds above itself: menu (opens the exit popup), done
// (opens the level-complete popup) and skip (ends the story; shown only while a story runs),
// and the level-complete popup with home (level selection after an interstitial) and replay
// (the same level again, from its first scene).
//
// The panel asks its level only through the owner interface the level hands it when it adds
// the panel (menus/PanelOwner.h); a panel without an owner works on its own and skips, hides
// and replays nothing. Button state lives in the nodes: a button is usable while it is visible
// and its tag is not kUsedTag; done, skip, home and replay take that tag when tapped, so each
// works once per scene; the menu button is never tagged. The popup counts as open once its
// layer has reached scale 1; from the moment it is asked to open, the panel takes and swallows
// every touch, so no level (nor an all-at-once listener) sees one, and only home and replay
// answer once it is open.
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class ParticleSystem;
class SkeletonNode;
class Sprite;
class Touch;
}  // namespace engine

class ExitPopUp;
class PanelOwner;

class SettingPanel : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(SettingPanel)

    static constexpr int kUsedTag = 10;
    static constexpr int kPopupZ = 100;
    static constexpr int kExitPopupZ = 100;
    static constexpr float kPopupScaleIn = 0.3f;
    /// The delay between a button's tap and its effect (the length of its bounce).
    static constexpr float kButtonDelay = 0.2f;
    static constexpr float kReplayTransition = 0.5f;
    static constexpr float kHomeFade = 0.1f;

    bool init() override;

    /// The level the panel serves (the level template sets it when it adds the panel).
    void setOwner(PanelOwner* owner) { _owner = owner; }
    PanelOwner* getOwner() const { return _owner; }

    /// Opens the exit popup over `host` (the panel for its menu button, the level for a menu
    /// button of its own): input back on, a new ExitPopUp added to `host` at kExitPopupZ, the
    /// level paused. The one way every menu button opens it.
    static ExitPopUp* openExitPopup(engine::Node* host);

    // --- what levels call ----------------------------------------------------------------------
    /// Hides the menu and done buttons (and the two page nodes).
    void hideUI();
    /// Shows them again; does nothing once the level-complete popup has been asked to open,
    /// so a level's touch-end cannot bring the buttons back over the popup.
    void showUI();
    /// The level-complete popup is open (its layer at scale 1 or more).
    bool isPopupOpen() const;
    /// The level-complete popup has been asked to open (it may still be scaling in).
    bool isPopupRequested() const { return _popupCalled; }
    /// The completion signal: the done button pulses forever.
    void levelScaleInOut();
    /// Opens the level-complete popup (once; later calls do nothing).
    void call_WellDone_Popup();

    // --- button effects ---------------------------------------------------------------------------
    /// Skip: the owner's `skipStory`.
    void skipClicked();
    /// Replay: the owner's replay scene through the 0.5 s round fade.
    void replayClicked();
    /// Home: the interstitial, then level selection through a 0.1 s fade.
    void navigateToLevel();

    // --- nodes levels reach ------------------------------------------------------------------------
    engine::Sprite* getMenuButton() const { return _menuBtn; }
    engine::Sprite* getDoneButton() const { return _doneBtn; }
    engine::Sprite* getSkipButton() const { return _skipBtn; }
    /// Two page nodes without a picture (next and previous level): they show nothing wherever
    /// a level moves them; hideUI and showUI switch them with the buttons.
    engine::Sprite* getNextLevelButton() const { return _nextLevelBtn; }
    engine::Sprite* getPrevLevelButton() const { return _prevLevelBtn; }
    engine::Layer* getPopupLayer() const { return _popupLayer; }
    engine::Sprite* getPopupBackdrop() const { return _popupBackdrop; }
    engine::Sprite* getPopupBox() const { return _box; }
    engine::Sprite* getPopupBoxFront() const { return _boxFront; }
    /// The well-done title (a level may change its picture).
    engine::Sprite* getPopupTitle() const { return _title; }
    engine::Sprite* getHomeButton() const { return _homeBtn; }
    engine::Sprite* getReplayButton() const { return _replayBtn; }
    engine::SkeletonNode* getPopupCharacter() const { return _popupCharacter; }
    engine::ParticleSystem* getPopupParticles() const { return _particles; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }
    engine::EventListenerKeyboard* getKeyListener() const { return _keyListener; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

protected:
    SettingPanel() = default;

private:
    void buildPopup();
    void skipCheck(float dt);
    void popupCharacterCheck(float dt);
    void enableKeyBack(float dt);
    void tapPopupButton(const engine::Vec2& world);
    void tapPanelButton(const engine::Vec2& panelPoint);
    void stopLevel();
    static bool usable(const engine::Node* button, const engine::Vec2& pointInParent);

    engine::Sprite* _menuBtn = nullptr;
    engine::Sprite* _doneBtn = nullptr;
    engine::Sprite* _skipBtn = nullptr;
    engine::Sprite* _nextLevelBtn = nullptr;
    engine::Sprite* _prevLevelBtn = nullptr;
    engine::Layer* _popupLayer = nullptr;
    engine::Sprite* _popupBackdrop = nullptr;
    engine::Sprite* _box = nullptr;
    engine::Sprite* _boxFront = nullptr;
    engine::Sprite* _title = nullptr;
    engine::Sprite* _homeBtn = nullptr;
    engine::Sprite* _replayBtn = nullptr;
    engine::SkeletonNode* _popupCharacter = nullptr;
    engine::ParticleSystem* _particles = nullptr;
    engine::EventListenerKeyboard* _keyListener = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    PanelOwner* _owner = nullptr;
    bool _popupCalled = false;  ///< call_WellDone_Popup has run
    bool _leaving = false;      ///< home or replay was tapped
};
