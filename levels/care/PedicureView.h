#pragma once
// Level 6: the pedicure. A bare foot fills the screen, toes at the top; a tool panel slides in at
// the bottom with five tools the player drags onto the foot, in any order:
// - the filer shortens five long toenails (19 hits each, one nail per move, only a nail whose
//   base lies below the finger);
// - the nail-paint remover wipes five polishes (22 hits each, every polish under its tip);
// - the cream covers three spots (one hit each);
// - the wax cream fills five patches (25 hits each); then the tool panel slides down, the
//   strip-design panel slides up (ten designs on pages of 3, 3, 3 and 1), yes brings the tool
//   panel back dimmed, and the player peels the strip off the leg and drops it on a plate;
// - the fish spa: dropped on the foot, water rises and four fish nibble for 9.8 s.
// Each finished tool shows a done mark on its icon; when all five are done the heroine thanks
// the player, a phase burst plays, and 5 s after the last task the panel's done button pulses.
//
// The play area (background, leg, nails, spots, patches, strip, fish) is a layer that zooms to
// 1.1 about its centre while the filer, the remover or the cream is held. Tools and their tips
// live in the level layer: every hit test takes the tip into the play area's space, so a hit
// lands where the target is drawn.
//
// Input: one touch at a time through the template's one-by-one listener, refused while the
// level-complete popup is asked for or open, while the story character is busy and while the
// fish spa runs (the own menu button still answers then). A tool icon is picked only while it
// is visible, runs no action and has opacity 255 (icons are dimmed to 100 while the strip must
// be peeled and while the fish swim). The listener is off while a released tool flies back
// (0.3 s), and for the 5 s of the completion. Tool sounds are throttled by guard nodes: the leg
// (filer, 0.8 s) and the background (remover 0.8 s, cream and wax cream 0.5 s).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "kit/Helpers.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class ParticleSystem;
class ProgressTimer;
class Ref;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class HintAnimation;

