#pragma once
// Level 4: the face spa. The heroine's face fills the screen; the player treats it with the tools
// of a paged tool panel at the bottom: towel, shower and three face masks with their brushes
// (pages 0 to 2), dark-circle remover and tweezer (page 4), two cucumber slices (page 5), steam,
// cream and glow bottle (page 6). Page 3 (the pimple removers) is numbered but never shown: the
// arrows step over it.
//
// How the work is measured: a mask, the cream and the dark circles are rubbed off window-size
// render textures stamp by stamp, but whether a rub is complete is read from a checkpoint grid
// (invisible sprites on fixed points of the face, shrunk to scale 0 when the tool tip passes over
// them): the rub is complete when all of them are gone. Other tools count: 28 water drops wiped,
// a hair plucked at its sixth touch of the tweezer, 100 glowing moves in one drag, 81 steaming
// moves in one drag. Each of the sixteen tasks is counted once in the task flags; the sixteenth
// ends the level at the end of a touch (the done button pulses, "Feeling good.mp3" 1 s later).
//
// Input: one touch at a time through the template's one-by-one listener; a touch is refused
// while the level-complete popup is open, the story character moves or the story backdrop
// shows. A tool is held from its pick-up to the end of the touch, or until its move step
// finishes its task. A tool or arrow that runs an action ignores a touch. The background is the
// one sound guard: a throttled sound plays only while it runs no action.
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class ParticleSystem;
class RenderTexture;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class SpaView : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(SpaView)
    static engine::Scene* createScene();

    // --- task flags ------------------------------------------------------------------------------
    static constexpr int kTowelTask = 1;      ///< + page (0 to 2): towel wipe after that mask
    static constexpr int kWashTask = 4;       ///< + page: mask washed off with the shower
    static constexpr int kMaskTask = 7;       ///< + page: mask applied
    static constexpr int kCucumbersOnTask = 11;
    static constexpr int kDarkCircleTask = 12;
    static constexpr int kEyebrowTask = 13;
    static constexpr int kGlowTask = 14;
    static constexpr int kCreamTask = 15;
    static constexpr int kSteamTask = 16;
    static constexpr int kCucumberWashTask = 17;
    static constexpr int kCompletionPending = 19;
    /// Tasks a player can do; the level ends when exactly this many are counted.
    static constexpr int kTaskGoal = 16;

    // --- tools in hand --------------------------------------------------------------------------
    static constexpr int kNoTool = 0;
    static constexpr int kTowel = 202;
    static constexpr int kShower = 203;
    static constexpr int kMaskBrush = 204;
    static constexpr int kFirstCucumber = 207;
    static constexpr int kSecondCucumber = 208;
    static constexpr int kDarkCircleRemover = 209;
    static constexpr int kTweezer = 210;
    static constexpr int kCreamHand = 211;
    static constexpr int kGlowBottle = 212;
    /// What a running shower does: wet the face, or wash the applied mask off.
    static constexpr int kShowerWets = 0;
    static constexpr int kShowerWashes = 204;

    // --- pages and arrows ------------------------------------------------------------------------
    static constexpr int kPageCount = 7;
    static constexpr int kNeverShownPage = 3;
    static constexpr int kNextTag = 101;
    static constexpr int kPrevTag = 102;
    static constexpr uint8_t kDimmed = 150;
    static constexpr uint8_t kEnabled = 255;
    /// The steam thumb's mark of its task done.
    static constexpr uint8_t kSteamDone = 254;

    // --- counts and thresholds ----------------------------------------------------------------------
    static constexpr int kBubbleCount = 46;
    static constexpr int kFaceCheckpoints = 38;
    static constexpr int kUnderEyeCheckpoints = 18;
    static constexpr int kPimpleCount = 10;
    static constexpr int kHairCount = 8;
    static constexpr int kDropCount = 28;
    static constexpr int kDirtCount = 3;
    static constexpr int kShowerTicksToWet = 50;
    static constexpr int kGlowMoves = 100;
    static constexpr int kSteamMoves = 80;  ///< the task counts once the count is above this
    static constexpr uint8_t kHairPlucked = 229;  ///< a hair at this opacity or less comes out
    static constexpr int kHairOnBrow = 10;
    static constexpr int kTweezerDone = 9;

    static constexpr float kBlinkInterval = 2.5f;
    static constexpr float kFeelingGoodDelay = 1.0f;
    static constexpr float kCucumberWashDelay = 1.0f;

    // --- the point sets (design points; each sprite stands I5_Width lower) ----------------------
    static const std::array<engine::Vec2, kBubbleCount>& bubblePoints();
    static const std::array<engine::Vec2, kFaceCheckpoints>& faceGridPoints();
    static const std::array<engine::Vec2, kUnderEyeCheckpoints>& underEyeGridPoints();
    static const std::array<engine::Vec2, kPimpleCount>& pimplePoints();
    /// Already lowered by I5_Width.
    static const std::array<engine::Vec2, kHairCount>& hairPositions();
    static const std::array<engine::Vec2, kDropCount>& dropPoints();

    // --- operations of the level ------------------------------------------------------------------
    /// Both arrows call it with the tapped arrow.
    void controlNextPrev(engine::Ref* sender);
    /// The page reset every page change performs.
    void scaleAllPanelItems();
    void Show_faceDummy();
    void Hide_Bubble();
    void Hide_Water_Drops();
    void Show_Water_Drops();
    void openEye();
    void closeEye();
    void EyeBlink(float dt = 0);
    /// Counts a task flag once.
    void ToolCompleteFun(int bit);
    /// The level-end check, made at every touch end while completion is pending.
    void CompleteView();
    /// Erases the canvas along the touch's last move.
    void setSmoothRender(engine::Touch* touch);
    /// Clears the checkpoints under the tool tip; true when the grid in use is all cleared.
    bool maskVisibleFun();
    void showerVisibleFun(float dt = 0);
    void maskDone();
    void cucumberVisibleFun(float dt = 0);
    void steamComplition();
    /// Fills the cover texture with the plain face, as it shows on screen.
    void faceSnapshot();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests ---------------------------------------------------------------------------
    const std::bitset<20>& getTaskBits() const { return _taskBits; }
    int getTaskCount() const { return _taskCount; }
    int getPage() const { return _page; }
    int getToolInHand() const { return _toolInHand; }
    int getMaskIndex() const { return _maskIndex; }
    int getShowerMode() const { return _showerMode; }
    int getShowerTicks() const { return _showerTicks; }
    int getWipedDrops() const { return _wipedDrops; }
    bool isSteamOn() const { return _steamOn; }
    bool hasCucumberOnLeftEye() const { return _cucumberOnEye[0]; }
    bool hasCucumberOnRightEye() const { return _cucumberOnEye[1]; }

    engine::Sprite* getBackground() const { return _background; }
    engine::RenderTexture* getCoverTexture() const { return _coverTexture; }
    engine::RenderTexture* getCircleTexture() const { return _circleTexture; }
    engine::RenderTexture* getRubTarget() const { return _rubTarget; }
    engine::Layer* getFaceLayer() const { return _faceLayer; }
    engine::Layer* getPanelLayer() const { return _panelLayer; }
    engine::Sprite* getFace() const { return _face; }
    /// 0 green, 1 blue, 2 white, 3 the cream.
    engine::Sprite* getFaceMask(int i) const { return _faceMasks.at(static_cast<size_t>(i)); }
    engine::Sprite* getEyelid() const { return _eyelid; }
    engine::Sprite* getDarkCircles() const { return _darkCircles; }
    engine::Sprite* getDirt(int i) const { return _dirt.at(static_cast<size_t>(i)); }
    engine::Sprite* getEyeMarker(int i) const { return _eyeMarkers.at(static_cast<size_t>(i)); }
    /// 0 left, 1 right.
    engine::Sprite* getEyeCucumber(int i) const { return _eyeCucumbers.at(static_cast<size_t>(i)); }
    engine::Menu* getArrowMenu() const { return _arrowMenu; }
    engine::MenuItemImage* getNextArrow() const { return _nextArrow; }
    engine::MenuItemImage* getPrevArrow() const { return _prevArrow; }
    engine::Sprite* getPanelBackground() const { return _panelBackground; }
    engine::Sprite* getWhiteDot(int k) const { return _whiteDots.at(static_cast<size_t>(k)); }
    engine::Sprite* getTowel() const { return _towel; }
    engine::Sprite* getShower() const { return _shower; }
    engine::Sprite* getMaskBowl(int m) const { return _maskBowls.at(static_cast<size_t>(m)); }
    engine::Sprite* getMaskBrush(int m) const { return _maskBrushes.at(static_cast<size_t>(m)); }
    engine::Sprite* getPimpleRemover() const { return _pimpleRemover; }
    engine::Sprite* getMarkRemover() const { return _markRemover; }
    engine::Sprite* getDarkCircleRemover() const { return _darkCircleRemover; }
    engine::Sprite* getTweezer() const { return _tweezer; }
    engine::Sprite* getCucumberPlate() const { return _cucumberPlate; }
    /// 0 the first slice, 1 the second.
    engine::Sprite* getPanelCucumber(int i) const { return _panelCucumbers.at(static_cast<size_t>(i)); }
    engine::Sprite* getSteamThumb() const { return _steamThumb; }
    engine::Sprite* getCreamJar() const { return _creamJar; }
    engine::Sprite* getCreamMove() const { return _creamMove; }
    engine::Sprite* getCreamHand() const { return _creamHand; }
    engine::Sprite* getBlusherBox() const { return _blusherBox; }
    engine::Sprite* getGlowBottle() const { return _glowBottle; }
    engine::Sprite* getToolTip() const { return _toolTip; }
    engine::Sprite* getSpare(int i) const { return _spares.at(static_cast<size_t>(i)); }
    engine::ParticleSystem* getSteamParticle() const { return _steamParticle; }
    engine::ParticleSystem* getShowerParticle() const { return _showerParticle; }
    engine::ParticleSystem* getToolBurst() const { return _toolBurst; }
    engine::ParticleSystem* getPhaseBurst() const { return _phaseBurst; }
    engine::ParticleSystem* getSparkles() const { return _sparkles; }
    engine::ParticleSystem* getPimpleBurst() const { return _pimpleBurst; }
    const std::vector<engine::Sprite*>& getBubbles() const { return _bubbles; }
    const std::vector<engine::Sprite*>& getFaceGrid() const { return _faceGrid; }
    const std::vector<engine::Sprite*>& getUnderEyeGrid() const { return _underEyeGrid; }
    const std::vector<engine::Sprite*>& getPimples() const { return _pimples; }
    const std::vector<engine::Sprite*>& getPimpleMarkers() const { return _pimpleMarkers; }
    const std::vector<engine::Sprite*>& getHairs() const { return _hairs; }
    const std::vector<engine::Sprite*>& getDrops() const { return _drops; }
    /// The icons each page shows, in the panel layer.
    std::vector<engine::Sprite*> pageItems(int page) const;
    /// Every tool icon of the panel (twenty).
    std::vector<engine::Sprite*> allToolIcons() const;

