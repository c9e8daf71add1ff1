#pragma once
// The second scene of level 1: the heroine sits with messy hair. The player straightens it in
// four strokes with the hair straightener, then takes the toothbrush, watches the toothpaste go
// on and brushes her teeth until the foam is complete; then the done button pulses.
//
// Input: the engine's whole event dispatcher is off for the first 3 s of the scene (also when
// the round fade that brings the scene in switches it on as it ends) and for the 1 s of each
// hair stroke.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class P2_TeethBrush : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(P2_TeethBrush)
    static engine::Scene* createScene();

    static constexpr int kSectionCount = 4;
    /// The section number once the hair is done.
    static constexpr int kHairDone = kSectionCount + 1;
    /// Seconds without input at the start of the scene and during a stroke.
    static constexpr float kStartLock = 3.0f;
    static constexpr float kStrokeLock = 1.0f;
    /// Brushing moves at which the voice comes and at which the teeth are done.
    static constexpr int kVoiceMove = 50;
    static constexpr int kDoneMove = 250;
    /// How long the brushing loop runs before a brushing move starts it afresh.
    static constexpr float kBrushLoopSpan = 5.25f;
    /// From the last brushing move to the phase burst's request, and that request's delay.
    static constexpr float kBurstWait = 1.5f;
    static constexpr float kBurstDelay = 1.0f;

    // Opacity marks (no visible change).
    static constexpr uint8_t kToolEnabled = 255;
    static constexpr uint8_t kToolUsed = 150;
    static constexpr uint8_t kToolWaiting = 155;
    static constexpr uint8_t kLoopRunning = 253;    ///< on the background
    static constexpr uint8_t kBrushingRuns = 252;   ///< on the heroine

    struct HairSection {
        engine::Vec2 start;      ///< where the start marker stands (the stroke's contact point)
        engine::Vec2 indicator;  ///< where the indicator shows
    };
    /// The four sections in stroke order (the tall-screen offset applied).
    static std::array<HairSection, kSectionCount> hairSections();

    /// Where the brush waits, ready to be taken.
    static constexpr engine::Vec2 kBrushRest{525.f, 270.f};

    // --- the template's hooks ------------------------------------------------------------------
    /// The tools in use over the burst layer; the 3 s start lock.
    void afterSetUp() override;
    /// "Time to start my special day.mp3"; 3 s later the straightening line as the tracked sound.
    void Start_Vocal(float dt = 0) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Every 0.1 s: a new idle pair when the heroine has nothing else to do.
    void IdleAnimation(float dt = 0);
    /// Places the start marker of the current section (none once the hair is done).
    void Indication_Position();

    // --- state, for tests -----------------------------------------------------------------------
    engine::Sprite* getBackground() const { return _background; }
    engine::SkeletonNode* getHeroine() const { return _heroine; }
    engine::Sprite* getMouthArea() const { return _mouthArea; }
    /// k = 1 straightener, 2 toothbrush, 3 the prop beside it.
    engine::Sprite* getPanelTool(int k) const { return (k >= 1 && k <= 3) ? _panelTool[k - 1] : nullptr; }
    engine::Sprite* getInUseStraightener() const { return _inUseStraightener; }
    engine::Sprite* getInUseBrush() const { return _inUseBrush; }
    engine::Sprite* getBrushForPasting() const { return _brushForPasting; }
    engine::Sprite* getOpenTube() const { return _openTube; }
    engine::Sprite* getPaste() const { return _paste; }
    engine::Sprite* getIndicator() const { return _indicator; }
    engine::Sprite* getHitBox() const { return _hitBox; }
    /// The start marker of the current section (the last one placed).
    engine::Sprite* getStartMarker() const { return _startMarker; }
    int getSection() const { return _section; }
    int getBrushMoves() const { return _brushMoves; }
    float getFoam() const { return _foam; }
    unsigned getTrackedSound() const { return _trackedSound; }
    bool isStraightenerHeld() const;
    bool isBrushHeld() const;

protected:
    P2_TeethBrush() : PhaseLayer(LevelSceneId::P2_TeethBrush) {}
    bool buildLevel() override;

private:
    void buildTools();
    void startToothpaste();
    void moveStraightener(const engine::Vec2& p);
    void stroke();
    void endStroke();
    void hairDone();
    void moveBrush(const engine::Vec2& p);
    void brushOnMouth();
    void brushOffMouth();
    void teethDone();
    void runBrushing(bool queued);
    /// Starts a sound whose id replaces the tracked sound.
    void playTracked(const std::string& file, bool loop = false);
    void stopTracked();

    engine::Sprite* _background = nullptr;
    engine::SkeletonNode* _heroine = nullptr;
    engine::Sprite* _mouthArea = nullptr;
    std::array<engine::Sprite*, 3> _panelTool{};
    engine::Sprite* _inUseStraightener = nullptr;
    engine::Sprite* _inUseBrush = nullptr;
    engine::Sprite* _openTube = nullptr;
    engine::Sprite* _brushForPasting = nullptr;
    engine::Sprite* _paste = nullptr;
    engine::Sprite* _indicator = nullptr;
    engine::Sprite* _hitBox = nullptr;
    engine::Sprite* _startMarker = nullptr;

    int _section = 1;
    int _brushMoves = 0;
    int _foamSteps = 0;
    float _foam = 0.f;
    unsigned _trackedSound = 0;
    bool _brushRestarted = false;
};