class PedicureView : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(PedicureView)
    static engine::Scene* createScene();

    // --- what the finger drags (`tool state`) -------------------------------------------------------
    static constexpr int kNoTool = 0;
    static constexpr int kFilerState = 1;
    static constexpr int kRemoverState = 4;
    static constexpr int kCreamState = 5;
    static constexpr int kWaxCreamState = 6;
    static constexpr int kFishSpaState = 7;
    static constexpr int kStripState = 10;

    /// Panel icons and task flags, in index order.
    enum Tool : int { Filer = 0, Remover = 1, Cream = 2, WaxCream = 3, FishSpa = 4 };
    static constexpr int kToolCount = 5;
    static constexpr int kNoSelection = -1;

    // --- counts -------------------------------------------------------------------------------------
    static constexpr int kNailCount = 5;
    static constexpr int kSpotCount = 3;
    static constexpr int kPatchCount = 5;
    static constexpr int kDirtCount = 4;
    static constexpr int kHintCount = 15;
    static constexpr int kFishCount = 4;
    static constexpr int kBubbleCount = 101;
    static constexpr int kDesignCount = 10;
    static constexpr int kPageCount = 4;
    static constexpr std::array<int, kPageCount> kPageSizes{3, 3, 3, 1};

    // --- hint overlays --------------------------------------------------------------------------------
    static constexpr int kFilerHints = 0;    ///< 0..4, one per long nail
    static constexpr int kRemoverHints = 5;  ///< 5..9, one per polish
    static constexpr int kCreamHints = 10;   ///< 10..12, one per spot
    static constexpr int kWaxHint = 13;      ///< the wax cream's hand, then the strip's
    static constexpr int kFishHint = 14;

    // --- opacities ---------------------------------------------------------------------------------------
    static constexpr uint8_t kIconReady = 255;
    static constexpr uint8_t kIconDimmed = 100;
    static constexpr uint8_t kArrowDimmed = 150;
    /// A strip held by the finger: not peelable again until it lies back at 255.
    static constexpr uint8_t kStripHeld = 254;

    // --- times ----------------------------------------------------------------------------------------------
    static constexpr float kPanelSlideDelay = 1.0f;
    static constexpr float kPanelSlide = 1.0f;
    static constexpr float kZoom = 1.1f;
    static constexpr float kZoomSeconds = 0.2f;
    static constexpr float kFilerGuard = 0.8f;
    static constexpr float kRemoverGuard = 0.8f;
    static constexpr float kCreamGuard = 0.5f;
    static constexpr float kWaxGuard = 0.5f;
    static constexpr float kPanelSwap = 0.3f;  ///< the tool and strip panels, each way
    static constexpr float kRemoverBurstDelay = 0.1f;
    static constexpr float kCompletionWait = 1.0f;
    static constexpr float kCompletionPulseAfter = 4.0f;
    static constexpr float kSpaSeconds = 9.0f;

    // --- layout (play-area space for the foot, tool-panel space for the icons) ------------------------
    static constexpr engine::Vec2 kParked{kParkedCoordinate, kParkedCoordinate};
    static constexpr std::array<engine::Vec2, kNailCount> kNailAt{
        {{198, 723}, {336, 803}, {442, 729}, {534, 671}, {633, 559}}};
    static constexpr std::array<engine::Vec2, kNailCount> kPolishAt{
        {{196, 699}, {334, 785}, {440, 712}, {534, 656}, {634, 548}}};
    static constexpr std::array<engine::Vec2, kSpotCount> kSpotAt{{{188, 516}, {374, 494}, {557, 437}}};
    static constexpr std::array<engine::Vec2, kPatchCount> kPatchAt{
        {{182, 509}, {328, 546}, {432, 551}, {525, 489}, {625, 404}}};
    static constexpr std::array<engine::Vec2, kToolCount> kIconAt{
        {{159, 157}, {329, 149}, {443, 157}, {565, 159}, {686, 156}}};
    static constexpr std::array<engine::Vec2, kToolCount> kDoneMarkAt{
        {{195, 135}, {345, 126}, {409, 135}, {591, 125}, {703, 127}}};
    /// Where the fish spa starts when the tool is over it, and the arrow that shows it.
    static constexpr engine::Vec2 kSpaPoint{383, 252};
    static constexpr engine::Vec2 kStripHome{378, 469};
    static constexpr engine::Vec2 kPlateIn{102, 317};
    static constexpr engine::Vec2 kPlateAway{-898, 217};
    /// Tip offsets from the in-hand picture.
    static constexpr engine::Vec2 kFilerTip{-10, 0};
    static constexpr engine::Vec2 kRemoverTip{-72, 148};
    static constexpr engine::Vec2 kCreamTip{161, 81};
    static constexpr engine::Vec2 kWaxTip{-93, 131};
    /// The cream and the fish spa are held this far above the finger.
    static constexpr engine::Vec2 kLift{0, 20};

    /// Thumbnail slot k of the strip panel.
    static engine::Vec2 slotOf(int k);

    // --- operations ------------------------------------------------------------------------------------------
    /// Ends the level once all five task flags are set (once).
    void check_All_Tool_Complete();
    /// Every button of the strip panel (told apart by tag).
    void Bandage_Action_BottomPanel(engine::Ref* sender);
    static constexpr int kYesTag = 1000;
    static constexpr int kNextTag = 1001;
    static constexpr int kPrevTag = 1002;
    static constexpr int kThumbTag = 1003;  ///< + design index

    void hideOverlayControls() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests ---------------------------------------------------------------------------------
    int getToolState() const { return _toolState; }
    int getSelectedTool() const { return _selectedTool; }
    bool isTaskDone(Tool t) const { return _done[static_cast<size_t>(t)]; }
    bool isFishSpaRunning() const { return _fishSpaRunning; }
    bool isCompleted() const { return _completed; }
    int getCurrentPage() const { return _currentPage; }
    int getPageEnd() const { return _pageEnd; }
    int getSelectedDesign() const { return _selectedDesign; }

    engine::Layer* getPlayArea() const { return _playArea; }
    engine::Layer* getToolPanel() const { return _toolPanel; }
    engine::Layer* getStripPanel() const { return _stripPanel; }
    engine::Sprite* getBackground() const { return _background; }
    engine::Sprite* getLeg() const { return _leg; }
    engine::Sprite* getNail(int i) const { return _nails.at(static_cast<size_t>(i)); }
    engine::ParticleSystem* getFilingDust(int i) const { return _dust.at(static_cast<size_t>(i)); }
    engine::Sprite* getPolish(int i) const { return _polishes.at(static_cast<size_t>(i)); }
    engine::Sprite* getDirt(int i) const { return _dirt.at(static_cast<size_t>(i)); }
    engine::Sprite* getSpot(int i) const { return _spots.at(static_cast<size_t>(i)); }
    engine::Sprite* getPatch(int i) const { return _patches.at(static_cast<size_t>(i)); }
    engine::Sprite* getIcon(int i) const { return _icons.at(static_cast<size_t>(i)); }
    engine::Sprite* getCottonPad() const { return _cottonPad; }
    engine::Sprite* getDoneMark(int i) const { return _doneMarks.at(static_cast<size_t>(i)); }
    /// The in-hand picture and the tip of a tool (the fish spa has no tip).
    engine::Sprite* getInHand(int i) const { return _inHand.at(static_cast<size_t>(i)); }
    engine::Sprite* getTip(int i) const { return _tips.at(static_cast<size_t>(i)); }
    HintAnimation* getHint(int i) const { return _hints.at(static_cast<size_t>(i)); }
    engine::Menu* getStripMenu() const { return _stripMenu; }
    engine::MenuItemImage* getThumbnail(int k) const { return _thumbs.at(static_cast<size_t>(k)); }
    engine::MenuItemImage* getNextButton() const { return _nextButton; }
    engine::MenuItemImage* getPrevButton() const { return _prevButton; }
    engine::MenuItemImage* getYesButton() const { return _yesButton; }
    engine::Sprite* getStrip() const { return _strip; }
    engine::Sprite* getPlateStrip() const { return _plateStrip; }
    engine::Sprite* getPlate() const { return _plate; }
    engine::Sprite* getWaterTube() const { return _waterTube; }
    engine::ProgressTimer* getWater() const { return _water; }
    engine::SkeletonNode* getFish(int i) const { return _fish.at(static_cast<size_t>(i)); }
    const std::vector<engine::Sprite*>& getBubbles() const { return _bubbles; }

