#pragma once
// Level selection: twenty level tiles on four pages of six, next and previous arrows, a home
// button back to the main menu and the cross-promotion button. Every level is open; tapping a
// tile starts that level through the level table. The screen opens on the page that holds
// WhichLevel, answers touches from 2 s after it opens, and takes no further input once a tile,
// home or the back key has started a scene switch.
#include <array>

#include "engine/base/Types.h"
#include "engine/input/EventKeyboard.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
class MoreAppBTNCommon;
class ParticleSetup;

class LevelScreen : public engine::Layer {
public:
    static constexpr const char* kScreenName = "darnevoy: LevelScreen";
    /// The layer's node name.
    static constexpr const char* kNodeName = "LevelScreen";
    static constexpr const char* kTilePattern = "Levle_No%d.png";
    static constexpr int kLevelCount = 20;
    static constexpr int kPageCount = 4;
    static constexpr int kTilesPerPage = 6;
    /// A tile's scale while its page shows.
    static constexpr float kTileScale = 0.4f;
    /// Opacity of an enabled and of a disabled arrow.
    static constexpr uint8_t kArrowEnabled = 255;
    static constexpr uint8_t kArrowDisabled = 150;
    /// The background's opacity while the screen ignores touches (its first 2 s).
    static constexpr uint8_t kBlindOpacity = 254;
    static constexpr float kBlindSeconds = 2.0f;
    /// Seconds of the round fade to a level and back to the main menu.
    static constexpr float kRoundFade = 1.0f;

    /// A new scene (standing on its bottom centre) holding one set-up LevelScreen.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(LevelScreen)
    bool init() override;

    /// The page that holds a level: 1-6 page 0, 7-12 page 1, 13-18 page 2, 19-20 page 3
    /// (numbers outside 1 to 20 are taken as the nearest of them).
    static int pageOfLevel(int level);
    /// The place of a page slot, 0 to 5.
    static engine::Vec2 slotPosition(int slot);

    /// Shows the current page: its tiles grow into their slots, the arrows show whether there
    /// is a page before and after.
    void next_prv_wrok();
    /// Starts a level: WhichLevel = level, then a 1 s round fade to that level's first scene.
    /// Numbers outside 1 to 20 do nothing.
    void redirectView(int level);
    /// 1.1 s: the host's promotion button is shown.
    void Start_Vocal(float dt);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);

    int getPage() const { return page; }
    /// Whether a tile, home or the back key has started the switch away from this screen.
    bool isLeaving() const { return leaving; }

    // --- nodes (children of the layer) -------------------------------------------------------------
    engine::Sprite* background = nullptr;
    /// Tiles 1 to 20 at indices 0 to 19.
    std::array<engine::Sprite*, kLevelCount> tiles{};
    engine::Sprite* nextArrow = nullptr;
    engine::Sprite* prevArrow = nullptr;
    engine::Sprite* homeButton = nullptr;
    ParticleSetup* particleLayer = nullptr;
    MoreAppBTNCommon* moreAppButton = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;

protected:
    LevelScreen() = default;

private:
    void enableKeyListener(float dt);
    void tapHome();
    /// The arrow was tapped while enabled and idle: to the page before or after.
    void turnPage(engine::Sprite* arrow, int step);
    void tapTile(int level);
    void switchInputOff();
    void goToMainMenu();

    int page = 0;
    bool leaving = false;
};
