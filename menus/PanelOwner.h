#pragma once
// What the in-level panel asks of the level that owns it. The level hands itself to the panel
// when it adds it; the panel knows nothing else of the level (no level numbers, no cast of its
// parent). Every level scene answers through the level template, from its values row, and a
// level overrides only what its own play changes.
namespace engine {
class Scene;
}

class PanelOwner {
public:
    /// The panel's skip button: end the story at once.
    virtual void skipStory() = 0;
    /// The level-complete popup is opening: hide the level's own overlay controls (and stop
    /// whatever must not go on under the popup).
    virtual void hideOverlayControls() = 0;
    /// How far the popup's box, title, buttons and character stand higher than usual (0: not).
    virtual float popupLift() const = 0;
    /// Whether the panel's menu button leaves the level's schedules and own actions running.
    virtual bool keepsSchedulesUnderExitPopup() const = 0;
    /// Cancels the level's scheduled callbacks, and with `alsoActions` stops the actions the
    /// level node runs on itself (what its children run goes on).
    virtual void cancelLevelWork(bool alsoActions) = 0;
    /// The panel's replay: puts back what a replay resets and builds the level's first scene
    /// anew; nullptr when there is nothing to replay.
    virtual engine::Scene* createReplayScene() = 0;

protected:
    ~PanelOwner() = default;
};
