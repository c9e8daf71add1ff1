#pragma once
// Level 14: repairing the car. A broken-down car smokes beside the sad girl. After the story the
// player taps the bonnet open, taps the prop rod to hold it, and then drags five tools from the
// tool panel onto the car in a fixed order: the wrench onto the lid (then a tap turns it), the
// liquid into the open lid, the screwdriver (the screw board: four screws, then the battery
// cover), the wires (the wire board: six wires into their sockets) and the spray (the colour
// panel comes in). The first colour tapped ends the level.
//
// Input: a panel tool can be picked only at opacity 255, and exactly one tool is at 255 at a
// time, so only the step's own target answers. A drop happens during the drag, when the tool
// meets its target; a release anywhere else sends the tool back. Touches are refused while the
// story character is busy and once the level-complete popup is asked for; they are taken and
// ignored while the background runs one of its waits (0.5 s after the bonnet opens, 0.2 s after
// a board opens, 3.2 s from the start of the spray). The level's own listener is off for 2 s
// after each screw and 1.5 s after the sixth wire (lockTouch: timed on the level timer node, so
// the menu's exit popup pauses the lock and its no lets the level answer again). Waits that the
// menu must not lose (the screwdriver's turn, the girl's idle) run on child nodes.
#include <array>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Layer;
class ParticleSystem;
}  // namespace engine
class HintAnimation;
class ParticleSetup;

