#pragma once
// Level 8: the manicure. The girl's hand fills the screen, a water bowl waits top right and a
// hair dryer top left. The player
// - drags the bowl onto the hand: 0.8 s later the soak runs by itself for 17 s (a water tube
//   fills and drains, splashes rise, five petals grow, drift and gather, two voice lines);
//   15 s in, 48 water drops trickle over the hand, and the bowl can be placed again for a new
//   soak (the same drops come back);
// - dries the drops with the dryer, taken once the tube has faded (16.3 s in): 30 drops blown
//   away complete it; the first completion slides in the tool panel;
// - works the nails with four tools in any order: the polish remover (36 moves per nail), the
//   cream (12 moves on each of two spots, then the dry skin fades), the shine tool (36 moves
//   per bare nail) and the nail cutter (one snip per nail). Each finished nail or spot bursts
//   and is praised; a finished tool gets its done mark. When the fourth tool is done and the
//   finger lifts, the level bursts, thanks the player and the panel's done button pulses.
//
// The hand, the nails, the drops and the cream spots live in the hand layer, which zooms to 1.2
// about its centre while the remover, the cream or the shine tool is held; the tools and their
// tips live in the level layer (the tool layer at its origin). Every nail, spot and drop test
// takes the target into the level layer's space, so a hit lands where the target is drawn. The
// level layer stands `Tall_Offset` lower than other levels (its positions reach up to 1230) and
// its panel's popup is lifted by the same offset.
//
// Input: one touch at a time through the template's listener, refused while the level-complete
// popup is asked for or open and while the story character is busy. The level layer itself
// runs the plain delays that lock input (`isInputHeld`): 3 s after the bowl is placed, 0.5 s
// after a bowl or tool release, 1 s after a dryer or tool completion, and the completion; the
// own menu button still answers then. The first dryer completion switches the listener off
// for 3 s while the tool panel slides in, and the completion switches it off until the done
// button pulses.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "kit/Helpers.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Layer;
class ParticleSystem;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace engine

