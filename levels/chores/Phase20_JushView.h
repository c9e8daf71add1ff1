#pragma once
// Level 19: the juice bar. A girl stands at the counter and a thinking popup shows what she
// wants, a juice or a fruit drink, one of six. The player opens the right shelf of the fridge
// (the up and down buttons), drags the requested item onto the glass (where the hint hand
// stands) to pour, carries the full glass up to the girl and taps the hint hand to hand it
// over; she drinks and thanks, and 1.5 s later a new serving with a new request starts. The
// servings never end: the level gives no completion signal, the player leaves through the panel.
// The first request of every visit is a juice (`Phase20_Juice_Starting_Popup`, set again by
// level selection and by the panel's replay).
//
// Input: touches are refused while the story runs, once the popup is asked for, and while the
// background (a serving's drink and pause, a pending re-hint) or the drag sprite (pouring, an
// item flying back to its slot) runs an action. The shelf button of the shelf shown (opacity
// 150) ignores taps. Nodes of one serving live in the play area, which is rebuilt for the next.
#include <array>
#include <string>

#include "engine/base/Types.h"
#include "menus/PhaseLayer.h"

namespace engine {
class Layer;
}

class Phase20_JushView : public PhaseLayer {
public:
    ENGINE_CREATE_FUNC(Phase20_JushView)
    static engine::Scene* createScene();

    static constexpr int kJuice = 1;
    static constexpr int kFruit = 2;
    static constexpr int kItemCount = 6;
    /// Shelf button opacities: the shelf shown, the other one.
    static constexpr uint8_t kShown = 150;
    static constexpr uint8_t kOffered = 255;
    /// Glass states (the dish's tag).
    static constexpr int kOnCounter = -1;
    static constexpr int kCarried = 1;
    static constexpr int kAtGirl = 2;
    /// Nothing dragged (the drag sprite's tag).
    static constexpr int kNoDrag = -1;
    /// The dragged item stands this far above the finger.
    static constexpr float kLiftAbove = 30.f;
    /// The carried glass is taken where the finger comes into this box around the hint hand
    /// (its origin this far left of and below the hand).
    static constexpr engine::Size kGirlTarget{160.f, 200.f};
    static constexpr engine::Vec2 kGirlTargetOffset{80.f, 120.f};
    /// Where the hint hand marks the glass while an item is held, and the girl while the glass is.
    static constexpr engine::Vec2 kGlassMark{126, 367};
    static constexpr engine::Vec2 kGirlMark{170, 480};
    /// Where the hint hand waits for the serving tap.
    static constexpr engine::Vec2 kServeMark{207, 555};
    /// Seconds from the end of "Drink" to the next serving.
    static constexpr float kNextServingAfter = 1.5f;
    static constexpr int kExpressionCount = 15;
    /// The schedule key of the girl's idle-animation picker.
    static constexpr const char* kPickerKey = "NO";

    /// The shelf position of slot i (1..6).
    static engine::Vec2 slotPosition(int slot);
    /// The pour stream's colour for a request.
    static engine::Color3B streamColour(int kind, int item);
    /// The girl's idle animations, in order.
    static const std::array<const char*, kExpressionCount>& expressions();

    /// The first hint of a serving (no sound): the hint hand to the requested item when its
    /// shelf is shown, and pulsing.
    void Entry_Sound(float dt = 0) override;
    /// Builds one serving: a new play area and a new request.
    void createPlayArea();
    /// Every frame under "NO": once the girl's animation on track 0 has run through, a random
    /// expression of the list (entries 1 to lastIndex, or "Idle" / "Idle_EB").
    void AnimationExpression(engine::SkeletonNode* skeleton, int lastIndex);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- state, for tests -----------------------------------------------------------------------
    int getRequestKind() const { return _requestKind; }
    int getRequestItem() const { return _requestItem; }
    bool isGlassEmpty() const { return _glassEmpty; }
    /// 1 juice, 2 fruit (the up button's tag).
    int getShelfShown() const;
    /// The dish's tag.
    int getGlassState() const;
    /// The drag sprite's tag.
    int getDragIndex() const;
    unsigned getWrongVoiceId() const { return _wrongVoiceId; }
    int getServings() const { return _servings; }
    engine::Sprite* getBackground() const { return _background; }
    engine::SkeletonNode* getGirl() const { return _girl; }
    engine::Layer* getPlayArea() const { return _area.layer; }
    engine::Sprite* getShelfItem(int slot) const;
    engine::Sprite* getUpButton() const { return _area.upButton; }
    engine::Sprite* getDownButton() const { return _area.downButton; }
    engine::Layer* getGlassLayer() const { return _area.glassLayer; }
    engine::Sprite* getDish() const { return _area.dish; }
    engine::Sprite* getGlassBack() const { return _area.glassBack; }
    engine::Sprite* getGlassFront() const { return _area.glassFront; }
    engine::Sprite* getStraw() const { return _area.straw; }
    engine::Sprite* getDrinkFill() const { return _area.drinkFill; }
    engine::Sprite* getPourStream() const { return _area.pourStream; }
    engine::Sprite* getDragSprite() const { return _area.dragSprite; }
    engine::Sprite* getThinkingPopup() const { return _area.thinkingPopup; }
    engine::Sprite* getRequestPicture() const { return _area.requestPicture; }
    engine::Sprite* getHintHand() const { return _area.hintHand; }

protected:
    Phase20_JushView() : PhaseLayer(LevelSceneId::Phase20_JushView) {}
    bool buildLevel() override;
    void afterSetUp() override;
    void afterStory() override { Entry_Sound(); }

private:
    /// The nodes of one serving.
    struct PlayArea {
        engine::Layer* layer = nullptr;
        std::array<engine::Sprite*, kItemCount> shelf{};
        engine::Sprite* upButton = nullptr;
        engine::Sprite* downButton = nullptr;
        engine::Layer* glassLayer = nullptr;
        engine::Sprite* dish = nullptr;
        engine::Sprite* glassBack = nullptr;
        engine::Sprite* glassFront = nullptr;
        engine::Sprite* straw = nullptr;
        engine::Sprite* drinkFill = nullptr;
        engine::Sprite* pourStream = nullptr;
        engine::Sprite* dragSprite = nullptr;
        engine::Sprite* thinkingPopup = nullptr;
        engine::Sprite* requestPicture = nullptr;
        engine::Sprite* hintHand = nullptr;
    };

    void hideGlassSlots();
    void buildPlayAreaNodes();
    void drawRequest();
    /// Whether the level point lies in the node's bounding box (taken in the node's parent).
    bool hits(const engine::Node* node, const engine::Vec2& levelPoint) const;
    void switchShelf(int shelf);
    void pickItem(int slot);
    void pickUpGlass();
    void serve();
    void pour(int slot);
    void reachGirl();
    void dropItem();
    void dropGlass();
    /// The held item is the request's (slot and shelf both).
    bool isRightPick(int slot) const;
    void startCarryDemo();
    void pulse(engine::Node* hand);
    void hintToRequestedItem();

    engine::Sprite* _background = nullptr;
    engine::SkeletonNode* _girl = nullptr;
    PlayArea _area;
    int _requestKind = kJuice;
    int _requestItem = 1;
    bool _glassEmpty = true;
    unsigned _wrongVoiceId = 0;
    int _servings = 0;
};