protected:
    SpaView() : PhaseLayer(LevelSceneId::SpaView) {}
    bool buildLevel() override;

private:
    void createPlayArea();
    void buildFace();
    void buildPointSets();
    void waterDrops();
    void buildHairs();
    void buildPanel();
    void buildToolIcons();
    void buildParticles();

    // touch steps
    bool pickUp(const engine::Vec2& panelPoint);
    void finishPickUp();
    void commonPickUp(engine::Sprite* tool, int code, const char* voice, int voiceTask, const std::string& picture,
                      int z = 10);
    void moveStep(engine::Touch* touch);
    void endStep(engine::Touch* touch);
    void putBack(int tool);
    void goHome(engine::Sprite* tool, const engine::Vec2& home, const std::string& picture, float seconds = 0.4f);

    void moveTowel(engine::Touch* touch, const engine::Vec2& p);
    void moveShower(const engine::Vec2& p);
    void moveMaskBrush(engine::Touch* touch, const engine::Vec2& p);
    void moveCucumber(int i, const engine::Vec2& p);
    void moveDarkCircleRemover(engine::Touch* touch, const engine::Vec2& p);
    void moveTweezer(engine::Touch* touch, const engine::Vec2& p);
    void moveCreamHand(engine::Touch* touch, const engine::Vec2& p);
    void moveGlowBottle(engine::Touch* touch, const engine::Vec2& p);
    void moveSteam(const engine::Vec2& p);
    void endSteam();
    void resetCreamJar();
    void takeCreamOff();
    void copyDarkCircles();
    void cucumberReset();

    /// Plays the sound and holds the guard for its time, when the guard is idle.
    void throttled(const char* file, float guard, unsigned* id = nullptr);
    void stopEffect(unsigned& id);
    void hideUIIfPanel();
    void showUIIfPanel();
    int currentMaskPage() const { return (_page >= 0 && _page <= 2) ? _page : -1; }
    engine::Vec2 panelPointOf(const engine::Vec2& layerPoint) const;

    /// What a pick-up does after its own move step.
    enum class AfterPickUp { Nothing, ShowerSpray, CreamHandOnFace };
    AfterPickUp _afterPickUp = AfterPickUp::Nothing;
    std::bitset<20> _taskBits;
    int _taskCount = 0;
    int _page = 0;
    int _toolInHand = -1;  // no tool at set-up
    int _maskIndex = 0;
    int _showerMode = kShowerWets;
    int _showerTicks = 0;
    int _wipedDrops = 0;
    bool _steamOn = false;
    std::array<bool, 2> _cucumberOnEye{};
    unsigned _showerLoop = 0;
    unsigned _maskSound = 0;
    unsigned _darkCircleSound = 0;
    unsigned _creamSound = 0;
    unsigned _glowLoop = 0;
    unsigned _steamLoop = 0;

    engine::Sprite* _background = nullptr;
    engine::RenderTexture* _coverTexture = nullptr;
    engine::RenderTexture* _circleTexture = nullptr;
    engine::RenderTexture* _rubTarget = nullptr;
    engine::RenderTexture* _firstTexture = nullptr;
    engine::Layer* _faceLayer = nullptr;
    engine::Sprite* _eyeWhites = nullptr;
    engine::Sprite* _eyeballs = nullptr;
    engine::Sprite* _face = nullptr;
    std::array<engine::Sprite*, 4> _faceMasks{};
    engine::Sprite* _eyebrowBase = nullptr;
    engine::Sprite* _eyelid = nullptr;
    engine::Sprite* _darkCircles = nullptr;
    std::array<engine::Sprite*, kDirtCount> _dirt{};
    std::array<engine::Sprite*, 2> _eyeMarkers{};
    std::array<engine::Sprite*, 2> _eyeCucumbers{};
    std::array<engine::Vec2, 2> _eyeCucumberHomes{};

    engine::Layer* _panelLayer = nullptr;
    engine::Sprite* _panelBackground = nullptr;
    engine::Menu* _arrowMenu = nullptr;
    engine::MenuItemImage* _prevArrow = nullptr;
    engine::MenuItemImage* _nextArrow = nullptr;
    std::array<engine::Sprite*, kPageCount> _yellowDots{};
    std::array<engine::Sprite*, kPageCount> _whiteDots{};
    engine::Sprite* _towel = nullptr;
    engine::Sprite* _shower = nullptr;
    std::array<engine::Sprite*, 3> _maskBowls{};
    std::array<engine::Sprite*, 3> _maskBrushes{};
    engine::Sprite* _pimpleRemover = nullptr;
    engine::Sprite* _markRemover = nullptr;
    engine::Sprite* _darkCircleRemover = nullptr;
    engine::Sprite* _tweezer = nullptr;
    engine::Sprite* _cucumberPlate = nullptr;
    std::array<engine::Sprite*, 2> _panelCucumbers{};
    std::array<engine::Vec2, 2> _cucumberHomes{};
    engine::Sprite* _steamThumb = nullptr;
    engine::Sprite* _creamJar = nullptr;
    engine::Sprite* _creamMove = nullptr;
    engine::Sprite* _creamHand = nullptr;
    engine::Sprite* _blusherBox = nullptr;
    engine::Sprite* _glowBottle = nullptr;
    engine::Sprite* _toolTip = nullptr;
    std::array<engine::Sprite*, 2> _spares{};

    engine::ParticleSystem* _steamParticle = nullptr;
    engine::ParticleSystem* _showerParticle = nullptr;
    engine::ParticleSystem* _toolBurst = nullptr;
    engine::ParticleSystem* _phaseBurst = nullptr;
    engine::ParticleSystem* _sparkles = nullptr;
    engine::ParticleSystem* _pimpleBurst = nullptr;

    std::vector<engine::Sprite*> _bubbles;
    std::vector<engine::Sprite*> _faceGrid;
    std::vector<engine::Sprite*> _underEyeGrid;
    std::vector<engine::Sprite*> _pimples;
    std::vector<engine::Sprite*> _pimpleMarkers;
    std::vector<engine::Sprite*> _hairs;
    std::vector<engine::Sprite*> _drops;
};