class ManiCure : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(ManiCure)
    static engine::Scene* createScene() { return sceneWithLayer(create()); }

    // --- what the finger holds (`tool state`) -----------------------------------------------------
    static constexpr int kNoTool = 0;
    static constexpr int kBowlState = 1;
    static constexpr int kDryerState = 2;
    static constexpr int kToolStateBase = 10;  ///< + tool index: 10 remover ... 13 cutter
    enum Tool : int { Remover = 0, Cream = 1, Shine = 2, Cutter = 3 };
    static constexpr int kToolCount = 4;

    // --- counts -----------------------------------------------------------------------------------------
    static constexpr int kNailCount = 5;
    static constexpr int kSpotCount = 3;  ///< spots 1 and 2 are the cream's targets; spot 0 times its finish
    static constexpr int kCreamTargets = 2;
    static constexpr int kDropCount = 48;
    static constexpr int kDropsToDry = 30;
    static constexpr int kFlowerCount = 5;
    static constexpr int kSplashCount = 101;
    /// What a tool must finish: nails, spots, nails, nails.
    static constexpr std::array<int, kToolCount> kToolTargets{kNailCount, kCreamTargets, kNailCount, kNailCount};

    // --- reaches and steps --------------------------------------------------------------------------
    static constexpr float kBowlReach = 110.f;     ///< placed within this of its target (inclusive)
    static constexpr float kDropReach = 100.f;     ///< a drop nearer than this to the blower dries
    static constexpr float kRemoverReach = 85.f;   ///< exclusive
    static constexpr float kShineReach = 70.f;     ///< exclusive
    static constexpr float kDryerMaxX = 650.f;
    static constexpr int kWipeStep = 7;    ///< opacity taken from the polish / the bare nail per move
    static constexpr int kBuffShow = 5;    ///< opacity given to a buffed nail while its polish goes
    static constexpr int kNailDoneAt = 9;  ///< a wiped layer at this opacity or less is finished
    static constexpr float kCreamGrow = 0.07f;
    static constexpr float kCreamDoneAt = 0.8f;
    static constexpr float kHandZoom = 1.2f;
    static constexpr float kZoomSeconds = 0.2f;

    // --- times --------------------------------------------------------------------------------------
    static constexpr float kStartingVocalDelay = 0.5f;
    static constexpr float kSoakDelay = 0.8f;        ///< from the placement to the soak
    static constexpr float kPlacedLock = 3.f;
    static constexpr float kReleaseLock = 0.5f;
    static constexpr float kDoneLock = 1.f;          ///< after a dryer or a tool completion
    static constexpr float kPanelBuildDelay = 2.f;   ///< after the first dryer completion
    static constexpr float kPanelTouchLock = 3.f;
    static constexpr float kPanelSlide = 0.8f;
    static constexpr float kBowlBusy = 15.f;         ///< the bowl cannot be taken until 15 s into a soak
    static constexpr float kDropsAt = 15.f;
    static constexpr float kDryerHintAt = 16.f;
    static constexpr float kTubeFadeAt = 15.f, kTubeFade = 1.3f;
    static constexpr float kPanelEnableAt = 14.f;
    static constexpr float kCreamFinishWait = 1.5f;  ///< the completion waits while the cream finish runs
    static constexpr float kThanksSeconds = 3.92f;
    static constexpr uint8_t kThumbReady = 255;
    static constexpr uint8_t kThumbDimmed = 100;

    // --- layout (level layer unless said; the hand layer for nails, spots, markers, drops) ----------
    static constexpr int kTallOffset = 132;
    static constexpr int kDryerTallOffset = 200;
    static constexpr engine::Vec2 kBowlHome{680, 999};
    static constexpr engine::Vec2 kBowlTargetAt{382, 368};
    static constexpr engine::Vec2 kBowlLift{0, 250};  ///< the dragged bowl rides this far above the finger
    static constexpr engine::Vec2 kDryerHome{75, 903};
    static constexpr engine::Vec2 kMenuButtonAt{61, 1229};
    static constexpr engine::Vec2 kCreamTipHome{334, 133};
    static constexpr engine::Vec2 kCutterTipHome{613, 18};
    static constexpr engine::Vec2 kSceneCentre{384, 512};
    static constexpr std::array<engine::Vec2, kToolCount> kToolHome{{{80, 106}, {275, 106}, {475, 106}, {650, 106}}};

    // --- operations -----------------------------------------------------------------------------------
    /// The soak: scheduled 0.8 s after each placement of the bowl.
    void fun_WaterBowlAction(float dt = 0);
    /// Fades out an earlier soak's drop field and launches this soak's splashes.
    void fun_WaterEffect();
    void fun_FlowerVoiceOver(float dt = 0);
    void fun_DryerVoiceOver(float dt = 0);
    void fun_PanelEnable(float dt = 0);
    void fun_PanelDisable(float dt = 0);
    /// The bowl hint loop in its short form (after a release of a bowl never placed).
    void fun_BowlIndiaction_Hand(float dt = 0);
    /// The drop field over the hand (15 s into a soak).
    void fun_WaterDrop_Action(float dt = 0);
    /// The dryer hint, and the dryer made opaque (16 s into a soak, and after a release).
    void fun_Dryer_Indication_Hand(float dt = 0);
    /// Builds the tool panel and slides it in.
    void fun_CreatePanel(float dt = 0);
    /// One step of the held tool (10 ... 13) over its targets.
    void fun_NailPaintRemover(int tool);
    /// Stops the last voice line and plays a praise line.
    void fun_AppricialSound();
    /// The bowl dragged: `current` and `previous` are the touch's points in the level layer.
    void moveBowl(const engine::Vec2& current, const engine::Vec2& previous);
    /// The dryer dragged to a point of the level layer (the blower stands right of it).
    void moveDryer(const engine::Vec2& point);
    /// The held tool moved to a point of the level layer, then its step while it has work.
    void moveTool(const engine::Vec2& point);

    /// 0.5 s after set-up: stops the last voice line (the level has no entry sound).
    void fun_StartingVocal();
    void Start_Vocal(float dt = 0) override;
    void hideOverlayControls() override;
    void Hide_Setting();
    void Show_Setting();
    void fun_TouchEnable(float dt = 0);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests ---------------------------------------------------------------------------
    int getToolState() const { return Tool_State; }
    int getTallOffset() const { return Tall_Offset; }
    /// The level layer runs one of its input-holding delays.
    bool isInputHeld() const;
    bool isPanelCreated() const { return Panel_Created; }
    bool isPanelDisabled() const { return Panel_Disabled; }
    bool areDropsReady() const { return Drops_Ready; }
    bool isDryerPending() const { return Dryer_Pending; }
    bool isDryerDone() const { return Dryer_Done; }
    int getDropsCleared() const { return Drops_Cleared; }
    int getToolCount(int tool) const;
    int getToolsDone() const { return Tools_Done; }
    bool isNailShined(int i) const { return Nail_Shined.at(static_cast<size_t>(i)); }
    bool isNailCut(int i) const { return Nail_Cut.at(static_cast<size_t>(i)); }
    bool isCompleting() const { return Completion_Started; }

    engine::Layer* getHandLayer() const { return Hand_Layer; }
    engine::Layer* getToolLayer() const { return Tool_Layer; }
    engine::Layer* getPanelLayer() const { return Panel_Layer; }
    engine::Sprite* getBackground() const { return Background; }
    engine::Sprite* getHand() const { return Hand; }
    engine::Sprite* getHandScratch() const { return Hand_Scratch; }
    engine::Sprite* getDryer() const { return Dryer; }
    engine::Sprite* getDryerArea() const { return Dryer_Area; }
    engine::ParticleSystem* getDryerParticle() const { return Dryer_Particle; }
    engine::Sprite* getDryerHintHand() const { return Dryer_Hint_Hand; }
    engine::Sprite* getBowl() const { return Bowl; }
    engine::Sprite* getBowlTarget() const { return Bowl_Target; }
    engine::Sprite* getBowlArrow() const { return Bowl_Arrow; }
    engine::Sprite* getBowlHintHand() const { return Bowl_Hint_Hand; }
    engine::Sprite* getVoiceGuard() const { return Voice_Guard; }
    engine::Sprite* getWaterTube() const { return Water_Tube; }
    engine::ProgressTimer* getWater() const { return Water; }
    engine::Sprite* getFlower(int i) const { return Flowers.at(static_cast<size_t>(i)); }
    engine::Sprite* getDrop(int i) const { return Water_Drops.at(static_cast<size_t>(i)); }
    engine::Sprite* getPinkNail(int i) const { return Pink_Nails.at(static_cast<size_t>(i)); }
    engine::Sprite* getYellowNail(int i) const { return Yellow_Nails.at(static_cast<size_t>(i)); }
    engine::Sprite* getBeforeCutNail(int i) const { return BeforeCut_Nails.at(static_cast<size_t>(i)); }
    engine::Sprite* getFinalNail(int i) const { return Final_Nails.at(static_cast<size_t>(i)); }
    engine::Sprite* getNailCutPiece(int i) const { return Nail_Cut_Pieces.at(static_cast<size_t>(i)); }
    engine::Sprite* getCreamSpot(int i) const { return Cream_Spots.at(static_cast<size_t>(i)); }
    engine::Sprite* getCreamMark(int i) const { return Cream_Marks.at(static_cast<size_t>(i)); }
    engine::Sprite* getCreamTip() const { return Cream_Tip; }
    engine::Sprite* getCutterTip() const { return Cutter_Tip; }
    /// Tool i's markers: 5 nails (cream: 3 spots, of which 1 and 2 are shown).
    engine::Sprite* getMarker(int tool, int i) const;
    int getMarkerCount(int tool) const { return tool == Cream ? kSpotCount : kNailCount; }
    engine::Sprite* getToolSprite(int tool) const { return Tool_Sprites.at(static_cast<size_t>(tool)); }
    engine::Sprite* getToolThumb(int tool) const { return Tool_Thumbs.at(static_cast<size_t>(tool)); }
    engine::Sprite* getDoneMark(int tool) const { return Done_Marks.at(static_cast<size_t>(tool)); }
    engine::Sprite* getRemoverBottle() const { return Remover_Bottle; }
    /// A point of the hand layer in the level layer's space (where it is drawn, zoom included).
    engine::Vec2 handToLevel(const engine::Vec2& handPoint) const;

