#pragma once
// Level 16, first scene: the studio's six pieces of equipment are repaired before the shooting.
// A side panel on the left shows six items, four at a time on two pages switched by its arrows.
// The player drags an item onto the equipment the hint hand points at; a repair popup opens over
// the studio with a small task: five faders to push up (item 1), a bulb to put together and light
// (2), a chair to mend with four tools in turn (3), three screws to put in and drive (4), five
// parts to put on their shadows (5), three cut wires to join (6). A finished task closes its popup
// after 0.5 s, marks the item repaired (dimmed) and gives some equipment its repaired picture;
// after the sixth the scene bursts and fades in 1 s to the camera studio. There is no
// completion signal for the panel.
//
// Input: touches are refused while the level-complete popup is open and while the story
// character walks or speaks. The scene's own touch listener is switched off from a task's finish
// until its popup has closed (and for good after the sixth). Within the popups every piece that
// runs an action (a slide back, a cut, a driving) cannot be taken, and a touch on a popup's close
// button removes it with everything it runs. The hint hand comes back after 50 s without touches.
#include <array>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Animation.h"
#include "kit/Helpers.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Layer;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine

class Phase16_ShootingItems : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase16_ShootingItems)
    static engine::Scene* createScene();

    static constexpr int kItemCount = 6;
    /// The popup kinds, by item index.
    enum Kind : int { Faders = 0, Bulb, Chair, Screws, Parts, Wires };

    /// Where pieces wait out of sight and reach.
    static constexpr engine::Vec2 kParked{kParkedCoordinate, kParkedCoordinate};
    static constexpr int kPopupTag = 12016;
    static constexpr int kPopupZ = 999;
    static constexpr int kHintZ = 1000;
    static constexpr int kBurstZ = 1000000000;
    static constexpr int kDraggedItemZ = 5;
    static constexpr int kItemZ = 1;
    /// Items and the hint hand follow the finger this far above it.
    static constexpr float kItemLift = 70.f;
    static constexpr uint8_t kItemFree = 255;
    static constexpr uint8_t kItemRepaired = 150;
    static constexpr uint8_t kArrowShown = 150;  ///< the arrow of the page shown
    static constexpr float kSlideBack = 0.4f;
    static constexpr float kHintAgain = 0.5f;    ///< after a piece was dropped short
    static constexpr float kFinishToClose = 0.5f;
    static constexpr float kFadeToCameraStudio = 1.f;
    static constexpr int kIdleHintSeconds = 50;
    /// The repaired count once the sixth repair is done.
    static constexpr int kAllRepaired = 7;

    /// Item i (0-based): its slot on the side panel, the page it is on (1 or 2), where it is
    /// dragged, the voice it says when picked.
    struct Item {
        engine::Vec2 slot;
        int page;
        engine::Vec2 target;  ///< y without the tall-screen offset where `lowered`
        bool lowered;
        const char* voice;
    };
    static const std::array<Item, kItemCount> kItems;
    static engine::Vec2 itemTarget(int i);
    static std::string itemPicture(int i);

    /// The nodes and task state of the open repair popup; everything is reset when it closes.
    struct Popup {
        engine::Layer* layer = nullptr;
        engine::Sprite* backdrop = nullptr;
        engine::Sprite* closeUp = nullptr;
        engine::Sprite* closeButton = nullptr;
        bool finishing = false;  ///< the task is done; the popup closes 0.5 s later
        // faders: a knob is free at 255 and on at 250
        std::array<engine::Sprite*, 5> lights{};
        std::array<engine::Sprite*, 5> knobs{};
        int fadersOn = 0;
        // bulb: 0 glass 1 onto the lamp back, 1 glass 2 onto glass 1, 2 tap to light, 3 done
        engine::Sprite* lampBack = nullptr;
        engine::Sprite* glass1 = nullptr;
        engine::Sprite* glass2 = nullptr;
        int bulbStep = 0;
        // chair: tools axe, hand-rest, nail, hammer; step 0..3 the tool in use, 4 done
        engine::Sprite* chair = nullptr;
        engine::Sprite* brokenRest = nullptr;
        engine::Sprite* tray = nullptr;
        std::array<engine::Sprite*, 4> tools{};
        int chairStep = 0;
        // screws: step 0..2 the screw to put in, 3 the screwdriver drives `driverTarget`
        std::array<engine::Sprite*, 3> screws{};
        engine::Sprite* driver = nullptr;
        engine::RefPtr<engine::Animation> driving;
        int screwStep = 0;
        int driverTarget = -1;
        // parts: free 255, waiting 150, placed 250
        std::array<engine::Sprite*, 5> parts{};
        int partsPlaced = 0;
        // wires
        std::array<engine::Sprite*, 3> wirePictures{};
        std::array<engine::Sprite*, 3> leftEnds{};
        std::array<engine::Sprite*, 3> rightEnds{};
        engine::Sprite* wireFrame = nullptr;
        engine::ParticleSystem* trail = nullptr;
        int fromLeft = -1;
        int fromRight = -1;
        std::array<bool, 3> joined{};
    };

    // --- the scene's operations ------------------------------------------------------------------
    /// Only stops all sound effects.
    void Start_Vocal(float dt = 0) override;
    /// Puts the hint hand on the next target: the selected item's equipment with no popup open,
    /// else the popup's current step.
    void IndicationPosition(float dt = 0);
    /// Builds the repair popup of the popup kind.
    void openPopUp();
    /// Closes a finished popup and counts the repair; the sixth fades to the camera studio.
    void DoneToolPopUp(float dt = 0);
    void CounterSecond(float dt = 0);
    /// The idle hint.
    void update(float dt) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests ------------------------------------------------------------------------
    engine::Sprite* getItem(int i) const { return i >= 0 && i < kItemCount ? _items[i] : nullptr; }
    engine::Sprite* getUpArrow() const { return _upArrow; }
    engine::Sprite* getDownArrow() const { return _downArrow; }
    engine::Sprite* getHintHand() const { return _hintHand; }
    engine::Sprite* getBlackLight() const { return _blackLight; }
    engine::Sprite* getOrangeLight() const { return _orangeLight; }
    engine::Sprite* getChair() const { return _chair; }
    engine::Sprite* getBackground() const { return _background; }
    engine::ParticleSystem* getToolBurst() const { return _toolBurst; }
    engine::ParticleSystem* getPhaseBurst() const { return _phaseBurst; }
    /// -1 or the item being dragged.
    int getSelectedItem() const { return _selected; }
    bool isPopupOpen() const { return _popup.layer != nullptr; }
    int getPopupKind() const { return _kind; }
    const Popup& getPopup() const { return _popup; }
    bool isDragging() const { return _dragging; }
    int getRepairedCount() const { return _repaired; }
    int getIdleCounter() const { return _idleCounter; }
    /// The page shown (1 or 2).
    int getPage() const;