protected:
    PedicureView() : PhaseLayer(LevelSceneId::PedicureView) {}
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override;

private:
    void buildPlayArea();
    void buildToolPanel();
    void buildTools();
    void buildStripPanel();
    void buildFishSpa();

    // touch steps
    bool pickIcon(const engine::Vec2& panelPoint);
    void pickUp(int tool);
    bool stripPeelable(const engine::Vec2& areaPoint) const;
    void peel();
    void moveFiler();
    void moveRemover();
    void moveCream();
    void moveWaxCream();
    void moveStrip();
    void moveFishSpa();
    void release();
    void returnToPanel(int tool, std::function<void()> toolPart);
    void endTask(int tool);
    void startFishSpa();
    void endFishSpa();

    // strip panel
    void nextPage(engine::MenuItemImage* arrow);
    void prevPage(engine::MenuItemImage* arrow);
    void chooseDesign(int k);
    void confirmDesign();
    void hideShownThumbnails();
    void showThumbnail(int i, float seconds);

    // helpers
    void showButtons();
    void hideButtons();
    void setIconsOpacity(uint8_t opacity);
    void zoomPlayArea(float scale);
    void hideHints(int first, int count, bool arrowsOnly);
    void toolBurst(const engine::Vec2& areaPoint, float delay);
    engine::Vec2 areaPoint() const;
    engine::Vec2 iconHome(int tool) const;
    engine::Rect tipBox(int tool) const;
    void placeTool(int tool, const engine::Vec2& at, const engine::Vec2& tipOffset);

    int _toolState = kNoTool;
    int _selectedTool = kNoSelection;
    std::array<bool, kToolCount> _done{};
    bool _waxSpread = false;
    bool _fishSpaRunning = false;
    bool _completed = false;
    bool _completionLock = false;
    bool _playStarted = false;
    int _currentPage = 0;
    int _pageEnd = kPageSizes[0];
    int _selectedDesign = -1;

    engine::Layer* _playArea = nullptr;
    engine::Layer* _toolPanel = nullptr;
    engine::Layer* _stripPanel = nullptr;
    engine::Sprite* _background = nullptr;
    engine::Sprite* _leg = nullptr;
    engine::Sprite* _waterTube = nullptr;
    engine::ProgressTimer* _water = nullptr;
    std::array<engine::Sprite*, kNailCount> _nails{};
    std::array<engine::ParticleSystem*, kNailCount> _dust{};
    std::array<engine::Sprite*, kNailCount> _polishes{};
    std::array<engine::Sprite*, kDirtCount> _dirt{};
    std::array<engine::Sprite*, kSpotCount> _spots{};
    std::array<engine::Sprite*, kPatchCount> _patches{};
    std::array<engine::Sprite*, kToolCount> _icons{};
    engine::Sprite* _cottonPad = nullptr;
    std::array<engine::Sprite*, kToolCount> _doneMarks{};
    std::array<engine::Sprite*, kToolCount> _inHand{};
    std::array<engine::Sprite*, kToolCount> _tips{};
    std::array<HintAnimation*, kHintCount> _hints{};
    engine::Menu* _stripMenu = nullptr;
    std::array<engine::MenuItemImage*, kDesignCount> _thumbs{};
    engine::MenuItemImage* _nextButton = nullptr;
    engine::MenuItemImage* _prevButton = nullptr;
    engine::MenuItemImage* _yesButton = nullptr;
    engine::Sprite* _strip = nullptr;
    engine::Sprite* _plateStrip = nullptr;
    engine::Sprite* _plate = nullptr;
    std::array<engine::SkeletonNode*, kFishCount> _fish{};
    std::vector<engine::Sprite*> _bubbles;
};