class phase14_carRepairView : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(phase14_carRepairView)
    static engine::Scene* createScene() { return sceneWithLayer(create()); }

    static constexpr int kToolCount = 5;
    static constexpr int kCarPartCount = 15;
    static constexpr int kScrewCount = 4;
    static constexpr int kWireCount = 6;
    static constexpr int kSwatchCount = 4;
    /// Panel tool opacities: locked, enabled (can be picked), used.
    static constexpr uint8_t kLocked = 100, kEnabled = 255, kUsed = 150;
    /// Tags of the closed bonnet, the prop rod and the wrench on the car.
    static constexpr int kUsedTag = 2, kTurnedTag = 3;
    /// Car parts with a role.
    static constexpr int kPaintedPart = 2, kLidPart = 10, kBatteryPart = 11, kOpenBonnetPart = 13, kPropRodPart = 14,
                         kClosedBonnetPart = 15;
    /// The screw board's steps.
    static constexpr int kIdle = 0, kHeld = 1, kScrewsOut = 2;
    /// Where the lid stands while the liquid is poured.
    static constexpr engine::Vec2 kLidAside{201, 327};
    static constexpr engine::Vec2 kLidHome{243, 316};
    static constexpr engine::Vec2 kScrewdriverHome{549, 374};
    /// Where the held screwdriver and its tip stand from the finger.
    static constexpr engine::Vec2 kDriverLift{0, 100}, kDriverTipLift{-25, 230};
    /// The input locks after a screw and after the sixth wire.
    static constexpr float kScrewLock = 2.f, kWireLock = 1.5f;
    static constexpr float kSprayTime = 3.2f;

    static engine::Vec2 slotOf(int tool);
    /// The finger offset of the dragged tool and of its tip marker.
    static engine::Vec2 dragOffsetOf(int tool);
    static engine::Vec2 tipOffsetOf(int tool);
    /// Where tools 2 to 5 must be brought (tool 1 aims at the lid).
    static engine::Rect targetOf(int tool);
    static engine::Vec2 screwPlaceOf(int screw);
    static engine::Vec2 traySlotOf(int screw);
    static engine::Vec2 wireEndStartOf(int wire);
    static engine::Vec2 socketOf(int wire);
    static engine::Color3B swatchColourOf(int swatch);
    static engine::Vec2 swatchInOf(int swatch);

    void Entry_Sound(float dt = 0) override;
    /// The girl's idle, every 0.2 s.
    void char_Rand_Anim(float dt = 0);
    /// The screwdriver turns the screw just undone out of the board.
    void ScrewDriverAnimation(float dt = 0);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests --------------------------------------------------------------------------
    engine::Layer* getContent() const { return _content; }
    engine::Sprite* getBackground() const { return _background; }
    engine::SkeletonNode* getGirl() const { return _girl; }
    HintAnimation* getMainHint() const { return _hint; }
    engine::Sprite* getHintHand() const { return _hintHand; }
    engine::Sprite* getCarPart(int n) const { return n >= 1 && n <= kCarPartCount ? _parts[n - 1] : nullptr; }
    engine::Sprite* getPanelPicture() const { return _panelPicture; }
    engine::Sprite* getPanelTool(int t) const { return validTool(t) ? _panelTools[t - 1] : nullptr; }
    engine::Sprite* getTick(int t) const { return validTool(t) ? _ticks[t - 1] : nullptr; }
    engine::Sprite* getDragTool(int t) const { return validTool(t) ? _dragTools[t - 1] : nullptr; }
    engine::Sprite* getTipMarker() const { return _tip; }
    engine::Sprite* getWrenchOnCar() const { return _wrench; }
    engine::Sprite* getLidMarker() const { return _lidMarker; }
    engine::ParticleSystem* getPouringLiquid() const { return _liquid; }
    engine::Sprite* getSwatch(int s) const { return s >= 1 && s <= kSwatchCount ? _swatches[s - 1] : nullptr; }
    engine::Sprite* getYesButton() const { return _yes; }
    engine::Sprite* getColourPanel() const { return _colourPanel; }

    engine::Layer* getScrewBoard() const { return _screw.layer; }
    engine::Sprite* getScrewClose() const { return _screw.close; }
    engine::Sprite* getBatteryCover() const { return _screw.cover; }
    engine::Sprite* getScrewdriver() const { return _screw.driver; }
    engine::Sprite* getScrewdriverTip() const { return _screw.tip; }
    engine::Sprite* getScrew(int i) const { return validScrew(i) ? _screw.screws[i - 1] : nullptr; }
    engine::Sprite* getFallingScrew(int i) const { return validScrew(i) ? _screw.falling[i - 1] : nullptr; }
    engine::Sprite* getScrewIndication(int i) const { return validScrew(i) ? _screw.rings[i - 1] : nullptr; }
    HintAnimation* getScrewHint() const { return _screw.hint; }

    engine::Layer* getWireBoard() const { return _wire.layer; }
    engine::Sprite* getWireClose() const { return _wire.close; }
    engine::Sprite* getCutWire(int n) const { return validWire(n) ? _wire.cut[n - 1] : nullptr; }
    engine::Sprite* getFixedWire(int n) const { return validWire(n) ? _wire.fixed[n - 1] : nullptr; }
    engine::Sprite* getWireEnd(int n) const { return validWire(n) ? _wire.ends[n - 1] : nullptr; }
    engine::Sprite* getSocket(int n) const { return validWire(n) ? _wire.sockets[n - 1] : nullptr; }
    engine::Sprite* getJoint(int j) const { return j >= 1 && j <= 3 ? _wire.joints[j - 1] : nullptr; }
    engine::ParticleSystem* getTrail(int g) const { return g >= 1 && g <= 3 ? _wire.trails[g - 1] : nullptr; }
    HintAnimation* getWireHint() const { return _wire.hint; }

    int getSelectedTool() const { return _selectedTool; }
    int getBoardStep() const { return _boardStep; }
    int getWireGroup() const { return _wireGroup; }
    int getCurrentScrew() const { return _currentScrew; }
    bool isPaintDone() const { return _paintDone; }
    static bool isOpen(const engine::Node* board);

protected:
    phase14_carRepairView() : PhaseLayer(LevelSceneId::phase14_carRepairView) {}
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override { Entry_Sound(); }