protected:
    Phase16_ShootingItems() : PhaseLayer(LevelSceneId::Phase16_ShootingItems) {}
    bool buildLevel() override;
    void afterStory() override;

private:
    void buildStudio();
    void buildSidePanel();
    void movePanelButtons();
    void showPage(int page);
    bool tapArrow(engine::Sprite* arrow, int page);
    void pickItem(int i);
    void releaseItem();
    void parkHint();
    void placeHint(const engine::Vec2& p);
    void toolBurst();
    void restartIdleCounter();
    void closePopup();
    void finishTask();
    void scheduleHintAgain();
    /// Clears the popup's state (its nodes go with its layer).
    void forgetPopup();
    /// A move to `to` in 0.4 s, then the picture `file` again.
    static void slideBack(engine::Sprite* piece, const engine::Vec2& to, const std::string& file);
    static bool oneInSix();
    static bool hits(const engine::Sprite* node, const engine::Vec2& p);
    static bool meet(const engine::Sprite* a, const engine::Sprite* b);

    // popup building, per kind
    void buildFaders();
    void buildBulb();
    void buildChair();
    void buildScrews();
    void buildParts();
    void buildWires();
    bool popupHint(engine::Vec2* at) const;

    // popup touches, per kind: began answers whether the touch is taken
    bool fadersBegan();
    void fadersMoved();
    bool bulbBegan();
    void bulbMoved();
    void bulbEnded();
    bool chairBegan();
    void chairMoved();
    void chairEnded();
    void cutHandRest();
    void hammerNail();
    bool screwsBegan();
    void screwsMoved();
    void screwsEnded();
    void driveScrew(int screw);
    bool partsBegan();
    void partsMoved();
    void partsEnded();
    bool wiresBegan();
    void wiresMoved();
    void wiresEnded();
    void joinWire(int wire);

    engine::Sprite* _background = nullptr;
    engine::Sprite* _blackLight = nullptr;
    engine::Sprite* _camera = nullptr;
    engine::Sprite* _orangeLight = nullptr;
    engine::Sprite* _chair = nullptr;
    engine::Sprite* _musicSystem = nullptr;
    engine::Sprite* _board = nullptr;
    engine::Sprite* _tv = nullptr;
    engine::Sprite* _sidePanel = nullptr;
    engine::Sprite* _upArrow = nullptr;
    engine::Sprite* _downArrow = nullptr;
    std::array<engine::Sprite*, kItemCount> _items{};
    engine::ParticleSystem* _toolBurst = nullptr;
    engine::ParticleSystem* _phaseBurst = nullptr;
    engine::Sprite* _hintHand = nullptr;

    Popup _popup;
    int _selected = -1;
    int _kind = 0;
    bool _dragging = false;
    int _held = 0;
    int _repaired = 0;
    int _idleCounter = 0;
};