protected:
    ManiCure() : PhaseLayer(LevelSceneId::ManiCure) {}
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override;

private:
    void buildHand();
    void buildNails();
    void buildBowlAndDryer();
    void buildTools();
    void buildMarkers();

    // soak and bowl
    void startBowlHint(bool shortForm);
    void pickUpBowl();
    void placeBowl();
    void releaseBowl();
    void setPanelEnabled(bool enabled);
    // dryer
    bool dryerAvailable() const;
    void pickUpDryer();
    void completeDryer();
    void releaseDryer();
    // tools
    bool pickUpTool(const engine::Vec2& point);
    /// One move of the remover or the shine tool over a nail: it counts when the tool lies
    /// nearer than `reach` to `target` (where it is drawn) and `wiped` still shows; `wiped`
    /// loses opacity, `shown` gains `gain`; true when `wiped` is then finished.
    bool wipeStep(int tool, engine::Sprite* target, engine::Sprite* wiped, engine::Sprite* shown, int gain, float reach,
                  float soundGuard, const char* sound);
    void stepRemover();
    void stepShine();
    void stepCream();
    void stepCutter();
    void nailBurst(engine::Sprite* on, int z);
    void completeTool(int tool);
    void releaseTool();
    void checkLevelComplete();
    // helpers
    void hold(float seconds);
    void zoomHand(float scale);
    void bobMarkers(int tool);
    void stopMarkers(int tool);
    engine::Vec2 toolPoint(int tool) const;
    std::array<engine::Sprite*, kNailCount>& markersOf(int tool);

    // offsets and state
    int Tall_Offset = 0;
    int Dryer_Tall_Offset = 0;
    int Tool_State = kNoTool;
    bool Drops_Ready = false;
    bool Dryer_Pending = false;
    bool Dryer_Done = false;
    int Drops_Cleared = 0;
    bool Panel_Created = false;
    bool Panel_Disabled = false;
    int Remover_Count = 0;
    int Cream_Count = 0;
    int Shine_Count = 0;
    int Cutter_Count = 0;
    int Tools_Done = 0;
    bool Completion_Started = false;
    int Soak_Count = 0;
    std::array<bool, kNailCount> Nail_Shined{};
    std::array<bool, kNailCount> Nail_Cut{};

    // nodes
    engine::Layer* Hand_Layer = nullptr;
    engine::Sprite* Background = nullptr;
    engine::Sprite* Hand = nullptr;
    engine::Sprite* Dryer_Area = nullptr;
    engine::Sprite* Dryer = nullptr;
    engine::ParticleSystem* Dryer_Particle = nullptr;
    engine::Sprite* Dryer_Hint_Hand = nullptr;
    engine::Sprite* Hand_Scratch = nullptr;
    std::array<engine::Sprite*, kNailCount> Final_Nails{};
    std::array<engine::Sprite*, kNailCount> BeforeCut_Nails{};
    std::array<engine::Sprite*, kNailCount> Yellow_Nails{};
    std::array<engine::Sprite*, kNailCount> Pink_Nails{};
    std::array<engine::Sprite*, kNailCount> Nail_Cut_Pieces{};
    engine::Sprite* Bowl = nullptr;
    engine::Sprite* Bowl_Target = nullptr;
    engine::Sprite* Bowl_Arrow = nullptr;
    engine::Sprite* Bowl_Hint_Hand = nullptr;
    engine::Layer* Tool_Layer = nullptr;
    std::array<engine::Sprite*, kToolCount> Tool_Sprites{};
    engine::Sprite* Cream_Tip = nullptr;
    engine::Sprite* Cutter_Tip = nullptr;
    std::array<engine::Sprite*, kSpotCount> Cream_Spots{};
    std::array<engine::Sprite*, kSpotCount> Cream_Marks{};
    std::array<engine::Sprite*, kNailCount> Remover_Markers{};
    std::array<engine::Sprite*, kNailCount> Cream_Markers{};  ///< the first three are used
    std::array<engine::Sprite*, kNailCount> Shine_Markers{};
    std::array<engine::Sprite*, kNailCount> Cutter_Markers{};
    engine::Sprite* Voice_Guard = nullptr;
    engine::Sprite* Menu_Button = nullptr;
    // made by the soaks (the latest soak's; each soak's nodes go once their actions end)
    engine::Sprite* Water_Tube = nullptr;
    engine::ProgressTimer* Water = nullptr;
    std::array<engine::Sprite*, kFlowerCount> Flowers{};
    std::array<engine::Sprite*, kDropCount> Water_Drops{};
    // made by the tool panel
    engine::Layer* Panel_Layer = nullptr;
    engine::Sprite* Remover_Bottle = nullptr;
    std::array<engine::Sprite*, kToolCount> Tool_Thumbs{};
    std::array<engine::Sprite*, kToolCount> Done_Marks{};
};
