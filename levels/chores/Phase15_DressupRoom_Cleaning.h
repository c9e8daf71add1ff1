#pragma once
// Level 15: tidying the dressing room. Sixteen things lie about the room; the player drags each
// back to its place in the cupboard, where it snaps in as soon as it comes within 30 units of
// its place (a dress is aimed below its hanger). The two books and the two towels go to the first
// free place of their pair. When all sixteen are back the phase burst plays, the done button
// pulses and a thank-you voice plays.
//
// Input: touches are refused while the story character walks and once the level-complete popup
// is asked for. Idle: 20 s without a touch gives the idle voice, again every 20 s.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

class HintAnimation;

class Phase15_DressupRoom_Cleaning : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase15_DressupRoom_Cleaning)
    static engine::Scene* createScene();

    static constexpr int kThingCount = 16;
    static constexpr int kPlaceCount = 21;
    /// A thing snaps in closer than this to its target point.
    static constexpr float kSnapDistance = 30.f;
    static constexpr float kLiftAbove = 80.f;
    /// The idle voice comes on the 20th second without a touch.
    static constexpr int kIdleVoiceSeconds = 20;
    static constexpr const char* kIdleVoice = "Put the things back on their places.mp3";
    static constexpr const char* kThanks = "This room looks so clean thank you so much for your help.mp3";

    static engine::Vec2 homeOf(int thing);
    /// Where thing n must be brought (its place's position in the level, a dress lower).
    engine::Vec2 targetOf(int thing) const;

    /// Every second: the idle voice on the 20th second without a touch.
    void idleView(float dt = 0);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests -----------------------------------------------------------------------
    engine::Sprite* getThing(int n) const { return validThing(n) ? _things[n - 1] : nullptr; }
    /// Place p (1 to 21): the cupboard's child that waits for a thing (a hanger for 17 to 21).
    engine::Sprite* getPlace(int p) const { return validPlace(p) ? _places[p - 1] : nullptr; }
    engine::Sprite* getHighlight(int p) const { return validPlace(p) ? _highlights[p - 1] : nullptr; }
    /// The dress picture on hanger p (18 to 21), else null.
    engine::Sprite* getHangingDress(int p) const { return validPlace(p) ? _dresses[p - 1] : nullptr; }
    engine::Sprite* getCupboard() const { return _cupboard; }
    HintAnimation* getHint() const { return _hint; }
    int getSelectedItem() const { return _selected; }
    int getPlacedCount() const { return _placed; }
    int getIdleSeconds() const { return _idleSeconds; }

protected:
    Phase15_DressupRoom_Cleaning() : PhaseLayer(LevelSceneId::Phase15_DressupRoom_Cleaning) {}
    bool buildLevel() override;
    void afterSetUp() override;
    /// The arrow hint over one of the first ten things, at random.
    void afterStory() override;

private:
    static bool validThing(int n) { return n >= 1 && n <= kThingCount; }
    static bool validPlace(int p) { return p >= 1 && p <= kPlaceCount; }
    static int restingZ(int thing);
    void buildPlaces();
    void startPulse(engine::Sprite* thing);
    /// The place whose tag is the thing's number.
    int placeOf(int thing) const;
    /// The highlight that shows while the thing is held.
    engine::Sprite* highlightFor(int thing) const;
    void putBack(int thing);
    void checkViewDone();
    void showArrowOver(const engine::Vec2& p);

    engine::Sprite* _background = nullptr;
    engine::Sprite* _cupboard = nullptr;
    HintAnimation* _hint = nullptr;
    std::array<engine::Sprite*, kThingCount> _things{};
    std::array<engine::Sprite*, kPlaceCount> _places{};
    std::array<engine::Sprite*, kPlaceCount> _highlights{};
    std::array<engine::Sprite*, kPlaceCount> _dresses{};
    int _selected = 0;
    int _placed = 0;
    int _idleSeconds = 0;
};
