#pragma once
// The exit confirmation over a level: a dimmed backdrop, a box asking "Are You Sure You Want To
// Exit?", yes and no, and the cross-promotion button beside them when the host has one. While it
// is open the level underneath stands still. Yes returns to level selection after an
// interstitial; no lets the level go on and removes the popup.
//
// The opener creates it, adds it as its child at z-order 100 and at once calls PauseMethod.
// Every visible part draws at global z-order 500, above the level and its panel.
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class MoreAppBTNCommon;

class ExitPopUp : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ExitPopUp)
    ~ExitPopUp() override;

    static constexpr float kGlobalZ = 500.f;
    static constexpr float kTapDelay = 0.4f;
    static constexpr float kLeaveDelay = 0.1f;
    static constexpr float kLeaveFade = 0.1f;
    /// Where the no button stands, in the inner layer, with and without the promotion button.
    static constexpr engine::Vec2 kYesPosition{745.f, 520.f};
    static constexpr engine::Vec2 kNoBesidePromotion{887.f, 520.f};
    static constexpr engine::Vec2 kNoAlone{1027.f, 520.f};
    static constexpr engine::Vec2 kPromotionPosition{1020.f, 520.f};

    bool init() override;

    /// Pauses the level (the popup's parent and grandparent with all their descendants), then
    /// resumes the popup with everything inside it, and adds the promotion button.
    void PauseMethod();
    /// Resumes what PauseMethod paused.
    void ResumeMethod();

    /// The every-frame layout check: the no button's place follows the promotion button.
    void update(float dt) override;

    engine::Sprite* getBackdrop() const { return _backdrop; }
    engine::Layer* getInnerLayer() const { return _inner; }
    engine::Sprite* getBox() const { return _box; }
    engine::Sprite* getYesButton() const { return _yesBtn; }
    engine::Sprite* getNoButton() const { return _noBtn; }
    engine::Label* getQuestion() const { return _question; }
    MoreAppBTNCommon* getPromotionButton() const { return _moreApp; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

protected:
    ExitPopUp() = default;

private:
    engine::Sprite* makeButton(const char* text, const engine::Vec2& position);
    void yesAction();
    void noAction();
    void enableKeyBack(float dt);
    static void pauseTree(engine::Node* node);
    static void resumeTree(engine::Node* node);

    engine::Sprite* _backdrop = nullptr;
    engine::Layer* _inner = nullptr;
    engine::Sprite* _box = nullptr;
    engine::Sprite* _yesBtn = nullptr;
    engine::Sprite* _noBtn = nullptr;
    engine::Label* _question = nullptr;
    MoreAppBTNCommon* _moreApp = nullptr;
    engine::EventListenerKeyboard* _keyListener = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _leaving = false;  ///< yes was chosen: the scene is about to go
};