private:
    struct ScrewBoard {
        engine::Layer* layer = nullptr;
        ParticleSetup* bursts = nullptr;
        HintAnimation* hint = nullptr;
        engine::Sprite* close = nullptr;
        engine::Sprite* cover = nullptr;
        std::array<engine::Sprite*, kScrewCount> screws{};
        std::array<engine::Sprite*, kScrewCount> turning{};
        std::array<engine::Sprite*, kScrewCount> falling{};
        std::array<engine::Sprite*, kScrewCount> rings{};
        engine::Sprite* driver = nullptr;
        engine::Sprite* tip = nullptr;
    };
    struct WireBoard {
        engine::Layer* layer = nullptr;
        ParticleSetup* bursts = nullptr;
        HintAnimation* hint = nullptr;
        engine::Sprite* close = nullptr;
        std::array<engine::Sprite*, 3> joints{};
        std::array<engine::Sprite*, kWireCount> cut{};
        std::array<engine::Sprite*, kWireCount> fixed{};
        std::array<engine::Sprite*, kWireCount> ends{};
        std::array<engine::Sprite*, kWireCount> sockets{};
        std::array<engine::ParticleSystem*, 3> trails{};
    };

    static bool validTool(int t) { return t >= 1 && t <= kToolCount; }
    static bool validScrew(int i) { return i >= 1 && i <= kScrewCount; }
    static bool validWire(int n) { return n >= 1 && n <= kWireCount; }

    void buildCar();
    void buildToolPanel();
    void buildColourPanel();
    void buildWireBoard();
    void buildScrewBoard();
    void buildStoryAside();

    engine::Vec2 inContent(const engine::Vec2& levelPoint) const;
    /// The tool panel picture and the five panel tools move home (or out) in 0.2 s after `wait`.
    void movePanelHome(float wait);
    void movePanelOut();
    void stopPanelMoves();
    void bounce(engine::Node* node);
    void enableTool(int tool, bool withBounce);
    void markUsed(int tool);
    void startEntryHand();
    void voiceAfter(float wait, const char* line);

    // the scene rules
    bool pickTool(const engine::Vec2& p);
    bool turnWrench(const engine::Vec2& p);
    bool tapColourPanel(const engine::Vec2& p);
    bool tapBonnet(const engine::Vec2& p);
    bool tapPropRod(const engine::Vec2& p);
    void dragTool(const engine::Vec2& p);
    bool toolHits(int tool) const;
    void drop(int tool);
    void dropWrench();
    void dropLiquid();
    void openScrewBoard();
    void openWireBoard();
    void spray();
    void releaseTool();

    // the boards
    void screwBoardBegan(const engine::Vec2& p);
    void screwBoardMoved(const engine::Vec2& p);
    void screwBoardEnded();
    void closeScrewBoard();
    void tapBatteryCover();
    void wireBoardBegan(const engine::Vec2& p);
    void wireBoardMoved(const engine::Vec2& p);
    void wireBoardEnded();
    void closeWireBoard();
    void joinWire(int n);

    engine::Layer* _content = nullptr;
    HintAnimation* _hint = nullptr;
    engine::Sprite* _background = nullptr;
    engine::SkeletonNode* _girl = nullptr;
    engine::Node* _ticker = nullptr;  ///< carries the girl's idle pass
    std::array<engine::Sprite*, kCarPartCount> _parts{};
    engine::ParticleSystem* _smoke = nullptr;
    engine::Sprite* _wrench = nullptr;
    engine::Sprite* _panelPicture = nullptr;
    std::array<engine::Sprite*, kToolCount> _panelTools{};
    std::array<engine::Sprite*, kToolCount> _ticks{};
    std::array<engine::Sprite*, kToolCount> _dragTools{};
    engine::Sprite* _tip = nullptr;
    engine::Sprite* _colourPanel = nullptr;
    std::array<engine::Sprite*, kSwatchCount> _swatches{};
    engine::Sprite* _yes = nullptr;
    engine::ParticleSystem* _liquid = nullptr;
    engine::Sprite* _lidMarker = nullptr;
    engine::Sprite* _hintHand = nullptr;
    ScrewBoard _screw;
    WireBoard _wire;

    int _selectedTool = 0;
    int _boardStep = 0;
    int _wireGroup = 0;
    int _currentScrew = 0;
    bool _screwTurning = false;  ///< a screw was undone and its turn has not begun
    bool _paintDone = false;
    unsigned _wireSoundId = 0;
};
